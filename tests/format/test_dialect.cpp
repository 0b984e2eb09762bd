// What each dialect answers, and what a CodeBase naming no dialect gets:
// the file names, the tied fields, the layouts and which reader reads.
#include <gtest/gtest.h>

#include <array>

#include "config/Config.h"
#include "config/FileOps.h"
#include "format/Dialect.h"
#include "format/Loader.h"
#include "format/ZoneReader.h"

namespace {

struct DialectRow {
    const char* name;
    int codeBase;
    bool known;
    int editsAs;          // the dialect the record editor works with
    const char* problem;  // what a refusal says of it
};

class DialectChoice : public ::testing::TestWithParam<DialectRow> {};

TEST_P(DialectChoice, UnknownNumbersAreRefusedButEditedAsDialect0) {
    const DialectRow& r = GetParam();
    const Dialect* d = DialectFor(r.codeBase);
    EXPECT_EQ(d != nullptr, r.known);
    if (d) {
        EXPECT_EQ(d->code(), r.codeBase);
    }
    EXPECT_EQ(EditingDialect(r.codeBase).code(), r.editsAs);
    EXPECT_EQ(CodeBaseProblem(r.codeBase), r.problem);
}

INSTANTIATE_TEST_SUITE_P(
    Dialect, DialectChoice,
    ::testing::Values(DialectRow{"zero", 0, true, 0, ""}, DialectRow{"one", 1, true, 1, ""},
                      DialectRow{"two", 2, false, 0, "must be 0 or 1 (it is 2)"},
                      DialectRow{"minus_one", -1, false, 0, "must be 0 or 1 (it is -1)"},
                      DialectRow{"large", 100000, false, 0, "must be 0 or 1 (it is 100000)"}),
    [](const auto& info) { return std::string(info.param.name); });

// The one text of a refused CodeBase, in each caller's frame: the load's
// message and the command-line tool's, which shows the value as written.
TEST(DialectRefusal, OneTextInEachFrame) {
    EXPECT_EQ(DialectCodesText(), "0 or 1");
    EXPECT_EQ(CodeBaseProblem(-1, "99999999999"), "must be 0 or 1 (it is 99999999999)");
    EXPECT_EQ(CodeBaseProblem(1, "1"), "");
    clsFileOps ops;
    Zone zone;
    const Result<LoadReport> loaded = LoadZoneBytes(ops, "c.kq", 2, "", "castle.zone", zone);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(
        loaded.error().message,
        "The configuration file \"c.kq\" cannot be used: section [GENERAL], key \"CodeBase\" must be 0 or 1 "
        "(it is 2).");
    EXPECT_EQ(loaded.error().key, "CodeBase");
}

struct AnswerRow {
    int codeBase;
    const char* extension;
    const char* saved;
    std::array<bool, 4> tied;  // mobile, object, location, zone information
    RecordLayout locations;
    const char* mobilesMarker;
    char flagSeparator;
    ZoneLayout zone;
    const char* caption;
    // The forms of the types the dialects differ in: flag list, long text
    // written plain, read-only holding "*" and holding "x".
    std::array<FieldForm, 4> forms;
};

class DialectAnswers : public ::testing::TestWithParam<AnswerRow> {};

TEST_P(DialectAnswers, AsTheFilesOfTheDialectNeed) {
    const AnswerRow& r = GetParam();
    const Dialect& d = *DialectFor(r.codeBase);
    EXPECT_EQ(d.extension(), r.extension);
    EXPECT_EQ(d.savedExtension(), r.saved);
    EXPECT_EQ(d.chooserPatterns(),
              (std::vector<std::string>{std::string("*") + r.extension, std::string("*") + r.saved}));
    for (const RecordKind kind : {rkMobile, rkObject, rkLocation, rkZone})
        EXPECT_EQ(d.hasTiedLastField(kind), r.tied[kind]) << "kind " << kind;
    EXPECT_EQ(d.recordLayout(rkMobile), RecordLayout::KeyLines);
    EXPECT_EQ(d.recordLayout(rkObject), RecordLayout::KeyLines);
    EXPECT_EQ(d.recordLayout(rkLocation), r.locations);
    EXPECT_EQ(d.sectionMarker(rkMobile), r.mobilesMarker);
    EXPECT_EQ(d.flagSeparator(), r.flagSeparator);
    EXPECT_EQ(d.zoneLayout(), r.zone);
    EXPECT_STREQ(d.zoneInfoCaption(), r.caption);
    EXPECT_EQ(d.fieldForm(rkMobile, ftFlagList, "a"), r.forms[0]);
    EXPECT_EQ(d.fieldForm(rkMobile, ftLongText2, "a"), r.forms[1]);
    EXPECT_EQ(d.fieldForm(rkObject, ftReadOnly, "*"), r.forms[2]);
    EXPECT_EQ(d.fieldForm(rkObject, ftReadOnly, "x"), r.forms[3]);
    // What both share: percent only for mobiles, texts quoted.
    EXPECT_EQ(d.fieldForm(rkMobile, ftPercent, "5"), FieldForm::Plain);
    EXPECT_EQ(d.fieldForm(rkObject, ftPercent, "5"), FieldForm::Nothing);
    EXPECT_EQ(d.fieldForm(rkLocation, ftLongText, "a"), FieldForm::Quoted);
}

INSTANTIATE_TEST_SUITE_P(
    Dialect, DialectAnswers,
    ::testing::Values(AnswerRow{0,
                                ".zone",
                                ".zonebk",
                                {true, true, false, false},
                                RecordLayout::LocationBlock,
                                "%mobiles",
                                ' ',
                                ZoneLayout::HeadComment,
                                "Zone Properties",
                                {FieldForm::Braces, FieldForm::Nothing, FieldForm::Plain, FieldForm::Plain}},
                      AnswerRow{1,
                                ".area",
                                ".areabk",
                                {true, true, true, true},
                                RecordLayout::KeyLines,
                                "",
                                ',',
                                ZoneLayout::ZoneBlock,
                                "Area Properties",
                                {FieldForm::Plain, FieldForm::Plain, FieldForm::NameOnly, FieldForm::Plain}}),
    [](const auto& info) { return "dialect" + std::to_string(info.param.codeBase); });

// The same text read through each dialect: only the dialect 1 reader sees
// the block, only the dialect 0 reader the section; a number naming no
// dialect reads nothing.
TEST(DialectRead, EachDialectReadsItsOwnShape) {
    const std::string text =
        "%mobiles\r\n\r\nName = zero\r\nEnd = zero\r\n\r\nMOBILE = one\r\nENDMOBILE = one\r\n";
    for (const auto& [codeBase, defs, want] :
         {std::tuple<int, std::vector<std::string>, std::vector<std::string>>{
              0, {"Name,0", "End,0"}, {"zero"}},
          {1, {"MOBILE,0", "ENDMOBILE,0"}, {"one"}},
          {2, {"Name,0", "End,0"}, {}}}) {
        std::array<SectionData, 4> sections;
        sections[0] = MakeSectionData(defs);
        for (size_t s = 1; s < 4; ++s) sections[s] = MakeSectionData({});
        ZoneReadInput in;
        in.codeBase = codeBase;
        in.sections = &sections;
        const ZoneReadOutput out = ReadZoneText(text, in);
        std::vector<std::string> names;
        for (const std::string& rs : out.records[0]) names.push_back(rs.substr(0, rs.find(FieldSep)));
        EXPECT_EQ(names, want) << "dialect " << codeBase;
    }
}

}  // namespace
