// Every way a save can be refused or fail: the configuration, the records,
// the zone name and the file system. None of them may touch an existing file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "AsUser.h"
#include "WriterTestSupport.h"

using namespace wt;
namespace fs = std::filesystem;

namespace {

const std::string kGoodKq =
    "[GENERAL]\r\nCodeBase=0\r\n[INCLUDES]\r\nPARAM=1\r\nP1=a.h\r\n[ZONE]\r\nPARAM=2\r\nP1=Name,0\r\nP2="
    "Author,3\r\n";

Zone goodZone() {
    Zone z;
    z.ZoneValues = {"castle", "Al", ""};
    addRecords(z, rkMobile, {{{"Name,0", "guard"}, {"Say,3", "halt"}}});
    return z;
}

std::vector<std::string> entries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// ---- configuration -------------------------------------------------------------

struct ConfigRow {
    const char* name;
    std::string kq;  // "" = no configuration file at all
    int codeBase;
    std::vector<std::string> mentions;  // texts the message must hold
    std::string section, key;
};

void PrintTo(const ConfigRow& r, std::ostream* os) { *os << r.name; }

std::string replaced(std::string s, const std::string& from, const std::string& to) {
    const size_t p = s.find(from);
    if (p != std::string::npos) s.replace(p, from.size(), to);
    return s;
}

std::vector<ConfigRow> configRows() {
    return {
        {"IncludesCountMissing",
         replaced(kGoodKq, "PARAM=1\r\n", ""),
         0,
         {"INCLUDES", "PARAM", "missing"},
         "INCLUDES",
         "PARAM"},
        {"IncludesCountEmpty",
         replaced(kGoodKq, "PARAM=1\r\n", "PARAM=\r\n"),
         0,
         {"INCLUDES", "PARAM"},
         "INCLUDES",
         "PARAM"},
        {"IncludesCountNotANumber",
         replaced(kGoodKq, "PARAM=1\r\n", "PARAM=one\r\n"),
         0,
         {"INCLUDES", "PARAM", "whole number"},
         "INCLUDES",
         "PARAM"},
        {"IncludesCountFraction",
         replaced(kGoodKq, "PARAM=1\r\n", "PARAM=1.5\r\n"),
         0,
         {"INCLUDES", "PARAM"},
         "INCLUDES",
         "PARAM"},
        {"ZoneCountMissing",
         replaced(kGoodKq, "PARAM=2\r\n", ""),
         0,
         {"ZONE", "PARAM", "missing"},
         "ZONE",
         "PARAM"},
        {"ZoneCountEmpty",
         replaced(kGoodKq, "PARAM=2\r\n", "PARAM=  \r\n"),
         1,
         {"ZONE", "PARAM"},
         "ZONE",
         "PARAM"},
        {"ZoneCountNotANumber",
         replaced(kGoodKq, "PARAM=2\r\n", "PARAM=2x\r\n"),
         0,
         {"ZONE", "PARAM", "whole number"},
         "ZONE",
         "PARAM"},
        {"ZoneDefinitionWithoutComma",
         replaced(kGoodKq, "Author,3", "Author"),
         0,
         {"ZONE", "P2", "comma"},
         "ZONE",
         "P2"},
        {"ZoneDefinitionMissing",
         replaced(kGoodKq, "P2=Author,3\r\n", ""),
         1,
         {"ZONE", "P2", "missing"},
         "ZONE",
         "P2"},
        {"ZoneTypeNotANumber",
         replaced(kGoodKq, "Author,3", "Author,x"),
         0,
         {"ZONE", "P2", "whole number", "Author,x"},
         "ZONE",
         "P2"},
        {"ZoneTypeAfterFirstCommaNotANumber",
         replaced(kGoodKq, "Author,3", "Author,3,3"),
         1,
         {"ZONE", "P2", "more than one comma", "Author,3,3"},
         "ZONE",
         "P2"},
        {"ZoneTypeEmpty",
         replaced(kGoodKq, "Author,3", "Author,"),
         0,
         {"ZONE", "P2", "whole number"},
         "ZONE",
         "P2"},
        {"NoConfigurationFile", "", 0, {"does not exist"}, "ZONE", ""},
        {"DialectTwo", kGoodKq, 2, {"CodeBase", "2"}, "GENERAL", "CodeBase"},
        {"DialectMinusOne", kGoodKq, -1, {"CodeBase", "-1"}, "GENERAL", "CodeBase"},
    };
}

class ConfigFailure : public ::testing::TestWithParam<ConfigRow> {};

TEST_P(ConfigFailure, StopsBeforeTheFileIsTouched) {
    const ConfigRow& row = GetParam();
    TempDir dir;
    const std::string kq = dir.file("t.kq");
    if (!row.kq.empty()) writeFile(kq, row.kq);
    const std::string ext = row.codeBase == 1 ? ".areabk" : ".zonebk";
    const std::string existing = dir.file("castle" + ext);
    writeFile(existing, "previous save\r\n");

    Zone zone = goodZone();
    // A quoted zone value that a successful build would rewrite.
    zone.ZoneValues[1] = "a\"b'c^d";
    clsFileOps ops;
    WriterOptions o;
    o.codeBase = row.codeBase;
    std::string zoneFilePath = "before";
    auto r = SaveZone(ops, kq, o, dir.path(), zone, zoneFilePath);
    ASSERT_FALSE(r.ok());
    for (const std::string& m : row.mentions)
        EXPECT_NE(r.error().message.find(m), std::string::npos) << r.error().message;
    EXPECT_NE(r.error().message.find("not saved"), std::string::npos) << r.error().message;
    EXPECT_EQ(r.error().section, row.section);
    if (!row.key.empty()) {
        EXPECT_EQ(r.error().key, row.key);
    }
    EXPECT_EQ(readFile(existing), "previous save\r\n");
    EXPECT_EQ(zoneFilePath, "before");
    EXPECT_EQ(entries(dir.path()).size(), row.kq.empty() ? 1u : 2u);
}

INSTANTIATE_TEST_SUITE_P(Writer, ConfigFailure, ::testing::ValuesIn(configRows()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ConfigFailure, FewerZoneValuesThanZoneFields) {
    TempDir dir;
    const std::string kq = dir.file("t.kq");
    writeFile(kq, kGoodKq);
    Zone zone = goodZone();
    zone.ZoneValues = {"castle"};  // a new zone whose information was never confirmed
    clsFileOps ops;
    auto r = SaveZone(ops, kq, WriterOptions{}, dir.path(), zone);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().message.find("1 values"), std::string::npos) << r.error().message;
    EXPECT_NE(r.error().message.find("2 zone fields"), std::string::npos) << r.error().message;
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"t.kq"});
    zone.ZoneValues.clear();
    EXPECT_FALSE(SaveZone(ops, kq, WriterOptions{}, dir.path(), zone).ok());
}

