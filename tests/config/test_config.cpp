// Reading configuration files: dialect, field lists, type codes, flag lists,
// includes, optional lists, and the errors of an unusable configuration.
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <set>

#include "TestSupport.h"
#include "config/Config.h"

namespace {
// The search is an exact, case-sensitive substring match. An empty needle is found in every
// message, so a case must give a non-empty key or hint for its check to mean anything.
bool mentions(const Error& e, const std::string& what) { return e.message.find(what) != std::string::npos; }
}  // namespace

// GoogleTest builds a new fixture object for each test, so each test starts with its own directory
// and its own clsFileOps. No configuration file exists until the test calls write().
class ConfigFile : public ::testing::Test {
protected:
    // May be called again within a test: the later text takes the place of the earlier one under
    // the same path, which the tests that change a file between two reads rely on.
    std::string write(const std::string& text) {
        writeFile(path, text);
        return path;
    }
    TempDir dir;
    // Initialised from dir, so dir has to stay declared above it: members are set up in the order
    // of their declaration.
    std::string path = dir.file("test.kq");
    // One object serves all the reads of a test. Content kept from an earlier read would therefore
    // show up as a wrong result after a second write().
    clsFileOps ops;
};

// ---- type codes

struct TypeCase {
    // Becomes the last part of the generated test name, so it has to be unique within the list and
    // made of letters and digits.
    const char* name;
    // The text that follows "P1=" in the file, both name and code.
    std::string definition;
    std::string stat;
    // The code after normalising, not the one in the definition: "Level,250" is expected as 99.
    int type;
    // How many times the message callback must run while this one definition is read.
    int weeCalls;
};

// Carries only the parameter. The test makes its own directory and file operations instead of
// using the ConfigFile fixture.
class TypeCodes : public ::testing::TestWithParam<TypeCase> {};

TEST_P(TypeCodes, AreNormalisedByTheEditorFieldList) {
    const TypeCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.file("t.kq");
    writeFile(path, "[MOBILE]\r\nparam=1\r\nP1=" + c.definition + "\r\n");
    clsFileOps ops;
    std::vector<std::string> messages;
    const auto fields =
        ReadEditorFields(ops, path, "MOBILE", [&](const std::string& m) { messages.push_back(m); });
    ASSERT_TRUE(fields.ok()) << fields.error().message;
    ASSERT_EQ(fields->size(), 1u);
    EXPECT_EQ((*fields)[0].stat, c.stat);
    EXPECT_EQ((*fields)[0].type, c.type);
    ASSERT_EQ(static_cast<int>(messages.size()), c.weeCalls);
    for (const std::string& m : messages) EXPECT_EQ(m, "WEE 1000!");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TypeCodes,
    ::testing::Values(TypeCase{"Above99IsReadOnly", "Level,250", "Level", 99, 0},
                      TypeCase{"NegativeIsName", "Level,-3", "Level", 0, 0},
                      TypeCase{"ThousandIsWeeAndReadOnly", "Level,1000", "Level", 99, 1},
                      TypeCase{"Zero", "Name,0", "Name", 0, 0}, TypeCase{"Number", "Level,1", "Level", 1, 0},
                      TypeCase{"NinetyNine", "Level,99", "Level", 99, 0},
                      TypeCase{"Hundred", "Level,100", "Level", 99, 0}, TypeCase{"Exit", "n,7", "n", 7, 0},
                      TypeCase{"BlankAroundCode", "Level, 8 ", "Level", 8, 0},
                      TypeCase{"PlusSign", "Level,+4", "Level", 4, 0},
                      TypeCase{"StatWithBrackets", "Desc[0],4", "Desc[0]", 4, 0}),
    [](const ::testing::TestParamInfo<TypeCase>& i) { return std::string(i.param.name); });

// Text the record editor would still read as a number (its rule takes what
// follows the last comma, anything else as 0), but that the writer could
// not: the configuration is refused when it is read, not at every save.
TEST(NormaliseTypeCode, KeepsTheEditorsRuleForAnyText) {
    // Text that is not a whole number gives 0 and no partial value: "1.5" is 0, not 1.
    EXPECT_EQ(NormaliseTypeCode("abc"), 0);
    EXPECT_EQ(NormaliseTypeCode(""), 0);
    EXPECT_EQ(NormaliseTypeCode("1.5"), 0);
    // Too many digits for any integer type, yet the sign still decides the end of the range: 99
    // here, 0 for the negative number below.
    EXPECT_EQ(NormaliseTypeCode("99999999999999999999999"), 99);
    EXPECT_EQ(NormaliseTypeCode("-99999999999999999999999"), 0);
}

