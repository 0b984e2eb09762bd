// Zone-wide commands of the main window: New Zone, the configuration
// switch with its chooser, Open Zone with the zone-file chooser, Save Zone.
#include <QComboBox>
#include <QFileSystemModel>
#include <QLabel>
#include <QListWidget>
#include <QTreeView>

#include "MainWindowFixture.h"
#include "TextCodec.h"
#include "ui/dialogs/frmFlagFiles.h"
#include "ui/dialogs/frmLoadZone.h"

namespace {
// Gives the first exact match, or nullptr when the list has none. The item still belongs to the
// list and must not be deleted.
QListWidgetItem* itemNamed(QListWidget* l, const QString& name) {
    const auto found = l->findItems(name, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}
// Keeps the order of the list, so comparing the result checks the sorting as well as the contents.
QStringList items(QListWidget* l) {
    QStringList out;
    for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
    return out;
}

// A zone made through the window: zone name castle, one mobile, one location.
void buildZone(MainWindowTest& t) {
    // Needs a started window. It goes through menus and editors as a user would, and leaves no
    // editor open and the zone unsaved, which the save tests rely on.
    mdiMain& w = *t.w;
    w.mnufile_Click(0);  // New Zone opens the zone information editor
    ASSERT_EQ(t.editors().size(), 1);
    Form1* z = t.editors()[0];
    t.editRow(*z, 1, "castle");
    t.editRow(*z, 2, "Al");
    MainWindowTest::click(z, "cmdOK");
    t.flush();
    // The record menus open up once the zone information is accepted with OK, so the zone editor
    // has to be dealt with before a mobile can be added.
    ASSERT_TRUE(w.recordMenu(rkMobile)->menuAction()->isEnabled());
    t.act("mnuMobiles0")->trigger();
    Form1* m = t.editors().last();
    t.editRow(*m, 1, "guard");
    t.editRow(*m, 2, "The guard");
    // Row 3 is read back after a save and a load in OpenZoneThroughTheChooser, so a change here
    // has to be made there too.
    t.editRow(*m, 3, "7");
    MainWindowTest::click(m, "cmdOK");
    t.act("mnuLocations0")->trigger();
    Form1* l = t.editors().last();
    t.editRow(*l, 1, "gate");
    t.editRow(*l, 3, "The Gate");
    t.editRow(*l, 4, "A big gate.");
    MainWindowTest::click(l, "cmdOK");
    t.flush();
    // Each OK closed its editor. As in any helper, a failed ASSERT returns from here only and the
    // calling test goes on.
    ASSERT_TRUE(t.editors().isEmpty());
}

TEST_F(MainWindowTest, NewZoneClosesEditorsWithoutCommittingAndResets) {
    start();
    enableRecordMenus();
    addEntry(rkMobile, "MOBILE_0", {"goblin", "", "1", "goblin"});
    // Neither the counter 4 nor the caption 17 fits the single entry. Finding 0 in both later
    // shows that they were reset along with the list.
    list(0).setKeyCounter("4");
    list(0).setHeaderCaption("Mobiles: 17");
    w->SetMenus(rkMobile);
    w->enableSaveZone();
    act("mnuMobiles0")->trigger();
    // Typed but not confirmed with OK. This edit is what makes New Zone ask; the object editor
    // opened next stays untouched.
    editRow(*editors()[0], 1, "orc");
    act("mnuObjects0")->trigger();
    ASSERT_EQ(editors().size(), 2);
    p.yesNoAnswers = {true};  // the edit of orc is not committed: discard it
    act("mnufile0")->trigger();
    flush();
    // One question covers the whole window, however many editors are open.
    ASSERT_EQ(p.records.size(), 1u);
    EXPECT_EQ(p.records[0].title, "New Zone");
    // Both record editors are gone, and the one left is the zone information editor that New Zone
    // opens.
    ASSERT_EQ(editors().size(), 1);
    EXPECT_EQ(editors()[0]->MeObjTyp, rkZone);
    EXPECT_EQ(editors()[0]->windowTitle(), "Zone Properties");
    for (const RecordKind k : ListKinds) {
        EXPECT_EQ(list(k).count(), 0u);
        EXPECT_EQ(list(k).keyCounter(), "0");
        // The menus were enabled by hand above. They go back to disabled until the new zone's
        // information is accepted.
        EXPECT_FALSE(w->recordMenu(k)->menuAction()->isEnabled());
        for (int i = 1; i <= 3; ++i) EXPECT_FALSE(w->recordItem(k, i)->isEnabled());
    }
    EXPECT_EQ(w->comSelect(rkMobile)->model()->headerData(0, Qt::Horizontal).toString(), "Mobiles: 0");
    EXPECT_FALSE(act("mnufile2")->isEnabled());
    // One empty value, widened by the zone information editor that opened.
    ASSERT_FALSE(w->zone().ZoneValues.empty());
    for (const std::string& v : w->zone().ZoneValues) EXPECT_EQ(v, "");
    // The freshly opened zone editor does not make the zone count as changed, so leaving an
    // untouched new zone would lose nothing.
    EXPECT_FALSE(w->hasUnsavedChanges());
}

TEST_F(MainWindowTest, ChangeConfigAnsweredNoLeavesEverything) {
    start();
    enableRecordMenus();
    addEntry(rkMobile, "MOBILE_0", {"goblin", "", "1", "goblin"});
    act("mnuObjects0")->trigger();
    p.yesNoAnswers = {false};
    act("mnuDefaultFlag")->trigger();
    ASSERT_EQ(p.records.size(), 1u);
    EXPECT_EQ(p.records[0].kind, PromptRecord::Kind::YesNo);
    EXPECT_EQ(p.records[0].title, "Change Config?");
    EXPECT_EQ(p.records[0].text,
              "Are you sure you want to change your configuration file?\r\nAll work to this point will be "
              "cleared.");
    EXPECT_EQ(editors().size(), 1);
    EXPECT_EQ(list(0).count(), 1u);
    EXPECT_EQ(act("mnuDefaultFlag")->text(), "Default Flag File: Duskmarrow");
}

TEST_F(MainWindowTest, ChangeConfigAnsweredYesPicksThroughTheChooser) {
    start();
    enableRecordMenus();
    addEntry(rkMobile, "MOBILE_0", {"goblin", "", "1", "goblin"});
    act("mnuObjects0")->trigger();
    // One answer is enough. The goblin was added as if loaded and the object editor is untouched,
    // so no discard question follows.
    p.yesNoAnswers = {true};
    // Collected inside the callback and checked after trigger() returns, when the dialog is closed
    // and its widgets can no longer be asked.
    QStringList shown;
    QString caption;
    whenModal([&](QWidget* d) {
        caption = d->windowTitle();
        auto* files = d->findChild<QListWidget*>("File1");
        shown = items(files);
        EXPECT_EQ(files->currentRow(), 0);  // the first file is preselected
        EXPECT_EQ(d->findChild<QPushButton*>("Command1")->text(), "Load Flag File");
        EXPECT_EQ(d->findChild<QPushButton*>("Command2")->text(), "Cancel");
        // Loads the preselected first row, Brightwater.kq, which differs from the Duskmarrow
        // configuration the window started with.
        click(d, "Command1");
    });
    act("mnuDefaultFlag")->trigger();
    flush();
    EXPECT_EQ(caption, "Choose Mud Configuration");
    EXPECT_EQ(shown, QStringList({"Brightwater.kq", "Duskmarrow.kq"}));
    EXPECT_EQ(w->state().FlagFilePath, dir.file("flags/Brightwater.kq"));
    EXPECT_EQ(act("mnuDefaultFlag")->text(), "Default Flag File: Brightwater");
    // The code base comes with the chosen configuration. It also changes the wording: the same
    // editor is now titled "Area Properties" instead of "Zone Properties".
    EXPECT_EQ(w->state().CodeBase, 1);
    EXPECT_EQ(list(0).count(), 0u);  // a new zone
    ASSERT_EQ(editors().size(), 1);
    EXPECT_EQ(editors()[0]->windowTitle(), "Area Properties");
}

TEST_F(MainWindowTest, ChangeConfigCancelledStillStartsANewZone) {
    start();
    addEntry(rkMobile, "MOBILE_0", {"goblin", "", "1", "goblin"});
    // The yes already agrees to clear the work. Cancelling the chooser afterwards keeps the
    // configuration file, but the goblin is gone all the same.
    p.yesNoAnswers = {true};
    whenModal([](QWidget* d) {
        auto* files = d->findChild<QListWidget*>("File1");
        files->setCurrentRow(1);
        click(d, "Command2");
    });
    act("mnuDefaultFlag")->trigger();
    EXPECT_EQ(w->state().FlagFilePath, dir.file("flags/Duskmarrow.kq"));
    EXPECT_EQ(list(0).count(), 0u);
}

TEST(FlagFileChooser, EnterAndDoubleClickLoadLikeTheButton) {
    TempDir dir;
    // Written in reverse order so that the sorting shows. The text file fails the *.kq pattern;
    // the folder sub.kq fits it and must still be left out, as it is not a file.
    writeFile(dir.file("b.kq"), "");
    writeFile(dir.file("a.kq"), "");
    writeFile(dir.file("c.txt"), "");
    QDir().mkpath(QString::fromStdString(dir.file("sub.kq")));
    // Round 0 presses Enter and round 1 double-clicks. Both close the dialog, so each round builds
    // a new one.
    for (int how = 0; how < 2; ++how) {
        // The chooser writes its result into this string, so the string is declared first and
        // outlives it.
        std::string path = "old";
        frmFlagFiles chooser(QString::fromStdString(dir.path()), path);
        chooser.show();
        // The row rectangle and the mouse events below need a window that is laid out and on
        // screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&chooser));
        EXPECT_EQ(items(chooser.File1()), QStringList({"a.kq", "b.kq"}));
        // The second row is used because the first is preselected; getting b.kq back shows that
        // the current row counts.
        chooser.File1()->setCurrentRow(1);
        if (how == 0) {
            QTest::keyClick(chooser.File1(), Qt::Key_Return);
        } else {
            // The rectangle is in viewport coordinates, and an item view takes its mouse events
            // through the viewport, so the clicks go there and not to the list itself.
            const QRect r = chooser.File1()->visualItemRect(chooser.File1()->item(1));
            // A double click arrives as press, release, then the double click.
            QTest::mousePress(chooser.File1()->viewport(), Qt::LeftButton, {}, r.center());
            QTest::mouseRelease(chooser.File1()->viewport(), Qt::LeftButton, {}, r.center());
            QTest::mouseDClick(chooser.File1()->viewport(), Qt::LeftButton, {}, r.center());
        }
        EXPECT_EQ(path, dir.file("b.kq")) << how;
        EXPECT_EQ(chooser.result(), QDialog::Accepted);
    }
}

TEST(FlagFileChooser, WithoutConfigurationFilesSaysSoAndLoadsNothing) {
    TempDir dir;
    std::string path = "old";
    // The folder is never created. The dialog has to cope with that as with a folder that holds no
    // configuration file.
    frmFlagFiles chooser(QString::fromStdString(dir.path() + "/missing"), path);
    chooser.show();
    auto* label = chooser.findChild<QLabel*>("lblNoFlagFiles");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isVisible());
    EXPECT_TRUE(label->text().startsWith("No configuration file (*.kq) was found"));
    // Button and Enter are both tried on the empty list. Neither may change the path or close the
    // dialog.
    QTest::mouseClick(chooser.findChild<QPushButton*>("Command1"), Qt::LeftButton);
    QTest::keyClick(chooser.File1(), Qt::Key_Return);
    EXPECT_EQ(path, "old");
    EXPECT_TRUE(chooser.isVisible());
}

// ---- zone-file chooser --------------------------------------------------

TEST(ZoneFileChooser, ListsByDialectPatternAndPicks) {
    TempDir dir;
    writeFile(dir.file("a.zone"), "");
    writeFile(dir.file("b.area"), "");
    writeFile(dir.file("c.txt"), "");
    // What Save Zone writes is listed too, so a saved zone opens again.
    writeFile(dir.file("a.zonebk"), "");
    writeFile(dir.file("b.areabk"), "");
    writeFile(dir.file("d.zonebak"), "");
    for (int codeBase : {0, 1, 5}) {
        GlobalState st;
        st.CodeBase = codeBase;
        st.LoadDir = dir.path();
        MemorySettingsStore store;
        frmLoadZone chooser(st, store, "/");
        EXPECT_EQ(chooser.windowTitle(), "Load Zone/Area");
        const QStringList expected =
            codeBase == 0   ? QStringList{"a.zone", "a.zonebk"}
            : codeBase == 1 ? QStringList{"b.area", "b.areabk"}
                            : QStringList{"a.zone", "a.zonebk", "b.area", "b.areabk", "c.txt", "d.zonebak"};
        EXPECT_EQ(items(chooser.File1()), expected) << codeBase;
        EXPECT_FALSE(st.LoadConfirmed);
    }
}

TEST(ZoneFileChooser, LoadFileWithoutSelectionDoesNothingAndCancelKeepsPaths) {
    TempDir dir;
    writeFile(dir.file("a.zone"), "");
    GlobalState st;
    st.LoadDir = dir.path();
    // A marker value, so that any write to the path during the test shows up.
    st.ZoneFilePath = "before";
    MemorySettingsStore store;
    frmLoadZone chooser(st, store, "/");
    chooser.show();
    // Unlike the configuration chooser, this one starts without a selected row, so the button has
    // nothing to load and the dialog stays open.
    QTest::mouseClick(chooser.findChild<QPushButton*>("Command1"), Qt::LeftButton);
    EXPECT_TRUE(chooser.isVisible());
    EXPECT_FALSE(st.LoadConfirmed);
    // Selecting a file is not yet choosing it. After Cancel the path, the folder and the settings
    // store are as they were.
    chooser.File1()->setCurrentRow(0);
    QTest::mouseClick(chooser.findChild<QPushButton*>("Command2"), Qt::LeftButton);
    EXPECT_FALSE(st.LoadConfirmed);
    EXPECT_EQ(st.ZoneFilePath, "before");
    EXPECT_EQ(st.LoadDir, dir.path());
    EXPECT_TRUE(store.writeLog.empty());
}

TEST(ZoneFileChooser, MissingLoadDirOpensOnTheProgramFolder) {
    TempDir dir;
    writeFile(dir.file("here.zone"), "");
    GlobalState st;
    // Neither level of this path exists, so the chooser falls back to the folder given as its last
    // argument.
    st.LoadDir = dir.path() + "/gone/away";
    MemorySettingsStore store;
    frmLoadZone chooser(st, store, QString::fromStdString(dir.path()));
    EXPECT_EQ(chooser.folder(), QString::fromStdString(dir.path()));
    EXPECT_EQ(items(chooser.File1()), QStringList({"here.zone"}));
    // How many drives there are depends on the machine, so only a lower bound can be checked.
    EXPECT_GE(chooser.Drive1()->count(), 1);
    // Picking a file there writes the folder to the store at once.
    chooser.File1()->setCurrentRow(0);
    QTest::keyClick(chooser.File1(), Qt::Key_Return);
    EXPECT_TRUE(st.LoadConfirmed);
    EXPECT_EQ(st.ZoneFilePath, dir.file("here.zone"));
    // The missing folder is replaced by the one the file was picked from, both in the state and in
    // the store, so the next start finds a folder that exists.
    EXPECT_EQ(st.LoadDir, dir.path());
    EXPECT_EQ(store.values["Kestrane/General/LoadDir"], dir.path());
}

TEST(ZoneFileChooser, ShowsWhichFolderItListsAndFollowsItsChanges) {
    TempDir top;
    // Far down the tree, below many other folders.
    for (int i = 0; i < 30; ++i) QDir().mkpath(QString::fromStdString(top.file("a" + std::to_string(i))));
    const QString folder = QString::fromStdString(top.file("z/zones"));
    const auto at = [&](const char* name) { return QDir(folder).filePath(name); };
    QDir().mkpath(at("sub"));
    writeFile(spath(at("a.zone")), "");
    GlobalState st;
    st.LoadDir = spath(folder);
    MemorySettingsStore store;
    frmLoadZone chooser(st, store, "/");
    chooser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chooser));
    auto* label = chooser.findChild<QLabel*>("lblFolder");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->text(), QDir::toNativeSeparators(folder));

    // The folder tree shows the folder chosen and in sight, not the top of the drive.
    QTreeView* tree = chooser.Dir1();
    auto* model = static_cast<QFileSystemModel*>(tree->model());
    const QModelIndex here = model->index(folder);
    ASSERT_TRUE(here.isValid());
    const auto inSight = [&] {
        const QRect r = tree->visualRect(tree->currentIndex());
        return tree->currentIndex() == here && !r.isEmpty() && tree->viewport()->rect().contains(r);
    };
    EXPECT_TRUE(QTest::qWaitFor(inSight, 5000))
        << "current row at " << tree->visualRect(tree->currentIndex()).y();
    QTest::qWait(200);  // and it stays there while the tree fills
    EXPECT_TRUE(inSight());

    // A file that turns up in the folder is listed; the selection stays.
    chooser.File1()->setCurrentRow(0);
    writeFile(spath(at("new.zone")), "");
    EXPECT_TRUE(QTest::qWaitFor([&] { return items(chooser.File1()).contains("new.zone"); }, 5000));
    EXPECT_EQ(items(chooser.File1()), QStringList({"a.zone", "new.zone"}));
    ASSERT_NE(chooser.File1()->currentItem(), nullptr);
    EXPECT_EQ(chooser.File1()->currentItem()->text(), "a.zone");
    QFile::remove(at("a.zone"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return items(chooser.File1()) == QStringList({"new.zone"}); }, 5000));

    // Another folder chosen in the tree: its path is shown, its files listed and followed.
    tree->setCurrentIndex(model->index(at("sub")));
    EXPECT_EQ(label->text(), QDir::toNativeSeparators(at("sub")));
    EXPECT_TRUE(items(chooser.File1()).isEmpty());
    writeFile(spath(at("sub/inner.zone")), "");
    EXPECT_TRUE(QTest::qWaitFor([&] { return items(chooser.File1()) == QStringList({"inner.zone"}); }, 5000));
}