TEST(ConfigFailure, ExactlyAsManyZoneValuesAsFieldsIsEnough) {
    TempDir dir;
    const std::string kq = dir.file("t.kq");
    writeFile(kq, kGoodKq);
    Zone zone = goodZone();
    zone.ZoneValues = {"castle", "Al"};
    clsFileOps ops;
    EXPECT_TRUE(SaveZone(ops, kq, WriterOptions{}, dir.path(), zone).ok());
}

// ---- records --------------------------------------------------------------------

struct RecordFailureRow {
    const char* name;
    int codeBase;
    RecordKind kind;
    std::string badField;  // the raw element between two FieldSeps
    std::string problem;
};

void PrintTo(const RecordFailureRow& r, std::ostream* os) { *os << r.name; }

const RecordFailureRow kRecordFailures[] = {
    {"MobileFieldWithoutComma", 0, rkMobile, std::string("Say") + ValueSep + "halt", "no comma"},
    {"ObjectFieldWithoutValueSep", 1, rkObject, "Say,3halt", "no value separator"},
    {"LocationFieldWithoutValueSep", 0, rkLocation, "Say,3", "no value separator"},
    {"LocationTypeNotANumber", 1, rkLocation, std::string("Say,x") + ValueSep + "halt", "not a whole number"},
    {"CommaOnlyInValue", 0, rkObject, std::string("Say") + ValueSep + "a,b", "no comma"},
    {"EmptyTypeCode", 1, rkMobile, std::string("Say,") + ValueSep + "halt", "not a whole number"},
};

class RecordFailure : public ::testing::TestWithParam<RecordFailureRow> {};