TEST(NormaliseTypeCode, ReportsWeeOnlyForThousand) {
    // Starts as true so that the first call has to clear it. A function that only ever set the
    // flag would fail here.
    bool wee = true;
    EXPECT_EQ(NormaliseTypeCode("5", &wee), 5);
    EXPECT_FALSE(wee);
    EXPECT_EQ(NormaliseTypeCode("1000", &wee), 99);
    EXPECT_TRUE(wee);
    // Follows a call that left the flag true, so it shows two things: the flag is written on each
    // call, and 1000 is matched exactly, not as a lower bound.
    EXPECT_EQ(NormaliseTypeCode("1001", &wee), 99);
    EXPECT_FALSE(wee);
    EXPECT_EQ(NormaliseTypeCode("1000"), 99);  // no flag to set: still fine
}

TEST_F(ConfigFile, WeeReportedOncePerDefinitionAndReadingGoesOn) {
    // Two of the three definitions carry 1000, so the callback must run twice. Stopping at the
    // first one would also leave the list short of B.
    write("[OBJECT]\r\nparam=3\r\nP1=Name,0\r\nP2=A,1000\r\nP3=B,1000\r\n");
    int calls = 0;
    const auto fields = ReadEditorFields(ops, path, "OBJECT", [&](const std::string&) { ++calls; });
    ASSERT_TRUE(fields.ok());
    EXPECT_EQ(calls, 2);
    ASSERT_EQ(fields->size(), 3u);
    EXPECT_EQ((*fields)[2].stat, "B");
    EXPECT_EQ((*fields)[2].type, 99);
    // Without a message channel nothing breaks.
    EXPECT_TRUE(ReadEditorFields(ops, path, "OBJECT").ok());
}

TEST_F(ConfigFile, EditorFieldsInOrder) {
    write(readFile(fixturePath("config/example.kq")));
    const auto fields = ReadEditorFields(ops, path, "MOBILE");
    ASSERT_TRUE(fields.ok()) << fields.error().message;
    ASSERT_EQ(fields->size(), 4u);
    const std::vector<std::pair<std::string, int>> expected = {
        {"Name", 0}, {"PName", 3}, {"Mflags", 2}, {"End", 0}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ((*fields)[i].stat, expected[i].first) << i;
        EXPECT_EQ((*fields)[i].type, expected[i].second) << i;
    }
}

TEST_F(ConfigFile, DuplicateStatNameRefusedNamingSectionAndKey) {
    write("[MOBILE]\r\nparam=3\r\nP1=Name,0\r\nP2=Level,1\r\nP3=Level,3\r\n");
    const auto fields = ReadEditorFields(ops, path, "MOBILE");
    ASSERT_FALSE(fields.ok());
    const Error& e = fields.error();
    EXPECT_EQ(e.file, path);
    EXPECT_EQ(e.section, "MOBILE");
    EXPECT_EQ(e.key, "P3");
    EXPECT_TRUE(mentions(e, path)) << e.message;
    EXPECT_TRUE(mentions(e, "[MOBILE]")) << e.message;
    EXPECT_TRUE(mentions(e, "P3")) << e.message;
    EXPECT_TRUE(mentions(e, "Level")) << e.message;
    // The loaders and the writer refuse it too: of two equal names only the
    // first field could be read back from a zone file.
    const auto defs = ReadDefinitions(ops, path, "MOBILE");
    ASSERT_FALSE(defs.ok());
    EXPECT_EQ(defs.error().key, "P3");
    EXPECT_EQ(defs.error().message,
              "The configuration file \"" + path +
                  "\" cannot be used: section [MOBILE], key \"P3\" repeats the stat name "
                  "\"Level\" of an earlier definition.");
}

TEST_F(ConfigFile, StatNamesDifferingOnlyInCaseAreTheSameName) {
    // Zone files match stat names without regard to case, so name would
    // never receive a value of its own.
    write("[MOBILE]\r\nparam=2\r\nP1=Name,0\r\nP2=name,1\r\n");
    for (const Error& e :
         {ReadEditorFields(ops, path, "MOBILE").error(), ReadDefinitions(ops, path, "MOBILE").error()}) {
        EXPECT_EQ(e.key, "P2");
        EXPECT_TRUE(mentions(e, "repeats the stat name \"name\"")) << e.message;
    }
}

// ---- unusable configurations

struct BadCase {
    // Used as the generated test name, so it must be unique in the list and free of blanks and
    // punctuation.
    const char* name;
    std::optional<std::string> content;  // nullopt: no file
    // Compared exactly with the error's key. For a bad count this is "PARAM" in capitals, even
    // where the file spells it param or has no such key.
    std::string key;                     // key the error must name
    // Picks out the reason for the refusal, so a case cannot pass because the file was rejected on
    // other grounds.
    std::string hint;                    // a word the message must hold
};

class UnusableConfig : public ::testing::TestWithParam<BadCase> {};

