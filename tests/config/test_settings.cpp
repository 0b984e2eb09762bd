// The settings store, the sixteen options and their click rule, saving and
// applying the settings.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "AsUser.h"
#include "TestSupport.h"
#include "config/Settings.h"

namespace fs = std::filesystem;

namespace {
// MemorySettingsStore keeps its values under application/section/key; this builds the full key for
// the General section.
std::string general(const char* key) { return std::string("Kestrane/General/") + key; }

// Gives the indexes of the entries that are on, joined by commas, so a failed comparison shows
// which entries differ. With entries 0 and 4 on it gives "0,4", and with none on an empty string.
std::string onList(const Options& o) {
    std::string s;
    for (int i = 0; i < kOptionCount; ++i)
        if (o[i]) s += (s.empty() ? "" : ",") + std::to_string(i);
    return s;
}
}  // namespace

TEST(Options, FirstRunWithEmptyStore) {
    MemorySettingsStore store;
    Options o;
    // The last argument is the program's folder. With nothing stored, both zone folders become its
    // Zones subfolder, while the flag file has no default and stays empty.
    const StoredPaths p = ApplySettings(store, o, "/opt/kestrane");
    EXPECT_EQ(onList(o), "0,1,2,4,5,6,7,11,13,15");
    EXPECT_EQ(p.FlagFile, "");
    EXPECT_EQ(p.LoadDir, "/opt/kestrane/Zones");
    EXPECT_EQ(p.SaveDir, "/opt/kestrane/Zones");
    // Applying reads only: nothing is written.
    EXPECT_TRUE(store.writeLog.empty());
    // A fresh Options has the same entries on as one that went through an empty store, so a first
    // run changes nothing the user sees.
    EXPECT_EQ(onList(Options()), "0,1,2,4,5,6,7,11,13,15");
}

TEST(Options, CaptionsAndKeys) {
    // The position in this table is the option's index, and nullptr marks an entry without a
    // settings key. The captions are compared as raw text, so the ampersands, single or doubled,
    // have to match too.
    const std::vector<std::pair<std::string, const char*>> expected = {
        {"Confirm Exit?", nullptr},
        {"Save Settings on Exit?", nullptr},
        {"Save Zone on Exit?", nullptr},
        {"Prompt for New Zone on Start?", "PromptZone"},
        {"Auto-Increment Mobile Names?", "AutoMobile"},
        {"Auto-Increment Object Names?", "AutoObject"},
        {"Auto-Increment RoomIDs?", "AutoRoomID"},
        {"Replace Spaces With Underscore?", "ReplaceSpace"},
        {"Remove Spaces?", "RemoveSpace"},
        {"Auto-Update Items while Editing?", nullptr},
        {"Auto Word-Wrap While Loading?", nullptr},
        {"Terminate ColorCodes With &&*?", "TermColorCode"},
        {"Terminate ColorCodes With &&N?", "TermColorCode2"},
        {"Show Splash Screen On Startup?", "ShowAbout"},
        {"Save Zone As &Unix Text File", "SaveAsUnix"},
        {"Save Zone as &Windows Text File", "SaveAsWindows"},
    };
    for (int i = 0; i < kOptionCount; ++i) {
        EXPECT_EQ(OptionCaptions[i], expected[i].first) << i;
        if (expected[i].second) {
            ASSERT_NE(OptionKeys[i], nullptr) << i;
            EXPECT_STREQ(OptionKeys[i], expected[i].second) << i;
        } else {
            EXPECT_EQ(OptionKeys[i], nullptr) << i;
        }
    }
}

// What users see: each entry's state before any settings are applied, and
// the state each persisted key gives when the store does not hold it.
struct EntryCase {
    const char* name;
    int index;
    bool initially;
    const char* key;  // nullptr: not persisted
    // Has a meaning only when key is set. The rows without a key put false here, and the test does
    // not look at it.
    bool whenAbsent;
};

