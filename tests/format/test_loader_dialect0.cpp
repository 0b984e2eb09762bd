#include <gtest/gtest.h>

#include <algorithm>

#include "LoaderTestUtil.h"

namespace {

const std::string kMobileLoc = readFile(fixturePath("loader/castle.kq"));

std::string mobileRs(const std::string& name, const std::string& pname = "", const std::string& flags = "") {
    return R(name + "|Name,0~" + name + "|PName,3~" + pname + "|Flags,2~" + flags + "|End,99~" + name + "|");
}

TEST(LoaderDialect0, CastleExampleExactly) {
    clsFileOps ops;
    Zone zone;
    auto r = LoadZone(ops, fixturePath("loader/castle.kq"), 0, fixturePath("loader/castle.zone"), zone);
    ASSERT_TRUE(r.ok()) << r.error().message;
    EXPECT_EQ(zone.ZoneValues, (std::vector<std::string>{"castle", "", ""}));
    ASSERT_EQ(zone.lists[0].count(), 1u);
    EXPECT_EQ(zone.lists[0].at(1).key, "MOBILE_0");
    EXPECT_EQ(zone.lists[0].at(1).text, "guard");
    EXPECT_EQ(visible(zone.lists[0].at(1).recordString),
              visible(R("guard|Name,0~guard|PName,3~The Guard|Flags,2~Aggressive Sentinel|End,99~guard|")));
    EXPECT_EQ(zone.lists[1].count(), 0u);
    ASSERT_EQ(zone.lists[2].count(), 1u);
    EXPECT_EQ(zone.lists[2].at(1).key, "LOCATION_0");
    EXPECT_EQ(zone.lists[2].at(1).text, "gate");
    EXPECT_EQ(visible(zone.lists[2].at(1).recordString),
              visible(R("gate|Id,0~gate|north,7~yard|south,7~|Flags,2~Outdoors|Title,3~The Gate|"
                        "Desc,4~A big gate.\r\nBeyond it lies the yard.|")));
    EXPECT_EQ(zone.lists[0].headerCaption(), "Mobiles: 1");
    EXPECT_EQ(zone.lists[1].headerCaption(), "Objects: 0");
    EXPECT_EQ(zone.lists[2].headerCaption(), "Locations: 1");
    EXPECT_EQ(r->counts, (std::array<size_t, 3>{1, 0, 1}));
    EXPECT_TRUE(r->findings.empty());
}

// Line breaks of every kind give the same zone.
class LineBreaks : public ::testing::TestWithParam<std::string> {};
TEST_P(LineBreaks, LoadLikeCrLf) {
    std::string text = readFile(fixturePath("loader/castle.zone"));
    std::string converted;
    for (char c : text) {
        if (c == '\n')
            converted += GetParam();
        else
            converted += c;
    }
    Loaded l = loadText(kMobileLoc, 0, converted + GetParam() + GetParam() + GetParam());
    ASSERT_TRUE(l.result.ok());
    EXPECT_EQ(visible(l.zone.lists[2].at(1).recordString),
              visible(R("gate|Id,0~gate|north,7~yard|south,7~|Flags,2~Outdoors|Title,3~The Gate|"
                        "Desc,4~A big gate.\r\nBeyond it lies the yard.|")));
    EXPECT_EQ(visible(l.zone.lists[0].at(1).recordString),
              visible(mobileRs("guard", "The Guard", "Aggressive Sentinel")));
}
INSTANTIATE_TEST_SUITE_P(Kinds, LineBreaks, ::testing::Values("\n", "\r", "\r\n"), [](const auto& info) {
    return info.index == 0 ? "Lf" : info.index == 1 ? "Cr" : "CrLf";
});

TEST(LoaderDialect0, OnlyTheLastBreakIsCrLf) {
    Loaded l = loadText(kMobileLoc, 0, "%mobiles\nName = a\nEnd = a\r\n");
    ASSERT_EQ(l.zone.lists[0].count(), 1u);
    EXPECT_EQ(visible(l.zone.lists[0].at(1).recordString), visible(mobileRs("a")));
}

TEST(LoaderDialect0, EveryKindOfBreakEndsALineInOneFile) {
    // As the server reads it: one stray CR LF, or a CR alone, in an LF file
    // ends its line like any other break.
    Loaded l = loadText(kMobileLoc, 0, "%mobiles\r\nName = a\nPName = 'b\rc'\r\nEnd = a\n");
    ASSERT_EQ(l.zone.lists[0].count(), 1u);
    EXPECT_EQ(visible(l.zone.lists[0].at(1).recordString), visible(mobileRs("a", "b\r\nc")));
}

struct MarkerCase {
    const char* name;
    std::string marker;
    bool opens;
};
class Markers : public ::testing::TestWithParam<MarkerCase> {};
TEST_P(Markers, OpenTheMobileSection) {
    Loaded l = loadText(kMobileLoc, 0, GetParam().marker + "\nName = a\nEnd = a\n");
    ASSERT_TRUE(l.result.ok());
    EXPECT_EQ(l.zone.lists[0].count(), GetParam().opens ? 1u : 0u);
    // A dialect 0 zone is always named after its file.
    EXPECT_EQ(l.zone.ZoneValues, (std::vector<std::string>{"castle", "", ""}));
    EXPECT_FALSE(l.result->zoneNamedAfterFile);
}
INSTANTIATE_TEST_SUITE_P(Table, Markers,
                         ::testing::Values(MarkerCase{"Lower", "%mobiles", true},
                                           MarkerCase{"Proper", "%Mobiles", true},
                                           MarkerCase{"Upper", "%MOBILES", true},
                                           MarkerCase{"WithEquals", "%mobiles = x", true},
                                           MarkerCase{"TabsBeforeEquals", "%mobiles\t= x", true},
                                           // The server skips blanks before a marker and
                                           // reads only its first letters.
                                           MarkerCase{"SpaceBefore", " %mobiles", true},
                                           MarkerCase{"SpaceAfterNoEquals", "%mobiles ", true},
                                           MarkerCase{"TextAfter", "%mobiles of the castle", true},
                                           MarkerCase{"Singular", "%mobile", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LoaderDialect0, ThreeMobilesKeysOrderCounter) {
    Loaded l =
        loadText(kMobileLoc, 0, "%mobiles\nName = a\nEnd = a\n\nName = b\nEnd = b\n\nName = c\nEnd = c\n");
    RecordList& list = l.zone.lists[0];
    ASSERT_EQ(list.count(), 3u);
    EXPECT_EQ(list.at(1).key, "MOBILE_2");
    EXPECT_EQ(list.at(1).text, "c");
    EXPECT_EQ(list.at(3).key, "MOBILE_0");
    EXPECT_EQ(list.at(3).text, "a");
    EXPECT_EQ(list.keyCounter(), "3");
    EXPECT_EQ(list.headerCaption(), "Mobiles: 3");
    EXPECT_EQ(list.nextAutoKey(), "MOBILE_3");
    EXPECT_EQ(l.result->recordLines[0], (std::vector<long>{2, 5, 8}));
}

TEST(LoaderDialect0, EmptyFileNamesTheZoneAfterTheFile) {
    TempDir dir;
    writeFile(dir.file("t.kq"), kMobileLoc);
    clsFileOps ops;
    Zone zone;
    zone.ZoneValues = {"before"};
    zone.lists[0].setHeaderCaption("Mobiles: 17");
    auto r = LoadZoneBytes(ops, dir.file("t.kq"), 0, "\r\n\r\n", "x.zone", zone);
    ASSERT_TRUE(r.ok());
    // Never the previous zone's name, which Save Zone would overwrite: a
    // dialect 0 zone is named after its file, as the server names it.
    EXPECT_EQ(zone.ZoneValues, (std::vector<std::string>{"x", "", ""}));
    EXPECT_TRUE(r->findings.empty());
    EXPECT_EQ(zone.lists[0].headerCaption(), "Mobiles: 0");
    EXPECT_EQ(zone.lists[1].headerCaption(), "Objects: 0");
    EXPECT_EQ(zone.lists[2].headerCaption(), "Locations: 0");
    EXPECT_EQ(r->lineCount, 0);
}

TEST(LoaderDialect0, ZoneNameIsFileNameBeforeLastDot) {
    Loaded l = loadText(kMobileLoc, 0, "%zone\nName = other\nAuthor = me\n%mobiles\n", "my.castle.zone");
    EXPECT_EQ(l.zone.ZoneValues, (std::vector<std::string>{"my.castle", "", ""}));
    Loaded noDot = loadText(kMobileLoc, 0, "%mobiles\n", "castle");
    EXPECT_EQ(noDot.zone.ZoneValues, (std::vector<std::string>{"castle", "", ""}));
}

TEST(LoaderDialect0, MobileWithoutClosingLineEndsAtTheMarker) {
    // The server needs no closing line: the mobile ends where the section does.
    Loaded l = loadText(kMobileLoc, 0, "%mobiles\nName = a\nPName = \"x\"\n%objects\nName = o\nEnd = o\n");
    ASSERT_TRUE(l.result.ok());
    ASSERT_EQ(l.zone.lists[0].count(), 1u);
    EXPECT_EQ(visible(l.zone.lists[0].at(1).recordString), visible(mobileRs("a", "x")));
    ASSERT_EQ(l.zone.lists[1].count(), 1u);
    // Told at the marker that ended it, saying where it began; a save keeps it.
    EXPECT_EQ(findingLines(*l.result), (Lines{{4, lfNoEndLine}}));
    EXPECT_EQ(l.result->findings[0].recordName, "a");
    EXPECT_EQ(l.result->findings[0].recordKind, rkMobile);
    EXPECT_EQ(l.result->findings[0].text, "%objects");
    EXPECT_NE(l.result->findings[0].finding.find("begun at line 2"), std::string::npos);
    EXPECT_FALSE(l.result->saveWouldChange());
}

TEST(LoaderDialect0, RecordsNeverCarryValuesIntoTheNext) {
    Loaded l =
        loadText(kMobileLoc, 0, "%mobiles\nName = a\nPName = 'x'\n%objects\n%mobiles\nName = b\nEnd = b\n");
    ASSERT_EQ(l.zone.lists[0].count(), 2u);
    EXPECT_EQ(visible(l.zone.lists[0].at(2).recordString), visible(mobileRs("a", "x")));
    EXPECT_EQ(visible(l.zone.lists[0].at(1).recordString), visible(mobileRs("b")));
}

TEST(LoaderDialect0, EndGuardSkipsLinesAfterUnclosingEnd) {
    // The object section closes on "Stop"; an "End" line there does not close,
    // and the unclassified lines after it are not read.
    const std::string config = kMobileLoc + "\n";
    std::string cfg = config;
    cfg.replace(cfg.find("P3=End,0"), 8, "P3=Stop,0");
    Loaded l = loadText(cfg, 0, "%objects\nName = o\nEnd = x\nDesc { lost }\nDesc = 'kept'\nStop = o\n");
    ASSERT_EQ(l.zone.lists[1].count(), 1u);
    EXPECT_EQ(visible(l.zone.lists[1].at(1).recordString), visible(R("o|Name,0~o|Desc,3~kept|Stop,0~o|")));
}

TEST(LoaderDialect0, DelimitersAndCaretEscape) {
    Loaded l = loadText(kMobileLoc, 0, "%mobiles\nName = a\nPName = 'say \"hi\" :_:'\nEnd = a\n");
    EXPECT_EQ(visible(l.zone.lists[0].at(1).recordString), visible(mobileRs("a", "say \"hi\" :_:")));
}

TEST(LoaderDialect0, EmptyLinesBetweenFieldsAreNothing) {
    // A text ends at its closing delimiter; blank lines after it are nothing.
    for (const char* blanks : {"\n", "\n\n", "\n \t\n\n"}) {
        Loaded l =
            loadText(kMobileLoc, 0,
                     std::string("%mobiles\nName = a") + blanks + "PName = \"x\"" + blanks + "End = a\n");
        EXPECT_EQ(visible(l.zone.lists[0].at(1).recordString), visible(mobileRs("a", "x")))
            << visible(blanks);
        EXPECT_TRUE(l.result->findings.empty());
    }
}

TEST(LoaderDialect0, DescriptionJoinedAndNotTied) {
    Loaded l = loadText(kMobileLoc, 0, "%locations\nhall;\nHall^\none\n\nthree\n^\n");
    ASSERT_EQ(l.zone.lists[2].count(), 1u);
    EXPECT_EQ(visible(l.zone.lists[2].at(1).recordString),
              visible(R("hall|Id,0~hall|north,7~|south,7~|Flags,2~|Title,3~Hall|Desc,4~one\r\n\r\nthree|")));
}

TEST(LoaderDialect0, DescriptionLinesAreTextWhateverTheyLookLike) {
    // Only a line "^" ends a description; the server reads a marker there as text.
    Loaded l = loadText(kMobileLoc, 0, "%locations\nhall;\nHall^\n%mobiles\nName = a\nEnd = a\n^\n");
    EXPECT_EQ(l.zone.lists[0].count(), 0u);
    ASSERT_EQ(l.zone.lists[2].count(), 1u);
    EXPECT_EQ(visible(l.zone.lists[2].at(1).recordString),
              visible(R("hall|Id,0~hall|north,7~|south,7~|Flags,2~|Title,3~Hall|Desc,4~%mobiles\r\nName = "
                        "a\r\nEnd = a|")));
}

TEST(LoaderDialect0, ContinuationIntoNonTextFieldIsReported) {
    Loaded l = loadText(kMobileLoc, 0, "%mobiles\nName = a\nstray words\nEnd = a\n\n/* comment */\n");
    ASSERT_TRUE(l.result.ok());
    ASSERT_EQ(l.result->findings.size(), 2u);
    EXPECT_EQ(l.result->findings[0].kindCode, lfContinuationNotText);
    EXPECT_EQ(l.result->findings[0].line, 3);
    EXPECT_EQ(l.result->findings[0].text, "stray words");
    EXPECT_EQ(l.result->findings[1].line, 6);
    // The name is completed as read; the tied last field takes it.
    EXPECT_EQ(l.zone.lists[0].at(1).text, "a\r\nstray words");
}

TEST(LoaderDialect0, ControlCharactersNeverSplitTheRecord) {
    Loaded l = loadText(kMobileLoc, 0, std::string("%mobiles\nName = a\x05z\nPName = 'b\x04'\nEnd = q\n"));
    ASSERT_EQ(l.zone.lists[0].count(), 1u);
    EXPECT_EQ(visible(l.zone.lists[0].at(1).recordString), visible(mobileRs("a z", "b ")));
    EXPECT_TRUE(std::any_of(l.result->findings.begin(), l.result->findings.end(),
                            [](const LoadFinding& f) { return f.kindCode == lfControlCharacter; }));
}

TEST(LoaderDialect0, EveryLoadStartsBeforeTheSections) {
    TempDir dir;
    writeFile(dir.file("t.kq"), kMobileLoc);
    clsFileOps ops;
    Zone zone;
    // Ends inside a description of a location.
    ASSERT_TRUE(
        LoadZoneBytes(ops, dir.file("t.kq"), 0, "%locations\nhall;\nHall^\ntext\n", "a.zone", zone).ok());
    Zone second;
    auto r = LoadZoneBytes(ops, dir.file("t.kq"), 0, "gate;\nGate^\n^\n", "b.zone", second);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(second.lists[2].count(), 0u);  // before any marker: ignored
}

TEST(LoaderDialect0, BytesAboveAsciiKept) {
    Loaded l = loadText(kMobileLoc, 0, "%mobiles\nName = caf\xe9\nPName = '\xff\x80'\nEnd = x\n");
    EXPECT_EQ(visible(l.zone.lists[0].at(1).recordString), visible(mobileRs("caf\xe9", "\xff\x80")));
}

struct ConfigCase {
    const char* name;
    std::string from, to;
    std::string messagePart;
};
class BadConfig : public ::testing::TestWithParam<ConfigCase> {};
TEST_P(BadConfig, RefusedAndZoneUnchanged) {
    std::string cfg = kMobileLoc;
    const size_t at = cfg.find(GetParam().from);
    ASSERT_NE(at, std::string::npos);
    cfg.replace(at, GetParam().from.size(), GetParam().to);
    TempDir dir;
    writeFile(dir.file("t.kq"), cfg);
    clsFileOps ops;
    Zone zone;
    zone.ZoneValues = {"keep"};
    zone.lists[0].insertTop("MOBILE_9", "old");
    auto r =
        LoadZoneBytes(ops, dir.file("t.kq"), 0, readFile(fixturePath("loader/castle.zone")), "c.zone", zone);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().message.find(GetParam().messagePart), std::string::npos) << r.error().message;
    EXPECT_NE(r.error().message.find(dir.file("t.kq")), std::string::npos);
    EXPECT_EQ(zone.ZoneValues, std::vector<std::string>{"keep"});
    EXPECT_EQ(zone.lists[0].count(), 1u);
}
INSTANTIATE_TEST_SUITE_P(
    Table, BadConfig,
    ::testing::Values(ConfigCase{"MissingParam", "[MOBILE]\nparam=4", "[MOBILE]\n", "[MOBILE]"},
                      ConfigCase{"NonNumericParam", "[OBJECT]\nparam=3", "[OBJECT]\nparam=three", "[OBJECT]"},
                      ConfigCase{"ZeroCount", "[ZONE]\nparam=2", "[ZONE]\nparam=0", "[ZONE]"},
                      ConfigCase{"MissingDefinition", "P4=Flags,2", "", "P4"},
                      ConfigCase{"NoComma", "P2=north,7", "P2=north7", "P2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoaderErrors, UnreadableFileAndBadDialect) {
    clsFileOps ops;
    Zone zone;
    auto missing = LoadZone(ops, fixturePath("loader/castle.kq"), 0, "/no/such/castle.zone", zone);
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error().message.find("/no/such/castle.zone"), std::string::npos);
    auto dialect = LoadZone(ops, fixturePath("loader/castle.kq"), 2, fixturePath("loader/castle.zone"), zone);
    ASSERT_FALSE(dialect.ok());
    EXPECT_NE(dialect.error().message.find("CodeBase"), std::string::npos);
    auto noConfig = LoadZone(ops, "/no/such.kq", 0, fixturePath("loader/castle.zone"), zone);
    ASSERT_FALSE(noConfig.ok());
    EXPECT_EQ(zone.lists[0].count(), 0u);
}

}  // namespace
