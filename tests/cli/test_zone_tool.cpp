// The kestrane-zone program, run as a builder would run it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "TestSupport.h"
#include "ZoneTool.h"
#include "check/References.h"
#include "format/Loader.h"

namespace fs = std::filesystem;

namespace {

// Both paths are built during static initialisation, so fixturePath has to work before main runs.
// kCastleZone also serves in expected output, because the program prints a file's path just as it
// was given on the command line.
const std::string kCastleKq = fixturePath("loader/castle.kq");
const std::string kCastleZone = fixturePath("loader/castle.zone");

TEST(ZoneToolUsage, WrongUsageGivesTwo) {
    EXPECT_EQ(run({}).status, 2);
    EXPECT_EQ(run({"frobnicate"}).status, 2);
    EXPECT_EQ(run({"check", kCastleZone}).status, 2);            // no --config
    EXPECT_EQ(run({"check", "--config", kCastleKq}).status, 2);  // no file
    EXPECT_EQ(run({"check", "--config", kCastleKq, "--bogus", kCastleZone}).status, 2);
    EXPECT_EQ(run({"resave", "--config", kCastleKq, kCastleZone}).status, 2);  // no --out
    EXPECT_EQ(run({"dump", "--config", kCastleKq, kCastleZone, kCastleZone}).status, 2);
    const ToolRun r = run({"check", "--config"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--config needs a value"), std::string::npos) << r.err;
}

// Help is a success: it goes to standard output with status 0 and needs neither --config nor a
// file, though the same commands without --help would be refused with 2.
TEST(ZoneToolUsage, HelpForEachCommand) {
    const ToolRun top = run({"--help"});
    EXPECT_EQ(top.status, 0);
    EXPECT_NE(top.out.find("check"), std::string::npos);
    EXPECT_NE(top.out.find("resave"), std::string::npos);
    EXPECT_NE(top.out.find("dump"), std::string::npos);
    for (const char* command : {"check", "resave", "dump"}) {
        const ToolRun r = run({command, "--help"});
        EXPECT_EQ(r.status, 0) << command;
        // rfind with start position 0 can match only at the very beginning, so this is a
        // starts-with test: the usage line of the right command must come first.
        EXPECT_EQ(r.out.rfind(std::string("Usage: kestrane-zone ") + command, 0), 0u) << r.out;
    }
}

TEST(ZoneToolCheck, CleanFileCountsAndItsReferences) {
    // The file loads without a finding; its one exit leads to a location
    // it does not have, which is an error of its own.
    const ToolRun r = run({"check", "--config", kCastleKq, kCastleZone});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, kCastleZone + ": 1 mobiles, 0 objects, 1 locations, 0 findings\n" + kCastleZone +
                         ":20: dangling reference: location 'gate', field north 'yard': no location 'yard' "
                         "in this zone\n" +
                         kCastleZone +
                         ":20: note: unreached location: location 'gate': no exit of this zone leads here\n");
}

TEST(ZoneToolCheck, EveryProblemWithItsLine) {
    TempDir dir;
    const std::string file = dir.file("bad.zone");
    writeFile(file,
              "%mobiles\n"
              "Name = a\n"  // 2
              "End = a\n"
              "Name = a\n"  // 4: duplicate name
              "Flags { x }\n"
              "stray words\n"  // 6: continuation into a flag field
              "End = a\n"
              "Name = b\n"  // 8: no closing line, ends at the next marker
              "%locations\n");
    const ToolRun r = run({"check", "--config", kCastleKq, file});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(
        r.out,
        file + ": 3 mobiles, 0 objects, 0 locations, 3 findings\n" + file +
            ":4: duplicate name: mobile \"a\" (first at line 2): Name = a\n" + file +
            ":6: continuation text in a field that is not text: appended to Flags: stray words\n" + file +
            ":9: record without its closing line: mobile \"b\", begun at line 8, has no closing End line: it "
            "ends at the \"%locations\" line: %locations\n")
        << r.out;
}

TEST(ZoneToolCheck, ExactDuplicateNames) {
    TempDir dir;
    const std::string file = dir.file("dup.zone");
    writeFile(
        file,
        "%mobiles\nName = a\nEnd = a\nName = b\nEnd = b\nName = a\nEnd = a\n%objects\nName = a\nEnd = a\n");
    const ToolRun r = run({"check", "--config", kCastleKq, file});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find(file + ":6: duplicate name: mobile \"a\" (first at line 2): Name = a\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("object \"a\""), std::string::npos);  // a mobile and an object may share a name
}

TEST(ZoneToolCheck, UnreadableFileAndBadConfiguration) {
    const ToolRun missing = run({"check", "--config", kCastleKq, "/no/such.zone", kCastleZone});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("/no/such.zone"), std::string::npos);
    EXPECT_NE(missing.out.find(kCastleZone + ": 1 mobiles"),
              std::string::npos);  // the other file is still checked