class OptionEntry : public ::testing::TestWithParam<EntryCase> {};

TEST_P(OptionEntry, InitialStateAndDefaultWhenAbsent) {
    const EntryCase& c = GetParam();
    // A new Options must show the initial state before any store is applied.
    EXPECT_EQ(Options()[c.index], c.initially);
    if (c.key) {
        ASSERT_NE(OptionKeys[c.index], nullptr);
        EXPECT_STREQ(OptionKeys[c.index], c.key);
    } else {
        EXPECT_EQ(OptionKeys[c.index], nullptr);
    }
    // Applying an empty store to entries all turned the other way: a
    // persisted entry takes its default, any other keeps what it had.
    MemorySettingsStore empty;
    Options o;
    // In the table each persisted entry's default equals its initial state, so without turning the
    // entries round a default that was applied could not be told from an entry left alone.
    // AutoMobile starts on, is turned off here and must come back on; ConfirmExit is turned off
    // too but has no key, so it must stay off.
    for (bool& on : o.on) on = !on;
    ApplySettings(empty, o, "/opt/kestrane");
    EXPECT_EQ(o[c.index], c.key ? c.whenAbsent : !c.initially);
    // The same default when the store holds only the other keys.
    MemorySettingsStore others;
    // Stores False for each persisted key except the one under test, so its default must not
    // depend on the others. ReplaceSpace, for instance, must still come out on when its partner
    // RemoveSpace is stored as off.
    for (int i = 0; i < kOptionCount; ++i)
        if (OptionKeys[i] && i != c.index) others.write(kAppName, kGeneral, OptionKeys[i], "False");
    Options p;
    // Only the entry under test is turned round this time, since the other persisted ones get
    // their value from the store.
    p.on[c.index] = !p.on[c.index];
    ApplySettings(others, p, "/opt/kestrane");
    EXPECT_EQ(p[c.index], c.key ? c.whenAbsent : !c.initially);
}

INSTANTIATE_TEST_SUITE_P(Entries, OptionEntry,
                         ::testing::Values(EntryCase{"ConfirmExit", 0, true, nullptr, false},
                                           EntryCase{"SaveSettingsOnExit", 1, true, nullptr, false},
                                           EntryCase{"SaveZoneOnExit", 2, true, nullptr, false},
                                           EntryCase{"PromptZone", 3, false, "PromptZone", false},
                                           EntryCase{"AutoMobile", 4, true, "AutoMobile", true},
                                           EntryCase{"AutoObject", 5, true, "AutoObject", true},
                                           EntryCase{"AutoRoomID", 6, true, "AutoRoomID", true},
                                           EntryCase{"ReplaceSpace", 7, true, "ReplaceSpace", true},
                                           EntryCase{"RemoveSpace", 8, false, "RemoveSpace", false},
                                           EntryCase{"AutoUpdate", 9, false, nullptr, false},
                                           EntryCase{"WordWrap", 10, false, nullptr, false},
                                           EntryCase{"TermColorCode", 11, true, "TermColorCode", true},
                                           EntryCase{"TermColorCode2", 12, false, "TermColorCode2", false},
                                           EntryCase{"ShowAbout", 13, true, "ShowAbout", true},
                                           EntryCase{"SaveAsUnix", 14, false, "SaveAsUnix", false},
                                           EntryCase{"SaveAsWindows", 15, true, "SaveAsWindows", true}),
                         [](const ::testing::TestParamInfo<EntryCase>& i) {
                             return std::string(i.param.name);
                         });

// ---- click rule

struct ClickCase {
    const char* name;
    int index;
    std::vector<std::pair<int, bool>> before;  // changes from the initial states
    std::vector<std::pair<int, bool>> after;   // states expected afterwards (others unchanged)
};

class OptionClick : public ::testing::TestWithParam<ClickCase> {};