// Both readers are held to the same errors, so that the editor and the code working from raw
// definitions refuse the same files.
TEST_P(UnusableConfig, IsAnErrorNamingFileSectionAndKey) {
    const BadCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.file("bad.kq");
    // Without content nothing is written, and the path names a file that does not exist.
    if (c.content) writeFile(path, *c.content);
    clsFileOps ops;
    // Round 0 asks ReadDefinitions, round 1 ReadEditorFields.
    for (int editor = 0; editor < 2; ++editor) {
        // Copies the error out of a result that ends with this statement. A reference into that
        // result would dangle.
        const Error e = editor ? ReadEditorFields(ops, path, "LOCATION").error()
                               : ReadDefinitions(ops, path, "LOCATION").error();
        EXPECT_FALSE(e.message.empty()) << (editor ? "editor" : "definitions");
        EXPECT_EQ(e.file, path);
        EXPECT_EQ(e.section, "LOCATION");
        EXPECT_EQ(e.key, c.key);
        // The fields above serve code, the message serves the user. File, section and key must
        // therefore stand in the text too.
        EXPECT_TRUE(mentions(e, path)) << e.message;
        EXPECT_TRUE(mentions(e, "LOCATION")) << e.message;
        EXPECT_TRUE(mentions(e, c.key)) << e.message;
        EXPECT_TRUE(mentions(e, c.hint)) << e.message;
    }
    EXPECT_FALSE(ReadEditorFields(ops, path, "LOCATION").ok());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnusableConfig,
    ::testing::Values(
        BadCase{"NoFile", std::nullopt, "PARAM", "does not exist"},
        BadCase{"NoSection", "[MOBILE]\r\nparam=1\r\nP1=Name,0\r\n", "PARAM", "missing"},
        BadCase{"NoCount", "[LOCATION]\r\nP1=Label,0\r\n", "PARAM", "missing"},
        BadCase{"EmptyCount", "[LOCATION]\r\nparam=\r\nP1=Label,0\r\n", "PARAM", "missing"},
        BadCase{"NonNumericCount", "[LOCATION]\r\nparam=ten\r\nP1=Label,0\r\n", "PARAM", "ten"},
        BadCase{"DecimalCount", "[LOCATION]\r\nparam=1.5\r\nP1=Label,0\r\n", "PARAM", "whole number"},
        BadCase{"ZeroCount", "[LOCATION]\r\nparam=0\r\n", "PARAM", "between 1 and 32766"},
        BadCase{"NegativeCount", "[LOCATION]\r\nparam=-2\r\n", "PARAM", "between 1 and 32766"},
        BadCase{"CountAboveLimit", "[LOCATION]\r\nparam=32767\r\n", "PARAM", "between 1 and 32766"},
        BadCase{"HugeCount", "[LOCATION]\r\nparam=99999999999\r\n", "PARAM", "99999999999"},
        BadCase{"CountBeyondAnyNumber", "[LOCATION]\r\nparam=999999999999999999999999\r\n", "PARAM",
                "must lie between 1 and 32766"},
        BadCase{"SignedCountBeyondAnyNumber", "[LOCATION]\r\nparam=\t-999999999999999999999999 \r\n", "PARAM",
                "must lie between 1 and 32766"},
        BadCase{"SignOnlyCount", "[LOCATION]\r\nparam=+\r\n", "PARAM", "not a whole number"},
        BadCase{"DigitsThenLetterCount", "[LOCATION]\r\nparam=12a\r\n", "PARAM", "not a whole number"},
        BadCase{"TwoSignsCount", "[LOCATION]\r\nparam=+-3\r\n", "PARAM", "not a whole number"},
        BadCase{"MissingP1", "[LOCATION]\r\nparam=2\r\nP2=Title,3\r\n", "P1", "missing"},
        BadCase{"MissingLastDefinition", "[LOCATION]\r\nparam=3\r\nP1=Label,0\r\nP2=n,7\r\n", "P3",
                "missing"},
        BadCase{"EmptyDefinition", "[LOCATION]\r\nparam=2\r\nP1=Label,0\r\nP2=\r\n", "P2", "missing"},
        BadCase{"DefinitionWithoutComma", "[LOCATION]\r\nparam=2\r\nP1=Label,0\r\nP2=Title 3\r\n", "P2",
                "comma"},
        // Type codes the writer cannot read: every save of such a record
        // would fail, even after the file is mended.
        BadCase{"TypeCodeNotANumber", "[LOCATION]\r\nparam=2\r\nP1=Label,0\r\nP2=Title,abc\r\n", "P2",
                "not a whole number (\"Title,abc\")"},
        BadCase{"TypeCodeEmpty", "[LOCATION]\r\nparam=2\r\nP1=Label,0\r\nP2=Title,\r\n", "P2",
                "not a whole number"},
        BadCase{"TypeCodeBlank", "[LOCATION]\r\nparam=2\r\nP1=Label,0\r\nP2=Title, \t\r\n", "P2",
                "not a whole number"},
        BadCase{"TypeCodeFraction", "[LOCATION]\r\nparam=2\r\nP1=Label,0\r\nP2=Title,1.5\r\n", "P2",
                "not a whole number"},
        BadCase{"TypeCodeBeyondAnyNumber", "[LOCATION]\r\nparam=1\r\nP1=Label,99999999999999999999999\r\n",
                "P1", "not a whole number"},
        BadCase{"TwoCommas", "[LOCATION]\r\nparam=2\r\nP1=Label,0\r\nP2=Title,3,4\r\n", "P2",
                "more than one comma (\"Title,3,4\")"},
        BadCase{"CommaInStatName", "[LOCATION]\r\nparam=1\r\nP1=Desc,x,4\r\n", "P1", "more than one comma"},
        BadCase{"LeadingZeroKeyIsNotTheKey", "[LOCATION]\r\nparam=1\r\nP01=Label,0\r\n", "P1", "missing"}),
    [](const ::testing::TestParamInfo<BadCase>& i) { return std::string(i.param.name); });

