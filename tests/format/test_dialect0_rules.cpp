// Dialect 0 files read the way the server's zone compiler reads them: one
// small fixture per rule, the records it gives and what the load report
// says. Each fixture was also compiled with the server's compiler, before
// and after a re-save, to see that both give the same world.
#include <gtest/gtest.h>

#include "LoaderTestUtil.h"
#include "format/Findings.h"
#include "format/Writer.h"

namespace {

const char* const kConfig = R"([GENERAL]
CodeBase=0
[INCLUDES]
PARAM=1
P1=undef.h
[ZONE]
param=2
P1=Name,0
P2=Author,3
[MOBILE]
param=6
P1=Name,0
P2=Pname,3
P3=Mflags,2
P4=Strength,1
P5=Examine,4
P6=End,0
OPTIONAL=,Pname,Mflags,Examine,
[OBJECT]
param=4
P1=Name,0
P2=Oflags,2
P3=Desc[0],4
P4=End,0
OPTIONAL=,Oflags,
[LOCATION]
param=6
P1=Label,0
P2=n,7
P3=s,7
P4=lflags,2
P5=Title,3
P6=Description,4
OPTIONAL=,n,s,
)";

std::string mob(const std::string& name, const std::string& pname = "", const std::string& flags = "",
                const std::string& strength = "", const std::string& examine = "") {
    return R(name + "|Name,0~" + name + "|Pname,3~" + pname + "|Mflags,2~" + flags + "|Strength,1~" +
             strength + "|Examine,4~" + examine + "|End,0~" + name + "|");
}
std::string obj(const std::string& name, const std::string& flags = "", const std::string& desc = "") {
    return R(name + "|Name,0~" + name + "|Oflags,2~" + flags + "|Desc[0],4~" + desc + "|End,0~" + name + "|");
}
std::string loc(const std::string& label, const std::string& n, const std::string& s,
                const std::string& flags, const std::string& title, const std::string& description) {
    return R(label + "|Label,0~" + label + "|n,7~" + n + "|s,7~" + s + "|lflags,2~" + flags + "|Title,3~" +
             title + "|Description,4~" + description + "|");
}

struct RuleCase {
    const char* name;
    std::string file;
    std::vector<std::string> mobiles = {}, objects = {}, locations = {};  // RecordStrings in file order
    Lines findings = {};                                                  // (line, kind)
};

