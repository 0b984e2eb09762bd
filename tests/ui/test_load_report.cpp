// The Load Report window and the status bar after Open Zone.
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>

#include "MainWindowFixture.h"
#include "ui/dialogs/frmLoadReport.h"

namespace {

QListWidgetItem* itemNamed(QListWidget* list, const QString& name) {
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == name) return list->item(i);
    return nullptr;
}

class LoadReportWindow : public MainWindowTest {
public:
    // Open Zone, picking the file in the zone-file chooser.
    void openThroughChooser(const QString& fileName) {
        whenModal([fileName](QWidget* d) {
            auto* files = d->findChild<QListWidget*>("File1");
            ASSERT_NE(files, nullptr);
            ASSERT_NE(itemNamed(files, fileName), nullptr) << fileName.toStdString();
            files->setCurrentItem(itemNamed(files, fileName));
            click(d, "Command1");
        });
        act("mnufile1")->trigger();
        flush();
    }
    frmLoadReport* report() const { return w->findChild<frmLoadReport*>("frmLoadReport"); }
    QStringList row(int i) const {
        QTreeWidgetItem* item = report()->lstFindings()->topLevelItem(i);
        if (!item) return {};
        return {item->text(0), item->text(1), item->text(2), item->text(3)};
    }
};

// A hand-written zone with five liberties: an unquoted text, an unknown key,
// a mobile without its End line (which the server reads as ending at the
// next Name line), an exit to no field, a key in a location.
const char* const kOdd =
    "#include \"undef.h\"\n"  // 1
    "%mobiles\n"              // 2
    "Name = guard\n"          // 3
    "Pname = The Guard\n"     // 4
    "Strength = 3\n"          // 5
    "Max State = 1\n"         // 6
    "End = guard\n"           // 7
    "Name = rat\n"            // 8
    "Name = cat\n"            // 9
    "End = cat\n"             // 10
    "%locations\n"            // 11
    "gate ne:hall;\n"         // 12
    "Altitude = 950\n"        // 13
    "The Gate^\n"             // 14
    "A gate.\n"               // 15
    "^\n";                    // 16

TEST_F(LoadReportWindow, ListsTheFindingsAfterOpenZone) {
    writeFile(dir.file("Zones/odd.zone"), kOdd);
    start();
    p.records.clear();
    openThroughChooser("odd.zone");
    EXPECT_TRUE(p.records.empty());  // no message box: the report is a window of its own
    ASSERT_EQ(list(0).count(), 3u);
    frmLoadReport* r = report();
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->isVisible());
    EXPECT_TRUE(r->isWindow());
    EXPECT_FALSE(r->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(r->windowTitle(), "Load Report");
    QTreeWidget* t = r->lstFindings();
    ASSERT_EQ(t->columnCount(), 4);
    EXPECT_EQ(t->headerItem()->text(0), "Line");
    EXPECT_EQ(t->headerItem()->text(1), "Finding");
    EXPECT_EQ(t->headerItem()->text(2), "Record");
    EXPECT_EQ(t->headerItem()->text(3), "Text");
    ASSERT_EQ(t->topLevelItemCount(), 5);
    EXPECT_EQ(row(0),
              QStringList({"4",
                           "value without a delimiter: Pname starts with \"T\", which is no delimiter: "
                           "the server reads its first word only, \"The\"",
                           "mobile guard", "Pname = The Guard"}));
    EXPECT_EQ(row(1), QStringList({"6", "continuation text in a field that is not text: appended to Strength",
                                   "mobile guard", "Max State = 1"}));
    EXPECT_EQ(row(2), QStringList({"9",
                                   "record without its closing line: mobile \"rat\", begun at line 8, has no "
                                   "closing End line: it ends where the next Name line begins",
                                   "mobile rat", "Name = cat"}));
    EXPECT_EQ(row(3), QStringList({"12", "header token not read: \"ne:hall\" names no field", "location gate",
                                   "gate ne:hall;"}));
    EXPECT_EQ(row(4), QStringList({"13", "location line changes nothing: not a header, flag or title line",
                                   "location gate", "Altitude = 950"}));
    EXPECT_EQ(r->lblCounts()->text(), "odd.zone: 3 mobiles, 0 objects, 1 locations loaded, 5 findings");
    EXPECT_EQ(w->statusBar()->currentMessage(),
              "odd.zone: 3 mobiles, 0 objects, 1 locations loaded, 5 findings");
    // The zone information editor came up as after every load.
    ASSERT_EQ(editors().size(), 1);
    EXPECT_EQ(editors()[0]->MeObjTyp, rkZone);

    // The window closes with its button; the zone stays as loaded.
    QTest::mouseClick(r->findChild<QPushButton*>("cmdClose"), Qt::LeftButton);
    flush();
    EXPECT_EQ(report(), nullptr);
    EXPECT_EQ(list(0).count(), 3u);
}

