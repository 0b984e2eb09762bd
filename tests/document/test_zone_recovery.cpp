// Recovery copies: what a copy holds and how it reads back, the document
// brought back from one as the zone the user had, and when a copy is
// written, removed, offered at the next start and set aside.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "TestSupport.h"
#include "config/BackgroundWriter.h"
#include "config/Settings.h"
#include "document/RecoveryCopy.h"
#include "document/ZoneRecovery.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// ---- the file ------------------------------------------------------------

TEST(RecoveryFile, EveryValueReadsBackWhateverItHolds) {
    RecoveryCopy c;
    c.flagFilePath = "/home/b/flags/odd\nname%0A,.kq";
    c.codeBase = 1;
    c.zoneFilePath = "/z/castle\r.area";
    c.loadDir = "/z";
    c.saveDir = "/z, and more";
    c.zoneName = "castle";
    c.modified = true;
    c.saveChangesReport = true;
    c.known.push_back({"/z/a,b.areabk", FileStamp{true, true, 42, 18446744073709551615ull}, true});
    c.known.push_back({"/z/gone.areabk", FileStamp{}, false});
    c.lines = {std::vector<long>{19, 0, 2147483647}, std::vector<long>{}, std::vector<long>{7}};
    c.zoneText = "Text=12\n%zone:castle\r\n\x05\x04 no end of line";

    const Result<RecoveryCopy> back = ParseRecoveryFile(RecoveryFileText(c), "copy");
    ASSERT_TRUE(back) << back.error().message;
    EXPECT_EQ(back->flagFilePath, c.flagFilePath);
    EXPECT_EQ(back->codeBase, 1);
    EXPECT_EQ(back->zoneFilePath, c.zoneFilePath);
    EXPECT_EQ(back->loadDir, c.loadDir);
    EXPECT_EQ(back->saveDir, c.saveDir);
    EXPECT_EQ(back->zoneName, "castle");
    EXPECT_TRUE(back->modified);
    EXPECT_TRUE(back->saveChangesReport);
    ASSERT_EQ(back->known.size(), 2u);
    EXPECT_EQ(back->known[0].path, "/z/a,b.areabk");
    EXPECT_TRUE(back->known[0].saved);
    EXPECT_EQ(back->known[0].stamp.size, 42u);
    EXPECT_EQ(back->known[0].stamp.hash, 18446744073709551615ull);
    EXPECT_FALSE(back->known[1].stamp.exists);
    EXPECT_EQ(back->lines, c.lines);
    EXPECT_EQ(back->zoneText, c.zoneText);

    // Lines that are not numbers are passed over: the zone itself still comes back.
    std::string text = RecoveryFileText(c);
    text.replace(text.find("MobileLines=19"), 14, "MobileLines=x9");
    const Result<RecoveryCopy> lenient = ParseRecoveryFile(text, "copy");
    ASSERT_TRUE(lenient) << lenient.error().message;
    EXPECT_TRUE(lenient->lines[0].empty());
    EXPECT_EQ(lenient->lines[2], c.lines[2]);
    EXPECT_EQ(lenient->zoneText, c.zoneText);
}

struct BrokenFile {
    const char* name;
    std::string bytes;
};

class RecoveryFileRefused : public ::testing::TestWithParam<BrokenFile> {};

TEST_P(RecoveryFileRefused, NamesTheFile) {
    const Result<RecoveryCopy> r = ParseRecoveryFile(GetParam().bytes, "/r/1-2.recovery");
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().message.find("\"/r/1-2.recovery\" is not a recovery copy"), std::string::npos)
        << r.error().message;
}