TEST(ZoneFileChooser, FolderTreeChoiceShowsThatFolder) {
    TempDir dir;
    QDir().mkpath(QString::fromStdString(dir.file("sub")));
    writeFile(dir.file("sub/inner.zone"), "");
    GlobalState st;
    st.LoadDir = dir.path();
    MemorySettingsStore store;
    frmLoadZone chooser(st, store, "/");
    auto* model = chooser.Dir1()->model();
    const QModelIndex sub =
        static_cast<QFileSystemModel*>(model)->index(QString::fromStdString(dir.file("sub")));
    ASSERT_TRUE(sub.isValid());
    chooser.Dir1()->setCurrentIndex(sub);
    EXPECT_EQ(items(chooser.File1()), QStringList({"inner.zone"}));
}

// ---- Save Zone and Open Zone --------------------------------------------

TEST_F(MainWindowTest, SaveZoneWritesTheFileAndSaysSo) {
    start();
    buildZone(*this);
    ASSERT_TRUE(act("mnufile2")->isEnabled());
    EXPECT_TRUE(w->hasUnsavedChanges());
    // Drops whatever was prompted while the zone was built, so the count of one below is about the
    // save alone.
    p.records.clear();
    act("mnufile2")->trigger();
    ASSERT_EQ(p.records.size(), 1u);
    EXPECT_EQ(p.records[0].title, "Save Complete");
    EXPECT_EQ(p.records[0].text, "Save Complete");
    EXPECT_EQ(p.records[0].icon, Prompter::Icon::Information);
    // The state keeps the plain .zone name, while the file on disk is castle.zonebk. Code that
    // needs the written file must not take this path for it.
    EXPECT_EQ(w->state().ZoneFilePath, dir.file("Zones/castle.zone"));
    ASSERT_TRUE(fileExists(dir.file("Zones/castle.zonebk")));
    const std::string text = readFile(dir.file("Zones/castle.zonebk"));
    EXPECT_NE(text.find("Name = guard"), std::string::npos) << text;
    EXPECT_NE(text.find("gate"), std::string::npos);
    EXPECT_FALSE(w->hasUnsavedChanges());
    // Saved: exit asks nothing.
    w->close();
    EXPECT_EQ(p.records.size(), 1u);
}

