// Files made to produce findings by the thousand: a header of thousands of
// exits that name no field, a huge name followed by junk lines, huge tokens.
// The report still tells how many findings there were, but keeps only the
// first ones in full, each with a short excerpt of its line, and counts the
// rest, so what it holds stays small whatever the file.
#include <gtest/gtest.h>

#include <functional>

#include "HostileGen.h"
#include "LoaderTestUtil.h"

namespace {

// The castle configuration names its location flags "Flags".
std::string exitsHeader(int n) { return hostilegen::exitsHeader(n, "Flags"); }

size_t heapBytes(const LoadReport& r) {
    size_t n = r.findings.capacity() * sizeof(LoadFinding);
    for (const LoadFinding& f : r.findings)
        n += f.finding.capacity() + f.recordName.capacity() + f.text.capacity();
    return n;
}

struct HostileCase {
    const char* name;
    std::function<std::string()> text;
    size_t findings;      // findings the load makes
    size_t rowsAtMost;    // rows the report keeps
    std::string lastRow;  // wording of the row that counts the rest
};

class HostileFindings : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileFindings, AreCountedNotKeptEach) {
    const HostileCase& c = GetParam();
    const std::string text = c.text();
    Loaded l = loadText(readFile(fixturePath("loader/castle.kq")), 0, text);
    ASSERT_TRUE(l.result.ok()) << l.result.error().message;
    const LoadReport& r = *l.result;
    EXPECT_EQ(r.findingCount(), c.findings);
    EXPECT_LE(r.findings.size(), c.rowsAtMost);
    ASSERT_FALSE(r.findings.empty());
    const auto counting = std::find_if(r.findings.begin(), r.findings.end(),
                                       [](const LoadFinding& f) { return f.moreLikeThis > 0; });
    ASSERT_NE(counting, r.findings.end());
    EXPECT_EQ(counting->finding, c.lastRow);
    EXPECT_TRUE(counting->text.empty());
    for (const LoadFinding& f : r.findings) {
        EXPECT_LE(f.text.size(), kFindingExcerpt);
        EXPECT_LE(f.recordName.size(), kFindingExcerpt);
        EXPECT_LE(f.finding.size(), kFindingWording) << f.finding.substr(0, 100);
    }
    // A few hundred bytes per finding kept, never a copy of each line.
    EXPECT_LT(heapBytes(r), 600u * 1024) << heapBytes(r);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HostileFindings,
    ::testing::Values(
        HostileCase{"FiveThousandExits", [] { return exitsHeader(5000); }, 5000, kFindingsKeptPerLine + 1,
                    "header token not read: ... and 4,990 more like this on this line"},
        HostileCase{"TwentyThousandExits", [] { return exitsHeader(20000); }, 20000, kFindingsKeptPerLine + 1,
                    "header token not read: ... and 19,990 more like this on this line"},
        // 4,000 continuations of the name, and the mobile has no End line.
        HostileCase{
            "HugeNameThenJunk", [] { return hostilegen::hugeNameThenJunk(1 << 20, 4000); }, 4001,
            kFindingsKeptPerKind + 2,
            "continuation text in a field that is not text: ... and 3,500 more like this, up to line 4002"},
        // Many short lines, each a finding of its own line: comments.
        HostileCase{"CommentLines", [] { return hostilegen::commentLines(30000); }, 30000,
                    kFindingsKeptPerKind + 1,
                    "comment not kept: ... and 29,500 more like this, up to line 30002"},
        // Tokens of 100,000 characters: their wording is cut short.
        HostileCase{"HugeTokens",
                    [] {
                        std::string s = "%locations\nstart";
                        for (int i = 0; i < 12; ++i) s += " " + std::string(100000, 'q') + ":x";
                        return s + ";\nFlags { }\nA title^\nA room.\n^\n";
                    },
                    12, kFindingsKeptPerLine + 1,
                    "header token not read: ... and 2 more like this on this line"}),
    [](const auto& info) { return std::string(info.param.name); });

// The findings kept in full are those a normal file shows: the first of
// each line and kind, in line order, word for word.
TEST(HostileFindings, FirstOnesKeptInFull) {
    Loaded l = loadText(readFile(fixturePath("loader/castle.kq")), 0, exitsHeader(5000));
    ASSERT_TRUE(l.result.ok());
    const LoadReport& r = *l.result;
    ASSERT_EQ(r.findings.size(), kFindingsKeptPerLine + 1);
    const std::string line = exitsHeader(5000).substr(11, exitsHeader(5000).find(";\n") + 1 - 11);
    for (size_t i = 0; i < kFindingsKeptPerLine; ++i) {
        const LoadFinding& f = r.findings[i];
        EXPECT_EQ(f.line, 2);
        EXPECT_EQ(f.kindCode, lfHeaderToken);
        EXPECT_EQ(f.finding, "header token not read: \"q" + std::to_string(i) + ":x\" names no field");
        EXPECT_EQ(f.text, line.substr(0, kFindingExcerpt));
        EXPECT_EQ(f.textLength, line.size());
        EXPECT_EQ(f.recordKind, rkLocation);
        EXPECT_EQ(f.recordName, "start");
    }
    const LoadFinding& more = r.findings.back();
    EXPECT_EQ(more.line, 2);
    EXPECT_EQ(more.lastLine, 2);
    EXPECT_EQ(more.moreLikeThis, 4990u);
    EXPECT_EQ(more.recordName, "start");  // all of one record
}

// The rows that count findings of several records name none.
TEST(HostileFindings, CountingRowOfSeveralRecordsNamesNone) {
    std::string s = "%mobiles\n";
    for (int i = 0; i < 600; ++i)
        s += "Name = m" + std::to_string(i) + "\nStray line\nEnd = m" + std::to_string(i) + "\n";
    Loaded l = loadText(readFile(fixturePath("loader/castle.kq")), 0, s);
    ASSERT_TRUE(l.result.ok());
    const LoadReport& r = *l.result;
    EXPECT_EQ(r.findingCount(), 600u);
    ASSERT_EQ(r.findings.size(), kFindingsKeptPerKind + 1);
    const LoadFinding& more = r.findings.back();
    EXPECT_EQ(more.moreLikeThis, 100u);
    EXPECT_EQ(more.line, 3 * 500 + 3);
    EXPECT_EQ(more.recordKind, -1);
    EXPECT_EQ(more.recordName, "");
    EXPECT_EQ(r.findings[kFindingsKeptPerKind - 1].recordName, "m499\r\nStray line");
}

}  // namespace
