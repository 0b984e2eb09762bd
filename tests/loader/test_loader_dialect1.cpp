#include <gtest/gtest.h>

#include "LoaderTestUtil.h"

namespace {

const std::string kArea = readFile(fixturePath("loader/area.kq"));

// ENDMOBILE has type 0, so its value is read from the closing line. The helper repeats name there
// and therefore fits only mobiles whose record ends with the name it opened with.
std::string mobileRs(const std::string& name, const std::string& pname = "", const std::string& loc = "",
                     const std::string& flags = "") {
    return R(name + "|MOBILE,0~" + name + "|Pname,3~" + pname + "|Location,7~" + loc + "|Mflags,2~" + flags +
             "|ENDMOBILE,0~" + name + "|");
}

TEST(LoaderDialect1, ExampleFileExactly) {
    clsFileOps ops;
    Zone zone;
    ParseState state;
    auto r = LoadZoneDialect1(ops, fixturePath("loader/area.kq"), fixturePath("loader/castle.area"), zone, state);
    ASSERT_TRUE(r.ok()) << r.error().message;
    // The four slots are the opening name, the author, the name from the closing line and the
    // empty spare.
    EXPECT_EQ(zone.ZoneValues, (std::vector<std::string>{"castle", "Al", "castle", ""}));
    ASSERT_EQ(zone.lists[0].count(), 1u);
    EXPECT_EQ(visible(zone.lists[0].at(1).recordString), visible(mobileRs("a", "The A", "hall", "Aggressive,Sentinel")));
    ASSERT_EQ(zone.lists[1].count(), 1u);
    EXPECT_EQ(visible(zone.lists[1].at(1).recordString),
              visible(R("lamp|OBJECT,0~lamp|Desc,4~A lamp\r\non two lines|ENDOBJECT,0~lamp|")));
    ASSERT_EQ(zone.lists[2].count(), 1u);
    EXPECT_EQ(zone.lists[2].at(1).text, "gate");
    EXPECT_EQ(zone.lists[2].at(1).key, "LOCATION_0");
    // LOCATION has type 0 and keeps the quotes of the file in its value, while the list text
    // checked above is without them.
    EXPECT_EQ(visible(zone.lists[2].at(1).recordString),
              visible(R("gate|LOCATION,0~\"gate\"|Title,3~The Gate|EndTrap,0~*|Exit,7~|ENDLOCATION,0~\"gate\"|")));
    EXPECT_TRUE(r->findings.empty());
    EXPECT_EQ(state.CurrentSection, "");
}

TEST(LoaderDialect1, LocationNameFieldCleanedWhenDelimited) {
    std::string cfg = kArea;
    cfg.replace(cfg.find("P1=LOCATION,0"), 13, "P1=LOCATION,3");
    Loaded l = loadText(cfg, 1, "LOCATION = \"gate\"\nENDLOCATION = gate\n", "c.area");
    ASSERT_EQ(l.zone.lists[2].count(), 1u);
    EXPECT_EQ(visible(l.zone.lists[2].at(1).recordString),
              visible(R("gate|LOCATION,3~gate|Title,3~|EndTrap,0~|Exit,7~|ENDLOCATION,0~\"gate\"|")));
}

TEST(LoaderDialect1, ClosingKeyWithoutEqualsIsContinuation) {
    Loaded l = loadText(kArea, 1, "MOBILE = a\nPname = \"x\"\nENDMOBILE\n", "c.area");
    EXPECT_EQ(l.zone.lists[0].count(), 0u);
    ASSERT_EQ(l.result->findings.size(), 1u);
    EXPECT_EQ(l.result->findings[0].kindCode, lfUnfinishedRecord);
    EXPECT_EQ(l.result->findings[0].line, 1);
    Loaded closed = loadText(kArea, 1, "MOBILE = a\nPname = \"x\"\nENDMOBILE\nENDMOBILE = a\n", "c.area");
    ASSERT_EQ(closed.zone.lists[0].count(), 1u);
    // The delimiter rule removes the quotes; the bare closing word stays.
    EXPECT_EQ(visible(closed.zone.lists[0].at(1).recordString), visible(mobileRs("a", "x\r\nENDMOBILE")));
}

TEST(LoaderDialect1, LocationKeyInsideMobileIsAField) {
    // Keys are matched without regard to case, and the fields of the open block come first. Inside
    // the mobile this line fills Location; after ENDMOBILE the same line opens a location.
    Loaded l = loadText(kArea, 1, "MOBILE = a\nLOCATION = hall\nENDMOBILE = a\nLOCATION = hall\nENDLOCATION = hall\n", "c.area");
    ASSERT_EQ(l.zone.lists[0].count(), 1u);
    EXPECT_EQ(visible(l.zone.lists[0].at(1).recordString), visible(mobileRs("a", "", "hall")));
    ASSERT_EQ(l.zone.lists[2].count(), 1u);
    EXPECT_EQ(l.zone.lists[2].at(1).text, "hall");
}

TEST(LoaderDialect1, SecondOpeningMergesIntoOneRecord) {
    Loaded l = loadText(kArea, 1, "MOBILE = a\nPname = \"A\"\nLocation = hall\nMOBILE = b\nPname = \"B\"\nENDMOBILE = b\n",
                        "c.area");
    ASSERT_EQ(l.zone.lists[0].count(), 1u);
    EXPECT_EQ(visible(l.zone.lists[0].at(1).recordString), visible(mobileRs("b", "B", "hall")));
    ASSERT_EQ(l.result->findings.size(), 1u);
    EXPECT_EQ(l.result->findings[0].kindCode, lfUnfinishedRecord);
}

TEST(LoaderDialect1, ZoneBlockValues) {
    Loaded l = loadText(kArea, 1, "ZONE = castle\nAuthor = \"Al\"\nENDZONE = castle\n", "c.area");
    EXPECT_EQ(l.zone.ZoneValues, (std::vector<std::string>{"castle", "Al", "castle", ""}));
    Loaded none = loadText(kArea, 1, "ZONE = castle\nAuthor = \"Al\"\n", "c.area");
    EXPECT_TRUE(none.zone.ZoneValues.empty());
}

TEST(LoaderDialect1, BlocksNeedKindNamedFields) {
    std::string cfg = kArea;
    cfg.replace(cfg.find("P1=MOBILE,0"), 11, "P1=Name,0");
    cfg.replace(cfg.find("P1=ZONE,0"), 9, "P1=Name,0");
    Loaded l = loadText(cfg, 1, "Name = a\nPname = \"x\"\nEnd = a\n", "c.area");
    EXPECT_EQ(l.zone.lists[0].count(), 0u);
    EXPECT_TRUE(l.zone.ZoneValues.empty());
}

TEST(LoaderDialect1, EmptyLinesInsideAndBetweenBlocks) {
    Loaded l = loadText(kArea, 1, "\n\nOBJECT = o\nDesc = \"d\"\n\n\nENDOBJECT = o\n\n\nOBJECT = p\nENDOBJECT = p\n", "c.area");
    ASSERT_EQ(l.zone.lists[1].count(), 2u);
    EXPECT_EQ(visible(l.zone.lists[1].at(2).recordString), visible(R("o|OBJECT,0~o|Desc,4~d\r\n|ENDOBJECT,0~o|")));
    EXPECT_EQ(visible(l.zone.lists[1].at(1).recordString), visible(R("p|OBJECT,0~p|Desc,4~|ENDOBJECT,0~p|")));
}

TEST(LoaderDialect1, KeysWithTabsAndCase) {
    // A tab or several blanks may stand before the equals sign, in an opening and in a closing
    // line.
    Loaded l = loadText(kArea, 1, "mobile\t= a\nEndMobile  = a\n", "c.area");
    ASSERT_EQ(l.zone.lists[0].count(), 1u);
    EXPECT_EQ(l.zone.lists[0].at(1).text, "a");
}

TEST(LoaderDialect1, CloseWithoutOpenIsReported) {
    Loaded l = loadText(kArea, 1, "ENDOBJECT = x\n", "c.area");
    ASSERT_EQ(l.zone.lists[1].count(), 1u);  // completed from the empty working values
    ASSERT_EQ(l.result->findings.size(), 1u);
    EXPECT_EQ(l.result->findings[0].kindCode, lfCloseWithoutOpen);
}

TEST(LoaderDialect1, ContinuationIntoNonTextReported) {
    Loaded l = loadText(kArea, 1, "MOBILE = a\nLocation = hall\nnext line\nENDMOBILE = a\n", "c.area");
    ASSERT_EQ(l.result->findings.size(), 1u);
    EXPECT_EQ(l.result->findings[0].kindCode, lfContinuationNotText);
    EXPECT_EQ(l.result->findings[0].line, 3);
    EXPECT_EQ(l.result->findings[0].recordKind, 0);
}

}  // namespace
