// The two zone-file loaders. A load reads the configuration and the whole
// file first, parses into working data of its own and only then fills the
// zone, so a failure leaves the zone exactly as it was.
#include "loader/Loader.h"

#include <algorithm>
#include <cstring>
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
    size_t b = 0, e = eq;
    while (b < e && line[b] == ' ') ++b;
    while (e > b && line[e - 1] == ' ') --e;
    key.resize(e - b);
    size_t n = 0;
    for (size_t k = b; k < e; ++k)
        if (line[k] != '\t') key[n++] = up(line[k]);
    key.resize(n);
}

// Whether v holds character 4 or 5, eight bytes at a time: the two differ
// only in their lowest bit, so one masked compare finds both.
bool hasControl(const std::string& v) {
    static_assert((FieldSep | ValueSep) - (FieldSep & ValueSep) == 1 && (FieldSep & ~1) == (ValueSep & ~1));
    constexpr unsigned long long ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    constexpr unsigned long long mask = ~ones, want = ones * static_cast<unsigned char>(FieldSep & ~1);
    const char* p = v.data();
    size_t left = v.size();
    for (; left >= 8; left -= 8, p += 8) {
        unsigned long long w;
        std::memcpy(&w, p, 8);
        const unsigned long long y = (w & mask) ^ want;  // a zero byte where the byte is 4 or 5
        if ((y - ones) & ~y & highs) return true;
    }
    for (; left > 0; --left, ++p)
        if ((*p & ~1) == (FieldSep & ~1)) return true;
    return false;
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
        size_t size = s.values[0].size() + s.recordPiecesSize + 1;
        for (size_t j = 0; j < n; ++j) size += s.values[j].size();
        rs.reserve(size);
        bool control = s.defsHaveControl;
        if (unquoteName) {
            std::string name;
            for (char c : s.values[0])
                if (c != '"') name += c;
            control |= appendSafe(rs, name);
        } else {
            control |= appendSafe(rs, s.values[0]);
        }
        for (size_t j = 0; j < n; ++j) {
            std::string& v = s.values[j];
            rs += s.recordPieces[j];  // FieldSep, definition, ValueSep
            if (v.empty()) continue;
            cleanValue(v, delimiters && delimitedDef(s.defs[j]));
            control |= appendSafe(rs, v);
            v.clear();
        }
        rs += FieldSep;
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
Result<std::string> readZoneFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return fileError(path, "it cannot be opened");
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0) return fileError(path, "its size cannot be read");
    in.seekg(0, std::ios::beg);
    std::string bytes(static_cast<size_t>(size), '\0');
    if (size > 0 && !in.read(bytes.data(), size)) return fileError(path, "reading it failed");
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
    if (!ops.foFSO.FileExists(zoneFilePath)) return fileError(zoneFilePath, "there is no such file");
    auto bytes = readZoneFile(zoneFilePath);
    if (!bytes) return bytes.error();
    return LoadZoneBytes(ops, flagFile, codeBase, *bytes, zoneFilePath, zone, state);
}