TEST_P(OptionClick, FollowsTheRule) {
    const ClickCase& c = GetParam();
    Options o;
    for (auto [i, v] : c.before) o.on[i] = v;
    // The expected state starts as a copy of the state before the click, so an entry that is not
    // listed in after must keep its value. A click that also changed something else would fail
    // here.
    Options expected = o;
    for (auto [i, v] : c.after) expected.on[i] = v;
    o.click(c.index);
    // The two states are compared as lists of indexes, which makes a failure readable.
    EXPECT_EQ(onList(o), onList(expected));
}

INSTANTIATE_TEST_SUITE_P(
    Singles, OptionClick,
    ::testing::Values(
        ClickCase{"ConfirmExit", 0, {}, {{0, false}}}, ClickCase{"SaveSettings", 1, {}, {{1, false}}},
        ClickCase{"SaveZone", 2, {}, {{2, false}}}, ClickCase{"PromptZone", 3, {}, {{3, true}}},
        ClickCase{"AutoMobile", 4, {}, {{4, false}}}, ClickCase{"AutoObject", 5, {}, {{5, false}}},
        ClickCase{"AutoRoomID", 6, {}, {{6, false}}}, ClickCase{"AutoUpdate", 9, {}, {{9, true}}},
        ClickCase{"WordWrap", 10, {}, {{10, true}}}, ClickCase{"ShowAbout", 13, {}, {{13, false}}},
        ClickCase{"SingleBackOn", 4, {{4, false}}, {{4, true}}},
        ClickCase{"OutOfRangeChangesNothing", 16, {}, {}}, ClickCase{"NegativeChangesNothing", -1, {}, {}}),
    [](const ::testing::TestParamInfo<ClickCase>& i) { return std::string(i.param.name); });

// The pairs are 7 and 8, 11 and 12, 14 and 15. In these rows it makes no difference which of the
// two is clicked: the first entry is turned round, and the second becomes its opposite. From both
// on, the first goes off and the second stays on; from both off, the first goes on and the second
// stays off. So exactly one of the pair is on after a click, whatever the state before it.
INSTANTIATE_TEST_SUITE_P(
    Pairs, OptionClick,
    ::testing::Values(
        // Either entry of a pair swaps it, also the one already on.
        ClickCase{"RemoveSpacesTurnsItOn", 8, {}, {{7, false}, {8, true}}},
        ClickCase{"RemoveSpacesAgainTurnsItOff", 8, {{7, false}, {8, true}}, {{7, true}, {8, false}}},
        ClickCase{"ReplaceWhileOnSwaps", 7, {}, {{7, false}, {8, true}}},
        ClickCase{"ReplaceWhileOffSwaps", 7, {{7, false}, {8, true}}, {{7, true}, {8, false}}},
        ClickCase{"SpacesBothOnLeavesSecond", 7, {{7, true}, {8, true}}, {{7, false}, {8, true}}},
        ClickCase{"SpacesBothOnSecondClicked", 8, {{7, true}, {8, true}}, {{7, false}, {8, true}}},
        ClickCase{"SpacesBothOffLeavesFirst", 8, {{7, false}, {8, false}}, {{7, true}, {8, false}}},
        ClickCase{"SpacesBothOffFirstClicked", 7, {{7, false}, {8, false}}, {{7, true}, {8, false}}},
        ClickCase{"TermStarClicked", 11, {}, {{11, false}, {12, true}}},
        ClickCase{"TermNClicked", 12, {}, {{11, false}, {12, true}}},
        ClickCase{"TermBackToStar", 12, {{11, false}, {12, true}}, {{11, true}, {12, false}}},
        ClickCase{"TermBothOn", 12, {{11, true}, {12, true}}, {{11, false}, {12, true}}},
        ClickCase{"TermBothOff", 11, {{11, false}, {12, false}}, {{11, true}, {12, false}}},
        ClickCase{"WindowsWhileOnGivesUnix", 15, {}, {{14, true}, {15, false}}},
        ClickCase{"UnixClicked", 14, {}, {{14, true}, {15, false}}},
        ClickCase{"UnixWhileOn", 14, {{14, true}, {15, false}}, {{14, false}, {15, true}}},
        ClickCase{"SaveBothOn", 14, {{14, true}, {15, true}}, {{14, false}, {15, true}}},
        ClickCase{"SaveBothOff", 15, {{14, false}, {15, false}}, {{14, true}, {15, false}}}),
    [](const ::testing::TestParamInfo<ClickCase>& i) { return std::string(i.param.name); });

