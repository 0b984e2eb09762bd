// Zone files that come from outside the editor: named on its command line
// (the desktop entry's %F), dropped on its window, or chosen from File >
// "Recent Zones". Each is read with a configuration of the dialect its name
// says, and each asks Open Zone's question before unsaved work is lost.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QProcess>
#include <QStatusBar>
#include <QStyleOptionMenuItem>
#include <QUrl>
#include <filesystem>

#include "MainWindowFixture.h"
#include "config/RecentZones.h"
#include "document/ZoneDocument.h"
#include "ui/main/OutsideFiles.h"
#include "ui/main/RecentZonesMenu.h"

namespace {

// The "\r\n" belongs to the comparison: the discard test checks the whole text for equality, so a
// change to the wording or the line break in the window must be made here too.
const QString kDiscard = "The zone has changes that have not been saved.\r\nDiscard them?";

// The fixture behind the plain tests and, through two subclasses, the table-driven ones.
// zoneFile() works on a document of its own and needs no window, so zones can be made before the
// window exists; the other helpers act on w and must come after it has been built.
class OutsideFiles : public MainWindowTest {
protected:
    // A zone as Save Zone writes it with one of the two test configurations,
    // under the name given: zone `name` with the mobile troll.
    std::string zoneFile(const std::string& fileName, const std::string& name = "keep") {
        // DialectOfZoneFile gives null for a name that is no zone file, so it is tested before
        // code() is called. "hall.area" has code 1 and is written with Brightwater; a name of
        // another dialect, or of none, gets Duskmarrow.
        const bool area = DialectOfZoneFile(fileName) && DialectOfZoneFile(fileName)->code() == 1;
        ZoneDocument d;
        d.setConfiguration(dir.file(area ? "flags/Brightwater.kq" : "flags/Duskmarrow.kq"));
        // Saving goes to a folder of its own, so the test's other folders hold nothing but the
        // file finally moved there.
        const std::string out = dir.file("made");
        std::filesystem::create_directories(out);
        d.state().SaveDir = out;
        d.newZone();
        d.zoneValuesForEditor(2);
        EXPECT_TRUE(d.commitZoneInformation({{"Name", 0, name}, {"Author", 3, ""}}).ok());
        RecordCommit c;
        c.kind = rkMobile;
        c.key = "MOBILE_0";
        c.isNew = true;
        c.fields = {{"Name", 0, "troll"}, {"Pname", 3, ""}, {"Strength", 1, "4"}, {"End", 0, "troll"}};
        EXPECT_TRUE(c.fields.size() && d.commitRecord(c).ok());
        const Result<SaveOutcome> saved = d.save(false);
        EXPECT_TRUE(saved.ok());
        const std::string path = dir.file(fileName);
        // A name such as "Zones/keep.zonebk" needs its folder before the move. For a bare
        // "keep.zone" the parent is the test folder itself, and creating a folder that exists does
        // nothing.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // The save picks its own path, reported in writtenPath, so the file is moved to the name
        // asked for. The move also empties "made" again, which lets a test call this repeatedly
        // with the same zone name without meeting an earlier file.
        std::filesystem::rename(saved->writtenPath, path);
        return path;
    }
    // As main() hands the window its command line.
    void startWith(const QStringList& arguments) {
        start();
        // FileArguments skips its first entry as the program's name, hence the "kestrane" put in
        // front. Relative names are resolved against programDir().
        w->openAtStart(FileArguments(QStringList{"kestrane"} + arguments, programDir()));
        flush();
    }
    // A pending change: an object committed and not saved.
    void commitAnObject() {
        enableRecordMenus();
        act("mnuObjects0")->trigger();
        editRow(*editors().last(), 1, "lamp");
        click(editors().last(), "cmdOK");
        flush();
        // A fatal assertion may stand only in a function returning void, and it ends this helper
        // alone: the calling test goes on after it.
        ASSERT_TRUE(w->hasUnsavedChanges());
    }
    // Dragged over the window's empty area and let go there, as a file
    // manager does.
    bool drop(const QStringList& files, const QString& text = {}) {
        // The events keep only a pointer to this data, so it has to outlive both sendEvent calls.
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString& f : files) urls << QUrl::fromLocalFile(f);
        // Set only when there are files, so that a drag of plain text carries no URL list, not
        // even an empty one.
        if (!urls.isEmpty()) mime.setUrls(urls);
        if (!text.isEmpty()) mime.setText(text);
        // An MDI area is a scroll area: its viewport is the widget lying under the pointer, so
        // that is where the events go.
        QWidget* target = w->mdiArea()->viewport();
        const QPointF at = QRectF(target->rect()).center();
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        // Qt delivers a drop only where the drag was accepted, so a refused drag ends here with
        // false and no drop event is sent. A true result therefore means that both the drag and
        // the drop were accepted.
        if (!enter.isAccepted()) return false;
        QDropEvent dropped(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
        flush();
        return dropped.isAccepted();
    }
    std::string openedFile() { return w->state().ZoneFilePath; }
    QString flagCaption() { return act("mnuDefaultFlag")->text(); }
    RecentZonesMenu* recent() { return w->recentZonesMenu(); }
    std::vector<QString> recentCaptions() {
        std::vector<QString> out;
        // Items are numbered from 1, and item() gives null past the last one, which ends the loop.
        // With an empty list item(1) is already null and the result is empty.
        for (int n = 1; recent()->item(n); ++n) out.push_back(recent()->item(n)->text());
        return out;
    }
};

// ---- the command line

TEST(FileArgumentsParse, FilesOptionsAndUrls) {
    const QStringList got =
        FileArguments({"/usr/bin/kestrane", "--no-splash", "castle.zone", "../b/hall.area", "/abs/x.zone",
                       "file:///w/with%20space.area", "", "--", "--odd.zone"},
                      "/home/u/work");
    EXPECT_EQ(got, (QStringList{"/home/u/work/castle.zone", "/home/u/b/hall.area", "/abs/x.zone",
                                "/w/with space.area", "/home/u/work/--odd.zone"}));
    EXPECT_TRUE(FileArguments({"kestrane"}, "/w").isEmpty());
    EXPECT_TRUE(FileArguments({"kestrane", "--no-splash"}, "/w").isEmpty());
}

TEST(FileArgumentsParse, ALoneDashIsAFileOnlyAfterTheDoubleDash) {
    const EditorCommandLine line = ParseEditorCommandLine({"kestrane", "-", "a.zone", "--", "-"}, "/w");
    EXPECT_EQ(line.files, (QStringList{"/w/a.zone", "/w/-"}));
    EXPECT_FALSE(line.noSplash);
}

TEST(FileArgumentsParse, QtsOwnOptionsAreNotTakenForOurs) {
    // Single-dash words, not letters run together: -reverse holds no -v.
    const EditorCommandLine line =
        ParseEditorCommandLine({"kestrane", "-reverse", "-qwindowtitle", "--no-splash"}, "/w");
    EXPECT_FALSE(line.version);
    EXPECT_FALSE(line.help);
    EXPECT_TRUE(line.noSplash);
    EXPECT_TRUE(ParseEditorCommandLine({"kestrane", "-h"}, "/w").help);
    EXPECT_TRUE(ParseEditorCommandLine({"kestrane", "--version"}, "/w").version);
}

struct StartCase {
    const char* name;
    const char* file;      // made by zoneFile unless it names no zone
    bool withoutDialect1;  // flags/ holds no dialect 1 configuration
    bool opens;
    const char* flagFile;    // active afterwards
    const char* statusTail;  // after the load summary
    const char* message;     // the box shown instead ("%1": the file's path)
};
// GoogleTest prints a parameter through this operator, so a failing case is reported by its name
// and not as raw bytes.
std::ostream& operator<<(std::ostream& o, const StartCase& c) { return o << c.name; }
// The fixture already descends from testing::Test, so only WithParamInterface is added;
// TestWithParam would bring in a second Test base.
class StartWithFile : public OutsideFiles, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartWithFile, OpensWithTheConfigurationOfItsDialect) {
    const StartCase& c = GetParam();
    const bool isZone = DialectOfZoneFile(c.file) != nullptr;
    const std::string path = isZone ? zoneFile(c.file) : dir.file(c.file);
    if (!isZone) writeFile(path, "some notes\n");
    // Has to come after zoneFile(), which itself needs Brightwater to write "hall.area", and
    // before the window starts and looks for configurations.
    if (c.withoutDialect1) std::filesystem::remove(dir.file("flags/Brightwater.kq"));
    startWith({"--no-splash", QString::fromStdString(c.file)});  // relative: from the working folder

