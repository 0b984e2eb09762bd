// The side file that keeps the positions a builder gave locations on the map.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "AsUser.h"
#include "TestSupport.h"
#include "map/MapSideFile.h"

namespace {

struct PathCase {
    const char* name;
    const char* zoneFile;
    const char* sideFile;
};

class MapSideFilePathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(MapSideFilePathTest, BesideTheZoneFile) {
    EXPECT_EQ(MapSideFilePath(GetParam().zoneFile), GetParam().sideFile);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, MapSideFilePathTest,
    ::testing::Values(PathCase{"Opened", "/z/camelot.zone", "/z/camelot.kmap"},
                      PathCase{"Saved", "/z/Zones/camelot.zonebk", "/z/Zones/camelot.kmap"},
                      PathCase{"Area", "castle.area", "castle.kmap"},
                      PathCase{"LastDotOnly", "/z/a.b.zone", "/z/a.b.kmap"},
                      PathCase{"NoExtension", "/z/camelot", "/z/camelot.kmap"},
                      PathCase{"DotInFolderOnly", "/z.d/camelot", "/z.d/camelot.kmap"},
                      PathCase{"HiddenName", "/z/.zone", "/z/.zone.kmap"}, PathCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MapSideFile, TextSortedByNameAndReadBack) {
    FixedPositions p{{"yard", {2, -1, 0}}, {"Hall of Kings", {-3, 4, 1}}, {"cellar", {0, 0, -2}}};
    const std::string text = MapSideFileText(p);
    EXPECT_TRUE(
        sameText("# Kestrane zone map: x, y, level, location name\n"
                 "-3\t4\t1\tHall of Kings\n"
                 "0\t0\t-2\tcellar\n"
                 "2\t-1\t0\tyard\n",
                 text));
    EXPECT_EQ(ParseMapSideFile(text), p);
}

TEST(MapSideFile, LinesNotInShapeArePassedOver) {
    const FixedPositions p = ParseMapSideFile(
        "# comment\r\n"
        "1\t2\t0\tgate\r\n"  // CRLF from an editor
        "1 2\n"              // no level, no name
        "x\t2\t0\tbad\n"     // not a number
        "1\t2\t0\t\n"        // no name
        "99999999999\t0\t0\thuge\n"
        "\n"
        "5 6 7 spaced name\n"  // blanks for tabs
        "3\t3\t0\tgate");      // a later line wins, no final line break
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p.at("gate"), (GridPos{3, 3, 0}));
    EXPECT_EQ(p.at("spaced name"), (GridPos{5, 6, 7}));
}

TEST(MapSideFile, NameWithLineBreakIsNotWritten) {
    const std::string text = MapSideFileText({{"two\nlines", {1, 1, 0}}, {"ok", {0, 0, 0}}});
    EXPECT_EQ(ParseMapSideFile(text), (FixedPositions{{"ok", {0, 0, 0}}}));
}

TEST(MapSideFile, MissingFileHoldsNothing) {
    TempDir dir;
    const Result<FixedPositions> r = ReadMapSideFile(dir.file("none.kmap"));
    ASSERT_TRUE(r.ok()) << r.error().message;
    EXPECT_TRUE(r->empty());
}

TEST(MapSideFile, WrittenThroughTheSafeWriteAndReadBack) {
    TempDir dir;
    const std::string path = dir.file("castle.kmap");
    const FixedPositions p{{"\xe9tage", {1, 2, 3}}};  // 8-bit names kept as bytes
    ASSERT_TRUE(WriteMapSideFile(path, p).ok());
    const Result<FixedPositions> r = ReadMapSideFile(path);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(*r, p);

    // A read-only side file is refused, not replaced.
    chmod(path.c_str(), 0444);
    const Status refused = WriteMapSideFile(path, {});
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(ReadMapSideFile(path).value(), p);
}

TEST(MapSideFile, UnreadableFileIsAnError) {
    RUN_BODY_AS_UNPRIVILEGED_USER();  // root reads every file
    TempDir dir;
    const std::string path = dir.file("castle.kmap");
    writeFile(path, "1\t1\t0\tgate\n");
    chmod(path.c_str(), 0);
    const Result<FixedPositions> r = ReadMapSideFile(path);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().message.find(path), std::string::npos);
}

}  // namespace
