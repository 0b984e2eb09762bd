// The flag list input: stored flags checked without regard to case, split
// per dialect, written back in reverse list order; stored flags the list
// lacks kept checked after it; unusable sections.
#include <QTreeWidget>

#include "Form2Harness.h"

namespace {

// Gives the flags as the list spells them, in list order, so a stored "a" matched without regard
// to case comes out as "A".
QStringList checkedFlags(QTreeWidget* list) {
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->checkState(0) == Qt::Checked) out << list->topLevelItem(i)->text(0);
    return out;
}

// A user's double click on an entry's text (not on its check box): press,
// release, then the double click and its release.
void doubleClickRow(QTreeWidget* list, int row) {
    const QRect r = list->visualItemRect(list->topLevelItem(row));
    // 60 pixels in from the left is clear of the check box. A click on the box toggles by itself
    // and would mix with the toggle of the double click. The rectangle is in viewport coordinates,
    // so the events go to the viewport.
    const QPoint at(r.left() + 60, r.center().y());
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
}

struct FlagCase {
    const char* name;
    // 0 splits and joins at blanks, 1 at commas; in dialect 1 blanks around a flag and empty parts
    // are dropped.
    int codeBase;
    const char* stored;
    const char* checkedShown;  // comma-joined, list order
    // The checked flags from the last row to the first, whatever order they were stored in.
    const char* stored_on_ok;
    // Given just where the value has flags outside the section: "X b" adds one row for X, which
    // makes 5.
    int rows = 4;  // the section's four, and the stored flags it lacks
};

class Form2FlagList : public ::testing::TestWithParam<FlagCase> {};

TEST_P(Form2FlagList, ChecksStoredFlagsAndWritesThemBackReversed) {
    const FlagCase& c = GetParam();
    Form2Harness h;
    auto r = h.request("Flags", ftFlagList, QString::fromLatin1(c.stored));
    r.codeBase = c.codeBase;
    ASSERT_TRUE(h.open(r));
    auto* list = h.child<QTreeWidget>("ListView1");
    ASSERT_TRUE(list->isVisible());
    ASSERT_EQ(list->topLevelItemCount(), c.rows);
    EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("Flag"));
    EXPECT_EQ(checkedFlags(list).join(','), QString::fromLatin1(c.checkedShown));
    // The first entry is selected, and only it.
    ASSERT_EQ(list->selectedItems().size(), 1);
    EXPECT_EQ(list->selectedItems().front(), list->topLevelItem(0));
    // Return in the list accepts the dialog as OK does, so the value is there with no button
    // clicked.
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_TRUE(h.form->value().has_value());
    EXPECT_EQ(*h.form->value(), QString::fromLatin1(c.stored_on_ok));
}

