// Hostile files through Open Zone and Save Zone of the main window: each
// gives a clear message, and a failure leaves the zone being edited, its
// editors and any file on disk as they were.
#include <sys/stat.h>
#include <unistd.h>

#include <QListWidget>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "AsUser.h"
#include "HostileGen.h"
#include "MainWindowFixture.h"
#include "ui/dialogs/frmLoadZone.h"

namespace fs = std::filesystem;

namespace {

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    for (size_t p = 0; (p = s.find(from, p)) != std::string::npos; p += to.size())
        s.replace(p, from.size(), to);
    return s;
}

// Everything of the zone that a failed load or save must not touch.
struct ZoneShot {
    std::vector<std::string> values;
    std::array<std::vector<std::string>, 3> records;  // key, text, RecordString per entry
    std::array<std::string, 3> counters, headers;
    bool operator==(const ZoneShot&) const = default;
};
ZoneShot shot(const Zone& z) {
    ZoneShot s;
    s.values = z.ZoneValues;
    for (size_t k = 0; k < 3; ++k) {
        const RecordList& l = z.lists[k];
        for (size_t p = 1; p <= l.count(); ++p) {
            s.records[k].push_back(l.at(p).key);
            s.records[k].push_back(l.at(p).text);
            s.records[k].push_back(l.at(p).recordString);
        }
        s.counters[k] = l.keyCounter();
        s.headers[k] = l.headerCaption();
    }
    return s;
}

class HostileOpen : public MainWindowTest {
public:
    // The main window on a configuration (the dialect 0 test one with these
    // edits, or another file), with a zone being edited: one mobile and an
    // open object editor.
    void startEditing(const std::vector<std::pair<std::string, std::string>>& edits = {},
                      const std::string& configFixture = "mainwindow/dialect0.kq") {
        std::string config = readFile(fixturePath(configFixture));
        for (const auto& [from, to] : edits) {
            ASSERT_NE(config.find(from), std::string::npos) << from;
            config = replaceAll(config, from, to);
        }
        writeFile(dir.file("flags/Hostile.kq"), config);
        store.write(kAppName, kGeneral, "FlagFile", dir.file("flags/Hostile.kq"));
        store.write(kAppName, kGeneral, "LoadDir", dir.file("Zones"));
        start();
        enableRecordMenus();
        setupZone().ZoneValues = {"keep", "me", "", ""};  // as sized by the zone editor
        addEntry(rkMobile, "MOBILE_0", {"goblin", "", "1", "goblin"});
        list(0).setKeyCounter("1");
        list(0).updateHeader();
        w->SetMenus(rkMobile);
        act("mnuObjects0")->trigger();
        ASSERT_EQ(editors().size(), 1);
        before = shot(w->zone());
        p.records.clear();
    }

    // Open Zone, picking this file name in the chooser; run (if given)
    // between the pick and the click on "Load File".
    void openThroughChooser(const QString& name, std::function<void()> beforeLoad = {}) {
        bool listed = false;
        whenModal([&](QWidget* d) {
            auto* files = d->findChild<QListWidget*>("File1");
            const auto found = files->findItems(name, Qt::MatchExactly);
            listed = !found.isEmpty();
            if (listed) files->setCurrentItem(found.first());
            if (beforeLoad) beforeLoad();
            click(d, listed ? "Command1" : "Command2");
        });
        act("mnufile1")->trigger();
        flush();
        ASSERT_TRUE(listed) << name.toStdString() << " not offered by the chooser";
    }

    // The one message a failed load shows, and nothing changed.
    void expectRefused(const QString& text) {
        ASSERT_EQ(p.records.size(), 1u);
        EXPECT_EQ(p.records[0].kind, PromptRecord::Kind::Message);
        EXPECT_EQ(p.records[0].title, "Open Zone");
        EXPECT_EQ(p.records[0].text, text);
        EXPECT_EQ(p.records[0].icon, Prompter::Icon::Critical);
        EXPECT_TRUE(shot(w->zone()) == before);
        EXPECT_EQ(w->listModel(rkMobile)->rowCount(), 1);
        EXPECT_EQ(w->listModel(rkMobile)->index(0, 0).data().toString(), "goblin");
        ASSERT_EQ(editors().size(), 1);  // the object editor stays open
        EXPECT_EQ(editors()[0]->MeObjTyp, rkObject);
        EXPECT_FALSE(act("mnufile2")->isEnabled());
    }

