#include "format/ReaderCore.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "format/Dialect.h"
#include "format/FastPaths.h"
#include "format/WriteRules.h"

namespace kestrane {

// Indexed by Sec; the empty fifth entry keeps sNone a valid index.
const char* const ReaderCore::kSectionNames[5] = {"MOBILE", "OBJECT", "LOCATION", "ZONE", ""};

std::string Article(const std::string& word) {
    const char c = word.empty() ? 'x' : UpperAscii(word[0]);
    return (c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U') ? "an " : "a ";
}

ReaderCore::ReaderCore(const ZoneReadInput& input, ZoneReadOutput& output)
    : m_in(input),
      m_out(output),
      m_sec(*input.sections),
      m_codeBase(input.codeBase),
      m_dialect(EditingDialect(input.codeBase)) {
    for (size_t s = 0; s < 4; ++s) {
        SectionData& d = m_sec[s];
        if (!d.prepared || d.statsUpper.size() != d.defs.size() || d.values.size() != d.defs.size())
            d.prepare();
        m_rec[s].inFile.assign(d.defs.size(), 0);
    }
    for (size_t k = 0; k < 3; ++k) {
        const SectionData& s = m_sec[k];
        m_neverWritten[k].assign(s.defs.size(), 0);
        for (size_t j = 0; j < s.fieldCount(); ++j) {
            if (m_dialect.locationBlocks(kindOf(k))) {
                // In a location block only the listed exits are written.
                const std::string_view stat = std::string_view(s.defs[j]).substr(0, s.defs[j].find(','));
                m_neverWritten[k][j] = s.typeCode[j] == 7 && !IsListedOptional(m_in.optional[k], stat);
            } else {
                m_neverWritten[k][j] =
                    m_dialect.fieldForm(kindOf(k), s.typeCode[j], "") == FieldForm::Nothing;
            }
        }
    }
}

void ReaderCore::finding(LoadFindingKind kindCode, std::string_view detail, int s, std::string_view text,
                         const std::string* name, long line) {
    std::string_view recordName;
    long recordLine = 0;
    if (name)
        recordName = *name;
    else if (s >= 0 && s <= 3)
        recordName = m_sec[static_cast<size_t>(s)].values[0];
    if (s >= 0 && s <= 3) recordLine = m_rec[static_cast<size_t>(s)].startedAt;
    m_log.add(line < 0 ? m_lineNo : line, kindCode, detail, kindOf(s), recordName, recordLine, text);
}

std::string ReaderCore::recordWords(int s) const {
    const size_t k = static_cast<size_t>(s);
    return (s == sZone ? std::string("zone information") : KindLower(kindOf(s))) + " \"" +
           ShownValue(m_sec[k].values[0]) + "\", begun at line " + std::to_string(m_rec[k].startedAt) + ",";
}

// Clears nothing, so values and flags must already be empty. m_lineNo must be at least 1, because
// a startedAt of 0 means that no record is open.
void ReaderCore::startRecord(int s) {
    Progress& p = m_rec[static_cast<size_t>(s)];
    p.startedAt = m_lineNo;
    p.startedText = m_line;
}

void ReaderCore::markSet(int s, size_t slot) {
    Progress& p = m_rec[static_cast<size_t>(s)];
    p.inFile[slot] = 1;
    p.current = static_cast<long>(slot);
    p.anySet = true;
}

// startedText may keep its old view, since completeRecord reads it only while startedAt is not 0.
void ReaderCore::dropRecord(int s) {
    const size_t k = static_cast<size_t>(s);
    for (std::string& v : m_sec[k].values) v.clear();
    std::fill(m_rec[k].inFile.begin(), m_rec[k].inFile.end(), 0);
    m_rec[k].startedAt = 0;
    m_rec[k].anySet = false;
    m_rec[k].current = -1;
}

void ReaderCore::completeRecord(RecordKind kind, bool tied, bool trimBreaks, bool unquoteName,
                                bool withPresence) {
    const size_t k = static_cast<size_t>(kind);
    SectionData& s = m_sec[k];
    Progress& p = m_rec[k];
    const size_t n = s.fieldCount();
    if (tied && n >= 1) {
        s.values[n - 1] = s.values[0];
        p.inFile[n - 1] = 1;
    }
    // The first field frames the record: it is always written.
    if (n >= 1) p.inFile[0] = 1;
    // Kept for the findings: the loop below clears the values. Reused, so it
    // costs no allocation per record.
    m_recordName.assign(s.values[0]);
    // Sized once for the most it can hold and written through a pointer: one
    // small append per piece was most of the cost here.
    size_t size = s.values[0].size() + s.recordPiecesSize + 1;
    for (size_t j = 0; j < n; ++j) size += s.values[j].size();
    std::string rs(size, '\0');
    char* const out = rs.data();
    size_t w = 0;
    bool control = s.defsHaveControl;
    // Copies text in, characters 4 and 5 made blanks.
    auto put = [&](const char* text, size_t len) {
        if (len == 0) return;
        std::memcpy(out + w, text, len);
        const size_t from = w;
        w += len;
        if (!m_textHasControl || !fast::HasControl(std::string_view(out + from, len))) return;
        control = true;
        for (size_t x = from; x < w; ++x)
            if (out[x] == FieldSep || out[x] == ValueSep) out[x] = ' ';
    };
    if (unquoteName) {
        size_t from = w;
        for (char c : s.values[0])
            if (c != '"') out[w++] = c;
        if (m_textHasControl && fast::HasControl(std::string_view(out + from, w - from))) {
            control = true;
            for (size_t x = from; x < w; ++x)
                if (out[x] == FieldSep || out[x] == ValueSep) out[x] = ' ';
        }
    } else {
        put(s.values[0].data(), s.values[0].size());
    }
    size_t piecesDone = 0;  // of s.allPieces, already in rs
    for (size_t j = 0; j < n; ++j) {
        std::string& v = s.values[j];
        if (v.empty()) continue;
        if (m_neverWritten[k][j] && p.inFile[j]) noteUnwritten(kind, j, v);
        // Up to this field: FieldSep, definition, ValueSep of each.
        std::memcpy(out + w, s.allPieces.data() + piecesDone, s.pieceEnd[j] - piecesDone);
        w += s.pieceEnd[j] - piecesDone;
        piecesDone = s.pieceEnd[j];
        size_t b = 0, e = v.size();
        if (trimBreaks && !s.isDelimited[j]) {
            if (e - b >= 2 && v[b] == '\r' && v[b + 1] == '\n') b += 2;
            if (e - b >= 2 && v[e - 2] == '\r' && v[e - 1] == '\n') e -= 2;
        }
        put(v.data() + b, e - b);
        v.clear();
    }
    std::memcpy(out + w, s.allPieces.data() + piecesDone, s.allPieces.size() - piecesDone);
    w += s.allPieces.size() - piecesDone;
    out[w++] = FieldSep;
    rs.resize(w);
    if (control)
        finding(lfControlCharacter, "replaced by a blank", kind,
                std::string_view(rs).substr(0, rs.find(FieldSep)), &m_recordName);
    m_out.recordLines[k].push_back(p.startedAt ? p.startedAt : m_lineNo);
    m_recordTexts[k].push_back(p.startedAt ? p.startedText : m_line);
    if (withPresence) {
        m_out.presence[k].emplace_back(p.inFile.data(), n);
    } else {
        m_out.presence[k].emplace_back();
    }
    std::fill(p.inFile.begin(), p.inFile.end(), 0);
    p.startedAt = 0;
    p.anySet = false;
    p.current = -1;
    m_out.records[k].push_back(std::move(rs));
    if (!m_unwritten.empty()) {
        for (const std::string& detail : m_unwritten)
            finding(lfNoOutputForm, detail, kind, m_line, &m_recordName);
        m_unwritten.clear();
    }
}

void ReaderCore::noteUnwritten(RecordKind kind, size_t slot, const std::string& value) {
    const SectionData& s = m_sec[static_cast<size_t>(kind)];
    if (value == "0") return;
    if (m_dialect.locationBlocks(kind)) {
        m_unwritten.push_back(
            ShownField(s.defs, slot) + " holds \"" + ShownValue(value) +
            "\", but it is not listed in OPTIONAL of [LOCATION], so a save leaves this exit out");
        return;
    }
    m_unwritten.push_back(ShownField(s.defs, slot) + " holds \"" + ShownValue(value) + "\", but a " +
                          m_dialect.name() + " " + KindLower(kind) + " has no line for a field of type " +
                          std::to_string(s.typeCode[slot]) + ": a save leaves it out");
}

void ReaderCore::duplicates() {
    // An open-addressed table of record numbers sized once for the whole
    // list: a node-based map costs a cache miss per record on big zones.
    struct Slot {
        size_t hash = 0;
        size_t record = 0;  // 1 + index of the first record of that name; 0 empty
    };
    std::vector<Slot> table;
    for (int k = 0; k < 3; ++k) {
        const auto& list = m_out.records[static_cast<size_t>(k)];
        const auto& lines = m_out.recordLines[static_cast<size_t>(k)];
        // The width is a power of two, so the mask acts as a remainder, and at least twice the
        // record count, so the probe always meets an empty slot and ends. 20 records take it from
        // 16 through 32 to 64.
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
            m_log.add(line, lfDuplicateName,
                      KindLower(kindOf(k)) + " \"" + ShownValue(n) + "\" (first at line " +
                          std::to_string(lines[table[at].record - 1]) + ")",
                      kindOf(k), n, line, m_recordTexts[static_cast<size_t>(k)][i]);
        }
    }
}

// ---- delimited texts

void ReaderCore::startText(int s, size_t slot, std::string_view rest) {
    SectionData& d = m_sec[static_cast<size_t>(s)];
    std::string& v = d.values[slot];
    v.clear();
    const size_t k = FirstNonBlank(rest);
    m_text = OpenText();
    m_text.sec = s;
    m_text.slot = slot;
    m_text.line = m_lineNo;
    if (k == rest.size()) {
        // The delimiter may come on a later line.
        m_text.pending = true;
        return;
    }
    const char c = rest[k];
    if (!IsTextDelimiter(c)) {
        // No delimiter: the server reads one word.
        size_t e = k;
        while (e < rest.size() && !BlankChar(rest[e])) ++e;
        v.assign(rest.substr(k, e - k));
        m_text.sec = -1;
        finding(lfUndelimitedValue,
                ShownField(d.defs, slot) + " starts with " + ShownChar(c) +
                    ", which is no delimiter: the server reads its first word only, \"" + ShownValue(v) +
                    "\"",
                s, m_line);
        return;
    }
    m_text.delim = c;
    const std::string_view content = rest.substr(k + 1);
    // The break right after the opening delimiter is not part of the text.
    m_text.joinNext = content.empty();
    textPart(content, true);
}

// Appends up to the delimiter, or the whole part when it holds none. With "~" as delimiter, the
// parts "one" and "two~ x" give one, CR LF, two, and " x" goes on to afterClosingDelimiter.
void ReaderCore::textPart(std::string_view part, bool firstPart) {
    std::string& v = m_sec[static_cast<size_t>(m_text.sec)].values[m_text.slot];
    const void* hit = std::memchr(part.data(), m_text.delim, part.size());
    const size_t end = hit ? static_cast<size_t>(static_cast<const char*>(hit) - part.data()) : part.size();
    if (!firstPart) {
        if (!m_text.joinNext) v += "\r\n";
        m_text.joinNext = false;
    }
    v.append(part.data(), end);
    if (!hit) return;
    const int sec = m_text.sec;
    // Only sec marks the text as closed; slot and delim stay, because afterClosingDelimiter still
    // needs them for its message.
    m_text.sec = -1;
    afterClosingDelimiter(sec, part.substr(end + 1));
}

void ReaderCore::afterClosingDelimiter(int sec, std::string_view rest) {
    if (OnlyBlanks(rest)) return;
    // Where the text ends, the server goes on at the next line.
    const size_t k = FirstNonBlank(rest);
    finding(lfDelimiterInValue,
            ShownField(m_sec[static_cast<size_t>(sec)].defs, m_text.slot) + " ends at its delimiter " +
                ShownChar(m_text.delim) + "; \"" + ShownValue(rest.substr(k)) + "\" after it is not read",
            sec, m_line);
}

bool ReaderCore::feedText(std::string_view line) {
    if (m_text.pending) {
        const size_t k = FirstNonBlank(line);
        if (k == line.size()) return true;  // blank lines before the delimiter
        const char c = line[k];
        if (!IsTextDelimiter(c) || c == '%') {
            const SectionData& d = m_sec[static_cast<size_t>(m_text.sec)];
            const int s = m_text.sec;
            m_text.sec = -1;
            finding(lfUndelimitedValue,
                    ShownField(d.defs, m_text.slot) +
                        " has nothing after \"=\": the server takes what follows as its text",
                    s, m_line);
            return false;
        }
        m_text.pending = false;
        m_text.delim = c;
        const std::string_view content = line.substr(k + 1);
        m_text.joinNext = content.empty();
        textPart(content, true);
        return true;
    }
    if (!m_text.toldRunsOn && line.size() > 1 &&
        std::memchr(line.data(), m_text.delim, line.size()) == nullptr) {
        // A line that reads like a field line or a section marker inside a
        // text: most likely a closing delimiter is missing before it.
        const size_t k = FirstNonBlank(line);
        const bool marker =
            k < line.size() && line[k] == '%' && line.size() - k > 1 &&
            ((line[k + 1] | 0x20) == 'm' || (line[k + 1] | 0x20) == 'o' || (line[k + 1] | 0x20) == 'l');
        bool key = false;
        if (!marker && std::memchr(line.data(), '=', line.size()) != nullptr)
            key = MatchKeyLine(line.substr(k), m_sec[static_cast<size_t>(m_text.sec)], m_codeBase).slot >= 0;
        if (marker || key) {
            m_text.toldRunsOn = true;
            const SectionData& d = m_sec[static_cast<size_t>(m_text.sec)];
            finding(lfTextRunsOn,
                    "the text of " + ShownField(d.defs, m_text.slot) + ", begun at line " +
                        std::to_string(m_text.line) + ", has no closing " + ShownChar(m_text.delim) +
                        " before this line, so this line is part of it (as the server reads it)",
                    m_text.sec, line);
        }
    }
    textPart(line, false);
    return true;
}

void ReaderCore::endTextAtEof() {
    if (!textOpen()) return;
    const SectionData& d = m_sec[static_cast<size_t>(m_text.sec)];
    // A text still waiting for its delimiter ends without a finding. What was collected so far
    // stays in the section's values.
    if (!m_text.pending)
        finding(lfUnfinishedRecord,
                "the file ends inside the text of " + ShownField(d.defs, m_text.slot) + ", begun at line " +
                    std::to_string(m_text.line) + ": no closing " + ShownChar(m_text.delim),
                m_text.sec, m_line);
    m_text.sec = -1;
}

bool ReaderCore::strayOutside(std::string_view line) {
    size_t k = 0;
    if (!m_outsideComment) {
        size_t b = 0;
        while (b < line.size() && BlankChar(line[b])) ++b;
        if (b == 0 && !line.empty() && line[0] == '%') return false;
        if (line.compare(b, 8, "#include") == 0) return false;
    }
    bool stray = false;
    while (k < line.size()) {
        if (m_outsideComment) {
            const size_t close = line.find("*/", k);
            if (close == std::string_view::npos) return stray;
            m_outsideComment = false;
            k = close + 2;
        } else if (line.compare(k, 2, "/*") == 0) {
            m_outsideComment = true;
            k += 2;
        } else {
            if (!BlankChar(line[k])) stray = true;
            ++k;
        }
    }
    return stray;
}

void ReaderCore::finish() {
    // Runs first because it logs findings of its own, which must be in the log before it is taken
    // in line order.
    duplicates();
    m_out.findings = m_log.takeInLineOrder();
    m_out.lineCount = m_lineNo;
}

}  // namespace kestrane
