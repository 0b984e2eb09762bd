// ParseFieldLine against the plain reading of the matching rule, over many
// generated lines and definition sets: the matcher takes short cuts (a trie
// over the stat names), the plain rule beside it in FastPaths.h takes none.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ParseFieldLine.h"
#include "TestSupport.h"
#include "format/FastPaths.h"

namespace {

using Strings = std::vector<std::string>;

struct Expected {
    long slot = -1;  // -1: a continuation line
    std::string value;
};

std::string trimmed(const std::string& s) { return plain::TrimSpaces(s); }

// Key-line mode, as the rule reads: the slot of plain::KeyLineSlot and the
// value it gives.
Expected referenceKeyLine(const std::string& line, const Strings& defs, int codeBase) {
    Expected r;
    r.slot = plain::KeyLineSlot(line, defs, codeBase);
    if (r.slot < 0) return r;
    const size_t i = static_cast<size_t>(r.slot);
    const bool bareEndTrap = codeBase == 1 && trimmed(plain::Upper(line)) == "ENDTRAP";
    if (bareEndTrap)
        r.value = "*";
    else if (codeBase == 0 && !defs[i].empty() && defs[i].back() == '2')
        r.value = plain::FlagText(line, plain::StatOf(defs[i]).size());
    else {
        const size_t eq = line.find('=');
        r.value = trimmed(eq == std::string::npos ? line : line.substr(eq + 1));
    }
    return r;
}

// A dialect 0 location flag line (last character neither ";" nor "^").
Expected referenceFlagLine(const std::string& line, const Strings& defs) {
    Expected r;
    r.slot = plain::FlagLineSlot(line, defs);
    if (r.slot >= 0) r.value = plain::FlagText(line, plain::StatOf(defs[static_cast<size_t>(r.slot)]).size());
    return r;
}

// Names chosen to collide: prefixes of each other, letter case, blanks
// inside and at the ends, "=" inside and at the end, the empty name.
const char* const kNames[] = {
    "F",  "Fl",    "FLAGS", "flags",   "Flag s",  " Fl",  "Fl ",  "F=",  "F==", "",     "=",    "Name",
    "Na", "NAME2", "End",   "ENDTRAP", "EndTrap", "F\tl", "Fl\t", "Say", "S",   "sa y", "Desc", "Title"};
const char* const kPieces[] = {"F", "f",       "l",       "L",   "ags", "AGS", "Name", "na", "2",
                               " ", "  ",      "\t",      "=",   "==",  "{",   "}",    "x",  "Say",
                               "s", "EndTrap", "endtrap", "End", "y",   ";",   "Desc"};

class Generator {
public:
    explicit Generator(unsigned seed) : m_rng(seed) {}
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }

    Strings defs() {
        Strings d;
        const int n = 1 + pick(8);
        for (int i = 0; i < n; ++i)
            d.push_back(std::string(kNames[pick(std::size(kNames))]) + "," + std::to_string(pick(8)));
        return d;
    }

    std::string line(const Strings& defs) {
        std::string l;
        // Most lines start from one of the names, as real lines do.
        if (pick(4) != 0) {
            const std::string& d = defs[static_cast<size_t>(pick(static_cast<int>(defs.size())))];
            l = d.substr(0, d.find(','));
        }
        if (pick(3) == 0)
            for (char& c : l)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        const int pieces = pick(6);
        for (int i = 0; i < pieces; ++i) l += kPieces[pick(std::size(kPieces))];
        return l;
    }

private:
    std::mt19937 m_rng;
};

TEST(ParseFieldLineRandom, KeyLinesMatchTheRule) {
    Generator g(20240611);
    for (int round = 0; round < 4000; ++round) {
        const Strings defs = g.defs();
        for (int k = 0; k < 25; ++k) {
            const std::string line = g.line(defs);
            for (int codeBase : {0, 1}) {
                SectionData s = MakeSectionData(defs);
                ParseState st;
                st.CurrentSection = "MOBILE";
                st.CurrentField = 0;
                s.values[0] = "before";
                ParseFieldLine(line, s, st, codeBase);
                const Expected want = referenceKeyLine(line, defs, codeBase);
                std::string context = "defs:";
                for (const std::string& d : defs) context += " [" + visible(d) + "]";
                context += " line [" + visible(line) + "] dialect " + std::to_string(codeBase);
                if (want.slot < 0) {
                    ASSERT_EQ(st.CurrentField, 0) << context;
                    ASSERT_EQ(visible(s.values[0]), visible("before\r\n" + line)) << context;
                } else {
                    ASSERT_EQ(st.CurrentField, want.slot) << context;
                    ASSERT_EQ(visible(s.values[static_cast<size_t>(want.slot)]), visible(want.value))
                        << context;
                }
            }
        }
    }
}

TEST(ParseFieldLineRandom, LocationFlagLinesMatchTheRule) {
    Generator g(7);
    for (int round = 0; round < 4000; ++round) {
        const Strings defs = g.defs();
        for (int k = 0; k < 25; ++k) {
            const std::string line = g.line(defs);
            if (line.empty() || line.back() == ';' || line.back() == '^') continue;
            SectionData s = MakeSectionData(defs);
            ParseState st;
            st.CurrentSection = "LOCATION";
            st.CurrentField = 0;
            for (size_t i = 0; i < defs.size(); ++i) s.values[i] = "old";
            ParseFieldLine(line, s, st, 0);
            const Expected want = referenceFlagLine(line, defs);
            std::string context = "defs:";
            for (const std::string& d : defs) context += " [" + visible(d) + "]";
            context += " line [" + visible(line) + "]";
            for (size_t i = 0; i < defs.size(); ++i)
                ASSERT_EQ(visible(s.values[i]),
                          static_cast<long>(i) == want.slot ? visible(want.value) : "old")
                    << context << " slot " << i;
            ASSERT_EQ(st.CurrentField, 0) << context;
        }
    }
}

}  // namespace
