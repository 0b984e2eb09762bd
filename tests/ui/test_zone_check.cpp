// The zone check as the user meets it: "Check Zone" in the Zone menu, its
// window following every change, the count in the status bar, opening a
// record from the list; following a reference from a record editor, and
// a rename that carries the references to the record in one undo step.
#include <QLabel>
#include <QMenu>
#include <QStatusBar>

#include "MainWindowFixture.h"
#include "TextCodec.h"
#include "ui/dialogs/ZoneProblemModel.h"
#include "ui/dialogs/frmZoneCheck.h"
#include "ui/editor/frmWhereUsed.h"

namespace {

class ZoneCheckTest : public MainWindowTest {
public:
    ZoneCheckTest() {
        // The shipped configuration: exits, placements, CFLAGS, REFERENCES.
        writeFile(dir.file("flags/Duskmarrow.kq"), readFile(dataPath("flags/Duskmarrow.kq")));
    }

    // Opens a zone file put into the Zones folder (the world folder of the
    // zone opened from it).
    void openZone(const std::string& name, const std::string& text) {
        writeFile(dir.file("Zones/" + name), text);
        ASSERT_TRUE(w->openZoneFile(dir.file("Zones/" + name)));
        flush();
        p.records.clear();
    }
    void openKeep() {
        start();
        openZone("keep.zone", readFile(fixturePath("references/keep.zone")));
        for (Form1* f : editors()) f->close();  // the zone information editor
        flush();
        for (const RecordKind k : ListKinds) w->SetMenus(k);  // as a right click on each list leaves them
    }

    frmZoneCheck* check() { return w->zoneCheck(); }
    QStringList row(int r) {
        QStringList out;
        ZoneProblemModel* m = check()->problems();
        for (int c = 0; c < m->columnCount(); ++c) out << m->index(r, c).data().toString();
        return out;
    }
    std::vector<QStringList> rows() {
        std::vector<QStringList> out;
        for (int r = 0; r < check()->problems()->rowCount(); ++r) out.push_back(row(r));
        return out;
    }
    QString statusCount() { return w->problemsLabel()->text(); }

    std::string key(RecordKind kind, const std::string& name) {
        const RecordEntry* e = list(kind).findByText(name);
        return e ? e->key : std::string();
    }
    // The editor of a record, opened as a double click on its list does.
    Form1* edit(RecordKind kind, const std::string& name) {
        w->selectKey(kind, key(kind, name));
        w->comSelect_DblClick(kind);
        flush();
        return w->findEditor(kind, qs(key(kind, name)));
    }
    std::string field(RecordKind kind, const std::string& name, const std::string& stat) {
        const RecordEntry* e = list(kind).findByText(name);
        if (!e) return "(no " + name + ")";
        const std::vector<std::string> pieces = SplitRecordString(e->recordString);
        for (size_t i = 1; i < pieces.size(); ++i) {
            const size_t vs = pieces[i].find(ValueSep);
            if (vs != std::string::npos && pieces[i].substr(0, pieces[i].find(',')) == stat)
                return pieces[i].substr(vs + 1);
        }
        return "(no field " + stat + ")";
    }

