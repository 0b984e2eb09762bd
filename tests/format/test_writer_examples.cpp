// The two worked examples (castle in both dialects), byte for byte, and the
// file naming around them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "WriterTestSupport.h"

using namespace wt;

namespace {

class CastleExample : public ::testing::TestWithParam<CastleCase> {};

TEST_P(CastleExample, SavedFileMatchesFixtureByteForByte) {
    const CastleCase& ex = GetParam();
    const std::string expected = readFile(fixturePath(ex.expected));
    ASSERT_FALSE(expected.empty()) << "fixture " << ex.expected << " missing";
    ASSERT_EQ(expected.substr(expected.size() - 2), "\r\n");

    TempDir dir;
    Zone zone = castleZone(ex);
    clsFileOps ops;
    WriterOptions o;
    o.codeBase = ex.codeBase;
    std::string zoneFilePath = "unchanged";
    auto r = SaveZone(ops, fixturePath(ex.kq), o, dir.path(), zone, zoneFilePath);
    ASSERT_TRUE(r.ok()) << r.error().message;

    const std::string withoutBk =
        dir.file(std::string(ex.fileName).substr(0, std::string(ex.fileName).size() - 2));
    EXPECT_EQ(r->zoneFilePath, withoutBk);
    EXPECT_EQ(zoneFilePath, withoutBk);
    EXPECT_EQ(r->writtenPath, dir.file(ex.fileName));
    EXPECT_FALSE(fileExists(withoutBk)) << "the name without bk must not be written";
    EXPECT_TRUE(sameText(expected, readFile(dir.file(ex.fileName))));
}

TEST_P(CastleExample, BuiltTextIsFileWithoutFinalLineBreak) {
    const CastleCase& ex = GetParam();
    Zone zone = castleZone(ex);
    auto b = build(fixturePath(ex.kq), ex.codeBase, zone, zone.ZoneValues);
    ASSERT_TRUE(b.ok) << b.error;
    EXPECT_TRUE(sameText(readFile(fixturePath(ex.expected)), b.text + "\r\n"));
}

TEST_P(CastleExample, SavingTwiceGivesTheSameFileAndLeavesNoTemporaryFile) {
    const CastleCase& ex = GetParam();
    TempDir dir;
    Zone zone = castleZone(ex);
    // A value holding all three of the writer's delimiters is written between
    // another one and stays as it is.
    zone.ZoneValues[1] = "A\"l's ^hat";
    clsFileOps ops;
    WriterOptions o;
    o.codeBase = ex.codeBase;
    auto saved = SaveZone(ops, fixturePath(ex.kq), o, dir.path(), zone);
    ASSERT_TRUE(saved.ok()) << saved.error().message;
    const std::string first = readFile(dir.file(ex.fileName));
    EXPECT_EQ(zone.ZoneValues[1], "A\"l's ^hat");
    EXPECT_NE(first.find("Author = `A\"l's ^hat`"), std::string::npos) << first;
    ASSERT_TRUE(SaveZone(ops, fixturePath(ex.kq), o, dir.path(), zone).ok());
    EXPECT_TRUE(sameText(first, readFile(dir.file(ex.fileName))));

    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        ++files;
        EXPECT_EQ(e.path().filename().string(), ex.fileName);
    }
    EXPECT_EQ(files, 1);
}

INSTANTIATE_TEST_SUITE_P(Writer, CastleExample, ::testing::ValuesIn(kCastleCases),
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
    Zone zone = castleZone(kCastleCases[0]);
    clsFileOps ops;
    ASSERT_TRUE(SaveZone(ops, fixturePath("castle0.kq"), WriterOptions{}, dir.path(), zone).ok());
    EXPECT_TRUE(sameText(readFile(fixturePath("castle.zonebk")), readFile(target)));
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(SaveZone, NameWithSpacesIsUsedUnchanged) {
    // A dialect 0 zone is named after its file, so the name comes back as it is.
    TempDir dir;
    CastleCase ex = kCastleCases[0];
    ex.zoneValues[0] = "  old keep ";
    Zone zone = castleZone(ex);
    clsFileOps ops;
    WriterOptions o;
    auto r = SaveZone(ops, fixturePath("castle0.kq"), o, dir.path() + "/", zone);
    ASSERT_TRUE(r.ok()) << r.error().message;
    EXPECT_EQ(r->zoneFilePath, dir.file("  old keep .zone"));
    EXPECT_TRUE(fileExists(dir.file("  old keep .zonebk")));
    // A dialect 1 zone's name comes back from its ZONE line, which does not
    // keep blanks around a value: such a name is refused.
    CastleCase ex1 = kCastleCases[1];
    ex1.zoneValues[0] = "  old keep ";
    ex1.zoneValues[2] = "  old keep ";
    Zone zone1 = castleZone(ex1);
    o.codeBase = 1;
    auto r1 = SaveZone(ops, fixturePath("castle1.kq"), o, dir.path() + "/", zone1);
    ASSERT_FALSE(r1.ok());
    EXPECT_NE(r1.error().message.find("its field ZONE begins with a blank"), std::string::npos)
        << r1.error().message;
}

}  // namespace