    TempDir dir;
    std::string cfg = readFile(kCastleKq);
    cfg.replace(cfg.find("P2=north,7"), 10, "P2=north");
    writeFile(dir.file("bad.kq"), cfg);
    const ToolRun bad = run({"check", "--config", dir.file("bad.kq"), kCastleZone});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("[LOCATION]"), std::string::npos) << bad.err;
    EXPECT_NE(bad.err.find("P2"), std::string::npos) << bad.err;
    EXPECT_NE(bad.err.find(kCastleZone), std::string::npos) << bad.err;

    const ToolRun noConfig = run({"check", "--config", dir.file("none.kq"), kCastleZone});
    EXPECT_EQ(noConfig.status, 1);
    EXPECT_NE(noConfig.err.find("none.kq"), std::string::npos);
}

TEST(ZoneToolDump, JsonOfTheExample) {
    TempDir dir;
    const std::string file = dir.file("castle.zone");
    std::string text = readFile(kCastleZone);
    text.replace(text.find("\"The Guard\""), 11, "\"The \xe9 \\ Guard\"");
    writeFile(file, text);
    const ToolRun r = run({"dump", "--config", kCastleKq, file});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(sameText(
        "{\n"
        "  \"zone\": [\"castle\", \"\", \"\"],\n"
        "  \"mobiles\": [\n"
        "    {\"key\": \"MOBILE_0\", \"name\": \"guard\", \"fields\": [{\"head\": \"Name,0\", \"value\": "
        "\"guard\"}, "
        "{\"head\": \"PName,3\", \"value\": \"The \xc3\xa9 \\\\ Guard\"}, {\"head\": \"Flags,2\", \"value\": "
        "\"Aggressive Sentinel\"}, {\"head\": \"End,99\", \"value\": \"guard\"}], \"references\": []}\n"
        "  ],\n"
        "  \"objects\": [],\n"
        "  \"locations\": [\n"
        "    {\"key\": \"LOCATION_0\", \"name\": \"gate\", \"fields\": [{\"head\": \"Id,0\", \"value\": "
        "\"gate\"}, "
        "{\"head\": \"north,7\", \"value\": \"yard\"}, {\"head\": \"south,7\", \"value\": \"\"}, {\"head\": "
        "\"Flags,2\", \"value\": \"Outdoors\"}, {\"head\": \"Title,3\", \"value\": \"The Gate\"}, {\"head\": "
        "\"Desc,4\", \"value\": \"A big gate.\\r\\nBeyond it lies the yard.\"}], \"references\": "
        "[{\"field\": "
        "\"north\", \"value\": \"yard\", \"kind\": \"location\", \"name\": \"yard\", \"zone\": \"\", "
        "\"door\": false, \"status\": \"dangling\", \"target\": null}]}\n"
        "  ]\n"
        "}\n",
        r.out));
}

TEST(ZoneToolDump, ListOrderPositionOneFirst) {
    TempDir dir;
    const std::string file = dir.file("three.zone");
    writeFile(file, "%mobiles\nName = a\nEnd = a\nName = b\nEnd = b\nName = c\nEnd = c\n");
    const ToolRun r = run({"dump", "--config", kCastleKq, file});
    ASSERT_EQ(r.status, 0);
    const size_t c = r.out.find("\"MOBILE_2\""), b = r.out.find("\"MOBILE_1\""),
                 a = r.out.find("\"MOBILE_0\"");
    ASSERT_NE(a, std::string::npos);
    EXPECT_LT(c, b);
    EXPECT_LT(b, a);
}