// ---- files that hold no 8-bit INI text

namespace {
// Holds a valid section for each of the reads made in NotIniText, so when a converted copy is
// refused, the encoding or line ends are the cause and not the content.
const std::string kSmallConfig =
    "[LOCATION]\r\nparam=1\r\nP1=Label,0\r\n[CFLAGS]\r\nFLAGS=1\r\nF1=IN_ROOM\r\n[INCLUDES]\r\nPARAM=0\r\n";

// Right for ASCII input only: each character becomes its own byte plus a zero byte. '[' (5B) turns
// into 00 5B in big-endian order and 5B 00 in little-endian order, after a two-byte mark that
// tells the order.
std::string utf16(const std::string& ascii, bool bigEndian) {
    std::string out = bigEndian ? "\xfe\xff" : "\xff\xfe";
    for (char c : ascii) {
        // Appended as a single char. A zero byte inside a string literal would end the text when a
        // std::string is built from it.
        if (bigEndian) out += '\0';
        out += c;
        if (!bigEndian) out += '\0';
    }
    return out;
}

// Drops each line feed, so "\r\n" shrinks to "\r" and the file has no line feed left.
std::string crOnly(std::string text) {
    std::string out;
    for (char c : text)
        if (c != '\n') out += c;
    return out;
}
}  // namespace

struct TextCase {
    const char* name;
    // The whole file, byte for byte. It may contain zero bytes, so its length must come from the
    // string and not from a terminator.
    std::string bytes;
    std::string hint;  // what the message must say the file is
};

class NotIniText : public ::testing::TestWithParam<TextCase> {};

TEST_P(NotIniText, IsRefusedByEveryReadSayingWhatItIs) {
    TempDir dir;
    const std::string path = dir.file("odd.kq");
    writeFile(path, GetParam().bytes);
    clsFileOps ops;
    EXPECT_EQ(ops.TextProblem(path).find(GetParam().hint) != std::string::npos, true)
        << ops.TextProblem(path);
    const Error errors[] = {ReadDefinitions(ops, path, "LOCATION").error(),
                            ReadEditorFields(ops, path, "LOCATION").error(),
                            ReadFlagList(ops, path, "CFLAGS").error(), ReadIncludes(ops, path).error()};
    for (const Error& e : errors) {
        EXPECT_EQ(e.file, path);
        EXPECT_TRUE(mentions(e, "The configuration file \"" + path + "\" cannot be used: ")) << e.message;
        EXPECT_TRUE(mentions(e, GetParam().hint)) << e.message;
    }
}

// The hints name the kind of text, not the byte order: both UTF-16 cases expect the same words.
INSTANTIATE_TEST_SUITE_P(
    Cases, NotIniText,
    ::testing::Values(TextCase{"Utf16LittleEndian", utf16(kSmallConfig, false), "it is UTF-16 text"},
                      TextCase{"Utf16BigEndian", utf16(kSmallConfig, true), "it is UTF-16 text"},
                      TextCase{"CarriageReturnsAlone", crOnly(kSmallConfig),
                               "its lines end with a carriage return alone"}),
    [](const ::testing::TestParamInfo<TextCase>& i) { return std::string(i.param.name); });

TEST_F(ConfigFile, Utf8ByteOrderMarkDoesNotHideTheFirstSection) {
    write("\xef\xbb\xbf[GENERAL]\r\nCodeBase=1\r\n" + kSmallConfig);
    EXPECT_EQ(ReadCodeBase(ops, path), 1);
    EXPECT_EQ(ops.TextProblem(path), "");
    EXPECT_TRUE(ReadDefinitions(ops, path, "LOCATION").ok());
    // A mark anywhere else is text of its line, as before.
    write(
        "[GENERAL]\r\n\xef\xbb\xbf"
        "CodeBase=1\r\n");
    EXPECT_EQ(ReadCodeBase(ops, path), 0);
}