    // Right-clicks row n of an editor and chooses the menu item named
    // item; returns the texts the menu offered.
    QStringList rightClickAndChoose(Form1& f, int n, const QString& item) {
        QStringList offered;
        QTimer::singleShot(0, [&offered, item] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return;
            for (QAction* a : menu->actions()) offered << a->text();
            QAction* a = menu->findChild<QAction*>(item);
            if (!a) {
                menu->close();
                return;
            }
            menu->setActiveAction(a);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QTreeWidget* list = f.list();
        const QRect at = list->visualItemRect(f.row(n));
        QTest::mouseClick(list->viewport(), Qt::RightButton, {}, at.center());
        flush();
        return offered;
    }
};

TEST_F(ZoneCheckTest, CheckZoneListsTheProblemsAndTheStatusBarCountsThem) {
    openKeep();
    EXPECT_EQ(statusCount(), "2 problems");
    QAction* item = act("mnuZones1");
    EXPECT_EQ(item->text(), "Check Zone");
    EXPECT_EQ(item->shortcut(), QKeySequence("Ctrl+K"));
    EXPECT_EQ(check(), nullptr);

    QTest::keyClick(w.get(), Qt::Key_K, Qt::ControlModifier);
    flush();
    ASSERT_NE(check(), nullptr);
    EXPECT_TRUE(check()->isVisible());
    EXPECT_EQ(check()->windowTitle(), "Zone Check");
    EXPECT_EQ(check()->lblSummary()->text(), "2 problems");
    const QStringList heads = {"Line", "Kind", "Record", "Field", "Text"};
    for (int c = 0; c < heads.size(); ++c)
        EXPECT_EQ(check()->problems()->headerData(c, Qt::Horizontal).toString(), heads[c]);
    const std::vector<QStringList> expected = {
        {"19", "dangling reference", "object chest", "Location",
         "object 'chest', field Location 'IN_ROOM:cellar': no location 'cellar' in this zone"},
        {"35", "dangling reference", "location gate", "e",
         "location 'gate', field e 'moat': no location 'moat' in this zone"},
    };
    EXPECT_EQ(rows(), expected);

    // Chosen again, the same window comes to the front.
    frmZoneCheck* first = check();
    item->trigger();
    flush();
    EXPECT_EQ(check(), first);
    EXPECT_TRUE(p.records.empty());
}

TEST_F(ZoneCheckTest, DoubleClickOpensTheRecordOnItsField) {
    openKeep();
    act("mnuZones1")->trigger();
    flush();
    QTreeView* view = check()->lstProblems();
    const QModelIndex second = check()->problems()->index(1, 2);
    view->scrollTo(second);
    // A real double click: press and release, then the second press that
    // arrives as a double click.
    const QPoint at = view->visualRect(second).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
    flush();
    Form1* gate = w->findEditor(rkLocation, qs(key(rkLocation, "gate")));
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->windowTitle(), "[Location] gate");
    ASSERT_NE(gate->list()->currentItem(), nullptr);
    EXPECT_EQ(gate->list()->currentItem()->text(0), "e");
    EXPECT_EQ(list(rkLocation).selectedKey(), key(rkLocation, "gate"));

