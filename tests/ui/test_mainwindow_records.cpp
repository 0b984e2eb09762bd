// The record lists and the record commands of the main window.
#include <QHeaderView>

#include "MainWindowFixture.h"

namespace {
// Reads the key back through the model's KeyRole, so a test sees the order the view shows and not
// the list's own storage.
QString rowKey(mdiMain& w, RecordKind k, int row) {
    return w.listModel(k)->index(row, 0).data(RecordListModel::KeyRole).toString();
}
// Sets the view's current index, which is what Edit, Remove and Copy then act on. Rows count from
// 0 at the top, while list(k).at() counts from 1.
void selectRow(mdiMain& w, RecordKind k, int row) {
    w.comSelect(k)->setCurrentIndex(w.listModel(k)->index(row, 0));
}
// visualRect() answers in viewport coordinates, so a click at this point has to be sent to the
// view's viewport() and not to the view itself.
QPoint rowCentre(mdiMain& w, RecordKind k, int row) {
    return w.comSelect(k)->visualRect(w.listModel(k)->index(row, 0)).center();
}

// ---- New ----------------------------------------------------------------

TEST_F(MainWindowTest, NewWithAutoKeysOpensEditorAndCommitShowsAtTop) {
    start();
    enableRecordMenus();
    act("mnuMobiles0")->trigger();
    ASSERT_EQ(editors().size(), 1);
    Form1* e = editors()[0];
    EXPECT_EQ(e->tag(), "MOBILE_0");
    EXPECT_EQ(e->Edit, 0);
    EXPECT_EQ(e->windowTitle(), "New Mobile");
    EXPECT_EQ(list(0).keyCounter(), "1");
    EXPECT_TRUE(p.records.empty());
    editRow(*e, 1, "guard");
    click(e, "cmdOK");
    flush();
    EXPECT_TRUE(editors().isEmpty());
    ASSERT_EQ(w->listModel(rkMobile)->rowCount(), 1);
    EXPECT_EQ(w->listModel(rkMobile)->index(0, 0).data().toString(), "guard");
    EXPECT_EQ(w->comSelect(rkMobile)->model()->headerData(0, Qt::Horizontal).toString(), "Mobiles: 1");
    EXPECT_TRUE(act("mnufile2")->isEnabled());     // Save Zone
    EXPECT_TRUE(act("mnuMobiles1")->isEnabled());  // SetMenus after the commit
    // A cancelled editor still uses up its number.
    act("mnuMobiles0")->trigger();
    click(editors()[0], "cmdCancel");
    flush();
    act("mnuMobiles0")->trigger();
    EXPECT_EQ(editors()[0]->tag(), "MOBILE_2");
    ASSERT_EQ(w->listModel(rkMobile)->rowCount(), 1);
}

TEST_F(MainWindowTest, NewShortcutActsOnlyWhenTheMenuIsEnabled) {
    start();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w.get()))
        GTEST_SKIP() << "the platform gives no active window for shortcuts";
    QTest::keyClick(w.get(), Qt::Key_M, Qt::ControlModifier);
    EXPECT_TRUE(editors().isEmpty());
    enableRecordMenus();
    QTest::keyClick(w.get(), Qt::Key_M, Qt::ControlModifier);
    ASSERT_EQ(editors().size(), 1);
    EXPECT_EQ(editors()[0]->tag(), "MOBILE_0");
}

TEST_F(MainWindowTest, NewWithTypedKey) {
    start();
    enableRecordMenus();
    act("mnuOptions6")->trigger();  // Auto-Increment RoomIDs? off
    // Answers are queued before the trigger, because the prompt is shown and answered while
    // trigger() is still running.
    p.inputAnswers = {"gate"};
    act("mnuLocations0")->trigger();
    ASSERT_EQ(p.records.size(), 1u);
    EXPECT_EQ(p.records[0].kind, PromptRecord::Kind::Input);
    EXPECT_EQ(p.records[0].text, "Please enter the location's room id:");
    EXPECT_EQ(p.records[0].title, "New Location");
    ASSERT_EQ(editors().size(), 1);
    EXPECT_EQ(editors()[0]->tag(), "gate");
    EXPECT_EQ(list(2).keyCounter(), "0");  // typed keys leave the counter alone
}

