// The two worked examples (castle in both dialects), byte for byte, and the
// file naming around them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "WriterTestSupport.h"

using namespace wt;

namespace {

struct Example {
    const char* name;
    int codeBase;
    const char* kq;
    const char* expected;
    const char* fileName;
    std::vector<std::string> zoneValues;
    Fields mobile;
};

Zone exampleZone(const Example& ex) {
    Zone z;
    z.ZoneValues = ex.zoneValues;
    addRecords(z, rkMobile, {ex.mobile});
    return z;
}

const Example kExamples[] = {
    {"Dialect0",
     0,
     "castle0.kq",
     "castle.zonebk",
     "castle.zonebk",
     {"castle", "Al", "castle", ""},
     {{"Name,0", "guard"},
      {"Say,3", "A guard says \"halt\"."},
      {"Flags,2", "Aggressive"},
      {"Level,1", "0"},
      {"End,0", "guard"}}},
    {"Dialect1",
     1,
     "castle1.kq",
     "castle.areabk",
     "castle.areabk",
     {"castle", "Al", "castle", ""},
     {{"MOBILE,0", "guard"},
      {"Say,3", "A guard says \"halt\"."},
      {"Flags,2", "Aggressive"},
      {"Level,1", "0"},
      {"ENDMOBILE,0", "guard"}}},
};

class CastleExample : public ::testing::TestWithParam<Example> {};

TEST_P(CastleExample, SavedFileMatchesFixtureByteForByte) {
    const Example& ex = GetParam();
    const std::string expected = readFile(fixturePath(ex.expected));
    ASSERT_FALSE(expected.empty()) << "fixture " << ex.expected << " missing";
    ASSERT_EQ(expected.substr(expected.size() - 2), "\r\n");

    TempDir dir;
    Zone zone = exampleZone(ex);
    clsFileOps ops;
    WriterOptions o;
    o.codeBase = ex.codeBase;
    std::string zoneFilePath = "unchanged";
    auto r = SaveZone(ops, fixturePath(ex.kq), o, dir.path(), zone, zoneFilePath);
    ASSERT_TRUE(r.ok()) << r.error().message;

    const std::string withoutBk = dir.file(std::string(ex.fileName).substr(0, std::string(ex.fileName).size() - 2));
    EXPECT_EQ(r->zoneFilePath, withoutBk);
    EXPECT_EQ(zoneFilePath, withoutBk);
    EXPECT_EQ(r->writtenPath, dir.file(ex.fileName));
    EXPECT_FALSE(fileExists(withoutBk)) << "the name without bk must not be written";
    EXPECT_TRUE(sameText(expected, readFile(dir.file(ex.fileName))));
}

TEST_P(CastleExample, BuiltTextIsFileWithoutFinalLineBreak) {
    const Example& ex = GetParam();
    Zone zone = exampleZone(ex);
    auto b = build(fixturePath(ex.kq), ex.codeBase, zone, zone.ZoneValues);
    ASSERT_TRUE(b.ok) << b.error;
    EXPECT_TRUE(sameText(readFile(fixturePath(ex.expected)), b.text + "\r\n"));
}

TEST_P(CastleExample, SavingTwiceGivesTheSameFileAndLeavesNoTemporaryFile) {
    const Example& ex = GetParam();
    TempDir dir;
    Zone zone = exampleZone(ex);
    // A value that the first save rewrites in place must not make the second differ.
    zone.ZoneValues[1] = "A\"l's ^hat";
    clsFileOps ops;
    WriterOptions o;
    o.codeBase = ex.codeBase;
    ASSERT_TRUE(SaveZone(ops, fixturePath(ex.kq), o, dir.path(), zone).ok());
    const std::string first = readFile(dir.file(ex.fileName));
    EXPECT_EQ(zone.ZoneValues[1], "A\"l's :_:hat");
    ASSERT_TRUE(SaveZone(ops, fixturePath(ex.kq), o, dir.path(), zone).ok());
    EXPECT_TRUE(sameText(first, readFile(dir.file(ex.fileName))));

    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        ++files;
        EXPECT_EQ(e.path().filename().string(), ex.fileName);
    }
    EXPECT_EQ(files, 1);
}

INSTANTIATE_TEST_SUITE_P(Writer, CastleExample, ::testing::ValuesIn(kExamples),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ZoneFilePathFor, JoinsFolderAndNameWithOneSeparator) {
    EXPECT_EQ(ZoneFilePathFor("/z/Zones", "castle", 0), "/z/Zones/castle.zone");
    EXPECT_EQ(ZoneFilePathFor("/z/Zones/", "castle", 0), "/z/Zones/castle.zone");
    EXPECT_EQ(ZoneFilePathFor("/z/Zones", "castle", 1), "/z/Zones/castle.area");
    EXPECT_EQ(ZoneFilePathFor("/z/Zones", "my old castle", 1), "/z/Zones/my old castle.area");
}

TEST(SaveZone, ReplacesAnExistingFileAndKeepsItsPermissions) {
    TempDir dir;
    const std::string target = dir.file("castle.zonebk");
    writeFile(target, "old contents\r\n");
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    Zone zone = exampleZone(kExamples[0]);
    clsFileOps ops;
    ASSERT_TRUE(SaveZone(ops, fixturePath("castle0.kq"), WriterOptions{}, dir.path(), zone).ok());
    EXPECT_TRUE(sameText(readFile(fixturePath("castle.zonebk")), readFile(target)));
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(SaveZone, NameWithSpacesIsUsedUnchanged) {
    TempDir dir;
    Example ex = kExamples[1];
    ex.zoneValues[0] = "  old keep ";
    Zone zone = exampleZone(ex);
    clsFileOps ops;
    WriterOptions o;
    o.codeBase = 1;
    auto r = SaveZone(ops, fixturePath("castle1.kq"), o, dir.path() + "/", zone);
    ASSERT_TRUE(r.ok()) << r.error().message;
    EXPECT_EQ(r->zoneFilePath, dir.file("  old keep .area"));
    EXPECT_TRUE(fileExists(dir.file("  old keep .areabk")));
}

}  // namespace
