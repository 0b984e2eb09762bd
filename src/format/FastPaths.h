#pragma once
// The short cuts the zone reader takes, each beside the plain rule it speeds
// up (namespace fast, and namespace plain below). Only the reader's own files
// and the tests that compare the two include this header. The key-line and
// flag-line matchers of LineFields.cpp walk a trie of the stat names; their
// plain rules are here too.
#include <cctype>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <string>
#include <string_view>
#include <vector>

#include "config/LetterCase.h"
#include "format/Dialect.h"
#include "zone/Zone.h"

namespace kestrane {

namespace fast {

// ---- Cutting lines ------------------------------------------------------

// Length of the text without the line breaks at its end.
inline size_t TextEndWithoutBreaks(std::string_view text) {
    size_t end = text.size();
    while (end > 0 && (text[end - 1] == '\r' || text[end - 1] == '\n')) --end;
    return end;
}

enum class BreakKinds { None, LfOnly, CrOnly, Mixed };

// Which break characters a text holds, found with two searches: most files
// hold one kind only, and those are cut with one search per line.
inline BreakKinds BreaksOf(std::string_view text) {
    const bool cr = std::memchr(text.data(), '\r', text.size()) != nullptr;
    const bool lf = std::memchr(text.data(), '\n', text.size()) != nullptr;
    if (cr && lf) return BreakKinds::Mixed;
    if (cr) return BreakKinds::CrOnly;
    if (lf) return BreakKinds::LfOnly;
    return BreakKinds::None;
}

// The line from pos ends at `end`; the next begins at `after`. For a text
// with one break character only.
inline void NextBreakOfOne(std::string_view text, size_t pos, char brk, size_t& end, size_t& after) {
    const void* hit = std::memchr(text.data() + pos, brk, text.size() - pos);
    if (!hit) {
        end = after = text.size();
        return;
    }
    end = static_cast<size_t>(static_cast<const char*>(hit) - text.data());
    after = end + 1;
}

// The index of the first CR or LF in p[0, n), n when there is none: sixteen
// bytes at a time where the processor has SSE2, else eight; one pass finds
// both characters (two searches, one for each, cost more on short lines).
inline size_t FindBreak(const char* p, size_t n) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
    for (; i + 16 <= n; i += 16) {
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const int m = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(w, cr), _mm_cmpeq_epi8(w, lf)));
        if (m) return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(m)));
    }
#endif
    constexpr unsigned long long ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    constexpr unsigned long long crs = ones * '\r', lfs = ones * '\n';
    for (; i + 8 <= n; i += 8) {
        unsigned long long w;
        std::memcpy(&w, p + i, 8);
        const unsigned long long a = w ^ crs, b = w ^ lfs;
        // The lowest flagged byte of each mask is exact; so is the lowest of both.
        const unsigned long long m = ((a - ones) & ~a & highs) | ((b - ones) & ~b & highs);
        if (m) return i + static_cast<size_t>(__builtin_ctzll(m) >> 3);
    }
    for (; i < n; ++i)
        if (p[i] == '\r' || p[i] == '\n') return i;
    return n;
}

// The same for a text holding both break characters: a CR right before an
// LF ends the line with it.
inline void NextBreakMixed(std::string_view text, size_t pos, size_t& end, size_t& after) {
    const char* base = text.data();
    end = pos + FindBreak(base + pos, text.size() - pos);
    if (end == text.size()) {
        after = end;
        return;
    }
    after = base[end] == '\r' && end + 1 < text.size() && base[end + 1] == '\n' ? end + 2 : end + 1;
}

// ---- Characters 4 and 5 ---------------------------------------------------

// Whether v holds character 4 or 5, eight bytes at a time: the two differ
// only in their lowest bit, so one masked compare finds both.
inline bool HasControl(std::string_view v) {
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

// ---- The key of a line -------------------------------------------------------

// Key of a line: the text before its first "=" (at eq), upper case, spaces
// trimmed at both ends, then every tab left out.
inline void LineKey(std::string_view line, size_t eq, std::string& key) {
    size_t b = 0, e = eq;
    while (b < e && line[b] == ' ') ++b;
    while (e > b && line[e - 1] == ' ') --e;
    key.resize(e - b);
    size_t n = 0;
    for (size_t k = b; k < e; ++k)
        if (line[k] != '\t') key[n++] = UpperAscii(line[k]);
    key.resize(n);
}

// First character of the key LineKey would make of line[0, eq), upper case;
// '\0' when that is all blanks. The readers build a key only when this could
// begin one they look for. Exact unless a blank follows a tab there, and then
// the key begins with a space, which no key the readers look for does.
inline char KeyInitial(std::string_view line, size_t eq) {
    for (size_t k = 0; k < eq; ++k)
        if (line[k] != ' ' && line[k] != '\t') return UpperAscii(line[k]);
    return '\0';
}

}  // namespace fast