    if (c.opens) {
        EXPECT_TRUE(messages().empty()) << messages()[0].text.toStdString();
        EXPECT_EQ(openedFile(), path);
        EXPECT_EQ(w->state().FlagFilePath, dir.file(c.flagFile));
        EXPECT_EQ(flagCaption(), "Default Flag File: " + QFileInfo(c.flagFile).baseName());
        EXPECT_TRUE(act("mnufile2")->isEnabled());  // Save Zone, as after Open Zone
        ASSERT_NE(w->zoneEditor(), nullptr);
        const QString name = QFileInfo(QString::fromStdString(c.file)).fileName();
        // Two more characters than the name take in the colon and the space: for "keep.zone" the
        // first 11 characters must be "keep.zone: ". A file given with a folder is shown by its
        // name alone.
        EXPECT_EQ(w->statusBar()->currentMessage().left(name.size() + 2), name + ": ");
        // The number of findings is left open, so both the singular and the plural are accepted.
        // The tail must follow directly, and an empty tail means that nothing is said after the
        // summary.
        EXPECT_TRUE(w->statusBar()->currentMessage().endsWith(" findings" + QString(c.statusTail)) ||
                    w->statusBar()->currentMessage().endsWith(" finding" + QString(c.statusTail)))
            << w->statusBar()->currentMessage().toStdString();
        // Opening moves the load folder to that of the file: for "Zones/keep.zonebk" it becomes
        // the Zones folder, not the folder the program was started in.
        EXPECT_EQ(w->state().LoadDir, std::filesystem::path(path).parent_path().string());
    } else {
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].title, "Open Zone");
        // The table is built before a test folder exists, so the paths are filled in here: %1 by
        // arg() and FLAGS by replace(). The text for "notes.txt" has no FLAGS and passes through
        // the second step unchanged.
        EXPECT_EQ(messages()[0].text, QString(c.message)
                                          .arg(QString::fromStdString(path))
                                          .replace("FLAGS", QString::fromStdString(dir.file("flags"))));
        EXPECT_EQ(messages()[0].icon, Prompter::Icon::Warning);
        EXPECT_EQ(openedFile(), "");
        // A refused file must leave the configuration as it was, even when its dialect would have
        // called for another.
        EXPECT_EQ(w->state().FlagFilePath, dir.file("flags/Duskmarrow.kq"));
        EXPECT_FALSE(act("mnufile2")->isEnabled());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartWithFile,
    ::testing::Values(
        StartCase{"ZoneOpensWithTheActiveConfiguration", "keep.zone", false, true, "flags/Duskmarrow.kq", "",
                  ""},
        StartCase{"SavedZoneToo", "Zones/keep.zonebk", false, true, "flags/Duskmarrow.kq", "", ""},
        StartCase{"AreaSwitchesToADialect1Configuration", "hall.area", false, true, "flags/Brightwater.kq",
                  "; configuration switched to Brightwater, which reads \".area\" files", ""},
        StartCase{"NotAZoneFile", "notes.txt", false, false, "", "",
                  "The file \"%1\" is not a zone file: Kestrane opens \".zone\" and \".area\" files, and the "
                  "\".zonebk\" and \".areabk\" files it saves."},
        StartCase{
            "NoConfigurationOfItsDialect", "hall.area", true, false, "", "",
            "The file \"%1\" is a dialect 1 zone file (\".area\"), and no configuration file in the folder "
            "\"FLAGS\" is of that dialect (CodeBase=1): add one there to open such files."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OutsideFiles, StartWithAMissingFileSaysSoAndStartsEmpty) {
    startWith({dir.file("gone.zone").c_str()});
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].title, "Open Zone");
    EXPECT_TRUE(messages()[0].text.contains(QString::fromStdString(dir.file("gone.zone"))))
        << messages()[0].text.toStdString();
    EXPECT_EQ(openedFile(), "");
    EXPECT_TRUE(recentCaptions().empty());
}