TEST_F(ConfigFile, OverFourMebibytesIsRefused) {
    const size_t limit = 4u << 20;
    std::string text = kSmallConfig;
    const std::string comment = "; " + std::string(76, 'x') + "\r\n";
    while (text.size() + comment.size() <= limit) text += comment;
    text += std::string(limit - text.size(), ';');
    write(text);
    ASSERT_TRUE(ReadDefinitions(ops, path, "LOCATION").ok()) << "exactly 4 MiB is still read";
    write(text + ";");
    const auto r = ReadDefinitions(ops, path, "LOCATION");
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(
        mentions(r.error(), "it is " + std::to_string(limit + 1) + " bytes long, more than the 4 MiB"))
        << r.error().message;
    EXPECT_EQ(ops.uGetKeyValue(path, "LOCATION", "param", "none"), "none");
}

TEST_F(ConfigFile, HugeCountMessageSaysTheLimit) {
    // The number fits into 64 bits but not into 32, so a count cut down to an int before the range
    // check could slip through as a different value.
    write("[ZONE]\r\nPARAM=99999999999\r\n");
    const auto r = ReadDefinitions(ops, path, "ZONE");
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(mentions(r.error(), "32766")) << r.error().message;
}

// Counterpart of the CountAboveLimit case, which refuses 32767. Every field gets a name of its
// own, F1 to F32766, as a repeated one would be refused. The lines end with a line feed alone,
// which is accepted too.
TEST_F(ConfigFile, LargestCountIsAccepted) {
    std::string text = "[ZONE]\nparam=32766\n";
    for (int i = 1; i <= 32766; ++i) text += "P" + std::to_string(i) + "=F" + std::to_string(i) + ",1\n";
    write(text);
    const auto defs = ReadDefinitions(ops, path, "ZONE");
    ASSERT_TRUE(defs.ok()) << defs.error().message;
    EXPECT_EQ(defs->size(), 32766u);
    // The last entry shows that the loop over the keys includes the count itself.
    EXPECT_EQ(defs->back(), "F32766,1");
    EXPECT_TRUE(ReadEditorFields(ops, path, "ZONE").ok());
}

// ---- names, definitions, dialect

TEST_F(ConfigFile, SectionAndKeyLetterCaseDoNotMatter) {
    // The file mixes PARAM, p1 and P2 on purpose, so the numbered keys must be matched without
    // regard to case as well.
    write("[ZONE]\r\nPARAM=2\r\np1=Name,0\r\nP2=Author,3\r\n");
    EXPECT_EQ(ops.uGetKeyValue(path, "zone", "Param", ""), ops.uGetKeyValue(path, "ZONE", "param", ""));
    EXPECT_EQ(ops.uGetKeyValue(path, "zone", "Param", ""), "2");
    const auto upper = ReadDefinitions(ops, path, "ZONE");
    const auto lower = ReadDefinitions(ops, path, "zone");
    ASSERT_TRUE(upper.ok());
    ASSERT_TRUE(lower.ok());
    EXPECT_EQ(*upper, *lower);
    EXPECT_EQ(*upper, (std::vector<std::string>{"Name,0", "Author,3"}));
}

// Unlike the editor's list, this one keeps codes unchanged: 1000 and 250 are not brought down to
// 99. Only the blanks around the whole value go, those beside the comma stay, so " Weird , 250 "
// becomes "Weird , 250".
TEST_F(ConfigFile, DefinitionsAreTheTextAsRead) {
    write("[MOBILE]\r\nparam=3\r\nP1=Name,0\r\nP2=Level,1000\r\nP3= Weird , 250 \r\n");
    const auto defs = ReadDefinitions(ops, path, "MOBILE");
    ASSERT_TRUE(defs.ok());
    EXPECT_EQ(*defs, (std::vector<std::string>{"Name,0", "Level,1000", "Weird , 250"}));
}

TEST_F(ConfigFile, ChangeOnDiskSeenByTheNextRead) {
    write("[MOBILE]\r\nparam=1\r\nP1=Name,0\r\n");
    // This first read matters: it gives any content held in memory the chance to exist before the
    // file is changed.
    ASSERT_EQ(ReadEditorFields(ops, path, "MOBILE")->size(), 1u);
    write("[MOBILE]\r\nparam=2\r\nP1=Name,0\r\nP2=End,0\r\n");
    const auto fields = ReadEditorFields(ops, path, "MOBILE");
    ASSERT_TRUE(fields.ok());
    EXPECT_EQ(fields->size(), 2u);
}

struct CodeBaseCase {
    const char* name;
    // nullopt stands for no file at all, which is a different case from a file without the section
    // or key.
    std::optional<std::string> content;
    int expected;
};

class CodeBase : public ::testing::TestWithParam<CodeBaseCase> {};

