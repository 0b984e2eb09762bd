// A zone file opened without a configuration (command line, drop, Recent
// Zones) is read with one of the dialect its name says: the active one when
// it is of that dialect, else the first such file in the configurations'
// folder; the document takes it on only when the load succeeds.
#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"
#include "document/ConfigurationForFile.h"
#include "document/ZoneDocument.h"
#include "format/Dialect.h"

namespace {

struct NameCase {
    const char* name;
    const char* path;
    int dialect;  // -1: none
};
std::ostream& operator<<(std::ostream& o, const NameCase& c) { return o << c.name; }
class DialectOfName : public ::testing::TestWithParam<NameCase> {};

TEST_P(DialectOfName, ExtensionOrSavedExtension) {
    const NameCase& c = GetParam();
    const Dialect* d = DialectOfZoneFile(c.path);
    EXPECT_EQ(d ? d->code() : -1, c.dialect) << c.path;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DialectOfName,
    ::testing::Values(NameCase{"Zone", "/w/castle.zone", 0}, NameCase{"SavedZone", "/w/castle.zonebk", 0},
                      NameCase{"Area", "castle.area", 1}, NameCase{"SavedArea", "/w/castle.areabk", 1},
                      NameCase{"Capitals", "/w/CASTLE.ZONE", 0}, NameCase{"MixedCase", "/w/Castle.Area", 1},
                      NameCase{"OtherExtension", "/w/castle.txt", -1},
                      NameCase{"ZoneThenMore", "/w/castle.zone.txt", -1},
                      NameCase{"NoDot", "/w/castlezone", -1}, NameCase{"OnlyTheExtension", "/w/.zone", -1},
                      NameCase{"FolderNamedLikeAZone", "/w/old.zone/castle", -1}, NameCase{"Empty", "", -1}),
    [](const auto& info) { return std::string(info.param.name); });

class ChoosingConfiguration : public ::testing::Test {
protected:
    ChoosingConfiguration() {
        std::filesystem::create_directories(flags());
        writeFile(flags() + "/c.kq", "[GENERAL]\nCodeBase=1\n");
        writeFile(flags() + "/B.kq", "[GENERAL]\nCodeBase=1\n");
        writeFile(flags() + "/a.kq", "[GENERAL]\nCodeBase=0\n");
        writeFile(flags() + "/odd.kq", "[GENERAL]\nCodeBase=7\n");
        writeFile(dir.file("elsewhere.kq"), "[GENERAL]\nCodeBase=1\n");
    }
    std::string flags() const { return dir.file("flags"); }
    Result<ConfigurationChoice> choose(const std::string& zone, const std::string& active, int codeBase) {
        return ConfigurationForFile(ops, zone, active, codeBase, flags());
    }
    TempDir dir;
    clsFileOps ops;
};

TEST_F(ChoosingConfiguration, TheActiveOneWhenItIsOfTheFilesDialect) {
    const auto c = choose("/w/castle.area", dir.file("elsewhere.kq"), 1);
    ASSERT_TRUE(c.ok());
    EXPECT_EQ(c->flagFile, dir.file("elsewhere.kq"));
    EXPECT_FALSE(c->switched);
}

TEST_F(ChoosingConfiguration, ElseTheFirstOfThatDialectInTheChoosersOrder) {
    // B.kq before c.kq: names compared without letter case, as the chooser lists them.
    const auto area = choose("/w/castle.areabk", flags() + "/a.kq", 0);
    ASSERT_TRUE(area.ok());
    EXPECT_EQ(area->flagFile, flags() + "/B.kq");
    EXPECT_EQ(area->codeBase, 1);
    EXPECT_TRUE(area->switched);

    const auto zone = choose("/w/castle.zone", dir.file("elsewhere.kq"), 1);
    ASSERT_TRUE(zone.ok());
    EXPECT_EQ(zone->flagFile, flags() + "/a.kq");
    EXPECT_TRUE(zone->switched);
    // An active configuration naming no dialect is no match for either.
    EXPECT_EQ(choose("/w/castle.zone", flags() + "/odd.kq", 7)->flagFile, flags() + "/a.kq");
}

TEST_F(ChoosingConfiguration, ClearRefusals) {
    const auto notZone = choose("/w/notes.txt", flags() + "/a.kq", 0);
    ASSERT_FALSE(notZone.ok());
    EXPECT_EQ(notZone.error().title, "Open Zone");
    EXPECT_EQ(
        notZone.error().message,
        "The file \"/w/notes.txt\" is not a zone file: Kestrane opens \".zone\" and \".area\" files, and the "
        "\".zonebk\" and \".areabk\" files it saves.");

    std::filesystem::remove(flags() + "/a.kq");
    const auto none = choose("/w/castle.zone", flags() + "/B.kq", 1);
    ASSERT_FALSE(none.ok());
    EXPECT_EQ(none.error().title, "Open Zone");
    EXPECT_EQ(none.error().message,
              "The file \"/w/castle.zone\" is a dialect 0 zone file (\".zone\"), and no "
              "configuration file in the folder \"" +
                  flags() + "\" is of that dialect (CodeBase=0): add one there to open such files.");
}

TEST(OpenWithConfiguration, TakesTheConfigurationOnlyWhenTheLoadSucceeds) {
    TempDir dir;
    writeFile(dir.file("zero.kq"), readFile(fixturePath("mainwindow/dialect0.kq")));
    writeFile(dir.file("one.kq"), readFile(fixturePath("mainwindow/dialect1.kq")));
    {
        // hall.areabk, as a save with the dialect 1 configuration writes it.
        ZoneDocument w;
        w.setConfiguration(dir.file("one.kq"));
        w.state().SaveDir = dir.path();
        w.newZone();
        w.zoneValuesForEditor(2);
        ASSERT_TRUE(w.commitZoneInformation({{"Name", 0, "hall"}, {"Author", 3, ""}}).ok());
        RecordCommit c;
        c.kind = rkMobile;
        c.key = "MOBILE_0";
        c.isNew = true;
        c.fields = {{"Name", 0, "troll"}, {"Pname", 3, ""}, {"Strength", 1, "4"}, {"End", 0, "troll"}};
        ASSERT_TRUE(w.commitRecord(c).ok());
        ASSERT_TRUE(w.save(false).ok());
    }
    ZoneDocument d;
    d.setConfiguration(dir.file("zero.kq"));
    d.newZone();

    // A file that cannot be read: configuration and zone as they were.
    EXPECT_FALSE(d.openWithConfiguration(dir.file("missing.areabk"), dir.file("one.kq")).ok());
    EXPECT_EQ(d.state().FlagFilePath, dir.file("zero.kq"));
    EXPECT_EQ(d.codeBase(), 0);

    const auto loaded = d.openWithConfiguration(dir.file("hall.areabk"), dir.file("one.kq"));
    ASSERT_TRUE(loaded.ok()) << loaded.error().message;
    EXPECT_EQ(d.state().FlagFilePath, dir.file("one.kq"));
    EXPECT_EQ(d.codeBase(), 1);
    EXPECT_EQ(d.state().ZoneFilePath, dir.file("hall.areabk"));
    EXPECT_EQ(d.zone().ZoneValues.at(0), "hall");
    EXPECT_FALSE(d.isModified());
}

}  // namespace
