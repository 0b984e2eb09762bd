#include "format/Writer.h"

#include <algorithm>
#include <array>
#include <optional>
#include <cstring>
#include <string_view>

#include "config/Config.h"
#include "config/PathText.h"
#include "format/Dialect.h"
#include "format/WriteRules.h"
#include "format/ZoneReader.h"

namespace kestrane {

namespace {

using sv = std::string_view;

Error makeError(std::string message, const std::string& file = {}, const std::string& section = {},
                const std::string& key = {}) {
    Error e;
    e.message = std::move(message);
    e.file = file;
    e.section = section;
    e.key = key;
    return e;
}

struct ZoneFieldDef {
    std::string stat;
    long long type = 0;
};

bool isListed(sv list, sv stat) { return IsListedOptional(list, stat); }

bool isExitBlank(sv value) { return value.find_first_not_of(' ') == sv::npos; }

// Appends the zone text into one string reserved up front. Writing goes
// through a cursor: each form makes room once and then copies its pieces,
// which keeps the per-field cost to a few copies.
class ZoneTextBuilder {
public:
    ZoneTextBuilder(std::string& out, size_t estimate, bool unixBreaks)
        : m_out(out), m_lbLen(unixBreaks ? 1 : 2) {
        m_lb[0] = unixBreaks ? '\n' : '\r';
        m_lb[1] = '\n';
        m_out.reserve(estimate);
        m_used = 0;
    }
    // Cuts the string to what was written.
    void finish() { m_out.resize(m_used); }

    void lb() {
        room(2);
        put(m_lb, m_lbLen);
    }
    void text(sv s) {
        room(s.size());
        put(s);
    }
    void resetDelimiter() { m_delim = '"'; }

    void plain(sv name, sv value) {
        room(name.size() + value.size() + 5);
        put(name);
        put(" = ", 3);
        put(value);
        put(m_lb, m_lbLen);
    }
    void nameOnly(sv name) {
        room(name.size() + 2);
        put(name);
        put(m_lb, m_lbLen);
    }
    void braces(sv name, sv value) {
        room(name.size() + value.size() + 7);
        put(name);
        put(" { ", 3);
        put(value);
        put(" }", 2);
        put(m_lb, m_lbLen);
    }
    void colonPair(sv name, sv value) {
        room(name.size() + value.size() + 5);
        put(name);
        put(":", 1);
        put(value);
        put(m_lb, m_lbLen);
        put(m_lb, m_lbLen);
    }

    // The quoted form with delimiter d. A value that begins with a line
    // break gets one more after the opening delimiter, which the reader drops.
    void quoted(sv name, sv value, char d) {
        room(name.size() + value.size() + 9);
        put(name);
        put(" = ", 3);
        put(&d, 1);
        if (value.size() >= 2 && value[0] == '\r' && value[1] == '\n') put(m_lb, m_lbLen);
        put(value);
        put(&d, 1);
        put(m_lb, m_lbLen);
    }
    // The delimiter carried from field to field (QuoteDelimiter).
    char& carriedDelimiter() { return m_delim; }
    bool headerOpen() const { return m_headerOpen; }
    void setHeaderOpen(bool open) { m_headerOpen = open; }
    size_t used() const { return m_used; }
    // The text written since `from`, e.g. one record.
    sv since(size_t from) const { return sv(m_out.data() + from, m_used - from); }

    // The header line of a dialect 0 location ends before its first flag
    // field, or else before its title.
    void closeLocationHeader() {
        if (m_used > 0 && m_out[m_used - 1] == ' ') --m_used;
        room(3);
        put(";", 1);
        put(m_lb, m_lbLen);
        m_headerOpen = false;
    }

private:
    // The string's size runs ahead of the cursor in steps that stay in cache,
    // so zero-filling them costs no extra pass over memory; the capacity
    // reserved up front (or grown geometrically) keeps the steps copy-free.
    void room(size_t n) {
        if (m_out.size() - m_used < n) m_out.resize(m_used + n + kStep);
    }
    static constexpr size_t kStep = 32 * 1024;
    // Most pieces are a few bytes: copy those with fixed-size moves that stay
    // within [p, p + n) instead of calling memcpy.
    void put(const char* p, size_t n) {
        char* d = m_out.data() + m_used;
        if (n <= 16) {
            if (n >= 8) {
                std::memcpy(d, p, 8);
                std::memcpy(d + n - 8, p + n - 8, 8);
            } else if (n >= 4) {
                std::memcpy(d, p, 4);
                std::memcpy(d + n - 4, p + n - 4, 4);
            } else if (n > 0) {
                d[0] = p[0];
                d[n / 2] = p[n / 2];
                d[n - 1] = p[n - 1];
            }
        } else {
            std::memcpy(d, p, n);
        }
        m_used += n;
    }
    void put(sv s) { put(s.data(), s.size()); }

