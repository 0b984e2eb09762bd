// The long-text box and its colour-code menu on the right mouse button.
#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTimer>

#include "Form2Harness.h"
#include "ui/editor/ColourCodes.h"

namespace {

// Selects [from, to) of the box's text.
void selectRange(QPlainTextEdit* box, int from, int to) {
    // textCursor() gives a copy, so the selection takes effect only through setTextCursor(). The
    // first setPosition() moves anchor and caret, the second just the caret; equal positions leave
    // a bare caret.
    QTextCursor c = box->textCursor();
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    box->setTextCursor(c);
}

// Right-clicks the box and chooses entry `index` of the popup that opens.
// Reports whether the box was disabled while the menu was up.
struct MenuRun {
    bool opened = false;
    bool boxDisabledMeanwhile = false;
    QString title;
};
MenuRun rightClickAndChoose(QPlainTextEdit* box, int index) {
    MenuRun run;
    // Queued before the click, since a popup can hold the click up until it closes; the lambda
    // then runs from the popup's own event loop. It writes into run by reference, which is why it
    // must have fired before the function returns.
    QTimer::singleShot(0, [&run, box, index] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        run.opened = true;
        run.title = menu->title();
        run.boxDisabledMeanwhile = !box->isEnabled();
        QAction* a = menu->findChild<QAction*>(QStringLiteral("mnuCodes%1").arg(index));
        if (!a) {
            menu->close();
            return;
        }
        // Return activates the highlighted entry, so the choice goes through the menu's own
        // handling instead of a direct trigger().
        menu->setActiveAction(a);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::mouseClick(box->viewport(), Qt::RightButton, {}, QPoint(30, 10));
    QApplication::processEvents();  // the timer never outlives this call
    return run;
}

TEST(Form2ColourMenu, SixteenEntriesWithTheirTemplates) {
    Form2Harness h;
    ASSERT_TRUE(h.open(h.request("Desc", ftLongText, "")));
    QMenu* menu = h.form->colourMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), QStringLiteral("mnuCCode"));
    EXPECT_EQ(menu->title(), QStringLiteral("ColorCodes"));
    const char* captions[] = {"Black",      "Dark Grey",   "Dark Red",     "Light Red",
                              "Dark Green", "Light Green", "Dark Yellow",  "Light Yellow",
                              "Dark Blue",  "Light Blue",  "Dark Magenta", "Light Magenta",
                              "Dark Cyan",  "Light Cyan",  "Light Grey",   "White"};
    const char letters[] = "lLrRgGyYbBmMcCwW";
    ASSERT_EQ(menu->actions().size(), 16);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(menu->actions()[i]->objectName(), QStringLiteral("mnuCodes%1").arg(i));
        EXPECT_EQ(menu->actions()[i]->text(), QString::fromLatin1(captions[i]));
        EXPECT_EQ(h.form->ColourTemplates[static_cast<size_t>(i)],
                  QStringLiteral("&+") + QLatin1Char(letters[i]) + QStringLiteral("^*^"));
    }
}

struct ColourCase {
    const char* name;
    const char* stored;
    int selFrom, selTo;  // caret only when equal
    int entry;
    // True ends the colour with "&*", false with "&N".
    bool starTerminator;
    const char* expected;
    // The caret lands behind the terminator: selFrom + 3 for the code + the selected length + 2.
    // MiddleWord gives 2 + 3 + 3 + 2 = 10.
    int caretAfter;
};
class Form2Colour : public ::testing::TestWithParam<ColourCase> {};

TEST_P(Form2Colour, RightButtonMenuWrapsTheSelection) {
    const ColourCase& c = GetParam();
    Form2Harness h;
    // The two options are set as opposites, so exactly one terminator is on.
    h.options.on[optTermColorCode] = c.starTerminator;
    h.options.on[optTermColorCode2] = !c.starTerminator;
    ASSERT_TRUE(h.open(h.request("Desc", ftLongText, QString::fromLatin1(c.stored))));
    auto* box = h.child<QPlainTextEdit>("RText1");
    selectRange(box, c.selFrom, c.selTo);
    const MenuRun run = rightClickAndChoose(box, c.entry);
    EXPECT_TRUE(run.opened);
    EXPECT_EQ(run.title, QStringLiteral("ColorCodes"));
    EXPECT_TRUE(run.boxDisabledMeanwhile);
    // The menu handling has to undo what it did to the box; a box left disabled or without updates
    // would look frozen.
    EXPECT_TRUE(box->isEnabled());
    EXPECT_TRUE(box->updatesEnabled());
    EXPECT_EQ(box->toPlainText(), QString::fromLatin1(c.expected));
    EXPECT_FALSE(box->textCursor().hasSelection());
    EXPECT_EQ(box->textCursor().position(), c.caretAfter);
    h.clickOK();
    EXPECT_EQ(h.form->value().value_or("<none>"), QString::fromLatin1(c.expected));
}