TEST(ZoneToolDump, LayoutGivesEachLocationItsPlace) {
    TempDir dir;
    const std::string file = dir.file("castle.zone");
    writeFile(file,
              "%locations\n"
              "gate north:yard south:Moat@town;\nFlags { }\nThe Gate^\n^\n"
              "yard north:keep south:gate;\nFlags { }\nYard^\n^\n"
              "keep south:^portcullis;\nFlags { }\nKeep^\n^\n"
              "shed north:nowhere;\nFlags { }\nShed^\n^\n");
    const ToolRun plain = run({"dump", "--config", kCastleKq, file});
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.out.find("\"layout\""), std::string::npos);
    const ToolRun r = run({"dump", "--config", kCastleKq, "--layout", file});
    ASSERT_EQ(r.status, 0) << r.err;
    // The dump as it was, then the layout.
    ASSERT_EQ(r.out.compare(0, plain.out.size() - 3, plain.out, 0, plain.out.size() - 3),
              0);  // all but "\n}\n"
    const std::string layout = r.out.substr(plain.out.size() - 3);
    // Dangling is what the check reports: shed's north, and keep's door,
    // whose object the zone lacks.
    EXPECT_TRUE(sameText(
        ",\n"
        "  \"layout\": {\"groups\": 2, \"levels\": [0], \"locations\": [\n"
        "    {\"key\": \"LOCATION_0\", \"name\": \"gate\", \"x\": 0, \"y\": 0, \"level\": 0, \"group\": 0, "
        "\"exits\": [{\"direction\": \"north\", \"to\": \"yard\", \"key\": \"LOCATION_1\", \"kind\": "
        "\"normal\"}, "
        "{\"direction\": \"south\", \"to\": \"Moat@town\", \"key\": null, \"kind\": \"cross-zone\"}]},\n"
        "    {\"key\": \"LOCATION_1\", \"name\": \"yard\", \"x\": 0, \"y\": -1, \"level\": 0, \"group\": 0, "
        "\"exits\": [{\"direction\": \"north\", \"to\": \"keep\", \"key\": \"LOCATION_2\", \"kind\": "
        "\"one-way\"}, "
        "{\"direction\": \"south\", \"to\": \"gate\", \"key\": \"LOCATION_0\", \"kind\": \"normal\"}]},\n"
        "    {\"key\": \"LOCATION_2\", \"name\": \"keep\", \"x\": 0, \"y\": -2, \"level\": 0, \"group\": 0, "
        "\"exits\": [{\"direction\": \"south\", \"to\": \"portcullis\", \"key\": null, \"kind\": "
        "\"dangling\"}]},\n"
        "    {\"key\": \"LOCATION_3\", \"name\": \"shed\", \"x\": 2, \"y\": -2, \"level\": 0, \"group\": 1, "
        "\"exits\": [{\"direction\": \"north\", \"to\": \"nowhere\", \"key\": null, \"kind\": "
        "\"dangling\"}]}\n"
        "  ]}\n"
        "}\n",
        layout));
    EXPECT_EQ(run({"check", "--config", kCastleKq, "--layout", file}).status, 2);  // dump's alone
}

TEST(ZoneToolResave, WritesUnderTheZoneNameWithBk) {
    TempDir dir;
    const ToolRun r = run({"resave", "--config", kCastleKq, "--out", dir.file("out"), kCastleZone});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string written = dir.file("out") + "/castle.zonebk";
    EXPECT_EQ(r.out, written + "\n");
    const std::string windows = readFile(written);
    EXPECT_NE(windows.find("\r\n"), std::string::npos);
    const ToolRun check = run({"check", "--config", kCastleKq, written});
    EXPECT_EQ(check.status, 1);  // the exit to the missing yard, as in the original
    EXPECT_NE(check.out.find(": 1 mobiles, 0 objects, 1 locations, 0 findings"), std::string::npos);

    const ToolRun unixRun =
        run({"resave", "--config", kCastleKq, "--unix", "--out=" + dir.file("u"), kCastleZone});
    ASSERT_EQ(unixRun.status, 0) << unixRun.err;
    const std::string unixText = readFile(dir.file("u") + "/castle.zonebk");
    EXPECT_EQ(unixText.find("\r\n"), unixText.size() - 2);  // only the final break is CR LF
    EXPECT_EQ(unixText.size() + std::count(unixText.begin(), unixText.end(), '\n') - 1, windows.size());
}