    std::string& m_out;
    size_t m_used = 0;
    char m_lb[2];
    size_t m_lbLen;
    char m_delim = '"';
    bool m_headerOpen = false;
};

using Form = FieldForm;

// Type codes are almost always a few plain digits; anything else goes
// through the general whole-number rule.
bool parseTypeCode(sv text, long long& out) {
    if (!text.empty() && text.size() <= 9) {
        long long v = 0;
        size_t i = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) v = v * 10 + (text[i] - '0');
        if (i == text.size()) {
            out = v;
            return true;
        }
    }
    return ParseWholeNumber(std::string(text), out);
}

[[gnu::cold, gnu::noinline]] Error fieldError(RecordKind kind, const RecordEntry& entry, long index, sv head,
                                              const std::string& what) {
    return makeError("The " + KindLower(kind) + " \"" + entry.text + "\" cannot be written: its field " +
                         std::to_string(index) + " (\"" + std::string(head) + "\") " + what + ".",
                     {}, KindSections[kind], "field " + std::to_string(index));
}

[[gnu::cold, gnu::noinline]] Error valueError(RecordKind kind, const RecordEntry& entry, long index, sv stat,
                                              const std::string& why) {
    return makeError("The " + KindLower(kind) + " \"" + entry.text + "\" cannot be saved: its field " +
                         std::string(stat) + " (field " + std::to_string(index) + ") " + why +
                         ". Change the value in the record editor and save again.",
                     {}, KindSections[kind], "field " + std::to_string(index));
}

bool zeroOrEmpty(sv value) { return value.empty() || value == "0"; }

// One field of a RecordString, as the writer reads it.
struct FieldRef {
    long index = 0;  // from 1
    sv head, stat, value;
    long long type = 0;
};

// Walks the fields of one RecordString: the pieces between the first and the
// last FieldSep. Each field is scanned once for its separators. visit returns
// a Status; the first failure ends the walk.
template <class Visit>
Status forEachField(RecordKind kind, const RecordEntry& entry, Visit&& visit) {
    const sv rs(entry.recordString);
    size_t pos = rs.find(FieldSep);
    if (pos == sv::npos) return {};
    ++pos;
    const char* const s = rs.data();
    const size_t n = rs.size();
    for (long index = 1;; ++index) {
        // The head (stat name, comma, type code) is short: scan it by hand;
        // the value, usually the longest part, with memchr.
        size_t j = pos, comma = sv::npos;
        for (; j < n; ++j) {
            const char c = s[j];
            if (c == ValueSep || c == FieldSep) break;
            if (c == ',' && comma == sv::npos) comma = j;
        }
        if (j == n) break;  // the text after the final FieldSep is not a field
        size_t i = j, firstVs = sv::npos, lastVs = sv::npos;
        if (s[j] == ValueSep) {
            const void* fsAt = std::memchr(s + j + 1, FieldSep, n - j - 1);
            if (!fsAt) break;
            i = static_cast<const char*>(fsAt) - s;
            firstVs = lastVs = j;
            if (const void* more = ::memrchr(s + j + 1, ValueSep, i - j - 1))
                lastVs = static_cast<const char*>(more) - s;
        }
        const size_t start = pos;
        pos = i + 1;

        if (comma == sv::npos)
            return fieldError(kind, entry, index, sv(s + start, j - start), "has no comma between stat name and type code");
        if (firstVs == sv::npos) return fieldError(kind, entry, index, sv(s + start, j - start), "has no value separator");
        FieldRef f;
        f.index = index;
        f.head = sv(s + start, j - start);
        f.stat = sv(s + start, comma - start);
        const sv typeText(s + comma + 1, firstVs - comma - 1);
        if (!parseTypeCode(typeText, f.type))
            return fieldError(kind, entry, index, f.head,
                              "has a type code that is not a whole number (\"" + std::string(typeText) + "\")");
        f.value = sv(s + lastVs + 1, i - lastVs - 1);
        if (Status st = visit(f); !st) return st;
    }
    return {};
}

// Mobiles and objects in dialect 0, every kind in dialect 1. needsCheck is
// set when a value runs over lines in a form whose later lines only the
// reader itself can judge.
Status writeKeyLineRecord(ZoneTextBuilder& b, const Dialect& dialect, RecordKind kind, const RecordEntry& entry,
                          const std::string& optional, bool& needsCheck) {
    b.resetDelimiter();
    // A value the file cannot hold is told only after every field's own
    // shape was checked, so that a broken RecordString is named first.
    Status deferred;
    const auto defer = [&](Error e) -> Status {
        if (deferred.ok()) deferred = Status(std::move(e));
        return {};
    };
    Status walked = forEachField(kind, entry, [&](const FieldRef& f) -> Status {
        const FieldPresence::State presence = entry.presence.state(static_cast<size_t>(f.index - 1));
        // A field its file left out stays out; one it held is written as it
        // is; the others follow the skip rule: a listed field whose value is
        // exactly "0" or empty.
        if (presence == FieldPresence::NotInFile) return {};
        if (presence == FieldPresence::Edited && zeroOrEmpty(f.value) && isListed(optional, f.stat)) return {};
        const Form form = dialect.fieldForm(kind, f.type, f.value);
        if (form == Form::Nothing) {
            // A value read from a file where it has no line (the load
            // report told it) is let go; one typed in the editor is not.
            if (presence == FieldPresence::Edited && !zeroOrEmpty(f.value))
                return defer(valueError(kind, entry, f.index, f.stat,
                                  "holds a value, but a field of type " + std::to_string(f.type) + " is never written in a " +
                                      dialect.name() + " " + KindLower(kind)));
            return {};
        }
        std::string why = UnwritableCharacter(f.value);
        if (!why.empty()) return defer(valueError(kind, entry, f.index, f.stat, why));
        switch (form) {
        case Form::Plain:
            why = PlainValueProblem(f.value);
            if (why.empty() && dialect.preprocessed() && !f.value.empty() && f.value[0] == '=')
                why = "begins with \"=\", which the server skips after the \"=\" of its key";
            if (!why.empty()) return defer(valueError(kind, entry, f.index, f.stat, why));
            if (MultiLine(f.value)) needsCheck = true;
            b.plain(f.stat, f.value);
            break;
        case Form::Braces:
            why = BraceValueProblem(f.value);
            if (!why.empty()) return defer(valueError(kind, entry, f.index, f.stat, why));
            b.braces(f.stat, f.value);
            break;
        case Form::Quoted: {
            const char d = QuoteDelimiter(f.value, b.carriedDelimiter());
            if (d == 0)
                return defer(valueError(kind, entry, f.index, f.stat,
                                  "holds every character that could delimit it, so no delimiter is left for it"));
            b.quoted(f.stat, f.value, d);
            break;
        }
        case Form::NameOnly:
            b.nameOnly(f.stat);
            break;
        case Form::Nothing:
            break;
        }
        return {};
    });
    if (!walked) return walked;
    return deferred;
}

// The dialect 0 location block: label and exits on one line up to ";", flag
// fields after it, the title ended by "^" and the description ended by a
// line "^".
Status writeLocationBlock(ZoneTextBuilder& b, RecordKind kind, const RecordEntry& entry, const std::string& optional,
                          bool& needsCheck) {
    b.setHeaderOpen(true);
    // The reader takes a block as header, flag lines, title, description, in
    // this order: fields that come otherwise are checked by reading back.
    int stage = 0;  // 0 header, 1 flags, 2 title, 3 description
    const auto reach = [&](int at) {
        if (at < stage || (at == stage && at >= 2)) needsCheck = true;
        if (at > stage) stage = at;
    };
    // A value the file cannot hold is told only after every field's own
    // shape was checked, so that a broken RecordString is named first.
    Status deferred;
    const auto defer = [&](Error e) -> Status {
        if (deferred.ok()) deferred = Status(std::move(e));
        return {};
    };
    Status walked = forEachField(kind, entry, [&](const FieldRef& f) -> Status {
        const sv value = f.value;
        std::string why = UnwritableCharacter(value);
        if (!why.empty()) return defer(valueError(kind, entry, f.index, f.stat, why));
        switch (f.type) {
        case ftName:
        case ftNumber:
        case ftPlacement:
            if (f.index != 1) break;
            why = value.empty() ? std::string("is empty, and a location header begins with the location's label")
                                : LocationWordProblem(value);
            if (!why.empty()) return defer(valueError(kind, entry, f.index, f.stat, why));
            b.text(value);
            b.text(" ");
            return {};
        case ftExit:
            if (isExitBlank(value)) {
                if (!value.empty())
                    return defer(valueError(kind, entry, f.index, f.stat, "holds blanks only, which a location header cannot hold"));
                return {};
            }
            if (!isListed(optional, f.stat)) {
                // Read from a file, the load report told it; typed in the editor, it would be lost.
                if (entry.presence.state(static_cast<size_t>(f.index - 1)) == FieldPresence::InFile) return {};
                return defer(valueError(kind, entry, f.index, f.stat,
                                  "is not listed in OPTIONAL of [LOCATION] of the configuration, so its exit is never "
                                  "written"));
            }
            why = LocationWordProblem(value);
            if (!why.empty()) return defer(valueError(kind, entry, f.index, f.stat, why));
            reach(0);
            b.text(f.stat);
            b.text(":");
            b.text(value);
            b.text(" ");
            return {};
        case ftFlagList:
            why = BraceValueProblem(value);
            if (!why.empty()) return defer(valueError(kind, entry, f.index, f.stat, why));
            // A block has its flag lines before its title: an empty flag field
            // after that is left out, where its line would end the block.
            if (stage >= 2 && value.empty()) return {};
            if (b.headerOpen()) b.closeLocationHeader();
            reach(1);
            b.braces(f.stat, value);
            return {};
        case ftText:
            why = TitleProblem(value);
            if (!why.empty()) return defer(valueError(kind, entry, f.index, f.stat, why));
            // One title a block: a further empty one is left out.
            if (stage >= 2 && value.empty()) return {};
            if (b.headerOpen()) b.closeLocationHeader();
            if (stage == 0 || MultiLine(value)) needsCheck = true;
            reach(2);
            b.text(value);
            b.text("^");
            b.lb();
            return {};
        case ftLongText:
            // One description a block: a further empty one is left out.
            if (stage == 3 && value.empty()) return {};
            if (b.headerOpen()) b.closeLocationHeader();
            if (stage != 2) needsCheck = true;
            reach(3);
            if (!value.empty()) {
                why = DescriptionProblem(value);
                if (!why.empty()) return defer(valueError(kind, entry, f.index, f.stat, why));
                b.text(value);
                b.lb();
            }
            b.text("^");
            b.lb();
            return {};
        default:
            break;
        }
        if (f.index != 1 && !zeroOrEmpty(value))
            return defer(valueError(kind, entry, f.index, f.stat,
                              "holds a value, but a field of type " + std::to_string(f.type) +
                                  " is never written in a dialect 0 location"));
        return {};
    });
    if (!walked) return walked;
    return deferred;
}

Status writeRecord(ZoneTextBuilder& b, const Dialect& dialect, RecordKind kind, const RecordEntry& entry,
                   const std::string& optional, bool& needsCheck) {
    switch (dialect.recordLayout(kind)) {
    case RecordLayout::LocationBlock:
        return writeLocationBlock(b, kind, entry, optional, needsCheck);
    case RecordLayout::KeyLines:
        break;
    }
    return writeKeyLineRecord(b, dialect, kind, entry, optional, needsCheck);
}

// Reads the text of one record back as the loader would and compares its
// values with the record's: the few values whose later lines only the
// reader can judge are checked this way. The record's own definitions (its
// heads, from which the writer wrote it) stand for the configuration's.
Status checkReadsBack(const Dialect& dialect, RecordKind kind, const RecordEntry& entry, sv recordText) {
    std::string text(dialect.sectionMarker(kind));
    if (!text.empty()) text += "\r\n";
    text.append(recordText);
    const std::vector<std::string> want = RecordElements(entry.recordString);
    std::vector<std::string> heads;
    for (size_t i = 0; i + 1 < want.size(); ++i) heads.push_back(want[i].substr(0, want[i].find(ValueSep)));
    std::array<SectionData, 4> sections;
    for (int k = 0; k < 4; ++k) sections[static_cast<size_t>(k)] = MakeSectionData(k == kind ? heads : std::vector<std::string>());
    ZoneReadInput in;
    in.codeBase = dialect.code();
    in.sections = &sections;
    const ZoneReadOutput out = ReadZoneText(text, in);
    const auto& records = out.records[static_cast<size_t>(kind)];
    // The values that run over lines in a form whose later lines the reader
    // takes apart are what can go wrong here: name the first of them.
    // What the server's preprocessor takes out of a value: a comment that
    // does not stand inside quotes on its line, a line beginning with "#".
    const auto comment = [&](size_t i, sv w) -> Status {
        if (!dialect.preprocessed()) return {};
        const sv stat = sv(heads[i]).substr(0, heads[i].find(','));
        if (w.find("/*") != sv::npos)
            return valueError(kind, entry, static_cast<long>(i + 1), stat,
                              "holds \"/*\", which the server reads as the beginning of a comment unless it stands "
                              "inside quotes on its line");
        if ((!w.empty() && w[0] == '#') || w.find("\n#") != sv::npos)
            return valueError(kind, entry, static_cast<long>(i + 1), stat,
                              "has a line beginning with \"#\", which the server's preprocessor takes for its own");
        if ((!w.empty() && w.back() == '\\') || w.find("\\\n") != sv::npos || w.find("\\\r\n") != sv::npos)
            return valueError(kind, entry, static_cast<long>(i + 1), stat,
                              "has a line ending in a backslash, which the server's preprocessor joins with the line "
                              "after it");
        return {};
    };
    const auto culprit = [&](bool comments) -> Status {
        for (size_t i = 0; comments && i + 1 < want.size(); ++i) {
            const size_t vs = want[i].rfind(ValueSep);
            if (Status c = comment(i, vs == std::string::npos ? sv() : sv(want[i]).substr(vs + 1)); !c) return c;
        }
        for (size_t i = 0; i + 1 < want.size(); ++i) {
            const size_t vs = want[i].rfind(ValueSep);
            const sv w = vs == std::string::npos ? sv() : sv(want[i]).substr(vs + 1);
            long long type = -1;
            const size_t comma = heads[i].find(',');
            if (comma != std::string::npos) parseTypeCode(sv(heads[i]).substr(comma + 1), type);
            const bool text = dialect.locationBlocks(kind) ? type == ftLongText : type == ftText || type == ftLongText;
            if (!text && MultiLine(w))
                return valueError(kind, entry, static_cast<long>(i + 1), sv(heads[i]).substr(0, comma),
                                  "runs over several lines, and the zone file would read a later one as a line of its "
                                  "own");
        }
        return {};
    };
    if (records.size() != 1) {
        if (Status c = culprit(true); !c) return c;
        return makeError("The " + KindLower(kind) + " \"" + entry.text +
                             "\" cannot be saved: written as its fields are, the zone file would not give it back as one " +
                             KindLower(kind) +
                             (dialect.locationBlocks(kind)
                                  ? std::string(" (a location is read as its header, its flag lines, its title and its "
                                                "description, in this order)")
                                  : std::string()) +
                             ". Change the record or the configuration's fields and save again.",
                         {}, KindSections[kind]);
    }
    const std::vector<std::string> got = RecordElements(records[0]);
    for (size_t i = 0; i + 1 < want.size(); ++i) {
        const size_t vs = want[i].rfind(ValueSep);
        const sv w = vs == std::string::npos ? sv() : sv(want[i]).substr(vs + 1);
        sv g;
        if (i + 1 < got.size()) {
            const size_t gvs = got[i].find(ValueSep);
            g = gvs == std::string::npos ? sv() : sv(got[i]).substr(gvs + 1);
        }
        if (g == w || (zeroOrEmpty(g) && zeroOrEmpty(w))) continue;
        if (Status c = comment(i, w); !c) return c;
        if (Status c = culprit(false); !c) return c;
        return valueError(kind, entry, static_cast<long>(i + 1), sv(heads[i]).substr(0, heads[i].find(',')),
                          "would read back from the zone file as \"" + ShownValue(g) + "\"");
    }
    return {};
}

void writeZoneField(ZoneTextBuilder& b, const Dialect& dialect, const ZoneFieldDef& def, const std::string& value,
                    char d) {
    const bool inComment = dialect.zoneLayout() == ZoneLayout::HeadComment;
    switch (def.type) {
    case ftName:
    case ftNumber:
    case ftPlacement:
        if (inComment) b.text(" ");
        b.plain(def.stat, value);
        break;
    case ftText:
    case ftLongText:
        if (inComment) b.text(" ");
        b.quoted(def.stat, value, d);
        break;
    case 9:
        if (inComment) b.text(" ");
        b.nameOnly(def.stat);
        break;
    case ftReadOnly:
        if (!inComment) b.plain(def.stat, value);
        break;
    default:
        break;
    }
}

[[gnu::cold, gnu::noinline]] Error zoneValueError(const ZoneFieldDef& def, const std::string& why) {
    return makeError("The zone information cannot be saved: its field " + def.stat + " " + why +
                         ". Change it in the zone information and save again.",
                     {}, "ZONE", def.stat);
}

void collapseCrLf(std::string& text) {
    size_t w = 0;
    const size_t n = text.size();
    for (size_t r = 0; r < n; ++r) {
        if (text[r] == '\r' && r + 1 < n && text[r + 1] == '\n') continue;
        text[w++] = text[r];
    }
    text.resize(w);
}

}  // namespace

