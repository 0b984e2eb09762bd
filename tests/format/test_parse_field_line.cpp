#include <gtest/gtest.h>

#include "TestSupport.h"
#include "ParseFieldLine.h"

namespace {

using Strings = std::vector<std::string>;

const Strings kKeyDefs = {"Name,0", "Say,3", "Flags,2", "EndTrap,0", "Desc,4"};
const Strings kLocDefs = {"Id,0", "north,7", "south,7", "Flags,2", "Title,3", "Desc,4"};

struct LineCase {
    const char* name;
    int codeBase;
    const char* section;
    bool inDescription;
    long currentField;
    Strings defs;
    Strings before;  // working values before (n slots; empty: all empty)
    Strings lines;
    Strings after;   // expected working values (n slots; the spare stays empty)
    long fieldAfter;
    bool descriptionAfter;
};

class ParseFieldLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(ParseFieldLineTest, FillsTheRightField) {
    const LineCase& c = GetParam();
    SectionData s = MakeSectionData(c.defs);
    for (size_t i = 0; i < c.before.size(); ++i) s.values[i] = c.before[i];
    ParseState st;
    st.CurrentSection = c.section;
    st.InDescription = c.inDescription;
    st.CurrentField = c.currentField;
    for (const std::string& line : c.lines) ParseFieldLine(line, s, st, c.codeBase);
    Strings expected = c.after;
    expected.resize(c.defs.size() + 1);
    ASSERT_EQ(s.values.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(visible(s.values[i]), visible(expected[i])) << "slot " << i;
    EXPECT_EQ(st.CurrentField, c.fieldAfter);
    EXPECT_EQ(st.InDescription, c.descriptionAfter);
    EXPECT_EQ(st.CurrentSection, c.section);
}

const Strings kOld = {"", "old", "", "", ""};

INSTANTIATE_TEST_SUITE_P(
    KeyLines, ParseFieldLineTest,
    ::testing::Values(
        LineCase{"SpacesAroundEquals", 0, "MOBILE", false, 1, kKeyDefs, kOld, {"Name = guard"}, {"guard", "old"}, 0, false},
        LineCase{"NoSpaces", 0, "MOBILE", false, 1, kKeyDefs, kOld, {"Name=guard"}, {"guard", "old"}, 0, false},
        LineCase{"UpperCaseKey", 0, "MOBILE", false, 1, kKeyDefs, kOld, {"NAME = guard"}, {"guard", "old"}, 0, false},
        LineCase{"SpaceBeforeEqualsOnly", 0, "MOBILE", false, 1, kKeyDefs, kOld, {"Name =guard"}, {"guard", "old"}, 0, false},
        LineCase{"ValueKeepsCase", 1, "MOBILE", false, 1, kKeyDefs, kOld, {"name = GuArD"}, {"GuArD", "old"}, 0, false},
        LineCase{"TabsBeforeEquals", 0, "MOBILE", false, 1, kKeyDefs, kOld, {"Name\t\t= guard"}, {"guard", "old"}, 0, false},
        LineCase{"TwoLeadingSpacesIsContinuation", 0, "MOBILE", false, 1, kKeyDefs, kOld, {"  Name = guard"},
                 {"", "old\r\n  Name = guard"}, 1, false},
        LineCase{"LongerWordIsNotTheField", 0, "MOBILE", false, 1, kKeyDefs, kOld, {"Name2 = x"}, {"", "old\r\nName2 = x"}, 1,
                 false},
        LineCase{"ValueIsAfterFirstEquals", 0, "MOBILE", false, 0, kKeyDefs, {}, {"Say = 'a = b'"}, {"", "'a = b'"}, 1, false},
        LineCase{"Dialect0BraceFlags", 0, "MOBILE", false, 0, kKeyDefs, {}, {"Flags { Aggressive Sentinel }"},
                 {"", "", "Aggressive Sentinel"}, 2, false},
        // A tab between two flags parts them, as a blank does (the server reads it so).
        LineCase{"Dialect0BraceFlagsTabs", 0, "OBJECT", false, 0, kKeyDefs, {}, {"Flags\t{\tNoGet\tKey }"}, {"", "", "NoGet Key"}, 2,
                 false},
        LineCase{"Dialect1FlagsWithEquals", 1, "MOBILE", false, 0, kKeyDefs, {}, {"Flags = Aggressive Sentinel"},
                 {"", "", "Aggressive Sentinel"}, 2, false},
        LineCase{"Dialect1BraceLineKeepsWholeLine", 1, "MOBILE", false, 0, kKeyDefs, {}, {"Flags { Aggressive }"},
                 {"", "", "Flags { Aggressive }"}, 2, false},
        // A brace after the "=" is part of the value: the line is the
        // field's, as the server reads it.
        LineCase{"EqualsThenBraceFillsTheField", 0, "MOBILE", false, 1, kKeyDefs, kOld, {"Flags = { Outdoors }"},
                 {"", "old", "=  Outdoors"}, 2, false},
        LineCase{"BraceInATextAfterEquals", 1, "MOBILE", false, 1, kKeyDefs, {}, {"Say = \"a {b}\""},
                 {"", "\"a {b}\""}, 1, false},
        // A brace line names the field of its whole first word, not one whose
        // name merely begins it.
        LineCase{"BraceLineNamesItsWholeWord", 0, "MOBILE", false, 0, {"F,2", "Flags,2"}, {}, {"Flags { x }"},
                 {"", "x"}, 1, false},
        LineCase{"DelimitedTextOverTwoLines", 0, "MOBILE", false, 0, kKeyDefs, {}, {"Desc = 'A big", "gate.'"},
                 {"", "", "", "", "'A big\r\ngate.'"}, 4, false},
        LineCase{"EmptyLineAddsCrLf", 0, "MOBILE", false, 1, kKeyDefs, kOld, {"", ""}, {"", "old\r\n\r\n"}, 1, false},
        LineCase{"Dialect1BareEndTrap", 1, "LOCATION", false, 0, kKeyDefs, {}, {"endTRAP  "}, {"", "", "", "*"}, 3, false},
        LineCase{"Dialect1EndTrapWithLeadingSpace", 1, "LOCATION", false, 1, kKeyDefs, kOld, {" EndTrap"},
                 {"", "old\r\n EndTrap"}, 1, false},
        LineCase{"Dialect0BareEndTrapIsContinuation", 0, "MOBILE", false, 1, kKeyDefs, kOld, {"EndTrap"},
                 {"", "old\r\nEndTrap"}, 1, false},
        LineCase{"Dialect1EndTrapWithValue", 1, "LOCATION", false, 0, kKeyDefs, {}, {"EndTrap = *"}, {"", "", "", "*"}, 3, false},
        LineCase{"ContinuationBeyondSlotsIsDropped", 0, "MOBILE", false, 9, kKeyDefs, kOld, {"stray text"}, {"", "old"}, 9, false},
        LineCase{"ContinuationNeverFillsSpare", 0, "MOBILE", false, 5, kKeyDefs, kOld, {"stray text"}, {"", "old"}, 5, false},
        LineCase{"FirstMatchingSlotWins", 0, "MOBILE", false, 0, {"A,0", "B,0", "A,3"}, {}, {"A = 1"}, {"1"}, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    LocationLines, ParseFieldLineTest,
    ::testing::Values(
        LineCase{"HeaderWithExits", 0, "LOCATION", false, 2, kLocDefs, {}, {"gate north:yard  south:;"}, {"gate", "yard"}, 2, false},
        LineCase{"HeaderEmptiesNamedExit", 0, "LOCATION", false, 0, kLocDefs, {"", "x", "y"}, {"gate south:;"}, {"gate", "x", ""},
                 0, false},
        LineCase{"HeaderIdentifierOnly", 0, "LOCATION", false, 0, kLocDefs, {}, {"gate;"}, {"gate"}, 0, false},
        LineCase{"HeaderUnknownDirection", 0, "LOCATION", false, 0, kLocDefs, {}, {"gate ne:hall;"}, {"gate"}, 0, false},
        LineCase{"HeaderDirectionCaseIgnored", 0, "LOCATION", false, 0, kLocDefs, {}, {"gate NORTH:Yard ;"}, {"gate", "Yard"}, 0,
                 false},
        LineCase{"HeaderTokenWithoutColonIgnored", 0, "LOCATION", false, 0, kLocDefs, {}, {"gate stray north:yard;"},
                 {"gate", "yard"}, 0, false},
        LineCase{"HeaderDoorExitKeepsCaret", 0, "LOCATION", false, 0, kLocDefs, {}, {"Walls north:^Port;"}, {"Walls", "^Port"}, 0,
                 false},
        LineCase{"FlagLine", 0, "LOCATION", false, 0, kLocDefs, {}, {"Flags { Outdoors }"}, {"", "", "", "Outdoors"}, 0, false},
        LineCase{"FlagLineCaseIgnoredNoBlank", 0, "LOCATION", false, 0, kLocDefs, {}, {"flags{Outdoors Dark}"},
                 {"", "", "", "Outdoors Dark"}, 0, false},
        LineCase{"FlagLineOfUnknownFieldChangesNothing", 0, "LOCATION", false, 0, kLocDefs, {}, {"Colour { red }"}, {}, 0, false},
        LineCase{"FlagLineNeedsFlagField", 0, "LOCATION", false, 0, kLocDefs, {}, {"north { x }"}, {}, 0, false},
        LineCase{"EmptyLineChangesNothing", 0, "LOCATION", false, 1, kLocDefs, {"", "x"}, {""}, {"", "x"}, 1, false},
        LineCase{"TitleStartsDescription", 0, "LOCATION", false, 0, kLocDefs, {}, {"The Gate^"},
                 {"", "", "", "", "The Gate"}, 5, true},
        LineCase{"TitleKeepsInnerCaret", 0, "LOCATION", false, 0, kLocDefs, {}, {"The ^Gate^"},
                 {"", "", "", "", "The ^Gate"}, 5, true},
        LineCase{"CaretAloneIsNotTitle", 0, "LOCATION", false, 0, kLocDefs, {}, {"^"}, {}, 0, false},
        LineCase{"TitleWithoutDescKeepsField", 0, "LOCATION", false, 1, {"Id,0", "north,7", "Title,3"}, {}, {"Hall^", "Dark."},
                 {"", "\r\nDark.", "Hall"}, 1, true},
        LineCase{"TitleWithoutTitleFieldChangesNothing", 0, "LOCATION", false, 0, {"Id,0", "Desc,4"}, {}, {"Hall^"}, {}, 0, false},
        LineCase{"TitlePrefixCaseCounts", 0, "LOCATION", false, 0, {"Id,0", "title,3", "Titles,3"}, {}, {"Hall^"},
                 {"", "", "Hall"}, 0, true},
        LineCase{"DescriptionLines", 0, "LOCATION", true, 5, kLocDefs, {}, {"A big gate.", "", "Name = x"},
                 {"", "", "", "", "", "\r\nA big gate.\r\n\r\nName = x"}, 5, true},
        LineCase{"Dialect0EndTrapInLocationChangesNothing", 0, "LOCATION", false, 0, kKeyDefs, {}, {"EndTrap"}, {}, 0, false},
        LineCase{"Dialect1LocationUsesKeyLines", 1, "LOCATION", false, 0, kLocDefs, {}, {"Title = The Gate^"},
                 {"", "", "", "", "The Gate^"}, 4, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