namespace plain {

// The first character of the key itself.
inline char KeyInitial(std::string_view line, size_t eq) {
    std::string key;
    fast::LineKey(line, eq, key);
    return key.empty() ? '\0' : key[0];
}

inline bool HasControl(std::string_view v) {
    for (char c : v)
        if (c == FieldSep || c == ValueSep) return true;
    return false;
}

// The rule itself: trailing breaks dropped, then every CR LF, CR and LF ends
// a line, one character at a time.
inline std::vector<std::string_view> CutLines(std::string_view text) {
    size_t n = text.size();
    while (n > 0 && (text[n - 1] == '\r' || text[n - 1] == '\n')) --n;
    std::vector<std::string_view> lines;
    if (n == 0) return lines;
    size_t start = 0;
    for (size_t i = 0; i < n; ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    lines.push_back(text.substr(start, n - start));
    return lines;
}

// ---- Matching a line to a field (MatchKeyLine, MatchFlagLine) -------------

inline std::string Upper(std::string s) {
    for (char& c : s) c = UpperAscii(c);
    return s;
}
inline std::string TrimSpaces(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ') ++b;
    while (e > b && s[e - 1] == ' ') --e;
    return s.substr(b, e - b);
}
inline std::string StatOf(const std::string& def) { return Upper(def.substr(0, def.find(','))); }

// The key-line rule, step by step: for each field in turn, the line's first
// L characters (L the stat name's length), upper case, trimmed of blanks,
// with one "=" appended when the line squeezed of blanks and tabs has an "="
// as its (L + 1)th character, one when that character is a "{" and the line
// has a "{" after its first character and before any "=", and one for a bare
// ENDTRAP in dialect 1, must read stat + "=". The first field that fits; -1
// for none.
inline long KeyLineSlot(const std::string& line, const std::vector<std::string>& defs, int codeBase) {
    const bool bareEndTrap = EditingDialect(codeBase).bareEndTrap() && TrimSpaces(Upper(line)) == "ENDTRAP";
    std::string squeezed;
    for (char c : line)
        if (c != ' ' && c != '\t') squeezed += c;
    for (size_t i = 0; i < defs.size(); ++i) {
        const std::string stat = StatOf(defs[i]);
        const size_t L = stat.size();
        std::string head = TrimSpaces(Upper(line.substr(0, L)));
        const std::string firstL1 = squeezed.substr(0, L + 1);
        if (!firstL1.empty() && firstL1.back() == '=') head += '=';
        if (stat == "ENDTRAP" && bareEndTrap) head += '=';
        const size_t brace = line.size() >= 2 ? line.find('{', 1) : std::string::npos;
        if (!firstL1.empty() && firstL1.back() == '{' && brace != std::string::npos && line.find('=') > brace)
            head += '=';
        if (head == stat + "=") return static_cast<long>(i);
    }
    return -1;
}

// A flag list in braces: every "{" and "}" left out, the text from
// character L + 1 on, tabs made blanks, blanks trimmed.
inline std::string FlagText(const std::string& line, size_t L) {
    std::string noBraces;
    for (char c : line)
        if (c != '{' && c != '}') noBraces += c;
    const std::string rest = L < noBraces.size() ? noBraces.substr(L) : std::string();
    std::string blanks;
    for (char c : rest) blanks += c == '\t' ? ' ' : c;
    return TrimSpaces(blanks);
}

// A dialect 0 location flag line: the first flag field (definition ending in
// "2") whose stat name is the line's first L characters, upper case, trimmed,
// and not followed by a letter, digit or "_".
inline long FlagLineSlot(const std::string& line, const std::vector<std::string>& defs) {
    for (size_t i = 0; i < defs.size(); ++i) {
        const std::string stat = StatOf(defs[i]);
        const bool flag = !defs[i].empty() && defs[i].back() == '2';
        const size_t L = stat.size();
        const bool wordGoesOn =
            L < line.size() && (std::isalnum(static_cast<unsigned char>(line[L])) || line[L] == '_');
        if (flag && TrimSpaces(Upper(line.substr(0, L))) == stat && !wordGoesOn) return static_cast<long>(i);
    }
    return -1;
}

}  // namespace plain

}  // namespace kestrane