TEST_P(RecordFailure, NamesKindRecordAndFieldAndWritesNothing) {
    const RecordFailureRow& row = GetParam();
    TempDir dir;
    const std::string kq = dir.file("t.kq");
    writeFile(kq, kGoodKq);
    const std::string existing = dir.file(row.codeBase == 1 ? "castle.areabk" : "castle.zonebk");
    writeFile(existing, "previous save\r\n");
    Zone zone = goodZone();
    RecordList& list = zone.lists[row.kind];
    // A sound record before the broken one: the failure is still total.
    list.insertTop("bad", "rusty key");
    list.setRecordString("bad", std::string("rusty key") + FieldSep + "Name,0" + ValueSep + "rusty key" +
                                    FieldSep + row.badField + FieldSep);
    addRecords(zone, row.kind, {{{"Name,0", "first"}}});
    zone.ZoneValues[1] = "a\"b'c^d";  // quoted before the records are reached
    clsFileOps ops;
    WriterOptions o;
    o.codeBase = row.codeBase;
    auto r = SaveZone(ops, kq, o, dir.path(), zone);
    ASSERT_FALSE(r.ok());
    const std::string& m = r.error().message;
    EXPECT_NE(m.find(KindLower(row.kind) + " \"rusty key\""), std::string::npos) << m;
    EXPECT_NE(m.find("field 2"), std::string::npos) << m;
    EXPECT_NE(m.find("Say"), std::string::npos) << m;
    EXPECT_NE(m.find(row.problem), std::string::npos) << m;
    EXPECT_EQ(r.error().section, KindSections[row.kind]);
    EXPECT_EQ(readFile(existing), "previous save\r\n");
    EXPECT_EQ(zone.ZoneValues[1], "a\"b'c^d") << "a failed save leaves the zone values as they were";

    // The pure build alone restores them too.
    std::vector<std::string> values = zone.ZoneValues;
    EXPECT_FALSE(BuildZoneText(ops, kq, o, zone, values).ok());
    EXPECT_EQ(values, zone.ZoneValues);
}

INSTANTIATE_TEST_SUITE_P(Writer, RecordFailure, ::testing::ValuesIn(kRecordFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- zone names -------------------------------------------------------------------

struct NameRow {
    const char* name;
    std::string zoneName;  // zone text: Latin-1
    bool accepted;
    std::string fileName = "";  // the file's name without extension, when not zoneName itself
};

void PrintTo(const NameRow& r, std::ostream* os) { *os << r.name; }

const NameRow kNames[] = {
    {"Empty", "", false},
    {"Dot", ".", false},
    {"DotDot", "..", false},
    {"Slash", "a/b", false},
    {"LeadingSlash", "/etc/castle", false},
    {"Backslash", "a\\b", false},
    {"ParentBackslash", "..\\castle", false},
    {"ParentSlash", "../castle", false},
    {"Tab", "cas\ttle", false},
    {"LineFeed", "castle\n", false},
    {"CarriageReturn", "castle\r", false},
    {"Escape", "\x1b[0m", false},
    {"Delete", "cas\x7ftle", false},
    {"Plain", "castle", true},
    {"Spaces", "my old castle", true},
    {"LeadingAndTrailingSpaces", " castle ", true},
    {"Dots", "castle.v2", true},
    {"ThreeDots", "...", true},
    {"LeadingDotDot", "..castle", true},
    // A file name is in the file system's encoding (UTF-8), not Latin-1.
    {"Latin1", "ch\xe2teau", true, "ch\xc3\xa2teau"},
    {"Latin1Symbols", "\xa9\xbd\xff", true, "\xc2\xa9\xc2\xbd\xc3\xbf"},
    {"Punctuation", "castle(1)&[x]", true},
};

class ZoneName : public ::testing::TestWithParam<NameRow> {};

TEST_P(ZoneName, UnsafeNamesAreRefusedOthersUsedUnchanged) {
    const NameRow& row = GetParam();
    EXPECT_EQ(CheckZoneName(row.zoneName).ok(), row.accepted);
    TempDir dir;
    const std::string saveDir = dir.file("Zones");
    fs::create_directory(saveDir);
    const std::string kq = dir.file("t.kq");
    writeFile(kq, kGoodKq);
    Zone zone = goodZone();
    zone.ZoneValues[0] = row.zoneName;
    clsFileOps ops;
    std::string zoneFilePath = "before";
    auto r = SaveZone(ops, kq, WriterOptions{}, saveDir, zone, zoneFilePath);
    EXPECT_EQ(r.ok(), row.accepted) << (r.ok() ? std::string() : r.error().message);
    if (row.accepted) {
        const std::string file = row.fileName.empty() ? row.zoneName : row.fileName;
        EXPECT_EQ(entries(saveDir), std::vector<std::string>{file + ".zonebk"});
        EXPECT_EQ(zoneFilePath, saveDir + "/" + file + ".zone");
    } else {
        EXPECT_TRUE(entries(saveDir).empty());
        EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"Zones", "t.kq"}));
        EXPECT_EQ(zoneFilePath, "before");
        EXPECT_FALSE(r.error().message.empty());
        EXPECT_EQ(r.error().message.find('\n'), std::string::npos)
            << "the message shows no raw control character";
    }
}