const std::string kHead = "Kestrane recovery copy 1\nFlagFile=/f.kq\nCodeBase=0\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, RecoveryFileRefused,
    ::testing::Values(BrokenFile{"Empty", ""}, BrokenFile{"AZoneFile", "%mobiles\nName = guard\n"},
                      BrokenFile{"CutInTheHeader", "Kestrane recovery copy 1\nFlagFile=/f.k"},
                      BrokenFile{"NoText", kHead}, BrokenFile{"TextCutShort", kHead + "Text=10\n%mobiles"},
                      BrokenFile{"TextTooLong", kHead + "Text=1\n%mobiles"},
                      BrokenFile{"LengthNotANumber", kHead + "Text=ten\n0123456789"},
                      BrokenFile{"NoConfiguration", "Kestrane recovery copy 1\nText=0\n"},
                      BrokenFile{"LineWithoutEquals", kHead + "Zone castle\nText=0\n"},
                      BrokenFile{"KnownCutShort", kHead + "Known=1,1,1,4\nText=0\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the writer thread ---------------------------------------------------

TEST(BackgroundWriter, DoesWhatIsAskedInOrderAndTellsTheLastFailure) {
    TempDir dir;
    BackgroundWriter w;
    w.write(dir.file("a"), "one");
    w.write(dir.file("a"), "two");  // the newer text wins
    w.write(dir.file("b"), "bee");
    w.remove(dir.file("b"));
    w.remove(dir.file("never there"));
    w.wait();
    EXPECT_EQ(readFile(dir.file("a")), "two");
    EXPECT_FALSE(fileExists(dir.file("b")));
    EXPECT_TRUE(w.lastStatus());

    w.write(dir.file("no such folder/c"), "sea");
    w.wait();
    ASSERT_FALSE(w.lastStatus());
    EXPECT_NE(w.lastStatus().error().message.find("does not exist"), std::string::npos);
}

// ---- the document --------------------------------------------------------

// The window test configurations: mobiles Name,0 Pname,3 Strength,1 End,0;
// zone Name,0 Author,3.
class RecoveryTest : public ::testing::Test {
protected:
    RecoveryTest() {
        writeFile(dir.file("d0.kq"), readFile(fixturePath("mainwindow/dialect0.kq")));
        writeFile(dir.file("d1.kq"), readFile(fixturePath("mainwindow/dialect1.kq")));
        writeFile(dir.file("area.kq"), readFile(fixturePath("loader/area.kq")));
        fs::create_directory(dir.file("Zones"));
        fresh(doc, "d0.kq");
    }
    void fresh(ZoneDocument& d, const std::string& config) {
        d.setConfiguration(dir.file(config));
        d.state().SaveDir = dir.file("Zones");
        d.state().LoadDir = dir.file("Zones");
        d.newZone();
    }
    static RecordCommit mobile(const std::string& key, bool isNew, const std::string& name,
                               const std::string& pname) {
        RecordCommit c;
        c.kind = rkMobile;
        c.key = key;
        c.isNew = isNew;
        c.fields = {{"Name", 0, name}, {"Pname", 3, pname}, {"Strength", 1, "7"}, {"End", 0, name}};
        c.edited.assign(c.fields.size(), true);
        return c;
    }
    void edit(ZoneDocument& d, const std::string& zoneName = "castle") {
        ASSERT_TRUE(d.commitZoneInformation({{"Name", 0, zoneName}, {"Author", 3, "Brin"}}));
        ASSERT_TRUE(d.commitRecord(mobile("MOBILE_1", true, "guard", "the guard")));
        ASSERT_TRUE(d.commitRecord(mobile("MOBILE_2", true, "cook", "the \"cook\"")));
    }
    std::string folder() const { return dir.file("Recovery"); }

    TempDir dir;
    ZoneDocument doc;
};

// The zone a save of d writes.
std::string savedText(ZoneDocument& d) {
    std::vector<std::string> values = d.zone().ZoneValues;
    clsFileOps ops;
    Result<std::string> t =
        BuildZoneText(ops, d.state().FlagFilePath, WriterOptions{d.codeBase(), true}, d.zone(), values);
    return t ? *t : "refused: " + t.error().message;
}

// A zone of each dialect, as its configuration's fields have it.
struct DialectZone {
    const char* config;
    std::vector<FieldRow> zoneRows;
    std::vector<std::vector<FieldRow>> mobiles;
};

TEST_F(RecoveryTest, ARestoredZoneIsTheOneTheUserHadInEitherDialect) {
    const std::vector<DialectZone> zones = {
        {"d0.kq",
         {{"Name", 0, "castle"}, {"Author", 3, "Brin"}},
         {{{"Name", 0, "guard"}, {"Pname", 3, "the guard"}, {"Strength", 1, "7"}, {"End", 0, "guard"}},
          {{"Name", 0, "cook"}, {"Pname", 3, "the \"cook\""}, {"Strength", 1, ""}, {"End", 0, "cook"}}}},
        {"area.kq",
         {{"ZONE", 0, "castle"}, {"Author", 3, "Brin"}, {"ENDZONE", 0, "castle"}},
         {{{"MOBILE", 0, "guard"},
           {"Pname", 3, "the guard"},
           {"Location", 7, "gate"},
           {"Mflags", 2, "Sentinel"},
           {"ENDMOBILE", 0, "guard"}},
          {{"MOBILE", 0, "cook"},
           {"Pname", 3, "the 'cook'"},
           {"Location", 7, ""},
           {"Mflags", 2, ""},
           {"ENDMOBILE", 0, "cook"}}}},
    };
    for (const DialectZone& z : zones) {
        SCOPED_TRACE(z.config);
        ZoneDocument d;
        fresh(d, z.config);
        ASSERT_TRUE(d.commitZoneInformation(z.zoneRows));
        for (size_t i = 0; i < z.mobiles.size(); ++i) {
            RecordCommit c;
            c.kind = rkMobile;
            c.key = "MOBILE_" + std::to_string(i + 1);
            c.isNew = true;
            c.fields = z.mobiles[i];
            c.edited.assign(c.fields.size(), true);
            const auto committed = d.commitRecord(c);
            ASSERT_TRUE(committed) << committed.error().message;
        }
        d.state().ZoneFilePath = dir.file("Zones/old.zone");
        const Result<RecoveryCopy> copy = d.recoveryCopy();
        ASSERT_TRUE(copy) << copy.error().message;
        EXPECT_EQ(copy->zoneName, "castle");
        EXPECT_TRUE(copy->modified);

        // Another run, with another configuration active and other folders.
        ZoneDocument later;
        fresh(later, std::string(z.config) == "d0.kq" ? "area.kq" : "d0.kq");
        later.state().SaveDir = "/elsewhere";
        const Result<LoadReport> restored = later.restore(*copy);
        ASSERT_TRUE(restored) << restored.error().message;
        EXPECT_TRUE(restored->findings.empty());
        EXPECT_EQ(later.state().FlagFilePath, dir.file(z.config));
        EXPECT_EQ(later.codeBase(), d.codeBase());
        EXPECT_EQ(later.state().SaveDir, dir.file("Zones"));
        EXPECT_EQ(later.state().ZoneFilePath, dir.file("Zones/old.zone"));
        EXPECT_TRUE(later.isModified());
        EXPECT_FALSE(later.canUndo());
        ASSERT_EQ(later.zone().lists[rkMobile].count(), 2u);
        for (size_t p = 1; p <= 2; ++p)
            EXPECT_EQ(later.zone().lists[rkMobile].at(p).recordString,
                      d.zone().lists[rkMobile].at(p).recordString);
        EXPECT_EQ(later.zone().ZoneValues.at(0), "castle");
        EXPECT_EQ(later.zone().ZoneValues.at(1), "Brin");
        EXPECT_TRUE(sameText(savedText(d), savedText(later)));
        // Saved, it is an ordinary zone again.
        ASSERT_TRUE(later.save(true));
        EXPECT_FALSE(later.isModified());
    }
}

// Restored, every record has the line it began at in the file the zone was
// opened from (0 for one made since), in either dialect's file.
TEST_F(RecoveryTest, ARestoredZoneKeepsTheLinesOfItsFile) {
    for (const char* sample : {"Sample.zone", "Sample.area"}) {
        SCOPED_TRACE(sample);
        const bool area = std::string(sample) == "Sample.area";
        ZoneDocument d;
        d.setConfiguration(dataPath(area ? "flags/Brightwater.kq" : "flags/Duskmarrow.kq"));
        d.state().SaveDir = dir.file("Zones");
        ASSERT_TRUE(
            d.openWithConfiguration(dataPath(std::string("Zones/") + sample), d.state().FlagFilePath));
        // A record made here, and one of the file taken out: the others keep their places.
        ASSERT_TRUE(d.copyRecord(rkLocation, d.zone().lists[rkLocation].at(1).key, "attic", Options()));
        ASSERT_TRUE(d.removeRecord(rkObject, d.zone().lists[rkObject].at(2).key));
        const Result<RecoveryCopy> copy = d.recoveryCopy();
        ASSERT_TRUE(copy) << copy.error().message;

        ZoneDocument later;
        fresh(later, "d0.kq");
        ASSERT_TRUE(later.restore(*ParseRecoveryFile(RecoveryFileText(*copy), "copy")));
        for (const RecordKind k : ListKinds) {
            const RecordList& before = d.zone().lists[k];
            const RecordList& after = later.zone().lists[k];
            ASSERT_EQ(after.count(), before.count());
            for (size_t p = 1; p <= before.count(); ++p) {
                SCOPED_TRACE(before.at(p).text);
                EXPECT_EQ(after.at(p).text, before.at(p).text);
                EXPECT_EQ(after.at(p).line, before.at(p).line);
            }
        }
        EXPECT_EQ(later.zone().lists[rkLocation].findByText("attic")->line, 0);
        EXPECT_GT(later.zone().lists[rkLocation].at(2).line, 0);
    }
}

TEST_F(RecoveryTest, MakingACopyChangesNothingInTheZone) {
    edit(doc);
    const std::vector<std::string> values = doc.zone().ZoneValues;
    const size_t steps = doc.history().index();
    ASSERT_TRUE(doc.recoveryCopy());
    EXPECT_EQ(doc.zone().ZoneValues, values);
    EXPECT_EQ(doc.history().index(), steps);
    EXPECT_TRUE(doc.isModified());
}

TEST_F(RecoveryTest, TheQuestionsBeforeASaveComeBackWithTheZone) {
    // A file whose load report lists what a save changes; then someone else
    // changes it on disk.
    writeFile(dir.file("Zones/odd.zone"),
              "%mobiles\nName = guard\nPname = \"The Guard\" (tall)\nEnd = guard\n");
    writeFile(dir.file("Zones/odd.zonebk"), "older\n");
    ASSERT_TRUE(doc.open(dir.file("Zones/odd.zone")));
    const auto committed =
        doc.commitRecord(mobile(doc.zone().lists[rkMobile].at(1).key, false, "guard", "The Guard"));
    ASSERT_TRUE(committed) << committed.error().message;
    const Result<RecoveryCopy> copy = doc.recoveryCopy();
    ASSERT_TRUE(copy);
    writeFile(dir.file("Zones/odd.zonebk"), "changed meanwhile\n");

    ZoneDocument later;
    fresh(later, "d0.kq");
    ASSERT_TRUE(later.restore(*ParseRecoveryFile(RecoveryFileText(*copy), "copy")));
    const std::vector<SaveQuestion> asked = later.questionsBeforeSave();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].text, "Saving will change what the Load Report lists. Save anyway?");
    EXPECT_NE(asked[1].text.find("has changed on disk since this zone was opened"), std::string::npos);
}