    // Enter on the first row: the chest's editor, on its Location.
    view->setCurrentIndex(check()->problems()->index(0, 0));
    QTest::keyClick(view, Qt::Key_Return);
    flush();
    Form1* chest = w->findEditor(rkObject, qs(key(rkObject, "chest")));
    ASSERT_NE(chest, nullptr);
    EXPECT_EQ(chest->list()->currentItem()->text(0), "Location");
    EXPECT_EQ(editors().size(), 2);
}

TEST_F(ZoneCheckTest, TheListFollowsCommitsRemovalsCopiesAndUndo) {
    openKeep();
    act("mnuZones1")->trigger();
    flush();
    ASSERT_EQ(check()->problems()->rowCount(), 2);

    // A commit that mends the gate's exit: one problem left, and a note
    // that the gate's way east does not lead back.
    Form1* gate = edit(rkLocation, "gate");
    ASSERT_NE(gate, nullptr);
    editRow(*gate, gate->list()->indexOfTopLevelItem(gate->rowByStat("e")) + 1, "hall");
    click(gate, "cmdOK");
    flush();
    EXPECT_EQ(check()->lblSummary()->text(), "1 problem, 1 note");
    EXPECT_EQ(statusCount(), "1 problem, 1 note");
    ASSERT_EQ(check()->problems()->rowCount(), 2);
    EXPECT_EQ(row(0)[2], "object chest");
    EXPECT_EQ(row(1)[1], "note: one-way exit");
    EXPECT_EQ(row(1)[4], "location 'gate' leads e to 'hall', and no exit of 'hall' leads back");

    // Undone, the exit to the moat is back.
    act("mnuUndo")->trigger();
    flush();
    EXPECT_EQ(check()->lblSummary()->text(), "2 problems");

    // Removing the chest takes its problem with it; undo brings it back.
    w->selectKey(rkObject, key(rkObject, "chest"));
    act("mnuObjects2")->trigger();
    flush();
    EXPECT_EQ(check()->lblSummary()->text(), "1 problem");
    EXPECT_EQ(statusCount(), "1 problem");
    act("mnuUndo")->trigger();
    flush();
    EXPECT_EQ(statusCount(), "2 problems");

    // A copy of the chest copies its dangling placement.
    w->selectKey(rkObject, key(rkObject, "chest"));
    p.inputAnswers.push_back("box");
    act("mnuObjects3")->trigger();
    flush();
    EXPECT_EQ(check()->lblSummary()->text(), "3 problems");
    EXPECT_EQ(check()->problems()->rowCount(), 3);
}

TEST_F(ZoneCheckTest, ANewZoneHasNoProblems) {
    openKeep();
    EXPECT_EQ(statusCount(), "2 problems");
    act("mnufile0")->trigger();  // New Zone, the changes discarded
    flush();
    EXPECT_EQ(statusCount(), "No problems");
}

TEST_F(ZoneCheckTest, AnEditorFollowsAPlacementOrAnExitToItsRecord) {
    openKeep();
    Form1* guard = edit(rkMobile, "guard");
    ASSERT_NE(guard, nullptr);
    const int location = guard->list()->indexOfTopLevelItem(guard->rowByStat("Location")) + 1;
    EXPECT_EQ(rightClickAndChoose(*guard, location, "mnuOpenReference"),
              QStringList({"Open 'yard'", "Where is this used?"}));
    Form1* yard = w->findEditor(rkLocation, qs(key(rkLocation, "yard")));
    ASSERT_NE(yard, nullptr);
    EXPECT_EQ(yard->windowTitle(), "[Location] yard");

    // The lamp lies IN_ROOM:yard; the chest in a cellar the zone lacks, so
    // its placement offers nothing to open.
    Form1* chest = edit(rkObject, "chest");
    ASSERT_NE(chest, nullptr);
    const int placement = chest->list()->indexOfTopLevelItem(chest->rowByStat("Location")) + 1;
    EXPECT_EQ(rightClickAndChoose(*chest, placement, "none"), QStringList({"Where is this used?"}));

    // An exit, edited and not yet committed, is followed as it is shown.
    const int north = yard->list()->indexOfTopLevelItem(yard->rowByStat("n")) + 1;
    editRow(*yard, north, "GATE");
    const size_t before = editors().size();
    EXPECT_EQ(rightClickAndChoose(*yard, north, "mnuOpenReference"),
              QStringList({"Open 'gate'", "Where is this used?"}));
    EXPECT_EQ(editors().size(), before + 1);
    EXPECT_NE(w->findEditor(rkLocation, qs(key(rkLocation, "gate"))), nullptr);
    EXPECT_TRUE(p.records.empty());
}

TEST_F(ZoneCheckTest, WhereIsThisUsedListsTheRecordsThatReferToIt) {
    start();
    writeFile(dir.file("Zones/town.zone"), readFile(fixturePath("references/town.zone")));
    openZone("keep.zone", readFile(fixturePath("references/keep.zone")));
    Form1* yard = edit(rkLocation, "yard");
    ASSERT_NE(yard, nullptr);
    rightClickAndChoose(*yard, 2, "mnuWhereUsed");
    EXPECT_TRUE(p.records.empty());
    auto* used = w->findChild<frmWhereUsed*>("frmWhereUsed");
    ASSERT_NE(used, nullptr);
    EXPECT_TRUE(used->isVisible());
    EXPECT_EQ(used->windowTitle(), "Where Is This Used?");
    EXPECT_EQ(used->lblHeading()->text(), "The location 'yard' is used by:");
    QTreeWidget* list = used->lstReferrers();
    std::vector<QStringList> shown;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QStringList r;
        for (int c = 0; c < list->columnCount(); ++c) r << list->topLevelItem(i)->text(c);
        shown.push_back(r);
    }
    // This zone's records, then the other zone file's.
    const std::vector<QStringList> expected = {
        {"", "8", "mobile guard", "Location", "yard"},
        {"", "15", "object lamp", "Location", "IN_ROOM:yard"},
        {"", "35", "location gate", "n", "yard"},
        {"", "30", "location hall", "s", "yard"},
        {"town.zone", "8", "location square", "n", "yard@keep"},
    };
    EXPECT_EQ(shown, expected);

    // Enter on a row of this zone opens that record on its field; one of
    // another file opens nothing.
    list->setCurrentItem(list->topLevelItem(3));
    QTest::keyClick(list, Qt::Key_Return);
    flush();
    Form1* hall = w->findEditor(rkLocation, qs(key(rkLocation, "hall")));
    ASSERT_NE(hall, nullptr);
    EXPECT_EQ(hall->list()->currentItem()->text(0), "s");
    const qsizetype open = editors().size();
    list->setCurrentItem(list->topLevelItem(4));
    QTest::keyClick(list, Qt::Key_Return);
    flush();
    EXPECT_EQ(editors().size(), open);

    // Close All closes it with the editors.
    act("mnuWindows")->trigger();
    flush();
    EXPECT_EQ(w->findChild<frmWhereUsed*>("frmWhereUsed"), nullptr);
}