TEST(ZoneToolResave, FileWithoutZoneInformationIsSavedUnderItsOwnName) {
    // A dialect 0 zone is named after its file, as the server names it.
    TempDir dir;
    const std::string file = dir.file("rooms.zone");
    writeFile(file, "%locations\nhall;\nFlags {}\nHall^\nA hall.\n^\n");
    const ToolRun r = run({"resave", "--config", kCastleKq, "--out", dir.file("out"), file});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, dir.file("out") + "/rooms.zonebk\n");
    EXPECT_EQ(r.err, "");
    const ToolRun check = run({"check", "--config", kCastleKq, "--no-notes", file});
    EXPECT_EQ(check.status, 0);
    EXPECT_EQ(check.out, file + ": 0 mobiles, 0 objects, 1 locations, 0 findings\n");
    // A dialect 1 file without a ZONE block is told, and named after itself.
    const std::string area = dir.file("rooms.area");
    writeFile(area, "LOCATION = hall\nENDLOCATION = hall\n");
    const ToolRun r1 =
        run({"resave", "--config", fixturePath("loader/area.kq"), "--out", dir.file("out1"), area});
    ASSERT_EQ(r1.status, 0) << r1.err;
    EXPECT_EQ(r1.err, "kestrane-zone: " + area +
                          ": no zone information in the file; saving it under the name \"rooms\"\n");
}

TEST(ZoneToolResave, FailureNamesTheFile) {
    TempDir dir;
    const ToolRun r = run({"resave", "--config", kCastleKq, "--out", dir.file("o"), "/no/such.zone"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("/no/such.zone"), std::string::npos);
    // Standard output lists written files only, so a failed save must leave it empty; the file's
    // name belongs in the error text.
    EXPECT_TRUE(r.out.empty());
}

// A resave writes nothing where a save would not keep what the file holds,
// unless told to; what only tells how the file was read does not stop it.
struct ResaveCase {
    const char* name;
    const char* config;  // in tests/fixtures
    std::string zone;    // "" for loader/castle.zone
    bool force;
    bool written;
    std::string err;  // {zone} stands for the zone file's path
};

// Has no state of its own; it only ties the parameter type to the TEST_P below and the table
// further down.
class ZoneToolResaveLoss : public ::testing::TestWithParam<ResaveCase> {};

TEST_P(ZoneToolResaveLoss, WritesOnlyWhatASaveKeeps) {
    const ResaveCase& c = GetParam();
    TempDir dir;
    std::string zone = kCastleZone;
    if (!c.zone.empty()) {
        zone = dir.file("castle.zone");
        writeFile(zone, c.zone);
    }
    // An earlier good result in the folder stays as it was when nothing is written.
    fs::create_directories(dir.file("out"));
    const std::string target = dir.file("out") + "/castle.zonebk";
    writeFile(target, "earlier result\n");
    writeFile(dir.file("out") + "/castle.areabk", "earlier result\n");
    std::vector<std::string> args = {"resave", "--config", fixturePath(c.config), "--out", dir.file("out")};
    if (c.force) args.push_back("--force");
    args.push_back(zone);
    const ToolRun r = run(args);
    const std::string written =
        dir.file("out") + (std::string(c.config) == "loader/area.kq" ? "/castle.areabk" : "/castle.zonebk");
    std::string err = c.err;
    for (size_t p = 0; (p = err.find("{zone}", p)) != std::string::npos;) err.replace(p, 6, zone);
    EXPECT_EQ(r.err, err);
    if (c.written) {
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, written + "\n");
        EXPECT_NE(readFile(written), "earlier result\n");
    } else {
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(readFile(written), "earlier result\n");
    }
}

const char* const kNotesOnly =
    "%mobiles\n"
    "Name = guard\n"           // 2
    "PName = \"The Guard\"\n"  // 3: no End line, ends at the next Name line
    "Name = guard\n"           // 4: the same name again
    "End = guard\n";