TEST_F(MainWindowTest, NewWithTypedKeyAlreadyInUseIsRefused) {
    start();
    enableRecordMenus();
    act("mnuOptions4")->trigger();
    addEntry(rkMobile, "guard", {"guard", "The guard", "5", "guard"});
    p.inputAnswers = {"guard"};
    act("mnuMobiles0")->trigger();
    ASSERT_EQ(p.records.size(), 2u);
    EXPECT_EQ(p.records[1].kind, PromptRecord::Kind::Message);
    EXPECT_EQ(p.records[1].title, "ERROR");
    EXPECT_EQ(p.records[1].text,
              "Sorry, the name guard is already used by another mobile.\r\nPlease enter another name.");
    EXPECT_TRUE(editors().isEmpty());
    // The key of an editor not yet committed is taken as well.
    p.records.clear();
    p.inputAnswers = {"orc", "orc"};
    act("mnuMobiles0")->trigger();
    act("mnuMobiles0")->trigger();
    EXPECT_EQ(editors().size(), 1);
    ASSERT_EQ(p.records.size(), 3u);
    EXPECT_EQ(p.records[2].title, "ERROR");
}

TEST_F(MainWindowTest, AutoKeySkipsANumberATypedKeyTook) {
    start();
    enableRecordMenus();
    // addEntry leaves the key counter at 0, so the first number New tries is the one this entry
    // holds. It has to move on to 1 instead of opening a second record under MOBILE_0.
    addEntry(rkMobile, "MOBILE_0", {"typed", "", "1", "typed"});
    act("mnuMobiles0")->trigger();
    ASSERT_EQ(editors().size(), 1);
    EXPECT_EQ(editors()[0]->tag(), "MOBILE_1");
}

// One row for each kind: item is the New command and option the switch for its automatic keys.
// title belongs to the input prompt; the message that follows has the title ERROR for all three
// kinds.
struct EmptyAnswer {
    RecordKind kind;
    const char* item;
    const char* option;
    const char* prompt;
    const char* title;
    const char* message;
};
// Lets GoogleTest name the failing case by its menu item instead of printing the bytes of the
// struct.
std::ostream& operator<<(std::ostream& o, const EmptyAnswer& c) { return o << c.item; }
class NewEmptyAnswer : public MainWindowTest, public ::testing::WithParamInterface<EmptyAnswer> {};

TEST_P(NewEmptyAnswer, ShowsTheKindsMessageAndOpensNothing) {
    const EmptyAnswer& c = GetParam();
    start();
    enableRecordMenus();
    // Automatic keys are on at the start, so one trigger turns them off. Without it New would take
    // a number and no prompt would appear.
    act(c.option)->trigger();
    p.inputAnswers = {""};  // also what Cancel gives
    act(c.item)->trigger();
    ASSERT_EQ(p.records.size(), 2u);
    EXPECT_EQ(p.records[0].text, c.prompt);
    EXPECT_EQ(p.records[0].title, c.title);
    EXPECT_EQ(p.records[1].kind, PromptRecord::Kind::Message);
    EXPECT_EQ(p.records[1].title, "ERROR");
    EXPECT_EQ(p.records[1].text, c.message);
    EXPECT_TRUE(editors().isEmpty());
    // A refused New must not use up a number, unlike an editor that was opened and then cancelled.
    EXPECT_EQ(list(c.kind).keyCounter(), "0");
}

INSTANTIATE_TEST_SUITE_P(Kinds, NewEmptyAnswer,
                         ::testing::Values(EmptyAnswer{rkMobile, "mnuMobiles0", "mnuOptions4",
                                                       "Please enter the mobile's name:", "New Mobile",
                                                       "You must enter a name to create a mobile!"},
                                           EmptyAnswer{rkObject, "mnuObjects0", "mnuOptions5",
                                                       "Please enter the object's name:", "New Object",
                                                       "You must enter a name to create an object!"},
                                           EmptyAnswer{rkLocation, "mnuLocations0", "mnuOptions6",
                                                       "Please enter the location's room id:", "New Location",
                                                       "You must enter a room id to create a location!"}));

// ---- Edit, double click, Enter ------------------------------------------

TEST_F(MainWindowTest, EditOnEmptyLists) {
    start();
    enableRecordMenus();
    // The handler is called directly, so the result does not depend on whether the menu item is
    // enabled. The item numbers are 0 New, 1 Edit, 2 Remove and 3 Copy.
    w->recordMenu_Click(rkMobile, 1);  // Edit Mobile on an empty list: nothing
    EXPECT_TRUE(editors().isEmpty());
    w->recordMenu_Click(rkObject, 1);  // Edit Object on an empty list: New Object
    ASSERT_EQ(editors().size(), 1);
    EXPECT_EQ(editors()[0]->tag(), "OBJECT_0");
    EXPECT_EQ(editors()[0]->Edit, 0);
}