TEST_F(RecoveryTest, ARestoreThatCannotBeDoneChangesNothing) {
    edit(doc);
    RecoveryCopy copy = *doc.recoveryCopy();
    ZoneDocument later;
    fresh(later, "d1.kq");
    ASSERT_TRUE(later.commitZoneInformation({{"Name", 0, "mine"}, {"Author", 3, ""}}));

    RecoveryCopy gone = copy;
    gone.flagFilePath = dir.file("gone.kq");
    RecoveryCopy otherDialect = copy;
    otherDialect.codeBase = 1;
    for (const RecoveryCopy* c : {&gone, &otherDialect}) {
        const Result<LoadReport> r = later.restore(*c);
        ASSERT_FALSE(r);
        EXPECT_NE(r.error().message.find(c->flagFilePath), std::string::npos) << r.error().message;
        EXPECT_EQ(later.state().FlagFilePath, dir.file("d1.kq"));
        EXPECT_EQ(later.zone().ZoneValues.at(0), "mine");
        EXPECT_TRUE(later.canUndo());
    }
}

// ---- when copies are written and removed ---------------------------------

TEST_F(RecoveryTest, ACopyIsDueOnlyWhileTheZoneHasUnsavedChanges) {
    ZoneRecovery r(doc, folder());
    int told = 0;
    r.onPending = [&] { ++told; };
    EXPECT_FALSE(r.pending());
    ASSERT_TRUE(r.writeNow());  // nothing to keep
    EXPECT_FALSE(fs::exists(folder()));

    edit(doc);
    EXPECT_TRUE(r.pending());
    EXPECT_EQ(told, 1);  // once, however many changes follow
    ASSERT_TRUE(r.writeNow());
    EXPECT_FALSE(r.pending());
    r.wait();
    ASSERT_TRUE(r.lastWrite()) << r.lastWrite().error().message;
    const Result<RecoveryCopy> onDisk = ParseRecoveryFile(readFile(r.copyPath()), r.copyPath());
    ASSERT_TRUE(onDisk) << onDisk.error().message;
    EXPECT_EQ(onDisk->zoneName, "castle");
    EXPECT_EQ(onDisk->zoneText, savedText(doc));

    ASSERT_TRUE(doc.commitRecord(mobile("MOBILE_1", false, "guard", "a tall guard")));
    EXPECT_TRUE(r.pending());
    EXPECT_EQ(told, 2);
    ASSERT_TRUE(r.writeNow());
    r.wait();
    EXPECT_NE(readFile(r.copyPath()).find("a tall guard"), std::string::npos);

    // Saved: no copy, nothing due.
    ASSERT_TRUE(doc.save(true));
    r.wait();
    EXPECT_FALSE(fileExists(r.copyPath()));
    EXPECT_FALSE(r.pending());
}

