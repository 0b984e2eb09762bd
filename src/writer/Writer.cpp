#include "writer/Writer.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "config/Config.h"
#include "config/PathText.h"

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

// The ",name," test of IsOptional without building the search text; stat
// names hold no comma (they end at the first one).
bool isListed(sv list, sv stat) {
    const size_t len = stat.size();
    if (list.size() < len + 2) return false;
    for (size_t p = list.find(stat, 1); p != sv::npos && p + len < list.size(); p = list.find(stat, p + 1))
        if (list[p - 1] == ',' && list[p + len] == ',') return true;
    return false;
}

bool isExitBlank(sv value) { return value.find_first_not_of(' ') == sv::npos; }

// Position 1 does not count: only a character found at position 2 or later
// switches the delimiter.
bool occursAfterFirst(sv value, char c) {
    const size_t p = value.find(c);
    return p != sv::npos && p > 0;
}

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

    // The quoted form with the carried-over delimiter. When inPlace is given
    // (a zone value) the "^" replacement is made in it; otherwise the value is
    // left alone and the replacement is made only in the output.
    void quoted(sv name, sv value, std::string* inPlace) {
        if (occursAfterFirst(value, '"')) m_delim = '\'';
        if (m_delim == '\'' && occursAfterFirst(value, '\'')) m_delim = '^';
        const bool replaceCarets = m_delim == '^' && occursAfterFirst(value, '^');
        std::string replaced;
        if (replaceCarets) {
            replaced.reserve(value.size() + 16);
            size_t start = 0;
            for (size_t p = value.find('^'); p != sv::npos; p = value.find('^', start)) {
                replaced.append(value.substr(start, p - start));
                replaced += ":_:";
                start = p + 1;
            }
            replaced.append(value.substr(start));
            if (inPlace) {
                *inPlace = std::move(replaced);
                value = *inPlace;
            } else {
                value = replaced;
            }
        }
        room(name.size() + value.size() + 7);
        put(name);
        put(" = ", 3);
        put(&m_delim, 1);
        put(value);
        put(&m_delim, 1);
        put(m_lb, m_lbLen);
    }

    // The header line of a dialect 0 location ends before its first flag field.
    void closeLocationHeader() {
        if (m_used > 0 && m_out[m_used - 1] == ' ') --m_used;
        room(3);
        put(";", 1);
        put(m_lb, m_lbLen);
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
};

// Record fields that passed the skip rule, by dialect and kind (mobiles and
// objects in dialect 0, every kind in dialect 1).
void writeRecordField(ZoneTextBuilder& b, int codeBase, int kind, sv stat, long long type, sv value) {
    switch (type) {
    case ftName:
    case ftNumber:
    case ftPlacement:
    case ftExit:
        b.plain(stat, value);
        break;
    case ftFlagList:
        if (codeBase == 1)
            b.plain(stat, value);
        else
            b.braces(stat, value);
        break;
    case ftText:
    case ftLongText:
        b.quoted(stat, value, nullptr);
        break;
    case ftLongText2:
        if (codeBase == 1) b.plain(stat, value);
        break;
    case ftPercent:
        if (kind == rkMobile) b.plain(stat, value);
        break;
    case ftReadOnly:
        if (codeBase == 1 && value == "*")
            b.nameOnly(stat);
        else
            b.plain(stat, value);
        break;
    default:
        break;
    }
}

// The dialect 0 location block: identifier and exits on one line, flag
// fields closing it, title and description ended by "^".
void writeLocationField(ZoneTextBuilder& b, const std::string& locationOptional, bool firstField, sv stat,
                        long long type, sv value) {
    switch (type) {
    case ftName:
    case ftNumber:
    case ftPlacement:
        if (firstField) {
            b.text(value);
            b.text(" ");
        }
        break;
    case ftExit:
        if (!isExitBlank(value) && isListed(locationOptional, stat)) {
            b.text(stat);
            b.text(":");
            b.text(value);
            b.text(" ");
        }
        break;
    case ftFlagList:
        b.closeLocationHeader();
        b.braces(stat, value);
        break;
    case ftText:
        b.text(value);
        b.text("^");
        b.lb();
        break;
    case ftLongText:
        b.text(value);
        b.lb();
        b.text("^");
        b.lb();
        break;
    default:
        break;
    }
}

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

[[gnu::cold, gnu::noinline]] Error fieldError(int kind, const RecordEntry& entry, long index, sv head,
                                              const std::string& what) {
    return makeError("The " + KindLower(kind) + " \"" + entry.text + "\" cannot be written: its field " +
                         std::to_string(index) + " (\"" + std::string(head) + "\") " + what + ".",
                     {}, KindSections[kind], "field " + std::to_string(index));
}