TEST_F(MainWindowTest, DoubleClickOpensOnceAndEnterOnEmptyListDoesNothing) {
    start();
    // Enter and a double click part ways on an empty list: Enter does nothing, while the double
    // click below starts a new mobile.
    QTest::keyClick(w->comSelect(rkMobile), Qt::Key_Return);
    EXPECT_TRUE(editors().isEmpty());
    QTest::mouseDClick(w->comSelect(rkMobile)->viewport(), Qt::LeftButton);  // empty: New Mobile
    ASSERT_EQ(editors().size(), 1);
    click(editors()[0], "cmdCancel");
    flush();

    addEntry(rkMobile, "MOBILE_7", {"goblin", "The goblin", "3", "goblin"});
    // A new entry goes to the top, so after this MOBILE_8 is row 0 and MOBILE_7 is row 1, the row
    // double-clicked next.
    addEntry(rkMobile, "MOBILE_8", {"orc", "The orc", "9", "orc"});
    QTest::mouseDClick(w->comSelect(rkMobile)->viewport(), Qt::LeftButton, {}, rowCentre(*w, rkMobile, 1));
    ASSERT_EQ(editors().size(), 1);
    Form1* e = editors()[0];
    EXPECT_EQ(e->tag(), "MOBILE_7");
    // Edit is -1 for an editor on a stored record and 0 for one on a new record.
    EXPECT_EQ(e->Edit, -1);
    EXPECT_EQ(e->windowTitle(), "[Mobile] goblin");
    EXPECT_EQ(e->rowValue(3), "3");
    // Again, by Enter: the open editor comes to the front, no second one.
    act("mnuMobiles0")->setEnabled(true);
    selectRow(*w, rkMobile, 1);
    QTest::keyClick(w->comSelect(rkMobile), Qt::Key_Return);
    EXPECT_EQ(editors().size(), 1);
    selectRow(*w, rkMobile, 0);
    QTest::keyClick(w->comSelect(rkMobile), Qt::Key_Return);
    ASSERT_EQ(editors().size(), 2);
    EXPECT_EQ(editors()[1]->tag(), "MOBILE_8");
}

TEST_F(MainWindowTest, CommandsWithEntriesButNoSelectionActOnNothing) {
    start();
    enableRecordMenus();
    addEntry(rkObject, "OBJECT_0", {"sword", "A sword", "sword"});
    // The selection lives in two places, the view's current index and the list's selected key.
    // Both are cleared, while the entry stays so that the commands do not take their empty-list
    // path.
    w->comSelect(rkObject)->selectionModel()->clearCurrentIndex();
    list(1).select("");
    w->comSelect_ColumnClick(rkObject);
    // Edit, Remove and Copy in turn. Edit Object would start a new object if the list were empty,
    // so no editor here shows that it looks at the entries and not only at the selection.
    w->recordMenu_Click(rkObject, 1);
    w->recordMenu_Click(rkObject, 2);
    w->recordMenu_Click(rkObject, 3);
    EXPECT_TRUE(p.records.empty());
    EXPECT_TRUE(editors().isEmpty());
    EXPECT_EQ(list(1).count(), 1u);
}

// ---- column click, right click ------------------------------------------

TEST_F(MainWindowTest, ColumnClickShowsTheSelectedKey) {
    start();
    // A header is a scroll area too, so the click has to go to its viewport to count as a click on
    // the column.
    QTest::mouseClick(w->comSelect(rkLocation)->header()->viewport(), Qt::LeftButton);  // empty: nothing
    EXPECT_TRUE(p.records.empty());
    addEntry(rkLocation, "LOCATION_4", {"gate", "Outdoors", "The Gate", "A big gate."});
    selectRow(*w, rkLocation, 0);
    QTest::mouseClick(w->comSelect(rkLocation)->header()->viewport(), Qt::LeftButton);
    ASSERT_EQ(p.records.size(), 1u);
    EXPECT_EQ(p.records[0].kind, PromptRecord::Kind::Message);
    EXPECT_EQ(p.records[0].title, "Kestrane");
    // The message shows the record's key, not its name, which is gate here.
    EXPECT_EQ(p.records[0].text, "LOCATION_4");
    EXPECT_EQ(rowKey(*w, rkLocation, 0), "LOCATION_4");  // not sorted by the click
}

