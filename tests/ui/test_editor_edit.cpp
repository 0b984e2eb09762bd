// Record editor: editing one field through the field value dialog, the
// tied last field, the trap rule, Apply enabling, Escape and Cancel.
#include <QTreeWidget>
#include <ostream>

#include "EditorFixture.h"

namespace {

// Drives the record editor through a scripted field value dialog that logs each request and hands
// back a queued answer, where an empty optional means Cancel. Each test opens an editor on the
// host, edits rows by number counted from 1, then checks row values, caption, Apply and the log.
// Settings such as the dialect and the configuration path go into the host before the editor
// opens, because the rows are built at that point. Later tests cover the Trap and EndTrap pair,
// and leaving through Escape or Cancel without touching the stored record.
TEST_F(EditorTest, RequestCarriesTheRowAndTheEditor) {
    host.st.CodeBase = 0;
    Form1* e = open(rkMobile, "MOBILE_0");
    ASSERT_NE(e, nullptr);
    editRow(*e, 2, "12");
    ASSERT_EQ(dialog.requests.size(), 1u);
    // Read only until the next edit. The later edits add requests to the same container, so the
    // checks after them index it again instead of reusing this reference.
    const FieldEditRequest& r = dialog.requests[0];
    EXPECT_EQ(r.statName, "Level");
    EXPECT_EQ(r.typeCode, 1);
    EXPECT_EQ(r.value, "");
    EXPECT_EQ(r.recordKind, rkMobile);
    EXPECT_EQ(r.editorCaption, "New Mobile");
    EXPECT_EQ(r.codeBase, 0);
    EXPECT_EQ(r.flagFilePath, host.st.FlagFilePath);
    // Compared by address: the request must point at the host's own zone and options, not at
    // copies of them.
    EXPECT_EQ(r.zone, &host.z);
    EXPECT_EQ(r.options, &host.opts);
    EXPECT_EQ(dialog.owners[0], &host.main);  // owned by the main window
    EXPECT_EQ(e->rowValue(2), "12");

    // The next request sees the current value and caption.
    editRow(*e, 1, "guard");
    editRow(*e, 2, "13");
    ASSERT_EQ(dialog.requests.size(), 3u);
    // The third request is for row 2 again, so it carries the "12" stored by the first edit.
    EXPECT_EQ(dialog.requests[2].value, "12");
    EXPECT_EQ(dialog.requests[2].editorCaption, "[Mobile] guard");
}

TEST_F(EditorTest, DoubleClickOpensTheDialogForTheRow) {
    Form1* e = open(rkLocation, "LOCATION_0");
    ASSERT_NE(e, nullptr);
    QTreeWidget* list = e->list();
    dialog.answers.push_back(QString("A hall"));
    // visualItemRect gives viewport coordinates, which is why the mouse events below go to the
    // viewport and not to the list itself.
    const QPoint at = list->visualItemRect(e->row(2)).center();
    // A real double click: press and release, then the second press that
    // arrives as a double click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    EXPECT_TRUE(dialog.requests.empty());  // a single click only selects
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(dialog.requests.size(), 1u);
    EXPECT_EQ(dialog.requests[0].statName, "Title");
    EXPECT_EQ(e->rowValue(2), "A hall");
}

TEST_F(EditorTest, EnterWithoutSelectionDoesNothing) {
    Form1* e = open(rkLocation, "LOCATION_0");
    ASSERT_NE(e, nullptr);
    // With no current item, Return has no row to act on and must not fall back to the first one.
    e->list()->setCurrentItem(nullptr);
    QTest::keyClick(e->list(), Qt::Key_Return);
    EXPECT_TRUE(dialog.requests.empty());
}

TEST_F(EditorTest, MobileRowOneFollowsIntoLastRowAndCaption) {
    Form1* e = open(rkMobile, "MOBILE_0");
    ASSERT_NE(e, nullptr);
    editRow(*e, 1, "guard");
    // Row 5 is End, the last field of a mobile, which copies the name typed in row 1.
    EXPECT_EQ(e->rowValue(5), "guard");
    EXPECT_TRUE(isGrey(valueColour(*e, 5)));
    EXPECT_EQ(e->windowTitle(), "[Mobile] guard");
    EXPECT_TRUE(button(*e, "cmdApply")->isEnabled());
    EXPECT_TRUE(e->hasUncommittedEdits());

    // Another row: the caption is written again, the last row is left alone.
    editRow(*e, 4, "The guard");
    EXPECT_EQ(e->rowValue(5), "guard");
    EXPECT_EQ(e->windowTitle(), "[Mobile] guard");
}

TEST_F(EditorTest, LocationDialect0RowOneLeavesLastRowAndCaption) {
    Form1* e = open(rkLocation, "LOCATION_0");
    ASSERT_NE(e, nullptr);
    editRow(*e, 1, "hall");
    EXPECT_EQ(e->rowValue(1), "hall");
    EXPECT_EQ(e->rowValue(3), "");
    EXPECT_EQ(e->windowTitle(), "New Location");
    EXPECT_TRUE(button(*e, "cmdApply")->isEnabled());
}

TEST_F(EditorTest, LocationDialect1RowOneFollows) {
    host.st.CodeBase = 1;
    Form1* e = open(rkLocation, "LOCATION_0");
    ASSERT_NE(e, nullptr);
    editRow(*e, 1, "hall");
    EXPECT_EQ(e->rowValue(3), "hall");
    EXPECT_TRUE(isGrey(valueColour(*e, 3)));
    EXPECT_EQ(e->windowTitle(), "[Location] hall");
}

TEST_F(EditorTest, ZoneDialect1RowOneFollows) {
    host.st.CodeBase = 1;
    Form1* e = open(rkZone, "Zone Properties");
    ASSERT_NE(e, nullptr);
    editRow(*e, 1, "castle");
    EXPECT_EQ(e->rowValue(3), "castle");
    EXPECT_EQ(e->windowTitle(), "[Zone] castle");
}

TEST_F(EditorTest, UnchangedOrCancelledValueKeepsApplyOff) {
    Form1* e = open(rkMobile, "MOBILE_0");
    ASSERT_NE(e, nullptr);
    dialog.answers.push_back(std::nullopt);  // cancelled
    enterOnRow(*e, 1);
    editRow(*e, 2, "");  // "OK" with the same (empty) value
    // Two requests prove that the dialog opened both times, so Apply stays off because of the
    // answers and not because nothing was asked.
    EXPECT_EQ(dialog.requests.size(), 2u);
    EXPECT_FALSE(button(*e, "cmdApply")->isEnabled());
    EXPECT_FALSE(e->hasUncommittedEdits());
    EXPECT_EQ(e->windowTitle(), "New Mobile");
    EXPECT_EQ(e->rowValue(5), "");
}

// ---- the trap rule -------------------------------------------------------

struct TrapCase {
    const char* name;
    const char* before;  // Trap's value when the editor opens
    // nullopt is a cancelled dialog; an empty string is OK on an emptied field. The two lead to
    // different results below.
    std::optional<QString> answer;
    const char* endTrap;  // EndTrap's value afterwards
    bool endTrapGrey;
    bool applyOn;
    friend std::ostream& operator<<(std::ostream& o, const TrapCase& c) { return o << c.name; }
};

class EditorTrapRule : public EditorTest, public ::testing::WithParamInterface<TrapCase> {};

TEST_P(EditorTrapRule, EndTrapFollowsTrap) {
    const TrapCase& c = GetParam();
    Form1* e = open(rkObject, "OBJECT_0", -1);
    ASSERT_NE(e, nullptr);
    // Element 0 fills row 1, so Trap lands in row 2. The last field is written as two literals
    // because b is a hex digit: "\x04box" would be read as the single character 0x4B followed by
    // "ox".
    e->SetMudObj({"box", std::string("Trap,3") + ValueSep + c.before, "Value,1\x04", "EndTrap,0\x04old",
                  "Frozen,99\x04",
                  "End,0\x04"
                  "box",
                  ""});
    dialog.answers.push_back(c.answer);
    enterOnRow(*e, 2);
    EXPECT_EQ(e->rowByStat("EndTrap")->text(1), c.endTrap);
    EXPECT_EQ(isGrey(e->rowByStat("EndTrap")->foreground(1).color()), c.endTrapGrey);
    // Apply reports only a change to Trap itself. With dart answered by dart, EndTrap still goes
    // from old to "*" but Apply stays off.
    EXPECT_EQ(button(*e, "cmdApply")->isEnabled(), c.applyOn);
}

// EndTrap becomes a grey "*" whenever Trap holds text once the dialog has closed, even after
// Cancel. If Trap is empty by then, EndTrap keeps "old" and its normal colour.
INSTANTIATE_TEST_SUITE_P(
    Values, EditorTrapRule,
    ::testing::Values(TrapCase{"NewValue", "", QString("dart"), "*", true, true},
                      TrapCase{"UnchangedStillSets", "dart", QString("dart"), "*", true, false},
                      TrapCase{"CancelledWithValueSets", "dart", std::nullopt, "*", true, false},
                      TrapCase{"EmptiedLeavesEndTrap", "dart", QString(""), "old", false, true},
                      TrapCase{"EmptyCancelled", "", std::nullopt, "old", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorTest, TrapWithoutEndTrapRowIsHarmless) {
    TempDir dir;
    const std::string kq = dir.file("trap.kq");
    // Trap is present but there is no EndTrap row for the rule to write to, so the edit must store
    // its own value and change nothing else.
    writeFile(kq, "[LOCATION]\nparam=2\nP1=Name,0\nP2=Trap,3\n");
    host.st.FlagFilePath = kq;
    Form1* e = open(rkLocation, "LOCATION_0");
    ASSERT_NE(e, nullptr);
    editRow(*e, 2, "pit");
    EXPECT_EQ(e->rowValue(2), "pit");
    EXPECT_EQ(e->rowValue(1), "");
}

TEST_F(EditorTest, OtherRowNamedLikeTrapInOtherCaseIsNotTheTrap) {
    TempDir dir;
    const std::string kq = dir.file("trap.kq");
    // Only the case of "trap" differs from the real name, so an EndTrap that stays empty shows the
    // match is case-sensitive.
    writeFile(kq, "[LOCATION]\nparam=3\nP1=Name,0\nP2=trap,3\nP3=EndTrap,0\n");
    host.st.FlagFilePath = kq;
    Form1* e = open(rkLocation, "LOCATION_0");
    ASSERT_NE(e, nullptr);
    editRow(*e, 2, "pit");
    EXPECT_EQ(e->rowValue(3), "");
}

// ---- Escape and Cancel ---------------------------------------------------

TEST_F(EditorTest, EscapeInTheListCancels) {
    Form1* e = open(rkMobile, "MOBILE_0");
    ASSERT_NE(e, nullptr);
    editRow(*e, 1, "guard");
    // The editor may be deleted once it closes, which would leave e dangling. The QPointer turns
    // null in that case, and the check below tests for null before it calls isHidden.
    QPointer<Form1> alive(e);
    QTest::keyClick(e->list(), Qt::Key_Escape);
    EXPECT_TRUE(alive.isNull() || alive->isHidden());
    EXPECT_EQ(host.z.lists[0].count(), 0u);
    EXPECT_TRUE(host.setMenusCalls.empty());
    EXPECT_EQ(host.saveZoneEnabled, 0);
    EXPECT_EQ(host.steps(), 0u);
    EXPECT_TRUE(prompts.records.empty());  // no question asked
    // Deferred deletes wait for the event loop, so they are delivered by hand here; otherwise the
    // editor could still exist at the last check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());  // released once closed
}

TEST_F(EditorTest, CancelButtonStoresNothing) {
    addEntry(rkMobile, "MOBILE_0", {"guard", "1", "0", "", "guard"});
    // Copied before the editor opens, so the final comparison is against the record as it was
    // first stored.
    const std::string before = host.z.lists[0].at(1).recordString;
    Form1* e = openExisting(rkMobile, "MOBILE_0");
    ASSERT_NE(e, nullptr);
    editRow(*e, 1, "captain");
    click(*e, "cmdCancel");
    EXPECT_TRUE(e->isHidden());
    EXPECT_EQ(host.z.lists[0].at(1).text, "guard");
    EXPECT_EQ(host.z.lists[0].at(1).recordString, before);
    EXPECT_TRUE(prompts.records.empty());
}

}  // namespace