TEST_F(RecoveryTest, BackAtTheSavedStateOrAnotherZoneTheCopyGoes) {
    ZoneRecovery r(doc, folder());
    const std::vector<std::function<void()>> ways = {
        [&] {
            while (doc.undo()) {
            }
        },
        [&] { doc.newZone(); },
        [&] { r.discard(); },
    };
    for (size_t i = 0; i < ways.size(); ++i) {
        SCOPED_TRACE(i);
        doc.newZone();
        edit(doc);
        ASSERT_TRUE(r.writeNow());
        r.wait();
        ASSERT_TRUE(fileExists(r.copyPath()));
        ways[i]();
        r.wait();
        EXPECT_FALSE(fileExists(r.copyPath()));
    }
}

TEST_F(RecoveryTest, ACopyIsOfferedOnlyOnceItsProgramHasEnded) {
    std::string path;
    {
        ZoneDocument running;
        fresh(running, "d0.kq");
        ZoneRecovery r(running, folder());
        edit(running, "keep");
        ASSERT_TRUE(r.writeNow());
        r.wait();
        path = r.copyPath();
        // Still running: its copy is its own.
        EXPECT_TRUE(ZoneRecovery::FindLeftBehind(folder()).empty());
    }
    // Ended without a clean exit (the copy stays), as a kill leaves it.
    ASSERT_TRUE(fileExists(path));
    // Files that are no copies are passed over.
    writeFile(folder() + "/notes.txt", "x");
    writeFile(folder() + "/9-9.recovery", "not a copy at all");

    const std::vector<ZoneRecovery::LeftBehind> found = ZoneRecovery::FindLeftBehind(folder());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].path, path);
    EXPECT_EQ(found[0].copy.zoneName, "keep");
    EXPECT_EQ(ZoneRecovery::RestoreQuestion(found[0].copy),
              "Kestrane was not closed properly. Restore the unsaved changes to keep?");

    // Restored, it is this program's copy: no longer left behind.
    ZoneRecovery mine(doc, folder());
    ASSERT_TRUE(mine.restore(found[0]));
    EXPECT_TRUE(doc.isModified());
    EXPECT_EQ(doc.zone().ZoneValues.at(0), "keep");
    EXPECT_FALSE(fileExists(path));
    EXPECT_TRUE(fileExists(mine.copyPath()));
    EXPECT_TRUE(ZoneRecovery::FindLeftBehind(folder()).empty());
    // ... and goes with the save.
    ASSERT_TRUE(doc.save(true));
    mine.wait();
    EXPECT_FALSE(fileExists(mine.copyPath()));
}

