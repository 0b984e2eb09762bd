// The single-line inputs of the field value dialog: typing, digit filtering,
// the percent clamp, the space options, Enter and Escape, sizes and caption.
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "Form2Harness.h"

namespace {

// One single-line input from its stored text to the value that Enter gives. The two space flags
// are separate options, and they affect names but not texts.
struct TypingCase {
    const char* name;
    // Also the number at the end of the input's object name: type 8 is typed into Text1_8.
    int type;
    const char* stored;
    const char* typed;  // typed at the end of the stored text
    bool replaceSpace;
    bool removeSpace;
    const char* expected;
};

class Form2Typing : public ::testing::TestWithParam<TypingCase> {};

TEST_P(Form2Typing, EnterStoresWhatTheBoxKeeps) {
    const TypingCase& c = GetParam();
    Form2Harness h;
    // Set before the dialog opens, so they hold for its whole life.
    h.options.on[optReplaceSpace] = c.replaceSpace;
    h.options.on[optRemoveSpace] = c.removeSpace;
    ASSERT_TRUE(h.open(h.request("Field", c.type, QString::fromLatin1(c.stored))));
    // The temporary byte array lives until the end of this statement, so the pointer from
    // constData stays valid during the call.
    auto* box = h.child<QLineEdit>(QStringLiteral("Text1_%1").arg(c.type).toLatin1().constData());
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(box->text(), QString::fromLatin1(c.stored));
    // Moves the caret behind the stored text and drops any selection, since typing over a
    // selection would replace that text.
    box->end(false);
    QTest::keyClicks(box, QString::fromLatin1(c.typed));
    QTest::keyClick(box, Qt::Key_Return);
    // Stops the test here when there is no value; reading an empty optional in the next check
    // would be undefined.
    ASSERT_TRUE(h.form->value().has_value());
    EXPECT_EQ(*h.form->value(), QString::fromLatin1(c.expected));
    EXPECT_FALSE(h.form->isVisible());
    EXPECT_TRUE(h.prompts.records.empty());
}

// The space options work on the whole name at the end, not on each key: "old man" and " here" give
// old_man_here, and an untouched "a b" gives ab. The digit filter works on what is typed, so "-7"
// becomes 7, while the percent clamp works on the finished number, so a stored -3 becomes 0 and
// 250 becomes 100. A number too long for an integer still ends as 100, and text that is no number
// passes through.
INSTANTIATE_TEST_SUITE_P(
    Inputs, Form2Typing,
    ::testing::Values(
        TypingCase{"NameKeepsSpacesWithoutOptions", 0, "", "big guard", false, false, "big guard"},
        TypingCase{"NameReplaceSpace", 0, "", "big guard", true, false, "big_guard"},
        TypingCase{"NameRemoveSpace", 0, "", "big guard", false, true, "bigguard"},
        TypingCase{"NameReplaceAppliesToStoredPart", 0, "old man", " here", true, false, "old_man_here"},
        TypingCase{"UntouchedNameGetsOptionsToo", 0, "a b", "", false, true, "ab"},
        TypingCase{"TextKeepsSpacesWithReplace", 3, "", "The Big Guard", true, false, "The Big Guard"},
        TypingCase{"TextKeepsSpacesWithRemove", 3, "x", " y", false, true, "x y"},
        TypingCase{"NumberDropsMinus", 1, "", "-5", false, false, "5"},
        TypingCase{"NumberDropsLetters", 1, "", "1a2b3", false, false, "123"},
        TypingCase{"NumberDropsBlanksAndPoints", 1, "4", " .5,", false, false, "45"},
        TypingCase{"NumberBackspaceWorks", 1, "123", "\b\b9", false, false, "19"},
        TypingCase{"NumberStoredKept", 1, "42", "", false, false, "42"},
        TypingCase{"NumberEmptyStaysEmpty", 1, "", "", false, false, ""},
        TypingCase{"PercentClampedAbove", 8, "", "150", false, false, "100"},
        TypingCase{"PercentHundredKept", 8, "", "100", false, false, "100"},
        TypingCase{"PercentZeroStays", 8, "", "0", false, false, "0"},
        TypingCase{"PercentDropsMinus", 8, "", "-7", false, false, "7"},
        TypingCase{"PercentStoredAboveClamped", 8, "250", "", false, false, "100"},
        TypingCase{"PercentStoredNegativeClamped", 8, "-3", "", false, false, "0"},
        TypingCase{"PercentHugeClamped", 8, "", "99999999999999999999999", false, false, "100"},
        TypingCase{"PercentEmptyStaysEmpty", 8, "", "", false, false, ""},
        TypingCase{"PercentNonNumberLeftAlone", 8, "abc", "", false, false, "abc"}),
    [](const auto& info) { return std::string(info.param.name); });

// Pasted text can come in by the key shortcut or by a direct call of paste, and both have to pass
// the digit filter. From 7, "12ab" gives 712 and "x-3y" then gives 7123.
TEST(Form2Number, PasteLetsOnlyDigitsIn) {
    Form2Harness h;
    ASSERT_TRUE(h.open(h.request("Level", ftNumber, "7")));
    auto* box = h.child<QLineEdit>("Text1_1");
    box->end(false);
    QGuiApplication::clipboard()->setText(QStringLiteral("12ab"));
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);  // the keyboard's paste
    EXPECT_EQ(box->text(), QStringLiteral("712"));
    QGuiApplication::clipboard()->setText(QStringLiteral("x-3y"));
    box->paste();  // what the box's own menu and other paths call
    EXPECT_EQ(box->text(), QStringLiteral("7123"));
    // Pasting over a selection replaces it with the digits only.
    box->selectAll();
    // The selected 7123 is removed and the 9 alone goes in, so the filter must not break the usual
    // replacing of a selection.
    QGuiApplication::clipboard()->setText(QStringLiteral("a9b"));
    box->paste();
    EXPECT_EQ(box->text(), QStringLiteral("9"));
    h.clickOK();
    ASSERT_TRUE(h.form->value().has_value());
    EXPECT_EQ(*h.form->value(), QStringLiteral("9"));
}