// The second click works on the state the first one left, so clicking the same entry twice must
// bring the pair back to where it began.
TEST(OptionClickSequence, RemoveSpacesTwice) {
    Options o;
    o.click(optRemoveSpace);
    EXPECT_TRUE(o[optRemoveSpace]);
    EXPECT_FALSE(o[optReplaceSpace]);
    o.click(optRemoveSpace);
    EXPECT_FALSE(o[optRemoveSpace]);
    EXPECT_TRUE(o[optReplaceSpace]);
}

// ---- ReadBool

struct BoolCase {
    const char* name;
    const char* stored;  // nullptr: key absent
    // def is what the caller passes as the default, expected is what ReadBool must return.
    bool def, expected;
};

class ReadBoolCases : public ::testing::TestWithParam<BoolCase> {};

TEST_P(ReadBoolCases, ConvertsOrGivesTheDefault) {
    MemorySettingsStore store;
    // With nullptr the key is not written at all, which differs from the case that stores an empty
    // text.
    if (GetParam().stored) store.write(kAppName, kGeneral, "ShowAbout", GetParam().stored);
    EXPECT_EQ(ReadBool(store, "ShowAbout", GetParam().def), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadBoolCases,
    ::testing::Values(BoolCase{"AbsentDefaultTrue", nullptr, true, true},
                      BoolCase{"AbsentDefaultFalse", nullptr, false, false},
                      BoolCase{"True", "True", false, true}, BoolCase{"False", "False", true, false},
                      BoolCase{"LowerFalse", "false", true, false},
                      BoolCase{"UpperTrue", "TRUE", false, true}, BoolCase{"Blanks", " True ", false, true},
                      BoolCase{"Zero", "0", true, false}, BoolCase{"MinusOne", "-1", false, true},
                      BoolCase{"Seven", "7", false, true}, BoolCase{"ZeroPointZero", "0.0", true, false},
                      BoolCase{"Decimal", "2.5", false, true},
                      BoolCase{"GarbageDefaultTrue", "yes please", true, true},
                      BoolCase{"GarbageDefaultFalse", "yes please", false, false},
                      BoolCase{"EmptyTextDefault", "", true, true}, BoolCase{"SignOnly", "-", false, false},
                      BoolCase{"TrueWithTail", "Truex", false, false}),
    [](const ::testing::TestParamInfo<BoolCase>& i) { return std::string(i.param.name); });

// ---- applying and saving

TEST(ApplySettings, StoredValuesWin) {
    MemorySettingsStore store;
    store.write(kAppName, kGeneral, "FlagFile", "/cfg/Other.kq");
    store.write(kAppName, kGeneral, "LoadDir", "/zones/in");
    store.write(kAppName, kGeneral, "SaveDir", "/zones/out");
    store.write(kAppName, kGeneral, "PromptZone", "True");
    store.write(kAppName, kGeneral, "AutoMobile", "False");
    store.write(kAppName, kGeneral, "SaveAsUnix", "True");
    store.write(kAppName, kGeneral, "SaveAsWindows", "True");
    store.write(kAppName, kGeneral, "RemoveSpace", "nonsense");
    Options o;
    o.on[optConfirmExit] = false;  // not persisted: applying leaves it
    const StoredPaths p = ApplySettings(store, o, "/opt/k");
    EXPECT_EQ(p.FlagFile, "/cfg/Other.kq");
    EXPECT_EQ(p.LoadDir, "/zones/in");
    EXPECT_EQ(p.SaveDir, "/zones/out");
    EXPECT_TRUE(o[optPromptZone]);
    EXPECT_FALSE(o[optAutoMobile]);
    EXPECT_TRUE(o[optSaveAsUnix]);  // both stored on: both show on
    EXPECT_TRUE(o[optSaveAsWindows]);
    EXPECT_FALSE(o[optRemoveSpace]);  // unreadable: its default
    EXPECT_FALSE(o[optConfirmExit]);
}

TEST(ApplySettings, DefaultFoldersBesideTheProgram) {
    MemorySettingsStore store;
    Options o;
    // A slash at the end of the program's folder must not be doubled in the path; with and without
    // it the result is /opt/k/Zones.
    EXPECT_EQ(ApplySettings(store, o, "/opt/k/").LoadDir, "/opt/k/Zones");
    EXPECT_EQ(ApplySettings(store, o, "/opt/k").SaveDir, "/opt/k/Zones");
}

TEST(SaveSettings, WritesEveryKeyInOrder) {
    MemorySettingsStore store;
    Options o;
    o.click(optRemoveSpace);
    o.click(optPromptZone);
    o.on[optConfirmExit] = false;
    SaveSettings(store, o, "/cfg/Duskmarrow.kq", "/in", "/out");
    EXPECT_EQ(store.writeLog,
              (std::vector<std::string>{"FlagFile", "PromptZone", "AutoMobile", "AutoObject", "AutoRoomID",
                                        "ReplaceSpace", "RemoveSpace", "TermColorCode", "TermColorCode2",
                                        "ShowAbout", "SaveAsUnix", "SaveAsWindows", "LoadDir", "SaveDir"}));
    const std::vector<std::pair<const char*, const char*>> expected = {{"FlagFile", "/cfg/Duskmarrow.kq"},
                                                                       {"PromptZone", "True"},
                                                                       {"AutoMobile", "True"},
                                                                       {"AutoObject", "True"},
                                                                       {"AutoRoomID", "True"},
                                                                       {"ReplaceSpace", "False"},
                                                                       {"RemoveSpace", "True"},
                                                                       {"TermColorCode", "True"},
                                                                       {"TermColorCode2", "False"},
                                                                       {"ShowAbout", "True"},
                                                                       {"SaveAsUnix", "False"},
                                                                       {"SaveAsWindows", "True"},
                                                                       {"LoadDir", "/in"},
                                                                       {"SaveDir", "/out"}};
    for (auto [k, v] : expected) EXPECT_EQ(store.values[general(k)], v) << k;
    EXPECT_EQ(store.values.size(), expected.size());
}

TEST(SaveSettings, RoundTripThroughApply) {
    MemorySettingsStore store;
    Options saved;
    for (int i : {optPromptZone, optAutoObject, optTermColorCode2, optSaveAsUnix, optShowAbout})
        saved.click(i);
    SaveSettings(store, saved, "/f.kq", "/a", "/b");
    Options loaded;
    const StoredPaths p = ApplySettings(store, loaded, "/x");
    for (int i = 0; i < kOptionCount; ++i)
        if (OptionKeys[i]) {
            EXPECT_EQ(loaded[i], saved[i]) << i;
        }
    EXPECT_EQ(p.FlagFile, "/f.kq");
    EXPECT_EQ(p.LoadDir, "/a");
    EXPECT_EQ(p.SaveDir, "/b");
}

TEST(MemoryStore, DeleteSectionOnlyThatSection) {
    MemorySettingsStore store;
    store.write("Vantrell", "Skin", "a", "1");
    store.write("Vantrell", "Skin", "b", "2");
    // The section name begins with the name of the deleted one. Matching keys by the bare prefix
    // Skin, without the separator after it, would delete this entry too.
    store.write("Vantrell", "SkinX", "c", "3");
    // The same section name under another application, which must also survive.
    store.write("Kestrane", "Skin", "d", "4");
    store.deleteSection("Vantrell", "Skin");
    EXPECT_FALSE(store.contains("Vantrell", "Skin", "a"));
    EXPECT_FALSE(store.contains("Vantrell", "Skin", "b"));
    EXPECT_TRUE(store.contains("Vantrell", "SkinX", "c"));
    EXPECT_TRUE(store.contains("Kestrane", "Skin", "d"));
    EXPECT_EQ(store.read("Vantrell", "Skin", "a", "dflt"), "dflt");
}

// ---- QSettings

class QSettingsStoreTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Before the first QSettings: the per-user folder is fixed then.
        home = new TempDir;
        setenv("XDG_CONFIG_HOME", home->path().c_str(), 1);
    }
    static void TearDownTestSuite() {
        delete home;
        home = nullptr;
    }
    // One temporary folder serves the whole suite, so its tests share the settings files in it.
    // Several of them therefore use an application name of their own, which keeps them apart from
    // what other tests wrote. It is a pointer because it must be made in SetUpTestSuite and not
    // during static initialisation.
    static TempDir* home;
};
TempDir* QSettingsStoreTest::home = nullptr;