TEST_F(OutsideFiles, BehindTheSplashTheFileOpensOnceTheWindowIsEnabled) {
    const std::string path = zoneFile("keep.zone");
    // Built by hand instead of with start(), so that the window can be disabled before it is shown
    // and before it is given the file.
    w = std::make_unique<mdiMain>(store, programDir());
    w->setEnabled(false);  // as the splash leaves it
    w->show();
    w->openAtStart({QString::fromStdString(path)});
    flush();
    // While the window is disabled the file is only remembered. Enabling it is what sets the
    // opening off, with no second call to openAtStart().
    EXPECT_EQ(openedFile(), "");
    w->setEnabled(true);  // the splash closes
    flush();
    EXPECT_EQ(openedFile(), path);
    EXPECT_EQ(list(0).count(), 1u);
}

TEST_F(OutsideFiles, SeveralFilesOpenTheFirstAndSaySo) {
    const std::string first = zoneFile("keep.zone"), second = zoneFile("other.zone", "other");
    startWith({first.c_str(), second.c_str()});
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].title, "Open Zone");
    EXPECT_EQ(messages()[0].text,
              QString("Kestrane edits one zone at a time, so only the first of these files is "
                      "opened:\r\n%1\r\n%2")
                  .arg(first.c_str(), second.c_str()));
    EXPECT_EQ(openedFile(), first);
}

