// One zone-file line matched to a field of its section, in the three modes
// of the line rule: key lines, description lines and location block lines.
#include "ParseFieldLine.h"

#include <algorithm>
#include <cstring>

#include "format/Dialect.h"

namespace kestrane {

namespace {

inline char up(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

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
    const KeyMatch m = MatchKeyLine(line, s, codeBase);
    if (m.slot < 0) return appendTo(s, state, line);
    state.CurrentField = m.slot;
    KeyLineValue(line, s, m, codeBase, s.values[static_cast<size_t>(m.slot)]);
    ParseOutcome out;
    out.kind = ParseOutcome::Matched;
    out.slot = m.slot;
    return out;
}

ParseOutcome locationBlockMode(std::string_view line, SectionData& s, ParseState& state) {
    ParseOutcome out;
    if (line.empty()) return out;
    const char last = line.back();
    const size_t len = line.size();
    if (last != ';' && last != '^') {
        const int matched = MatchFlagLine(line, s);
        if (matched < 0) {
            out.kind = ParseOutcome::Unread;
            return out;
        }
        const size_t i = static_cast<size_t>(matched);
        FlagValue(line, s.statsUpper[i].size(), s.values[i]);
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
            const std::string_view token = std::string_view(text).substr(
                start, blank == std::string::npos ? std::string::npos : blank - start);
            if (first) {
                s.values[0] = std::string(token);
                first = false;
            } else if (!token.empty()) {
                const size_t colon = token.find(':');
                if (colon == std::string_view::npos) {
                    ++out.ignoredTokens;  // a stray word: nothing to fill
                    out.badTokens.emplace_back(token);
                } else {
                    std::string direction(token.substr(0, colon));
                    for (char& c : direction) c = up(c);
                    const size_t n = s.fieldCount();
                    bool found = false;
                    for (size_t j = 0; j < n; ++j)
                        if (s.statsUpper[j] == direction) {
                            s.values[j] = std::string(token.substr(colon + 1));
                            found = true;
                            break;
                        }
                    if (!found) {
                        ++out.unknownExits;
                        out.badTokens.emplace_back(token);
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
    out.kind = ParseOutcome::Unread;  // "^" alone
    return out;
}

}  // namespace

ParseOutcome ParseFieldLineView(std::string_view line, SectionData& section, ParseState& state,
                                int codeBase) {
    if (!section.prepared || section.statsUpper.size() != section.defs.size() ||
        section.values.size() != section.defs.size())
        section.prepare();
    if (!EditingDialect(codeBase).locationBlocks(rkLocation) ||
        std::string_view(state.CurrentSection) != "LOCATION")
        return keyLineMode(line, section, state, codeBase);
    if (state.InDescription) return appendTo(section, state, line);
    return locationBlockMode(line, section, state);
}

void ParseFieldLine(const std::string& line, SectionData& section, ParseState& state, int codeBase) {
    ParseFieldLineView(line, section, state, codeBase);
}

}  // namespace kestrane