    QString cannotRead(const std::string& path, const std::string& why) const {
        return QString::fromStdString("The zone file \"" + path + "\" cannot be read: " + why + ".");
    }

    ZoneShot before;
};

// ---- files that are refused, picked in the chooser ----------------------

struct RefusedCase {
    const char* name;
    std::string bytes;  // written to Zones/hostile.zone
    std::string why;
};

class HostileOpenRefused : public HostileOpen, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(HostileOpenRefused, MessageAndZoneAsItWas) {
    const RefusedCase& c = GetParam();
    startEditing();
    writeFile(dir.file("Zones/hostile.zone"), c.bytes);
    openThroughChooser("hostile.zone");
    expectRefused(cannotRead(dir.file("Zones/hostile.zone"), c.why));
}

std::string pngLike() {
    std::mt19937 gen(11);
    std::string s = "\x89PNG\r\n\x1a\n";
    for (int i = 0; i < 4096; ++i) s += static_cast<char>(gen() & 0xFF);
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileOpenRefused,
    ::testing::Values(RefusedCase{"BinaryFile", pngLike(),
                                  "line 5 holds a NUL byte (character 0), so it is not a text file"},
                      RefusedCase{"NulByteInsideALine",
                                  "%mobiles\r\nName = orc\r\nPname = \"The" + std::string(1, '\0') +
                                      "Orc\"\r\nEnd = orc\r\n",
                                  "line 3 holds a NUL byte (character 0), so it is not a text file"},
                      RefusedCase{"OnlyNulBytes", std::string(64, '\0'),
                                  "line 1 holds a NUL byte (character 0), so it is not a text file"}),
    [](const ::testing::TestParamInfo<RefusedCase>& i) { return std::string(i.param.name); });

// ---- configurations that cannot be used -----------------------------------

struct ConfigCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> edits;
    std::string problem;  // after "cannot be used: "
};

class HostileOpenConfig : public HostileOpen, public ::testing::WithParamInterface<ConfigCase> {};

TEST_P(HostileOpenConfig, MessageAndZoneAsItWas) {
    const ConfigCase& c = GetParam();
    startEditing(c.edits);
    writeFile(dir.file("Zones/castle.zone"), "%mobiles\r\nName = orc\r\nEnd = orc\r\n");
    openThroughChooser("castle.zone");
    expectRefused(QString::fromStdString("The configuration file \"" + dir.file("flags/Hostile.kq") +
                                         "\" cannot be used: " + c.problem));
}

const std::string kMobileDefs = "param=4\nP1=Name,0\nP2=Pname,3\nP3=Strength,1\nP4=End,0";

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileOpenConfig,
    ::testing::Values(
        ConfigCase{"Param32767WithoutDefinitions",
                   {{kMobileDefs, "param=32767"}},
                   "section [MOBILE], key \"PARAM\" must lie between 1 and 32766 (it is 32767)."},
        ConfigCase{"Param32766WithoutDefinitions",
                   {{kMobileDefs, "param=32766"}},
                   "section [MOBILE], key \"P1\" is missing."},
        ConfigCase{"NegativeParam",
                   {{"[LOCATION]\nparam=4", "[LOCATION]\nPARAM=-1"}},
                   "section [LOCATION], key \"PARAM\" must lie between 1 and 32766 (it is -1)."},
        ConfigCase{"HugeParam",
                   {{"[LOCATION]\nparam=4", "[LOCATION]\nPARAM=99999999999"}},
                   "section [LOCATION], key \"PARAM\" must lie between 1 and 32766 (it is 99999999999)."},
        ConfigCase{
            "DefinitionWithoutComma",
            {{"P2=Pname,3", "P2=Pname"}},
            "section [MOBILE], key \"P2\" holds no comma between stat name and type code (\"Pname\")."},
        ConfigCase{"DuplicateStatNames",
                   {{"P3=Strength,1", "P3=Pname,1"}},
                   "section [MOBILE], key \"P3\" repeats the stat name \"Pname\" of an earlier definition."},
        ConfigCase{
            "StatNamesEqualButForCase",
            {{"P4=Desc,4", "P4=TITLE,4"}},
            "section [LOCATION], key \"P4\" repeats the stat name \"TITLE\" of an earlier definition."}),
    [](const ::testing::TestParamInfo<ConfigCase>& i) { return std::string(i.param.name); });