void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class Dialect0Rules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(Dialect0Rules, ReadAsTheServerReadsIt) {
    const RuleCase& c = GetParam();
    Loaded l = loadText(kConfig, 0, c.file, "rules.zone");
    ASSERT_TRUE(l.result.ok()) << l.result.error().message;
    const std::vector<std::string>* want[3] = {&c.mobiles, &c.objects, &c.locations};
    for (const RecordKind k : ListKinds) {
        const RecordList& list = l.zone.lists[static_cast<size_t>(k)];
        ASSERT_EQ(list.count(), want[k]->size()) << KindLower(k) << "s";
        // Position 1 is the record read last.
        for (size_t i = 0; i < want[k]->size(); ++i)
            EXPECT_EQ(visible(list.at(list.count() - i).recordString), visible((*want[k])[i]))
                << KindLower(k) << " " << i;
    }
    std::string all;
    for (const LoadFinding& f : l.result->findings) all += std::to_string(f.line) + ": " + f.finding + "\n";
    EXPECT_EQ(findingLines(*l.result), c.findings) << all;

    // What was read is what a save writes and a load gives back again.
    TempDir dir;
    writeFile(dir.file("c.kq"), kConfig);
    clsFileOps ops;
    std::vector<std::string> values = l.zone.ZoneValues;
    auto text = BuildZoneText(ops, dir.file("c.kq"), WriterOptions{}, l.zone, values);
    ASSERT_TRUE(text.ok()) << text.error().message;
    Loaded back = loadText(kConfig, 0, *text, "rules.zone");
    for (const RecordKind k : ListKinds) {
        const RecordList& a = l.zone.lists[static_cast<size_t>(k)];
        const RecordList& b = back.zone.lists[static_cast<size_t>(k)];
        ASSERT_EQ(b.count(), a.count()) << visible(*text);
        for (size_t p = 1; p <= a.count(); ++p)
            EXPECT_EQ(visible(b.at(p).recordString), visible(a.at(p).recordString));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Dialect0Rules,
    ::testing::Values(
        // Line ends: LF, CR LF, a CR alone, and any mix in one file.
        RuleCase{"CrLfInAnLfFile", "%mobiles\nName = a\r\nPname = \"A\"\nEnd = a\n", {mob("a", "A")}},
        RuleCase{
            "CrAlone", "%mobiles\rName = a\rExamine = \"x\ry\"\rEnd = a\r", {mob("a", "", "", "", "x\r\ny")}},
        RuleCase{"EveryBreakMixed",
                 "%mobiles\r\nName = a\rPname = \"A\"\nEnd = a\r\n%locations\ngate;\rlflags {}\r\nG^\nD\r^\n",
                 {mob("a", "A")},
                 {},
                 {loc("gate", "", "", "", "G", "D")}},
        // A Name line while a mobile or object has no End: the next record.
        RuleCase{"NameLineEndsTheRecordBefore",
                 "%mobiles\nName = a\nPname = \"A\"\nName = b\nEnd = b\n%objects\nName = o\nName = p\n",
                 {mob("a", "A"), mob("b")},
                 {obj("o"), obj("p")},
                 {},
                 {{4, lfNoEndLine}, {8, lfNoEndLine}, {8, lfNoEndLine}}},
        // Text or blanks after a title's "^", blanks after a header's ";".
        RuleCase{"BlanksAfterTitleAndHeader",
                 "%locations\ngate n:yard; \nlflags { Dark }\nThe Gate^  \nD\n^\n",
                 {},
                 {},
                 {loc("gate", "yard", "", "Dark", "The Gate", "D")}},
        RuleCase{"TextAfterTitleAndHeader",
                 "%locations\ngate n:yard; (north)\nlflags {}\nThe Gate^ (outside)\nD\n^\n",
                 {},
                 {},
                 {loc("gate", "yard", "", "", "The Gate", "D")},
                 {{2, lfTextNotRead}, {4, lfTextNotRead}}},
        // Blanks or tabs between a key and its "=" or "{"; blanks before a key.
        RuleCase{
            "BlanksAroundKeys",
            "%mobiles\nName\t\t= a\n  Pname   =  \"A\"\nMflags\t\t{ NoGrab }\n\tStrength\t=\t5\nEnd = a\n",
            {mob("a", "A", "NoGrab", "\t5")}},
        RuleCase{"EveryEqualSignAfterAKey",
                 "%mobiles\nName == a\nPname = = \"A\"\nStrength ==5\nEnd = = a\n",
                 {mob("a", "A", "", "5")}},
        // No "=" is needed after a key: "Strength 5", "End a".
        RuleCase{"KeysWithoutEqualSign",
                 "%mobiles\nName a\nPname \"A\"\nStr 5\nEnd a\n",
                 {mob("a", "A", "", "5")}},
        RuleCase{"BlanksAndTabsAroundTheEndKey",
                 "%mobiles\nName = a\nEnd \t = a\nName = b\n\t End = b\n",
                 {mob("a"), mob("b")}},
        // A blank after an exit's ":".
        RuleCase{"BlankAfterExitColon",
                 "%locations\ngate n: yard s:\thall;\nlflags {}\nG^\nD\n^\n",
                 {},
                 {},
                 {loc("gate", "yard", "hall", "", "G", "D")}},
        // A text whose delimiter is on the line after "=".
        RuleCase{"DelimiterOnTheNextLine",
                 "%mobiles\nName = a\nExamine =\n\n  \"\nIt looks.\n\"\nEnd = a\n",
                 {mob("a", "", "", "", "It looks.\r\n")}},
        // A closing delimiter alone on its line: its line break is the text's.
        // Any other text takes the first word of the next line.
        RuleCase{"OtherTextsDoNotBeginOnTheNextLine",
                 "%mobiles\nName = a\nPname =\n\t\"A\"\nEnd = a\n%objects\nName = o\nDesc[0] =\n\"A "
                 "rock\"\nEnd = o\n",
                 {mob("a")},
                 {obj("o", "", "\"A")},
                 {},
                 {{4, lfUndelimitedValue}, {9, lfUndelimitedValue}}},
        RuleCase{"ClosingDelimiterAlone",
                 "%objects\nName = o\nDesc[0] = \"\nA rock\n\"\nEnd = o\n",
                 {},
                 {obj("o", "", "A rock\r\n")}},
        RuleCase{"AnyPunctuationDelimits",
                 "%mobiles\nName = a\nExamine = `Say \"hi\"`\nPname = (x(\nEnd = a\n",
                 {mob("a", "x", "", "", "Say \"hi\"")}},
        // A second flag line: a mobile's adds its flags; a location's is the
        // first line of the title, as the server reads it.
        RuleCase{"SecondFlagLineOfAMobile",
                 "%mobiles\nName = a\nMflags { NoGrab }\nmflags { Thief }\nEnd = a\n",
                 {mob("a", "", "NoGrab Thief")}},
        RuleCase{"SecondFlagLineOfALocation",
                 "%locations\ngate;\nlflags { A }\nlflags { B }\nG^\nD\n^\n",
                 {},
                 {},
                 {loc("gate", "", "", "A", "lflags { B }\r\nG", "D")},
                 {{4, lfFlagLineInTitle}}},
        // Keys in any letter case, and shortened to their first letters.
        RuleCase{"KeysInAnyCase",
                 "%mobiles\nNAME = a\nmflags {X}\nMFlags {Y}\nSTRENGTH = 2\nend = a\n",
                 {mob("a", "", "X Y", "2")}},
        RuleCase{"ShortenedKeys",
                 "%mobiles\nName = a\nStr = 3\nMfl {Z}\nEnd = a\n%locations\ngate;\nl {Dark}\nG^\nD\n^\n",
                 {mob("a", "", "Z", "3")},
                 {},
                 {loc("gate", "", "", "Dark", "G", "D")}},
        // Directions by their first letters, as the server reads them.
        RuleCase{"DirectionsByTheirFirstLetters",
                 "%locations\ngate north:yard so:hall;\nlflags {}\nG^\nD\n^\n",
                 {},
                 {},
                 {loc("gate", "yard", "hall", "", "G", "D")}},
        // A title over lines; an empty line after the flag line is the title's.
        RuleCase{"TitleOverLines",
                 "%locations\ngate;\nlflags {}\n\nThe\nGate^\nD\n^\n",
                 {},
                 {},
                 {loc("gate", "", "", "", "\r\nThe\r\nGate", "D")}},
        // A "^" line after an empty line is text: the description goes on.
        RuleCase{"CaretAfterEmptyLine",
                 "%locations\ngate;\nlflags {}\nG^\nOne.\n\n^\nTwo.\n^\n",
                 {},
                 {},
                 {loc("gate", "", "", "", "G", "One.\r\n\r\n^\r\nTwo.")},
                 {{7, lfTextRunsOn}}},
        // An empty title; a description starting with an empty line.
        RuleCase{"EmptyTitle",
                 "%locations\ngate;\nlflags {}\n^\n\nD\n^\n",
                 {},
                 {},
                 {loc("gate", "", "", "", "", "\r\nD")}},
        // Comments in a section are not read by the server and left out.
        RuleCase{"CommentsInSections",
                 "%mobiles\n/* guards */\nName = a\n/* Name = ghost\nEnd = ghost */\nEnd = a\n",
                 {mob("a")},
                 {},
                 {},
                 {{2, lfCommentNotKept}, {4, lfCommentNotKept}}},
        // The server gets every line without its comments, as the C
        // preprocessor leaves it: a comment inside quotes is text, and quotes
        // end at the end of their line; a comment over lines joins them.
        RuleCase{"CommentsWhereverTheyStand",
                 "%mobiles\nName = a /* the guard */\nStrength = 5 /* strong,\nvery */\nExamine = \"\nHe /* "
                 "odd */looks.\n"
                 "It's /* kept */\nSo /* a long\nnote */ on.\n\"\nPname = \"A /* kept too */\"\nEnd = a\n"
                 "%locations\ngate n:yard; /* x */\nlflags { Dark } /* none */\nThe /* big */Gate^\nD /* d\n "
                 "*/\n^\n",
                 {mob("a", "A /* kept too */", "", "5", "He looks.\r\nIt's /* kept */\r\nSo  on.\r\n")},
                 {},
                 {loc("gate", "yard", "", "Dark", "The Gate", "D ")},
                 {{2, lfCommentNotKept},
                  {3, lfCommentNotKept},
                  {6, lfCommentNotKept},
                  {8, lfCommentNotKept},
                  {14, lfCommentNotKept},
                  {15, lfCommentNotKept},
                  {16, lfCommentNotKept},
                  {17, lfCommentNotKept}}},
        // A "#" at the start of a line makes it the preprocessor's, inside a
        // record or a text too; an #include the configuration writes anyway
        // changes nothing.
        RuleCase{"PreprocessorLinesInSections",
                 "%mobiles\nName = a\n#include \"undef.h\"\nPname = \"A\"\nEnd = "
                 "a\n%locations\ngate;\nlflags {}\nG^\n"
                 "D\n#define X 1\n  # is text\n#####\n^\n",
                 {mob("a", "A")},
                 {},
                 {loc("gate", "", "", "", "G", "D\r\n  # is text")},
                 {{11, lfDroppedLine}, {13, lfDroppedLine}}},
        // A line ending in a backslash is joined with the next, as the
        // preprocessor joins them.
        RuleCase{"BackslashJoinsLines",
                 "%locations\ngate;\nlflags {}\nG^\n  /\\\n  \\/ and\\\n on\n^\n",
                 {},
                 {},
                 {loc("gate", "", "", "", "G", "  /  \\/ and on")}},
        // A flag list runs to its "}" over lines; a header to its ";".
        RuleCase{"FlagsOverLines",
                 "%mobiles\nName = a\nMflags { NoGrab\n\tThief\n }\nEnd = a\n%locations\ngate;\nlflags "
                 "{Dark\nCold}\nG^\nD\n^\n",
                 {mob("a", "", "NoGrab Thief")},
                 {},
                 {loc("gate", "", "", "Dark Cold", "G", "D")}},
        RuleCase{"FlagListWithoutItsClose",
                 "%mobiles\nName = a\nMflags { NoGrab\nStrength = 2\nEnd = a\n",
                 {mob("a", "", "NoGrab", "2")},
                 {},
                 {},
                 {{4, lfUnfinishedRecord}}},
        RuleCase{"HeaderOverLines",
                 "%locations\ngate n:yard\n   s:^door\n;\nlflags {}\nG^\nD\n^\nyard\n ;\nlflags {}\nY^\n^\n",
                 {},
                 {},
                 {loc("gate", "yard", "^door", "", "G", "D"), loc("yard", "", "", "", "Y", "")}},
        // A marker anywhere its first letters are, after blanks too.
        RuleCase{"MarkersByTheirFirstLetters",
                 "  %MOBILES of the keep\nName = a\nEnd = a\n%objects \nName = o\nEnd = o\n",
                 {mob("a")},
                 {obj("o")}},
        // A text holding a brace is still its field's line.
        RuleCase{"BraceInAText", "%mobiles\nName = a\nPname = \"a {b}\"\nEnd = a\n", {mob("a", "a {b}")}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Dialect0Zone, InformationComesBackFromTheHeadCommentAndZoneLineIsKept) {
    const std::string file =
        "/******************************************************************************\n"
        " This Zone Created with Kestrane\n"
        "===============================================================================\n"
        " Name = other\n"
        " Author = 'Al \"the\" builder'\n"
        "******************************************************************************/\n"
        "\n#include \"undef.h\"\n\n%zone:castle\n\n%mobiles\n\n%objects\n\n%locations\n";
    Loaded l = loadText(kConfig, 0, file, "castle.zone");
    ASSERT_TRUE(l.result.ok());
    // The name is the file's, as the server names the zone.
    EXPECT_EQ(l.zone.ZoneValues, (std::vector<std::string>{"castle", "Al \"the\" builder", ""}));
    EXPECT_EQ(l.zone.ZoneMarker, "castle");
    EXPECT_TRUE(l.result->findings.empty());
    TempDir dir;
    writeFile(dir.file("c.kq"), kConfig);
    clsFileOps ops;
    std::vector<std::string> values = l.zone.ZoneValues;
    auto text = BuildZoneText(ops, dir.file("c.kq"), WriterOptions{}, l.zone, values);
    ASSERT_TRUE(text.ok());
    EXPECT_NE(text->find(" Author = 'Al \"the\" builder'\r\n"), std::string::npos) << visible(*text);
    EXPECT_NE(text->find("\r\n%zone:castle\r\n\r\n%mobiles"), std::string::npos) << visible(*text);

    // A second zone in the file is told: a save writes one.
    Loaded two =
        loadText(kConfig, 0, "%zone:a\n%mobiles\nName = x\nEnd = x\n%zone:b\n%mobiles\nName = y\nEnd = y\n");
    EXPECT_EQ(two.zone.lists[0].count(), 2u);
    EXPECT_EQ(findingLines(*two.result), (Lines{{5, lfSeveralZones}, {6, lfSectionOrder}}));
    EXPECT_TRUE(two.result->saveWouldChange());
    EXPECT_EQ(two.zone.ZoneMarker, "a");
    // The server reads the part named like the file's zone: a save keeps its line.
    Loaded named =
        loadText(kConfig, 0, "%zone:other\n%zone:Castle \n%mobiles\nName = y\nEnd = y\n", "castle.zone");
    EXPECT_EQ(named.zone.ZoneMarker, "Castle ");
    EXPECT_EQ(findingLines(*named.result), (Lines{{2, lfSeveralZones}}));
}

TEST(Dialect0Zone, ServerOrderOfSectionsIsTold) {
    Loaded l = loadText(kConfig, 0, "%objects\nName = o\nEnd = o\n%mobiles\nName = a\nEnd = a\n");
    EXPECT_EQ(findingLines(*l.result), (Lines{{4, lfSectionOrder}}));
    EXPECT_TRUE(l.result->saveWouldChange());
}

TEST(Dialect0Zone, WrongNameOnTheEndLineIsTold) {
    Loaded l = loadText(kConfig, 0, "%mobiles\nName = guard\nEnd = guards\nName = cat\nEnd = CAT\n");
    ASSERT_EQ(l.zone.lists[0].count(), 2u);
    // The server compares names without regard to letter case.
    EXPECT_EQ(findingLines(*l.result), (Lines{{3, lfWrongEndName}}));
}

TEST(Dialect0Zone, IncludeLinesTheConfigurationDoesNotWriteAreTold) {
    Loaded l = loadText(kConfig, 0, "#include \"undef.h\"\n#include \"mine.h\"\n%mobiles\n");
    EXPECT_EQ(findingLines(*l.result), (Lines{{2, lfIncludeNotKept}}));
}

}  // namespace

namespace {

// The writer's own examples, read back: every zone value comes back (the
// head comment's in dialect 0, "%zone:castle" into its zone field), and a
// save writes the same bytes again.
class WritersExample : public ::testing::TestWithParam<int> {};

TEST_P(WritersExample, ReadsBackAndSavesTheSame) {
    const int codeBase = GetParam();
    // The example's configuration, with the kinds it has no records of.
    TempDir dir;
    const std::string kq = dir.file("castle.kq");
    writeFile(kq,
              readFile(fixturePath(codeBase == 0 ? "castle0.kq" : "castle1.kq")) +
                  (codeBase == 0 ? "\n[OBJECT]\nPARAM=2\nP1=Name,0\nP2=End,0\n[LOCATION]\nPARAM=1\nP1=Id,0\n"
                                 : "\n[OBJECT]\nPARAM=2\nP1=OBJECT,0\nP2=ENDOBJECT,0\n[LOCATION]\nPARAM=2\n"
                                   "P1=LOCATION,0\nP2=ENDLOCATION,0\n"));
    const std::string file = fixturePath(codeBase == 0 ? "castle.zonebk" : "castle.areabk");
    clsFileOps ops;
    Zone zone;
    auto r = LoadZone(ops, kq, codeBase, file, zone);
    ASSERT_TRUE(r.ok()) << r.error().message;
    EXPECT_TRUE(r->findings.empty()) << r->findings[0].finding;
    EXPECT_EQ(zone.ZoneValues, (std::vector<std::string>{"castle", "Al", "castle", ""}));
    WriterOptions o;
    o.codeBase = codeBase;
    std::vector<std::string> values = zone.ZoneValues;
    auto text = BuildZoneText(ops, kq, o, zone, values);
    ASSERT_TRUE(text.ok()) << text.error().message;
    EXPECT_TRUE(sameText(*text + "\r\n", readFile(file)));
}

INSTANTIATE_TEST_SUITE_P(Dialects, WritersExample, ::testing::Values(0, 1),
                         [](const auto& info) { return "Dialect" + std::to_string(info.param); });

}  // namespace
