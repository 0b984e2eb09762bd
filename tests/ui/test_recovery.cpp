// Unsaved changes kept across a crash, as the user meets them: the timer
// keeps a copy while the zone is modified, a clean exit removes it, and the
// next start asks about a copy left behind.
#include <QStatusBar>
#include <QTimer>
#include <filesystem>

#include "MainWindowFixture.h"
#include "document/ZoneRecovery.h"
#include "ui/dialogs/ZoneProblemModel.h"

namespace {

const QString kAskCastle = "Kestrane was not closed properly. Restore the unsaved changes to castle?";

class RecoveryWindow : public MainWindowTest {
public:
    std::string folder() const { return dir.file("Recovery"); }

    mdiMain& startKeeping() {
        start();
        w->setRecoveryFolder(folder());
        w->recoveryTimer()->setInterval(5);
        return *w;
    }

    // A run that made the zone castle with the mobile guard and ended
    // without closing: its copy is left behind.
    void leaveCopyBehind(const std::string& zone = "castle") {
        ZoneDocument d;
        d.setConfiguration(dir.file("flags/Duskmarrow.kq"));
        d.state().SaveDir = dir.file("Zones");
        d.newZone();
        ZoneRecovery r(d, folder());
        ASSERT_TRUE(d.commitZoneInformation({{"Name", 0, zone}, {"Author", 3, "Brin"}}));
        RecordCommit c;
        c.kind = rkMobile;
        c.key = "MOBILE_1";
        c.isNew = true;
        c.fields = {{"Name", 0, "guard"}, {"Pname", 3, ""}, {"Strength", 1, "4"}, {"End", 0, "guard"}};
        ASSERT_TRUE(d.commitRecord(c));
        ASSERT_TRUE(r.writeNow());
    }

    // Names the zone through the zone editor and commits it.
    void nameZone(const QString& name) {
        act("mnuZones0")->trigger();
        Form1* f = w->zoneEditor();
        ASSERT_NE(f, nullptr);
        editRow(*f, 1, name);
        click(f, "cmdOK");
        flush();
    }

    // The rows of the Zone Check window, each as its columns show it.
    std::vector<QStringList> checkRows() {
        std::vector<QStringList> out;
        ZoneProblemModel* m = w->zoneCheck()->problems();
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < m->columnCount(); ++c) row << m->index(r, c).data().toString();
            out.push_back(row);
        }
        return out;
    }

    bool copyWritten() {
        return QTest::qWaitFor(
            [&] {
                w->recovery()->wait();
                return fileExists(w->recovery()->copyPath());
            },
            5000);
    }
};

TEST_F(RecoveryWindow, AChangeIsKeptUntilTheWindowClosesProperly) {
    startKeeping();
    EXPECT_FALSE(w->recoveryTimer()->isActive());
    nameZone("castle");
    ASSERT_TRUE(w->hasUnsavedChanges());
    EXPECT_TRUE(w->recoveryTimer()->isActive());
    ASSERT_TRUE(copyWritten());
    const std::string path = w->recovery()->copyPath();
    const Result<RecoveryCopy> copy = ParseRecoveryFile(readFile(path), path);
    ASSERT_TRUE(copy) << copy.error().message;
    EXPECT_EQ(copy->zoneName, "castle");

    // Closing, the changes discarded when asked: nothing to offer next time.
    p.yesNoAnswers = {true};
    w->close();
    flush();
    EXPECT_FALSE(fileExists(path));
}

TEST_F(RecoveryWindow, SavingRemovesTheCopy) {
    startKeeping();
    nameZone("castle");
    ASSERT_TRUE(copyWritten());
    act("mnufile2")->trigger();
    flush();
    w->recovery()->wait();
    EXPECT_TRUE(fileExists(dir.file("Zones/castle.zonebk")));
    EXPECT_FALSE(fileExists(w->recovery()->copyPath()));
}

TEST_F(RecoveryWindow, YesRestoresTheZoneUnsaved) {
    leaveCopyBehind();
    startKeeping();
    p.records.clear();
    p.yesNoAnswers = {true};
    w->offerRecovery();
    flush();
    ASSERT_FALSE(p.records.empty());
    EXPECT_EQ(p.records[0].kind, PromptRecord::Kind::YesNo);
    EXPECT_EQ(p.records[0].title, "Kestrane");
    EXPECT_EQ(p.records[0].text, kAskCastle);
    EXPECT_EQ(p.records[0].icon, Prompter::Icon::Question);
    EXPECT_EQ(p.records.size(), 1u);

    EXPECT_TRUE(w->hasUnsavedChanges());
    EXPECT_EQ(list(rkMobile).count(), 1u);
    EXPECT_EQ(w->listModel(rkMobile)->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
              "Mobiles: 1");
    EXPECT_TRUE(act("mnufile2")->isEnabled());
    EXPECT_EQ(w->statusBar()->currentMessage(),
              "Restored the unsaved changes to castle; they are not saved yet.");
    // The copy is this window's now, kept until the zone is saved.
    EXPECT_TRUE(fileExists(w->recovery()->copyPath()));
    EXPECT_TRUE(ZoneRecovery::FindLeftBehind(folder()).empty());

    // Leaving it unsaved asks, as any unsaved work does.
    p.records.clear();
    p.yesNoAnswers = {false};
    w->close();
    ASSERT_EQ(p.records.size(), 1u);
    EXPECT_EQ(p.records[0].text, "The zone has changes that have not been saved.\r\nDiscard them?");
}