TEST_F(LoadReportWindow, ThousandsOfFindingsShowAsTheFirstOnesAndACount) {
    // One header of 20,000 exits that name no field: the window lists the
    // first few and one row that counts the rest, not 20,000 rows.
    std::string zone = "%locations\ngate";
    for (int i = 0; i < 20000; ++i) zone += " q" + std::to_string(i) + ":x";
    zone += ";\nThe Gate^\nA gate.\n^\n";
    writeFile(dir.file("Zones/many.zone"), zone);
    start();
    openThroughChooser("many.zone");
    frmLoadReport* r = report();
    ASSERT_NE(r, nullptr);
    QTreeWidget* t = r->lstFindings();
    ASSERT_EQ(t->topLevelItemCount(), static_cast<int>(kFindingsKeptPerLine) + 1);
    EXPECT_EQ(row(0), QStringList({"2", "header token not read: \"q0:x\" names no field", "location gate",
                                   QString::fromStdString(zone.substr(11, kFindingExcerpt))}));
    EXPECT_EQ(row(static_cast<int>(kFindingsKeptPerLine)),
              QStringList({"2", "header token not read: ... and 19,990 more like this on this line",
                           "location gate", ""}));
    EXPECT_EQ(r->lblCounts()->text(), "many.zone: 0 mobiles, 0 objects, 1 locations loaded, 20000 findings");
    EXPECT_EQ(w->statusBar()->currentMessage(),
              "many.zone: 0 mobiles, 0 objects, 1 locations loaded, 20000 findings");
}

TEST_F(LoadReportWindow, CleanFileShowsNoWindowButItsCounts) {
    writeFile(dir.file("Zones/odd.zone"), kOdd);
    writeFile(dir.file("Zones/clean.zone"), "%mobiles\nName = guard\nPname = \"The Guard\"\nEnd = guard\n");
    start();
    openThroughChooser("odd.zone");
    ASSERT_NE(report(), nullptr);
    // The next load replaces the report of the previous file.
    openThroughChooser("clean.zone");
    EXPECT_EQ(report(), nullptr);
    EXPECT_EQ(w->statusBar()->currentMessage(),
              "clean.zone: 1 mobiles, 0 objects, 0 locations loaded, 0 findings");
    EXPECT_TRUE(p.records.empty());
}

TEST_F(LoadReportWindow, OpensBelowTheMenuBarAndClosesWithEscapeOrCloseAll) {
    writeFile(dir.file("Zones/odd.zone"), kOdd);
    start();
    openThroughChooser("odd.zone");
    QPointer<frmLoadReport> r = report();
    ASSERT_TRUE(r);
    // The menus of the main window stay in sight.
    QMenuBar* bar = w->menuBar();
    const QRect menus(bar->mapToGlobal(QPoint(0, 0)), bar->size());
    EXPECT_FALSE(r->frameGeometry().intersects(menus))
        << "report at " << r->frameGeometry().y() << ", menu bar down to " << menus.bottom();
    EXPECT_TRUE(act("mnuWindows")->isEnabled());

    // Escape closes it, wherever in it the focus is.
    QTest::keyClick(r->lstFindings(), Qt::Key_Escape);
    flush();
    EXPECT_TRUE(r.isNull());

    // Window > Close All closes it along with the editors, also when the
    // zone information editor was closed first.
    openThroughChooser("odd.zone");
    r = report();
    ASSERT_TRUE(r);
    ASSERT_EQ(editors().size(), 1);
    click(editors()[0], "cmdCancel");
    flush();
    EXPECT_TRUE(act("mnuWindows")->isEnabled()) << "the report is still open";
    act("mnuWindows")->trigger();
    flush();
    EXPECT_TRUE(r.isNull());
    EXPECT_TRUE(editors().isEmpty());
}

TEST_F(LoadReportWindow, FileWithoutZoneInformationIsNamedAfterItself) {
    // A zone of another name is being edited; the opened file has no zone
    // information of its own and so must not keep that name: a dialect 0
    // zone is named after its file, as the server names it.
    writeFile(dir.file("Zones/rooms.zone"), "%locations\nhall;\nLflags {}\nHall^\nA hall.\n^\n");
    start();
    setupZone().ZoneValues = {"castle", "Al"};
    openThroughChooser("rooms.zone");
    ASSERT_FALSE(w->zone().ZoneValues.empty());
    EXPECT_EQ(w->zone().ZoneValues[0], "rooms");
    for (size_t i = 1; i < w->zone().ZoneValues.size(); ++i) EXPECT_EQ(w->zone().ZoneValues[i], "") << i;
    EXPECT_EQ(report(), nullptr);  // nothing to tell
    EXPECT_EQ(w->statusBar()->currentMessage(),
              "rooms.zone: 0 mobiles, 0 objects, 1 locations loaded, 0 findings");
    ASSERT_EQ(editors().size(), 1);
    EXPECT_EQ(editors()[0]->rowValue(1), "rooms");
    // Save Zone writes under the file's own name.
    p.records.clear();
    act("mnufile2")->trigger();
    EXPECT_TRUE(fileExists(dir.file("Zones/rooms.zonebk")));
    EXPECT_FALSE(fileExists(dir.file("Zones/castle.zonebk")));
}

}  // namespace
