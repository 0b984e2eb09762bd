// Matching one zone-file line to a field of its section.
#include <algorithm>

#include "config/Config.h"
#include "loader/Loader.h"

namespace {

// Changes only the ASCII letters a to z, whatever the locale; other bytes pass through as they
// are.
inline char up(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Blanks (space only) off both ends.
std::string_view trimSpaces(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ') ++b;
    while (e > b && s[e - 1] == ' ') --e;
    return s.substr(b, e - b);
}

// The line, upper-cased with spaces trimmed, equals word (upper case).
bool trimmedUpperIs(std::string_view line, std::string_view word) {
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

// Up to 8 leading characters of the line, upper case, packed like statPrefix.
unsigned long long packedPrefix(std::string_view line) {
    unsigned long long w = 0;
    const size_t k = std::min<size_t>(8, line.size());
    for (size_t i = 0; i < k; ++i) w |= static_cast<unsigned long long>(static_cast<unsigned char>(up(line[i]))) << (8 * i);
    return w;
}

// Calls f for every slot, in slot order, that could match the line; plain
// names that the line does not start with are passed over, since they can
// match no other way. f returns true to stop.
template <class F>
void forCandidates(const SectionData& s, std::string_view line, F&& f) {
    const unsigned long long w = packedPrefix(line);
    const size_t n = s.fieldCount();
    for (size_t i = 0; i < n; ++i) {
        if (s.plainStat[i] && (line.size() < s.statsUpper[i].size() || (w & s.statMask[i]) != s.statPrefix[i])) continue;
        if (f(static_cast<int>(i))) return;
    }
}

// "{" and "}" removed, from character L + 1 on, tabs removed, spaces trimmed.
void flagValue(std::string_view line, size_t L, std::string& into) {
    into.clear();
    size_t kept = 0;  // characters of the brace-free line seen so far
    for (char c : line) {
        if (c == '{' || c == '}') continue;
        if (kept++ < L) continue;
        if (c != '\t') into += c;
    }
    size_t e = into.size();
    while (e > 0 && into[e - 1] == ' ') --e;
    into.resize(e);
    size_t b = 0;
    while (b < into.size() && into[b] == ' ') ++b;
    into.erase(0, b);
}

bool endsWith2(const std::string& def) { return !def.empty() && def.back() == '2'; }

// The line break goes in front of the text, even when the field is still empty: a value "a"
// followed by the line "b" becomes "a\r\nb", and an empty line adds just the break.
ParseOutcome appendTo(SectionData& s, ParseState& state, std::string_view line) {
    ParseOutcome out;
    const long cf = state.CurrentField;
    // Only the section's own fields take text; the spare slot never does.
    if (cf < 0 || static_cast<size_t>(cf) >= s.fieldCount()) {
        out.kind = ParseOutcome::Dropped;
        out.slot = cf;
        return out;
    }
    std::string& v = s.values[static_cast<size_t>(cf)];
    v += "\r\n";
    v += line;
    out.kind = ParseOutcome::Continued;
    out.slot = cf;
    return out;
}

ParseOutcome keyLineMode(std::string_view line, SectionData& s, ParseState& state, int codeBase) {
    const size_t len = line.size();
    size_t p = 0;
    while (p < len && line[p] == ' ') ++p;

    // The line squeezed of spaces and tabs, as far as any stat name needs it.
    std::string& sq = s.scratch;
    sq.clear();
    for (size_t k = 0; k < len && sq.size() < s.maxStatLength + 1; ++k)
        if (line[k] != ' ' && line[k] != '\t') sq += line[k];

    const bool brace = len > 1 && line.find('{', 1) != std::string_view::npos;
    const bool bareEndTrap = codeBase == 1 && trimmedUpperIs(line, "ENDTRAP");

    int matched = -1;
    forCandidates(s, line, [&](int slot) {
        const std::string& stat = s.statsUpper[static_cast<size_t>(slot)];
        const size_t L = stat.size();
        size_t extra = 0;  // "=" appended to the head
        const char squeezedLast = sq.size() >= L + 1 ? sq[L] : (sq.empty() ? '\0' : sq.back());
        if (squeezedLast == '=') ++extra;
        if (bareEndTrap && stat == "ENDTRAP") ++extra;
        if (brace) ++extra;
        // head + extra "=" must equal stat + "="
        size_t e = std::min(L, len);
        const size_t b = std::min(p, e);
        while (e > b && line[e - 1] == ' ') --e;
        const size_t headLength = e - b;
        if (headLength + extra != L + 1) return false;
        for (size_t x = 0; x < headLength; ++x)
            if (up(line[b + x]) != stat[x]) return false;
        for (size_t x = headLength; x < L; ++x)
            if (stat[x] != '=') return false;
        matched = slot;
        return true;
    });

    if (matched < 0) return appendTo(s, state, line);

    const size_t i = static_cast<size_t>(matched);
    state.CurrentField = matched;
    std::string& v = s.values[i];
    if (bareEndTrap)
        v.assign(1, '*');
    else if (codeBase == 0 && endsWith2(s.defs[i]))
        flagValue(line, s.statsUpper[i].size(), v);
    else {
        const size_t eq = line.find('=');
        const std::string_view t = trimSpaces(eq == std::string_view::npos ? line : line.substr(eq + 1));
        v.assign(t.data(), t.size());
    }
    ParseOutcome out;
    out.kind = ParseOutcome::Matched;
    out.slot = matched;
    return out;
}

ParseOutcome locationBlockMode(std::string_view line, SectionData& s, ParseState& state) {
    ParseOutcome out;
    if (line.empty()) return out;
    const char last = line.back();
    const size_t len = line.size();
    if (last != ';' && last != '^') {
        size_t p = 0;
        while (p < len && line[p] == ' ') ++p;
        int matched = -1;
        forCandidates(s, line, [&](int slot) {
            const size_t i = static_cast<size_t>(slot);
            if (!endsWith2(s.defs[i]) || !headEquals(line, p, s.statsUpper[i])) return false;
            matched = slot;
            return true;
        });
        if (matched < 0) {
            out.kind = ParseOutcome::Unread;
            return out;
        }
        const size_t i = static_cast<size_t>(matched);
        flagValue(line, s.statsUpper[i].size(), s.values[i]);
        out.kind = ParseOutcome::Matched;
        out.slot = matched;
        return out;
    }
    if (last == ';') {
        std::string text;
        text.reserve(len);
        for (char c : line)
            if (c != ';') text += c;
        size_t start = 0;
        bool first = true;
        while (true) {
            const size_t blank = text.find(' ', start);
            const std::string_view token =
                std::string_view(text).substr(start, blank == std::string::npos ? std::string::npos : blank - start);
            if (first) {
                s.values[0] = std::string(token);
                first = false;
            } else if (!token.empty()) {
                const size_t colon = token.find(':');
                if (colon == std::string_view::npos) {
                    ++out.ignoredTokens;  // a stray word: nothing to fill
                } else {
                    std::string direction(token.substr(0, colon));
                    for (char& c : direction) c = up(c);
                    const size_t n = s.fieldCount();
                    for (size_t j = 0; j < n; ++j)
                        if (s.statsUpper[j] == direction) {
                            s.values[j] = std::string(token.substr(colon + 1));
                            break;
                        }
                }
            }
            if (blank == std::string::npos) break;
            start = blank + 1;
        }
        out.kind = ParseOutcome::Matched;
        out.slot = 0;
        return out;
    }
    // Title line: opens the description.
    if (len > 1) {
        if (s.titleSlot < 0) {
            out.kind = ParseOutcome::Unread;
            return out;
        }
        s.values[static_cast<size_t>(s.titleSlot)] = std::string(line.substr(0, len - 1));
        state.InDescription = true;
        if (s.descSlot >= 0) state.CurrentField = s.descSlot;
        out.kind = ParseOutcome::Matched;
        out.slot = s.titleSlot;
        return out;
    }
    return out;  // "^" alone
}

}  // namespace

void SectionData::prepare() {
    if (defs.empty()) defs.emplace_back();  // at least the spare
    values.resize(defs.size());
    statsUpper.assign(defs.size(), std::string());
    statPrefix.assign(defs.size(), 0);
    statMask.assign(defs.size(), 0);
    plainStat.assign(defs.size(), 0);
    isTextType.assign(defs.size(), 0);
    titleSlot = descSlot = -1;
    maxStatLength = 0;
    const size_t n = fieldCount();
    for (size_t i = 0; i < n; ++i) {
        const std::string& d = defs[i];
        const size_t comma = d.find(',');
        std::string stat = d.substr(0, comma);
        for (char& c : stat) c = up(c);
        maxStatLength = std::max(maxStatLength, stat.size());
        plainStat[i] = !stat.empty() && stat.front() != ' ' && stat.back() != ' ' && stat.back() != '=';
        for (size_t k = 0; k < std::min<size_t>(8, stat.size()); ++k) {
            statPrefix[i] |= static_cast<unsigned long long>(static_cast<unsigned char>(stat[k])) << (8 * k);
            statMask[i] |= 0xFFull << (8 * k);
        }
        statsUpper[i] = std::move(stat);
        long long code = -1;
        if (comma != std::string::npos && ParseWholeNumber(d.substr(comma + 1), code))
            isTextType[i] = code == 3 || code == 4 || code == 6;
        if (titleSlot < 0 && d.compare(0, 5, "Title") == 0) titleSlot = static_cast<int>(i);
        if (descSlot < 0 && d.compare(0, 4, "Desc") == 0) descSlot = static_cast<int>(i);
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

ParseOutcome ParseFieldLineView(std::string_view line, SectionData& section, ParseState& state, int codeBase) {
    if (!section.prepared || section.statsUpper.size() != section.defs.size() ||
        section.values.size() != section.defs.size())
        section.prepare();
    if (state.CurrentSection != "LOCATION" || codeBase != 0) return keyLineMode(line, section, state, codeBase);
    if (state.InDescription) return appendTo(section, state, line);
    return locationBlockMode(line, section, state);
}

void ParseFieldLine(const std::string& line, SectionData& section, ParseState& state, int codeBase) {
    ParseFieldLineView(line, section, state, codeBase);
}