TEST_F(QSettingsStoreTest, RoundTripAndDeleteSection) {
    QSettingsStore store;
    // Nothing is stored yet, so read gives back the default it was passed and contains is false.
    EXPECT_EQ(store.read(kAppName, kGeneral, "FlagFile", "dflt"), "dflt");
    EXPECT_FALSE(store.contains(kAppName, kGeneral, "FlagFile"));

    Options o;
    o.click(optSaveAsUnix);
    // The byte e9 on its own is not valid UTF-8, and the comma and the quotes have a meaning of
    // their own in an INI value. The path must still come back byte for byte.
    const std::string latin1Path = "/zones/caf\xe9, \"quoted\"";
    SaveSettings(store, o, "/cfg/Duskmarrow.kq", latin1Path, "/out");
    EXPECT_TRUE(store.contains(kAppName, kGeneral, "FlagFile"));
    EXPECT_EQ(store.read(kAppName, kGeneral, "SaveAsUnix", ""), "True");
    EXPECT_EQ(store.read(kAppName, kGeneral, "SaveAsWindows", ""), "False");

    QSettingsStore again;  // another instance sees the same store
    Options loaded;
    const StoredPaths p = ApplySettings(again, loaded, "/x");
    // Entries without a key also match, because both objects began with the same initial states
    // and only a persisted pair was clicked.
    EXPECT_EQ(onList(loaded), onList(o));
    EXPECT_EQ(p.FlagFile, "/cfg/Duskmarrow.kq");
    EXPECT_EQ(p.LoadDir, latin1Path);
    EXPECT_EQ(p.SaveDir, "/out");

    // Per user, under the application's own name, in a section General.
    const std::string file = home->path() + "/Kestrane/Kestrane.conf";
    ASSERT_TRUE(fileExists(file));
    const std::string text = readFile(file);
    EXPECT_NE(text.find("[General]"), std::string::npos) << text;
    // The truth value is stored as the word True, with the capital letter.
    EXPECT_NE(text.find("ShowAbout=True"), std::string::npos) << text;

    // A value of another application, which the deletion in the next step must not reach.
    store.write("Vantrell", "Skin", "Colour", "12");
    store.deleteSection(kAppName, kGeneral);
    EXPECT_FALSE(store.contains(kAppName, kGeneral, "FlagFile"));
    EXPECT_EQ(store.read(kAppName, kGeneral, "LoadDir", "dflt"), "dflt");
    EXPECT_EQ(store.read("Vantrell", "Skin", "Colour", ""), "12");
    store.deleteSection("Vantrell", "Skin");
    EXPECT_FALSE(store.contains("Vantrell", "Skin", "Colour"));
}