TEST_F(MainWindowTest, SaveZoneFailureShowsTheError) {
    start();
    buildZone(*this);
    // Changed only after the zone is built, so that the save is the step that fails, on a folder
    // that does not exist.
    w->state().SaveDir = dir.file("no/such/folder");
    p.records.clear();
    act("mnufile2")->trigger();
    ASSERT_EQ(p.records.size(), 1u);
    EXPECT_EQ(p.records[0].title, "Save Zone");
    EXPECT_EQ(p.records[0].icon, Prompter::Icon::Critical);
    // The wording of the reason is left open here; the message just must not be blank.
    EXPECT_FALSE(p.records[0].text.isEmpty());
    // A failed save must leave the zone marked as changed, or a later New Zone or exit would drop
    // the work without asking.
    EXPECT_TRUE(w->hasUnsavedChanges());
}

TEST_F(MainWindowTest, OpenZoneThroughTheChooser) {
    start();
    buildZone(*this);
    act("mnufile2")->trigger();
    QDir().rename(QString::fromStdString(dir.file("Zones/castle.zonebk")),
                  QString::fromStdString(dir.file("Zones/castle.zone")));
    w.reset();
    start();  // a fresh run
    act("mnuZones0")->trigger();
    p.records.clear();
    whenModal([](QWidget* d) {
        auto* files = d->findChild<QListWidget*>("File1");
        ASSERT_NE(itemNamed(files, "castle.zone"), nullptr);
        files->setCurrentItem(itemNamed(files, "castle.zone"));
        click(d, "Command1");
    });
    act("mnufile1")->trigger();
    flush();
    EXPECT_TRUE(p.records.empty());
    EXPECT_TRUE(w->state().LoadConfirmed);
    EXPECT_EQ(w->state().ZoneFilePath, dir.file("Zones/castle.zone"));
    EXPECT_EQ(store.values["Kestrane/General/LoadDir"], dir.file("Zones"));
    ASSERT_EQ(w->listModel(rkMobile)->rowCount(), 1);
    EXPECT_EQ(w->listModel(rkMobile)->index(0, 0).data().toString(), "guard");
    EXPECT_EQ(w->listModel(rkMobile)->index(0, 0).data(RecordListModel::KeyRole).toString(), "MOBILE_0");
    EXPECT_EQ(w->listModel(rkLocation)->rowCount(), 1);
    EXPECT_EQ(w->comSelect(rkMobile)->model()->headerData(0, Qt::Horizontal).toString(), "Mobiles: 1");
    EXPECT_EQ(list(0).keyCounter(), "1");
    EXPECT_TRUE(act("mnufile2")->isEnabled());
    for (const RecordKind k : ListKinds) EXPECT_TRUE(w->recordMenu(k)->menuAction()->isEnabled());
    ASSERT_EQ(editors().size(), 1);  // the zone information editor, reopened by the load
    EXPECT_EQ(editors()[0]->MeObjTyp, rkZone);
    EXPECT_EQ(editors()[0]->rowValue(1), "castle");
    EXPECT_FALSE(w->hasUnsavedChanges());
    // Editing the loaded record works on the swapped-in zone.
    w->comSelect(rkMobile)->setCurrentIndex(w->listModel(rkMobile)->index(0, 0));
    w->comSelect_DblClick(rkMobile);
    ASSERT_EQ(editors().size(), 2);
    EXPECT_EQ(editors()[1]->windowTitle(), "[Mobile] guard");
    EXPECT_EQ(editors()[1]->rowValue(3), "7");
}

