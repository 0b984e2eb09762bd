#include "format/ZoneWriter.h"

#include <array>
#include <cstring>
#include <string_view>

#include "config/Config.h"
#include "format/Dialect.h"
#include "format/WriteRules.h"
#include "format/ZoneReader.h"

// Both dialects' writers live in this one file with everything they share:
// the builder below is called for every piece of every field, and the
// compiler inlines it only where it is local to the file (shared through a
// header, it was called, and a save took a tenth longer).

namespace kestrane {

namespace {

using sv = std::string_view;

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
    void text(std::string_view s) {
        room(s.size());
        put(s);
    }
    void resetDelimiter() { m_delim = '"'; }

    void plain(std::string_view name, std::string_view value) {
        room(name.size() + value.size() + 5);
        put(name);
        put(" = ", 3);
        put(value);
        put(m_lb, m_lbLen);
    }
    void nameOnly(std::string_view name) {
        room(name.size() + 2);
        put(name);
        put(m_lb, m_lbLen);
    }
    void braces(std::string_view name, std::string_view value) {
        room(name.size() + value.size() + 7);
        put(name);
        put(" { ", 3);
        put(value);
        put(" }", 2);
        put(m_lb, m_lbLen);
    }
    void colonPair(std::string_view name, std::string_view value) {
        room(name.size() + value.size() + 5);
        put(name);
        put(":", 1);
        put(value);
        put(m_lb, m_lbLen);
        put(m_lb, m_lbLen);
    }