// An editor left open on a removed record: what referred to it still
// names it, and the zone check lists those references as dangling.
TEST_F(ZoneCheckTest, WhereIsThisUsedOnARemovedRecordListsWhatStillNamesIt) {
    openKeep();
    QPointer<Form1> yard = edit(rkLocation, "yard");
    ASSERT_NE(yard, nullptr);
    ASSERT_TRUE(w->document().removeRecord(rkLocation, key(rkLocation, "yard")).ok());
    flush();
    ASSERT_FALSE(yard.isNull());  // a location's editor stays open on its removed record
    rightClickAndChoose(*yard, 2, "mnuWhereUsed");
    EXPECT_TRUE(p.records.empty());
    auto* used = w->findChild<frmWhereUsed*>("frmWhereUsed");
    ASSERT_NE(used, nullptr);
    QStringList names;
    for (int i = 0; i < used->lstReferrers()->topLevelItemCount(); ++i)
        names << used->lstReferrers()->topLevelItem(i)->text(2);
    EXPECT_EQ(names, QStringList({"mobile guard", "object lamp", "location gate", "location hall"}));
}

TEST_F(ZoneCheckTest, TheMenuKeyOpensTheMenuOfTheSelectedRow) {
    openKeep();
    Form1* guard = edit(rkMobile, "guard");
    ASSERT_NE(guard, nullptr);
    guard->list()->setCurrentItem(guard->rowByStat("Location"));
    QStringList offered;
    QTimer::singleShot(0, [&offered] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        for (QAction* a : menu->actions()) offered << a->text();
        menu->close();
    });
    QTest::keyClick(guard->list(), Qt::Key_Menu);
    flush();
    EXPECT_EQ(offered, QStringList({"Open 'yard'", "Where is this used?"}));
}

TEST_F(ZoneCheckTest, WhereIsThisUsedSaysWhenNothingIs) {
    openKeep();
    Form1* chest = edit(rkObject, "chest");
    ASSERT_NE(chest, nullptr);
    rightClickAndChoose(*chest, 1, "mnuWhereUsed");
    ASSERT_EQ(p.records.size(), 1u);
    EXPECT_EQ(p.records[0].title, "Where Is This Used?");
    EXPECT_EQ(p.records[0].text, "Nothing refers to the object 'chest'.");
    EXPECT_EQ(p.records[0].icon, Prompter::Icon::Information);
    EXPECT_EQ(w->findChild<frmWhereUsed*>("frmWhereUsed"), nullptr);
}

// A zone whose location yard ten records refer to: six exits, two
// mobiles, two objects.
std::string tenReferences() {
    std::string s = "#include \"undef.h\"\n#include \"cflags.h\"\n\n%zone:keep\n\n%mobiles\n\n";
    for (const char* m : {"guard", "cook"})
        s += std::string("Name = ") + m + "\nLocation = yard\nEnd = " + m + "\n\n";
    s += "%objects\n\n";
    for (const char* o : {"lamp", "bench"})
        s += std::string("Name = ") + o + "\nLocation = IN_ROOM:yard\nEnd = " + o + "\n\n";
    s += "%locations\n\nyard n:room1 s:room2 e:room3 w:room4 u:room5;\nlflags {}\nThe Yard^\nA yard.\n^\n";
    for (int i = 1; i <= 5; ++i)
        s += "room" + std::to_string(i) + (i == 1 ? " s:yard n:yard;" : " s:yard;") +
             "\nlflags {}\nA Room^\nA room.\n^\n";
    return s;
}

class RenameTest : public ZoneCheckTest {
public:
    void openTen() {
        start();
        openZone("keep.zone", tenReferences());
        for (Form1* f : editors()) f->close();
        flush();
    }
    // The yard renamed court in its editor and committed with OK.
    void renameYard(const QString& to = "court") {
        Form1* yard = edit(rkLocation, "yard");
        ASSERT_NE(yard, nullptr);
        editRow(*yard, 1, to);
        click(yard, "cmdOK");
        flush();
    }
    std::vector<std::string> referenceValues() {
        return {field(rkMobile, "guard", "Location"), field(rkMobile, "cook", "Location"),
                field(rkObject, "lamp", "Location"),  field(rkObject, "bench", "Location"),
                field(rkLocation, "room1", "s"),      field(rkLocation, "room1", "n"),
                field(rkLocation, "room2", "s"),      field(rkLocation, "room3", "s"),
                field(rkLocation, "room4", "s"),      field(rkLocation, "room5", "s")};
    }
};