TEST_F(MainWindowTest, LoadedTiedFieldsAreGreyInEveryEditor) {
    start();
    // The state is set by hand and openZoneFile called directly, which skips the chooser. The
    // configuration has to be in place before the load, because the area file belongs to this
    // dialect.
    w->state().FlagFilePath = fixturePath("loader/area.kq");
    w->state().CodeBase = 1;
    ASSERT_TRUE(w->openZoneFile(fixturePath("loader/castle.area")));
    flush();
    Form1* zone = w->zoneEditor();
    ASSERT_NE(zone, nullptr);
    // Rows count from 1, so the row count is also the number of the last row.
    const int last = zone->rowCount();
    ASSERT_EQ(zone->row(last)->text(0), "ENDZONE");
    EXPECT_EQ(zone->rowValue(last), "castle");
    // Column 1 is the value and column 0 the field name; a tied field is grey in both.
    EXPECT_EQ(zone->row(last)->foreground(1).color(), Form1::greyColour()) << "ENDZONE value";
    EXPECT_EQ(zone->row(last)->foreground(0).color(), Form1::greyColour()) << "ENDZONE name";
    // As the End of a mobile opened from the list.
    w->comSelect(rkMobile)->setCurrentIndex(w->listModel(rkMobile)->index(0, 0));
    w->comSelect_DblClick(rkMobile);
    Form1* mobile = editors().last();
    ASSERT_EQ(mobile->MeObjTyp, rkMobile);
    EXPECT_EQ(mobile->row(mobile->rowCount())->foreground(1).color(), Form1::greyColour());
    // The untied fields of the zone keep the usual colour.
    EXPECT_NE(zone->row(1)->foreground(1).color(), Form1::greyColour());
}