INSTANTIATE_TEST_SUITE_P(
    Table, ZoneToolResaveLoss,
    ::testing::Values(
        // Read with a dialect 1 configuration, the zone is lines outside
        // every block: nothing is taken in, and an empty zone would replace
        // the earlier result.
        ResaveCase{"WrongConfiguration", "loader/area.kq", "", false, false,
                   "kestrane-zone: {zone}: not written: a save would not keep what 10 of its 11 findings "
                   "tell of, the "
                   "first at line 11 (line outside every section: not read); \"kestrane-zone check\" lists "
                   "the findings, "
                   "--force writes the file anyway\n"},
        ResaveCase{
            "WrongConfigurationForced", "loader/area.kq", "", true, true,
            "kestrane-zone: {zone}: no zone information in the file; saving it under the name \"castle\"\n"},
        // Text the server does not read is left out, with a word: the world stays the same.
        ResaveCase{"CommentInASection", "loader/castle.kq", "%mobiles\nName = a\n/* a note */\nEnd = a\n",
                   false, true,
                   "kestrane-zone: {zone}: written without text the server does not read: what its finding "
                   "tells of, "
                   "at line 3 (comment not kept: the server does not read it, and a save leaves it out); "
                   "\"kestrane-zone check\" lists the findings\n"},
        ResaveCase{
            "TextAfterTheDelimiter", "loader/castle.kq",
            "%mobiles\nName = a\nPName = \"The A\" and more\nEnd = a\n", false, true,
            "kestrane-zone: {zone}: written without text the server does not read: what its finding tells "
            "of, "
            "at line 3 (text after the closing delimiter: PName ends at its delimiter \"\"\"; \"and more\" "
            "after it is not read); \"kestrane-zone check\" lists the findings\n"},
        // A text that never closes: the server reads on, the zone cannot.
        ResaveCase{
            "TextNeverClosed", "loader/castle.kq", "%mobiles\nName = a\nPName = \"The A\nEnd = a\n", false,
            false,
            "kestrane-zone: {zone}: not written: a save would not keep what 1 of its 3 findings tell of, the "
            "first at line 4 (record never reached its end: the file ends inside the text of PName, begun at "
            "line 3: no closing \"\"\"); \"kestrane-zone check\" lists the findings, --force writes the file "
            "anyway\n"},
        // A missing End line and a repeated name: a save keeps both records.
        ResaveCase{"ReadingNotesOnly", "loader/castle.kq", kNotesOnly, false, true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ZoneToolResave, TwoFilesOfOneZoneNameWriteNothing) {
    TempDir dir;
    fs::create_directories(dir.file("a"));
    fs::create_directories(dir.file("b"));
    fs::create_directories(dir.file("out"));
    const std::string a = dir.file("a/castle.zone"), b = dir.file("b/castle.zone"),
                      other = dir.file("a/keep.zone");
    writeFile(a, readFile(kCastleZone));
    writeFile(b, "%mobiles\nName = rat\nEnd = rat\n");
    writeFile(other, "%mobiles\nName = cat\nEnd = cat\n");
    writeFile(dir.file("out/castle.zonebk"), "earlier result\n");
    const ToolRun r = run({"resave", "--config", kCastleKq, "--out", dir.file("out"), other, a, b});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "kestrane-zone: " + a + " and " + b + " would both be written to " + dir.file("out") +
                         "/castle.zonebk (zones of the same name)\nkestrane-zone: nothing written\n");
    // Not even the file of another name is written.
    EXPECT_EQ(readFile(dir.file("out/castle.zonebk")), "earlier result\n");
    EXPECT_FALSE(fileExists(dir.file("out/keep.zonebk")));
    // The same file named twice is refused alike; --force changes nothing.
    const ToolRun twice = run({"resave", "--config", kCastleKq, "--force", "--out", dir.file("out"), a, a});
    EXPECT_EQ(twice.status, 1);
    EXPECT_NE(twice.err.find(a + " and " + a + " would both be written"), std::string::npos) << twice.err;
    EXPECT_EQ(readFile(dir.file("out/castle.zonebk")), "earlier result\n");
}

// The corpus's zone files, in name order.
std::vector<std::string> corpusZones(const std::string& corpus) {
    std::vector<std::string> files;
    // Looks only at the folder itself, not at folders below it, and takes only the exact extension
    // .zone.
    for (const auto& e : fs::directory_iterator(corpus))
        if (e.path().extension() == ".zone") files.push_back(e.path().string());
    // A directory iterator gives entries in no specified order; sorting makes the command lines,
    // and with them the output, the same from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

// The real zone files: every one loads, each line of the check output is
// a count line or a finding of the load report, and re-saving keeps every
// count.
TEST(ZoneToolCorpus, CheckThenResaveKeepsCounts) {
    const std::string corpus = corpusPath();
    if (corpus.empty()) GTEST_SKIP() << whyNoCorpus();
    const std::string config = dataPath("flags/Duskmarrow.kq");
    if (!fileExists(config)) GTEST_SKIP() << "no " << config;
    const std::vector<std::string> files = corpusZones(corpus);
    ASSERT_FALSE(files.empty());

    const std::regex countLine(
        R"(^(.*/)?([^/:]+)\.zone(bk)?: (\d+ mobiles, \d+ objects, \d+ locations), (\d+) findings?$)");
    auto counts = [&](const std::string& out) {
        std::map<std::string, std::string> byName;
        std::istringstream in(out);
        std::string line;
        std::smatch m;
        while (std::getline(in, line))
            if (std::regex_match(line, m, countLine)) byName[m[2]] = m[4];
        return byName;
    };
    std::vector<std::string> args = {"check", "--config", config};
    args.insert(args.end(), files.begin(), files.end());
    const ToolRun before = run(args);
    ASSERT_NE(before.status, 2) << before.err;
    EXPECT_TRUE(before.err.empty()) << before.err;
    // Every other line is one finding of the load report or one reference
    // problem: FILE:LINE: finding: text.
    const std::regex findingLine(R"(^.*\.zone:\d+: ((note: )?[a-z0-9 -]+)(: .*)?$)");
    std::istringstream in(before.out);
    std::string line;
    std::smatch m;
    while (std::getline(in, line)) {
        if (std::regex_match(line, countLine)) continue;
        ASSERT_TRUE(std::regex_match(line, m, findingLine)) << line;
        bool known = false;
        for (int k = 1; k <= kLoadFindingKindCount; ++k)
            known |= m[1] == LoadFindingKindText(LoadFindingKindFromNumber(k).value());
        for (ZoneProblemKind k : {ZoneProblemKind::DanglingReference, ZoneProblemKind::Door,
                                  ZoneProblemKind::Placement, ZoneProblemKind::OneWayExit,
                                  ZoneProblemKind::UnreachedLocation, ZoneProblemKind::PlacedNowhere})
            known |= m[1] == ZoneProblemKindText(k);
        EXPECT_TRUE(known) << line;
    }

    TempDir dir;
    std::vector<std::string> resave = {"resave", "--config", config, "--out", dir.path()};
    resave.insert(resave.end(), files.begin(), files.end());
    const ToolRun saved = run(resave);
    ASSERT_EQ(saved.status, 0) << saved.err;
    std::vector<std::string> again = {"check", "--config", config};
    for (const auto& e : fs::directory_iterator(dir.path())) again.push_back(e.path().string());
    const ToolRun after = run(again);
    EXPECT_EQ(counts(after.out), counts(before.out));
    EXPECT_EQ(counts(before.out).size(), files.size());
}

// The corpus as one world: the names that do not resolve are exactly those
// the zone compiler drops too. Each names a zone the corpus does not hold
// (the compiler then leaves the exit out, or logs "General error with
// object" for gates@cave and firestaff@talon).
TEST(ZoneToolCorpus, WorldCheckReportsWhatTheCompilerRejects) {
    const std::string corpus = corpusPath();
    if (corpus.empty()) GTEST_SKIP() << whyNoCorpus();
    const std::string config = dataPath("flags/Duskmarrow.kq");
    if (!fileExists(config)) GTEST_SKIP() << "no " << config;
    std::vector<std::string> args = {"check", "--config", config, "--world", corpus, "--no-notes"};
    const std::vector<std::string> files = corpusZones(corpus);
    args.insert(args.end(), files.begin(), files.end());
    const ToolRun r = run(args);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err, "");
    // zone file, line, record, field and value
    const std::set<std::string> expected = {
        "camelot:2197: location 'camelot', field s 'Rocky@moor'",
        "camelot:3921: location 'camelot302', field e 'Temple@start'",
        "castle:261: location 'Leap', field n 'Npath@Valley'",
        "cave:273: object 'gates', field Linked 'gates@valley'",
        "cave:408: location 'small', field w 'library@blizzard'",
        "cave:603: location 'top_west', field u 'amgstars@zodiac'",
        "cave:626: location 'piper', field n 'Npath@Valley'",
        "church:133: location 'C_Yard', field s 'Path@valley'",
        "church:179: location 'Stairs1', field d 'Crypt@Catacomb'",
        "forest:153: location 'F6', field e 'Stream@Blizzard'",
        "island:59: location 'Beach', field w '1@sea'",
        "island:89: location 'Ruins2', field w '1@sea'",
        "island:119: location 'Brink', field d 'Top@Labyrinth'",
        "mountain:53: location 'Mou1', field n 'shady@blizzard'",
        "mountain:92: location 'Mou5', field e 'Anc24@Ancient'",
        "mrealms:14: location 'mrealms', field d 'temple@start'",
        "talon:438: object 'firestaff', field Location 'IN_ROOM:limbo@limbo'",
        "talon:452: location 'talon1', field s 'Tops@valley'",
        "village:218: location 'Green', field n 'Church@start'",
        "village:218: location 'Green', field s 'r_land@blizzard'",
        "village:218: location 'Green', field w 'bridge@blizzard'",
        "village:225: location 'Track', field n 'hick1@hick'",
        "village:311: location 'Jetty', field e '2@sea'",
        "village:382: location 'Cove', field e '7@sea'",
        "village:389: location 'Road3', field e 'house1@playhouse'",
    };
    const std::regex countLine(R"(^.*\.zone: \d+ mobiles, \d+ objects, \d+ locations, 0 findings$)");
    const std::regex problemLine(
        R"(^(.*/)?([^/:]+)\.zone:(\d+): dangling reference: (.*): no zone '[^']+' in the world folder$)");
    std::set<std::string> reported;
    std::istringstream in(r.out);
    std::string line;
    std::smatch m;
    while (std::getline(in, line)) {
        if (std::regex_match(line, countLine)) continue;
        ASSERT_TRUE(std::regex_match(line, m, problemLine)) << line;
        reported.insert(m[2].str() + ":" + m[3].str() + ": " + m[4].str());
    }
    EXPECT_EQ(reported, expected);

    // Without the world those names are not checked at all.
    std::vector<std::string> alone = {"check", "--config", config, "--no-notes"};
    alone.insert(alone.end(), files.begin(), files.end());
    const ToolRun a = run(alone);
    EXPECT_EQ(a.out.find("dangling reference"), std::string::npos) << a.out;
    EXPECT_EQ(a.status, 0) << a.out;
}

TEST(ZoneToolCheck, NotesAreNoErrors) {
    TempDir dir;
    const std::string file = dir.file("rooms.zone");
    writeFile(file,
              "%mobiles\nName = guard\nEnd = guard\n%locations\nhall n:yard ;\nFlags {}\nHall^\nA hall.\n^\n"
              "yard ;\nFlags {}\nYard^\nA yard.\n^\n");
    const ToolRun r = run({"check", "--config", kCastleKq, file});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, file + ": 1 mobiles, 0 objects, 2 locations, 0 findings\n" + file +
                         ":5: note: one-way exit: location 'hall' leads north to 'yard', and no exit of "
                         "'yard' leads back\n" +
                         file +
                         ":5: note: unreached location: location 'hall': no exit of this zone leads here\n");
    const ToolRun quiet = run({"check", "--config", kCastleKq, "--no-notes", file});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.out, file + ": 1 mobiles, 0 objects, 2 locations, 0 findings\n");
    // A world folder that cannot be read is an error of its own.
    const ToolRun noWorld = run({"check", "--config", kCastleKq, "--world", dir.file("missing"), file});
    EXPECT_EQ(noWorld.status, 1);
    EXPECT_NE(noWorld.err.find("missing"), std::string::npos) << noWorld.err;
}

