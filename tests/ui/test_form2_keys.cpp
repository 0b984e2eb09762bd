// Enter and Escape in the field value dialog where the typing inputs do not
// take them themselves: the placement and exit inputs, the door check box,
// and the OK and Cancel buttons when they have the focus.
#include <QCheckBox>
#include <QComboBox>

#include "Form2Harness.h"

namespace {

// One key press on one focused control, and the value or cancel that must follow. The type picks
// which inputs the dialog shows, so focus has to name a control that this type makes visible.
struct KeyCase {
    const char* name;
    int type;
    RecordKind recordKind;
    const char* stored;
    const char* focus;  // control that has the focus when the key is pressed
    Qt::Key key;
    const char* value;  // what the dialog gives back; nullptr when cancelled
};
// Lets GoogleTest print the case by its name when a check fails, instead of dumping the bytes of
// the struct.
std::ostream& operator<<(std::ostream& o, const KeyCase& c) { return o << c.name; }

class Form2Keys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(Form2Keys, EnterIsOKAndEscapeIsCancel) {
    const KeyCase& c = GetParam();
    Form2Harness h;
    h.add(rkMobile, {"guard"});
    h.add(rkObject, {"gate"});
    h.add(rkLocation, {"yard", "forest2"});
    auto r = h.request("Flags", c.type, QString::fromLatin1(c.stored));
    r.recordKind = c.recordKind;
    ASSERT_TRUE(h.open(r));
    auto* control = h.child<QWidget>(c.focus);
    ASSERT_TRUE(control->isVisible()) << c.focus;
    control->setFocus();
    // The key goes where the keyboard sends it: the widget that has the focus.
    QWidget* target = h.form->focusWidget();
    ASSERT_TRUE(target == control || control->isAncestorOf(target)) << c.focus;
    QTest::keyClick(target, c.key);
    EXPECT_FALSE(h.form->isVisible());
    if (c.value)
        EXPECT_EQ(h.form->value().value_or("<none>"), QString::fromLatin1(c.value));
    else
        EXPECT_FALSE(h.form->value().has_value()) << h.form->value().value_or("");
    EXPECT_TRUE(h.prompts.records.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, Form2Keys,
    ::testing::Values(
        KeyCase{"PlacementKindEnter", ftPlacement, rkObject, "IN_ROOM:forest2", "Combo1_0", Qt::Key_Return,
                "IN_ROOM:forest2"},
        KeyCase{"PlacementKindKeypadEnter", ftPlacement, rkObject, "IN_ROOM:forest2", "Combo1_0",
                Qt::Key_Enter, "IN_ROOM:forest2"},
        KeyCase{"PlacementKindEscape", ftPlacement, rkObject, "IN_ROOM:forest2", "Combo1_0", Qt::Key_Escape,
                nullptr},
        KeyCase{"PlacementTargetEnter", ftPlacement, rkObject, "CARRIED_BY:guard", "Combo1_1", Qt::Key_Return,
                "CARRIED_BY:guard"},
        KeyCase{"PlacementTargetEscape", ftPlacement, rkObject, "CARRIED_BY:guard", "Combo1_1",
                Qt::Key_Escape, nullptr},
        KeyCase{"ExitEnter", ftExit, rkLocation, "yard", "Combo1_2", Qt::Key_Return, "yard"},
        KeyCase{"ExitEscape", ftExit, rkLocation, "yard", "Combo1_2", Qt::Key_Escape, nullptr},
        KeyCase{"ExitOfMobileEnter", ftExit, rkMobile, "Temple@Start", "Combo1_2", Qt::Key_Enter,
                "Temple@Start"},
        KeyCase{"DoorCheckBoxEnter", ftExit, rkLocation, "^gate", "DoorLink", Qt::Key_Return, "^gate"},
        KeyCase{"DoorCheckBoxEscape", ftExit, rkLocation, "^gate", "DoorLink", Qt::Key_Escape, nullptr},
        // A focused button does what it says, whatever the field's input.
        KeyCase{"NameOKButton", ftName, rkMobile, "guard", "Command1", Qt::Key_Return, "guard"},
        KeyCase{"NameCancelButton", ftName, rkMobile, "guard", "Command2", Qt::Key_Return, nullptr},
        KeyCase{"LongTextOKButton", ftLongText, rkMobile, "A guard.", "Command1", Qt::Key_Enter, "A guard."},
        KeyCase{"LongTextCancelButton", ftLongText, rkMobile, "A guard.", "Command2", Qt::Key_Return,
                nullptr},
        KeyCase{"FlagsOKButton", ftFlagList, rkMobile, "", "Command1", Qt::Key_Return, ""},
        KeyCase{"PlacementOKButton", ftPlacement, rkObject, "IN_ROOM:yard", "Command1", Qt::Key_Return,
                "IN_ROOM:yard"},
        KeyCase{"PlacementCancelButton", ftPlacement, rkObject, "IN_ROOM:yard", "Command2", Qt::Key_Return,
                nullptr},
        KeyCase{"ExitCancelButton", ftExit, rkLocation, "yard", "Command2", Qt::Key_Enter, nullptr},
        KeyCase{"NumberEscapeOnOKButton", ftNumber, rkMobile, "7", "Command1", Qt::Key_Escape, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Form2Keys, TypedTargetIsStoredByEnter) {
    Form2Harness h;
    h.add(rkMobile, {"guard", "Archer"});
    ASSERT_TRUE(h.open(h.request("Location", ftPlacement, "CARRIED_BY:guard")));
    auto* targets = h.child<QComboBox>("Combo1_1");
    targets->setFocus();
    // The stored guard is selected so that the typing replaces it instead of adding to it.
    targets->lineEdit()->selectAll();
    // "gu" is the start of guard on purpose: if the box completed names while typing, the text
    // would become guard and the user's own target would be lost.
    QTest::keyClicks(h.form->focusWidget(), "gu");
    EXPECT_EQ(targets->currentText(), QStringLiteral("gu"));
    // By default an editable QComboBox adds its text to the list on Return. The dialog has to
    // close with the text and leave the two entries alone.
    QTest::keyClick(h.form->focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(h.form->isVisible());
    EXPECT_EQ(h.form->value().value_or("<none>"), QStringLiteral("CARRIED_BY:gu"));
    // Nothing was added to the list by the Enter.
    EXPECT_EQ(targets->count(), 2);
}

// In the multi-line box Return belongs to the text, so the dialog stays open and has to be closed
// with the OK button.
TEST(Form2Keys, EnterInTheLongTextStillStartsALine) {
    Form2Harness h;
    ASSERT_TRUE(h.open(h.request("Desc", ftLongText, "")));
    QWidget* box = h.child<QWidget>("RText1");
    box->setFocus();
    QTest::keyClicks(box, "a");
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, "b");
    EXPECT_TRUE(h.form->isVisible());
    h.clickOK();
    // Line breaks leave the dialog as carriage return and line feed, although the text box itself
    // uses a single newline.
    EXPECT_EQ(h.form->value().value_or("<none>"), QStringLiteral("a\r\nb"));
}

}  // namespace
