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
#include <unordered_map>

#include "config/Config.h"
#include "config/PathText.h"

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

// First character of the key keyOf would make of line[0, eq), upper case; '\0'
// when that is all blanks. Exact unless a blank follows a tab there, and then
// the key begins with a space, which no key the loaders look for does.
char keyInitial(std::string_view line, size_t eq) {
    for (size_t k = 0; k < eq; ++k)
        if (line[k] != ' ' && line[k] != '\t') return up(line[k]);
    return '\0';
}

// Whether v holds character 4 or 5, eight bytes at a time: the two differ
// only in their lowest bit, so one masked compare finds both.
bool hasControl(std::string_view v) {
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

// Delimiter rule and CR LF rule of a completed field.
void cleanValue(std::string& v, bool delimited) {
    if (delimited && !v.empty()) {
        // Every copy of the first character goes; the pieces between them
        // close up. Values usually hold just the two ends.
        const char d = v[0];
        char* p = v.data();
        const size_t n = v.size();
        size_t w = 0, r = 1;
        while (true) {
            const void* hit = r < n ? std::memchr(p + r, d, n - r) : nullptr;
            const size_t at = hit ? static_cast<size_t>(static_cast<const char*>(hit) - p) : n;
            if (w != r && at > r) std::memmove(p + w, p + r, at - r);
            w += at - r;
            if (!hit) break;
            r = at + 1;
        }
        v.resize(w);
    }
    if (v.size() >= 2 && v[0] == '\r' && v[1] == '\n') v.erase(0, 2);
    if (v.size() >= 2 && v[v.size() - 2] == '\r' && v.back() == '\n') v.resize(v.size() - 2);
}

bool delimitedDef(const std::string& def) { return !def.empty() && (def.back() == '3' || def.back() == '4'); }

// "a" or "an" before a word.
std::string article(const std::string& word) {
    const char c = word.empty() ? 'x' : up(word[0]);
    return (c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U') ? "an " : "a ";
}

// The delimiters the writer uses; any other first character is a surprise.
bool writerDelimiter(char c) { return c == '"' || c == '\'' || c == '^'; }

// A value in a finding: on one line, long ones cut short.
std::string shown(std::string_view v) {
    std::string s;
    for (char c : v) {
        if (s.size() >= 60) {
            s += "...";
            break;
        }
        if (c == '\r')
            s += "\\r";
        else if (c == '\n')
            s += "\\n";
        else
            s += c;
    }
    return s;
}

std::string shownChar(char c) {
    if (c == '\r') return "CR";
    if (c == '\n') return "LF";
    if (c == '\t') return "a tab";
    if (c == ' ') return "a blank";
    return "\"" + std::string(1, c) + "\"";
}

// Whether a line outside the sections holds anything but blanks, #include,
// a % line or C comments; inComment carries a comment over line ends.
bool strayOutside(std::string_view line, bool& inComment) {
    size_t k = 0;
    if (!inComment) {
        size_t b = 0;
        while (b < line.size() && (line[b] == ' ' || line[b] == '\t')) ++b;
        if (b == 0 && !line.empty() && line[0] == '%') return false;
        if (line.compare(b, 8, "#include") == 0) return false;
    }
    bool stray = false;
    while (k < line.size()) {
        if (inComment) {
            const size_t close = line.find("*/", k);
            if (close == std::string_view::npos) return stray;
            inComment = false;
            k = close + 2;
        } else if (line.compare(k, 2, "/*") == 0) {
            inComment = true;
            k += 2;
        } else {
            if (line[k] != ' ' && line[k] != '\t') stray = true;
            ++k;
        }
    }
    return stray;
}

struct Loading {
    int codeBase = 0;
    std::string zoneFilePath;
    std::array<SectionData, 4> sec;
    std::array<std::vector<std::string>, 3> completed;
    std::optional<std::vector<std::string>> zoneValues;
    std::optional<std::vector<std::string>> fileNameZoneValues;  // what zoneValuesFromFileName made
    LoadReport report;
    ParseState* state = nullptr;
    int cur = sNone;
    std::array<long, 4> startedAt{};  // line the record in progress began, 0 when none
    std::array<std::string_view, 4> startedText;
    // Per section and slot: the line that last set the field, and its text.
    std::array<std::vector<long>, 4> setLine;
    std::array<std::vector<std::string_view>, 4> setText;
    std::array<std::vector<std::string_view>, 3> recordTexts;  // first line of each completed record
    const std::string noName;
    std::string recordName;  // name of the record completeRecord is building
    std::array<std::string, 4> nameSoFar;  // first field of the record in progress, as handed lines left it
    long lineNo = 0;
    std::string_view lineText;
    bool inComment = false;
    bool textHasControl = true;  // the file holds character 4 or 5 somewhere

    void finding(long line, int kindCode, const std::string& detail, int recordKind, std::string_view text,
                 const std::string* name = nullptr) {
        LoadFinding f;
        f.line = line;
        f.kindCode = kindCode;
        f.finding = LoadFindingKindText(kindCode);
        if (!detail.empty()) f.finding += ": " + detail;
        f.recordKind = recordKind;
        if (name)
            f.recordName = *name;
        else if (recordKind >= 0 && recordKind <= 3)
            f.recordName = sec[static_cast<size_t>(recordKind)].values[0];
        if (recordKind >= 0 && recordKind <= 3) f.recordLine = startedAt[static_cast<size_t>(recordKind)];
        f.text = std::string(text);
        report.findings.push_back(std::move(f));
    }

    void setSection(int s) {
        cur = s;
        state->CurrentSection = kSectionNames[s];
    }

    std::string recordWords(int s, const std::string& name) const {
        return (s == sZone ? std::string("zone information") : KindLower(s)) + " \"" + shown(name) + "\", begun at line " +
               std::to_string(startedAt[static_cast<size_t>(s)]) + ",";
    }

    // The record in progress in section s ends here without its end.
    // why: what came first; at the end of the file (line 0) the finding
    // stands at the record's first line.
    void unfinished(int s, long whereLine, const std::string& why, bool carries) {
        if (s == sNone || startedAt[static_cast<size_t>(s)] == 0) return;
        const size_t k = static_cast<size_t>(s);
        const std::string name = sec[k].values[0];
        std::string detail = recordWords(s, name) + " is not loaded (" + why + ")";
        if (carries && s != sZone) detail += "; the next " + KindLower(s) + " starts from its values";
        if (whereLine > 0)
            finding(whereLine, lfUnfinishedRecord, detail, s, lineText, &name);
        else
            finding(startedAt[k], lfUnfinishedRecord, detail, s, startedText[k], &name);
        startedAt[k] = 0;
    }

    void merged(int s, const std::string& name, const std::string& why) {
        finding(lineNo, lfUnfinishedRecord, recordWords(s, name) + " merges into the next one (" + why + ")", s, lineText,
                &name);
        startedAt[static_cast<size_t>(s)] = lineNo;
        startedText[static_cast<size_t>(s)] = lineText;
    }

    // Delimiter rule of one field, told when it takes more than the
    // writer's delimiters at both ends.
    void checkDelimiter(int kind, size_t j, const std::string& v, const std::string& name) {
        if (v.empty()) return;
        const size_t k = static_cast<size_t>(kind);
        const SectionData& s = sec[k];
        const char d = v[0];
        // Most values are fine: decide that before building any wording.
        if (writerDelimiter(d)) {
            const size_t inside = v.find(d, 1);
            if (inside == std::string::npos || inside >= v.rfind(d)) return;
        }
        const long at = setLine[k][j] ? setLine[k][j] : lineNo;
        const std::string_view text = setLine[k][j] ? setText[k][j] : lineText;
        std::string after = v;
        cleanValue(after, true);
        if (!writerDelimiter(d)) {
            finding(at, lfUndelimitedValue,
                    s.defs[j] + " starts with " + shownChar(d) + ", taken as its delimiter: the value becomes \"" +
                        shown(after) + "\"",
                    kind, text, &name);
        } else {
            // The closing delimiter is the last one; any before it is lost.
            const size_t inside = v.find(d, 1);
            if (inside != std::string::npos && inside < v.rfind(d))
                finding(at, lfDelimiterInValue,
                        s.defs[j] + " holds its delimiter " + shownChar(d) + " inside: the value becomes \"" + shown(after) + "\"",
                        kind, text, &name);
        }
    }

    void completeRecord(int kind, bool tied, bool delimiters, bool unquoteName) {
        SectionData& s = sec[static_cast<size_t>(kind)];
        const size_t n = s.fieldCount();
        if (tied && n >= 1) s.values[n - 1] = s.values[0];
        // Kept for the findings: the loop below clears the values. Reused,
        // so it costs no allocation per record.
        recordName.assign(s.values[0]);
        const std::string& name = recordName;
        // Sized once for the most it can hold (cleaning only shortens a
        // value) and written through a pointer: one small append per piece
        // was most of the cost here.
        size_t size = s.values[0].size() + s.recordPiecesSize + 1;
        for (size_t j = 0; j < n; ++j) size += s.values[j].size();
        std::string rs(size, '\0');
        char* const out = rs.data();
        size_t w = 0;
        // Copies text in, characters 4 and 5 made blanks; tells whether there were any.
        auto put = [&](const char* text, size_t len) {
            if (len == 0) return false;
            std::memcpy(out + w, text, len);
            const size_t from = w;
            w += len;
            if (!textHasControl || !hasControl(std::string_view(out + from, len))) return false;
            for (size_t x = from; x < w; ++x)
                if (out[x] == FieldSep || out[x] == ValueSep) out[x] = ' ';
            return true;
        };
        bool control = s.defsHaveControl;
        if (unquoteName) {
            for (char c : s.values[0])
                if (c != '"') out[w++] = c;
            if (textHasControl && hasControl(std::string_view(out, w))) {
                control = true;
                for (size_t x = 0; x < w; ++x)
                    if (out[x] == FieldSep || out[x] == ValueSep) out[x] = ' ';
            }
        } else {
            control |= put(s.values[0].data(), s.values[0].size());
        }
        const size_t k = static_cast<size_t>(kind);
        size_t piecesDone = 0;  // of s.allPieces, already in rs
        for (size_t j = 0; j < n; ++j) {
            std::string& v = s.values[j];
            if (v.empty()) continue;
            // Up to this field: FieldSep, definition, ValueSep of each.
            std::memcpy(out + w, s.allPieces.data() + piecesDone, s.pieceEnd[j] - piecesDone);
            w += s.pieceEnd[j] - piecesDone;
            piecesDone = s.pieceEnd[j];
            const bool delimited = delimiters && delimitedDef(s.defs[j]);
            // Most values are a writer's delimiter at both ends (or only at
            // the start) with none inside and no character 4 or 5: what is
            // kept is a span of the value, copied straight in.
            size_t b = 0, e = v.size();
            bool plain = !textHasControl;
            if (plain && delimited) {
                const char d = v[0];
                if (!writerDelimiter(d)) {
                    plain = false;
                } else {
                    const void* hit = e > 1 ? std::memchr(v.data() + 1, d, e - 1) : nullptr;
                    if (hit && static_cast<size_t>(static_cast<const char*>(hit) - v.data()) != e - 1)
                        plain = false;
                    else if (hit)
                        --e;
                    b = 1;
                }
            }
            if (plain) {
                if (e - b >= 2 && v[b] == '\r' && v[b + 1] == '\n') b += 2;
                if (e - b >= 2 && v[e - 2] == '\r' && v[e - 1] == '\n') e -= 2;
                std::memcpy(out + w, v.data() + b, e - b);
                w += e - b;
            } else {
                if (delimited) checkDelimiter(kind, j, v, name);  // reads where the value was set
                cleanValue(v, delimited);
                control |= put(v.data(), v.size());
            }
            v.clear();
        }
        std::fill(setLine[k].begin(), setLine[k].begin() + static_cast<long>(n), 0L);
        std::memcpy(out + w, s.allPieces.data() + piecesDone, s.allPieces.size() - piecesDone);
        w += s.allPieces.size() - piecesDone;
        out[w++] = FieldSep;
        rs.resize(w);
        if (control)
            finding(lineNo, lfControlCharacter, "replaced by a blank", kind, std::string_view(rs).substr(0, rs.find(FieldSep)),
                    &name);
        report.recordLines[k].push_back(startedAt[k] ? startedAt[k] : lineNo);
        recordTexts[k].push_back(startedAt[k] ? startedText[k] : lineText);
        startedAt[k] = 0;
        completed[k].push_back(std::move(rs));
    }

    void completeZone() {
        SectionData& s = sec[sZone];
        const size_t n = s.fieldCount();
        if (n >= 1) s.values[n - 1] = s.values[0];
        const std::string name = s.values[0];
        std::vector<std::string> zv(n + 1);
        for (size_t j = 0; j <= n; ++j) {
            std::string& v = s.values[j];
            const bool delimited = delimitedDef(s.defs[j]);
            if (delimited) checkDelimiter(sZone, j, v, name);
            cleanValue(v, delimited);
            if (hasControl(v)) {
                finding(lineNo, lfControlCharacter, "a zone value, replaced by a blank", sZone, lineText, &name);
                v = SafeValue(std::move(v));
            }
            zv[j] = std::move(v);
            v.clear();
            setLine[sZone][j] = 0;
        }
        zoneValues = std::move(zv);
        startedAt[sZone] = 0;
    }

    // Hands a line to the section's fields and notes what became of it.
    // startsRecord: a field set by this line opens the record when none is
    // open, and a first-field line while one is open merges the two.
    void hand(std::string_view line, int s, bool startsRecord, bool closing = false) {
        const size_t k = static_cast<size_t>(s);
        SectionData& d = sec[k];
        const bool open = startedAt[k] != 0;
        const ParseOutcome o = ParseFieldLineView(line, d, *state, codeBase);
        switch (o.kind) {
        case ParseOutcome::Matched:
            setLine[k][static_cast<size_t>(o.slot)] = lineNo;
            setText[k][static_cast<size_t>(o.slot)] = line;
            if (startsRecord) {
                if (!open) {
                    startedAt[k] = lineNo;
                    startedText[k] = line;
                } else if (o.slot == 0) {
                    merged(s, nameSoFar[k], "its end line never came");
                }
            }
            break;
        case ParseOutcome::Continued:
            if (!line.empty() && !d.isTextType[static_cast<size_t>(o.slot)])
                finding(lineNo, lfContinuationNotText,
                        "appended to " + d.defs[static_cast<size_t>(o.slot)] +
                            (open ? std::string() : std::string(" between records, where nothing keeps it")),
                        s, line, open ? nullptr : &noName);
            if (s == sLocation && state->InDescription && startedAt[k] == 0) {
                startedAt[k] = lineNo;
                startedText[k] = line;
            }
            break;
        case ParseOutcome::Dropped:
            if (!line.empty()) finding(lineNo, lfDroppedLine, "not read", s, line);
            break;
        case ParseOutcome::Unread:
            // The "^" that closes a description is handed on too, to no effect.
            if (closing) break;
            finding(lineNo, lfLocationLineIgnored, "not a header, flag or title line", s, line);
            break;
        case ParseOutcome::Nothing:
            break;
        }
        // The first field changes once or twice a record: keep a copy for
        // telling a merge, rather than copying it before every line.
        if (o.slot == 0 && (o.kind == ParseOutcome::Matched || o.kind == ParseOutcome::Continued)) nameSoFar[k] = d.values[0];
        for (const std::string& token : o.badTokens)
            finding(lineNo, lfHeaderToken,
                    token.find(':') == std::string::npos ? "\"" + token + "\" has no \":\""
                                                         : "\"" + token + "\" names no field",
                    s, line);
    }

    void outside(std::string_view line) {
        if (strayOutside(line, inComment)) finding(lineNo, lfOutsideSections, "not read", -1, line);
    }

    void zoneValuesFromFileName(clsFileOps& ops) {
        // Every "%mobiles" line comes here; what it makes never changes.
        if (zoneValues && zoneValues == fileNameZoneValues) return;
        const size_t n = sec[sZone].fieldCount();
        std::vector<std::string> zv(n + 1);
        const std::string name = ZoneTextFromPath(ops.foFSO.GetFileName(zoneFilePath));
        const size_t dot = name.rfind('.');
        zv[0] = dot == std::string::npos ? name : name.substr(0, dot);
        zoneValues = std::move(zv);
        fileNameZoneValues = zoneValues;
    }

    void runDialect0(std::string_view text, clsFileOps& ops) {
        ParseState& st = *state;
        const std::string& lastMobile = sec[sMobile].statsUpper[sec[sMobile].fieldCount() - 1];
        const std::string& lastObject = sec[sObject].statsUpper[sec[sObject].fieldCount() - 1];
        std::string lastKey;
        // Keys are built only when they could be one of those compared
        // below; any other key is noted as matching none of them.
        std::array<bool, 256> wanted{};
        for (char c : {'%', '^', 'E', '\0'}) wanted[static_cast<unsigned char>(c)] = true;
        for (const std::string* last : {&lastMobile, &lastObject}) {
            if (last->empty())
                wanted.fill(true);
            else
                wanted[static_cast<unsigned char>((*last)[0])] = true;
        }
        bool keyMatchesNone = false;
        ZoneLineCursor cursor(text);
        std::string_view line;
        while (cursor.next(line)) {
            ++lineNo;
            lineText = line;
            const size_t eq = line.find('=');
            std::string_view handed = line;
            bool closed = false;
            if (st.InDescription || (!line.empty() && line[0] == '%') || eq != std::string_view::npos) {
                keyMatchesNone = false;
                if (eq == std::string_view::npos) {
                    lastKey.assign(line);
                    for (char& c : lastKey) c = up(c);
                } else if (wanted[static_cast<unsigned char>(keyInitial(line, eq))]) {
                    keyOf(line, eq, lastKey);
                } else {
                    lastKey.clear();
                    keyMatchesNone = true;
                }
                if (!lastKey.empty() && lastKey[0] == '%') {
                    int to = -1;
                    if (std::string_view(lastKey) == "%ZONE")
                        to = sZone;
                    else if (std::string_view(lastKey) == "%MOBILES")
                        to = sMobile;
                    else if (std::string_view(lastKey) == "%OBJECTS")
                        to = sObject;
                    else if (std::string_view(lastKey) == "%LOCATIONS")
                        to = sLocation;
                    if (to >= 0) {
                        if (to != cur && cur != sNone)
                            unfinished(cur, lineNo, "the \"" + std::string(line) + "\" line came first", true);
                        if (to == sMobile) zoneValuesFromFileName(ops);
                        setSection(to);
                        if (to != sZone) st.CurrentField = 0;
                        handed = std::string_view();
                    }
                }
                if (cur == sMobile && !keyMatchesNone && lastKey == lastMobile) {
                    completeRecord(sMobile, true, true, false);
                    lastKey.clear();
                    closed = true;
                } else if (cur == sObject && !keyMatchesNone && lastKey == lastObject) {
                    completeRecord(sObject, true, true, false);
                    lastKey.clear();
                    closed = true;
                } else if (std::string_view(lastKey) == "^") {
                    st.InDescription = false;
                    completeRecord(sLocation, false, false, false);
                    lastKey.clear();
                    closed = true;
                }
            }
            switch (cur) {
            case sMobile:
            case sObject:
                if (std::string_view(lastKey) != "END") hand(handed, cur, !closed);
                break;
            case sLocation:
                hand(handed, cur, !closed, closed);
                break;
            default:
                // Nothing of the zone section or of the lines before the
                // first section is kept.
                if (!handed.empty()) outside(line);
                break;
            }
        }
        for (int s = sMobile; s <= sLocation; ++s) unfinished(s, 0, "the file ended first", false);
    }

    void runDialect1(std::string_view text) {
        std::string key;
        ZoneLineCursor cursor(text);
        std::string_view line;
        while (cursor.next(line)) {
            ++lineNo;
            lineText = line;
            const size_t eq = line.find('=');
            bool block = false;
            // Only keys beginning like a block name are worth building.
            char initial = '\0';
            if (eq != std::string_view::npos && eq > 0) initial = keyInitial(line, eq);
            if (initial == 'Z' || initial == 'M' || initial == 'O' || initial == 'L' || initial == 'E') {
                keyOf(line, eq, key);
                int opens = -1, closes = -1;
                // Most keys are field names: the length alone rules them out.
                const std::string_view k(key);
                switch (k.size()) {
                case 4:
                    if (k == "ZONE") opens = sZone;
                    break;
                case 6:
                    if (k == "MOBILE")
                        opens = sMobile;
                    else if (k == "OBJECT")
                        opens = sObject;
                    break;
                case 7:
                    if (k == "ENDZONE") closes = sZone;
                    break;
                case 8:
                    if (k == "LOCATION" && cur != sMobile && cur != sObject) opens = sLocation;
                    break;
                case 9:
                    if (k == "ENDMOBILE")
                        closes = sMobile;
                    else if (k == "ENDOBJECT")
                        closes = sObject;
                    break;
                case 11:
                    if (k == "ENDLOCATION") closes = sLocation;
                    break;
                default:
                    break;
                }
                if (opens >= 0) {
                    block = true;
                    if (cur != sNone) {
                        const std::string why = article(key) + key + " line came before END" + kSectionNames[cur];
                        if (cur == opens)
                            merged(cur, sec[static_cast<size_t>(cur)].values[0], why);
                        else
                            unfinished(cur, lineNo, why, true);
                    }
                    setSection(opens);
                    if (startedAt[static_cast<size_t>(opens)] == 0) {
                        startedAt[static_cast<size_t>(opens)] = lineNo;
                        startedText[static_cast<size_t>(opens)] = line;
                    }
                } else if (closes >= 0) {
                    block = true;
                    if (cur != closes) {
                        if (cur != sNone)
                            unfinished(cur, lineNo, article(key) + key + " line came before END" + kSectionNames[cur], true);
                        const int rk = closes;
                        finding(lineNo, lfCloseWithoutOpen,
                                std::string(closes == sZone ? "the zone information" : article(KindLower(closes)) + KindLower(closes)) +
                                    " is completed from whatever values were left",
                                rk, line);
                    }
                    setSection(sNone);
                    if (closes == sZone)
                        completeZone();
                    else
                        completeRecord(closes, true, true, closes == sLocation);
                }
            }
            if (cur != sNone)
                hand(line, cur, false);
            else if (!block)
                outside(line);
        }
        if (cur != sNone) unfinished(cur, 0, "the file ended before END" + std::string(kSectionNames[cur]), false);
    }

    // Records that share a name within their kind: the first is the
    // original, each later one is told.
    void duplicates() {
        // An open-addressed table of record numbers sized once for the whole
        // list: a node-based map costs a cache miss per record on big zones.
        struct Slot {
            size_t hash = 0;
            size_t record = 0;  // 1 + index of the first record of that name; 0 empty
        };
        std::vector<Slot> table;
        for (int k = 0; k < 3; ++k) {
            const auto& list = completed[static_cast<size_t>(k)];
            const auto& lines = report.recordLines[static_cast<size_t>(k)];
            size_t width = 16;
            while (width < 2 * list.size()) width *= 2;
            table.assign(width, Slot());
            const std::hash<std::string_view> hasher;
            auto nameOf = [&](size_t i) { return std::string_view(list[i]).substr(0, list[i].find(FieldSep)); };
            for (size_t i = 0; i < list.size(); ++i) {
                const std::string_view name = nameOf(i);
                const size_t h = hasher(name);
                size_t at = h & (width - 1);
                while (table[at].record != 0 && !(table[at].hash == h && nameOf(table[at].record - 1) == name))
                    at = (at + 1) & (width - 1);
                if (table[at].record == 0) {
                    table[at] = Slot{h, i + 1};
                    continue;
                }
                const long line = lines[i];
                const std::string n(name);
                finding(line, lfDuplicateName,
                        KindLower(k) + " \"" + shown(n) + "\" (first at line " + std::to_string(lines[table[at].record - 1]) + ")", k,
                        recordTexts[static_cast<size_t>(k)][i], &n);
                report.findings.back().recordLine = line;
            }
        }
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
        L.setLine[static_cast<size_t>(s)].assign(L.sec[static_cast<size_t>(s)].defs.size(), 0);
        L.setText[static_cast<size_t>(s)].assign(L.sec[static_cast<size_t>(s)].defs.size(), std::string_view());
    }

    // What one file did never changes how the next one is read.
    ParseState fresh;
    L.state = &fresh;
    L.textHasControl = std::memchr(bytes.data(), FieldSep, bytes.size()) || std::memchr(bytes.data(), ValueSep, bytes.size());
    if (codeBase == 0)
        L.runDialect0(bytes, ops);
    else
        L.runDialect1(bytes);
    L.report.lineCount = L.lineNo;
    if (!L.zoneValues) {
        // Never keep the previous zone's identity: name the zone after the file.
        L.zoneValuesFromFileName(ops);
        L.report.zoneNamedAfterFile = true;
        L.finding(0, lfNoZoneInformation,
                  std::string(codeBase == 0 ? "no \"%mobiles\" line" : "no completed ZONE block") +
                      ", so the zone is named after the file: \"" + (*L.zoneValues)[0] + "\"",
                  -1, std::string_view());
    }
    L.duplicates();
    std::stable_sort(L.report.findings.begin(), L.report.findings.end(),
                     [](const LoadFinding& a, const LoadFinding& b) { return a.line < b.line; });

    for (int k = 0; k < 3; ++k) {
        RecordList& list = zone.lists[static_cast<size_t>(k)];
        list.clear();
        list.setKeyCounter("0");
        L.report.counts[static_cast<size_t>(k)] = L.completed[static_cast<size_t>(k)].size();
        list.loadRecordStrings(std::move(L.completed[static_cast<size_t>(k)]));
        list.updateHeader();
    }
    zone.ZoneValues = std::move(*L.zoneValues);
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

std::string LoadFindingKindText(int kindCode) {
    switch (kindCode) {
    case lfUnfinishedRecord: return "record never reached its end";
    case lfLocationLineIgnored: return "location line changes nothing";
    case lfContinuationNotText: return "continuation text in a field that is not text";
    case lfUndelimitedValue: return "value without a delimiter";
    case lfHeaderToken: return "header token not read";
    case lfOutsideSections: return "line outside every section";
    case lfNoZoneInformation: return "no zone information in the file";
    case lfControlCharacter: return "character 4 or 5 in a value";
    case lfCloseWithoutOpen: return "closing line without its opening line";
    case lfDroppedLine: return "continuation text with no current field";
    case lfDuplicateName: return "duplicate name";
    case lfDelimiterInValue: return "delimiter inside a value";
    default: return "";
    }
}

std::string LoadCountsText(const LoadReport& report) {
    return std::to_string(report.counts[0]) + " mobiles, " + std::to_string(report.counts[1]) + " objects, " +
           std::to_string(report.counts[2]) + " locations";
}