Result<std::string> BuildZoneText(clsFileOps& ops, const std::string& flagFile, const WriterOptions& options,
                                  const Zone& zone, std::vector<std::string>& zoneValues) {
    // zoneValues are only read: every value is written as it is, or the save
    // is refused.
    const Dialect* const known = DialectFor(options.codeBase);
    if (!known)
        return makeError("The configuration file \"" + flagFile + "\" names the dialect " +
                             std::to_string(options.codeBase) +
                             " (section [GENERAL], key \"CodeBase\"); only zone files of dialect " +
                             DialectCodesText() + " can be written.",
                         flagFile, "GENERAL", "CodeBase");

    const std::string optional[3] = {ReadOptional(ops, flagFile, KindSections[rkMobile]),
                                     ReadOptional(ops, flagFile, KindSections[rkObject]),
                                     ReadOptional(ops, flagFile, KindSections[rkLocation])};

    const Dialect& dialect = *known;
    const bool headComment = dialect.zoneLayout() == ZoneLayout::HeadComment;
    auto defs = ReadDefinitions(ops, flagFile, KindSections[rkZone]);
    if (!defs) return defs.error();
    std::vector<ZoneFieldDef> zoneFields;
    zoneFields.reserve(defs->size());
    for (size_t i = 0; i < defs->size(); ++i) {
        const std::string& d = (*defs)[i];
        const size_t comma = d.find(',');
        ZoneFieldDef f;
        f.stat = d.substr(0, comma);
        const std::string typeText = d.substr(comma + 1);
        if (!ParseWholeNumber(typeText, f.type)) {
            const std::string key = "P" + std::to_string(i + 1);
            return makeError("The configuration file \"" + flagFile + "\" cannot be used: section [ZONE], key \"" +
                                 key + "\" has a type code that is not a whole number (\"" + d + "\").",
                             flagFile, "ZONE", key);
        }
        zoneFields.push_back(std::move(f));
    }

    auto includes = ReadIncludes(ops, flagFile);
    if (!includes) return includes.error();

    if (zoneValues.size() < zoneFields.size())
        return makeError("The zone information holds " + std::to_string(zoneValues.size()) +
                             " values, but the configuration file \"" + flagFile + "\" defines " +
                             std::to_string(zoneFields.size()) +
                             " zone fields (section [ZONE]). Open and confirm the zone information first.",
                         flagFile, "ZONE", "PARAM");

    // Output is about the size of the records' text: the separators and type
    // codes dropped make up for most of what the forms add. A text that
    // outgrows the estimate doubles the buffer once.
    size_t estimate = 1024;
    for (const std::string& v : zoneValues) estimate += v.size() + 16;
    for (const std::string& inc : *includes) estimate += inc.size() + 16;
    for (const RecordList& list : zone.lists)
        for (size_t p = 1; p <= list.count(); ++p) estimate += list.at(p).recordString.size();
    estimate += estimate / 8;

    std::string out;
    ZoneTextBuilder b(out, estimate, options.unixLineBreaks);

    const std::string starRule(78, '*');
    const auto writeIncludes = [&] {
        for (const std::string& inc : *includes) {
            b.text("#include \"");
            b.text(inc);
            b.text("\"");
            b.lb();
        }
        b.lb();
    };
    const auto writeList = [&](RecordKind kind) -> Status {
        const RecordList& list = zone.lists[kind];
        // Oldest record first: the bottom of the list is the first record of
        // a loaded file, so opening and saving a zone keeps its record order
        // (walking from the top would reverse the file on every save), and
        // records made in the editor follow those that were there before.
        for (size_t p = list.count(); p >= 1; --p) {
            // Records live in separate allocations: fetch the next ones early
            // so a large zone is not held up by memory.
            if (p > 4) {
                const std::string& ahead = list.at(p - 4).recordString;
                for (size_t off = 0; off < ahead.size(); off += 64) __builtin_prefetch(ahead.data() + off);
            }
            const RecordEntry& entry = list.at(p);
            const size_t from = b.used();
            bool needsCheck = false;
            Status s = writeRecord(b, dialect, kind, entry, optional[kind], needsCheck);
            if (!s) return s;
            // The server's preprocessor leaves out a comment that is not
            // inside quotes on its line, takes a line beginning with "#" for
            // its own and joins a line ending in a backslash with the next:
            // only reading the lines back tells.
            if (dialect.preprocessed() && !needsCheck &&
                (entry.recordString.find("/*") != std::string::npos ||
                 entry.recordString.find_first_of("#\\") != std::string::npos))
                needsCheck = true;
            if (needsCheck)
                if (Status r = checkReadsBack(dialect, kind, entry, b.since(from)); !r) return r;
            b.lb();
        }
        return {};
    };
    // Zone values go into the head comment or the zone block.
    const auto zoneFieldProblem = [&](size_t i) -> Status {
        const ZoneFieldDef& def = zoneFields[i];
        const std::string& value = zoneValues[i];
        std::string why = UnwritableCharacter(value);
        if (why.empty() && headComment && value.find("*/") != std::string::npos)
            why = "holds \"*/\", which would end the comment at the head of the zone file that holds it";
        const bool text = def.type == ftText || def.type == ftLongText;
        const bool plain = def.type == ftName || def.type == ftNumber || def.type == ftPlacement ||
                           (!headComment && def.type == ftReadOnly);
        // The zone's name in the head comment is its file's.
        if (why.empty() && plain && !(headComment && i == 0)) {
            why = PlainValueProblem(value);
            if (why.empty() && MultiLine(value)) why = "runs over several lines, which a zone field of this type cannot";
        }
        if (!why.empty() && (text || plain || (headComment && i == 0))) return zoneValueError(def, why);
        // Types the zone editor edits but the zone file has no line for.
        const bool editable = def.type == ftFlagList || def.type == ftLongText2 || def.type == ftExit ||
                              def.type == ftPercent;
        if (editable && !zeroOrEmpty(value))
            return zoneValueError(def, "holds a value, but a zone field of type " + std::to_string(def.type) +
                                           " is never written in a zone file");
        return {};
    };

    b.text("/");
    b.text(starRule);
    b.lb();
    b.text(" This Zone Created with Kestrane");
    b.lb();
    if (!headComment) {
        b.text(starRule);
        b.text("/");
        b.lb();
        b.lb();
        writeIncludes();
        b.resetDelimiter();
        for (size_t i = 0; i < zoneFields.size(); ++i) {
            if (Status s = zoneFieldProblem(i); !s) return s.error();
            const bool text = zoneFields[i].type == ftText || zoneFields[i].type == ftLongText;
            const char d = text ? QuoteDelimiter(zoneValues[i], b.carriedDelimiter()) : '"';
            if (d == 0) return zoneValueError(zoneFields[i], "holds every character that could delimit it");
            writeZoneField(b, dialect, zoneFields[i], zoneValues[i], d);
        }
        b.lb();
        for (RecordKind kind : {rkMobile, rkObject, rkLocation})
            if (Status s = writeList(kind); !s) return s.error();
    } else {
        b.text(std::string(79, '='));
        b.lb();
        size_t firstPercent = zoneFields.size();
        b.resetDelimiter();
        for (size_t i = 0; i < zoneFields.size(); ++i) {
            if (!zoneFields[i].stat.empty() && zoneFields[i].stat[0] == '%') {
                firstPercent = i;
                break;
            }
            if (Status s = zoneFieldProblem(i); !s) return s.error();
            const bool text = zoneFields[i].type == ftText || zoneFields[i].type == ftLongText;
            const char d = text ? QuoteDelimiter(zoneValues[i], b.carriedDelimiter()) : '"';
            if (d == 0) return zoneValueError(zoneFields[i], "holds every character that could delimit it");
            writeZoneField(b, dialect, zoneFields[i], zoneValues[i], d);
        }
        b.text(starRule);
        b.text("/");
        b.lb();
        b.lb();
        writeIncludes();
        // The file's own "%zone:" line, where it had one.
        if (!zone.ZoneMarker.empty()) b.colonPair("%zone", zone.ZoneMarker);
        for (size_t i = firstPercent; i < zoneFields.size(); ++i) {
            const std::string& value = zoneValues[i];
            std::string why = UnwritableCharacter(value);
            if (why.empty() && value.find_first_of("\r\n") != std::string::npos)
                why = "runs over several lines, which its line \"" + zoneFields[i].stat + ":\" cannot";
            if (!why.empty()) return zoneValueError(zoneFields[i], why);
            b.colonPair(zoneFields[i].stat, value);
        }
        for (RecordKind kind : {rkMobile, rkObject, rkLocation}) {
            b.text(dialect.sectionMarker(kind));
            b.lb();
            b.lb();
            if (Status s = writeList(kind); !s) return s.error();
        }
    }

    b.finish();
    if (options.unixLineBreaks) collapseCrLf(out);
    size_t end = out.size();
    while (end > 0 && (out[end - 1] == '\r' || out[end - 1] == '\n')) --end;
    out.resize(end);
    return out;
}

