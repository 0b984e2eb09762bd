// Dialect 0 location blocks, the delimiter rule with its carry-over, the
// line-break option and the trailing line breaks.
#include <gtest/gtest.h>

#include "WriterTestSupport.h"

using namespace wt;

namespace {

// ---- dialect 0 location block ------------------------------------------------

struct LocationRow {
    const char* name;
    std::string optionalList;
    Fields fields;
    std::string expectedBlock;  // the block without the empty line after it
    std::string refused = {};   // when set: the save is refused, saying this
};

void PrintTo(const LocationRow& r, std::ostream* os) { *os << r.name; }

const LocationRow kLocationRows[] = {
    {"ExampleWithExitsFlagsTitleAndDescription",
     ",north,south,",
     {{"Id,0", "gate"},
      {"north,7", "yard"},
      {"south,7", ""},
      {"Flags,2", "Outdoors"},
      {"Title,3", "The Gate"},
      {"Desc,4", "A big gate."}},
     "gate north:yard;\r\nFlags { Outdoors }\r\nThe Gate^\r\nA big gate.\r\n^\r\n"},
    {"NoExitsIdentifierSpaceRemoved",
     "",
     {{"Id,0", "gate"}, {"Flags,2", "Dark"}, {"Title,3", "T"}, {"Desc,4", "D"}},
     "gate;\r\nFlags { Dark }\r\nT^\r\nD\r\n^\r\n"},
    {"EmptyExitNotWritten",
     ",north,east,",
     {{"Id,0", "gate"}, {"north,7", ""}, {"east,7", "hall"}, {"Flags,2", ""}},
     "gate east:hall;\r\nFlags {  }\r\n"},
    // An exit value that no header gives back is refused, not dropped.
    {"BlankExitRefused",
     ",north,east,",
     {{"Id,0", "gate"}, {"north,7", "   "}, {"east,7", "hall"}, {"Flags,2", ""}},
     "",
     "its field north (field 2) holds blanks only"},
    {"UnlistedExitRefused",
     ",north,",
     {{"Id,0", "gate"}, {"north,7", "yard"}, {"west,7", "moat"}, {"Flags,2", "F"}},
     "",
     "its field west (field 3) is not listed in OPTIONAL of [LOCATION]"},
    {"UnlistedEmptyExitNotWritten",
     ",north,",
     {{"Id,0", "gate"}, {"north,7", "yard"}, {"west,7", ""}, {"Flags,2", "F"}},
     "gate north:yard;\r\nFlags { F }\r\n"},
    {"EmptyListListsNoExit",
     "",
     {{"Id,0", "gate"}, {"north,7", "yard"}, {"Flags,2", "F"}},
     "",
     "its field north (field 2) is not listed"},
    {"ListWithoutOuterCommasListsNoExit",
     "north",
     {{"Id,0", "gate"}, {"north,7", "yard"}, {"Flags,2", "F"}},
     "",
     "its field north (field 2) is not listed"},
    {"ExitTestIsCaseSensitive",
     ",North,",
     {{"Id,0", "gate"}, {"north,7", "yard"}, {"Flags,2", "F"}},
     "",
     "its field north (field 2) is not listed"},
    // The header is closed before the title whatever fields come before it,
    // so that the title is read as a title.
    {"NoFlagFieldHeaderClosedBeforeTitle",
     ",north,",
     {{"Id,0", "gate"}, {"north,7", "yard"}, {"Title,3", "The Gate"}, {"Desc,4", "D"}},
     "gate north:yard;\r\nThe Gate^\r\nD\r\n^\r\n"},
    {"TwoFlagFieldsOnlyTheFirstClosesTheHeader",
     "",
     {{"Id,0", "gate"}, {"F1,2", "a"}, {"F2,2", "b"}},
     "gate;\r\nF1 { a }\r\nF2 { b }\r\n"},
    {"FirstFieldNotIdentifierGivesSemicolonAlone",
     "",
     {{"Id,6", ""}, {"Flags,2", "F"}},
     ";\r\nFlags { F }\r\n"},
    {"NumberFirstFieldIsIdentifier", "", {{"Id,1", "12"}, {"Flags,2", "F"}}, "12;\r\nFlags { F }\r\n"},
    {"PlacementFirstFieldIsIdentifier", "", {{"Id,5", "p"}, {"Flags,2", "F"}}, "p;\r\nFlags { F }\r\n"},
    {"LaterPlainFieldsWriteNothing",
     "",
     {{"Id,0", "gate"}, {"Other,0", ""}, {"Num,1", "0"}, {"Pl,5", ""}, {"Flags,2", "F"}},
     "gate;\r\nFlags { F }\r\n"},
    {"LaterPlainFieldWithValueRefused",
     "",
     {{"Id,0", "gate"}, {"Other,0", "x"}, {"Flags,2", "F"}},
     "",
     "its field Other (field 2) holds a value, but a field of type 0 is never written in a dialect 0 "
     "location"},
    {"OtherTypesWriteNothing",
     "",
     {{"Id,0", "gate"}, {"A,6", ""}, {"B,8", "0"}, {"C,9", ""}, {"D,99", ""}, {"E,12", ""}, {"Flags,2", "F"}},
     "gate;\r\nFlags { F }\r\n"},
    {"OtherTypeWithValueRefused",
     "",
     {{"Id,0", "gate"}, {"A,6", "x"}, {"Flags,2", "F"}},
     "",
     "its field A (field 2) holds a value, but a field of type 6 is never written in a dialect 0 location"},
    {"OptionalListSkipsNothing",
     ",Id,Title,",
     {{"Id,0", "0"}, {"Flags,2", "F"}, {"Title,3", ""}},
     "0;\r\nFlags { F }\r\n^\r\n"},
    {"NoDelimitersInLocations",
     "",
     {{"Id,0", "gate"}, {"Flags,2", "F"}, {"Title,3", "a\"b'c"}, {"Desc,4", "x\"y^z"}},
     "gate;\r\nFlags { F }\r\na\"b'c^\r\nx\"y^z\r\n^\r\n"},
    {"CaretInTitleRefused",
     "",
     {{"Id,0", "gate"}, {"Flags,2", "F"}, {"Title,3", "a^b"}},
     "",
     "its field Title (field 3) holds a \"^\", which ends a title"},
    // The server's preprocessor leaves out a comment unless a quote before
    // it on its line holds it.
    {"CommentInTitleRefused",
     "",
     {{"Id,0", "gate"}, {"Flags,2", "F"}, {"Title,3", "The /* big */ Gate"}, {"Desc,4", "D"}},
     "",
     "its field Title (field 3) holds \"/*\", which the server reads as the beginning of a comment"},
    {"CommentAfterAQuoteIsText",
     "",
     {{"Id,0", "gate"}, {"Flags,2", "F"}, {"Title,3", "It's /* big */"}, {"Desc,4", "D"}},
     "gate;\r\nFlags { F }\r\nIt's /* big */^\r\nD\r\n^\r\n"},
    {"PreprocessorLineInADescriptionRefused",
     "",
     {{"Id,0", "gate"}, {"Flags,2", "F"}, {"Title,3", "T"}, {"Desc,4", "a\r\n#1 b"}},
     "",
     "its field Desc (field 4) has a line beginning with \"#\""},
    {"BlankInLabelRefused",
     "",
     {{"Id,0", "gate "}, {"Flags,2", "F"}},
     "",
     "its field Id (field 1) holds a blank"},
    {"EmptyDescriptionIsTheClosingLineAlone",
     "",
     {{"Id,0", "gate"}, {"Flags,2", "F"}, {"Title,3", "T"}, {"Desc,4", ""}},
     "gate;\r\nFlags { F }\r\nT^\r\n^\r\n"},
    {"DescriptionLineCaretRefused",
     "",
     {{"Id,0", "gate"}, {"Flags,2", "F"}, {"Title,3", "T"}, {"Desc,4", "a\r\n^\r\nb"}},
     "",
     "its field Desc (field 4) has a line \"^\""},
    {"DescriptionCaretAfterEmptyLineIsText",
     "",
     {{"Id,0", "gate"}, {"Flags,2", "F"}, {"Title,3", "T"}, {"Desc,4", "a\r\n\r\n^\r\nb"}},
     "gate;\r\nFlags { F }\r\nT^\r\na\r\n\r\n^\r\nb\r\n^\r\n"},
    // A block holds one title, one description and its flag lines before
    // them: empty fields beyond those are left out, others refused.
    {"EmptyFieldsBeyondTheBlockLeftOut",
     "",
     {{"Id,0", "gate"},
      {"Flags,2", "F"},
      {"Title,3", "T"},
      {"Desc,4", "D"},
      {"T2,3", ""},
      {"F2,2", ""},
      {"D2,4", ""}},
     "gate;\r\nFlags { F }\r\nT^\r\nD\r\n^\r\n"},
    {"SecondTitleRefused",
     "",
     {{"Id,0", "gate"}, {"Flags,2", "F"}, {"Title,3", "T"}, {"Desc,4", "D"}, {"T2,3", "x"}},
     "",
     "its field T2 (field 5) would read back from the zone file as \"\""},
    {"DescriptionEndingInEmptyLineRefused",
     "",
     {{"Id,0", "gate"}, {"Flags,2", "F"}, {"Title,3", "T"}, {"Desc,4", "a\r\n"}},
     "",
     "its field Desc (field 4) ends with an empty line"},
    {"NoFieldsAtAll", "", {}, ""},
};

class LocationBlock : public ::testing::TestWithParam<LocationRow> {};

TEST_P(LocationBlock, Dialect0LocationIsWrittenAsBlock) {
    const LocationRow& row = GetParam();
    TempDir dir;
    const std::string kq = dir.file("t.kq");
    writeFile(kq, minimalKq(0, "[LOCATION]\r\nOPTIONAL=" + row.optionalList + "\r\n"));
    Zone zone;
    addRecords(zone, rkLocation, {row.fields});
    std::vector<std::string> values{"castle"};
    auto b = build(kq, 0, zone, values);
    if (!row.refused.empty()) {
        ASSERT_FALSE(b.ok);
        EXPECT_NE(b.error.find(row.refused), std::string::npos) << b.error;
        return;
    }
    ASSERT_TRUE(b.ok) << b.error;
    EXPECT_TRUE(
        sameText(expectedText(0, {}, minimalZonePart(0), "", {{{}, {}, {row.expectedBlock}}}), b.text));
}

INSTANTIATE_TEST_SUITE_P(Writer, LocationBlock, ::testing::ValuesIn(kLocationRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LocationBlock, ConsecutiveLocationsAreSeparatedByAnEmptyLine) {
    TempDir dir;
    const std::string kq = dir.file("t.kq");
    writeFile(kq, minimalKq(0, "[LOCATION]\r\nOPTIONAL=,n,\r\n"));
    Zone zone;
    addRecords(zone, rkLocation,
               {{{"Id,0", "a"}, {"n,7", "b"}, {"Flags,2", "F"}, {"Title,3", "A"}},
                {{"Id,0", "b"}, {"n,7", "a"}, {"Flags,2", "G"}, {"Title,3", "B"}}});
    std::vector<std::string> values{"castle"};
    auto b = build(kq, 0, zone, values);
    ASSERT_TRUE(b.ok) << b.error;
    EXPECT_TRUE(sameText(
        expectedText(0, {}, minimalZonePart(0), "",
                     {{{}, {}, {"a n:b;\r\nFlags { F }\r\nA^\r\n", "b n:a;\r\nFlags { G }\r\nB^\r\n"}}}),
        b.text));
}

// ---- delimiter rule ------------------------------------------------------------

struct DelimiterRow {
    const char* name;
    std::vector<std::string> values;  // quoted fields of one record, in order
    std::vector<std::string> lines;   // what each gives
};

void PrintTo(const DelimiterRow& r, std::ostream* os) { *os << r.name; }

// A text ends at the first copy of its delimiter: a value that holds the
// delimiter the rule picks takes another one for that field alone.
const DelimiterRow kDelimiterRows[] = {
    {"PlainTextKeepsDoubleQuote", {"hello"}, {"Q1 = \"hello\""}},
    {"DoubleQuoteFirstTakesApostrophe", {"\"hi"}, {"Q1 = '\"hi'"}},
    {"DoubleQuoteLaterSwitchesToApostrophe", {"say \"hi\""}, {"Q1 = 'say \"hi\"'"}},
    {"ApostropheAloneKeepsDoubleQuote", {"it's"}, {"Q1 = \"it's\""}},
    {"ApostropheAfterSwitchGoesToCaret", {"a\"b'c"}, {"Q1 = ^a\"b'c^"}},
    {"ApostropheFirstTakesCaret", {"'a\"b"}, {"Q1 = ^'a\"b^"}},
    {"AllThreeTakeBacktick", {"a\"b'c^d^e"}, {"Q1 = `a\"b'c^d^e`"}},
    {"CaretFirstTakesBacktick", {"^x\"y'z"}, {"Q1 = `^x\"y'z`"}},
    {"CaretWithoutCaretDelimiterIsKept", {"a^b\"c"}, {"Q1 = 'a^b\"c'"}},
    {"ApostropheCarriesOver", {"a\"b", "plain", "it's"}, {"Q1 = 'a\"b'", "Q2 = 'plain'", "Q3 = ^it's^"}},
    {"CaretCarriesOverOtherDelimiterForOneField",
     {"a\"b'c", "x^y", "z"},
     {"Q1 = ^a\"b'c^", "Q2 = \"x^y\"", "Q3 = ^z^"}},
    {"DoubleQuoteAfterCaretReturnsToApostrophe", {"a\"b'c", "x\"y"}, {"Q1 = ^a\"b'c^", "Q2 = 'x\"y'"}},
    {"EveryDelimiterButOne", {"\"'^`~|@!$&+-:;,.<>()[]"}, {"Q1 = _\"'^`~|@!$&+-:;,.<>()[]_"}},
    // The reader drops the line break right after an opening delimiter.
    {"LeadingLineBreakKept", {"\r\nx"}, {"Q1 = \"\r\n\r\nx\""}},
};

class DelimiterRule : public ::testing::TestWithParam<std::tuple<DelimiterRow, int>> {};

TEST_P(DelimiterRule, RecordFieldsAreQuotedAndTheRecordIsUnchanged) {
    const auto& [row, codeBase] = GetParam();
    TempDir dir;
    const std::string kq = dir.file("t.kq");
    writeFile(kq, minimalKq(codeBase));
    Fields fields{{"Name,0", "m"}};
    for (size_t i = 0; i < row.values.size(); ++i)
        fields.push_back({"Q" + std::to_string(i + 1) + "," + (i % 2 ? "4" : "3"), row.values[i]});
    Zone zone;
    // The next record starts again with the double quote.
    addRecords(zone, rkMobile, {fields, {{"Name,0", "n"}, {"Q,3", "plain"}}});
    const std::string before = zone.lists[rkMobile].at(1).recordString;
    std::vector<std::string> values{"castle"};
    auto b = build(kq, codeBase, zone, values);
    ASSERT_TRUE(b.ok) << b.error;
    std::string first = "Name = m" + CRLF;
    for (const std::string& l : row.lines) first += l + CRLF;
    EXPECT_TRUE(sameText(expectedText(codeBase, {}, minimalZonePart(codeBase), "",
                                      {{{first, "Name = n" + CRLF + "Q = \"plain\"" + CRLF}, {}, {}}}),
                         b.text));
    EXPECT_EQ(zone.lists[rkMobile].at(1).recordString, before);
}

TEST_P(DelimiterRule, ZoneFieldsAreQuotedAndKeptAsTheyAre) {
    const auto& [row, codeBase] = GetParam();
    TempDir dir;
    const std::string kq = dir.file("t.kq");
    std::string defs = "[ZONE]\r\nPARAM=" + std::to_string(row.values.size() + 1) + "\r\nP1=Name,0\r\n";
    for (size_t i = 0; i < row.values.size(); ++i)
        defs +=
            "P" + std::to_string(i + 2) + "=Q" + std::to_string(i + 1) + "," + (i % 2 ? "4" : "3") + "\r\n";
    writeFile(kq, "[INCLUDES]\r\nPARAM=0\r\n" + defs);
    Zone zone;
    // A record's quoted field after the zone fields starts with the double quote again.
    addRecords(zone, rkObject, {{{"Name,0", "o"}, {"Q,3", "plain"}}});
    std::vector<std::string> values{"castle"};
    values.insert(values.end(), row.values.begin(), row.values.end());
    auto b = build(kq, codeBase, zone, values);
    ASSERT_TRUE(b.ok) << b.error;
    std::string zonePart = (codeBase == 0 ? " " : "") + std::string("Name = castle") + CRLF;
    for (const std::string& l : row.lines) zonePart += (codeBase == 0 ? " " : "") + l + CRLF;
    EXPECT_TRUE(sameText(
        expectedText(codeBase, {}, zonePart, "", {{{}, {"Name = o" + CRLF + "Q = \"plain\"" + CRLF}, {}}}),
        b.text));
    // The zone keeps its values, each written as it is between its delimiters.
    for (size_t i = 0; i < row.lines.size(); ++i) {
        const std::string& l = row.lines[i];
        const size_t eq = l.find(" = ");
        EXPECT_EQ(values[i + 1], row.values[i]) << "zone value " << i + 1;
        std::string between = l.substr(eq + 4, l.size() - eq - 5);
        if (between.rfind("\r\n", 0) == 0) between.erase(0, 2);
        EXPECT_EQ(between, row.values[i]) << "zone value " << i + 1;
    }
}

TEST(DelimiterRule, NoDelimiterLeftRefusesTheSave) {
    TempDir dir;
    const std::string kq = dir.file("t.kq");
    writeFile(kq, minimalKq(0));
    Zone zone;
    addRecords(zone, rkMobile, {{{"Name,0", "m"}, {"Say,3", "\"'^`~|@!$&+-:;,.<>()[]_"}}});
    std::vector<std::string> values{"castle"};
    auto b = build(kq, 0, zone, values);
    ASSERT_FALSE(b.ok);
    EXPECT_NE(
        b.error.find(
            "The mobile \"m\" cannot be saved: its field Say (field 2) holds every character that could "
            "delimit it"),
        std::string::npos)
        << b.error;
}

INSTANTIATE_TEST_SUITE_P(Writer, DelimiterRule,
                         ::testing::Combine(::testing::ValuesIn(kDelimiterRows), ::testing::Values(0, 1)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "D" +
                                    std::to_string(std::get<1>(info.param));
                         });

TEST(DelimiterRule, ZoneValuesAreNeverChangedByASave) {
    TempDir dir;
    const std::string kq = dir.file("t.kq");
    writeFile(kq, "[INCLUDES]\r\nPARAM=0\r\n[ZONE]\r\nPARAM=2\r\nP1=ZONE,0\r\nP2=Author,4\r\n");
    Zone zone;
    std::vector<std::string> values{"castle", "A \"b\" c's ^d^"};
    auto first = build(kq, 1, zone, values);
    ASSERT_TRUE(first.ok) << first.error;
    EXPECT_EQ(values[1], "A \"b\" c's ^d^");
    EXPECT_NE(first.text.find("Author = `A \"b\" c's ^d^`"), std::string::npos);
    auto second = build(kq, 1, zone, values);
    EXPECT_TRUE(sameText(first.text, second.text));
}

// ---- line breaks -------------------------------------------------------------------

TEST(LineBreaks, UnixModeTurnsEveryCrLfIntoLfValuesIncluded) {
    TempDir dir;
    const std::string kq = dir.file("t.kq");
    writeFile(kq, "[INCLUDES]\r\nPARAM=1\r\nP1=a.h\r\n[ZONE]\r\nPARAM=2\r\nP1=Name,0\r\nP2=Desc,4\r\n");
    Zone zone;
    addRecords(zone, rkMobile, {{{"Name,0", "m"}, {"Desc,4", "one\r\ntwo\r\nthree\r\n"}}});
    addRecords(zone, rkLocation, {{{"Id,0", "l"}, {"Flags,2", "F"}, {"Title,3", "T"}, {"Desc,4", "a\r\nb"}}});
    std::vector<std::string> values{"castle", "x\r\ny"};
    auto b = build(kq, 0, zone, values, true);
    ASSERT_TRUE(b.ok) << b.error;
    const std::string expected =
        topRule() + "\n This Zone Created with Kestrane\n" + std::string(79, '=') +
        "\n Name = castle\n Desc = \"x\ny\"\n" + bottomRule() +
        "\n\n#include \"a.h\"\n\n%mobiles\n\nName = m\nDesc = \"one\ntwo\nthree\n\"\n\n"
        "%objects\n\n%locations\n\nl;\nFlags { F }\nT^\na\nb\n^";
    EXPECT_TRUE(sameText(expected, b.text));
    EXPECT_EQ(values[1], "x\r\ny") << "the zone keeps its own line breaks";

    // The file still ends with CR LF.
    zone.ZoneValues = {"castle", "x\r\ny"};
    clsFileOps ops;
    WriterOptions o;
    o.unixLineBreaks = true;
    auto r = SaveZone(ops, kq, o, dir.path(), zone);
    ASSERT_TRUE(r.ok()) << r.error().message;
    EXPECT_TRUE(sameText(expected + "\r\n", readFile(dir.file("castle.zonebk"))));
}

TEST(LineBreaks, WindowsModeKeepsValuesAsTheyAre) {
    TempDir dir;
    const std::string kq = dir.file("t.kq");
    writeFile(kq, minimalKq(1));
    Zone zone;
    addRecords(zone, rkMobile, {{{"MOBILE,0", "m"}, {"Desc,4", "one\r\ntwo\r\nthree"}}});
    std::vector<std::string> values{"castle"};
    auto b = build(kq, 1, zone, values);
    ASSERT_TRUE(b.ok) << b.error;
    EXPECT_TRUE(sameText(expectedText(1, {}, minimalZonePart(1), "",
                                      {{{"MOBILE = m\r\nDesc = \"one\r\ntwo\r\nthree\"\r\n"}, {}, {}}}),
                         b.text));
}

struct TrailingRow {
    const char* name;
    bool unixBreaks;
    std::string lastValue;  // of a text field, the last of the file
};

void PrintTo(const TrailingRow& r, std::ostream* os) { *os << r.name; }

const TrailingRow kTrailingRows[] = {
    {"WindowsNone", false, "end"},
    {"WindowsManyCrLf", false, "end\r\n\r\n\r\n"},
    {"UnixNone", true, "end"},
    {"UnixManyCrLf", true, "end\r\n\r\n"},
};

class TrailingBreaks : public ::testing::TestWithParam<TrailingRow> {};

TEST_P(TrailingBreaks, FileEndsWithExactlyOneCrLf) {
    const TrailingRow& row = GetParam();
    TempDir dir;
    const std::string kq = dir.file("t.kq");
    writeFile(kq, minimalKq(1));
    Zone zone;
    addRecords(zone, rkObject, {{{"OBJECT,0", "o"}, {"Last,4", row.lastValue}}});
    zone.ZoneValues = {"castle"};
    clsFileOps ops;
    WriterOptions o;
    o.codeBase = 1;
    o.unixLineBreaks = row.unixBreaks;
    auto r = SaveZone(ops, kq, o, dir.path(), zone);
    ASSERT_TRUE(r.ok()) << r.error().message;
    const std::string file = readFile(dir.file("castle.areabk"));
    const std::string lb = row.unixBreaks ? "\n" : "\r\n";
    std::string value = row.lastValue;
    if (row.unixBreaks)
        for (size_t at; (at = value.find("\r\n")) != std::string::npos;) value.replace(at, 2, "\n");
    EXPECT_TRUE(sameText(topRule() + lb + " This Zone Created with Kestrane" + lb + bottomRule() + lb + lb +
                             lb + "ZONE = castle" + lb + lb + "OBJECT = o" + lb + "Last = \"" + value +
                             "\"\r\n",
                         file));
}

INSTANTIATE_TEST_SUITE_P(Writer, TrailingBreaks, ::testing::ValuesIn(kTrailingRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