// Flag counts are read by the field dialog, not by a load.
TEST_F(HostileOpen, NegativeAndHugeFlagCountsStillOpen) {
    startEditing({{"[Lflags]\nFLAGS=2", "[Lflags]\nFLAGS=-1"},
                  {"[GENERAL]", "[CFLAGS]\nFLAGS=99999999999\n\n[GENERAL]"}});
    writeFile(dir.file("Zones/castle.zone"), "%mobiles\r\nName = orc\r\nEnd = orc\r\n");
    openThroughChooser("castle.zone");
    EXPECT_TRUE(p.records.empty()) << p.records[0].text.toStdString();
    EXPECT_EQ(w->listModel(rkMobile)->index(0, 0).data().toString(), "orc");
}

// ---- files that are not files, or are gone ------------------------------

TEST_F(HostileOpen, FileDeletedBetweenChoosingAndLoading) {
    startEditing();
    writeFile(dir.file("Zones/gone.zone"), "%mobiles\r\nName = orc\r\nEnd = orc\r\n");
    openThroughChooser("gone.zone", [&] { fs::remove(dir.file("Zones/gone.zone")); });
    expectRefused(cannotRead(dir.file("Zones/gone.zone"), "there is no such file"));
}

TEST_F(HostileOpen, FileReplacedByAFolderBetweenChoosingAndLoading) {
    startEditing();
    writeFile(dir.file("Zones/odd.zone"), "%mobiles\r\n");
    openThroughChooser("odd.zone", [&] {
        fs::remove(dir.file("Zones/odd.zone"));
        fs::create_directory(dir.file("Zones/odd.zone"));
    });
    expectRefused(cannotRead(dir.file("Zones/odd.zone"), "it is a folder, not a file"));
}

// A pipe is not offered by the chooser; one put in the file's place after
// the pick must not stall the window waiting for a writer.
TEST_F(HostileOpen, FileReplacedByAPipeBetweenChoosingAndLoading) {
    startEditing();
    writeFile(dir.file("Zones/pipe.zone"), "%mobiles\r\n");
    openThroughChooser("pipe.zone", [&] {
        fs::remove(dir.file("Zones/pipe.zone"));
        ASSERT_EQ(::mkfifo(dir.file("Zones/pipe.zone").c_str(), 0644), 0);
    });
    expectRefused(
        cannotRead(dir.file("Zones/pipe.zone"), "it is not a regular file (a device, pipe or socket)"));
}

TEST_F(HostileOpen, DeviceGivenAsTheZoneFile) {
    startEditing();
    EXPECT_FALSE(w->openZoneFile("/dev/zero"));
    expectRefused(cannotRead("/dev/zero", "it is not a regular file (a device, pipe or socket)"));
}

TEST_F(HostileOpen, LargerThanAZoneFileMayBe) {
    startEditing();
    { std::ofstream(dir.file("Zones/huge.zone")); }
    fs::resize_file(dir.file("Zones/huge.zone"), 5ull << 30);  // sparse
    openThroughChooser("huge.zone");
    expectRefused(cannotRead(dir.file("Zones/huge.zone"),
                             "it is 5368709120 bytes long, more than the 1 GiB a zone file may have"));
}

TEST_F(HostileOpen, UnreadableFile) {
    RUN_BODY_AS_UNPRIVILEGED_USER();  // permissions do not bind root
    startEditing();
    writeFile(dir.file("Zones/locked.zone"), "%mobiles\r\n");
    ASSERT_EQ(::chmod(dir.file("Zones/locked.zone").c_str(), 0), 0);
    openThroughChooser("locked.zone");
    expectRefused(cannotRead(dir.file("Zones/locked.zone"), "permission to read it was refused"));
}

// ---- files that open ----------------------------------------------------