TEST_F(MainWindowTest, SavedZoneOpensAgainAsWritten) {
    start();
    buildZone(*this);
    act("mnufile2")->trigger();
    ASSERT_TRUE(fileExists(dir.file("Zones/castle.zonebk")));
    w.reset();
    start();
    // Remembers whether the file was offered. If it is missing, the callback cancels the chooser
    // so that trigger() returns, and the failure is reported afterwards.
    bool listed = false;
    whenModal([&listed](QWidget* d) {
        auto* files = d->findChild<QListWidget*>("File1");
        listed = itemNamed(files, "castle.zonebk") != nullptr;
        if (listed) files->setCurrentItem(itemNamed(files, "castle.zonebk"));
        click(d, listed ? "Command1" : "Command2");
    });
    act("mnufile1")->trigger();
    flush();
    ASSERT_TRUE(listed) << "the file Save Zone wrote is not offered";
    // The path keeps the bk ending of the file that was opened; it is not turned back into
    // castle.zone.
    EXPECT_EQ(w->state().ZoneFilePath, dir.file("Zones/castle.zonebk"));
    ASSERT_EQ(w->listModel(rkMobile)->rowCount(), 1);
    EXPECT_EQ(w->listModel(rkMobile)->index(0, 0).data().toString(), "guard");
    ASSERT_FALSE(w->zone().ZoneValues.empty());
    EXPECT_EQ(w->zone().ZoneValues[0], "castle");
}