// The return value is a plain number with no error beside it, so an absent file and a real 0 look
// alike to the caller.
TEST_P(CodeBase, IsReadWithZeroAsDefault) {
    TempDir dir;
    const std::string path = dir.file("c.kq");
    if (GetParam().content) writeFile(path, *GetParam().content);
    clsFileOps ops;
    EXPECT_EQ(ReadCodeBase(ops, path), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CodeBase,
    ::testing::Values(CodeBaseCase{"NoFile", std::nullopt, 0},
                      CodeBaseCase{"NoSection", "[ZONE]\r\nparam=1\r\n", 0},
                      CodeBaseCase{"NoKey", "[GENERAL]\r\n", 0},
                      CodeBaseCase{"Empty", "[GENERAL]\r\nCodeBase=\r\n", 0},
                      CodeBaseCase{"NotANumber", "[GENERAL]\r\nCodeBase=one\r\n", 0},
                      CodeBaseCase{"Zero", "[GENERAL]\r\nCodeBase=0\r\n", 0},
                      CodeBaseCase{"One", "[general]\r\ncodebase = 1\r\n", 1},
                      CodeBaseCase{"OtherIsPassedOn", "[GENERAL]\r\nCodeBase=2\r\n", 2},
                      CodeBaseCase{"NegativeIsPassedOn", "[GENERAL]\r\nCodeBase=-1\r\n", -1}),
    [](const ::testing::TestParamInfo<CodeBaseCase>& i) { return std::string(i.param.name); });

// ---- optional lists

struct OptionalCase {
    const char* name;
    // The list is passed to IsOptional exactly as written here, outer commas included or left out.
    std::string list, stat;
    bool optional;
};

class OptionalList : public ::testing::TestWithParam<OptionalCase> {};

// No file is involved: the function works on the two strings alone.
TEST_P(OptionalList, NeedsCommasOnBothSides) {
    EXPECT_EQ(IsOptional(GetParam().list, GetParam().stat), GetParam().optional);
}

INSTANTIATE_TEST_SUITE_P(Cases, OptionalList,
                         ::testing::Values(OptionalCase{"BareFirst", "Name,Short", "Name", false},
                                           OptionalCase{"BareLast", "Name,Short", "Short", false},
                                           OptionalCase{"OuterCommasFirst", ",Name,Short,", "Name", true},
                                           OptionalCase{"OuterCommasLast", ",Name,Short,", "Short", true},
                                           OptionalCase{"PartOfAName", ",Name,Short,", "Nam", false},
                                           OptionalCase{"LetterCaseCounts", ",Name,Short,", "name", false},
                                           OptionalCase{"EmptyList", "", "Name", false},
                                           OptionalCase{"Brackets", ",Desc[0],", "Desc[0]", true}),
                         [](const ::testing::TestParamInfo<OptionalCase>& i) {
                             return std::string(i.param.name);
                         });

TEST_F(ConfigFile, OptionalReadWhole) {
    write("[MOBILE]\r\nOPTIONAL=,PName,Level,\r\n[OBJECT]\r\n");
    // The outer commas must survive the read, because IsOptional would otherwise miss the first
    // and the last name.
    EXPECT_EQ(ReadOptional(ops, path, "MOBILE"), ",PName,Level,");
    EXPECT_EQ(ReadOptional(ops, path, "mobile"), ",PName,Level,");
    // A section without the key and a section that does not exist both give an empty string, so
    // having no optional fields is not an error.
    EXPECT_EQ(ReadOptional(ops, path, "OBJECT"), "");
    EXPECT_EQ(ReadOptional(ops, path, "LOCATION"), "");
}

// ---- flag lists and includes

TEST_F(ConfigFile, FlagListInKeyOrderWithMissingEntriesEmpty) {
    write("[Mflags]\r\nFLAGS=3\r\nF1=CanMissile\r\nF3=Aggressive\r\n[Empty]\r\nFLAGS=0\r\n");
    const auto flags = ReadFlagList(ops, path, "MFLAGS");
    ASSERT_TRUE(flags.ok());
    // F2 is absent but keeps its place as an empty string. Closing the gap would move Aggressive
    // from the third position to the second.
    EXPECT_EQ(*flags, (std::vector<std::string>{"CanMissile", "", "Aggressive"}));
    const auto none = ReadFlagList(ops, path, "Empty");
    // FLAGS=0 is a valid, empty list. The field counts differ here: they must be at least 1.
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none->empty());
}

TEST_F(ConfigFile, FlagCountMustBeAWholeNumberNotBelowZero) {
    write(
        "[NoCount]\r\nF1=x\r\n[Word]\r\nFLAGS=two\r\n[Negative]\r\nFLAGS=-1\r\n[Huge]\r\nFLAGS="
        "99999999999\r\n");
    for (const char* section : {"NoCount", "Word", "Negative", "Huge", "Missing"}) {
        const auto r = ReadFlagList(ops, path, section);
        ASSERT_FALSE(r.ok()) << section;
        EXPECT_EQ(r.error().section, section);
        EXPECT_EQ(r.error().key, "FLAGS");
        EXPECT_TRUE(mentions(r.error(), section)) << r.error().message;
        EXPECT_TRUE(mentions(r.error(), "FLAGS")) << r.error().message;
        EXPECT_TRUE(mentions(r.error(), path)) << r.error().message;
    }
}

