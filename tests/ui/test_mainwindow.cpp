// The main window at start-up: menus, options, settings, layout and exit.
#include <QFile>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>

#include "MainWindowFixture.h"
#include "ui/dialogs/Splash.h"
#include "ui/dialogs/frmAbout.h"

namespace {
// Drives the main window through its named actions and checks what a user would see, from the
// first menu state to the exit question. Tests set up the shared settings store first where they
// need other defaults, then call start(), trigger actions, and read back the widgets, the open
// editors, the store's write log and the prompts recorded in p. Two tables run as parameterized
// tests: the menu entries at start and the exit cases. Sizes are expected in twips, and lists are
// indexed by record kind.
struct MenuItem {
    const char* name;
    const char* caption;
    const char* shortcut;
    bool enabled;
};
// GoogleTest prints a parameter through this operator, so a failing case shows the action's name
// instead of raw bytes.
std::ostream& operator<<(std::ostream& o, const MenuItem& m) { return o << m.name; }

class MenuAtStart : public MainWindowTest, public ::testing::WithParamInterface<MenuItem> {};

// Captions are compared with their ampersands, so a moved access key fails here as well as a
// changed word.
TEST_P(MenuAtStart, CaptionShortcutAndState) {
    start();
    const MenuItem& m = GetParam();
    QAction* a = w->findChild<QAction*>(m.name);
    // Top-level entries are QMenu objects, so the search for a QAction of that name finds nothing;
    // their caption and state are read from the menu's own action instead.
    if (!a)
        if (auto* menu = w->findChild<QMenu*>(m.name)) a = menu->menuAction();
    ASSERT_NE(a, nullptr) << m.name;
    EXPECT_EQ(a->text(), m.caption);
    // A row with "" as shortcut expects an empty key sequence, so it fails if the action gains a
    // shortcut.
    EXPECT_EQ(a->shortcut(), QKeySequence(m.shortcut));
    EXPECT_EQ(a->isEnabled(), m.enabled);
}

INSTANTIATE_TEST_SUITE_P(
    Menus, MenuAtStart,
    ::testing::Values(
        MenuItem{"mnuFile1", "&File", "", true}, MenuItem{"mnufile0", "&New Zone", "Ctrl+N", true},
        MenuItem{"mnufile1", "O&pen Zone", "Ctrl+P", true},
        MenuItem{"mnufile2", "&Save Zone", "Ctrl+S", false},
        MenuItem{"mnufile3", "Save &As...", "Ctrl+A", false}, MenuItem{"mnufile4", "&Close", "", false},
        MenuItem{"mnufile7", "&Print Zone", "", false}, MenuItem{"mnufile9", "E&xit", "", true},
        MenuItem{"mnuEdit", "&Edit", "", true}, MenuItem{"mnuUndo", "&Undo", "Ctrl+Z", false},
        MenuItem{"mnuRedo", "&Redo", "Ctrl+Shift+Z", false}, MenuItem{"mnuZone", "&Zone", "", true},
        MenuItem{"mnuZones0", "Edit Zone &Information", "Ctrl+I", true},
        MenuItem{"mnuMobile", "&Mobile", "", false}, MenuItem{"mnuObject", "&Object", "", false},
        MenuItem{"mnuLocation", "&Location", "", false},
        MenuItem{"mnuMobiles0", "New &Mobile", "Ctrl+M", true},
        MenuItem{"mnuMobiles1", "&Edit Mobile", "", false},
        MenuItem{"mnuMobiles2", "&Remove Mobile", "", false},
        MenuItem{"mnuMobiles3", "&Copy Mobile", "", false},
        MenuItem{"mnuObjects0", "New &Object", "Ctrl+O", true},
        MenuItem{"mnuObjects1", "&Edit Object", "", false},
        MenuItem{"mnuObjects2", "&Remove Object", "", false},
        MenuItem{"mnuObjects3", "&Copy Object", "", false},
        MenuItem{"mnuLocations0", "New &Location", "Ctrl+R", true},
        MenuItem{"mnuLocations1", "&Edit Location", "", false},
        MenuItem{"mnuLocations2", "&Remove Location", "", false},
        MenuItem{"mnuLocations3", "&Copy Location", "", false}, MenuItem{"mnuOption", "O&ptions", "", true},
        MenuItem{"mnuDefaultFlag", "Default Flag File: Duskmarrow", "", true},
        MenuItem{"mnuOptionSave", "Save Settings", "", true}, MenuItem{"mnuWindow", "&Window", "", true},
        MenuItem{"mnuWindows", "&Close All", "", true}, MenuItem{"mnuHelp", "&Help", "", true},
        MenuItem{"mnuDisHelp", "&Display Help File", "", true},
        MenuItem{"mnuAbout", "&About Kestrane", "", true}));

TEST_F(MainWindowTest, MenuBarOrderAndSeparators) {
    start();
    QStringList titles;
    for (QAction* a : w->menuBar()->actions()) titles << a->text();
    EXPECT_EQ(titles, QStringList({"&File", "&Edit", "&Zone", "&Mobile", "&Object", "&Location", "O&ptions",
                                   "&Window", "&Help"}));
    for (const char* sep : {"mnufile5", "mnufile8", "mnuSaveSep", "mnuHelpSep0"}) {
        QAction* a = act(sep);
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(a->isSeparator()) << sep;
    }
    EXPECT_EQ(w->findChild<QAction*>("mnufile6"), nullptr);  // there is no item 6
    QStringList file;
    for (QAction* a : find<QMenu>("mnuFile1")->actions()) file << a->objectName();
    EXPECT_EQ(file,
              QStringList({"mnufile0", "mnufile1", "mnufile2", "mnufile3", "mnufile4", "mnufile5", "mnufile7",
                           "mnuExportMap", "mnufile8", "mnuRecentZones", "mnuRecentSep", "mnufile9"}));
}

TEST_F(MainWindowTest, EveryMenuHasAnAccessKeyOfItsOwn) {
    start();
    QStringList keys;
    for (QAction* a : w->menuBar()->actions()) {
        const QString t = a->text();
        const qsizetype amp = t.indexOf('&');
        ASSERT_GE(amp, 0) << t.toStdString();
        const QString key = t.mid(amp + 1, 1).toUpper();
        EXPECT_FALSE(keys.contains(key)) << "Alt+" << key.toStdString() << " again in " << t.toStdString();
        keys << key;
    }
    // Alt+O reaches the Object menu alone, Alt+P the options.
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w.get()))
        GTEST_SKIP() << "the platform gives no active window for shortcuts";
    enableRecordMenus();
    const std::pair<Qt::Key, const char*> reach[] = {{Qt::Key_O, "mnuObject"}, {Qt::Key_P, "mnuOption"}};
    for (auto [key, menu] : reach) {
        QTest::keyClick(w.get(), key, Qt::AltModifier);
        QCoreApplication::processEvents();
        auto* m = find<QMenu>(menu);
        EXPECT_TRUE(m->isVisible()) << menu;
        m->close();
        QCoreApplication::processEvents();
    }
}