// The shipped Duskmarrow.kq has a field for each mobile and object key the
// Dirt zone compiler reads, so a zone that uses them loads without a
// finding and a re-save keeps every one of those lines.
TEST(ZoneToolShippedConfig, EveryServerKeyIsAField) {
    const std::string config = dataPath("flags/Duskmarrow.kq");
    if (!fileExists(config)) GTEST_SKIP() << "no " << config;
    TempDir dir;
    const std::string file = dir.file("keys.zone");
    writeFile(
        file,
        "%mobiles\nName = sentry\nLocation = hall\nStrength = 40\nDamage = 8\nSpeed = 0\n"
        "Visibility = 9\nWimpy = 4\nNFlags { Xara Sorca }\nEnd = sentry\n"
        "%objects\nName = orb\nLocation = IN_ROOM:hall\nOflags { RegenMana }\nVisibility = 12\nEnd = orb\n"
        "%locations\nhall;\nlflags { NoAt }\nHall^\nA hall.\n^\n");
    const ToolRun check = run({"check", "--config", config, "--no-notes", file});
    EXPECT_EQ(check.status, 0) << check.err;
    EXPECT_EQ(check.out, file + ": 1 mobiles, 1 objects, 1 locations, 0 findings\n");
    const ToolRun r = run({"resave", "--config", config, "--unix", "--out", dir.file("out"), file});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string saved = readFile(dir.file("out/keys.zonebk"));
    for (const char* line :
         {"\nVisibility = 9\nWimpy = 4\nNflags { Xara Sorca }\nEnd = sentry\n",
          "\nVisibility = 12\nEnd = orb\n", "\nOflags { RegenMana }\n", "\nlflags { NoAt }\n"})
        EXPECT_NE(saved.find(line), std::string::npos) << line << " not in\n" << saved;
}