TEST_F(QSettingsStoreTest, HandEditedListValueReadsAsText) {
    const std::string dir = home->path() + "/Vantrell";
    fs::create_directories(dir);
    // QSettings takes an unquoted value with a comma as a list of strings.
    writeFile(dir + "/Vantrell.conf", "[Skin]\nPath=a, b\n");
    QSettingsStore store;
    // The list is put back together with bare commas, so the blank after the comma is lost: "a, b"
    // comes back as "a,b".
    EXPECT_EQ(store.read("Vantrell", "Skin", "Path", ""), "a,b");
}

// ---- the settings file: paths, links, owner, and a file that cannot be kept

TEST_F(QSettingsStoreTest, IsTheFileQSettingsUses) {
    // The file is named after the application twice, as folder and as file, below the folder in
    // XDG_CONFIG_HOME.
    EXPECT_EQ(QSettingsStore::FileFor("Kestrane"), home->path() + "/Kestrane/Kestrane.conf");
    EXPECT_EQ(QSettingsStore::FileFor("Vantrell"), home->path() + "/Vantrell/Vantrell.conf");
}

TEST_F(QSettingsStoreTest, PathsAreStoredInTheFileSystemsEncoding) {
    QSettingsStore store;
    const std::string zoe = "/home/b/Zo\xc3\xab/\xe6\x9d\xb1";  // UTF-8, as the file system names it
    store.write("PathsApp", kGeneral, "LoadDir", zoe);
    EXPECT_EQ(store.read("PathsApp", kGeneral, "LoadDir", ""), zoe);
    const std::string file = QSettingsStore::FileFor("PathsApp");
    EXPECT_NE(readFile(file).find("LoadDir=" + zoe + "\n"), std::string::npos) << readFile(file);

    // A hand-edited file holds UTF-8 text, and so do the paths read from it.
    writeFile(file, "[General]\nSaveDir=/srv/Caf\xc3\xa9\n");
    EXPECT_EQ(QSettingsStore().read("PathsApp", kGeneral, "SaveDir", ""), "/srv/Caf\xc3\xa9");
    EXPECT_EQ(store.read("PathsApp", kGeneral, "SaveDir", ""), "/srv/Caf\xc3\xa9")
        << "a change on disk is seen";
    EXPECT_EQ(store.problem(), "");
}