// The filter looks at what is being put in and leaves the rest of the box alone. A stored -5 keeps
// its minus when 3x is typed after it, giving -53; filtering the whole text would change a value
// the user had not touched.
TEST(Form2Number, NonDigitsAlreadyStoredSurviveLaterTyping) {
    Form2Harness h;
    ASSERT_TRUE(h.open(h.request("Level", ftNumber, "-5")));
    auto* box = h.child<QLineEdit>("Text1_1");
    box->end(false);
    QTest::keyClicks(box, "3x");
    EXPECT_EQ(box->text(), QStringLiteral("-53"));
}

// Keys without a digit still have to reach the box when they move the caret or delete. From 15,
// Left and 0 give 105; Home and Delete then leave 05, and the leading zero stays.
TEST(Form2Number, ArrowKeysStillMoveTheCaret) {
    Form2Harness h;
    ASSERT_TRUE(h.open(h.request("Level", ftNumber, "15")));
    auto* box = h.child<QLineEdit>("Text1_1");
    box->end(false);
    QTest::keyClick(box, Qt::Key_Left);
    QTest::keyClicks(box, "0");
    EXPECT_EQ(box->text(), QStringLiteral("105"));
    QTest::keyClick(box, Qt::Key_Home);
    QTest::keyClick(box, Qt::Key_Delete);
    EXPECT_EQ(box->text(), QStringLiteral("05"));
}

TEST(Form2Percent, ClampsWhenTheBoxLosesFocus) {
    Form2Harness h;
    ASSERT_TRUE(h.open(h.request("Chance", ftPercent, "")));
    h.form->activateWindow();
    auto* box = h.child<QLineEdit>("Text1_8");
    box->setFocus();
    QTest::keyClicks(box, "150");
    // No clamp while typing, so a number above 100 can stand in the box until the user is done
    // with it.
    EXPECT_EQ(box->text(), QStringLiteral("150"));
    // Sent straight to the box, so the test does not depend on the window system really moving the
    // focus.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box, &out);
    EXPECT_EQ(box->text(), QStringLiteral("100"));
}