// The splash window disables the main window and enables it again when it
// closes; the record menus keep the state the zone gives them.
class SplashOverMainWindow : public MainWindowTest {
public:
    // Looks the splash up among the visible top-level windows, closes it with a key press, and
    // demands that the main window is then both shown and enabled. The ASSERT macros leave only
    // this helper; the calling test runs on.
    void closeSplash() {
        frmAbout* about = nullptr;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* a = qobject_cast<frmAbout*>(t); a && a->isVisible()) about = a;
        ASSERT_NE(about, nullptr) << "no splash";
        QTest::keyClick(about, Qt::Key_Space);
        flush();
        ASSERT_TRUE(w->isVisible());
        ASSERT_TRUE(w->isEnabled());
    }
    void expectRecordMenus(bool enabled) {
        for (const RecordKind k : ListKinds) {
            // The entry in the menu bar and the menu widget each report an enabled state, so both
            // must agree for every list kind.
            EXPECT_EQ(w->recordMenu(k)->menuAction()->isEnabled(), enabled) << k;
            EXPECT_EQ(w->recordMenu(k)->isEnabled(), enabled) << k;
        }
    }
};

TEST_F(SplashOverMainWindow, RecordMenusStayOffUntilTheZoneHasAName) {
    ASSERT_TRUE(QFile::copy(QString::fromStdString(dataPath("rlwback.gif")),
                            QDir(programDir()).filePath("rlwback.gif")));
    // Start-up with the splash: the main window waits behind it, not shown.
    w = std::make_unique<mdiMain>(store, programDir());
    ShowSplash(w.get(), store, programDir());
    closeSplash();
    expectRecordMenus(false);
    w->activateWindow();
    const bool active = QTest::qWaitForWindowActive(w.get());
    if (active) {
        QTest::keyClick(w.get(), Qt::Key_M, Qt::ControlModifier);
        flush();
        EXPECT_TRUE(editors().isEmpty()) << "Ctrl+M opened an editor before the zone has a name";
    }
    act("mnuMobiles0")->trigger();
    EXPECT_TRUE(editors().isEmpty());

    // Help > About does the same to a visible main window.
    act("mnuAbout")->trigger();
    closeSplash();
    expectRecordMenus(false);

    // A zone with a name: the menus are on, and stay on across the splash.
    act("mnuZones0")->trigger();
    ASSERT_EQ(editors().size(), 1);
    editRow(*editors()[0], 1, "castle");
    click(editors()[0], "cmdOK");
    flush();
    expectRecordMenus(true);
    act("mnuAbout")->trigger();
    closeSplash();
    expectRecordMenus(true);

    // New Zone takes them away again, and the splash does not bring them back.
    p.yesNoAnswers = {true};  // should it ask about the unsaved zone information
    act("mnufile0")->trigger();
    flush();
    expectRecordMenus(false);
    act("mnuAbout")->trigger();
    closeSplash();
    expectRecordMenus(false);
}