TEST_F(QSettingsStoreTest, ALinkedSettingsFileStaysALink) {
    const std::string dotfiles = home->path() + "/dotfiles";
    fs::create_directories(dotfiles);
    fs::create_directories(home->path() + "/LinkedApp");
    writeFile(dotfiles + "/LinkedApp.conf", "[General]\nShowAbout=False\n");
    const std::string file = QSettingsStore::FileFor("LinkedApp");
    // The settings path is a link made by hand to a file in another folder, as people do who keep
    // their settings files together.
    fs::create_symlink(dotfiles + "/LinkedApp.conf", file);
    QSettingsStore store;
    EXPECT_EQ(store.read("LinkedApp", kGeneral, "ShowAbout", ""), "False");
    store.write("LinkedApp", kGeneral, "ShowAbout", "True");
    EXPECT_TRUE(fs::is_symlink(file));
    // The comparison covers the whole text: only the value changes, and it changes in the linked
    // file.
    EXPECT_EQ(readFile(dotfiles + "/LinkedApp.conf"), "[General]\nShowAbout=True\n");
}

TEST_F(QSettingsStoreTest, SavingSettingsWritesTheFileOnce) {
    QSettingsStore store;
    const std::string file = QSettingsStore::FileFor("OnceApp");
    // Outside a batch a write reaches the disk at once. It is needed here so that the file exists
    // and has an inode to compare with.
    store.write("OnceApp", kGeneral, "FlagFile", "/x.kq");
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    {
        // While this object lives the writes are gathered; the file is written when the block ends
        // and the object goes.
        const SettingsWrites together(store);
        for (int i = 0; i < 20; ++i) store.write("OnceApp", kGeneral, "Key" + std::to_string(i), "v");
        struct stat during {};
        ASSERT_EQ(::stat(file.c_str(), &during), 0);
        // A save replaces the file, which gives it a new inode. The same inode after twenty writes
        // therefore shows that no save has taken place yet.
        EXPECT_EQ(during.st_ino, before.st_ino) << "nothing written before the batch ends";
        EXPECT_EQ(store.read("OnceApp", kGeneral, "Key3", ""), "v") << "the batch's own writes are read back";
    }
    // Looks for the last key of the batch, once the object that held the writes back is gone.
    EXPECT_NE(readFile(file).find("Key19=v"), std::string::npos);
}

