// Undo and redo as the user meets them: the Edit menu naming each step, its
// keys, the lists and open editors following, and the modified state.
#include <QMenuBar>

#include "MainWindowFixture.h"

namespace {

class UndoTest : public MainWindowTest {
protected:
    QAction* undo() { return act("mnuUndo"); }
    QAction* redo() { return act("mnuRedo"); }
    std::vector<std::string> keys(int k) {
        std::vector<std::string> out;
        for (size_t p = 1; p <= list(k).count(); ++p) out.push_back(list(k).at(p).key);
        return out;
    }
    void selectRow(RecordKind k, int row) {
        w->comSelect(k)->setCurrentIndex(w->listModel(k)->index(row, 0));
    }
    int currentRow(RecordKind k) { return w->comSelect(k)->currentIndex().row(); }
    // New Mobile through the menu, named and stored with OK.
    void newMobile(const QString& name) {
        act("mnuMobiles0")->trigger();
        Form1* e = editors().last();
        editRow(*e, 1, name);
        click(e, "cmdOK");
        flush();
    }
    void mobiles(int n) {
        for (int i = 0; i < n; ++i)
            addEntry(rkMobile, "MOBILE_" + std::to_string(i),
                     {"m" + std::to_string(i), "", "1", "m" + std::to_string(i)});
        list(0).setKeyCounter(std::to_string(n));
        list(0).updateHeader();
        w->SetMenus(rkMobile);
    }
    QString header(RecordKind k) {
        return w->comSelect(k)->model()->headerData(0, Qt::Horizontal).toString();
    }
};

TEST_F(UndoTest, TheEditMenuNamesEachStep) {
    start();
    enableRecordMenus();
    EXPECT_FALSE(undo()->isEnabled());
    EXPECT_FALSE(redo()->isEnabled());
    newMobile("guard");
    EXPECT_TRUE(undo()->isEnabled());
    // The text is the command followed by the record's name. With no step to take it falls back to
    // the bare word, as Redo shows here.
    EXPECT_EQ(undo()->text(), "&Undo New Mobile guard");
    EXPECT_EQ(redo()->text(), "&Redo");
    EXPECT_FALSE(redo()->isEnabled());

    undo()->trigger();
    EXPECT_EQ(list(0).count(), 0u);
    EXPECT_EQ(header(rkMobile), "Mobiles: 0");
    EXPECT_FALSE(undo()->isEnabled());
    EXPECT_EQ(undo()->text(), "&Undo");
    EXPECT_TRUE(redo()->isEnabled());
    EXPECT_EQ(redo()->text(), "&Redo New Mobile guard");
    // Taking back the only change leads to the state the window started in, so the modified state
    // follows the position in the history and not the mere fact that something was done.
    EXPECT_FALSE(w->hasUnsavedChanges());

    redo()->trigger();
    ASSERT_EQ(w->listModel(rkMobile)->rowCount(), 1);
    EXPECT_EQ(w->listModel(rkMobile)->index(0, 0).data().toString(), "guard");
    EXPECT_EQ(header(rkMobile), "Mobiles: 1");
    EXPECT_EQ(list(0).selectedKey(), "MOBILE_0");  // the record the step brought back
    EXPECT_EQ(currentRow(rkMobile), 0);
    EXPECT_TRUE(w->hasUnsavedChanges());
    EXPECT_TRUE(p.records.empty());
}

// Remove of the newest, a middle and the oldest record: undone, the record
// is back at its place, selected; redone, it goes again.
struct RemoveCase {
    // Also becomes the end of the test's name, so it must be unique and hold only characters
    // GoogleTest allows there, such as letters and digits.
    const char* name;
    int row;  // 0 the top
};
std::ostream& operator<<(std::ostream& o, const RemoveCase& c) { return o << c.name; }
class UndoRemove : public UndoTest, public ::testing::WithParamInterface<RemoveCase> {};

TEST_P(UndoRemove, BringsTheRecordBackAtItsPlace) {
    const RemoveCase& c = GetParam();
    start();
    enableRecordMenus();
    mobiles(2000);
    // The order before the removal, kept to show that undo puts the record back in its place and
    // not at the top, where new entries go.
    const std::vector<std::string> before = keys(0);
    const std::string key = before[static_cast<size_t>(c.row)];
    // Copied out now, because the entry is gone from the list after the removal while its name is
    // still needed for the menu texts.
    const std::string name = list(0).findByKey(key)->text;
    selectRow(rkMobile, c.row);
    act("mnuMobiles2")->trigger();
    ASSERT_EQ(list(0).count(), 1999u);
    EXPECT_EQ(header(rkMobile), "Mobiles: 1999");
    EXPECT_EQ(undo()->text(), QString::fromStdString("&Undo Remove Mobile " + name));

    undo()->trigger();
    EXPECT_EQ(keys(0), before);
    EXPECT_EQ(header(rkMobile), "Mobiles: 2000");
    EXPECT_EQ(list(0).selectedKey(), key);
    EXPECT_EQ(currentRow(rkMobile), c.row);
    EXPECT_EQ(w->listModel(rkMobile)->index(c.row, 0).data().toString(), QString::fromStdString(name));
    EXPECT_EQ(redo()->text(), QString::fromStdString("&Redo Remove Mobile " + name));

    redo()->trigger();
    EXPECT_EQ(list(0).findByKey(key), nullptr);
    EXPECT_EQ(w->listModel(rkMobile)->rowCount(), 1999);
}

// With 2000 entries, row 0 is MOBILE_1999, row 1000 is MOBILE_999 and row 1999 is MOBILE_0: both
// ends and one place between them.
INSTANTIATE_TEST_SUITE_P(Rows, UndoRemove,
                         ::testing::Values(RemoveCase{"Newest", 0}, RemoveCase{"Middle", 1000},
                                           RemoveCase{"Oldest", 1999}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UndoTest, CopyIsUndoneAndRedone) {
    start();
    enableRecordMenus();
    addEntry(rkObject, "OBJECT_0", {"sword", "A sword", "sword"});
    w->SetMenus(rkObject);
    selectRow(rkObject, 0);
    p.inputAnswers = {"blade"};
    act("mnuObjects3")->trigger();
    flush();
    ASSERT_EQ(list(1).count(), 2u);
    // A copy is named by both its source and its new name, unlike the other steps, which name one
    // record.
    EXPECT_EQ(undo()->text(), "&Undo Copy Object sword to blade");
    ASSERT_EQ(editors().last()->tag(), "OBJECT_1");  // the copy's editor
    undo()->trigger();
    EXPECT_EQ(list(1).count(), 1u);
    EXPECT_EQ(list(1).at(1).text, "sword");
    redo()->trigger();
    ASSERT_EQ(list(1).count(), 2u);
    // Redo brings the copy back under its old key instead of taking the next number, which would
    // be OBJECT_2.
    EXPECT_EQ(list(1).at(1).key, "OBJECT_1");
    EXPECT_EQ(list(1).at(1).text, "blade");
    EXPECT_EQ(list(1).selectedKey(), "OBJECT_1");
}

// An editor whose rows hold nothing uncommitted shows its record as the
// step left it; one holding an edit keeps it.
TEST_F(UndoTest, AnOpenEditorFollowsTheStepsOfItsRecord) {
    start();
    enableRecordMenus();
    newMobile("guard");
    selectRow(rkMobile, 0);
    w->comSelect_DblClick(rkMobile);
    ASSERT_EQ(editors().size(), 1);
    Form1* e = editors()[0];
    editRow(*e, 1, "captain");
    editRow(*e, 3, "9");
    // Apply commits and leaves the editor open, where OK would close it, so e can be used through
    // the steps that follow.
    click(e, "cmdApply");
    // The step carries the name the record has after the edit, captain, not the one it had before.
    EXPECT_EQ(undo()->text(), "&Undo Edit Mobile captain");

    undo()->trigger();
    EXPECT_EQ(list(0).at(1).text, "guard");
    EXPECT_EQ(e->rowValue(1), "guard");
    EXPECT_EQ(e->rowValue(3), "0");  // as first stored
    // Only rows 1 and 3 were edited, yet End had become part of the record with the name guard;
    // undo must show it that way again.
    EXPECT_EQ(e->rowValue(4), "guard");
    EXPECT_EQ(e->windowTitle(), "[Mobile] guard");
    redo()->trigger();
    EXPECT_EQ(e->rowValue(1), "captain");
    EXPECT_EQ(e->rowValue(3), "9");
    EXPECT_EQ(e->windowTitle(), "[Mobile] captain");

    editRow(*e, 2, "The captain");  // not committed
    undo()->trigger();
    EXPECT_EQ(list(0).at(1).text, "guard");
    // The edit stays; the rows it did not touch show the step's record, so
    // a commit keeps the undo.
    EXPECT_EQ(e->rowValue(1), "guard");
    EXPECT_EQ(e->rowValue(2), "The captain");
    EXPECT_EQ(e->rowValue(3), "0");
    EXPECT_TRUE(e->hasUncommittedEdits());
    click(e, "cmdOK");
    // The commit stores every row the editor shows. Had row 1 still held captain, OK would have
    // quietly brought back the edit just undone.
    EXPECT_EQ(list(0).at(1).text, "guard");
}

TEST_F(UndoTest, ZoneInformationIsUndoneInTheZoneEditorToo) {
    start();
    act("mnuZones0")->trigger();
    Form1* z = editors()[0];
    editRow(*z, 1, "castle");
    // Each Apply that changes something is a step of its own, so the name and the author are
    // undone one at a time below.
    click(z, "cmdApply");
    EXPECT_EQ(undo()->text(), "&Undo Edit Zone Information");
    editRow(*z, 2, "Al");
    click(z, "cmdApply");
    undo()->trigger();
    // ZoneValues counts from 0 and the editor's rows from 1: ZoneValues[0] is row 1, the name.
    EXPECT_EQ(w->zone().ZoneValues[0], "castle");
    EXPECT_EQ(w->zone().ZoneValues[1], "");
    EXPECT_EQ(z->rowValue(2), "");
    undo()->trigger();
    EXPECT_EQ(w->zone().ZoneValues[0], "");
    EXPECT_EQ(z->rowValue(1), "");
    redo()->trigger();
    redo()->trigger();
    EXPECT_EQ(z->rowValue(1), "castle");
    EXPECT_EQ(z->rowValue(2), "Al");
    click(z, "cmdCancel");
    flush();
    // A newly opened editor reads the stored zone, so Al here shows that redo changed the zone
    // itself and not only the rows of the open editor.
    act("mnuZones0")->trigger();
    EXPECT_EQ(editors()[0]->rowValue(2), "Al");

    // An edit not yet stored stays over an undo; the other rows follow it.
    z = editors()[0];
    editRow(*z, 1, "keep");
    // Takes back the step that stored Al. Row 2 was not touched in this editor and goes empty,
    // while row 1 keeps the edit.
    undo()->trigger();
    EXPECT_EQ(z->rowValue(1), "keep");
    EXPECT_EQ(z->rowValue(2), "");
    click(z, "cmdOK");
    EXPECT_EQ(w->zone().ZoneValues[0], "keep");
    EXPECT_EQ(w->zone().ZoneValues[1], "");
}

// Undoing back to what was saved leaves nothing unsaved: Exit asks nothing.
TEST_F(UndoTest, UndoingBackToTheSavedStateIsUnmodified) {
    start();
    act("mnuZones0")->trigger();
    editRow(*editors()[0], 1, "castle");
    click(editors()[0], "cmdOK");
    flush();
    newMobile("guard");
    // Saving marks this point in the history as the unmodified one; the steps before it can still
    // be undone.
    act("mnufile2")->trigger();  // Save Zone
    ASSERT_EQ(p.records.size(), 1u);
    EXPECT_EQ(p.records[0].title, "Save Complete");
    EXPECT_FALSE(w->hasUnsavedChanges());
    newMobile("orc");
    EXPECT_TRUE(w->hasUnsavedChanges());
    undo()->trigger();
    EXPECT_FALSE(w->hasUnsavedChanges());
    // One step further back than the save: guard is in the file but no longer in the list, so the
    // zone counts as modified again. The redo below returns to the saved point before the window
    // is closed.
    undo()->trigger();
    EXPECT_TRUE(w->hasUnsavedChanges());
    redo()->trigger();
    p.records.clear();
    w->close();
    EXPECT_TRUE(p.records.empty());
    EXPECT_FALSE(w->isVisible());
}

TEST_F(UndoTest, NewZoneStartsWithNothingToUndo) {
    start();
    enableRecordMenus();
    newMobile("guard");
    // The unsaved guard may make New Zone ask first, so a Yes is ready for it.
    p.yesNoAnswers = {true};
    act("mnufile0")->trigger();
    flush();
    EXPECT_FALSE(undo()->isEnabled());
    EXPECT_FALSE(redo()->isEnabled());
    EXPECT_EQ(undo()->text(), "&Undo");
}

TEST_F(UndoTest, KeysUndoAndRedo) {
    start();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w.get()))
        GTEST_SKIP() << "the platform gives no active window for shortcuts";
    enableRecordMenus();
    mobiles(3);
    selectRow(rkMobile, 1);
    act("mnuMobiles2")->trigger();
    ASSERT_EQ(list(0).count(), 2u);
    QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(list(0).count(), 3u);
    QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(list(0).count(), 2u);
    QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(list(0).count(), 3u);
    QTest::keyClick(w.get(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(list(0).count(), 2u);
    EXPECT_EQ(redo()->shortcuts(),
              (QList<QKeySequence>{QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")}));
}

}  // namespace
