#include <gtest/gtest.h>

#include "LoaderTestUtil.h"

namespace {

const std::string kArea = readFile(fixturePath("loader/area.kq"));

std::string mobileRs(const std::string& name, const std::string& pname = "", const std::string& loc = "",
                     const std::string& flags = "") {
    return R(name + "|MOBILE,0~" + name + "|Pname,3~" + pname + "|Location,7~" + loc + "|Mflags,2~" + flags +
             "|ENDMOBILE,0~" + name + "|");
}

TEST(LoaderDialect1, ExampleFileExactly) {
    clsFileOps ops;
    Zone zone;
    auto r = LoadZone(ops, fixturePath("loader/area.kq"), 1, fixturePath("loader/castle.area"), zone);
    ASSERT_TRUE(r.ok()) << r.error().message;
    EXPECT_EQ(zone.ZoneValues, (std::vector<std::string>{"castle", "Al", "castle", ""}));
    ASSERT_EQ(zone.lists[0].count(), 1u);
    EXPECT_EQ(visible(zone.lists[0].at(1).recordString),
              visible(mobileRs("a", "The A", "hall", "Aggressive,Sentinel")));
    ASSERT_EQ(zone.lists[1].count(), 1u);
    EXPECT_EQ(visible(zone.lists[1].at(1).recordString),
              visible(R("lamp|OBJECT,0~lamp|Desc,4~A lamp\r\non two lines|ENDOBJECT,0~lamp|")));
    ASSERT_EQ(zone.lists[2].count(), 1u);
    EXPECT_EQ(zone.lists[2].at(1).text, "gate");
    EXPECT_EQ(zone.lists[2].at(1).key, "LOCATION_0");
    EXPECT_EQ(
        visible(zone.lists[2].at(1).recordString),
        visible(R("gate|LOCATION,0~\"gate\"|Title,3~The Gate|EndTrap,0~*|Exit,7~|ENDLOCATION,0~\"gate\"|")));
    EXPECT_TRUE(r->findings.empty());
}

TEST(LoaderDialect1, LocationNameFieldCleanedWhenDelimited) {
    std::string cfg = kArea;
    cfg.replace(cfg.find("P1=LOCATION,0"), 13, "P1=LOCATION,3");
    Loaded l = loadText(cfg, 1, "LOCATION = \"gate\"\nENDLOCATION = gate\n", "c.area");
    ASSERT_EQ(l.zone.lists[2].count(), 1u);
    EXPECT_EQ(visible(l.zone.lists[2].at(1).recordString),
              visible(R("gate|LOCATION,3~gate|Title,3~|EndTrap,0~|Exit,7~|ENDLOCATION,0~gate|")));
}

TEST(LoaderDialect1, ClosingKeyWithoutEqualsIsContinuation) {
    Loaded l = loadText(kArea, 1, "MOBILE = a\nPname = \"x\"\nENDMOBILE\n", "c.area");
    EXPECT_EQ(l.zone.lists[0].count(), 0u);
    // The block never closed (told at its first line), and there was no zone block.
    EXPECT_EQ(findingLines(*l.result),
              (Lines{{0, lfNoZoneInformation}, {1, lfUnfinishedRecord}, {3, lfDroppedLine}}));
    Loaded closed = loadText(kArea, 1, "MOBILE = a\nPname = \"x\"\nENDMOBILE\nENDMOBILE = a\n", "c.area");
    ASSERT_EQ(closed.zone.lists[0].count(), 1u);
    // The text ends at its closing delimiter; the bare closing word after it
    // is read by nothing and told.
    EXPECT_EQ(visible(closed.zone.lists[0].at(1).recordString), visible(mobileRs("a", "x")));
    EXPECT_EQ(findingLines(*closed.result), (Lines{{0, lfNoZoneInformation}, {3, lfDroppedLine}}));
}

TEST(LoaderDialect1, LocationKeyInsideMobileIsAField) {
    Loaded l = loadText(kArea, 1,
                        "MOBILE = a\nLOCATION = hall\nENDMOBILE = a\nLOCATION = hall\nENDLOCATION = hall\n",
                        "c.area");
    ASSERT_EQ(l.zone.lists[0].count(), 1u);
    EXPECT_EQ(visible(l.zone.lists[0].at(1).recordString), visible(mobileRs("a", "", "hall")));
    ASSERT_EQ(l.zone.lists[2].count(), 1u);
    EXPECT_EQ(l.zone.lists[2].at(1).text, "hall");
}

TEST(LoaderDialect1, SecondOpeningMergesIntoOneRecord) {
    Loaded l = loadText(
        kArea, 1, "MOBILE = a\nPname = \"A\"\nLocation = hall\nMOBILE = b\nPname = \"B\"\nENDMOBILE = b\n",
        "c.area");
    ASSERT_EQ(l.zone.lists[0].count(), 1u);
    EXPECT_EQ(visible(l.zone.lists[0].at(1).recordString), visible(mobileRs("b", "B", "hall")));
    EXPECT_EQ(findingLines(*l.result), (Lines{{0, lfNoZoneInformation}, {4, lfUnfinishedRecord}}));
    EXPECT_EQ(l.result->findings[1].recordName, "a");
    EXPECT_NE(l.result->findings[1].finding.find("begun at line 1"), std::string::npos)
        << l.result->findings[1].finding;
    EXPECT_NE(l.result->findings[1].finding.find("merges into the next"), std::string::npos);
}

TEST(LoaderDialect1, ZoneBlockValues) {
    Loaded l = loadText(kArea, 1, "ZONE = castle\nAuthor = \"Al\"\nENDZONE = castle\n", "c.area");
    EXPECT_EQ(l.zone.ZoneValues, (std::vector<std::string>{"castle", "Al", "castle", ""}));
    // Without ENDZONE the zone is named after the file, never left as it was.
    Loaded none = loadText(kArea, 1, "ZONE = castle\nAuthor = \"Al\"\n", "c.area");
    // The last zone field repeats the name, as a ZONE block's does.
    EXPECT_EQ(none.zone.ZoneValues, (std::vector<std::string>{"c", "", "c", ""}));
    EXPECT_TRUE(none.result->zoneNamedAfterFile);
    EXPECT_EQ(findingLines(*none.result), (Lines{{0, lfNoZoneInformation}, {1, lfUnfinishedRecord}}));
    EXPECT_EQ(none.result->findings[1].recordKind, rkZone);
}

TEST(LoaderDialect1, BlocksNeedKindNamedFields) {
    std::string cfg = kArea;
    cfg.replace(cfg.find("P1=MOBILE,0"), 11, "P1=Name,0");
    cfg.replace(cfg.find("P1=ZONE,0"), 9, "P1=Name,0");
    Loaded l = loadText(cfg, 1, "Name = a\nPname = \"x\"\nEnd = a\n", "c.area");
    EXPECT_EQ(l.zone.lists[0].count(), 0u);
    EXPECT_EQ(l.zone.ZoneValues, (std::vector<std::string>{"c", "", "c", ""}));
}

TEST(LoaderDialect1, EmptyLinesInsideAndBetweenBlocks) {
    Loaded l =
        loadText(kArea, 1, "\n\nOBJECT = o\nDesc = \"d\"\n\n\nENDOBJECT = o\n\n\nOBJECT = p\nENDOBJECT = p\n",
                 "c.area");
    ASSERT_EQ(l.zone.lists[1].count(), 2u);
    // Blank lines after a text's closing delimiter are nothing.
    EXPECT_EQ(visible(l.zone.lists[1].at(2).recordString),
              visible(R("o|OBJECT,0~o|Desc,4~d|ENDOBJECT,0~o|")));
    EXPECT_EQ(visible(l.zone.lists[1].at(1).recordString), visible(R("p|OBJECT,0~p|Desc,4~|ENDOBJECT,0~p|")));
}

TEST(LoaderDialect1, KeysWithTabsAndCase) {
    Loaded l = loadText(kArea, 1, "mobile\t= a\nEndMobile  = a\n", "c.area");
    ASSERT_EQ(l.zone.lists[0].count(), 1u);
    EXPECT_EQ(l.zone.lists[0].at(1).text, "a");
}

TEST(LoaderDialect1, CloseWithoutOpenIsReported) {
    Loaded l = loadText(kArea, 1, "ENDOBJECT = x\n", "c.area");
    ASSERT_EQ(l.zone.lists[1].count(), 1u);  // completed from the empty working values
    EXPECT_EQ(findingLines(*l.result), (Lines{{0, lfNoZoneInformation}, {1, lfCloseWithoutOpen}}));
}

TEST(LoaderDialect1, ContinuationIntoNonTextReported) {
    Loaded l = loadText(kArea, 1, "MOBILE = a\nLocation = hall\nnext line\nENDMOBILE = a\n", "c.area");
    EXPECT_EQ(findingLines(*l.result), (Lines{{0, lfNoZoneInformation}, {3, lfContinuationNotText}}));
    EXPECT_EQ(l.result->findings[1].recordKind, 0);
}

}  // namespace