TEST_F(RecoveryTest, ADeclinedCopyIsKeptAsideOnceAndNoLongerOffered) {
    std::vector<std::string> declined;
    for (const char* zone : {"first", "second"}) {
        {
            ZoneDocument d;
            fresh(d, "d0.kq");
            ZoneRecovery r(d, folder());
            edit(d, zone);
            ASSERT_TRUE(r.writeNow());
        }
        const auto found = ZoneRecovery::FindLeftBehind(folder());
        ASSERT_EQ(found.size(), 1u);
        ASSERT_TRUE(ZoneRecovery::SetAside(found[0].path));
        EXPECT_TRUE(ZoneRecovery::FindLeftBehind(folder()).empty());
        const std::string aside = ZoneRecovery::SetAsidePath(folder());
        const Result<RecoveryCopy> kept = ParseRecoveryFile(readFile(aside), aside);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->zoneName, zone);  // the one declined last, in place of the one before
    }
    // Nothing else of theirs is left.
    EXPECT_EQ(filesIn(folder()), std::vector<std::string>{"declined.recovery-kept"});
}

TEST_F(RecoveryTest, AZoneTheWriterRefusesKeepsTheCopyBeforeIt) {
    ZoneRecovery r(doc, folder());
    edit(doc);
    ASSERT_TRUE(r.writeNow());
    r.wait();
    const std::string before = readFile(r.copyPath());
    // "*/" would end the comment at the head of a dialect 0 file.
    ASSERT_TRUE(doc.commitZoneInformation({{"Name", 0, "castle"}, {"Author", 3, "a */ b"}}));
    Status told;
    r.setOnWritten([&](const Status& s) { told = s; });
    ASSERT_TRUE(r.writeNow());
    r.wait();
    ASSERT_FALSE(r.lastWrite());
    EXPECT_NE(r.lastWrite().error().message.find("Author"), std::string::npos)
        << r.lastWrite().error().message;
    EXPECT_FALSE(told);
    EXPECT_EQ(readFile(r.copyPath()), before);
}

struct IntervalCase {
    const char* stored;  // nullptr: absent
    int seconds;
};

class RecoveryInterval : public ::testing::TestWithParam<IntervalCase> {};

TEST_P(RecoveryInterval, ComesFromTheSettingWithinItsRange) {
    MemorySettingsStore store;
    if (GetParam().stored) store.write(kAppName, kGeneral, "RecoverySeconds", GetParam().stored);
    EXPECT_EQ(ZoneRecovery::IntervalSeconds(store), GetParam().seconds);
}

INSTANTIATE_TEST_SUITE_P(Cases, RecoveryInterval,
                         ::testing::Values(IntervalCase{nullptr, 30}, IntervalCase{"1", 1},
                                           IntervalCase{"12", 12}, IntervalCase{"30", 30},
                                           IntervalCase{"31", 30}, IntervalCase{"0", 30},
                                           IntervalCase{"-5", 30}, IntervalCase{"", 30},
                                           IntervalCase{"ten", 30},
                                           IntervalCase{"99999999999999999999", 30}));

}  // namespace