TEST_F(MainWindowTest, StartsWithCaptionListsAndDefaultsOnEmptyStore) {
    start();
    EXPECT_EQ(w->windowTitle(), "Kestrane");
    EXPECT_EQ(w->state().FlagFilePath, dir.file("flags/Duskmarrow.kq"));
    EXPECT_EQ(w->state().LoadDir, dir.file("Zones"));
    EXPECT_EQ(w->state().SaveDir, dir.file("Zones"));
    EXPECT_EQ(w->state().CodeBase, 0);
    // Indexed by record kind, so the order must stay mobile, object, location. The counts are part
    // of the header text.
    const char* headers[3] = {"Mobiles: 0", "Objects: 0", "Locations: 0"};
    for (const RecordKind k : ListKinds) {
        EXPECT_EQ(w->comSelect(k)->objectName(), QString("comSelect%1").arg(k));
        EXPECT_EQ(w->comSelect(k)->model()->headerData(0, Qt::Horizontal).toString(), headers[k]);
        EXPECT_EQ(list(k).keyCounter(), "0");
    }
    auto* pane = find<QWidget>("Picture1");
    // The mobile list starts at 60 and is 2475 wide, so it ends at 2535 and leaves 30 of the
    // pane's 2565.
    EXPECT_TWIPS_X(pane->width(), 2565);
    EXPECT_TWIPS_X(w->comSelect(rkMobile)->x(), 60);
    EXPECT_TWIPS_X(w->comSelect(rkMobile)->width(), 2475);
    EXPECT_TWIPS_X(w->width(), 11760);
    EXPECT_TWIPS_Y(w->height(), 7680);
    // Options 0, 1, 2, 4, 5, 6, 7, 11, 13 and 15 on, the rest off.
    const std::set<int> on = {0, 1, 2, 4, 5, 6, 7, 11, 13, 15};
    for (int i = 0; i < kOptionCount; ++i) {
        // The temporary byte array lives until the end of the full expression, so the pointer from
        // constData() is valid during the call to act() but must not be kept.
        QAction* a = act(QString("mnuOptions%1").arg(i).toLatin1().constData());
        EXPECT_TRUE(a->isCheckable());
        EXPECT_EQ(a->text(), OptionCaptions[static_cast<size_t>(i)]);
        EXPECT_EQ(a->isChecked(), on.count(i) == 1) << i;
    }
    EXPECT_TRUE(editors().isEmpty());  // "Prompt for New Zone on Start?" is off
}