// ---- the unsaved-work question, on every way in

enum class Route { CommandLine, Drop, Recent };
// One way in and the reply to the question: answer true means Yes, discard the changes and open
// the file.
struct DiscardCase {
    const char* name;
    Route route;
    bool answer;
};
std::ostream& operator<<(std::ostream& o, const DiscardCase& c) { return o << c.name; }
class OutsideDiscard : public OutsideFiles, public ::testing::WithParamInterface<DiscardCase> {};

TEST_P(OutsideDiscard, AsksAsOpenZoneDoes) {
    const DiscardCase& c = GetParam();
    const std::string path = zoneFile("keep.zone");
    WriteRecentZones(store, {path});
    start();
    for (Form1* f : editors()) click(f, "cmdCancel");
    commitAnObject();
    p.records.clear();
    p.yesNoAnswers = {c.answer};
    switch (c.route) {
        case Route::CommandLine:
            w->openAtStart({QString::fromStdString(path)});
            flush();
            break;
        case Route::Drop:
            EXPECT_TRUE(drop({QString::fromStdString(path)}));
            break;
        case Route::Recent:
            recent()->item(1)->trigger();
            flush();
            break;
    }
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].kind, PromptRecord::Kind::YesNo);
    EXPECT_EQ(messages()[0].title, "Open Zone");
    EXPECT_EQ(messages()[0].text, kDiscard);
    if (c.answer) {
        EXPECT_EQ(openedFile(), path);
        EXPECT_EQ(list(1).count(), 0u);
        EXPECT_EQ(list(0).at(1).text, "troll");
        EXPECT_FALSE(w->hasUnsavedChanges());
    } else {
        EXPECT_EQ(openedFile(), "");
        EXPECT_EQ(list(1).at(1).text, "lamp");
        EXPECT_TRUE(w->hasUnsavedChanges());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, OutsideDiscard,
                         ::testing::Values(DiscardCase{"CommandLineNo", Route::CommandLine, false},
                                           DiscardCase{"CommandLineYes", Route::CommandLine, true},
                                           DiscardCase{"DropNo", Route::Drop, false},
                                           DiscardCase{"DropYes", Route::Drop, true},
                                           DiscardCase{"RecentNo", Route::Recent, false},
                                           DiscardCase{"RecentYes", Route::Recent, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- dropping files

TEST_F(OutsideFiles, DroppedAreaOpensWithItsConfiguration) {
    const std::string path = zoneFile("hall.area", "hall");
    start();
    EXPECT_TRUE(drop({QString::fromStdString(path)}));
    // Nothing was unsaved, so neither the opening nor the switch of configuration may ask or
    // report anything in a box.
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(openedFile(), path);
    EXPECT_EQ(w->state().FlagFilePath, dir.file("flags/Brightwater.kq"));
    EXPECT_EQ(w->zone().ZoneValues.at(0), "hall");
    EXPECT_EQ(recentCaptions(), std::vector<QString>{"&1 " + QString::fromStdString(path)});
}

TEST_F(OutsideFiles, OnlyFilesAreTaken) {
    start();
    EXPECT_FALSE(drop({}, "castle.zone"));  // text, not a file
    QMimeData web;
    web.setUrls({QUrl("https://example.org/castle.zone")});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &web, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w->mdiArea()->viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());
    EXPECT_TRUE(messages().empty());

    // A file that is not a zone is taken, and refused with the reason.
    writeFile(dir.file("notes.txt"), "x");
    EXPECT_TRUE(drop({QString::fromStdString(dir.file("notes.txt"))}));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_TRUE(
        messages()[0].text.endsWith("is not a zone file: Kestrane opens \".zone\" and \".area\" files, and "
                                    "the \".zonebk\" and \".areabk\" files it saves."));
    EXPECT_EQ(openedFile(), "");
}

TEST_F(OutsideFiles, DroppedOnARecordListToo) {
    const std::string path = zoneFile("keep.zone");
    start();
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    // The lists are widgets of their own and receive the events in place of the MDI area, so
    // drop(), which aims at that area, does not cover them.
    QWidget* list = w->comSelect(rkLocation)->viewport();
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list, &dropped);
    flush();
    EXPECT_EQ(openedFile(), path);
}

// ---- Recent Zones

TEST_F(OutsideFiles, RecentZonesSitAboveExitAndStartDisabled) {
    start();
    const QList<QAction*> items = find<QMenu>("mnuFile1")->actions();
    const qsizetype exit = items.indexOf(act("mnufile9"));
    // Guards the two look-ups before Exit, and also catches an Exit item that is not in the menu,
    // for which indexOf() gives -1.
    ASSERT_GE(exit, 2);
    EXPECT_TRUE(items[exit - 1]->isSeparator());
    EXPECT_EQ(items[exit - 2], recent()->menuAction());
    EXPECT_EQ(recent()->title(), "Recent Zones");
    EXPECT_FALSE(recent()->menuAction()->isEnabled());
    EXPECT_EQ(recent()->item(1), nullptr);
}

TEST_F(OutsideFiles, OpenedAndSavedFilesNewestFirstKeptInTheSettings) {
    const std::string a = zoneFile("a.zone", "a"), b = zoneFile("b.zone", "b");
    start();
    ASSERT_TRUE(w->openZoneFile(a));  // as Open Zone does once the file is chosen
    ASSERT_TRUE(w->openZoneFromFile(b));
    // Save Zone writes keep.zonebk... here b.zonebk into the Zones folder.
    p.records.clear();
    act("mnufile2")->trigger();
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages().back().text, "Save Complete");
    const std::string saved = dir.file("Zones/b.zonebk");
    ASSERT_TRUE(fileExists(saved));
    ASSERT_TRUE(w->openZoneFromFile(a));  // known: moves to the top

    EXPECT_EQ(recentCaptions(),
              (std::vector<QString>{"&1 " + QString::fromStdString(a), "&2 " + QString::fromStdString(saved),
                                    "&3 " + QString::fromStdString(b)}));
    EXPECT_TRUE(recent()->menuAction()->isEnabled());
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(recent()->item(n)->shortcut(), QKeySequence(QString("Ctrl+%1").arg(n)));
    // In the settings at once, not only on exit.
    EXPECT_EQ(ReadRecentZones(store), (std::vector<std::string>{a, saved, b}));

    // The next start shows them again.
    w.reset();
    flush();
    start();
    EXPECT_EQ(recentCaptions().size(), 3u);
    EXPECT_EQ(recent()->item(2)->text(), "&2 " + QString::fromStdString(saved));
}

