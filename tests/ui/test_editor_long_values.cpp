// Long values in the record editor: the list shows their start, the field
// value dialog and every commit work on the whole value.
#include <QLineEdit>
#include <QPlainTextEdit>

#include "MainWindowFixture.h"
#include "config/Config.h"
#include "ui/editor/Form2.h"

namespace {

const QChar kEllipsis(0x2026);

// Text of n characters that changes along its length, so a cut anywhere shows.
std::string longText(size_t n) {
    std::string s;
    s.reserve(n);
    for (size_t i = 0; s.size() < n; ++i) s += "word" + std::to_string(i) + ' ';
    s.resize(n);
    return s;
}

class LongValue : public MainWindowTest {
public:
    // A mobile guard whose Pname (type 3) is the given text, its editor open
    // from the list as a double click opens it.
    Form1* openGuard(const std::string& pname) {
        start();
        enableRecordMenus();
        addEntry(rkMobile, "MOBILE_0", {"guard", pname, "7", "guard"});
        w->selectKey(rkMobile, "MOBILE_0");
        w->comSelect_DblClick(rkMobile);
        flush();
        return editors().isEmpty() ? nullptr : editors().last();
    }
    std::string storedPname() {
        const std::vector<std::string> e =
            SplitRecordString(list(rkMobile).findByKey("MOBILE_0")->recordString);
        const std::string& p = e.at(2);  // name, Name, Pname, ...
        return p.substr(p.find(ValueSep) + 1);
    }
};

struct ShownCase {
    const char* name;
    size_t length;
    bool shortened;
};
std::ostream& operator<<(std::ostream& o, const ShownCase& c) { return o << c.name; }
class LongValueShown : public LongValue, public ::testing::WithParamInterface<ShownCase> {};

TEST_P(LongValueShown, ListShowsTheStartAndKeepsTheWhole) {
    const ShownCase& c = GetParam();
    const std::string pname = longText(c.length);
    Form1* f = openGuard(pname);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->rowValue(2), QString::fromLatin1(pname.c_str()));
    const QString shown = f->row(2)->text(1);
    if (c.shortened) {
        EXPECT_LT(shown.size(), 2100);
        EXPECT_TRUE(shown.endsWith(kEllipsis)) << "the list says there is more";
        EXPECT_TRUE(QString::fromLatin1(pname.c_str()).startsWith(shown.chopped(1)));
    } else {
        EXPECT_EQ(shown, QString::fromLatin1(pname.c_str()));
    }
    // An edit of another field and OK store the whole value, not what the list shows.
    editRow(*f, 3, "8");
    click(f, "cmdOK");
    flush();
    EXPECT_EQ(storedPname(), pname);
}

INSTANTIATE_TEST_SUITE_P(Lengths, LongValueShown,
                         ::testing::Values(ShownCase{"Short", 40, false},
                                           ShownCase{"JustShownWhole", 2000, false},
                                           ShownCase{"OneMore", 2001, true}, ShownCase{"Long", 300000, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LongValue, FieldDialogEditsTheWholeValue) {
    const std::string pname = longText(100000);
    Form1* f = openGuard(pname);
    ASSERT_NE(f, nullptr);
    // The real dialog this time.
    Form1::fieldEditor = EditFieldValue;
    QString inBox;
    whenModal([&inBox](QWidget* d) {
        auto* box = d->findChild<QLineEdit*>("Text1_3");
        ASSERT_NE(box, nullptr);
        inBox = box->text();
        box->setFocus();
        box->end(false);
        QTest::keyClicks(box, "!");
        QTest::keyClick(box, Qt::Key_Return);
    });
    f->list()->setCurrentItem(f->row(2));
    QTest::keyClick(f->list(), Qt::Key_Return);
    EXPECT_EQ(inBox.size(), 100000) << "the dialog holds the whole value";
    EXPECT_EQ(f->rowValue(2), QString::fromLatin1((pname + "!").c_str()));
    EXPECT_TRUE(f->row(2)->text(1).endsWith(kEllipsis));
    click(f, "cmdOK");
    flush();
    EXPECT_EQ(storedPname(), pname + "!");
}

TEST_F(LongValue, TiedLastFieldAndCaptionFollowALongName) {
    start();
    enableRecordMenus();
    act("mnuMobiles0")->trigger();
    ASSERT_EQ(editors().size(), 1);
    Form1* f = editors()[0];
    const std::string name = longText(5000);
    editRow(*f, 1, QString::fromLatin1(name.c_str()));
    EXPECT_EQ(f->rowValue(4), QString::fromLatin1(name.c_str()));
    EXPECT_TRUE(f->row(4)->text(1).endsWith(kEllipsis));
    click(f, "cmdOK");
    flush();
    ASSERT_EQ(list(rkMobile).count(), 1u);
    const std::vector<std::string> e = SplitRecordString(list(rkMobile).at(1).recordString);
    EXPECT_EQ(e.at(0), name);
    EXPECT_EQ(e.at(4), "End,0" + std::string(1, ValueSep) + name);
}

// The single-line boxes hold a value of any length, not the first 32767
// characters that a line edit keeps by default.
TEST(Form2LongLine, BoxesKeepTheWholeValue) {
    for (int type : {ftName, ftText, ftNumber}) {
        Zone zone;
        Options options;
        ScriptedPrompter prompts;
        FieldEditRequest r;
        r.statName = "Field";
        r.typeCode = type;
        r.value = type == ftNumber ? QString(40000, '7') : QString::fromLatin1(longText(40000).c_str());
        if (type == ftName) r.value.replace(' ', '_');  // as the space options leave a name
        r.flagFilePath = fixturePath("form2/fields.kq");
        r.zone = &zone;
        r.options = &options;
        Form2 d(r, nullptr);
        ASSERT_TRUE(d.load());
        d.show();
        auto* box = d.findChild<QLineEdit*>(QString("Text1_%1").arg(type));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), r.value) << type;
        box->setFocus();
        box->end(false);
        QTest::keyClicks(box, "1");
        QTest::keyClick(box, Qt::Key_Return);
        ASSERT_TRUE(d.value().has_value()) << type;
        const QString expected = r.value + "1";
        EXPECT_EQ(d.value()->size(), expected.size()) << type;
        EXPECT_EQ(*d.value(), expected) << type;
    }
}

}  // namespace

// A record named by a huge line (a file can hold one): the list and the
// editor's caption show its start, the record keeps the whole name.
TEST_F(LongValue, HugeNameIsShownByItsStart) {
    start();
    enableRecordMenus();
    const std::string name = longText(1 << 20);
    addEntry(rkMobile, "MOBILE_0", {name, "the guard", "7", name});
    const QModelIndex first = w->comSelect(rkMobile)->model()->index(0, 0);
    const QString shown = first.data(Qt::DisplayRole).toString();
    EXPECT_LT(shown.size(), 2100);
    EXPECT_TRUE(shown.endsWith(kEllipsis));
    EXPECT_TRUE(QString::fromLatin1(name.c_str()).startsWith(shown.chopped(1)));

    w->selectKey(rkMobile, "MOBILE_0");
    w->comSelect_DblClick(rkMobile);
    flush();
    ASSERT_FALSE(editors().isEmpty());
    Form1* f = editors().last();
    EXPECT_LT(f->windowTitle().size(), 2100);
    EXPECT_TRUE(f->windowTitle().startsWith("[Mobile] word0"));
    EXPECT_EQ(f->rowValue(1).size(), static_cast<qsizetype>(name.size()));
    EXPECT_EQ(list(rkMobile).findByKey("MOBILE_0")->text, name);
}