TEST_F(HostileOpen, EmptyFileOpensAnEmptyZone) {
    startEditing();
    writeFile(dir.file("Zones/empty.zone"), "");
    openThroughChooser("empty.zone");
    EXPECT_TRUE(p.records.empty());  // told in the load report, not in a box
    for (const RecordKind k : ListKinds) EXPECT_EQ(w->listModel(k)->rowCount(), 0);
    EXPECT_EQ(w->comSelect(rkMobile)->model()->headerData(0, Qt::Horizontal).toString(), "Mobiles: 0");
    // No "%mobiles" line: the zone is named after the file, never left with
    // the previous zone's name (which would save over the previous file).
    ASSERT_FALSE(w->zone().ZoneValues.empty());
    EXPECT_EQ(w->zone().ZoneValues[0], "empty");
    for (size_t i = 1; i < w->zone().ZoneValues.size(); ++i) EXPECT_EQ(w->zone().ZoneValues[i], "");
    EXPECT_TRUE(act("mnufile2")->isEnabled());
}

TEST_F(HostileOpen, LinesOf1MB) {
    startEditing();
    const std::string mb(1 << 20, 'n');
    writeFile(dir.file("Zones/long.zone"), mb + "\r\n%mobiles\r\nName = " + mb + "\r\nPname = '" + mb +
                                               "'\r\nEnd = x\r\n" + "%locations\r\ngate;\r\n" + mb + "^\r\n" +
                                               mb + "\r\n^\r\n");
    openThroughChooser("long.zone");
    EXPECT_TRUE(p.records.empty()) << p.records[0].text.toStdString();
    ASSERT_EQ(list(0).count(), 1u);
    EXPECT_EQ(list(0).at(1).text, mb);
    // The list shows the name's start; the record keeps all of it.
    const QString shown = w->listModel(rkMobile)->index(0, 0).data().toString();
    EXPECT_LT(shown.size(), 2100);
    EXPECT_TRUE(shown.startsWith(QString(1000, 'n')));
    ASSERT_EQ(list(2).count(), 1u);
    EXPECT_GT(list(2).at(1).recordString.size(), 2u << 20);  // title and description
}

// A 200 MB file, made here: opened with a clear result in one go.
TEST_F(HostileOpen, TwoHundredMegabytes) {
    startEditing();
    const std::string path = dir.file("Zones/big.zone");
    hostilegen::writeTwoHundredMegabytes(path, "Pname");
    ASSERT_GE(fs::file_size(path), 200u << 20);
    openThroughChooser("big.zone");
    EXPECT_TRUE(p.records.empty()) << p.records[0].text.toStdString();
    ASSERT_EQ(w->listModel(rkMobile)->rowCount(), 1);
    EXPECT_EQ(w->listModel(rkMobile)->index(0, 0).data().toString(), "guard");
    ASSERT_EQ(list(2).count(), 1u);
    EXPECT_GT(list(2).at(1).recordString.size(), 186u << 20);
    EXPECT_EQ(w->zone().ZoneValues[0], "big");
    fs::remove(path);
}

// ---- Save Zone: names that leave the folder, a full disk -----------------

struct NameCase {
    const char* name;
    std::string zoneName;
    std::string message;
    std::string loadedName = {};  // the name as the file gives it, when that differs
};

class HostileSaveName : public HostileOpen, public ::testing::WithParamInterface<NameCase> {};

