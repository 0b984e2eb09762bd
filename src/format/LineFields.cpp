// Matching zone-file lines to fields. The key-line matcher walks a trie of
// the stat names instead of testing every field in turn; plain::MatchKeyLine
// in FastPaths.h is the rule without that short cut.
#include "format/LineFields.h"

#include <algorithm>
#include <cstring>

#include "config/Config.h"
#include "format/Dialect.h"
#include "zone/Zone.h"

namespace kestrane {

namespace {

inline char up(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Blanks (space only) off both ends.
[[gnu::always_inline]] inline std::string_view trimSpaces(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ') ++b;
    while (e > b && s[e - 1] == ' ') --e;
    return s.substr(b, e - b);
}

// The line, upper-cased with spaces trimmed, equals word (upper case).
bool trimmedUpperIs(std::string_view line, std::string_view word) {
    // Nearly every line fails on its first non-blank character.
    size_t b = 0;
    while (b < line.size() && line[b] == ' ') ++b;
    if (word.empty() || line.size() - b < word.size() || up(line[b]) != word[0])
        return word.empty() && b == line.size();
    const std::string_view t = trimSpaces(line);
    if (t.size() != word.size()) return false;
    for (size_t i = 0; i < t.size(); ++i)
        if (up(t[i]) != word[i]) return false;
    return true;
}

// First L characters of the line, upper case, spaces trimmed, equals stat.
bool headEquals(std::string_view line, size_t firstNonSpace, std::string_view stat) {
    const size_t L = stat.size();
    size_t e = std::min(L, line.size());
    const size_t b = std::min(firstNonSpace, e);
    while (e > b && line[e - 1] == ' ') --e;
    if (e - b != L) return false;
    for (size_t x = 0; x < L; ++x)
        if (up(line[b + x]) != stat[x]) return false;
    return true;
}

// The last of the first L + 1 characters of the line squeezed of spaces
// and tabs (of the whole squeezed line when shorter); '\0' when it is empty.
char squeezedAt(std::string_view line, size_t L) {
    size_t seen = 0;
    char last = '\0';
    for (char c : line) {
        if (c == ' ' || c == '\t') continue;
        last = c;
        if (seen++ == L) break;
    }
    return last;
}

// Gathers the trie nodes of every plain stat name the line starts with
// (upper case), shortest first, into nodes (sized maxTrieDepth by prepare);
// returns how many.
[[gnu::always_inline]] inline size_t trieWalk(const SectionData& s, std::string_view line,
                                              std::vector<int>& nodes) {
    const size_t k = std::min(line.size(), s.maxTrieDepth);
    const int* step = s.trieStep.data();
    const size_t width = s.trieWidth;
    int* out = nodes.data();
    size_t found = 0;
    size_t node = 0;
    // Class 0 has no children anywhere, so one test ends the walk for both.
    for (size_t i = 0; i < k; ++i) {
        const int v = step[node * width + s.trieClass[static_cast<unsigned char>(line[i])]];
        if (v == 0) break;
        node = static_cast<size_t>(v >> 1);
        if (v & 1) out[found++] = static_cast<int>(node);
    }
    return found;
}

bool endsWith(const std::string& def, char c) { return !def.empty() && def.back() == c; }

bool keyChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

void FlagValue(std::string_view line, size_t L, std::string& into) {
    // Written through a pointer into room for the whole line, then cut.
    into.resize(line.size());
    char* const o = into.data();
    size_t w = 0;
    size_t kept = 0;  // characters of the brace-free line seen so far
    for (char c : line) {
        if (c == '{' || c == '}') continue;
        if (kept++ < L) continue;
        o[w++] = c == '\t' ? ' ' : c;
    }
    size_t e = w;
    while (e > 0 && o[e - 1] == ' ') --e;
    size_t b = 0;
    while (b < e && o[b] == ' ') ++b;
    if (b > 0) std::memmove(o, o + b, e - b);
    into.resize(e - b);
}

KeyMatch MatchKeyLine(std::string_view line, SectionData& s, int codeBase) {
    if (!s.prepared || s.statsUpper.size() != s.defs.size() || s.values.size() != s.defs.size()) s.prepare();
    KeyMatch result;
    const size_t len = line.size();
    const bool bareEndTrap = EditingDialect(codeBase).bareEndTrap() && trimmedUpperIs(line, "ENDTRAP");
    // A "{" after the line's first character and before any "=" makes it a
    // brace line (after an "=", the brace is part of the value).
    int braceState = -1;  // worked out on first need
    auto brace = [&] {
        if (braceState < 0) {
            const void* b = len > 1 ? std::memchr(line.data() + 1, '{', len - 1) : nullptr;
            braceState =
                b != nullptr &&
                std::memchr(line.data(), '=',
                            static_cast<size_t>(static_cast<const char*>(b) - line.data())) == nullptr;
        }
        return braceState == 1;
    };

    // The line fits slot i when its head, with one "=" appended for each of
    // the three reasons below, reads stat + "=": an "=" right after the stat
    // name once blanks are squeezed out; a "{" there, on a brace line (a
    // brace after a longer word names that word, as the server reads it);
    // a bare ENDTRAP.
    auto extras = [&](const std::string& stat, char squeezedLast) {
        size_t extra = squeezedLast == '=' ? 1 : 0;
        if (bareEndTrap && std::string_view(stat) == "ENDTRAP") ++extra;
        if (squeezedLast == '{' && brace()) ++extra;
        return extra;
    };

    int matched = -1;
    size_t eqAt = std::string_view::npos;
    // Plain names: the line starts with the name, so the head is the name
    // itself and exactly one "=" must come from the extras.
    const size_t found = trieWalk(s, line, s.candidates);
    for (size_t c = 0; c < found; ++c) {
        const int node = s.candidates[c];
        const SectionData::TrieNode& t = s.trie[static_cast<size_t>(node)];
        if (matched >= 0 && t.firstSlot > matched) continue;
        const std::string& stat = s.statsUpper[static_cast<size_t>(t.firstSlot)];
        const size_t L = stat.size();
        char last;
        size_t eqHere = std::string_view::npos;
        if (t.blankInStat) {
            last = squeezedAt(line, L);
        } else {
            // The first L characters hold no blank: the next one squeezed is
            // the first non-blank after them, or else the stat's own last.
            size_t k = L;
            while (k < len && (line[k] == ' ' || line[k] == '\t')) ++k;
            last = k < len ? line[k] : stat.back();
            // The line's first L characters are the stat's: without an "="
            // in the stat, this is the line's first "=".
            if (last == '=' && k < len && !t.eqInStat) eqHere = k;
        }
        if (extras(stat, last) == 1) {
            matched = t.firstSlot;
            eqAt = eqHere;
        }
    }
    // The other names get the whole test.
    if (!s.oddSlots.empty()) {
        size_t p = 0;
        while (p < len && line[p] == ' ') ++p;
        for (int slot : s.oddSlots) {
            if (matched >= 0 && slot > matched) break;
            const std::string& stat = s.statsUpper[static_cast<size_t>(slot)];
            const size_t L = stat.size();
            const size_t extra = extras(stat, squeezedAt(line, L));
            size_t e = std::min(L, len);
            const size_t b = std::min(p, e);
            while (e > b && line[e - 1] == ' ') --e;
            const size_t headLength = e - b;
            if (headLength + extra != L + 1) continue;
            bool same = true;
            for (size_t x = 0; x < headLength && same; ++x) same = up(line[b + x]) == stat[x];
            for (size_t x = headLength; x < L && same; ++x) same = stat[x] == '=';
            if (!same) continue;
            matched = slot;
            eqAt = std::string_view::npos;
            break;
        }
    }
    result.slot = matched;
    result.eq = eqAt;
    result.bareEndTrap = matched >= 0 && bareEndTrap;
    return result;
}

void KeyLineValue(std::string_view line, const SectionData& s, const KeyMatch& m, int codeBase,
                  std::string& into) {
    const size_t i = static_cast<size_t>(m.slot);
    if (m.bareEndTrap) {
        into.assign(1, '*');
    } else if (s.isFlagList[i] && EditingDialect(codeBase).flagListsInBraces()) {
        FlagValue(line, s.statsUpper[i].size(), into);
    } else {
        const size_t eq = m.eq != std::string_view::npos ? m.eq : line.find('=');
        const std::string_view t = trimSpaces(eq == std::string_view::npos ? line : line.substr(eq + 1));
        into.assign(t.data(), t.size());
    }
}

int MatchFlagLine(std::string_view line, SectionData& s) {
    if (!s.prepared || s.statsUpper.size() != s.defs.size() || s.values.size() != s.defs.size()) s.prepare();
    const size_t len = line.size();
    size_t p = 0;
    while (p < len && line[p] == ' ') ++p;
    // A plain name equals the head exactly when the line starts with it. The
    // name must be the line's whole first word: "Lflags2 {x}" is no line of
    // a field "Lflags".
    const auto wholeWord = [&](size_t L) { return L >= len || !keyChar(line[L]); };
    int matched = -1;
    const size_t found = trieWalk(s, line, s.candidates);
    for (size_t c = 0; c < found; ++c) {
        const int slot = s.trie[static_cast<size_t>(s.candidates[c])].firstFlagSlot;
        if (slot >= 0 && (matched < 0 || slot < matched) &&
            wholeWord(s.statsUpper[static_cast<size_t>(slot)].size()))
            matched = slot;
    }
    for (int slot : s.oddSlots) {
        if (matched >= 0 && slot > matched) break;
        const size_t i = static_cast<size_t>(slot);
        if (!s.isFlagList[i] || !headEquals(line, p, s.statsUpper[i]) || !wholeWord(s.statsUpper[i].size()))
            continue;
        matched = slot;
        break;
    }
    return matched;
}

namespace {

// The fields whose upper-case stat name is all key characters and begins
// with line[b, e), upper-cased, among those want(i) lets through: the first
// of them, and how many more fit.
template <class Want>
ShortKeyMatch FieldsBeginningWith(std::string_view line, size_t b, size_t e, const SectionData& s,
                                  Want want) {
    ShortKeyMatch r;
    const size_t L = e - b;
    const size_t n = s.fieldCount();
    for (size_t i = 0; i < n; ++i) {
        const std::string& stat = s.statsUpper[i];
        if (!want(i, stat.size(), L)) continue;
        bool fits = true;
        for (char c : stat) fits = fits && keyChar(c);
        for (size_t x = 0; x < L && fits; ++x) fits = up(line[b + x]) == stat[x];
        if (!fits) continue;
        if (r.slot < 0) {
            r.slot = static_cast<int>(i);
            r.keyBegin = b;
            r.keyEnd = e;
        } else {
            ++r.alsoFits;
        }
    }
    return r;
}

}  // namespace

ShortKeyMatch MatchShortenedKey(std::string_view line, const SectionData& s, bool flagFieldsOnly) {
    size_t b = 0;
    while (b < line.size() && (line[b] == ' ' || line[b] == '\t')) ++b;
    size_t e = b;
    while (e < line.size() && keyChar(line[e])) ++e;
    if (e == b) return {};
    size_t k = e;
    while (k < line.size() && (line[k] == ' ' || line[k] == '\t')) ++k;
    if (k >= line.size() || (line[k] != '=' && line[k] != '{')) return {};
    // A shortened key is shorter than the stat name it stands for.
    return FieldsBeginningWith(line, b, e, s, [&](size_t i, size_t statLength, size_t keyLength) {
        return statLength > keyLength && (!flagFieldsOnly || s.isFlagList[i]);
    });
}

ShortKeyMatch MatchBareKey(std::string_view line, const SectionData& s) {
    size_t b = 0;
    while (b < line.size() && (line[b] == ' ' || line[b] == '\t')) ++b;
    size_t e = b;
    while (e < line.size() && keyChar(line[e])) ++e;
    if (e == b || e == line.size() || (line[e] != ' ' && line[e] != '\t')) return {};
    size_t k = e;
    while (k < line.size() && (line[k] == ' ' || line[k] == '\t')) ++k;
    if (k == line.size() || line.find_first_of("={", k) != std::string_view::npos) return {};
    return FieldsBeginningWith(line, b, e, s, [&](size_t i, size_t statLength, size_t keyLength) {
        return statLength >= keyLength && !s.isFlagList[i];
    });
}

void SectionData::prepare() {
    if (defs.empty()) defs.emplace_back();  // at least the spare
    values.resize(defs.size());
    statsUpper.assign(defs.size(), std::string());
    isTextType.assign(defs.size(), 0);
    isDelimited.assign(defs.size(), 0);
    isFlagList.assign(defs.size(), 0);
    typeCode.assign(defs.size(), -1);
    flagFieldCount = 0;
    // Character classes first, from every character of the plain names.
    trieClass.fill(0);
    trieWidth = 1;
    for (size_t i = 0; i + 1 < defs.size(); ++i) {
        const std::string& d = defs[i];
        for (char c : std::string_view(d).substr(0, d.find(','))) {
            const unsigned char u = static_cast<unsigned char>(up(c));
            if (trieClass[u] != 0 || trieWidth == 256) continue;
            trieClass[u] = static_cast<unsigned char>(trieWidth);
            if (u >= 'A' && u <= 'Z') trieClass[u - 'A' + 'a'] = static_cast<unsigned char>(trieWidth);
            ++trieWidth;
        }
    }
    trie.assign(1, TrieNode());
    trieNext.assign(trieWidth, 0);
    recordPieces.assign(fieldCount(), std::string());
    recordPiecesSize = 0;
    defsHaveControl = false;
    oddSlots.clear();
    titleSlot = descSlot = -1;
    maxStatLength = maxTrieDepth = 0;
    const size_t n = fieldCount();
    for (size_t i = 0; i < n; ++i) {
        const std::string& d = defs[i];
        const size_t comma = d.find(',');
        std::string stat = d.substr(0, comma);
        for (char& c : stat) c = up(c);
        maxStatLength = std::max(maxStatLength, stat.size());
        const bool plainName =
            !stat.empty() && stat.front() != ' ' && stat.back() != ' ' && stat.back() != '=';
        if (plainName) {
            size_t node = 0;
            for (char c : stat) {
                const size_t at = node * trieWidth + trieClass[static_cast<unsigned char>(c)];
                if (trieNext[at] == 0) {
                    trieNext[at] = static_cast<int>(trie.size());
                    trie.emplace_back();
                    trieNext.resize(trie.size() * trieWidth, 0);
                }
                node = static_cast<size_t>(trieNext[at]);
            }
            TrieNode& t = trie[static_cast<size_t>(node)];
            if (t.firstSlot < 0) t.firstSlot = static_cast<int>(i);
            if (t.firstFlagSlot < 0 && endsWith(d, '2')) t.firstFlagSlot = static_cast<int>(i);
            t.blankInStat = stat.find_first_of(" \t") != std::string::npos;
            t.eqInStat = stat.find('=') != std::string::npos;
            maxTrieDepth = std::max(maxTrieDepth, stat.size());
        } else {
            oddSlots.push_back(static_cast<int>(i));
        }
        statsUpper[i] = std::move(stat);
        const std::string safe = SafeValue(d);
        defsHaveControl |= safe != d;
        recordPieces[i] = FieldSep + safe + ValueSep;
        recordPiecesSize += recordPieces[i].size();
        long long code = -1;
        if (comma != std::string::npos && ParseWholeNumber(d.substr(comma + 1), code)) {
            isTextType[i] = code == 3 || code == 4 || code == 6;
            typeCode[i] = code;
        }
        isDelimited[i] = endsWith(d, '3') || endsWith(d, '4');
        isFlagList[i] = endsWith(d, '2');
        flagFieldCount += isFlagList[i] ? 1 : 0;
        if (titleSlot < 0 && d.compare(0, 5, "Title") == 0) titleSlot = static_cast<int>(i);
        if (descSlot < 0 && d.compare(0, 4, "Desc") == 0) descSlot = static_cast<int>(i);
    }
    trieStep.assign(trieNext.size(), 0);
    for (size_t at = 0; at < trieNext.size(); ++at)
        if (const int child = trieNext[at]; child != 0)
            trieStep[at] = child * 2 + (trie[static_cast<size_t>(child)].firstSlot >= 0 ? 1 : 0);
    candidates.assign(maxTrieDepth, 0);
    allPieces.clear();
    allPieces.reserve(recordPiecesSize);
    pieceEnd.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
        allPieces += recordPieces[i];
        pieceEnd[i] = allPieces.size();
    }
    prepared = true;
}

SectionData MakeSectionData(std::vector<std::string> definitions) {
    SectionData s;
    s.defs = std::move(definitions);
    s.defs.emplace_back();  // spare slot n
    s.values.assign(s.defs.size(), std::string());
    s.prepare();
    return s;
}

}  // namespace kestrane
