// Zone files hold one byte per character: text the file cannot hold is
// refused where it is typed or pasted, with a message naming it, and
// typographic quotes, dashes and the ellipsis go in by their plain forms on a
// yes. Every box whose text goes into the zone: the field value dialog's
// inputs, the input boxes, and the zone information (through the dialog).
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "Form2Harness.h"
#include "MainWindowFixture.h"
#include "ZoneText.h"

namespace {

QString u(const char16_t* s) { return QString::fromUtf16(s); }

const QString kRefusedCafe =
    u(u"A zone file cannot hold the characters \"\u2014\" (U+2014), \"\u6771\" (U+6771).\r\n") +
    "Zone files keep one byte per character (Latin-1); the text was left as it was.";
const QString kQuestionQuotes =
    u(u"A zone file cannot hold the characters \"\u201c\" (U+201C), \"\u201d\" (U+201D), "
      u"\"\u2013\" (U+2013), \"\u2026\" (U+2026).\r\n"
      u"Put in their plain forms instead (\u201c becomes \", \u201d becomes \", "
      u"\u2013 becomes -, \u2026 becomes ...)?");

// Runs what a key press left queued, so that the checks after it see the box and the prompts in
// their final state.
void flushEvents() { QCoreApplication::processEvents(); }

// One key that types this text, as a keyboard layout for it would send.
void typeKey(QWidget* w, const QString& text) {
    // Qt::Key_unknown stands for no particular key, so the box has only the event's text to go by.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
}

// Looks at UTF-16 units: a character outside 16 bits is a surrogate pair, both halves far above
// 0xFF, so it fails too. An empty string passes.
bool storableOnly(const QString& s) {
    return std::all_of(s.cbegin(), s.cend(), [](QChar c) { return c.unicode() <= 0xFF; });
}

// The box that takes the text for a field type, and how to read it.
struct Input {
    QWidget* widget;
    // Tries the box kinds in turn. A widget of another kind gives an empty string, which open()
    // reports through its check of before.
    QString text() const {
        if (auto* e = qobject_cast<QLineEdit*>(widget)) return e->text();
        if (auto* p = qobject_cast<QPlainTextEdit*>(widget)) return p->toPlainText();
        if (auto* c = qobject_cast<QComboBox*>(widget)) return c->currentText();
        return {};
    }
};

struct TypeCase {
    const char* name;
    int type;
    const char* control;
    const char* stored;  // the value the dialog opens with (the cursor goes to its end)
};
// GoogleTest prints the parameter with this in failure messages instead of showing the struct's
// raw bytes.
std::ostream& operator<<(std::ostream& o, const TypeCase& c) { return o << c.name; }

// open() has to come first in a test: it shows the dialog and sets focus and before, which paste()
// and the checks rely on. GoogleTest makes a fresh fixture for each test, so prompts and answers
// do not carry over.
class ZoneTextInDialog : public ::testing::TestWithParam<TypeCase> {
public:
    Form2Harness h;
    QWidget* focus = nullptr;
    QString before;  // the box's text when the dialog opened