TEST_F(QSettingsStoreTest, RootKeepsTheOwnerOfAUsersSettingsFile) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root: only root may give a file to another user";
    // Run with sudo and the user's home: the user's settings stay the user's.
    const std::string file = QSettingsStore::FileFor("SudoApp");
    // The file is set up before any store has touched this application, so its folder has to be
    // made by hand.
    fs::create_directories(fs::path(file).parent_path());
    writeFile(file, "[General]\nShowAbout=True\n");
    // An owner and group other than root's 0, so a replaced file that fell to the running user
    // would show.
    ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    QSettingsStore store;
    store.write("SudoApp", kGeneral, "ShowAbout", "False");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(readFile(file), "[General]\nShowAbout=False\n");
}

TEST_F(QSettingsStoreTest, ASettingsFileThatIsAFolderIsSaidAndLeftAlone) {
    const std::string file = QSettingsStore::FileFor("FolderApp");
    // The folder is given a content, so it can be checked later that it was neither removed nor
    // emptied.
    fs::create_directories(file + "/inside");
    QSettingsStore store;
    // Making a store reports nothing by itself; the problem appears with the first access to this
    // application's file.
    EXPECT_EQ(store.problem(), "");
    // A settings file that cannot be used gives the caller's default, and the reason is kept in
    // problem().
    EXPECT_EQ(store.read("FolderApp", kGeneral, "ShowAbout", "dflt"), "dflt");
    EXPECT_EQ(store.problem(), "The settings file \"" + file + "\" is a folder.");
    Options o;
    // SaveSettings writes under kAppName, which is a different file from the one that is a folder.
    // The message about the folder must still stand afterwards.
    SaveSettings(store, o, "/f.kq", "/in", "/out");
    EXPECT_TRUE(fs::is_directory(file + "/inside"));
    EXPECT_EQ(store.problem(), "The settings file \"" + file + "\" is a folder.");
}

TEST(QSettingsStoreAsUser, AnUnreadableSettingsFileIsSaidAndNotOverwritten) {
    RUN_BODY_AS_UNPRIVILEGED_USER();
    TempDir home;
    setenv("XDG_CONFIG_HOME", home.path().c_str(), 1);
    const std::string file = QSettingsStore::FileFor("Kestrane");
    fs::create_directories(fs::path(file).parent_path());
    writeFile(file, "[General]\nFlagFile=/mine.kq\n");
    ASSERT_EQ(::chmod(file.c_str(), 0200), 0);
    QSettingsStore store;
    Options o;
    EXPECT_EQ(ApplySettings(store, o, "/x").FlagFile, "");
    EXPECT_EQ(store.problem(), "The settings file \"" + file + "\" cannot be read (Permission denied).");
    SaveSettings(store, o, "/other.kq", "/in", "/out");
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    EXPECT_EQ(readFile(file), "[General]\nFlagFile=/mine.kq\n")
        << "what could not be read is not written over";

    // A folder the user may not write: the first write says so.
    const std::string locked = home.path() + "/Locked";
    fs::create_directories(locked);
    ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
    setenv("XDG_CONFIG_HOME", home.path().c_str(), 1);
    QSettingsStore second;
    second.write("Locked", kGeneral, "ShowAbout", "True");
    EXPECT_EQ(second.problem().rfind(
                  "The settings file \"" + locked + "/Locked.conf\" cannot be written: No permission", 0),
              0u)
        << second.problem();
}
