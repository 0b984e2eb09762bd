// The two zone-file loaders. A load reads the configuration and the whole
// file first, parses into working data of its own and only then fills the
// zone, so a failure leaves the zone exactly as it was.
#include "loader/Loader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <fstream>
#include <optional>
#include <sstream>

#include "config/Config.h"

namespace {

enum Sec { sMobile = 0, sObject = 1, sLocation = 2, sZone = 3, sNone = 4 };

const char* const kSectionNames[5] = {"MOBILE", "OBJECT", "LOCATION", "ZONE", ""};

inline char up(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Key of a line: text before the first "=", upper case, spaces trimmed, then tabs removed.
void keyOf(std::string_view line, size_t eq, std::string& key) {
    key.clear();
    size_t b = 0, e = eq;
    while (b < e && line[b] == ' ') ++b;
    while (e > b && line[e - 1] == ' ') --e;
    for (size_t k = b; k < e; ++k)
        if (line[k] != '\t') key += up(line[k]);
}

bool hasControl(const std::string& v) {
    return !v.empty() && (std::memchr(v.data(), FieldSep, v.size()) || std::memchr(v.data(), ValueSep, v.size()));
}

// Appends text with characters 4 and 5 turned into blanks, so they never
// split the RecordString. Tells whether there were any.
bool appendSafe(std::string& out, const std::string& text) {
    if (!hasControl(text)) {
        out += text;
        return false;
    }
    const size_t start = out.size();
    out += text;
    for (size_t k = start; k < out.size(); ++k)
        if (out[k] == FieldSep || out[k] == ValueSep) out[k] = ' ';
    return true;
}

// Delimiter rule and CR LF rule of a completed field.
void cleanValue(std::string& v, bool delimited) {
    if (delimited && !v.empty()) {
        const char d = v[0];
        v.erase(std::remove(v.begin(), v.end(), d), v.end());
    }
    if (v.size() >= 2 && v[0] == '\r' && v[1] == '\n') v.erase(0, 2);
    if (v.size() >= 2 && v[v.size() - 2] == '\r' && v.back() == '\n') v.resize(v.size() - 2);
}

bool delimitedDef(const std::string& def) { return !def.empty() && (def.back() == '3' || def.back() == '4'); }

struct Loading {
    int codeBase = 0;
    std::string zoneFilePath;
    std::array<SectionData, 4> sec;
    std::array<std::vector<std::string>, 3> completed;
    std::optional<std::vector<std::string>> zoneValues;
    LoadReport report;
    ParseState* state = nullptr;
    int cur = sNone;
    std::array<long, 4> startedAt{};  // line the record in progress began, 0 when none
    long lineNo = 0;

    void finding(long line, int kindCode, const std::string& what, int recordKind, std::string_view text) {
        LoadFinding f;
        f.line = line;
        f.kindCode = kindCode;
        f.finding = what;
        f.recordKind = recordKind;
        if (recordKind >= 0 && recordKind <= 3) f.recordName = sec[static_cast<size_t>(recordKind)].values[0];
        f.text = std::string(text);
        report.findings.push_back(std::move(f));
    }

    void setSection(int s) {
        cur = s;
        state->CurrentSection = kSectionNames[s];
    }

    void unfinished(int s, long whereLine) {
        if (s == sNone || startedAt[static_cast<size_t>(s)] == 0) return;
        LoadFinding f;
        f.line = startedAt[static_cast<size_t>(s)];
        f.kindCode = lfUnfinishedRecord;
        f.recordKind = s <= sLocation ? s : -1;
        f.recordName = sec[static_cast<size_t>(s)].values[0];
        f.finding = s == sZone ? std::string("zone block not closed")
                               : KindLower(s) + " record not closed, not loaded";
        f.text = whereLine > 0 ? "left at line " + std::to_string(whereLine) : std::string("the file ended first");
        report.findings.push_back(std::move(f));
        startedAt[static_cast<size_t>(s)] = 0;
    }

    void completeRecord(int kind, bool tied, bool delimiters, bool unquoteName) {
        SectionData& s = sec[static_cast<size_t>(kind)];
        const size_t n = s.fieldCount();
        if (tied && n >= 1) s.values[n - 1] = s.values[0];
        std::string rs;
        size_t size = s.values[0].size() + 1;
        for (size_t j = 0; j < n; ++j) size += s.defs[j].size() + s.values[j].size() + 2;
        rs.reserve(size);
        bool control = false;
        if (unquoteName) {
            std::string name;
            for (char c : s.values[0])
                if (c != '"') name += c;
            control |= appendSafe(rs, name);
        } else {
            control |= appendSafe(rs, s.values[0]);
        }
        rs += FieldSep;
        for (size_t j = 0; j < n; ++j) {
            std::string& v = s.values[j];
            cleanValue(v, delimiters && delimitedDef(s.defs[j]));
            control |= appendSafe(rs, s.defs[j]);
            rs += ValueSep;
            control |= appendSafe(rs, v);
            rs += FieldSep;
            v.clear();
        }
        if (control)
            finding(lineNo, lfControlCharacter, "a value held character 4 or 5, replaced by a blank", kind,
                    std::string_view(rs).substr(0, rs.find(FieldSep)));
        const size_t k = static_cast<size_t>(kind);
        report.recordLines[k].push_back(startedAt[k] ? startedAt[k] : lineNo);
        startedAt[k] = 0;
        completed[k].push_back(std::move(rs));
    }

    void completeZone() {
        SectionData& s = sec[sZone];
        const size_t n = s.fieldCount();
        if (n >= 1) s.values[n - 1] = s.values[0];
        std::vector<std::string> zv(n + 1);
        for (size_t j = 0; j <= n; ++j) {
            std::string& v = s.values[j];
            cleanValue(v, delimitedDef(s.defs[j]));
            if (hasControl(v)) {
                finding(lineNo, lfControlCharacter, "a zone value held character 4 or 5, replaced by a blank", -1, v);
                v = SafeValue(std::move(v));
            }
            zv[j] = std::move(v);
            v.clear();
        }
        zoneValues = std::move(zv);
        startedAt[sZone] = 0;
    }

    // Hands a line to the section's fields and notes what became of it.
    ParseOutcome hand(std::string_view line, int s, bool startsRecord) {
        SectionData& d = sec[static_cast<size_t>(s)];
        const ParseOutcome o = ParseFieldLineView(line, d, *state, codeBase);
        const int recordKind = s <= sLocation ? s : -1;
        switch (o.kind) {
        case ParseOutcome::Matched:
            if (startsRecord && startedAt[static_cast<size_t>(s)] == 0) startedAt[static_cast<size_t>(s)] = lineNo;
            break;
        case ParseOutcome::Continued:
            if (!line.empty() && !d.isTextType[static_cast<size_t>(o.slot)])
                finding(lineNo, lfContinuationNotText,
                        "continuation text appended to " + d.defs[static_cast<size_t>(o.slot)], recordKind, line);
            if (s == sLocation && state->InDescription && startedAt[sLocation] == 0) startedAt[sLocation] = lineNo;
            break;
        case ParseOutcome::Dropped:
            if (!line.empty()) finding(lineNo, lfDroppedLine, "continuation text with no current field", recordKind, line);
            break;
        case ParseOutcome::Unread:
            finding(lineNo, lfLineNotRead, "line fits no field", recordKind, line);
            break;
        case ParseOutcome::Nothing:
            break;
        }
        if (o.ignoredTokens > 0) {
            if (startedAt[static_cast<size_t>(s)] == 0) startedAt[static_cast<size_t>(s)] = lineNo;
            finding(lineNo, lfHeaderTokenIgnored, "exit without \":\" ignored", recordKind, line);
        }
        return o;
    }

    void zoneValuesFromFileName(clsFileOps& ops) {
        const size_t n = sec[sZone].fieldCount();
        std::vector<std::string> zv(n + 1);
        const std::string name = ops.foFSO.GetFileName(zoneFilePath);
        const size_t dot = name.rfind('.');
        zv[0] = dot == std::string::npos ? name : name.substr(0, dot);
        zoneValues = std::move(zv);
    }

    void runDialect0(std::string_view text, clsFileOps& ops) {
        ParseState& st = *state;
        const std::string& lastMobile = sec[sMobile].statsUpper[sec[sMobile].fieldCount() - 1];
        const std::string& lastObject = sec[sObject].statsUpper[sec[sObject].fieldCount() - 1];
        std::string lastKey;
        ZoneLineCursor cursor(text);
        std::string_view line;
        while (cursor.next(line)) {
            ++lineNo;
            const size_t eq = line.find('=');
            std::string_view handed = line;
            bool closed = false;
            if (st.InDescription || (!line.empty() && line[0] == '%') || eq != std::string_view::npos) {
                if (eq == std::string_view::npos) {
                    lastKey.assign(line);
                    for (char& c : lastKey) c = up(c);
                } else {
                    keyOf(line, eq, lastKey);
                }
                if (!lastKey.empty() && lastKey[0] == '%') {
                    int to = -1;
                    if (lastKey == "%ZONE")
                        to = sZone;
                    else if (lastKey == "%MOBILES")
                        to = sMobile;
                    else if (lastKey == "%OBJECTS")
                        to = sObject;
                    else if (lastKey == "%LOCATIONS")
                        to = sLocation;
                    if (to >= 0) {
                        if (to != cur && cur != sNone) unfinished(cur, lineNo);
                        if (to == sMobile) zoneValuesFromFileName(ops);
                        setSection(to);
                        if (to != sZone) st.CurrentField = 0;
                        handed = std::string_view();
                    }
                }
                if (cur == sMobile && lastKey == lastMobile) {
                    completeRecord(sMobile, true, true, false);
                    lastKey.clear();
                    closed = true;
                } else if (cur == sObject && lastKey == lastObject) {
                    completeRecord(sObject, true, true, false);
                    lastKey.clear();
                    closed = true;
                } else if (lastKey == "^") {
                    st.InDescription = false;
                    completeRecord(sLocation, false, false, false);
                    lastKey.clear();
                    closed = true;
                }
            }
            switch (cur) {
            case sMobile:
            case sObject:
                if (lastKey != "END") hand(handed, cur, !closed);
                break;
            case sLocation:
                hand(handed, cur, !closed);
                break;
            default:
                break;
            }
        }
        for (int s = sMobile; s <= sLocation; ++s) unfinished(s, 0);
    }

    void runDialect1(std::string_view text) {
        ParseState& st = *state;
        std::string key;
        ZoneLineCursor cursor(text);
        std::string_view line;
        while (cursor.next(line)) {
            ++lineNo;
            const size_t eq = line.find('=');
            if (eq != std::string_view::npos && eq > 0) {
                keyOf(line, eq, key);
                int opens = -1, closes = -1;
                if (key == "ZONE")
                    opens = sZone;
                else if (key == "MOBILE")
                    opens = sMobile;
                else if (key == "OBJECT")
                    opens = sObject;
                else if (key == "LOCATION" && cur != sMobile && cur != sObject)
                    opens = sLocation;
                else if (key == "ENDZONE")
                    closes = sZone;
                else if (key == "ENDMOBILE")
                    closes = sMobile;
                else if (key == "ENDOBJECT")
                    closes = sObject;
                else if (key == "ENDLOCATION")
                    closes = sLocation;
                if (opens >= 0) {
                    if (cur != sNone) unfinished(cur, lineNo);
                    setSection(opens);
                    startedAt[static_cast<size_t>(opens)] = lineNo;
                } else if (closes >= 0) {
                    if (cur != closes) {
                        if (cur != sNone) unfinished(cur, lineNo);
                        finding(lineNo, lfCloseWithoutOpen, "closing line without its opening line", closes <= sLocation ? closes : -1,
                                line);
                    }
                    setSection(sNone);
                    if (closes == sZone)
                        completeZone();
                    else
                        completeRecord(closes, true, true, closes == sLocation);
                }
            }
            if (cur != sNone) hand(line, cur, false);
        }
        if (cur != sNone) unfinished(cur, 0);
        (void)st;
    }
};

Error fileError(const std::string& path, const std::string& why) {
    Error e;
    e.file = path;
    e.message = "The zone file \"" + path + "\" cannot be read: " + why + ".";
    return e;
}

}  // namespace

Result<LoadReport> LoadZoneBytes(clsFileOps& ops, const std::string& flagFile, int codeBase, const std::string& bytes,
                                 const std::string& zoneFilePath, Zone& zone, ParseState& state) {
    if (codeBase != 0 && codeBase != 1) {
        Error e;
        e.file = flagFile;
        e.section = "GENERAL";
        e.key = "CodeBase";
        e.message = "The configuration file \"" + flagFile + "\" cannot be used: section [GENERAL], key \"CodeBase\" must be 0 or 1 (it is " +
                    std::to_string(codeBase) + ").";
        return e;
    }
    Loading L;
    L.codeBase = codeBase;
    L.zoneFilePath = zoneFilePath;
    for (int s = sMobile; s <= sZone; ++s) {
        auto defs = ReadDefinitions(ops, flagFile, kSectionNames[s]);
        if (!defs) return defs.error();
        L.sec[static_cast<size_t>(s)] = MakeSectionData(std::move(*defs));
    }

    // What one file did never changes how the next one is read.
    ParseState fresh;
    L.state = &fresh;
    if (codeBase == 0)
        L.runDialect0(bytes, ops);
    else
        L.runDialect1(bytes);
    L.report.lineCount = L.lineNo;

    for (int k = 0; k < 3; ++k) {
        RecordList& list = zone.lists[static_cast<size_t>(k)];
        list.clear();
        list.setKeyCounter("0");
        std::vector<RecordEntry> entries;
        entries.reserve(L.completed[static_cast<size_t>(k)].size());
        for (std::string& rs : L.completed[static_cast<size_t>(k)]) {
            RecordEntry e;
            e.key = list.nextAutoKey();
            e.text = rs.substr(0, rs.find(FieldSep));
            e.recordString = std::move(rs);
            entries.push_back(std::move(e));
        }
        L.report.counts[static_cast<size_t>(k)] = entries.size();
        list.appendLoaded(std::move(entries));
        list.updateHeader();
    }
    if (L.zoneValues) zone.ZoneValues = std::move(*L.zoneValues);
    state = fresh;
    return std::move(L.report);
}

namespace {
// Larger than any zone a builder writes by hand or the editor saves; reading
// it whole would take several times its size in memory.
constexpr long long kMaxZoneFileBytes = 1LL << 30;

std::string describeErrno(int err) {
    switch (err) {
    case ENOENT: return "there is no such file";
    case EACCES:
    case EPERM: return "permission to read it was refused";
    case EISDIR: return "it is a folder, not a file";
    case ENOTDIR: return "a part of its path is not a folder";
    case ENAMETOOLONG: return "its path is too long";
    default: return std::strerror(err);
    }
}

// Line number (from 1) of byte offset pos, counted as the line cut does.
long lineOfOffset(const std::string& bytes, size_t pos) {
    ZoneLineCursor cursor(bytes);
    std::string_view line;
    long n = 0;
    while (cursor.next(line)) {
        ++n;
        if (static_cast<size_t>(line.data() - bytes.data()) + line.size() >= pos) break;
    }
    return std::max(n, 1L);
}

Result<std::string> readZoneFile(const std::string& path) {
    // Opened without blocking and checked on the descriptor itself, so a
    // FIFO or device put in the file's place cannot stall or flood the load.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return fileError(path, describeErrno(errno));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return fileError(path, describeErrno(errno));
    if (S_ISDIR(st.st_mode)) return fileError(path, describeErrno(EISDIR));
    if (!S_ISREG(st.st_mode)) return fileError(path, "it is not a regular file (a device, pipe or socket)");
    if (st.st_size > kMaxZoneFileBytes)
        return fileError(path, "it is " + std::to_string(static_cast<long long>(st.st_size)) +
                                   " bytes long, more than the 1 GiB a zone file may have");
    std::string bytes(static_cast<size_t>(st.st_size), '\0');
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fileError(path, "reading it failed (" + describeErrno(errno) + ")");
        if (n == 0) break;  // shrank while being read: take what is there
        got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    // A zone file is text; a NUL byte means a binary file, or a damaged one,
    // whose values the server could not read either.
    if (const size_t nul = bytes.find('\0'); nul != std::string::npos)
        return fileError(path, "line " + std::to_string(lineOfOffset(bytes, nul)) +
                                   " holds a NUL byte (character 0), so it is not a text file");
    return bytes;
}
}  // namespace

Result<LoadReport> LoadZoneDialect0(clsFileOps& ops, const std::string& flagFile, const std::string& zoneFilePath,
                                    Zone& zone, ParseState& state) {
    return LoadZone(ops, flagFile, 0, zoneFilePath, zone, state);
}

Result<LoadReport> LoadZoneDialect1(clsFileOps& ops, const std::string& flagFile, const std::string& zoneFilePath,
                                    Zone& zone, ParseState& state) {
    return LoadZone(ops, flagFile, 1, zoneFilePath, zone, state);
}

Result<LoadReport> LoadZone(clsFileOps& ops, const std::string& flagFile, int codeBase,
                            const std::string& zoneFilePath, Zone& zone, ParseState& state) {
    try {
        auto bytes = readZoneFile(zoneFilePath);
        if (!bytes) return bytes.error();
        return LoadZoneBytes(ops, flagFile, codeBase, *bytes, zoneFilePath, zone, state);
    } catch (const std::bad_alloc&) {
        // Only the last step of a load touches the zone, and the callers load
        // into a zone of their own that they drop on a failure.
        return fileError(zoneFilePath, "there is not enough memory to load it");
    }
}