TEST_F(ConfigFile, IncludesUnquoted) {
    write("[INCLUDES]\r\nPARAM=3\r\nP1=undef.h\r\nP2=\"exits.h\"\r\n");
    const auto inc = ReadIncludes(ops, path);
    ASSERT_TRUE(inc.ok());
    // The quotes around exits.h are taken off. P3 is absent and yields an empty entry instead of
    // an error, as with flags and unlike field definitions.
    EXPECT_EQ(*inc, (std::vector<std::string>{"undef.h", "exits.h", ""}));
}

// Entries without a count are refused, while a count of 0 is accepted and gives an empty list.
TEST_F(ConfigFile, IncludesNeedACount) {
    write("[INCLUDES]\r\nP1=undef.h\r\n");
    const auto r = ReadIncludes(ops, path);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().section, "INCLUDES");
    EXPECT_EQ(r.error().key, "PARAM");
    write("[INCLUDES]\r\nPARAM=0\r\n");
    ASSERT_TRUE(ReadIncludes(ops, path).ok());
    EXPECT_TRUE(ReadIncludes(ops, path)->empty());
}

TEST_F(ConfigFile, ExampleConfigurationReadsWhole) {
    // Read in place, since this test only reads and never calls write().
    const std::string example = fixturePath("config/example.kq");
    EXPECT_EQ(ReadCodeBase(ops, example), 0);
    EXPECT_EQ(*ReadIncludes(ops, example), (std::vector<std::string>{"undef.h", "exits.h"}));
    EXPECT_EQ(*ReadDefinitions(ops, example, "ZONE"), (std::vector<std::string>{"Name,0", "Author,3"}));
    EXPECT_EQ(*ReadFlagList(ops, example, "Mflags"), (std::vector<std::string>{"CanMissile", "Aggressive"}));
    EXPECT_EQ(*ReadFlagList(ops, example, "CFLAGS"), (std::vector<std::string>{"IN_ROOM", "CARRIED_BY"}));
    // Joins the two steps a caller takes: the list as ReadOptional returns it goes straight into
    // IsOptional.
    EXPECT_TRUE(IsOptional(ReadOptional(ops, example, "MOBILE"), "PName"));
}

// ---- whole numbers

struct NumberCase {
    const char* name;
    std::string text;
    bool ok;
    // Compared only where ok is true. The zeros in the failing cases are placeholders.
    long long value;
};

class WholeNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(WholeNumber, Parses) {
    // No case expects this value, so a parse that reports success without storing its number is
    // caught.
    long long v = -12345;
    EXPECT_EQ(ParseWholeNumber(GetParam().text, v), GetParam().ok);
    if (GetParam().ok) {
        EXPECT_EQ(v, GetParam().value);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WholeNumber,
    ::testing::Values(NumberCase{"Plain", "42", true, 42}, NumberCase{"Negative", "-3", true, -3},
                      NumberCase{"Plus", "+7", true, 7}, NumberCase{"Blanks", " 5\t", true, 5},
                      NumberCase{"LeadingZeros", "007", true, 7}, NumberCase{"Empty", "", false, 0},
                      NumberCase{"SignOnly", "-", false, 0}, NumberCase{"Letters", "12a", false, 0},
                      NumberCase{"InnerBlank", "1 2", false, 0}, NumberCase{"Decimal", "1.0", false, 0},
                      NumberCase{"Largest", "9223372036854775807", true, 9223372036854775807LL},
                      NumberCase{"Overflow", "9223372036854775808", false, 0}),
    [](const ::testing::TestParamInfo<NumberCase>& i) { return std::string(i.param.name); });

// ---- the shipped configurations

struct ShippedCase {
    // A bare file name. The test adds the flags/ directory, and the part before the dot becomes
    // the test name.
    const char* file;
    int codeBase;
};

class ShippedConfig : public ::testing::TestWithParam<ShippedCase> {};

TEST_P(ShippedConfig, ReadsEveryKindAndFlagSectionWithoutError) {
    const std::string path = dataPath(std::string("flags/") + GetParam().file);
    clsFileOps ops;
    // These files may be absent from a checkout. The test is then reported as skipped, not as
    // failed.
    if (!ops.foFSO.FileExists(path)) GTEST_SKIP() << path << " not present";
    EXPECT_EQ(ReadCodeBase(ops, path), GetParam().codeBase);
    ASSERT_TRUE(ReadIncludes(ops, path).ok());
    for (const std::string section : {"MOBILE", "OBJECT", "LOCATION", "ZONE"}) {
        int wee = 0;
        const auto fields = ReadEditorFields(ops, path, section, [&](const std::string&) { ++wee; });
        ASSERT_TRUE(fields.ok()) << fields.error().message;
        // A code of 1000 would only bring a message and still read well, so it has to be counted
        // separately.
        EXPECT_EQ(wee, 0) << section;
        const auto defs = ReadDefinitions(ops, path, section);
        ASSERT_TRUE(defs.ok()) << defs.error().message;
        // Both lists are indexed with the same i below, so equal length is required first.
        ASSERT_EQ(defs->size(), fields->size());
        ASSERT_FALSE(fields->empty());
        for (size_t i = 0; i < fields->size(); ++i) {
            const std::string& d = (*defs)[i];
            // One comma, a whole-number code 0..99: editor and loaders agree.
            EXPECT_EQ(d.find(','), d.rfind(',')) << section << " " << d;
            // Without a comma the check above would hold too, as both searches return npos. npos +
            // 1 wraps to 0, so the whole definition is parsed here and its name makes it fail.
            long long code = -1;
            ASSERT_TRUE(ParseWholeNumber(d.substr(d.find(',') + 1), code)) << section << " " << d;
            // Equal only if normalising changed nothing. A code of 250 would be read as 99 and
            // differ.
            EXPECT_EQ(code, (*fields)[i].type) << section << " " << d;
            // Only a field of this type has a flag section, and that section bears the field's
            // stat name.
            if ((*fields)[i].type != ftFlagList) continue;
            const auto flags = ReadFlagList(ops, path, (*fields)[i].stat);
            ASSERT_TRUE(flags.ok()) << flags.error().message;
            EXPECT_FALSE(flags->empty()) << (*fields)[i].stat;
            // A name listed twice (letter case aside) would be offered twice.
            std::set<std::string> seen;
            for (const std::string& f : *flags) {
                EXPECT_FALSE(f.empty()) << (*fields)[i].stat;
                std::string lower = f;
                // The detour through unsigned char is needed because tolower is undefined for
                // negative values, which a plain char above 127 can have.
                for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                // insert() reports false in second when the lower-cased name is already in the
                // set.
                EXPECT_TRUE(seen.insert(lower).second) << (*fields)[i].stat << " lists " << f << " twice";
            }
        }
        // Every optional name is a field of the section.
        const std::string optional = ReadOptional(ops, path, section);
        // Counts the fields found in the optional list. ",PName,Level," has three commas and two
        // names, so two fields must match. A misspelt name leaves the count one short. The empty
        // list is left out because zero commas minus one would wrap around.
        size_t listed = 0;
        for (const auto& f : *fields) listed += IsOptional(optional, f.stat) ? 1 : 0;
        if (!optional.empty()) {
            size_t commas = 0;
            for (char c : optional) commas += c == ',' ? 1 : 0;
            EXPECT_EQ(listed, commas - 1) << section << " " << optional;
        }
    }
    // Asked for by its fixed name, as the loop above reaches only the flag sections that a field
    // names.
    const auto cflags = ReadFlagList(ops, path, "CFLAGS");
    ASSERT_TRUE(cflags.ok()) << cflags.error().message;
    EXPECT_FALSE(cflags->empty());
    for (const std::string& f : *cflags) EXPECT_FALSE(f.empty());
}

INSTANTIATE_TEST_SUITE_P(Files, ShippedConfig,
                         ::testing::Values(ShippedCase{"Duskmarrow.kq", 0}, ShippedCase{"Brightwater.kq", 1}),
                         [](const ::testing::TestParamInfo<ShippedCase>& i) {
                             std::string n = i.param.file;
                             // Cuts the extension off, since a dot is not allowed in a generated
                             // test name.
                             return n.substr(0, n.find('.'));
                         });

TEST(ShippedConfigDuskmarrow, TiedLastFieldsAndLocationLayout) {
    const std::string path = dataPath("flags/Duskmarrow.kq");
    clsFileOps ops;
    if (!ops.foFSO.FileExists(path)) GTEST_SKIP() << path << " not present";
    for (const std::string section : {"MOBILE", "OBJECT"}) {
        const auto f = ReadEditorFields(ops, path, section);
        ASSERT_TRUE(f.ok());
        // front() and back() are valid here: a read that succeeds has at least one field, because
        // a count below 1 is refused.
        EXPECT_EQ(f->front().stat, "Name");
        EXPECT_EQ(f->back().stat, "End");
    }
    const auto loc = ReadEditorFields(ops, path, "LOCATION");
    ASSERT_TRUE(loc.ok());
    const std::string optional = ReadOptional(ops, path, "LOCATION");
    bool title = false, desc = false;
    for (const auto& f : *loc) {
        // Each exit field has to be in the optional list. The check sits inside the loop, so a
        // layout without exits passes it.
        if (f.type == ftExit) {
            EXPECT_TRUE(IsOptional(optional, f.stat)) << f.stat;
        }
        // rfind with position 0 can match only at the start, so this tests for a prefix: both
        // "Title" and a name such as "Title[0]" count. Once set, the flag stays true for the rest
        // of the loop.
        title = title || f.stat.rfind("Title", 0) == 0;
        desc = desc || f.stat.rfind("Desc", 0) == 0;
    }
    EXPECT_TRUE(title);
    EXPECT_TRUE(desc);
}
