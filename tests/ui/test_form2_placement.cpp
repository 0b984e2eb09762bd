// The placement input (kind list and target box) and the exit input with its
// door check box.
#include <QCheckBox>
#include <QComboBox>

#include "Form2Harness.h"

namespace {

// On the check box's box and caption (the control is much wider than they are).
void clickDoor(QCheckBox* door) {
    QTest::mouseClick(door, Qt::LeftButton, {}, QPoint(8, door->height() / 2));
}

// Reads the entries in the order shown, so a comparison with a list checks the sorting as well as
// the contents.
QStringList items(QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
}

// Placement -------------------------------------------------------------

struct PlacementFixture : Form2Harness {
    // Every list is added out of order on purpose. A test that expects Archer, Bag or forest1
    // first therefore proves that the dialog sorts the names and does not show them as they were
    // added.
    PlacementFixture() {
        add(rkMobile, {"guard", "Archer"});
        add(rkObject, {"sword", "chest", "Bag"});
        add(rkLocation, {"forest2", "forest1"});
    }
};

// The kinds sort to CARRIED_BY, IN_CONTAINER, IN_ROOM, and index 1 is taken. That kind lists
// objects, whose first name in order is Bag, so pressing OK at once stores IN_CONTAINER:Bag.
TEST(Form2Placement, EmptyValueSelectsTheSecondKindInSortedOrder) {
    PlacementFixture h;
    ASSERT_TRUE(h.open(h.request("Location", ftPlacement, "")));
    auto* kinds = h.child<QComboBox>("Combo1_0");
    auto* targets = h.child<QComboBox>("Combo1_1");
    // The kind can be picked but not typed. The target can be typed, because it may name a record
    // that the zone does not have.
    EXPECT_FALSE(kinds->isEditable());
    EXPECT_TRUE(targets->isEditable());
    EXPECT_EQ(items(kinds), (QStringList{"CARRIED_BY", "IN_CONTAINER", "IN_ROOM"}));
    EXPECT_EQ(kinds->currentText(), QStringLiteral("IN_CONTAINER"));
    EXPECT_EQ(items(targets), (QStringList{"Bag", "chest", "sword"}));
    EXPECT_EQ(targets->currentText(), QStringLiteral("Bag"));
    h.clickOK();
    EXPECT_EQ(h.form->value().value_or("<none>"), QStringLiteral("IN_CONTAINER:Bag"));
}

// A stored value, how it is split over the two boxes, and what an untouched OK gives back. The
// last can differ from the first when the value has more than one colon.
struct StoredPlacementCase {
    const char* name;
    const char* stored;
    const char* kind;
    const char* target;
    // Shows which list the kind brought in: forest1 means locations, Bag means objects and Archer
    // means mobiles.
    const char* firstTarget;  // first entry of the target box ("" when empty)
    const char* onOK;
};
class Form2StoredPlacement : public ::testing::TestWithParam<StoredPlacementCase> {};

TEST_P(Form2StoredPlacement, LoadsKindAndTarget) {
    const StoredPlacementCase& c = GetParam();
    PlacementFixture h;
    ASSERT_TRUE(h.open(h.request("Location", ftPlacement, QString::fromLatin1(c.stored))));
    auto* kinds = h.child<QComboBox>("Combo1_0");
    auto* targets = h.child<QComboBox>("Combo1_1");
    // A box that cannot be edited shows just its own entries, so a stored kind such as ON_TOP has
    // to be added to the list to appear here.
    EXPECT_EQ(kinds->currentText(), QString::fromLatin1(c.kind));
    EXPECT_EQ(targets->currentText(), QString::fromLatin1(c.target));
    EXPECT_EQ(targets->count() ? targets->itemText(0) : QString(), QString::fromLatin1(c.firstTarget));
    // An unknown kind or target is accepted silently; the message is kept for values that cannot
    // be split.
    EXPECT_TRUE(h.prompts.records.empty());
    h.clickOK();
    EXPECT_EQ(h.form->value().value_or("<none>"), QString::fromLatin1(c.onOK));
}

INSTANTIATE_TEST_SUITE_P(
    Values, Form2StoredPlacement,
    ::testing::Values(StoredPlacementCase{"KnownRoom", "IN_ROOM:forest2", "IN_ROOM", "forest2", "forest1",
                                          "IN_ROOM:forest2"},
                      StoredPlacementCase{"UnknownRoomIsKept", "IN_ROOM:church2", "IN_ROOM", "church2",
                                          "forest1", "IN_ROOM:church2"},
                      StoredPlacementCase{"RoomOfAnotherZoneIsKept", "IN_ROOM:limbo@limbo", "IN_ROOM",
                                          "limbo@limbo", "forest1", "IN_ROOM:limbo@limbo"},
                      StoredPlacementCase{"CarriedByMobile", "CARRIED_BY:guard", "CARRIED_BY", "guard",
                                          "Archer", "CARRIED_BY:guard"},
                      StoredPlacementCase{"KindBeforeFirstTargetAfterLastColon", "IN_CONTAINER:x:chest",
                                          "IN_CONTAINER", "chest", "Bag", "IN_CONTAINER:chest"},
                      StoredPlacementCase{"UnlistedKindIsKept", "ON_TOP:sword", "ON_TOP", "sword", "Archer",
                                          "ON_TOP:sword"},
                      StoredPlacementCase{"UnlistedKindKnownMobileSelected", "ON_TOP:guard", "ON_TOP",
                                          "guard", "Archer", "ON_TOP:guard"},
                      StoredPlacementCase{"CaseMattersAndIsKept", "in_room:forest2", "in_room", "forest2",
                                          "Archer", "in_room:forest2"}),
    [](const auto& info) { return std::string(info.param.name); });

// In a:b:c the middle part belongs to neither box. Splitting at one colon alone would give the
// target b:c or the kind a:b.
TEST(Form2Placement, ThreeColonsSplitAtFirstAndLast) {
    Form2Harness h;
    h.add(rkMobile, {"c", "b"});
    auto r = h.request("Location", ftPlacement, "a:b:c");
    // Replaces the harness's flag file for this request, so the kinds come from another fixture.
    // It has to be set before open, which reads the kinds.
    r.flagFilePath = fixturePath("form2/fields.kq");
    ASSERT_TRUE(h.open(r));
    // KIND a is not listed, so it is offered as it is; TARGET c is found
    // among the mobiles.
    EXPECT_EQ(h.child<QComboBox>("Combo1_0")->currentText(), QStringLiteral("a"));
    EXPECT_EQ(h.child<QComboBox>("Combo1_1")->currentText(), QStringLiteral("c"));
}

// With nothing to offer, the box says so in grey and holds no text of its
// own: what "OK" stores is what the user typed, or the stored target.
struct NoCandidateCase {
    const char* name;
    const char* stored;
    const char* typed;  // nullptr: nothing typed
    // The box's text before anything is typed, without the grey hint.
    const char* shown;
    const char* onOK;
};
std::ostream& operator<<(std::ostream& o, const NoCandidateCase& c) { return o << c.name; }
class Form2NoCandidates : public ::testing::TestWithParam<NoCandidateCase> {};

TEST_P(Form2NoCandidates, HintIsNeverTheValue) {
    const NoCandidateCase& c = GetParam();
    Form2Harness h;
    // Mobiles alone are added, so IN_ROOM has no location to offer.
    h.add(rkMobile, {"guard"});
    ASSERT_TRUE(h.open(h.request("Location", ftPlacement, QString::fromLatin1(c.stored))));
    auto* kinds = h.child<QComboBox>("Combo1_0");
    auto* targets = h.child<QComboBox>("Combo1_1");
    // A dialog that opened on another kind is switched to IN_ROOM, which refills the target box.
    // The case with IN_ROOM:x is there already and keeps what was loaded.
    if (kinds->currentText() != QStringLiteral("IN_ROOM")) kinds->setCurrentIndex(kinds->findText("IN_ROOM"));
    EXPECT_EQ(targets->count(), 0);
    // A placeholder is not part of a line edit's text, so reading the box for the value cannot
    // pick up the hint. Setting "No Locations" as real text would store it on OK.
    EXPECT_EQ(targets->lineEdit()->placeholderText(), QStringLiteral("No Locations"));
    EXPECT_EQ(targets->currentText(), QString::fromLatin1(c.shown));
    if (c.typed) QTest::keyClicks(targets->lineEdit(), c.typed);
    h.clickOK();
    EXPECT_EQ(h.form->value().value_or("<none>"), QString::fromLatin1(c.onOK));
}

// A missing target does not stop OK: the value is then the kind and its colon, IN_ROOM:, with
// nothing after it. A typed hall@castle is stored as it stands, though no list holds it.
INSTANTIATE_TEST_SUITE_P(
    Values, Form2NoCandidates,
    ::testing::Values(NoCandidateCase{"ChosenKindEmptyTarget", "", nullptr, "", "IN_ROOM:"},
                      NoCandidateCase{"ChosenKindTypedTarget", "", "hall@castle", "", "IN_ROOM:hall@castle"},
                      NoCandidateCase{"StoredTargetKept", "IN_ROOM:x", nullptr, "x", "IN_ROOM:x"}),
    [](const auto& info) { return std::string(info.param.name); });

// Walks through the kinds in one dialog, to show that the list, the text and the hint change
// together and that nothing is left over from the kind before.
TEST(Form2Placement, ChoosingAKindRefillsTheTargets) {
    PlacementFixture h;
    // Emptied after the fixture has filled it, so that one kind has no targets while the other two
    // still do.
    h.zone.lists[rkLocation].clear();
    ASSERT_TRUE(h.open(h.request("Location", ftPlacement, "")));
    auto* kinds = h.child<QComboBox>("Combo1_0");
    auto* targets = h.child<QComboBox>("Combo1_1");
    // Keyboard choice in the kind list, as a user does it.
    kinds->setFocus();
    // The dialog opens on the middle kind, so one step down reaches the last, and Home then goes
    // to the first.
    QTest::keyClick(kinds, Qt::Key_Down);  // IN_ROOM
    EXPECT_EQ(kinds->currentText(), QStringLiteral("IN_ROOM"));
    EXPECT_EQ(targets->currentText(), QString());
    EXPECT_EQ(targets->lineEdit()->placeholderText(), QStringLiteral("No Locations"));
    QTest::keyClick(kinds, Qt::Key_Home);  // CARRIED_BY
    // Coming back from a kind without targets fills the list again and selects its first name.
    EXPECT_EQ(items(targets), (QStringList{"Archer", "guard"}));
    EXPECT_EQ(targets->currentText(), QStringLiteral("Archer"));
    EXPECT_EQ(targets->lineEdit()->placeholderText(), QString()) << "no hint while there are targets";
    // A typed target is kept as typed.
    targets->lineEdit()->selectAll();
    // The text stays "gu" although guard is in the list, and the list does not grow from the two
    // mobiles.
    QTest::keyClicks(targets->lineEdit(), "gu");
    EXPECT_EQ(targets->currentText(), QStringLiteral("gu"));
    EXPECT_EQ(targets->count(), 2);
    h.clickOK();
    EXPECT_EQ(h.form->value().value_or("<none>"), QStringLiteral("CARRIED_BY:gu"));
}

// With no records at all, the hint names the sort of record that the kind would need: objects for
// IN_CONTAINER, mobiles for CARRIED_BY.
TEST(Form2Placement, EmptyObjectAndMobileTexts) {
    Form2Harness h;
    ASSERT_TRUE(h.open(h.request("Location", ftPlacement, "")));
    auto* targets = h.child<QComboBox>("Combo1_1");
    EXPECT_EQ(targets->currentText(), QString());
    EXPECT_EQ(targets->lineEdit()->placeholderText(), QStringLiteral("No Objects"));
    // Setting the index from code sends the index change but not the signal for a user's choice,
    // so the refill has to follow the index change.
    h.child<QComboBox>("Combo1_0")->setCurrentIndex(0);
    EXPECT_EQ(targets->currentText(), QString());
    EXPECT_EQ(targets->lineEdit()->placeholderText(), QStringLiteral("No Mobiles"));
    h.clickOK();
    EXPECT_EQ(h.form->value().value_or("<none>"), QStringLiteral("CARRIED_BY:"));
}

// The name is compared with the editor's whole caption, so "[Mobile] guard" is left out while
// plain guard stays in the list.
TEST(Form2Placement, CandidatesLeaveOutTheRecordNamedLikeTheEditorCaption) {
    Form2Harness h;
    h.add(rkMobile, {"[Mobile] guard", "guard", "archer"});
    ASSERT_TRUE(h.open(h.request("Location", ftPlacement, "CARRIED_BY:")));
    EXPECT_EQ(items(h.child<QComboBox>("Combo1_1")), (QStringList{"archer", "guard"}));
}

// A value without a colon cannot be split. The dialog tells the user and still opens, with nothing
// chosen in either box, so the field can be set anew.
TEST(Form2Placement, NoColonGivesIncorrectCFlag) {
    PlacementFixture h;
    ASSERT_TRUE(h.open(h.request("Location", ftPlacement, "forest2")));
    ASSERT_EQ(h.prompts.records.size(), 1u);
    EXPECT_EQ(h.prompts.records[0].title, QStringLiteral("Incorrect CFlag"));
    EXPECT_EQ(h.prompts.records[0].text, QStringLiteral("The location field is formatted incorrectly."));
    EXPECT_EQ(h.prompts.records[0].icon, Prompter::Icon::Information);
    // In Qt, index -1 means that no entry is selected.
    EXPECT_EQ(h.child<QComboBox>("Combo1_0")->currentIndex(), -1);
    EXPECT_EQ(h.child<QComboBox>("Combo1_1")->currentIndex(), -1);
    EXPECT_EQ(h.child<QComboBox>("Combo1_1")->currentText(), QString());
    h.clickOK();
    // The colon is written even when both parts are blank, so an OK without a choice stores a lone
    // colon.
    EXPECT_EQ(h.form->value().value_or("<none>"), QStringLiteral(":"));
}

// The usual start is the second kind in order. With a single kind there is no second, and the
// first is taken instead of leaving the box without a choice. WORN_BY lists mobiles, hence Archer.
TEST(Form2Placement, SingleKindIsSelectedWhenValueEmpty) {
    PlacementFixture h;
    auto r = h.request("Location", ftPlacement, "");
    r.flagFilePath = fixturePath("form2/one_kind.kq");
    ASSERT_TRUE(h.open(r));
    EXPECT_EQ(h.child<QComboBox>("Combo1_0")->currentText(), QStringLiteral("WORN_BY"));
    EXPECT_EQ(h.child<QComboBox>("Combo1_1")->currentText(), QStringLiteral("Archer"));
}

// Without kinds the placement input cannot work, so open fails after one message, even though the
// stored value itself is well formed.
TEST(Form2Placement, UnusableCFlagsClosesAtOnce) {
    PlacementFixture h;
    auto r = h.request("Location", ftPlacement, "IN_ROOM:forest2");
    r.flagFilePath = fixturePath("form2/no_cflags.kq");
    EXPECT_FALSE(h.open(r));
    ASSERT_EQ(h.prompts.records.size(), 1u);
    EXPECT_EQ(h.prompts.records[0].title, QStringLiteral("Unusable Placement Kinds"));
    EXPECT_EQ(h.prompts.records[0].icon, Prompter::Icon::Information);
    EXPECT_TRUE(h.prompts.records[0].text.contains(QStringLiteral("[CFLAGS]"))) << h.prompts.records[0].text;
    // No timer is waiting here to close a dialog, so this call can return just because no modal
    // loop is started.
    EXPECT_FALSE(EditFieldValue(nullptr, r).has_value());
}

// Exit ------------------------------------------------------------------

struct ExitCase {
    const char* name;
    RecordKind recordKind;
    const char* stored;
    bool objects;    // zone has gate and key
    bool locations;  // zone has yard and hall
    bool doorShown;
    bool doorChecked;
    // In sorted order: the objects when the door box is ticked, otherwise the locations.
    const char* listed;  // comma-joined
    const char* text;
    // Set for cases that list locations when the zone has none. A door without objects in the zone
    // brings no message.
    bool noLocationMessage;
    const char* onOK;
};
class Form2Exit : public ::testing::TestWithParam<ExitCase> {};

TEST_P(Form2Exit, LoadsTargetsAndStoresTheExit) {
    const ExitCase& c = GetParam();
    Form2Harness h;
    // Both lists are added in reverse order, so "gate,key" and "hall,yard" show that the box
    // sorts.
    if (c.objects) h.add(rkObject, {"key", "gate"});
    if (c.locations) h.add(rkLocation, {"yard", "hall"});
    auto r = h.request("north", ftExit, QString::fromLatin1(c.stored));
    // Decides whether the door box is shown: it is for a location, and it is hidden for a mobile
    // or an object.
    r.recordKind = c.recordKind;
    ASSERT_TRUE(h.open(r));
    auto* door = h.child<QCheckBox>("DoorLink");
    auto* box = h.child<QComboBox>("Combo1_2");
    EXPECT_EQ(door->text(), QStringLiteral("This Exit is a Door"));
    EXPECT_EQ(door->isVisible(), c.doorShown);
    EXPECT_EQ(door->isChecked(), c.doorChecked);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(items(box).join(','), QString::fromLatin1(c.listed));
    // The leading ^ of a door is shown as the tick and taken off the text: ^gate appears as gate
    // with the box ticked, and OK puts the ^ back.
    EXPECT_EQ(box->currentText(), QString::fromLatin1(c.text));
    if (c.noLocationMessage) {
        // An assertion, because the lines below read the first record and would go out of range
        // without one.
        ASSERT_EQ(h.prompts.records.size(), 1u);
        EXPECT_EQ(h.prompts.records[0].title, QStringLiteral("No Locations"));
        EXPECT_EQ(h.prompts.records[0].text,
                  QStringLiteral("There are no Locations in this zone to choose from.\r\n"
                                 "However, you may type a location into the selection box."));
        EXPECT_EQ(h.prompts.records[0].icon, Prompter::Icon::Information);
    } else {
        EXPECT_TRUE(h.prompts.records.empty());
    }
    h.clickOK();
    EXPECT_EQ(h.form->value().value_or("<none>"), QString::fromLatin1(c.onOK));
}

INSTANTIATE_TEST_SUITE_P(Values, Form2Exit,
                         ::testing::Values(ExitCase{"DoorOfLocation", rkLocation, "^gate", true, true, true,
                                                    true, "gate,key", "gate", false, "^gate"},
                                           ExitCase{"DoorWithoutObjects", rkLocation, "^gate", false, true,
                                                    true, true, "", "gate", false, "^gate"},
                                           ExitCase{"StoredLocation", rkLocation, "yard", true, true, true,
                                                    false, "hall,yard", "yard", false, "yard"},
                                           ExitCase{"EmptySelectsFirstLocation", rkLocation, "", false, true,
                                                    true, false, "hall,yard", "hall", false, "hall"},
                                           ExitCase{"TypedReferenceKept", rkLocation, "Temple@Start", false,
                                                    true, true, false, "hall,yard", "Temple@Start", false,
                                                    "Temple@Start"},
                                           ExitCase{"NoLocations", rkLocation, "yard", true, false, true,
                                                    false, "", "Temple@Start", true, "Temple@Start"},
                                           ExitCase{"NoLocationsEmptyValue", rkLocation, "", false, false,
                                                    true, false, "", "Temple@Start", true, "Temple@Start"},
                                           ExitCase{"MobileHidesDoor", rkMobile, "yard", true, true, false,
                                                    false, "hall,yard", "yard", false, "yard"},
                                           ExitCase{"ObjectHidesDoor", rkObject, "", true, true, false, false,
                                                    "hall,yard", "hall", false, "hall"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each click on the door box fills the list again and reloads the text from the value the dialog
// opened with, not from what is in the box. Unticked, that value is shown whole, with its ^.
TEST(Form2ExitDoorLink, UncheckingShowsLocationsAndKeepsTheStoredText) {
    Form2Harness h;
    h.add(rkObject, {"gate", "key"});
    h.add(rkLocation, {"yard"});
    auto r = h.request("north", ftExit, "^gate");
    r.recordKind = rkLocation;
    ASSERT_TRUE(h.open(r));
    auto* door = h.child<QCheckBox>("DoorLink");
    auto* box = h.child<QComboBox>("Combo1_2");
    clickDoor(door);
    EXPECT_FALSE(door->isChecked());
    EXPECT_EQ(items(box), QStringList{"yard"});
    EXPECT_EQ(box->currentText(), QStringLiteral("^gate"));
    // Checking again goes back to the doors, from the value the dialog opened with.
    box->lineEdit()->selectAll();
    // Typed to show that the next click discards it.
    QTest::keyClicks(box->lineEdit(), "somewhere");
    clickDoor(door);
    EXPECT_TRUE(door->isChecked());
    EXPECT_EQ(items(box), (QStringList{"gate", "key"}));
    EXPECT_EQ(box->currentText(), QStringLiteral("gate"));
    // Unticked again, the box holds ^gate, and OK returns that text without adding a second ^.
    clickDoor(door);
    h.clickOK();
    EXPECT_EQ(h.form->value().value_or("<none>"), QStringLiteral("^gate"));
}

// A tick switches the list from locations to objects and takes the first in order, gate, although
// key was added before it. OK then adds the ^ that marks a door.
TEST(Form2ExitDoorLink, CheckingTurnsALocationExitIntoADoor) {
    Form2Harness h;
    h.add(rkObject, {"key", "gate"});
    h.add(rkLocation, {"yard"});
    auto r = h.request("north", ftExit, "");
    r.recordKind = rkLocation;
    ASSERT_TRUE(h.open(r));
    clickDoor(h.child<QCheckBox>("DoorLink"));
    EXPECT_EQ(h.child<QComboBox>("Combo1_2")->currentText(), QStringLiteral("gate"));
    h.clickOK();
    EXPECT_EQ(h.form->value().value_or("<none>"), QStringLiteral("^gate"));
}

// Opening on a door does not look at the locations, so no message comes up then. Unticking asks
// for them, finds none, tells the user and puts Temple@Start in the box.
TEST(Form2ExitDoorLink, NoLocationMessageEachTimeTheLocationsAreAskedFor) {
    Form2Harness h;
    h.add(rkObject, {"gate"});
    auto r = h.request("north", ftExit, "^gate");
    r.recordKind = rkLocation;
    ASSERT_TRUE(h.open(r));
    EXPECT_TRUE(h.prompts.records.empty());
    clickDoor(h.child<QCheckBox>("DoorLink"));
    ASSERT_EQ(h.prompts.records.size(), 1u);
    EXPECT_EQ(h.prompts.records[0].title, QStringLiteral("No Locations"));
    EXPECT_EQ(h.child<QComboBox>("Combo1_2")->currentText(), QStringLiteral("Temple@Start"));
    h.clickOK();
    EXPECT_EQ(h.form->value().value_or("<none>"), QStringLiteral("Temple@Start"));
}

TEST(Form2ExitDoorLink, CloseBoxActsAsCancel) {
    Form2Harness h;
    h.add(rkLocation, {"yard"});
    ASSERT_TRUE(h.open(h.request("north", ftExit, "yard")));
    // Closing a visible QDialog rejects it, so the window's close box takes the same way out as
    // Cancel.
    h.form->close();
    EXPECT_FALSE(h.form->value().has_value());
}

}  // namespace