TEST_F(MainWindowTest, RightClickEnablesByListContents) {
    start();
    // Disabled menu, empty list: no pop-up.
    QTest::mouseClick(w->comSelect(rkObject)->viewport(), Qt::RightButton);
    EXPECT_FALSE(w->recordMenu(rkObject)->isVisible());
    // Enabled menu, empty list: the pop-up has only New enabled.
    enableRecordMenus();
    w->recordItem(rkObject, 2)->setEnabled(true);
    QTest::mouseClick(w->comSelect(rkObject)->viewport(), Qt::RightButton);
    EXPECT_TRUE(w->recordMenu(rkObject)->isVisible());
    EXPECT_TRUE(w->recordItem(rkObject, 0)->isEnabled());
    for (int i = 1; i <= 3; ++i) EXPECT_FALSE(w->recordItem(rkObject, i)->isEnabled()) << i;
    w->recordMenu(rkObject)->hide();
    // A list with entries enables a disabled menu and its items.
    w.reset();
    start();
    addEntry(rkMobile, "MOBILE_0", {"goblin", "", "1", "goblin"});
    QTest::mouseClick(w->comSelect(rkMobile)->viewport(), Qt::RightButton);
    EXPECT_TRUE(w->recordMenu(rkMobile)->menuAction()->isEnabled());
    EXPECT_TRUE(w->recordMenu(rkMobile)->isVisible());
    for (int i = 1; i <= 3; ++i) EXPECT_TRUE(w->recordItem(rkMobile, i)->isEnabled()) << i;
    w->recordMenu(rkMobile)->hide();
    // The left button does none of this.
    EXPECT_FALSE(w->recordMenu(rkLocation)->menuAction()->isEnabled() &&
                 w->recordMenu(rkLocation)->isVisible());
}

// ---- Remove -------------------------------------------------------------

TEST_F(MainWindowTest, RemoveMobileClosesItsEditor) {
    start();
    enableRecordMenus();
    addEntry(rkMobile, "MOBILE_0", {"goblin", "", "1", "goblin"});
    addEntry(rkMobile, "MOBILE_1", {"orc", "", "2", "orc"});
    // The later entry is on top, so row 1 is MOBILE_0. The editor and the removal below are both
    // about that record, and MOBILE_1 must stay.
    selectRow(*w, rkMobile, 1);
    w->comSelect_DblClick(rkMobile);
    ASSERT_EQ(editors().size(), 1);
    // Brings the menu items in line with the entries added directly, before Remove is triggered
    // through its action.
    w->SetMenus(rkMobile);
    act("mnuMobiles2")->trigger();
    flush();
    EXPECT_TRUE(editors().isEmpty());
    EXPECT_EQ(list(0).count(), 1u);
    EXPECT_EQ(list(0).findByKey("MOBILE_0"), nullptr);
    EXPECT_EQ(w->comSelect(rkMobile)->model()->headerData(0, Qt::Horizontal).toString(), "Mobiles: 1");
    // addEntry did not raise the counter and Remove does not touch it, so it is still at its
    // starting value.
    EXPECT_EQ(list(0).keyCounter(), "0");
    EXPECT_TRUE(p.records.empty());  // no question
}

TEST_F(MainWindowTest, RemovingTheLastLocationLeavesEditEnabled) {
    start();
    enableRecordMenus();
    addEntry(rkLocation, "LOCATION_0", {"gate", "", "The Gate", "A gate."});
    w->SetMenus(rkLocation);
    selectRow(*w, rkLocation, 0);
    act("mnuLocations2")->trigger();
    EXPECT_EQ(list(2).count(), 0u);
    EXPECT_EQ(w->comSelect(rkLocation)->model()->headerData(0, Qt::Horizontal).toString(), "Locations: 0");
    EXPECT_TRUE(act("mnuLocations1")->isEnabled());
    act("mnuLocations1")->trigger();  // Edit on the empty list starts New Location
    ASSERT_EQ(editors().size(), 1);
    EXPECT_EQ(editors()[0]->windowTitle(), "New Location");
}

// ---- Copy ---------------------------------------------------------------