    // The quoted form with delimiter d. A value that begins with a line
    // break gets one more after the opening delimiter, which the reader drops.
    void quoted(std::string_view name, std::string_view value, char d) {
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
    std::string_view since(size_t from) const { return std::string_view(m_out.data() + from, m_used - from); }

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
    void put(std::string_view s) { put(s.data(), s.size()); }

    std::string& m_out;
    size_t m_used = 0;
    char m_lb[2];
    size_t m_lbLen;
    char m_delim = '"';
    bool m_headerOpen = false;
};

bool isListed(sv list, sv stat) { return IsListedOptional(list, stat); }

bool isExitBlank(sv value) { return value.find_first_not_of(' ') == sv::npos; }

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
    return PlaceError("The " + KindLower(kind) + " \"" + entry.text + "\" cannot be written: its field " +
                          std::to_string(index) + " (\"" + std::string(head) + "\") " + what + ".",
                      {}, KindSections[kind], "field " + std::to_string(index));
}

[[gnu::cold, gnu::noinline]] Error valueError(RecordKind kind, const RecordEntry& entry, long index, sv stat,
                                              const std::string& why) {
    return PlaceError("The " + KindLower(kind) + " \"" + entry.text + "\" cannot be saved: its field " +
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
// a Status; the first failure ends the walk. The visitors are inlined into
// the walk (always_inline): called, each made and dropped a Status for every
// field, which cost a fifth of a save.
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
            return fieldError(kind, entry, index, sv(s + start, j - start),
                              "has no comma between stat name and type code");
        if (firstVs == sv::npos)
            return fieldError(kind, entry, index, sv(s + start, j - start), "has no value separator");
        FieldRef f;
        f.index = index;
        f.head = sv(s + start, j - start);
        f.stat = sv(s + start, comma - start);
        const sv typeText(s + comma + 1, firstVs - comma - 1);
        if (!parseTypeCode(typeText, f.type))
            return fieldError(
                kind, entry, index, f.head,
                "has a type code that is not a whole number (\"" + std::string(typeText) + "\")");
        f.value = sv(s + lastVs + 1, i - lastVs - 1);
        if (Status st = visit(f); !st) return st;
    }
    return {};
}

// Mobiles and objects in dialect 0, every kind in dialect 1. needsCheck is
// set when a value runs over lines in a form whose later lines only the
// reader itself can judge.
Status writeKeyLineRecord(ZoneTextBuilder& b, const Dialect& dialect, RecordKind kind,
                          const RecordEntry& entry, const std::string& optional, bool& needsCheck) {
    b.resetDelimiter();
    // A value the file cannot hold is told only after every field's own
    // shape was checked, so that a broken RecordString is named first.
    Status deferred;
    const auto defer = [&](Error e) -> Status {
        if (deferred.ok()) deferred = Status(std::move(e));
        return {};
    };
    Status walked = forEachField(
        kind, entry, [&](const FieldRef& f) __attribute__((always_inline))->Status {
            const FieldPresence::State presence = entry.presence.state(static_cast<size_t>(f.index - 1));
            // A field its file left out stays out; one it held is written as it
            // is; the others follow the skip rule: a listed field whose value is
            // exactly "0" or empty.
            if (presence == FieldPresence::NotInFile) return {};
            if (presence == FieldPresence::Edited && zeroOrEmpty(f.value) && isListed(optional, f.stat))
                return {};
            const Form form = dialect.fieldForm(kind, f.type, f.value);
            if (form == Form::Nothing) {
                // A value read from a file where it has no line (the load
                // report told it) is let go; one typed in the editor is not.
                if (presence == FieldPresence::Edited && !zeroOrEmpty(f.value))
                    return defer(valueError(kind, entry, f.index, f.stat,
                                            "holds a value, but a field of type " + std::to_string(f.type) +
                                                " is never written in a " + dialect.name() + " " +
                                                KindLower(kind)));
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
                        return defer(valueError(
                            kind, entry, f.index, f.stat,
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
Status writeLocationBlock(ZoneTextBuilder& b, RecordKind kind, const RecordEntry& entry,
                          const std::string& optional, bool& needsCheck) {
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
    Status walked = forEachField(
        kind, entry, [&](const FieldRef& f) __attribute__((always_inline))->Status {
            const sv value = f.value;
            std::string why = UnwritableCharacter(value);
            if (!why.empty()) return defer(valueError(kind, entry, f.index, f.stat, why));
            switch (f.type) {
                case ftName:
                case ftNumber:
                case ftPlacement:
                    if (f.index != 1) break;
                    why =
                        value.empty()
                            ? std::string("is empty, and a location header begins with the location's label")
                            : LocationWordProblem(value);
                    if (!why.empty()) return defer(valueError(kind, entry, f.index, f.stat, why));
                    b.text(value);
                    b.text(" ");
                    return {};
                case ftExit:
                    if (isExitBlank(value)) {
                        if (!value.empty())
                            return defer(
                                valueError(kind, entry, f.index, f.stat,
                                           "holds blanks only, which a location header cannot hold"));
                        return {};
                    }
                    if (!isListed(optional, f.stat)) {
                        // Read from a file, the load report told it; typed in the editor, it would be lost.
                        if (entry.presence.state(static_cast<size_t>(f.index - 1)) == FieldPresence::InFile)
                            return {};
                        return defer(valueError(kind, entry, f.index, f.stat,
                                                "is not listed in OPTIONAL of [LOCATION] of the "
                                                "configuration, so its exit is never "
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
    for (int k = 0; k < 4; ++k)
        sections[static_cast<size_t>(k)] = MakeSectionData(k == kind ? heads : std::vector<std::string>());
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
            return valueError(
                kind, entry, static_cast<long>(i + 1), stat,
                "holds \"/*\", which the server reads as the beginning of a comment unless it stands "
                "inside quotes on its line");
        if ((!w.empty() && w[0] == '#') || w.find("\n#") != sv::npos)
            return valueError(
                kind, entry, static_cast<long>(i + 1), stat,
                "has a line beginning with \"#\", which the server's preprocessor takes for its own");
        if ((!w.empty() && w.back() == '\\') || w.find("\\\n") != sv::npos || w.find("\\\r\n") != sv::npos)
            return valueError(
                kind, entry, static_cast<long>(i + 1), stat,
                "has a line ending in a backslash, which the server's preprocessor joins with the line "
                "after it");
        return {};
    };
    const auto culprit = [&](bool comments) -> Status {
        for (size_t i = 0; comments && i + 1 < want.size(); ++i) {
            const size_t vs = want[i].rfind(ValueSep);
            if (Status c = comment(i, vs == std::string::npos ? sv() : sv(want[i]).substr(vs + 1)); !c)
                return c;
        }
        for (size_t i = 0; i + 1 < want.size(); ++i) {
            const size_t vs = want[i].rfind(ValueSep);
            const sv w = vs == std::string::npos ? sv() : sv(want[i]).substr(vs + 1);
            long long type = -1;
            const size_t comma = heads[i].find(',');
            if (comma != std::string::npos) parseTypeCode(sv(heads[i]).substr(comma + 1), type);
            const bool text =
                dialect.locationBlocks(kind) ? type == ftLongText : type == ftText || type == ftLongText;
            if (!text && MultiLine(w))
                return valueError(
                    kind, entry, static_cast<long>(i + 1), sv(heads[i]).substr(0, comma),
                    "runs over several lines, and the zone file would read a later one as a line of its "
                    "own");
        }
        return {};
    };
    if (records.size() != 1) {
        if (Status c = culprit(true); !c) return c;
        return PlaceError(
            "The " + KindLower(kind) + " \"" + entry.text +
                "\" cannot be saved: written as its fields are, the zone file would not give it back as "
                "one " +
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

void collapseCrLf(std::string& text) {
    size_t w = 0;
    const size_t n = text.size();
    for (size_t r = 0; r < n; ++r) {
        if (text[r] == '\r' && r + 1 < n && text[r + 1] == '\n') continue;
        text[w++] = text[r];
    }
    text.resize(w);
}

// ---- the parts both layouts share

[[gnu::cold, gnu::noinline]] Error zoneValueError(const ZoneFieldDef& def, const std::string& why) {
    return PlaceError("The zone information cannot be saved: its field " + def.stat + " " + why +
                          ". Change it in the zone information and save again.",
                      {}, "ZONE", def.stat);
}

size_t estimateZoneText(const ZoneWriteInput& input) {
    // Output is about the size of the records' text: the separators and type
    // codes dropped make up for most of what the forms add. A text that
    // outgrows the estimate doubles the buffer once.
    size_t estimate = 1024;
    for (const std::string& v : input.zoneValues) estimate += v.size() + 16;
    for (const std::string& inc : input.config.includes) estimate += inc.size() + 16;
    for (const RecordList& list : input.zone.lists)
        for (size_t p = 1; p <= list.count(); ++p) estimate += list.at(p).recordString.size();
    estimate += estimate / 8;
    return estimate;
}

Status writeRecords(ZoneTextBuilder& b, const ZoneWriteInput& input, RecordKind kind) {
    const Dialect& dialect = *input.config.dialect;
    const std::string& optional = input.config.optional[kind];
    const RecordList& list = input.zone.lists[kind];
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
        Status s = writeRecord(b, dialect, kind, entry, optional, needsCheck);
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
}

void writeHeadOpening(ZoneTextBuilder& b) {
    b.text("/");
    b.text(std::string(78, '*'));
    b.lb();
    b.text(" This Zone Created with Kestrane");
    b.lb();
}

void writeHeadClosing(ZoneTextBuilder& b) {
    b.text(std::string(78, '*'));
    b.text("/");
    b.lb();
    b.lb();
}

void writeIncludes(ZoneTextBuilder& b, const std::vector<std::string>& includes) {
    for (const std::string& inc : includes) {
        b.text("#include \"");
        b.text(inc);
        b.text("\"");
        b.lb();
    }
    b.lb();
}

void finishZoneText(ZoneTextBuilder& b, std::string& out, bool unixLineBreaks) {
    b.finish();
    if (unixLineBreaks) collapseCrLf(out);
    size_t end = out.size();
    while (end > 0 && (out[end - 1] == '\r' || out[end - 1] == '\n')) --end;
    out.resize(end);
}

// ---- the zone values

// A zone field written as a key line: in the zone block, or in the head
// comment before the first "%" field.
Status keyLineFieldProblem(const ZoneFieldDef& def, const std::string& value, bool headComment, bool isName) {
    std::string why = UnwritableCharacter(value);
    if (why.empty() && headComment && value.find("*/") != std::string::npos)
        why = "holds \"*/\", which would end the comment at the head of the zone file that holds it";
    const bool text = def.type == ftText || def.type == ftLongText;
    const bool plain = def.type == ftName || def.type == ftNumber || def.type == ftPlacement ||
                       (!headComment && def.type == ftReadOnly);
    // The zone's name in the head comment is its file's.
    const bool fileName = headComment && isName;
    if (why.empty() && plain && !fileName) {
        why = PlainValueProblem(value);
        if (why.empty() && MultiLine(value))
            why = "runs over several lines, which a zone field of this type cannot";
    }
    if (!why.empty() && (text || plain || fileName)) return zoneValueError(def, why);
    // Types the zone editor edits but the zone file has no line for.
    const bool editable =
        def.type == ftFlagList || def.type == ftLongText2 || def.type == ftExit || def.type == ftPercent;
    if (editable && !zeroOrEmpty(value))
        return zoneValueError(def, "holds a value, but a zone field of type " + std::to_string(def.type) +
                                       " is never written in a zone file");
    if (text) {
        // No delimiter is left only for a value that holds all of them,
        // whichever the fields before it carried over.
        char carried = '"';
        if (QuoteDelimiter(value, carried) == 0)
            return zoneValueError(def, "holds every character that could delimit it");
    }
    return {};
}

// A "%" field of the head comment layout, written as "name:value" after the
// include lines.
Status colonFieldProblem(const ZoneFieldDef& def, const std::string& value) {
    std::string why = UnwritableCharacter(value);
    if (why.empty() && value.find_first_of("\r\n") != std::string::npos)
        why = "runs over several lines, which its line \"" + def.stat + ":\" cannot";
    if (!why.empty()) return zoneValueError(def, why);
    return {};
}

// ---- the zone information of each layout

// A zone field inside the head comment, one blank before it. Read-only
// fields stay out: the server does not read them from the file.
void writeHeadCommentField(ZoneTextBuilder& b, const ZoneFieldDef& def, const std::string& value) {
    switch (def.type) {
        case ftName:
        case ftNumber:
        case ftPlacement:
            b.text(" ");
            b.plain(def.stat, value);
            break;
        case ftText:
        case ftLongText:
            b.text(" ");
            b.quoted(def.stat, value, QuoteDelimiter(value, b.carriedDelimiter()));
            break;
        case 9:
            b.text(" ");
            b.nameOnly(def.stat);
            break;
        default:
            break;
    }
}

// A zone field's key line between ZONE and ENDZONE.
void writeZoneBlockField(ZoneTextBuilder& b, const ZoneFieldDef& def, const std::string& value) {
    switch (def.type) {
        case ftName:
        case ftNumber:
        case ftPlacement:
        case ftReadOnly:
            b.plain(def.stat, value);
            break;
        case ftText:
        case ftLongText:
            b.quoted(def.stat, value, QuoteDelimiter(value, b.carriedDelimiter()));
            break;
        case 9:
            b.nameOnly(def.stat);
            break;
        default:
            break;
    }
}

}  // namespace

// ---- each dialect's file

Result<std::string> WriteDialect0Zone(const ZoneWriteInput& input) {
    const ZoneWriteConfig& config = input.config;
    const std::vector<ZoneFieldDef>& fields = config.zoneFields;
    std::string out;
    ZoneTextBuilder b(out, estimateZoneText(input), input.unixLineBreaks);

    writeHeadOpening(b);
    b.text(std::string(79, '='));
    b.lb();
    size_t firstPercent = fields.size();
    b.resetDelimiter();
    for (size_t i = 0; i < fields.size(); ++i) {
        if (!fields[i].stat.empty() && fields[i].stat[0] == '%') {
            firstPercent = i;
            break;
        }
        writeHeadCommentField(b, fields[i], input.zoneValues[i]);
    }
    writeHeadClosing(b);
    writeIncludes(b, config.includes);
    // The file's own "%zone:" line, where it had one.
    if (!input.zone.ZoneMarker.empty()) b.colonPair("%zone", input.zone.ZoneMarker);
    for (size_t i = firstPercent; i < fields.size(); ++i) b.colonPair(fields[i].stat, input.zoneValues[i]);
    for (RecordKind kind : {rkMobile, rkObject, rkLocation}) {
        b.text(config.dialect->sectionMarker(kind));
        b.lb();
        b.lb();
        if (Status s = writeRecords(b, input, kind); !s) return s.error();
    }

    finishZoneText(b, out, input.unixLineBreaks);
    return out;
}

Result<std::string> WriteDialect1Zone(const ZoneWriteInput& input) {
    const ZoneWriteConfig& config = input.config;
    std::string out;
    ZoneTextBuilder b(out, estimateZoneText(input), input.unixLineBreaks);

    writeHeadOpening(b);
    writeHeadClosing(b);
    writeIncludes(b, config.includes);
    b.resetDelimiter();
    for (size_t i = 0; i < config.zoneFields.size(); ++i)
        writeZoneBlockField(b, config.zoneFields[i], input.zoneValues[i]);
    b.lb();
    for (RecordKind kind : {rkMobile, rkObject, rkLocation})
        if (Status s = writeRecords(b, input, kind); !s) return s.error();

    finishZoneText(b, out, input.unixLineBreaks);
    return out;
}

// ---- the way in

Status CheckZoneValues(const ZoneWriteConfig& config, const std::vector<std::string>& zoneValues) {
    const std::vector<ZoneFieldDef>& fields = config.zoneFields;
    if (zoneValues.size() < fields.size()) {
        Error e;
        e.message = "The zone information holds " + std::to_string(zoneValues.size()) +
                    " values, but the configuration file \"" + config.flagFile + "\" defines " +
                    std::to_string(fields.size()) +
                    " zone fields (section [ZONE]). Open and confirm the zone information first.";
        e.file = config.flagFile;
        e.section = "ZONE";
        e.key = "PARAM";
        return e;
    }
    const bool headComment = config.dialect->zoneLayout() == ZoneLayout::HeadComment;
    bool colonLines = false;  // from the first "%" field on, in the head comment layout
    for (size_t i = 0; i < fields.size(); ++i) {
        if (headComment && !fields[i].stat.empty() && fields[i].stat[0] == '%') colonLines = true;
        const Status s = colonLines ? colonFieldProblem(fields[i], zoneValues[i])
                                    : keyLineFieldProblem(fields[i], zoneValues[i], headComment, i == 0);
        if (!s) return s;
    }
    return {};
}

Result<std::string> WriteZoneText(const ZoneWriteInput& input) {
    if (Status s = CheckZoneValues(input.config, input.zoneValues); !s) return s.error();
    return input.config.dialect->write(input);
}

}  // namespace kestrane