TEST_F(OutsideFiles, EightAtMostTheOldestLeaves) {
    std::vector<std::string> paths;
    for (int i = 0; i < 9; ++i) paths.push_back(zoneFile("z" + std::to_string(i) + ".zone"));
    start();
    // Nine files go into eight places: z8, opened last, is item 1, z1 is item 8, and z0 has
    // dropped out.
    for (const std::string& path : paths) ASSERT_TRUE(w->openZoneFromFile(path));
    ASSERT_EQ(recentCaptions().size(), 8u);
    EXPECT_EQ(recent()->item(1)->text(), "&1 " + QString::fromStdString(paths[8]));
    EXPECT_EQ(recent()->item(8)->text(), "&8 " + QString::fromStdString(paths[1]));
    EXPECT_EQ(recent()->item(8)->shortcut(), QKeySequence("Ctrl+8"));
}

TEST_F(OutsideFiles, AFileThatIsGoneIsGreyedAndRemovedWhenChosen) {
    const std::string here = zoneFile("here.zone"), gone = dir.file("gone & lost.zone");
    // Put straight into the settings, since a file that does not exist could not get there by
    // being opened.
    WriteRecentZones(store, {gone, here});
    start();
    p.records.clear();
    QAction* goneItem = recent()->item(1);
    ASSERT_NE(goneItem, nullptr);
    // A single "&" in a menu text marks the access key, so one in a path has to be doubled to be
    // shown. The message further down carries the plain path.
    EXPECT_EQ(goneItem->text(), "&1 " + QString::fromStdString(dir.file("gone && lost.zone")));
    EXPECT_TRUE(RecentZonesMenu::isMissing(goneItem));
    EXPECT_FALSE(RecentZonesMenu::isMissing(recent()->item(2)));
    // Drawn in the disabled text colour, yet it can be chosen.
    const QColor grey = recent()->palette().color(QPalette::Disabled, QPalette::Text);
    // If the palette gave both states the same colour, the comparisons below would prove nothing.
    ASSERT_NE(grey, recent()->palette().color(QPalette::Active, QPalette::Text));
    EXPECT_EQ(recent()->styleOption(goneItem).palette.color(QPalette::Active, QPalette::Text), grey);
    EXPECT_NE(recent()->styleOption(recent()->item(2)).palette.color(QPalette::Active, QPalette::Text), grey);
    // Triggering a disabled QAction does nothing, so the item must stay enabled and only look
    // grey; otherwise it could not be chosen and removed.
    EXPECT_TRUE(goneItem->isEnabled());

    goneItem->trigger();
    flush();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].title, "Recent Zones");
    EXPECT_EQ(messages()[0].text, "The zone file \"" + QString::fromStdString(gone) +
                                      "\" no longer exists.\r\nIt has been removed from Recent Zones.");
    EXPECT_EQ(messages()[0].icon, Prompter::Icon::Warning);
    EXPECT_EQ(recentCaptions(), std::vector<QString>{"&1 " + QString::fromStdString(here)});
    EXPECT_EQ(ReadRecentZones(store), std::vector<std::string>{here});
    EXPECT_EQ(openedFile(), "");

    // A file that comes back is shown as it is when the menu opens next.
    std::filesystem::remove(here);
    // The mark is worked out by refresh(), not at each query: the file is already deleted here,
    // yet the item counts as present until the list is refreshed.
    EXPECT_FALSE(RecentZonesMenu::isMissing(recent()->item(1)));
    recent()->refresh();
    EXPECT_TRUE(RecentZonesMenu::isMissing(recent()->item(1)));
}