// Walks the fields of one RecordString: the pieces between the first and the
// last FieldSep. Each field is scanned once for its separators.
Status writeRecord(ZoneTextBuilder& b, int codeBase, int kind, const RecordEntry& entry,
                   const std::string& optional) {
    const sv rs(entry.recordString);
    b.resetDelimiter();
    const bool locationBlock = codeBase == 0 && kind == rkLocation;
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
        const sv stat(s + start, comma - start);
        const sv typeText(s + comma + 1, firstVs - comma - 1);
        long long type = 0;
        if (!parseTypeCode(typeText, type))
            return fieldError(kind, entry, index, sv(s + start, j - start),
                              "has a type code that is not a whole number (\"" + std::string(typeText) + "\")");
        const sv value(s + lastVs + 1, i - lastVs - 1);

        if (locationBlock) {
            writeLocationField(b, optional, index == 1, stat, type, value);
            continue;
        }
        // Skip rule: a listed field whose value is exactly "0" or empty.
        if ((value.empty() || value == "0") && isListed(optional, stat)) continue;
        writeRecordField(b, codeBase, kind, stat, type, value);
    }
    return {};
}

void writeZoneField(ZoneTextBuilder& b, int codeBase, const ZoneFieldDef& def, std::string& value) {
    const bool d0 = codeBase == 0;
    switch (def.type) {
    case ftName:
    case ftNumber:
    case ftPlacement:
        if (d0) b.text(" ");
        b.plain(def.stat, value);
        break;
    case ftText:
    case ftLongText:
        if (d0) b.text(" ");
        b.quoted(def.stat, value, &value);
        break;
    case 9:
        if (d0) b.text(" ");
        b.nameOnly(def.stat);
        break;
    case ftReadOnly:
        if (!d0) b.plain(def.stat, value);
        break;
    default:
        break;
    }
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
    const int codeBase = options.codeBase;
    if (codeBase != 0 && codeBase != 1)
        return makeError("The configuration file \"" + flagFile + "\" names the dialect " + std::to_string(codeBase) +
                             " (section [GENERAL], key \"CodeBase\"); only zone files of dialect 0 or 1 can be "
                             "written.",
                         flagFile, "GENERAL", "CodeBase");

    const std::string optional[3] = {ReadOptional(ops, flagFile, KindSections[rkMobile]),
                                     ReadOptional(ops, flagFile, KindSections[rkObject]),
                                     ReadOptional(ops, flagFile, KindSections[rkLocation])};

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

    // A failed build leaves the zone as it was, also the values it quoted.
    const std::vector<std::string> valuesBefore(zoneValues.begin(), zoneValues.begin() + zoneFields.size());
    const auto failed = [&](const Status& s) {
        std::copy(valuesBefore.begin(), valuesBefore.end(), zoneValues.begin());
        return s.error();
    };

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
    const auto writeList = [&](int kind) -> Status {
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
            Status s = writeRecord(b, codeBase, kind, list.at(p), optional[kind]);
            if (!s) return s;
            b.lb();
        }
        return {};
    };

    b.text("/");
    b.text(starRule);
    b.lb();
    b.text(" This Zone Created with Kestrane");
    b.lb();
    if (codeBase == 1) {
        b.text(starRule);
        b.text("/");
        b.lb();
        b.lb();
        writeIncludes();
        b.resetDelimiter();
        for (size_t i = 0; i < zoneFields.size(); ++i) writeZoneField(b, codeBase, zoneFields[i], zoneValues[i]);
        b.lb();
        for (int kind : {rkMobile, rkObject, rkLocation})
            if (Status s = writeList(kind); !s) return failed(s);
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
            writeZoneField(b, codeBase, zoneFields[i], zoneValues[i]);
        }
        b.text(starRule);
        b.text("/");
        b.lb();
        b.lb();
        writeIncludes();
        for (size_t i = firstPercent; i < zoneFields.size(); ++i) b.colonPair(zoneFields[i].stat, zoneValues[i]);
        static const char* const sectionLines[3] = {"%mobiles", "%objects", "%locations"};
        for (int kind : {rkMobile, rkObject, rkLocation}) {
            b.text(sectionLines[kind]);
            b.lb();
            b.lb();
            if (Status s = writeList(kind); !s) return failed(s);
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
    return FileSystemObject().BuildPath(saveDir, PathFromZoneText(zoneName) + (codeBase == 1 ? ".area" : ".zone"));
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
    const std::string target = outcome.zoneFilePath + "bk";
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
