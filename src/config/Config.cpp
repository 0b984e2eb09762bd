#include "config/Config.h"

#include <climits>
#include <unordered_set>

namespace kestrane {

namespace {

Error configError(const std::string& file, const std::string& section, const std::string& key,
                  const std::string& problem) {
    Error e;
    e.file = file;
    e.section = section;
    e.key = key;
    e.message = "The configuration file \"" + file + "\" cannot be used: section [" + section + "], key \"" +
                key + "\" " + problem + ".";
    return e;
}

// Digits with an optional sign, between optional blanks and tabs: a whole
// number, if perhaps one too long for any count.
bool looksLikeWholeNumber(const std::string& text) {
    size_t i = 0;
    const auto blank = [&] { return i < text.size() && (text[i] == ' ' || text[i] == '\t'); };
    while (blank()) ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    // Marks where the digits begin, so that blanks or a sign with no digit after them are refused.
    const size_t digits = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    if (i == digits) return false;
    while (blank()) ++i;
    return i == text.size();
}

// A count key that must be a whole number within [minimum, maximum].
Result<long long> readCount(clsFileOps& ops, const std::string& file, const std::string& section,
                            const std::string& key, long long minimum, long long maximum) {
    // With an empty default, an absent key and a key with an empty value both end up as "is
    // missing".
    const std::string text = ops.uGetKeyValue(file, section, key, "");
    if (text.empty()) return configError(file, section, key, "is missing");
    long long n = 0;
    const bool parsed = ParseWholeNumber(text, n);
    // With limits 1 and 32766, "12x" stops here as not a whole number, while "0" and a number of
    // twenty nines both go on to the range message below.
    if (!parsed && !looksLikeWholeNumber(text))
        return configError(file, section, key, "is not a whole number (\"" + text + "\")");
    // Too many digits for any number is just far out of range.
    if (!parsed || n < minimum || n > maximum)
        return configError(file, section, key,
                           "must lie between " + std::to_string(minimum) + " and " + std::to_string(maximum) +
                               " (it is " + text + ")");
    return n;
}

// A file that cannot be read as INI lines is named for what it is, rather
// than for the first key that then seems missing.
Status readable(clsFileOps& ops, const std::string& file) {
    const std::string problem = ops.TextProblem(file);
    if (problem.empty()) return {};
    Error e;
    e.file = file;
    e.message = "The configuration file \"" + file + "\" cannot be used: " + problem + ".";
    return e;
}

}  // namespace

bool ParseWholeNumber(std::string_view text, long long& out) {
    size_t i = 0, e = text.size();
    while (i < e && (text[i] == ' ' || text[i] == '\t')) ++i;
    while (e > i && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
    if (i == e) return false;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') {
        negative = text[i] == '-';
        ++i;
    }
    if (i == e) return false;
    long long v = 0;
    for (; i < e; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        if (v > (LLONG_MAX - (c - '0')) / 10) return false;
        v = v * 10 + (c - '0');
    }
    out = negative ? -v : v;
    return true;
}

// An absent key or text that does not parse gives 0. A parsed number outside the range of int
// gives -1, so the cast below never cuts a value short.
int ReadCodeBase(clsFileOps& ops, const std::string& flagFile) {
    clsFileOps::ReadBatch batch(ops);
    long long n = 0;
    if (!ParseWholeNumber(ops.uGetKeyValue(flagFile, "GENERAL", "CodeBase", "0"), n)) return 0;
    if (n < INT_MIN || n > INT_MAX) return -1;
    return static_cast<int>(n);
}

// Brings any text into the range 0 to 99: "12" stays 12, "250" becomes 99, and "-5" and "abc"
// become 0. wee may be null; otherwise it is set on every call, true only for exactly 1000.
int NormaliseTypeCode(const std::string& typeText, bool* wee) {
    if (wee) *wee = false;
    long long n = 0;
    if (!ParseWholeNumber(typeText, n)) {
        // Digits too many for a whole number still read as a number: far
        // above 99 or far below 0.
        size_t i = 0, e = typeText.size();
        while (i < e && (typeText[i] == ' ' || typeText[i] == '\t')) ++i;
        while (e > i && (typeText[e - 1] == ' ' || typeText[e - 1] == '\t')) --e;
        const bool negative = i < e && typeText[i] == '-';
        if (i < e && (typeText[i] == '-' || typeText[i] == '+')) ++i;
        if (i == e) return 0;
        for (size_t j = i; j < e; ++j)
            if (typeText[j] < '0' || typeText[j] > '9') return 0;
        return negative ? 0 : 99;
    }
    // Has to come before the clamping, after which 1000 can't be told from any other code above
    // 99.
    if (n == 1000 && wee) *wee = true;
    if (n < 0) return 0;
    if (n > 99) return 99;
    return static_cast<int>(n);
}

Result<std::vector<EditorField>> ReadEditorFields(clsFileOps& ops, const std::string& flagFile,
                                                  const std::string& section,
                                                  const std::function<void(const std::string&)>& onWee) {
    // ReadDefinitions opens a batch of its own while this one is still alive, so ReadBatch has to
    // allow nesting.
    clsFileOps::ReadBatch batch(ops);
    auto defs = ReadDefinitions(ops, flagFile, section);
    if (!defs) return defs.error();
    std::vector<EditorField> fields;
    fields.reserve(defs->size());
    std::unordered_set<std::string> seen;
    for (size_t i = 0; i < defs->size(); ++i) {
        const std::string& d = (*defs)[i];
        EditorField f;
        // ReadDefinitions lets through only entries with exactly one comma, so the first and last
        // comma are the same one here: "HP,250" gives stat "HP" and type 99.
        f.stat = d.substr(0, d.find(','));
        bool wee = false;
        f.type = NormaliseTypeCode(d.substr(d.rfind(',') + 1), &wee);
        if (wee && onWee) onWee("WEE 1000!");
        if (!seen.insert(f.stat).second)
            return configError(flagFile, section, "P" + std::to_string(i + 1),
                               "repeats the stat name \"" + f.stat + "\" of an earlier definition");
        fields.push_back(std::move(f));
    }
    return fields;
}

Result<std::vector<std::string>> ReadDefinitions(clsFileOps& ops, const std::string& flagFile,
                                                 const std::string& section) {
    clsFileOps::ReadBatch batch(ops);
    if (!ops.foFSO.FileExists(flagFile)) {
        Error e;
        e.file = flagFile;
        e.section = section;
        e.key = "PARAM";
        e.message = "The configuration file \"" + flagFile + "\" does not exist (section [" + section +
                    "], key \"PARAM\" cannot be read).";
        return e;
    }
    if (Status r = readable(ops, flagFile); !r) return r.error();
    auto n = readCount(ops, flagFile, section, "PARAM", 1, 32766);
    if (!n) return n.error();
    std::vector<std::string> defs;
    defs.reserve(static_cast<size_t>(*n));
    // Zone files name fields by stat name without regard to case: of two equal
    // names only the first could ever be read back, and a save would write
    // the second as an empty line that wipes the first on the next load.
    std::unordered_set<std::string> seen;
    for (long long i = 1; i <= *n; ++i) {
        const std::string key = "P" + std::to_string(i);
        std::string d = ops.uGetKeyValue(flagFile, section, key, "");
        if (d.empty()) return configError(flagFile, section, key, "is missing");
        const size_t comma = d.find(',');
        if (comma == std::string::npos)
            return configError(flagFile, section, key,
                               "holds no comma between stat name and type code (\"" + d + "\")");
        // The writer reads the type code of every field it writes, from the
        // text after the first comma: a definition it could not read would
        // make every save of such a record fail.
        long long code = 0;
        if (!ParseWholeNumber(d.substr(comma + 1), code))
            return configError(flagFile, section, key,
                               d.find(',', comma + 1) != std::string::npos
                                   ? "holds more than one comma (\"" + d +
                                         "\"): a definition is a stat name, one comma "
                                         "and a whole-number type code"
                                   : "has a type code that is not a whole number (\"" + d + "\")");
        std::string upper = d.substr(0, comma);
        for (char& c : upper)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (!seen.insert(std::move(upper)).second)
            return configError(
                flagFile, section, key,
                "repeats the stat name \"" + d.substr(0, comma) + "\" of an earlier definition");
        defs.push_back(std::move(d));
    }
    return defs;
}

Result<std::vector<std::string>> ReadFlagList(clsFileOps& ops, const std::string& flagFile,
                                              const std::string& section) {
    clsFileOps::ReadBatch batch(ops);
    if (Status r = readable(ops, flagFile); !r) return r.error();
    auto n = readCount(ops, flagFile, section, "FLAGS", 0, 32766);
    if (!n) return n.error();
    std::vector<std::string> flags;
    flags.reserve(static_cast<size_t>(*n));
    for (long long i = 1; i <= *n; ++i)
        flags.push_back(ops.uGetKeyValue(flagFile, section, "F" + std::to_string(i), ""));
    return flags;
}

Result<std::vector<std::string>> ReadIncludes(clsFileOps& ops, const std::string& flagFile) {
    clsFileOps::ReadBatch batch(ops);
    if (Status r = readable(ops, flagFile); !r) return r.error();
    auto n = readCount(ops, flagFile, "INCLUDES", "PARAM", 0, 32766);
    if (!n) return n.error();
    std::vector<std::string> names;
    for (long long i = 1; i <= *n; ++i)
        names.push_back(ops.uGetKeyValue(flagFile, "INCLUDES", "P" + std::to_string(i), ""));
    return names;
}

std::string ReadOptional(clsFileOps& ops, const std::string& flagFile, const std::string& section) {
    return ops.uGetKeyValue(flagFile, section, "OPTIONAL", "");
}

// The commas on both sides stop partial matches, so "P" is not found in ",HP,MP,". The list must
// therefore begin and end with a comma: in "HP,MP" neither name is found. Case and blanks count.
bool IsOptional(const std::string& optionalList, const std::string& stat) {
    return optionalList.find("," + stat + ",") != std::string::npos;
}

}  // namespace kestrane