// Escape in the box and the Cancel button both leave the row as it was.
struct CancelCase {
    const char* name;
    int type;
    bool escape;  // else the Cancel button
};
class Form2Cancel : public ::testing::TestWithParam<CancelCase> {};

TEST_P(Form2Cancel, GivesNoValue) {
    const CancelCase& c = GetParam();
    Form2Harness h;
    ASSERT_TRUE(h.open(h.request("Field", c.type, "12")));
    auto* box = h.child<QLineEdit>(QStringLiteral("Text1_%1").arg(c.type).toLatin1().constData());
    QTest::keyClicks(box, "34");
    if (c.escape)
        QTest::keyClick(box, Qt::Key_Escape);
    else
        h.clickCancel();
    EXPECT_FALSE(h.form->value().has_value());
    EXPECT_FALSE(h.form->isVisible());
    EXPECT_EQ(h.form->result(), QDialog::Rejected);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, Form2Cancel,
    ::testing::Values(CancelCase{"NameEscape", 0, true}, CancelCase{"NameButton", 0, false},
                      CancelCase{"NumberEscape", 1, true}, CancelCase{"TextEscape", 3, true},
                      CancelCase{"TextButton", 3, false}, CancelCase{"PercentEscape", 8, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Window height per type, in twips, and the caption.
struct SizeCase {
    const char* name;
    const char* stat;
    int type;
    int heightTwips;
};
class Form2Size : public ::testing::TestWithParam<SizeCase> {};

TEST_P(Form2Size, HeightAndCaption) {
    const SizeCase& c = GetParam();
    Form2Harness h;
    // Gives the exit type a location to list; without one it would bring up its "No Locations"
    // message.
    h.add(rkLocation, {"forest"});
    ASSERT_TRUE(h.open(h.request(QString::fromLatin1(c.stat), c.type, QString())));
    EXPECT_EQ(h.form->windowTitle(), QString::fromLatin1(c.stat));
    // Twips need not come out as whole pixels: 1895 / 15 is about 126.3 at 96 dots per inch.
    EXPECT_TRUE(heightIsTwips(h.form->height(), c.heightTwips));
    EXPECT_TRUE(heightIsTwips(h.form->width(), 7530));
    // A fixed border: the size cannot be changed.
    EXPECT_EQ(h.form->minimumSize(), h.form->maximumSize());
    EXPECT_FALSE(h.form->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(h.form->windowFlags() & Qt::WindowMaximizeButtonHint);
}

INSTANTIATE_TEST_SUITE_P(
    Types, Form2Size,
    ::testing::Values(SizeCase{"Name", "Name", 0, 1895}, SizeCase{"Number", "Level", 1, 1895},
                      SizeCase{"FlagList", "Flags", 2, 4055}, SizeCase{"Text", "PName", 3, 1895},
                      SizeCase{"LongText", "Desc", 4, 4055}, SizeCase{"Placement", "Location", 5, 1895},
                      SizeCase{"LongText2", "Examine", 6, 4055}, SizeCase{"Exit", "north", 7, 3690},
                      SizeCase{"Percent", "Chance", 8, 1895}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Form2Controls, CaptionsPlacesAndOnlyOneInputShown) {
    Form2Harness h;
    ASSERT_TRUE(h.open(h.request("Name", ftName, "guard")));
    auto* label = h.child<QLabel>("Label1");
    EXPECT_EQ(label->text(), QStringLiteral("Please enter the new value:"));
    // The whole text shows at the default font: the label takes the width
    // up to the buttons, and is at least as high as a line of it.
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width());
    EXPECT_GE(label->height(), label->fontMetrics().height());
    EXPECT_EQ(label->geometry().topLeft(), QPoint(twipsToPixelsX(120), twipsToPixelsY(120)));
    EXPECT_LT(label->geometry().right(), h.child<QWidget>("Command1")->geometry().left());
    EXPECT_EQ(h.child<QPushButton>("Command1")->text(), QStringLiteral("OK"));
    EXPECT_EQ(h.child<QPushButton>("Command2")->text(), QStringLiteral("Cancel"));
    auto* box = h.child<QLineEdit>("Text1_0");
    EXPECT_EQ(box->geometry(),
              QRect(twipsToPixelsX(120), twipsToPixelsY(1080), twipsToPixelsX(7275), twipsToPixelsY(315)));
    EXPECT_EQ(h.child<QWidget>("Command1")->geometry().topLeft(),
              QPoint(twipsToPixelsX(6480), twipsToPixelsY(120)));
    EXPECT_EQ(h.child<QWidget>("Command2")->geometry().topLeft(),
              QPoint(twipsToPixelsX(6480), twipsToPixelsY(600)));
    for (const char* other : {"Text1_1", "Text1_3", "Text1_8", "RText1", "ListView1", "Combo1_0", "Combo1_1",
                              "Combo1_2", "DoorLink"})
        EXPECT_FALSE(h.child<QWidget>(other)->isVisible()) << other;
}

TEST(Form2Modal, EditFieldValueRunsTheDialogAndReturnsOnlyOnOK) {
    Form2Harness h;
    QWidget owner;
    owner.resize(800, 600);
    owner.show();
    // OK after typing.
    QTimer::singleShot(0, [] {
        // Runs inside EditFieldValue, which blocks until the dialog closes. The timer is set
        // before that call because nothing after it runs in time.
        auto* dlg = qobject_cast<Form2*>(QApplication::activeModalWidget());
        // A failed assertion leaves this callback alone, not the whole test.
        ASSERT_NE(dlg, nullptr);
        auto* box = dlg->findChild<QLineEdit*>("Text1_3");
        // End drops any selection and puts the caret behind "The Gate", so the typing is added to
        // it.
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClicks(box, " and more");
        QTest::keyClick(box, Qt::Key_Enter);
    });
    auto v = EditFieldValue(&owner, h.request("Title", ftText, "The Gate"));
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(*v, QStringLiteral("The Gate and more"));
    // Escape.
    QTimer::singleShot(0, [] {
        auto* dlg = qobject_cast<Form2*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->parentWidget(), QApplication::activeModalWidget()->parentWidget());
        QTest::keyClick(dlg->findChild<QLineEdit*>("Text1_3"), Qt::Key_Escape);
    });
    // Nothing is returned on Escape, not even the old text, so a caller can tell a cancel from an
    // OK without changes.
    EXPECT_FALSE(EditFieldValue(&owner, h.request("Title", ftText, "The Gate")).has_value());
}

TEST(Form2Modal, DialogIsOwnedByAndCentredOnTheMainWindow) {
    Form2Harness h;
    QWidget owner;
    owner.setGeometry(100, 100, 900, 700);
    owner.show();
    QTimer::singleShot(0, [&owner] {
        auto* dlg = qobject_cast<Form2*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->parentWidget(), &owner);
        EXPECT_TRUE(dlg->isModal());
        // The distance is the sum of the horizontal and vertical offsets. A few pixels are
        // allowed, as halving odd sizes rounds.
        EXPECT_LE((dlg->frameGeometry().center() - owner.frameGeometry().center()).manhattanLength(), 4);
        // Ends the modal loop, so that the waiting call below can return.
        QTest::mouseClick(dlg->findChild<QWidget*>("Command2"), Qt::LeftButton);
    });
    EXPECT_FALSE(EditFieldValue(&owner, h.request("Name", ftName, "x")).has_value());
}

// These types have no input to show. The call returns at once without a value, so the stored
// "keep" is not handed back as if it had been confirmed.
TEST(Form2Modal, TypesWithoutInputOpenNoDialog) {
    Form2Harness h;
    for (int type : {9, 42, 98, 99}) {
        bool opened = false;
        QTimer::singleShot(0, [&opened] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                opened = true;
                // Closes an unexpected dialog, so that the test fails instead of hanging.
                w->close();
            }
        });
        EXPECT_FALSE(EditFieldValue(nullptr, h.request("Odd", type, "keep")).has_value()) << type;
        // When no dialog opened, no event loop has run and the timer is still waiting. It has to
        // fire now, while the variable it refers to exists and before the next type or test
        // begins.
        QApplication::processEvents();
        EXPECT_FALSE(opened) << type;
    }
}

}  // namespace
