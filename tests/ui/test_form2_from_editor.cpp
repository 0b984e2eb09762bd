// The field value dialog opened from a real record editor by double-clicking
// a row, typed into as a user would; the row shows what "OK" stored.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

#include "FakeHost.h"
#include "ScriptedPrompter.h"
#include "TestSupport.h"
#include "ui/editor/Form2.h"

namespace {

// Double-clicks row n (from 1) of the editor's list as a user does.
void doubleClickRow(Form1& editor, int n) {
    // Mouse events go to the viewport because visualItemRect gives its rectangle in viewport
    // coordinates. The row must be laid out by then, so the test shows the editor first.
    QTreeWidget* list = editor.list();
    const QRect r = list->visualItemRect(editor.row(n));
    // The point lies 20 pixels in from the row's left edge and halfway down it, so it falls inside
    // the row whatever the row height is.
    const QPoint at(r.left() + 20, r.center().y());
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
}

// One row of a record editor, what the user does in the dialog, and what the row must hold
// afterwards. The test checks the row and not the dialog's value, so the way back into the editor
// is covered too.
struct EditorCase {
    const char* name;
    RecordKind kind;
    // Counted from 1, as doubleClickRow and the editor's row function take it.
    int row;
    const char* stored;  // set before the double click
    // Runs inside the dialog's own event loop, while the double click is still waiting to return.
    // It need not close the dialog itself.
    std::function<void(Form2&)> user;
    const char* rowAfter;
    // When false, the caption and owner checks are skipped, as there is no dialog to read them
    // from.
    bool dialogOpened;
};

class Form2FromEditor : public ::testing::TestWithParam<EditorCase> {};

TEST_P(Form2FromEditor, DoubleClickEditsTheRow) {
    const EditorCase& c = GetParam();
    FakeHost host(fixturePath("form2/records.kq"), 0);
    // These names are what the placement and exit dialogs can offer: PlacementDefault ends with
    // IN_CONTAINER:gate because gate is the one object here.
    host.z.lists[rkObject].insertTop("OBJECT_0", "gate");
    host.z.lists[rkLocation].insertTop("LOCATION_0", "yard");
    ScriptedPrompter prompts;
    host.main.resize(900, 700);
    host.main.show();
    // QPointer turns null if the editor is destroyed during the test, so the delete at the end
    // cannot free it twice.
    QPointer<Form1> editor = new Form1(host);
    ASSERT_TRUE(editor->SetUp(c.kind, "KEY_0"));
    editor->show();
    Form1::setValue(editor->row(c.row), QString::fromLatin1(c.stored));

    // Filled in by the timer's callback while doubleClickRow is blocked, and read after it has
    // returned.
    bool opened = false;
    QString caption;
    QWidget* owner = nullptr;
    // A timer of this test only: when no dialog opens it must not fire later
    // into another test's dialog.
    QTimer driver;
    driver.setSingleShot(true);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* dlg = qobject_cast<Form2*>(QApplication::activeModalWidget());
        // With no dialog up, opened stays false, which is what TiedLastRowNeverOpens expects.
        if (!dlg) return;
        opened = true;
        caption = dlg->windowTitle();
        owner = dlg->parentWidget();
        c.user(*dlg);
        if (dlg->isVisible()) dlg->reject();  // never leave a test hanging
    });
    // Must be started before the double click: a modal dialog blocks that call, and the zero
    // timeout then fires inside the dialog's loop.
    driver.start(0);
    doubleClickRow(*editor, c.row);
    EXPECT_EQ(opened, c.dialogOpened);
    if (c.dialogOpened) {
        EXPECT_EQ(caption, editor->row(c.row)->text(0));
        // The dialog's parent is the main window, not the editor whose row was clicked.
        EXPECT_EQ(owner, &host.main);
    }
    EXPECT_EQ(editor->rowValue(c.row), QString::fromLatin1(c.rowAfter));
    delete editor.data();
}

// Looks a control up by object name and type. The result is null when no child matches both.
template <class T>
T* in(Form2& d, const char* name) {
    return d.findChild<T*>(QString::fromLatin1(name));
}
void ok(Form2& d) { QTest::mouseClick(in<QWidget>(d, "Command1"), Qt::LeftButton); }

INSTANTIATE_TEST_SUITE_P(
    Rows, Form2FromEditor,
    ::testing::Values(
        EditorCase{"NameTyped", rkMobile, 1, "",
                   [](Form2& d) {
                       QTest::keyClicks(in<QLineEdit>(d, "Text1_0"), "guard");
                       QTest::keyClick(in<QLineEdit>(d, "Text1_0"), Qt::Key_Return);
                   },
                   "guard", true},
        EditorCase{"NumberDigitsOnly", rkMobile, 2, "",
                   [](Form2& d) {
                       QTest::keyClicks(in<QLineEdit>(d, "Text1_1"), "-5x");
                       QTest::keyClick(in<QLineEdit>(d, "Text1_1"), Qt::Key_Return);
                   },
                   "5", true},
        EditorCase{"NumberEscapeKeepsRow", rkMobile, 2, "7",
                   [](Form2& d) {
                       QTest::keyClicks(in<QLineEdit>(d, "Text1_1"), "99");
                       QTest::keyClick(in<QLineEdit>(d, "Text1_1"), Qt::Key_Escape);
                   },
                   "7", true},
        EditorCase{"FlagsReversed", rkMobile, 3, "a  c",
                   [](Form2& d) { QTest::keyClick(in<QTreeWidget>(d, "ListView1"), Qt::Key_Return); }, "C A",
                   true},
        EditorCase{"PercentClamped", rkMobile, 4, "",
                   [](Form2& d) {
                       QTest::keyClicks(in<QLineEdit>(d, "Text1_8"), "150");
                       ok(d);
                   },
                   "100", true},
        EditorCase{"LongTextCancelKeepsRow", rkMobile, 5, "old",
                   [](Form2& d) {
                       QTest::keyClicks(in<QPlainTextEdit>(d, "RText1"), "new");
                       QTest::mouseClick(in<QWidget>(d, "Command2"), Qt::LeftButton);
                   },
                   "old", true},
        EditorCase{"LongTextColour", rkMobile, 5, "",
                   [](Form2& d) {
                       d.colourMenu()->actions()[3]->trigger();
                       ok(d);
                   },
                   "&+R&*", true},  // the Options start with "&*"
        EditorCase{"TiedLastRowNeverOpens", rkMobile, 6, "", [](Form2&) {}, "", false},
        EditorCase{"PlacementDefault", rkObject, 2, "", [](Form2& d) { ok(d); }, "IN_CONTAINER:gate", true},
        EditorCase{"PlacementStored", rkObject, 2, "IN_ROOM:yard", [](Form2& d) { ok(d); }, "IN_ROOM:yard",
                   true},
        EditorCase{"ExitToDoor", rkLocation, 3, "yard",
                   [](Form2& d) {
                       auto* door = in<QCheckBox>(d, "DoorLink");
                       EXPECT_TRUE(door->isVisible());
                       QTest::mouseClick(door, Qt::LeftButton, {}, QPoint(8, door->height() / 2));
                       ok(d);
                   },
                   "^yard", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
