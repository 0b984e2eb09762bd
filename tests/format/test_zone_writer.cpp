// The writer's parts on their own: the configuration read once into a value,
// the check of the zone values against it, and the text written from that
// value alone, without the configuration file.
#include <gtest/gtest.h>

#include <cstdio>

#include "WriterTestSupport.h"
#include "format/Dialect.h"
#include "format/ZoneWriter.h"

using namespace wt;

namespace {

class ZoneWriterCastle : public ::testing::TestWithParam<CastleCase> {};

TEST_P(ZoneWriterCastle, WritesFromTheConfigurationReadOnceWithoutItsFile) {
    const CastleCase& c = GetParam();
    TempDir dir;
    const std::string kq = dir.file("c.kq");
    writeFile(kq, readFile(fixturePath(c.kq)));
    Zone zone = castleZone(c);
    const std::vector<std::string> valuesBefore = zone.ZoneValues;

    clsFileOps ops;
    const Result<ZoneWriteConfig> config = ReadZoneWriteConfig(ops, kq, c.codeBase);
    ASSERT_TRUE(config.ok()) << config.error().message;
    EXPECT_EQ(config->dialect, DialectFor(c.codeBase));
    EXPECT_EQ(config->flagFile, kq);
    EXPECT_EQ(config->includes, (std::vector<std::string>{"undef.h", "exits.h"}));
    ASSERT_EQ(config->zoneFields.size(), 3u);
    EXPECT_EQ(config->zoneFields[1].stat, "Author");
    EXPECT_EQ(config->zoneFields[1].type, 3);
    EXPECT_EQ(config->optional[rkMobile], ",Level,");
    ASSERT_EQ(std::remove(kq.c_str()), 0);

    const std::string expected = readFile(fixturePath(c.expected));
    const Result<std::string> text = WriteZoneText({*config, zone, zone.ZoneValues, false});
    ASSERT_TRUE(text.ok()) << text.error().message;
    EXPECT_TRUE(sameText(expected, *text + "\r\n"));
    const Result<std::string> again = WriteZoneText({*config, zone, zone.ZoneValues, false});
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(*again, *text);

    std::string zoneFilePath;
    const Result<SaveOutcome> saved = SaveZone(*config, false, dir.path(), zone, zoneFilePath);
    ASSERT_TRUE(saved.ok()) << saved.error().message;
    EXPECT_EQ(saved->writtenPath, dir.file(c.expected));
    EXPECT_EQ(zoneFilePath, saved->zoneFilePath);
    EXPECT_TRUE(sameText(expected, readFile(saved->writtenPath)));
    EXPECT_EQ(zone.ZoneValues, valuesBefore);
}

INSTANTIATE_TEST_SUITE_P(Writer, ZoneWriterCastle, ::testing::ValuesIn(kCastleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReadZoneWriteConfig, RefusesANumberThatNamesNoDialectAsBuildZoneTextDoes) {
    TempDir dir;
    const std::string kq = dir.file("c.kq");
    writeFile(kq, minimalKq(2));
    clsFileOps ops;
    const Result<ZoneWriteConfig> config = ReadZoneWriteConfig(ops, kq, 2);
    ASSERT_FALSE(config.ok());
    EXPECT_EQ(config.error().message,
              "The configuration file \"" + kq +
                  "\" names the dialect 2 (section [GENERAL], key \"CodeBase\"); only zone "
                  "files of dialect 0 or 1 can be written.");
    EXPECT_EQ(config.error().section, "GENERAL");
    EXPECT_EQ(config.error().key, "CodeBase");

    Zone zone;
    zone.ZoneValues = {"castle", ""};
    const Result<std::string> built = BuildZoneText(ops, kq, WriterOptions{2, false}, zone, zone.ZoneValues);
    ASSERT_FALSE(built.ok());
    EXPECT_EQ(built.error().message, config.error().message);
}

// CheckZoneValues on a configuration made in memory: no file is read.
struct ValuesRow {
    const char* name;
    int codeBase;
    std::vector<std::string> values;  // for the fields Name,0  Author,3  %zone,0
    std::string refused;              // "" when the values can be written
};

void PrintTo(const ValuesRow& r, std::ostream* os) { *os << r.name; }

const ValuesRow kValuesRows[] = {
    {"WritableInBoth0", 0, {"castle", "Al", "castle"}, ""},
    {"WritableInBoth1", 1, {"castle", "Al", "castle"}, ""},
    {"TooFewValues",
     0,
     {"castle", "Al"},
     "The zone information holds 2 values, but the configuration file \"c.kq\" defines 3 zone fields "
     "(section "
     "[ZONE]). Open and confirm the zone information first."},
    {"CommentEndInTheHeadComment",
     0,
     {"castle", "Al */", "castle"},
     "The zone information cannot be saved: its field Author holds \"*/\", which would end the comment at "
     "the head of "
     "the zone file that holds it. Change it in the zone information and save again."},
    {"CommentEndInTheZoneBlock", 1, {"castle", "Al */", "castle"}, ""},
    {"ColonLineOverTwoLines",
     0,
     {"castle", "Al", "cas\r\ntle"},
     "The zone information cannot be saved: its field %zone runs over several lines, which its line "
     "\"%zone:\" "
     "cannot. Change it in the zone information and save again."},
    {"EveryDelimiter",
     1,
     {"castle", "\"'^!#$%&()*+,-./:;<=>?@[\\]_`{|}~", "castle"},
     "The zone information cannot be saved: its field Author holds every character that could delimit it. "
     "Change it "
     "in the zone information and save again."},
};

class ZoneValuesCheck : public ::testing::TestWithParam<ValuesRow> {};

TEST_P(ZoneValuesCheck, RefusesWhatTheZoneFileCannotGiveBack) {
    const ValuesRow& r = GetParam();
    ZoneWriteConfig config;
    config.dialect = DialectFor(r.codeBase);
    config.flagFile = "c.kq";
    config.zoneFields = {{"Name", 0}, {"Author", 3}, {"%zone", 0}};
    const Status s = CheckZoneValues(config, r.values);
    if (r.refused.empty()) {
        EXPECT_TRUE(s.ok()) << s.error().message;
        Zone zone;
        EXPECT_TRUE(WriteZoneText({config, zone, r.values, false}).ok());
        return;
    }
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().message, r.refused);
    Zone zone;
    const Result<std::string> text = WriteZoneText({config, zone, r.values, false});
    ASSERT_FALSE(text.ok());
    EXPECT_EQ(text.error().message, r.refused);
}

INSTANTIATE_TEST_SUITE_P(Writer, ZoneValuesCheck, ::testing::ValuesIn(kValuesRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