TEST_F(RenameTest, TenReferencesFollowTheRenameInOneUndoStep) {
    openTen();
    const std::vector<std::string> before = referenceValues();
    ASSERT_EQ(before, std::vector<std::string>({"yard", "yard", "IN_ROOM:yard", "IN_ROOM:yard", "yard",
                                                "yard", "yard", "yard", "yard", "yard"}));
    const size_t steps = w->document().history().count();

    p.yesNoAnswers.push_back(true);
    renameYard();
    ASSERT_EQ(p.records.size(), 1u);
    EXPECT_EQ(p.records[0].kind, PromptRecord::Kind::YesNo);
    EXPECT_EQ(p.records[0].title, "Rename Location");
    EXPECT_EQ(p.records[0].text, "Also change the 10 references to 'yard' in this zone?");
    EXPECT_EQ(p.records[0].icon, Prompter::Icon::Question);

    const std::vector<std::string> after = {"court", "court", "IN_ROOM:court", "IN_ROOM:court", "court",
                                            "court", "court", "court",         "court",         "court"};
    EXPECT_EQ(referenceValues(), after);
    EXPECT_NE(list(rkLocation).findByText("court"), nullptr);
    EXPECT_EQ(w->document().history().count(), steps + 1);
    EXPECT_EQ(act("mnuUndo")->text(), "&Undo Rename Location yard to court");
    EXPECT_EQ(statusCount(), "No problems");

    act("mnuUndo")->trigger();
    flush();
    EXPECT_EQ(referenceValues(), before);
    EXPECT_NE(list(rkLocation).findByText("yard"), nullptr);
    EXPECT_EQ(list(rkLocation).findByText("court"), nullptr);
    EXPECT_FALSE(act("mnuUndo")->isEnabled());
    EXPECT_FALSE(w->hasUnsavedChanges());

    act("mnuRedo")->trigger();
    flush();
    EXPECT_EQ(referenceValues(), after);
    EXPECT_EQ(w->listModel(rkLocation)->rowCount(), 6);
}

// Editors of referring records show the references the rename carried; one
// with edits not yet committed keeps them, and its commit puts back neither
// the old references nor, after an undo of the rename, the new ones.
TEST_F(RenameTest, AnOpenEditorWithUncommittedEditsKeepsTheCarriedReferences) {
    openTen();
    Form1* room1 = edit(rkLocation, "room1");
    ASSERT_NE(room1, nullptr);
    editRow(*room1, 9, "The First Room");  // Title
    ASSERT_TRUE(room1->hasUncommittedEdits());
    Form1* room2 = edit(rkLocation, "room2");  // nothing edited in it
    ASSERT_NE(room2, nullptr);

    p.yesNoAnswers.push_back(true);
    renameYard();
    EXPECT_EQ(room2->value(room2->rowByStat("s")), "court");
    EXPECT_EQ(room1->value(room1->rowByStat("s")), "court");
    EXPECT_EQ(room1->value(room1->rowByStat("n")), "court");
    EXPECT_EQ(room1->value(room1->rowByStat("Title")), "The First Room");

    click(room1, "cmdApply");
    flush();
    EXPECT_EQ(field(rkLocation, "room1", "s"), "court");
    EXPECT_EQ(field(rkLocation, "room1", "n"), "court");
    EXPECT_EQ(field(rkLocation, "room1", "Title"), "The First Room");
    EXPECT_EQ(statusCount(), "No problems");

    // Edited again, and the rename undone under it.
    editRow(*room1, 9, "The Front Room");
    act("mnuUndo")->trigger();  // the title
    act("mnuUndo")->trigger();  // the rename
    flush();
    EXPECT_EQ(room1->value(room1->rowByStat("s")), "yard");
    click(room1, "cmdOK");
    flush();
    EXPECT_EQ(field(rkLocation, "room1", "s"), "yard");
    EXPECT_EQ(field(rkLocation, "room1", "Title"), "The Front Room");
    EXPECT_EQ(statusCount(), "No problems");
}

