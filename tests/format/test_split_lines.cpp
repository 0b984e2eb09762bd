#include <gtest/gtest.h>

#include "TestSupport.h"
#include "format/LineSource.h"

namespace {

struct SplitCase {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
};

class CutLinesTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(CutLinesTest, CutsAsTheFileRulesSay) {
    const SplitCase& c = GetParam();
    EXPECT_EQ(CutLines(c.text), c.lines);
    // The line source the readers use gives the same lines.
    LineSource cursor(c.text);
    std::vector<std::string> viaCursor;
    std::string_view line;
    while (cursor.next(line)) viaCursor.emplace_back(line);
    EXPECT_EQ(viaCursor, c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CutLinesTest,
    ::testing::Values(SplitCase{"Empty", "", {}}, SplitCase{"OnlyBreaks", "\r\n\n\r\r\n", {}},
                      SplitCase{"OneLineNoBreak", "abc", {"abc"}},
                      SplitCase{"LfOnly", "a\nb\n\nc\n", {"a", "b", "", "c"}},
                      SplitCase{"CrOnly", "a\rb\r\rc\r", {"a", "b", "", "c"}},
                      SplitCase{"CrLf", "a\r\nb\r\n\r\nc\r\n", {"a", "b", "", "c"}},
                      // Every break ends a line, in any mix: one stray CR LF in an LF file
                      // does not join its lines.
                      SplitCase{"CrAndLf", "a\rb\nc", {"a", "b", "c"}},
                      SplitCase{"MixedEveryBreakCuts", "a\nb\r\nc\rd", {"a", "b", "c", "d"}},
                      SplitCase{"OneCrLfInLfFile", "a\nb\nc\r\nd\ne", {"a", "b", "c", "d", "e"}},
                      SplitCase{"OnlyLastBreakIsCrLf", "a\nb\nc\r\n", {"a", "b", "c"}},
                      SplitCase{"ManyTrailingBreaks", "a\r\nb\r\n\r\n\r\n\n\r", {"a", "b"}},
                      SplitCase{"LeadingEmptyLines", "\r\n\r\nx", {"", "", "x"}},
                      SplitCase{"LfCrPairIsTwoBreaks", "a\n\rb", {"a", "", "b"}},
                      SplitCase{"HighBytesKept", "\xe9t\xe9\n\xff", {"\xe9t\xe9", "\xff"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