TEST_F(MainWindowTest, CopyReplacesOnlyWholeValuesAndTakesAnAutoKey) {
    start();
    enableRecordMenus();
    act("mnuOptions4")->trigger();  // automatic keys off: a copy still gets one
    list(0).setKeyCounter("5");
    addEntry(rkMobile, "boss", {"goblin", "goblin king", "goblin", "goblin"});
    selectRow(*w, rkMobile, 0);
    p.inputAnswers = {"orc"};
    w->recordMenu_Click(rkMobile, 3);
    ASSERT_EQ(p.records.size(), 1u);
    EXPECT_EQ(p.records[0].text, "Please enter the name of the new mobile.");
    EXPECT_EQ(p.records[0].title, "Copy Mobile");
    const RecordEntry* copy = list(0).findByKey("MOBILE_5");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(list(0).at(1).key, "MOBILE_5");
    EXPECT_EQ(copy->text, "orc");
    EXPECT_EQ(visible(copy->recordString),
              visible(BuildRecordString(
                  "orc",
                  {{"Name,0", "orc"}, {"Pname,3", "goblin king"}, {"Strength,1", "orc"}, {"End,0", "orc"}})));
    EXPECT_EQ(list(0).selectedKey(), "MOBILE_5");
    EXPECT_EQ(w->comSelect(rkMobile)->model()->headerData(0, Qt::Horizontal).toString(), "Mobiles: 2");
    ASSERT_EQ(editors().size(), 1);
    EXPECT_EQ(editors()[0]->tag(), "MOBILE_5");
    EXPECT_EQ(editors()[0]->Edit, -1);
    EXPECT_EQ(editors()[0]->windowTitle(), "[Mobile] orc");
    // The next New Mobile with automatic keys gets the following number.
    act("mnuOptions4")->trigger();
    act("mnuMobiles0")->trigger();
    EXPECT_EQ(editors().last()->tag(), "MOBILE_6");
}

// title, message and icon describe the message after the prompt. The prompt's own text is not part
// of the case.
struct CopyCase {
    RecordKind kind;
    const char* answer;
    const char* title;
    const char* message;
    Prompter::Icon icon;
};
std::ostream& operator<<(std::ostream& o, const CopyCase& c) { return o << c.kind << ":" << c.answer; }
class CopyRefused : public MainWindowTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(CopyRefused, ShowsTheKindsMessage) {
    const CopyCase& c = GetParam();
    start();
    // Indexed by the kind, so the rows must stay in the order mobile, object, location. Each holds
    // as many values as its kind has fields: four, three and four.
    const std::vector<std::vector<std::string>> values = {
        {"sword", "", "1", "sword"}, {"sword", "A sword", "sword"}, {"sword", "", "Armoury", "Swords."}};
    // The key K has nothing in common with the name sword, so a refusal of the answer sword can
    // only come from comparing names, not keys.
    addEntry(c.kind, "K", values[static_cast<size_t>(c.kind)]);
    selectRow(*w, c.kind, 0);
    p.inputAnswers = {c.answer};
    w->recordMenu_Click(c.kind, 3);
    // The prompt comes first in each case, and the answer is judged only afterwards, so the
    // message is the second record.
    ASSERT_EQ(p.records.size(), 2u);
    EXPECT_EQ(p.records[1].kind, PromptRecord::Kind::Message);
    EXPECT_EQ(p.records[1].title, c.title);
    EXPECT_EQ(p.records[1].text, c.message);
    EXPECT_EQ(p.records[1].icon, c.icon);
    // A refusal leaves no trace: no entry, no number used up and no editor.
    EXPECT_EQ(list(c.kind).count(), 1u);
    EXPECT_EQ(list(c.kind).keyCounter(), "0");
    EXPECT_TRUE(editors().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CopyRefused,
    ::testing::Values(
        CopyCase{rkMobile, "", "ERROR", "You must enter a name to create a mobile!", Prompter::Icon::None},
        CopyCase{rkObject, "", "ERROR", "You must enter a name to create an object!", Prompter::Icon::None},
        CopyCase{rkLocation, "", "ERROR", "You must enter a name to create a location!",
                 Prompter::Icon::None},
        CopyCase{rkMobile, "SWORD", "Mobile Exits", "Sorry, a mobile with this name already exists.",
                 Prompter::Icon::Information},
        CopyCase{rkObject, "Sword", "Object Exits", "Sorry, an object with this name already exists.",
                 Prompter::Icon::Information},
        CopyCase{rkLocation, "sword", "Location Exits", "Sorry, a location with this name already exists.",
                 Prompter::Icon::Information}));

TEST_F(MainWindowTest, CopyOnEmptyListAsksNothing) {
    // No answer is queued, because Copy must return before it prompts. On a list with entries the
    // prompt would be the first record.
    start();
    w->recordMenu_Click(rkObject, 3);
    EXPECT_TRUE(p.records.empty());
}
}  // namespace