// Traced for UnknownKeptDialect1: "d,X, a" splits into d, X and a; the rows are A, B, C, D and
// then X. Checked are A, D and X, and read from the bottom they are stored as "X,D,A".
INSTANTIATE_TEST_SUITE_P(
    Dialects, Form2FlagList,
    ::testing::Values(FlagCase{"SpacesLowerCase", 0, "a  c", "A,C", "C A"},
                      FlagCase{"CommaWithBlank", 1, "A, C", "A,C", "C,A"},
                      FlagCase{"UnknownKept", 0, "X b", "B,X", "X B", 5},
                      FlagCase{"UnknownKeptDialect1", 1, "d,X, a", "A,D,X", "X,D,A", 5},
                      FlagCase{"ShortFormKept", 0, "BarN a", "A,BarN", "BarN A", 5},
                      FlagCase{"AllFourReversed", 0, "A B C D", "A,B,C,D", "D C B A"},
                      FlagCase{"StoredOrderDoesNotMatter", 0, "D A", "A,D", "D A"},
                      FlagCase{"BlanksAroundCommas", 1, " b ,  ,c ", "B,C", "C,B"},
                      // Split the other dialect's way: one flag the list lacks, kept as it is.
                      FlagCase{"SpaceSplitIgnoresCommasInDialect0", 0, "A,B", "A,B", "A,B", 5},
                      FlagCase{"CommaSplitKeepsWordsTogetherInDialect1", 1, "A B", "A B", "A B", 5},
                      FlagCase{"EmptyValue", 0, "", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Form2FlagListEditing, DoubleClickTogglesAndUncheckingAllStoresEmpty) {
    Form2Harness h;
    ASSERT_TRUE(h.open(h.request("Flags", ftFlagList, "A C")));
    auto* list = h.child<QTreeWidget>("ListView1");
    doubleClickRow(list, 0);
    EXPECT_EQ(checkedFlags(list).join(','), QStringLiteral("C"));
    doubleClickRow(list, 2);
    EXPECT_TRUE(checkedFlags(list).isEmpty());
    h.clickOK();
    // An empty value differs from no value: OK with nothing checked stores an empty string, while
    // Cancel and Escape leave the optional empty.
    ASSERT_TRUE(h.form->value().has_value());
    EXPECT_EQ(*h.form->value(), QString());
}

TEST(Form2FlagListEditing, DoubleClickChecksAnotherEntry) {
    Form2Harness h;
    ASSERT_TRUE(h.open(h.request("Flags", ftFlagList, "a")));
    auto* list = h.child<QTreeWidget>("ListView1");
    // Row 3 is D. The A checked from the stored "a" stays, and D comes first as the lower row.
    doubleClickRow(list, 3);
    h.clickOK();
    EXPECT_EQ(h.form->value().value_or("<none>"), QStringLiteral("D A"));
}

TEST(Form2FlagListEditing, EscapeAndCancelGiveNoValue) {
    for (bool escape : {true, false}) {
        Form2Harness h;
        ASSERT_TRUE(h.open(h.request("Flags", ftFlagList, "A")));
        auto* list = h.child<QTreeWidget>("ListView1");
        doubleClickRow(list, 1);
        if (escape)
            QTest::keyClick(list, Qt::Key_Escape);
        else
            h.clickCancel();
        EXPECT_FALSE(h.form->value().has_value()) << escape;
        EXPECT_FALSE(h.form->isVisible());
    }
}

TEST(Form2FlagListEditing, EmptySectionOffersOnlyTheStoredFlags) {
    Form2Harness h;
    ASSERT_TRUE(h.open(h.request("NoFlags", ftFlagList, "A B")));
    auto* list = h.child<QTreeWidget>("ListView1");
    // The section supplies no rows, so both come from the stored value and take part in the
    // reversal like listed ones.
    EXPECT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(checkedFlags(list).join(','), QStringLiteral("A,B"));
    h.clickOK();
    EXPECT_EQ(h.form->value().value_or("<none>"), QStringLiteral("B A"));

    Form2Harness empty;
    ASSERT_TRUE(empty.open(empty.request("NoFlags", ftFlagList, "")));
    EXPECT_EQ(empty.child<QTreeWidget>("ListView1")->topLevelItemCount(), 0);
    empty.clickOK();
    EXPECT_EQ(empty.form->value().value_or("<none>"), QString());
}

// A stored flag the list lacks is shown grey and goes when unchecked.
TEST(Form2FlagListEditing, UnlistedFlagIsGreyAndGoesWhenUnchecked) {
    Form2Harness h;
    ASSERT_TRUE(h.open(h.request("Flags", ftFlagList, "NoSummon b")));
    auto* list = h.child<QTreeWidget>("ListView1");
    ASSERT_EQ(list->topLevelItemCount(), 5);
    // The section's four flags hold rows 0 to 3, so the first unlisted one is row 4.
    QTreeWidgetItem* kept = list->topLevelItem(4);
    EXPECT_EQ(kept->text(0), QStringLiteral("NoSummon"));
    EXPECT_NE(kept->foreground(0).color(), list->topLevelItem(0)->foreground(0).color());
    EXPECT_FALSE(kept->toolTip(0).isEmpty());
    doubleClickRow(list, 4);
    EXPECT_EQ(checkedFlags(list).join(','), QStringLiteral("B"));
    h.clickOK();
    // An unlisted flag is kept just as long as it stays checked; the "b" goes back in the list's
    // spelling.
    EXPECT_EQ(h.form->value().value_or("<none>"), QStringLiteral("B"));
}

TEST(Form2FlagListEditing, FlagListedTwiceIsOfferedOnce) {
    Form2Harness h;
    ASSERT_TRUE(h.open(h.request("Twice", ftFlagList, "sentinel")));
    auto* list = h.child<QTreeWidget>("ListView1");
    // Two different flags remain. A repeated row would also be checked, and OK would then store
    // "Sentinel" twice.
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(checkedFlags(list).join(','), QStringLiteral("Sentinel"));
    h.clickOK();
    EXPECT_EQ(h.form->value().value_or("<none>"), QStringLiteral("Sentinel"));
}

// A flag section that cannot be used: a message naming it, and no dialog.
struct BadSectionCase {
    const char* name;
    const char* stat;
    // A piece of the message, not the whole, so other wording can change without breaking the
    // case.
    const char* key_problem;
};
class Form2BadFlagSection : public ::testing::TestWithParam<BadSectionCase> {};

TEST_P(Form2BadFlagSection, ClosesAtOnceNamingTheSection) {
    const BadSectionCase& c = GetParam();
    Form2Harness h;
    EXPECT_FALSE(h.open(h.request(QString::fromLatin1(c.stat), ftFlagList, "A")));
    ASSERT_EQ(h.prompts.records.size(), 1u);
    const PromptRecord& m = h.prompts.records.front();
    EXPECT_EQ(m.kind, PromptRecord::Kind::Message);
    EXPECT_EQ(m.title, QStringLiteral("Unusable Flag Section"));
    EXPECT_EQ(m.icon, Prompter::Icon::Information);
    EXPECT_TRUE(m.text.contains(QStringLiteral("[%1]").arg(QString::fromLatin1(c.stat)))) << m.text;
    EXPECT_TRUE(m.text.contains(QString::fromLatin1(c.key_problem))) << m.text;
    EXPECT_FALSE(h.form->isVisible());
    EXPECT_FALSE(h.form->value().has_value());
    // Through the editor's call: nothing comes back.
    EXPECT_FALSE(
        EditFieldValue(nullptr, h.request(QString::fromLatin1(c.stat), ftFlagList, "A")).has_value());
}

// A count that is no number and one that is a number out of range have different messages, so each
// has its own case.
INSTANTIATE_TEST_SUITE_P(Sections, Form2BadFlagSection,
                         ::testing::Values(BadSectionCase{"Missing", "NoSuchSection", "is missing"},
                                           BadSectionCase{"NotANumber", "BadCount", "not a whole number"},
                                           BadSectionCase{"Negative", "NegativeCount", "must lie between"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