TEST_F(OutsideFiles, ChosenByItsShortcut) {
    const std::string a = zoneFile("a.zone", "a"), hall = zoneFile("hall.area", "hall");
    WriteRecentZones(store, {a, hall});
    start();
    for (Form1* f : editors()) click(f, "cmdCancel");
    flush();
    if (!QTest::qWaitForWindowActive(w.get()))
        GTEST_SKIP() << "the platform gives no active window for shortcuts";
    QTest::keyClick(w.get(), Qt::Key_2, Qt::ControlModifier);
    flush();
    EXPECT_EQ(openedFile(), hall);
    EXPECT_EQ(w->state().FlagFilePath, dir.file("flags/Brightwater.kq"));
    EXPECT_EQ(recent()->item(1)->text(), "&1 " + QString::fromStdString(hall));
}

// ---- the real program

TEST(RealProgram, StartedWithAnAreaFileOpensItWithItsConfiguration) {
    TempDir home;
    const std::string zone = home.file("castle.area");
    writeFile(zone, readFile(dataPath("Zones/Sample.area")));
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // Sends the settings into the temporary folder, which keeps the user's own untouched and lets
    // the test read below what the program wrote.
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(home.file("config")));
    env.insert("XDG_DATA_HOME", QString::fromStdString(home.file("data")));
    // Nothing in this test closes the program, so it has to end by itself well within the 60
    // seconds waited for it.
    env.insert("KESTRANE_QUIT_AFTER_MS", "3000");
    program.setProcessEnvironment(env);
    // "castle.area" is passed as a relative name and is found only because the program runs in
    // this folder.
    program.setWorkingDirectory(QString::fromStdString(home.path()));
    program.start(QString::fromStdString(binPath("kestrane")), {"--no-splash", "castle.area"});
    ASSERT_TRUE(program.waitForFinished(60000)) << "still running after 60 s";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();

    // What it kept: the file among the recent zones, and the configuration
    // it switched to (the default one reads ".zone" files).
    const std::string settings = readFile(home.file("config/Kestrane/Kestrane.conf"));
    EXPECT_NE(settings.find("[RecentZones]\nZone1=" + zone + "\n"), std::string::npos) << settings;
    const size_t at = settings.find("\nFlagFile=");
    ASSERT_NE(at, std::string::npos) << settings;
    // The searched text is 10 characters long with its leading line break, so the value starts at
    // at + 10. With at = 100 and the next line break at 115, the length is 115 - 100 - 10 = 5.
    const std::string flagFile = settings.substr(at + 10, settings.find('\n', at + 1) - at - 10);
    // Compared as canonical paths, so that symbolic links or ".." parts in either spelling make no
    // difference.
    EXPECT_EQ(QFileInfo(QString::fromStdString(flagFile)).canonicalFilePath(),
              QFileInfo(QString::fromStdString(binPath("flags/Brightwater.kq"))).canonicalFilePath());
}

}  // namespace