// All values must be in the store before start(), since the window takes them over as it starts.
// SaveAsUnix and SaveAsWindows are both stored as True and both stay checked: the pair rule acts
// on clicks, not on loading.
TEST_F(MainWindowTest, StoredSettingsApplyAtStart) {
    store.write(kAppName, kGeneral, "FlagFile", dir.file("flags/Brightwater.kq"));
    store.write(kAppName, kGeneral, "SaveAsUnix", "True");
    store.write(kAppName, kGeneral, "SaveAsWindows", "True");
    store.write(kAppName, kGeneral, "PromptZone", "True");
    store.write(kAppName, kGeneral, "LoadDir", "/somewhere/else");
    start();
    EXPECT_EQ(act("mnuDefaultFlag")->text(), "Default Flag File: Brightwater");
    EXPECT_EQ(w->state().CodeBase, 1);
    EXPECT_TRUE(act("mnuOptions14")->isChecked());
    EXPECT_TRUE(act("mnuOptions15")->isChecked());
    EXPECT_EQ(w->state().LoadDir, "/somewhere/else");
    // Prompt for New Zone: the zone information editor is open.
    ASSERT_EQ(editors().size(), 1);
    EXPECT_EQ(editors()[0]->MeObjTyp, rkZone);
    EXPECT_EQ(editors()[0]->windowTitle(), "Area Properties");
}

// Options 7 and 8 form a pair, as do 14 and 15: switching one on switches its partner off, and
// switching it off switches the partner on. Option 0 has no partner here and just toggles. The
// options() values must follow the check marks.
TEST_F(MainWindowTest, OptionClicksFollowThePairRule) {
    start();
    auto on = [&](int i) { return act(QString("mnuOptions%1").arg(i).toLatin1().constData())->isChecked(); };
    act("mnuOptions8")->trigger();  // Remove Spaces?
    EXPECT_TRUE(on(8));
    EXPECT_FALSE(on(7));
    act("mnuOptions8")->trigger();
    EXPECT_FALSE(on(8));
    EXPECT_TRUE(on(7));
    act("mnuOptions15")->trigger();  // Windows text while it is on
    EXPECT_FALSE(on(15));
    EXPECT_TRUE(on(14));
    EXPECT_TRUE(w->options()[optSaveAsUnix]);
    act("mnuOptions0")->trigger();
    EXPECT_FALSE(on(0));
    EXPECT_FALSE(w->options()[optConfirmExit]);
}

TEST_F(MainWindowTest, SaveSettingsWritesEveryPersistedKeyInOrder) {
    start();
    act("mnuOptions4")->trigger();  // AutoMobile off
    act("mnuOptionSave")->trigger();
    const std::vector<std::string> expected = {
        "FlagFile",     "PromptZone",    "AutoMobile",    "AutoObject",     "AutoRoomID",
        "ReplaceSpace", "RemoveSpace",   "TermColorCode", "TermColorCode2", "ShowAbout",
        "SaveAsUnix",   "SaveAsWindows", "LoadDir",       "SaveDir"};
    EXPECT_EQ(store.writeLog, expected);
    EXPECT_EQ(store.values["Kestrane/General/AutoMobile"], "False");
    EXPECT_EQ(store.values["Kestrane/General/FlagFile"], dir.file("flags/Duskmarrow.kq"));
}