TEST_F(MainWindowTest, OpenZoneCancelledChangesNothing) {
    start();
    addEntry(rkMobile, "MOBILE_0", {"goblin", "", "1", "goblin"});
    // Gives the chooser a file to offer, so that Cancel is what prevents the load and not an empty
    // folder.
    writeFile(dir.file("Zones/x.zone"), "");
    whenModal([](QWidget* d) { click(d, "Command2"); });
    act("mnufile1")->trigger();
    EXPECT_FALSE(w->state().LoadConfirmed);
    EXPECT_EQ(list(0).count(), 1u);
    // Still disabled, as nothing was loaded or committed that could be saved.
    EXPECT_FALSE(act("mnufile2")->isEnabled());
}

TEST_F(MainWindowTest, OpenZoneThatCannotBeLoadedLeavesTheZoneAsItWas) {
    writeFile(dir.file("flags/Odd.kq"), readFile(fixturePath("mainwindow/badcodebase.kq")));
    // Written to the store before start(), because the window takes its configuration file from
    // there when it starts.
    store.write(kAppName, kGeneral, "FlagFile", dir.file("flags/Odd.kq"));
    start();
    // Confirms that the odd configuration was taken over, so the failure below is met with code
    // base 7 in force.
    EXPECT_EQ(w->state().CodeBase, 7);
    enableRecordMenus();
    addEntry(rkMobile, "MOBILE_0", {"goblin", "", "1", "goblin"});
    // An untouched editor. It brings up no discard question, so the error is the single prompt,
    // and it must outlive the failed load.
    act("mnuObjects0")->trigger();
    writeFile(dir.file("Zones/x.zone"), "%mobiles\n");
    p.records.clear();
    whenModal([](QWidget* d) {
        auto* files = d->findChild<QListWidget*>("File1");
        files->setCurrentItem(itemNamed(files, "x.zone"));
        click(d, "Command1");
    });
    act("mnufile1")->trigger();
    ASSERT_EQ(p.records.size(), 1u);
    EXPECT_EQ(p.records[0].title, "Open Zone");
    EXPECT_EQ(p.records[0].icon, Prompter::Icon::Critical);
    // The failed load must not replace or clear anything first: the goblin, the open editor and
    // the disabled Save Zone item are all as before.
    EXPECT_EQ(list(0).count(), 1u);
    EXPECT_EQ(editors().size(), 1);
    EXPECT_FALSE(act("mnufile2")->isEnabled());
}
}  // namespace