TEST_F(RecoveryWindow, NoSetsTheCopyAsideAndAsksNoMore) {
    leaveCopyBehind();
    startKeeping();
    p.records.clear();
    p.yesNoAnswers = {false};
    w->offerRecovery();
    flush();
    ASSERT_EQ(p.records.size(), 1u);
    EXPECT_EQ(p.records[0].text, kAskCastle);
    EXPECT_FALSE(w->hasUnsavedChanges());
    EXPECT_EQ(list(rkMobile).count(), 0u);
    EXPECT_TRUE(fileExists(ZoneRecovery::SetAsidePath(folder())));

    p.records.clear();
    w->offerRecovery();
    EXPECT_TRUE(p.records.empty());
}

TEST_F(RecoveryWindow, AtStartTheQuestionWaitsForTheSplashAndComesBeforeAFileNamed) {
    leaveCopyBehind();
    writeFile(dir.file("Zones/keep.zone"), "%mobiles\nName = troll\nEnd = troll\n");
    w = std::make_unique<mdiMain>(store, programDir());
    w->setRecoveryFolder(folder());
    w->setEnabled(false);  // as the splash leaves it
    w->show();
    p.records.clear();
    p.yesNoAnswers = {true, false};  // restore; then keep it rather than open the file
    w->offerRecoveryAtStart();
    w->openAtStart({QString::fromStdString(dir.file("Zones/keep.zone"))});
    flush();
    EXPECT_TRUE(p.records.empty());
    w->setEnabled(true);  // the splash closes
    flush();
    ASSERT_EQ(p.records.size(), 2u);
    EXPECT_EQ(p.records[0].text, kAskCastle);
    EXPECT_EQ(p.records[1].title, "Open Zone");
    EXPECT_EQ(p.records[1].text, "The zone has changes that have not been saved.\r\nDiscard them?");
    EXPECT_EQ(w->zone().ZoneValues.at(0), "castle");
    EXPECT_TRUE(w->hasUnsavedChanges());
}

// The zone check of a restored zone is the one the user had: the zone files
// beside its file are its world, and each problem gives the line of the
// record in that file (not in the copy's own text).
TEST_F(RecoveryWindow, ARestoredZoneIsCheckedAsBeforeTheCrash) {
    // The shipped configuration: exits and placements are references.
    writeFile(dir.file("flags/Duskmarrow.kq"), readFile(dataPath("flags/Duskmarrow.kq")));
    writeFile(dir.file("Zones/town.zone"), readFile(fixturePath("references/town.zone")));
    std::string keep = readFile(fixturePath("references/keep.zone"));
    keep.replace(keep.find("hall s:yard;"), 12, "hall s:yard n:market@town;");
    writeFile(dir.file("Zones/keep.zone"), keep);
    startKeeping();
    ASSERT_TRUE(w->openZoneFile(dir.file("Zones/keep.zone")));
    flush();
    for (Form1* f : editors()) f->close();
    w->selectKey(rkObject, list(rkObject).findByText("lamp")->key);
    w->recordMenu_Click(rkObject, 2);  // Remove Object: a change, so a copy is kept
    ASSERT_TRUE(w->hasUnsavedChanges());
    w->checkZoneItem()->trigger();
    flush();
    const QString checked = w->problemsLabel()->text();
    const std::vector<QStringList> problems = checkRows();
    ASSERT_TRUE(copyWritten());

    w.reset();  // killed: the copy stays
    startKeeping();
    p.records.clear();
    p.yesNoAnswers = {true};
    w->offerRecovery();
    flush();
    ASSERT_TRUE(w->hasUnsavedChanges());
    w->checkZoneItem()->trigger();
    flush();
    // market@town is looked for in town.zone, as before the crash.
    EXPECT_EQ(w->problemsLabel()->text(), checked);
    EXPECT_EQ(checkRows(), problems);
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(problems[0][0], "19");  // the chest, as keep.zone has it
    EXPECT_EQ(QDir(QString::fromStdString(w->worldFolder())).canonicalPath(),
              QDir(QString::fromStdString(dir.file("Zones"))).canonicalPath());
}

TEST_F(RecoveryWindow, ACopyThatCannotBeRestoredIsSaidAndSetAside) {
    leaveCopyBehind();
    // Its configuration is gone meanwhile.
    std::filesystem::rename(dir.file("flags/Duskmarrow.kq"), dir.file("flags/Other.kq"));
    startKeeping();
    p.records.clear();
    p.yesNoAnswers = {true};
    w->offerRecovery();
    flush();
    ASSERT_EQ(p.records.size(), 2u);
    EXPECT_EQ(p.records[0].text, kAskCastle);
    EXPECT_EQ(p.records[1].kind, PromptRecord::Kind::Message);
    EXPECT_EQ(p.records[1].title, "Kestrane");
    EXPECT_EQ(
        p.records[1].text,
        QString::fromStdString("The unsaved changes could not be restored.\r\nThe configuration file \"" +
                               dir.file("flags/Duskmarrow.kq") + "\" of the unsaved changes is gone."));
    EXPECT_FALSE(w->hasUnsavedChanges());
    EXPECT_TRUE(ZoneRecovery::FindLeftBehind(folder()).empty());
    EXPECT_TRUE(fileExists(ZoneRecovery::SetAsidePath(folder())));
}

}  // namespace