INSTANTIATE_TEST_SUITE_P(Writer, ZoneName, ::testing::ValuesIn(kNames),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- file system ------------------------------------------------------------------

class WriteFailure : public ::testing::Test {
protected:
    void SetUp() override {
        kq = dir.file("t.kq");
        writeFile(kq, kGoodKq);
        zone = goodZone();
    }
    Result<SaveOutcome> save(const std::string& saveDir) {
        clsFileOps ops;
        return SaveZone(ops, kq, WriterOptions{}, saveDir, zone, zoneFilePath);
    }
    TempDir dir;
    std::string kq;
    Zone zone;
    std::string zoneFilePath;
};

TEST_F(WriteFailure, FolderDoesNotExist) {
    const std::string missing = dir.file("nowhere");
    zone.ZoneValues[1] = "a\"b'c^d";
    auto r = save(missing);
    EXPECT_EQ(zone.ZoneValues[1], "a\"b'c^d");
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().message.find("does not exist"), std::string::npos) << r.error().message;
    EXPECT_NE(r.error().message.find(missing), std::string::npos) << r.error().message;
    // The new name is known even though nothing could be written.
    EXPECT_EQ(zoneFilePath, missing + "/castle.zone");
    EXPECT_FALSE(fs::exists(missing));
}

TEST_F(WriteFailure, FolderIsARegularFile) {
    const std::string notAFolder = dir.file("plain");
    writeFile(notAFolder, "x");
    auto r = save(notAFolder);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().message.find("does not exist"), std::string::npos) << r.error().message;
    EXPECT_EQ(readFile(notAFolder), "x");
}

TEST_F(WriteFailure, FolderUnderARegularFileIsRefusedByTheWrite) {
    // Called directly, the replacing write names the failure too.
    const std::string notAFolder = dir.file("plain");
    writeFile(notAFolder, "x");
    const Status s = WriteFileReplacing(notAFolder + "/castle.zonebk", "text");
    ASSERT_FALSE(s.ok());
    EXPECT_NE(s.error().message.find("does not exist"), std::string::npos) << s.error().message;
    EXPECT_NE(s.error().message.find(notAFolder + "/castle.zonebk"), std::string::npos) << s.error().message;
}

TEST_F(WriteFailure, NoSaveFolderSet) {
    auto r = save("");
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().message.find("does not exist"), std::string::npos) << r.error().message;
}

TEST_F(WriteFailure, NoPermissionForTheFolder) {
    RUN_BODY_AS_UNPRIVILEGED_USER();
    const std::string ro = dir.file("ro");
    fs::create_directory(ro);
    writeFile(ro + "/castle.zonebk", "previous save\r\n");
    ASSERT_EQ(::chmod(ro.c_str(), 0555), 0);
    auto r = save(ro);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().message.find("No permission"), std::string::npos) << r.error().message;
    EXPECT_NE(r.error().message.find(ro + "/castle.zonebk"), std::string::npos) << r.error().message;
    EXPECT_EQ(readFile(ro + "/castle.zonebk"), "previous save\r\n");
    EXPECT_EQ(entries(ro), std::vector<std::string>{"castle.zonebk"});
}

// Root too: the file's mode says it is not to be written.
TEST_F(WriteFailure, ReadOnlyTargetIsNotReplaced) {
    const std::string target = dir.file("castle.zonebk");
    writeFile(target, "previous save\r\n");
    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
    auto r = save(dir.path());
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().message.find("No permission"), std::string::npos) << r.error().message;
    EXPECT_EQ(readFile(target), "previous save\r\n");
}

TEST_F(WriteFailure, TargetIsAFolderDiskErrorLeavesNoTemporaryFile) {
    fs::create_directory(dir.file("castle.zonebk"));
    writeFile(dir.file("castle.zonebk") + "/inside", "kept");
    auto r = save(dir.path());
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().message.find(dir.file("castle.zonebk")), std::string::npos) << r.error().message;
    EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"castle.zonebk", "t.kq"}));
    EXPECT_EQ(readFile(dir.file("castle.zonebk") + "/inside"), "kept");
    EXPECT_EQ(zoneFilePath, dir.file("castle.zone"));
}

TEST_F(WriteFailure, NameTooLongForTheFileSystem) {
    zone.ZoneValues[0] = std::string(300, 'n');
    ASSERT_TRUE(CheckZoneName(zone.ZoneValues[0]).ok());
    auto r = save(dir.path());
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().message.find("Could not write"), std::string::npos) << r.error().message;
    EXPECT_NE(r.error().message.find(zone.ZoneValues[0] + ".zonebk"), std::string::npos) << r.error().message;
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"t.kq"});
}

TEST(WriteFileReplacing, WritesExactBytesAndReplaces) {
    TempDir dir;
    const std::string path = dir.file("f.zonebk");
    const std::string bytes = std::string("a\0b\r\n\xff", 6);
    ASSERT_TRUE(WriteFileReplacing(path, bytes).ok());
    EXPECT_EQ(readFile(path), bytes);
    ASSERT_TRUE(WriteFileReplacing(path, "").ok());
    EXPECT_EQ(readFile(path), "");
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"f.zonebk"});
}

}  // namespace
