// The reader's short cuts against the plain rules beside them in
// FastPaths.h, over many generated inputs: cutting lines, finding characters
// 4 and 5, telling a key's first character, matching key and flag lines.
#include <gtest/gtest.h>

#include <random>

#include "TestSupport.h"
#include "format/FastPaths.h"
#include "format/LineFields.h"
#include "format/LineSource.h"

namespace {

std::string randomText(std::mt19937& g, const std::string& alphabet, int maxLength) {
    std::string s;
    const int n = std::uniform_int_distribution<int>(0, maxLength)(g);
    for (int i = 0; i < n; ++i)
        s += alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(g)];
    return s;
}

TEST(FastPaths, LineSourceCutsAsThePlainRule) {
    std::mt19937 g(41);
    // Texts of one break kind, of two, and of all three, with runs of breaks
    // at both ends.
    const std::string alphabets[] = {"ab\n", "ab\r", "ab\r\n", "a\r\n\n\r", "abc \r\n\r\n\n", "\r\n"};
    for (int round = 0; round < 20000; ++round) {
        const std::string& alphabet = alphabets[static_cast<size_t>(round) % std::size(alphabets)];
        const std::string text = randomText(g, alphabet, 40);
        std::vector<std::string> want;
        for (std::string_view v : plain::CutLines(text)) want.emplace_back(v);
        EXPECT_EQ(CutLines(text), want) << visible(text);
        // Line numbers count the lines handed out.
        LineSource source(text);
        std::string_view line;
        long n = 0;
        while (source.next(line)) EXPECT_EQ(source.lineNumber(), ++n);
        EXPECT_EQ(n, static_cast<long>(want.size()));
        if (HasFailure()) break;
    }
}

TEST(FastPaths, ControlCharactersFoundAsThePlainRule) {
    std::mt19937 g(5);
    const std::string alphabet = std::string("abc\x01\x03\x06\x07\x84\x85 ") + FieldSep + ValueSep;
    for (int round = 0; round < 50000; ++round) {
        std::string text = randomText(g, alphabet, 30);
        if (round % 2 == 0)  // mostly without 4 and 5, as real values are
            for (char& c : text)
                if (c == FieldSep || c == ValueSep) c = 'x';
        ASSERT_EQ(fast::HasControl(text), plain::HasControl(text)) << visible(text);
    }
}

TEST(FastPaths, KeyInitialIsTheKeysFirstCharacter) {
    std::mt19937 g(9);
    for (int round = 0; round < 50000; ++round) {
        const std::string line = randomText(g, "  \t\taEzm%^=x", 12);
        const size_t eq = line.find('=');
        const size_t before = eq == std::string::npos ? line.size() : eq;
        const char fast = fast::KeyInitial(line, before), plain = plain::KeyInitial(line, before);
        // Where a blank follows a tab, the key itself begins with that blank,
        // which begins no key the readers look for: the short cut may say the
        // next letter there.
        ASSERT_TRUE(fast == plain || plain == ' ') << visible(line);
    }
}

const char* const kNames[] = {"F",       "Fl",   "FLAGS", "flags", "Flag s", " Fl",     "Fl ",
                              "F=",      "",     "=",     "Name",  "Na",     "End",     "ENDTRAP",
                              "EndTrap", "F\tl", "Say",   "S",     "Desc",   "Desc[0]", "lflags"};
const char* const kPieces[] = {"F",   "f", "l",    "ags", "Name",      "na",    " ",   "  ",
                               "\t",  "=", "==",   "{",   "}",         "x",     "Say", "EndTrap",
                               "End", ";", "Desc", "[0]", "\"a {b}\"", "lflags"};

TEST(FastPaths, MatchersFindTheFieldsThePlainRulesFind) {
    std::mt19937 g(77);
    auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(g); };
    for (int round = 0; round < 4000; ++round) {
        std::vector<std::string> defs;
        for (size_t i = 0, n = 1 + pick(8); i < n; ++i)
            defs.push_back(std::string(kNames[pick(std::size(kNames))]) + "," + std::to_string(pick(8)));
        SectionData s = MakeSectionData(defs);
        for (int k = 0; k < 25; ++k) {
            std::string line;
            if (pick(4) != 0) {
                const std::string& d = defs[pick(defs.size())];
                line = d.substr(0, d.find(','));
            }
            for (size_t i = 0, n = pick(6); i < n; ++i) line += kPieces[pick(std::size(kPieces))];
            for (int codeBase : {0, 1})
                ASSERT_EQ(MatchKeyLine(line, s, codeBase).slot, plain::KeyLineSlot(line, defs, codeBase))
                    << visible(line) << " dialect " << codeBase;
            ASSERT_EQ(MatchFlagLine(line, s), plain::FlagLineSlot(line, defs)) << visible(line);
        }
    }
}

}  // namespace