// A location that leads to itself: the reference in its own record
// follows too, and its editor, open after Apply, shows it.
TEST_F(RenameTest, TheRecordsOwnReferenceFollowsIntoItsEditor) {
    start();
    openZone("keep.zone",
             "#include \"undef.h\"\n\n%zone:keep\n\n%locations\n\n"
             "yard n:yard;\nlflags {}\nThe Yard^\nA yard.\n^\n");
    for (Form1* f : editors()) f->close();
    flush();
    Form1* yard = edit(rkLocation, "yard");
    ASSERT_NE(yard, nullptr);
    editRow(*yard, 1, "court");
    p.yesNoAnswers.push_back(true);
    click(yard, "cmdApply");
    flush();
    ASSERT_EQ(p.records.size(), 1u);
    EXPECT_EQ(p.records[0].text, "Also change the 1 reference to 'yard' in this zone?");
    EXPECT_EQ(field(rkLocation, "court", "n"), "court");
    EXPECT_EQ(yard->value(yard->rowByStat("n")), "court");
    EXPECT_FALSE(yard->hasUncommittedEdits());
    EXPECT_EQ(act("mnuUndo")->text(), "&Undo Rename Location yard to court");
}

TEST_F(RenameTest, NoRenamesTheRecordAlone) {
    openTen();
    p.yesNoAnswers.push_back(false);
    renameYard();
    ASSERT_EQ(p.records.size(), 1u);
    EXPECT_EQ(referenceValues()[0], "yard");
    EXPECT_NE(list(rkLocation).findByText("court"), nullptr);
    // The rooms' exits back to the yard now lead nowhere.
    EXPECT_EQ(statusCount(), "10 problems, 6 notes");
    // One step, the rename; undone, the zone is as it was.
    act("mnuUndo")->trigger();
    flush();
    EXPECT_NE(list(rkLocation).findByText("yard"), nullptr);
    EXPECT_EQ(statusCount(), "No problems");
}

TEST_F(RenameTest, ARefusedRenameAsksNothingAndLeavesNoStep) {
    openTen();
    renameYard("room1");  // another location's name
    ASSERT_EQ(p.records.size(), 1u);
    EXPECT_EQ(p.records[0].kind, PromptRecord::Kind::Message);
    EXPECT_EQ(p.records[0].title, "Location Exists");
    EXPECT_EQ(referenceValues()[0], "yard");
    EXPECT_FALSE(act("mnuUndo")->isEnabled());
}

TEST_F(RenameTest, ALetterCaseRenameAsksNothing) {
    openTen();
    renameYard("Yard");  // the server finds it under either
    EXPECT_TRUE(p.records.empty());
    EXPECT_EQ(referenceValues()[0], "yard");
    EXPECT_EQ(statusCount(), "No problems");
}

TEST_F(RenameTest, ReferencesFromOtherZoneFilesAreListedNotChanged) {
    start();
    const std::string town = readFile(fixturePath("references/town.zone"));
    writeFile(dir.file("Zones/town.zone"), town);
    openZone("keep.zone", readFile(fixturePath("references/keep.zone")));
    for (Form1* f : editors()) f->close();
    flush();

    p.yesNoAnswers.push_back(true);
    renameYard();
    ASSERT_EQ(p.records.size(), 1u);
    EXPECT_EQ(p.records[0].text,
              "Also change the 4 references to 'yard' in this zone?\r\n\r\n"
              "These references in other zone files are not changed:\r\n"
              "town.zone line 8: location square, n = yard@keep");
    EXPECT_EQ(field(rkLocation, "hall", "s"), "court");
    EXPECT_EQ(readFile(dir.file("Zones/town.zone")), town);
}

TEST_F(RenameTest, OnlyOtherZoneFilesReferringIsToldAfterTheRename) {
    start();
    writeFile(dir.file("Zones/town.zone"), readFile(fixturePath("references/town.zone")));
    // The yard has no exit to it in its own zone.
    openZone("keep.zone",
             "#include \"undef.h\"\n\n%zone:keep\n\n%locations\n\nyard;\nlflags {}\nThe Yard^\nA yard.\n^\n");
    for (Form1* f : editors()) f->close();
    flush();

    Form1* yard = edit(rkLocation, "yard");
    ASSERT_NE(yard, nullptr);
    editRow(*yard, 1, "court");
    click(yard, "cmdApply");  // the editor stays open on the renamed record
    flush();
    ASSERT_EQ(p.records.size(), 1u);
    EXPECT_EQ(p.records[0].kind, PromptRecord::Kind::Message);
    EXPECT_EQ(p.records[0].title, "Rename Location");
    EXPECT_EQ(p.records[0].text,
              "Other zone files refer to 'yard'; they are not changed:\r\n"
              "town.zone line 8: location square, n = yard@keep");
    EXPECT_EQ(yard->windowTitle(), "[Location] court");
    EXPECT_EQ(act("mnuUndo")->text(), "&Undo Rename Location yard to court");
}

}  // namespace