// SelectionHoldingTheMarker covers a selection that contains ^*^ itself: it must come through
// unchanged, with just the template's marker replaced.
INSTANTIATE_TEST_SUITE_P(
    Insertions, Form2Colour,
    ::testing::Values(ColourCase{"LightRedOnSelection", "hello", 0, 5, 3, true, "&+Rhello&*", 10},
                      ColourCase{"LightRedOtherTerminator", "hello", 0, 5, 3, false, "&+Rhello&N", 10},
                      ColourCase{"WhiteAtCaretNoSelection", "ab", 1, 1, 15, true, "a&+W&*b", 6},
                      ColourCase{"BlackAtEndNoSelection", "ab", 2, 2, 0, false, "ab&+l&N", 7},
                      ColourCase{"MiddleWord", "a big gate", 2, 5, 9, true, "a &+Bbig&* gate", 10},
                      ColourCase{"SelectionHoldingTheMarker", "x^*^y", 0, 5, 4, true, "&+gx^*^y&*", 10}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Form2ColourMenuOpening, LeftButtonAndKeyboardNeverOpenIt) {
    Form2Harness h;
    ASSERT_TRUE(h.open(h.request("Desc", ftLongText2, "text")));
    auto* box = h.child<QPlainTextEdit>("RText1");
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    QTest::keyClick(box, Qt::Key_Menu);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    QTest::mouseClick(box->viewport(), Qt::MiddleButton, {}, QPoint(10, 10));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // Keeps Qt's own edit menu away as well, which the default policy would open on a right click
    // or the Menu key.
    EXPECT_EQ(box->contextMenuPolicy(), Qt::NoContextMenu);
}

TEST(Form2ColourMenuOpening, TerminatorFollowsTheOptionAtTheMomentOfChoosing) {
    Form2Harness h;
    ASSERT_TRUE(h.open(h.request("Desc", ftLongText, "")));
    auto* box = h.child<QPlainTextEdit>("RText1");
    h.form->colourMenu()->actions()[15]->trigger();
    h.options.click(optTermColorCode2);  // the Options menu switches to "&N"
    // The first code keeps its "&*"; the new option affects just this insertion, which lands
    // behind it because the caret was left there.
    h.form->colourMenu()->actions()[2]->trigger();
    EXPECT_EQ(box->toPlainText(), QStringLiteral("&+W&*&+r&N"));
}

TEST(Form2LongText, EnterStartsANewLineAndLineBreaksAreStoredAsCrLf) {
    Form2Harness h;
    ASSERT_TRUE(h.open(h.request("Desc", ftLongText, "A big gate.\r\nBeyond it")));
    auto* box = h.child<QPlainTextEdit>("RText1");
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(box->toPlainText(), QStringLiteral("A big gate.\nBeyond it"));
    EXPECT_EQ(box->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    box->moveCursor(QTextCursor::End);
    QTest::keyClicks(box, " lies");
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, "the yard.");
    EXPECT_TRUE(h.form->isVisible());
    h.clickOK();
    EXPECT_EQ(h.form->value().value_or("<none>"),
              QStringLiteral("A big gate.\r\nBeyond it lies\r\nthe yard."));
}

TEST(Form2LongText, UntouchedTextComesBackByteForByte) {
    Form2Harness h;
    // The line ends are mixed. The box shows each as \n, so text rebuilt from it would turn the
    // lone \n after "two" into \r\n; untouched text therefore has to come from the stored value.
    const QString stored = QStringLiteral("one\r\ntwo\nthree\r\n");
    ASSERT_TRUE(h.open(h.request("Desc", ftLongText, stored)));
    h.clickOK();
    EXPECT_EQ(h.form->value().value_or("<none>"), stored);
}

TEST(Form2LongText, EscapeAndCancelGiveNoValue) {
    for (bool escape : {true, false}) {
        Form2Harness h;
        ASSERT_TRUE(h.open(h.request("Desc", ftLongText2, "old")));
        auto* box = h.child<QPlainTextEdit>("RText1");
        QTest::keyClicks(box, "new ");
        if (escape)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            h.clickCancel();
        EXPECT_FALSE(h.form->value().has_value()) << escape;
        EXPECT_FALSE(h.form->isVisible());
    }
}

TEST(ColourInsertionRule, OnlyTheTemplatesMarkerIsReplaced) {
    // The marker inside the inserted text is not replaced again, and an empty selection simply
    // removes the marker.
    EXPECT_EQ(ColourInsertion(QStringLiteral("&+R^*^"), QStringLiteral("^*^")), QStringLiteral("&+R^*^"));
    EXPECT_EQ(ColourInsertion(QStringLiteral("&+R^*^"), QString()), QStringLiteral("&+R"));
    // Without options the terminator falls back to "&*".
    EXPECT_EQ(ColourTerminator(nullptr), QStringLiteral("&*"));
}

}  // namespace