std::string ZoneFilePathFor(const std::string& saveDir, const std::string& zoneName, int codeBase) {
    return FileSystemObject().BuildPath(saveDir, PathFromZoneText(zoneName) + EditingDialect(codeBase).extension());
}

std::string SavedZoneFilePathFor(const std::string& saveDir, const std::string& zoneName, int codeBase) {
    return FileSystemObject().BuildPath(saveDir,
                                        PathFromZoneText(zoneName) + EditingDialect(codeBase).savedExtension());
}

Status CheckZoneName(const std::string& zoneName) {
    if (zoneName.empty())
        return makeError("The zone has no name, so it cannot be saved. Give it a name in the zone information first.");
    const std::string refused = "The zone name \"" + zoneName + "\" cannot be used as a file name: ";
    if (zoneName == "." || zoneName == "..") return makeError(refused + "it names a folder.");
    for (const char c : zoneName) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\') return makeError(refused + "it contains the path separator \"" + c + "\".");
        if (u < 0x20 || u == 0x7f)
            return makeError("The zone name cannot be used as a file name: it contains a control character (code " +
                             std::to_string(u) + ").");
    }
    return {};
}

Result<SaveOutcome> SaveZone(clsFileOps& ops, const std::string& flagFile, const WriterOptions& options,
                             const std::string& saveDir, Zone& zone, std::string& zoneFilePath) {
    // Nothing of the zone changes when the save fails, not even the values
    // that building the text quoted.
    const std::vector<std::string> valuesBefore = zone.ZoneValues;
    const auto notSaved = [&](Error e) {
        zone.ZoneValues = valuesBefore;
        e.message += " The zone was not saved.";
        return e;
    };
    auto text = BuildZoneText(ops, flagFile, options, zone, zone.ZoneValues);
    if (!text) return notSaved(text.error());
    const std::string name = zone.ZoneValues.empty() ? std::string() : zone.ZoneValues[0];
    if (Status s = CheckZoneName(name); !s) return notSaved(s.error());

    SaveOutcome outcome;
    outcome.zoneFilePath = ZoneFilePathFor(saveDir, name, options.codeBase);
    zoneFilePath = outcome.zoneFilePath;
    const std::string target = SavedZoneFilePathFor(saveDir, name, options.codeBase);
    if (saveDir.empty() || !ops.foFSO.FolderExists(saveDir))
        return notSaved(makeError("The folder \"" + saveDir + "\" for saving zones does not exist.", target));

    text->append("\r\n");
    if (Status s = WriteFileReplacing(target, *text); !s) return notSaved(s.error());
    outcome.writtenPath = target;
    return outcome;
}

Result<SaveOutcome> SaveZone(clsFileOps& ops, const std::string& flagFile, const WriterOptions& options,
                             const std::string& saveDir, Zone& zone) {
    std::string zoneFilePath;
    return SaveZone(ops, flagFile, options, saveDir, zone, zoneFilePath);
}

}  // namespace kestrane