// One save is a fixed point: every corpus zone re-saved, and that output
// re-saved again, gives the same bytes, with each shipped configuration. A
// dialect 1 configuration reads nothing of a dialect 0 file, so its first
// save needs --force; the file it writes it reads whole, and saves again
// without it.
struct FixedPointCase {
    const char* name;
    const char* config;  // in data/flags
    // When set, the first save is also tried without --force and has to be refused, which proves
    // that the flag is really needed for this configuration.
    bool forceFirst;
};

class ZoneToolCorpusFixedPoint : public ::testing::TestWithParam<FixedPointCase> {};

TEST_P(ZoneToolCorpusFixedPoint, SecondResaveWritesTheSameBytes) {
    const FixedPointCase& c = GetParam();
    const std::string corpus = corpusPath();
    if (corpus.empty()) GTEST_SKIP() << whyNoCorpus();
    const std::string config = dataPath(std::string("flags/") + c.config);
    if (!fileExists(config)) GTEST_SKIP() << "no " << config;
    const std::vector<std::string> files = corpusZones(corpus);
    ASSERT_FALSE(files.empty());

    TempDir dir;
    // Runs one save of all inputs into the given folder. The configuration stays the same for
    // every call in a test, so only inputs, folder and force can make a difference.
    auto resave = [&](const std::vector<std::string>& inputs, const std::string& out, bool force) {
        std::vector<std::string> args = {"resave", "--config", config};
        if (force) args.push_back("--force");
        args.insert(args.end(), {"--out", out});
        args.insert(args.end(), inputs.begin(), inputs.end());
        return run(args);
    };
    // Reads a whole output folder into a map from file name to content, so two folders can be
    // compared without regard to directory order.
    auto written = [](const std::string& folder) {
        std::map<std::string, std::string> bytes;
        for (const auto& e : fs::directory_iterator(folder))
            bytes[e.path().filename().string()] = readFile(e.path().string());
        return bytes;
    };
    if (c.forceFirst) {
        // Uses a folder of its own, so nothing this attempt might leave behind can be counted
        // among the files of the first save.
        EXPECT_EQ(resave(files, dir.file("refused"), false).status, 1);
    }
    const ToolRun first = resave(files, dir.file("first"), c.forceFirst);
    ASSERT_EQ(first.status, 0) << first.err;
    const std::map<std::string, std::string> once = written(dir.file("first"));
    // One output for each input: a zone left out, or two saved under one name, would show here.
    ASSERT_EQ(once.size(), files.size());
    std::vector<std::string> saved;
    // The second save reads the files the first one wrote, not the corpus, since the claim is
    // about the program's own output.
    for (const auto& [name, bytes] : once) saved.push_back(dir.file("first/" + name));
    // Never forced, whatever the case says: what the first save wrote must be readable without any
    // finding that tells of a loss.
    const ToolRun second = resave(saved, dir.file("second"), false);
    ASSERT_EQ(second.status, 0) << second.err;
    const std::map<std::string, std::string> twice = written(dir.file("second"));
    // Equal sizes, together with finding every first name in the loop below, mean that both
    // folders hold the same set of names. So a file such as castle.zonebk must be saved as
    // castle.zonebk again and not gain a second ending.
    ASSERT_EQ(twice.size(), once.size());
    for (const auto& [name, bytes] : once) {
        const auto it = twice.find(name);
        ASSERT_NE(it, twice.end()) << name << " not written again";
        EXPECT_TRUE(sameText(bytes, it->second)) << name;
    }
}

// One configuration reads the corpus directly and the other needs the forced first save, so both
// paths through the test are run.
INSTANTIATE_TEST_SUITE_P(Configs, ZoneToolCorpusFixedPoint,
                         ::testing::Values(FixedPointCase{"Duskmarrow", "Duskmarrow.kq", false},
                                           FixedPointCase{"Brightwater", "Brightwater.kq", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