TEST_F(MainWindowTest, ExitSavesSettingsOnlyWithTheOptionOn) {
    start();
    act("mnuOptions1")->trigger();  // Save Settings on Exit? off
    act("mnufile9")->trigger();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(store.writeLog.empty());

    // The first window is destroyed before the second starts on the same store, so a setting can
    // carry over only through that store.
    w.reset();
    start();  // the option is not persisted: on again
    EXPECT_TRUE(act("mnuOptions1")->isChecked());
    w->close();
    // One write for each of the 14 keys listed in SaveSettingsWritesEveryPersistedKeyInOrder.
    EXPECT_EQ(store.writeLog.size(), 14u);
    EXPECT_TRUE(p.records.empty());  // nothing unsaved: no question
}

// The exit question: asked only with "Confirm Exit?" on and something unsaved.
struct ExitCase {
    const char* name;
    bool confirmOn;
    bool commit;       // a record committed since the last save
    bool pendingEdit;  // an editor holds an edit not yet committed
    // Queued in every case; where no question is expected it stays unused.
    bool answerYes;
    bool asked;
    bool closes;
};
std::ostream& operator<<(std::ostream& o, const ExitCase& c) { return o << c.name; }
class ExitQuestion : public MainWindowTest, public ::testing::WithParamInterface<ExitCase> {};

// Brings the window to the state the case describes, closes it, and checks question, window,
// editors and store together. For PendingEditAnsweredNo, a sword is typed but not committed, one
// question appears, the window stays visible with its one editor, and nothing is written to the
// store.
TEST_P(ExitQuestion, AskedWhenWorkWouldBeLost) {
    const ExitCase& c = GetParam();
    start();
    // "Confirm Exit?" is on at start, so one trigger turns it off.
    if (!c.confirmOn) act("mnuOptions0")->trigger();
    enableRecordMenus();
    if (c.commit) {
        act("mnuMobiles0")->trigger();
        ASSERT_EQ(editors().size(), 1);
        editRow(*editors()[0], 1, "guard");
        click(editors()[0], "cmdOK");
        flush();
        ASSERT_EQ(list(0).count(), 1u);
    }
    if (c.pendingEdit) {
        act("mnuObjects0")->trigger();
        // The mobile editor closed on cmdOK, so the object editor is the only one open even when
        // the case also commits a record.
        ASSERT_EQ(editors().size(), 1);
        editRow(*editors()[0], 1, "sword");
        ASSERT_TRUE(editors()[0]->hasUncommittedEdits());
    }
    // The answer has to be waiting before close(), because the question comes up during that call.
    p.yesNoAnswers.push_back(c.answerYes);
    w->close();
    if (c.asked) {
        ASSERT_EQ(p.records.size(), 1u);
        EXPECT_EQ(p.records[0].kind, PromptRecord::Kind::YesNo);
        EXPECT_EQ(p.records[0].title, "Exit Kestrane");
        EXPECT_EQ(p.records[0].text, "The zone has changes that have not been saved.\r\nDiscard them?");
    } else {
        EXPECT_TRUE(p.records.empty());
    }
    EXPECT_EQ(w->isVisible(), !c.closes);
    if (!c.closes) {
        EXPECT_EQ(editors().size(), c.pendingEdit ? 1 : 0);  // everything stays open
        // Settings are saved only when the exit goes through; a refused one must leave the store
        // untouched.
        EXPECT_TRUE(store.writeLog.empty());
    } else {
        EXPECT_EQ(store.writeLog.size(), 14u);
    }
}