TEST_P(HostileSaveName, RefusedWritingNothing) {
    const NameCase& c = GetParam();
    startEditing({}, "loader/area.kq");
    store.write(kAppName, kGeneral, "SaveDir", dir.file("Zones"));
    writeFile(dir.file("Zones/in.area"), "ZONE = " + c.zoneName + "\r\nAuthor = \"Al\"\r\nENDZONE = " +
                                             c.zoneName + "\r\n\r\nMOBILE = a\r\nENDMOBILE = a\r\n");
    writeFile(dir.file("x.areabk"), "keep me\r\n");
    openThroughChooser("in.area");
    ASSERT_TRUE(p.records.empty()) << p.records[0].text.toStdString();
    ASSERT_EQ(w->zone().ZoneValues[0], c.loadedName.empty() ? c.zoneName : c.loadedName);
    w->state().SaveDir = dir.file("Zones");
    const ZoneShot loaded = shot(w->zone());
    const std::string pathBefore = w->state().ZoneFilePath;

    // A name that ran over lines was told by the load report: Save Zone asks
    // first, and is told to go on.
    if (!c.loadedName.empty()) {
        p.yesNoAnswers.push_back(true);
        act("mnufile2")->trigger();
        ASSERT_EQ(p.records.size(), 2u);
        EXPECT_EQ(p.records[0].kind, PromptRecord::Kind::YesNo);
        p.records.erase(p.records.begin());
    } else {
        act("mnufile2")->trigger();
    }
    ASSERT_EQ(p.records.size(), 1u);
    EXPECT_EQ(p.records[0].title, "Save Zone");
    EXPECT_EQ(p.records[0].text, QString::fromLatin1(c.message.c_str()));
    EXPECT_EQ(p.records[0].icon, Prompter::Icon::Critical);
    EXPECT_TRUE(shot(w->zone()) == loaded);
    EXPECT_EQ(w->state().ZoneFilePath, pathBefore);  // not a path outside the folder
    EXPECT_EQ(readFile(dir.file("x.areabk")), "keep me\r\n");
    std::vector<std::string> zones;
    for (const auto& e : fs::directory_iterator(dir.file("Zones")))
        zones.push_back(e.path().filename().string());
    EXPECT_EQ(zones, std::vector<std::string>{"in.area"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileSaveName,
    ::testing::Values(
        NameCase{"ParentFolder", "../x",
                 "The zone name \"../x\" cannot be used as a file name: it contains the path separator "
                 "\"/\". The zone was not saved."},
        NameCase{
            "DotDot", "..",
            "The zone name \"..\" cannot be used as a file name: it names a folder. The zone was not saved."},
        NameCase{"EscapeCharacter", "a\x1b[31mb",
                 "The zone name cannot be used as a file name: it contains a control character (code 27). "
                 "The zone was not saved."},
        // A CR alone ends its line: the name runs on as "a", CR LF, "b",
        // which no ZONE line gives back.
        NameCase{
            "CarriageReturnInside", "a\rb",
            "The zone information cannot be saved: its field ZONE runs over several lines, which a zone "
            "field "
            "of this type cannot. Change it in the zone information and save again. The zone was not saved.",
            "a\r\nb"}),
    [](const ::testing::TestParamInfo<NameCase>& i) { return std::string(i.param.name); });

TEST_F(HostileOpen, SaveZoneOnAFullDisk) {
    const std::string mnt = dir.file("small");
    fs::create_directory(mnt);
    const SmallDisk disk(mnt);
    if (!disk.why().empty()) GTEST_SKIP() << disk.why();

    startEditing();
    std::string text = "%mobiles\r\nName = guard\r\nEnd = guard\r\n%locations\r\ngate;\r\nThe Gate^\r\n";
    for (int i = 0; i < 2000; ++i) text += std::string(78, 'd') + "\r\n";  // about 160 KB
    writeFile(dir.file("Zones/castle.zone"), text + "^\r\n");
    openThroughChooser("castle.zone");
    ASSERT_TRUE(p.records.empty());
    const std::string old = "the file saved before\r\n";
    writeFile(mnt + "/castle.zonebk", old);
    w->state().SaveDir = mnt;
    const ZoneShot loaded = shot(w->zone());

    act("mnufile2")->trigger();
    ASSERT_EQ(p.records.size(), 1u);
    EXPECT_EQ(p.records[0].title, "Save Zone");
    EXPECT_EQ(p.records[0].text,
              QString::fromStdString("Could not write \"" + mnt +
                                     "/castle.zonebk\": No space left on device. The zone was not saved."));
    EXPECT_EQ(p.records[0].icon, Prompter::Icon::Critical);
    EXPECT_EQ(readFile(mnt + "/castle.zonebk"), old);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(mnt)) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"castle.zonebk"});
    EXPECT_TRUE(shot(w->zone()) == loaded);
    EXPECT_TRUE(act("mnufile2")->isEnabled());
    // The name was fine, so ZoneFilePath names the file that could not be written.
    EXPECT_EQ(w->state().ZoneFilePath, mnt + "/castle.zone");
}

}  // namespace