    Input open() {
        const TypeCase& c = GetParam();
        h.add(rkLocation, {"yard"});
        h.add(rkObject, {"gate"});
        auto r = h.request("Field", c.type, QString::fromLatin1(c.stored));
        r.recordKind = rkLocation;
        EXPECT_TRUE(h.open(r));
        QWidget* w = h.child<QWidget>(c.control);
        w->setFocus();
        // Keys go to the widget that holds the focus, which need not be the control found by name.
        // The casts below therefore look at focus, while the text is read from w.
        focus = h.form->focusWidget();
        // Moves the cursor without selecting. Text left selected would be replaced by a paste, and
        // the expected before plus pasted text would not come out.
        if (auto* e = qobject_cast<QLineEdit*>(focus)) e->end(false);
        if (auto* c = qobject_cast<QComboBox*>(focus)) c->lineEdit()->end(false);
        if (auto* p = qobject_cast<QPlainTextEdit*>(focus)) p->moveCursor(QTextCursor::End);
        // Taken from the box and not from stored, because a box can show its value differently:
        // QPlainTextEdit gives "\n" where the stored text has CR LF.
        before = Input{w}.text();
        EXPECT_FALSE(before.isEmpty());
        return Input{w};
    }
    void paste(const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(focus, Qt::Key_V, Qt::ControlModifier);
        flushEvents();
    }
    QString stored() const { return QString::fromLatin1(GetParam().stored); }
};

TEST_P(ZoneTextInDialog, PasteOfTextTheFileCannotHoldIsRefusedWithItsCharactersNamed) {
    const Input in = open();
    paste(u(u"Caf\u00e9\u2014\u6771"));
    // ASSERT, since the next lines read records[0] and the test must stop when there is none.
    ASSERT_EQ(h.prompts.records.size(), 1u);
    EXPECT_EQ(h.prompts.records[0].kind, PromptRecord::Kind::Message);
    EXPECT_EQ(h.prompts.records[0].title, "Character Not Allowed");
    EXPECT_EQ(h.prompts.records[0].text, kRefusedCafe);
    EXPECT_EQ(h.prompts.records[0].icon, Prompter::Icon::Information);
    EXPECT_EQ(in.text(), before) << "nothing of the paste went in";
    h.clickOK();
    // OK has to give the opening value again, for LongText with its CR LF, although the box itself
    // holds other line breaks.
    EXPECT_EQ(h.form->value().value_or("<none>"), stored());
}

TEST_P(ZoneTextInDialog, TypographicCharactersGoInPlainOnYes) {
    const Input in = open();
    h.prompts.yesNoAnswers = {true};
    paste(u(u"\u201cHi\u201d \u2013 there\u2026"));
    ASSERT_EQ(h.prompts.records.size(), 1u);
    EXPECT_EQ(h.prompts.records[0].kind, PromptRecord::Kind::YesNo);
    EXPECT_EQ(h.prompts.records[0].title, "Replace Characters?");
    EXPECT_EQ(h.prompts.records[0].text, kQuestionQuotes);
    EXPECT_EQ(h.prompts.records[0].icon, Prompter::Icon::Question);
    EXPECT_EQ(in.text(), before + "\"Hi\" - there...");
    // No: the paste is left out, with no second message.
    h.prompts.records.clear();
    paste(u(u"\u2014"));
    ASSERT_EQ(h.prompts.records.size(), 1u);
    EXPECT_EQ(
        h.prompts.records[0].text,
        u(u"A zone file cannot hold the character \"\u2014\" (U+2014).\r\nPut in its plain form instead "
          u"(\u2014 becomes -)?"));
    EXPECT_EQ(in.text(), before + "\"Hi\" - there...");
    h.clickOK();
    EXPECT_TRUE(storableOnly(h.form->value().value_or(u(u"\u6771"))));
}

TEST_P(ZoneTextInDialog, TypedCharacterTheFileCannotHoldIsRefused) {
    const Input in = open();
    typeKey(focus, u(u"\u00e9"));
    flushEvents();
    EXPECT_TRUE(h.prompts.records.empty()) << "Latin-1 goes in as typed";
    typeKey(focus, u(u"\u6771"));
    flushEvents();
    ASSERT_EQ(h.prompts.records.size(), 1u);
    EXPECT_EQ(h.prompts.records[0].text,
              u(u"A zone file cannot hold the character \"\u6771\" (U+6771).\r\n") +
                  "Zone files keep one byte per character (Latin-1); the text was left as it was.");
    EXPECT_EQ(in.text(), before + u(u"\u00e9"));
    // Composed through an input method, the same.
    h.prompts.records.clear();
    // An input method commits text without a key press, so a check made on key events alone would
    // miss it.
    QInputMethodEvent composed(QString(), {});
    composed.setCommitString(u(u"\u4eac"));
    QApplication::sendEvent(focus, &composed);
    flushEvents();
    ASSERT_EQ(h.prompts.records.size(), 1u);
    EXPECT_EQ(h.prompts.records[0].title, "Character Not Allowed");
    EXPECT_EQ(in.text(), before + u(u"\u00e9"));
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, ZoneTextInDialog,
    ::testing::Values(TypeCase{"Name", ftName, "Text1_0", "guard"},
                      TypeCase{"Text", ftText, "Text1_3", "A guard"},
                      TypeCase{"LongText", ftLongText, "RText1", "A guard\r\nstands here."},
                      TypeCase{"LongText2", ftLongText2, "RText1", "Old"},
                      TypeCase{"PlacementTarget", ftPlacement, "Combo1_1", "IN_ROOM:yard"},
                      TypeCase{"ExitTarget", ftExit, "Combo1_2", "Temple@Start"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ZoneTextInBox, PasteOverASelectionReplacesItOnYes) {
    Form2Harness h;
    ASSERT_TRUE(h.open(h.request("Pname", ftText, "the guard")));
    auto* box = h.child<QLineEdit>("Text1_3");
    box->setFocus();
    box->setSelection(4, 5);  // "guard"
    h.prompts.yesNoAnswers = {true};
    QGuiApplication::clipboard()->setText(u(u"\u201cguard\u201d"));
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    flushEvents();
    EXPECT_EQ(box->text(), "the \"guard\"");
    // The 4 characters kept and the 7 put in ("guard" with its two quotes) leave the cursor at 11,
    // right after the paste.
    EXPECT_EQ(box->cursorPosition(), 11);
    // One undo takes the whole paste back.
    box->undo();
    EXPECT_EQ(box->text(), "the guard");
}

TEST(ZoneText, PlainFormsAndNamedCharacters) {
    EXPECT_EQ(PlainTypography(u(u"\u2018a\u2019 \u201cb\u201d \u2013\u2014\u2212 \u2026")),
              "'a' \"b\" --- ...");
    EXPECT_EQ(PlainTypography(u(u"caf\u00e9 \u6771")), u(u"caf\u00e9 \u6771")) << "only the typographic ones";
    // Each character once, in order; one outside 16 bits counts as one.
    EXPECT_EQ(UnstorableCharacters(u(u"\u6771a\U0001F600\u6771\u00ff")),
              QStringList({u(u"\u6771"), u(u"\U0001F600")}));
    EXPECT_TRUE(UnstorableCharacters(u(u"\u00e9\u00ff\u0001")).isEmpty());
    ScriptedPrompter p;
    EXPECT_EQ(CheckZoneText(nullptr, u(u"\u00e9t\u00e9")).value_or("<none>"), u(u"\u00e9t\u00e9"));
    EXPECT_TRUE(p.records.empty());
    EXPECT_FALSE(CheckZoneText(nullptr, u(u"\U0001F600")).has_value());
    ASSERT_EQ(p.records.size(), 1u);
    EXPECT_EQ(p.records[0].text,
              u(u"A zone file cannot hold the character \"\U0001F600\" (U+1F600).\r\n") +
                  "Zone files keep one byte per character (Latin-1); the text was left as it was.");
    // Ten at once: eight named, the rest counted.
    p.records.clear();
    EXPECT_FALSE(CheckZoneText(nullptr, u(u"\u4e00\u4e01\u4e02\u4e03\u4e04\u4e05\u4e06\u4e07\u4e08\u4e09")));
    ASSERT_EQ(p.records.size(), 1u);
    EXPECT_TRUE(p.records[0].text.contains(u(u"\"\u4e07\" (U+4E07), and 2 more.")))
        << p.records[0].text.toStdString();
}

// The input boxes of the main window (the name of a new or copied record).
TEST(ZoneTextInputBox, RefusesAndReplacesAsTheDialogDoes) {
    ScriptedPrompter scripted;  // answers the messages; the input box itself is the real one
    scripted.yesNoAnswers = {true};
    QString shownAfterRefusal;
    QTimer::singleShot(0, [&] {
        QWidget* d = QApplication::activeModalWidget();
        ASSERT_NE(d, nullptr);
        auto* box = d->findChild<QLineEdit*>();
        ASSERT_NE(box, nullptr);
        box->setFocus();
        QGuiApplication::clipboard()->setText(u(u"guard\u6771"));
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QCoreApplication::processEvents();
        shownAfterRefusal = box->text();
        QTest::keyClicks(box, "guard");
        QGuiApplication::clipboard()->setText(u(u"\u2013two"));
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QCoreApplication::processEvents();
        QTest::keyClick(box, Qt::Key_Return);
    });
    const QString answer =
        QtPrompter().input(nullptr, "Please enter the name of the new mobile.", "Copy Mobile");
    EXPECT_EQ(shownAfterRefusal, QString());
    EXPECT_EQ(answer, "guard-two");
    ASSERT_EQ(scripted.records.size(), 2u);
    EXPECT_EQ(scripted.records[0].title, "Character Not Allowed");
    EXPECT_EQ(scripted.records[0].text,
              u(u"A zone file cannot hold the character \"\u6771\" (U+6771).\r\n") +
                  "Zone files keep one byte per character (Latin-1); the text was left as it was.");
    EXPECT_EQ(scripted.records[1].title, "Replace Characters?");
}

// The zone information, as a builder fills it in: through the real dialog,
// then saved. What was refused never reaches the file, and no "?" does.
TEST_F(MainWindowTest, ZoneInformationKeepsOnlyWhatTheFileCanHold) {
    start();
    Form1::fieldEditor = EditFieldValue;
    act("mnuZones0")->trigger();
    ASSERT_EQ(editors().size(), 1);
    Form1* z = editors()[0];
    // The handler for the dialog is set up before Return opens it, since the key click does not
    // come back until the dialog closes. typing is captured by value so that it does not depend on
    // this call's parameter.
    const auto editThroughDialog = [&](int row, std::function<void(QLineEdit*)> typing) {
        whenModal([typing](QWidget* d) {
            QLineEdit* box = nullptr;
            // The dialog also holds line edits that are hidden for this field type; only a visible
            // one can take the keys.
            for (QLineEdit* e : d->findChildren<QLineEdit*>())
                if (e->isVisible()) box = e;
            ASSERT_NE(box, nullptr);
            box->setFocus();
            box->end(false);
            typing(box);
            QCoreApplication::processEvents();
            QTest::keyClick(box, Qt::Key_Return);
        });
        z->list()->setCurrentItem(z->row(row));
        QTest::keyClick(z->list(), Qt::Key_Return);
    };
    editThroughDialog(1, [](QLineEdit* box) {
        QTest::keyClicks(box, "castle");
        QGuiApplication::clipboard()->setText(u(u"Caf\u00e9\u2014\u6771"));
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    });
    // Set only now: the first row's paste is refused with a message, which takes no answer, so
    // this yes is for the dash in row 2.
    p.yesNoAnswers = {true};
    editThroughDialog(2, [](QLineEdit* box) {
        QGuiApplication::clipboard()->setText(u(u"Al \u2013 Bo"));
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    });
    EXPECT_EQ(z->rowValue(1), "castle");
    EXPECT_EQ(z->rowValue(2), "Al - Bo");
    click(z, "cmdOK");
    flush();
    // Drops the refusal and the question from the edits, so that the count below is about the save
    // alone.
    p.records.clear();
    act("mnufile2")->trigger();
    ASSERT_EQ(p.records.size(), 1u);
    EXPECT_EQ(p.records[0].title, "Save Complete");
    const std::string file = readFile(dir.file("Zones/castle.zonebk"));
    EXPECT_NE(file.find("Al - Bo"), std::string::npos) << file;
    // Qt puts "?" for a character Latin-1 lacks, so one in the file would mean that unstorable
    // text got as far as the conversion. Nothing entered here contains a "?" of its own.
    EXPECT_EQ(file.find('?'), std::string::npos) << file;
}

}  // namespace