// OptionOff has both kinds of unsaved work and still expects no question. Case names become part
// of the test names, so they must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Exit, ExitQuestion,
    ::testing::Values(ExitCase{"CommitAnsweredYes", true, true, false, true, true, true},
                      ExitCase{"CommitAnsweredNo", true, true, false, false, true, false},
                      ExitCase{"PendingEditAnsweredNo", true, false, true, false, true, false},
                      ExitCase{"PendingEditAnsweredYes", true, false, true, true, true, true},
                      ExitCase{"OptionOff", false, true, true, false, false, true},
                      ExitCase{"NothingUnsaved", true, false, false, false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, ListLayoutFollowsClientHeight) {
    start();
    w->layoutLists(6000);
    // A third of 6000 is 2000, the first list's height; the others are 15 less, 1985. Each gap is
    // 30: the second list starts at 2000 + 30 = 2030 and the third at 2030 + 1985 + 30 = 4045.
    const int tops[3] = {0, 2030, 4045};
    const int heights[3] = {2000, 1985, 1985};
    for (const RecordKind k : ListKinds) {
        EXPECT_TWIPS_Y(w->comSelect(k)->y(), tops[k]) << k;
        EXPECT_TWIPS_Y(w->comSelect(k)->height(), heights[k]) << k;
    }
}

TEST_F(MainWindowTest, ResizeKeepsMinimumAndRelaysTheLists) {
    start();
    // Far below the minimum in both directions, so the window must stop at 5325 by 7680; that
    // height is also its height at start.
    w->resize(100, 100);
    EXPECT_TWIPS_X(w->width(), 5325);
    EXPECT_TWIPS_Y(w->height(), 7680);
    w->resize(twipsToPixelsX(9000), twipsToPixelsY(10000));
    QCoreApplication::processEvents();
    // Taken from the pane that holds the lists, since the window's own height also includes the
    // menu bar and status bar.
    const int h = pixelsToTwipsY(find<QWidget>("Picture1")->height());
    EXPECT_TWIPS_Y(w->comSelect(rkMobile)->height(), h / 3);
    EXPECT_TWIPS_Y(w->comSelect(rkObject)->y(), h / 3 + 30);
    EXPECT_TWIPS_Y(w->comSelect(rkLocation)->height(), h / 3 - 15);
    EXPECT_EQ(w->comSelect(rkMobile)->columnWidth(0), w->comSelect(rkMobile)->viewport()->width());
    // Minimizing must not lay the lists out down to no height.
    w->showMinimized();
    QCoreApplication::processEvents();
    EXPECT_EQ(w->comSelect(rkMobile)->height() > 0, true);
}

TEST_F(MainWindowTest, WindowMenuListsOpenEditorsAndCloseAllClosesThem) {
    start();
    act("mnuZones0")->trigger();
    enableRecordMenus();
    act("mnuMobiles0")->trigger();
    ASSERT_EQ(editors().size(), 2);
    auto* menu = find<QMenu>("mnuWindow");
    Q_EMIT menu->aboutToShow();
    QStringList listed;
    for (QAction* a : menu->actions())
        if (a->objectName().startsWith("mnuWindowList") && !a->isSeparator()) listed << a->text();
    EXPECT_EQ(listed, QStringList({"&1 Zone Properties", "&2 New Mobile"}));
    act("mnuWindows")->trigger();
    flush();
    EXPECT_TRUE(editors().isEmpty());
    EXPECT_FALSE(act("mnuWindows")->isEnabled());  // the last editor's unload turned it off
    Q_EMIT menu->aboutToShow();
    for (QAction* a : menu->actions())
        EXPECT_FALSE(a->objectName().startsWith("mnuWindowList") && !a->isSeparator());
}

TEST_F(MainWindowTest, ZoneInformationOpensOnceInEitherDialect) {
    start();
    act("mnuZones0")->trigger();
    act("mnuZones0")->trigger();
    ASSERT_EQ(editors().size(), 1);
    EXPECT_EQ(editors()[0]->tag(), "Zone Properties");
    EXPECT_EQ(editors()[0]->windowTitle(), "Zone Properties");
    w.reset();
    // Written between the two windows because the flag file is read at start; this one gives
    // CodeBase 1, as StoredSettingsApplyAtStart shows.
    store.write(kAppName, kGeneral, "FlagFile", dir.file("flags/Brightwater.kq"));
    start();
    act("mnuZones0")->trigger();
    // Committing a name changes the caption; it is still found by its kind.
    editRow(*editors()[0], 1, "castle");
    act("mnuZones0")->trigger();
    ASSERT_EQ(editors().size(), 1);
    EXPECT_EQ(editors()[0]->MeObjTyp, rkZone);
}
}  // namespace
