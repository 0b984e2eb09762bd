// No lost work: New Zone, Open Zone and the configuration switch ask before
// they throw away what is not saved, and a record never gets two editors.
#include <QListWidget>

#include "MainWindowFixture.h"
#include "document/ZoneDocument.h"

namespace {

// Zones/keep.zone: zone keep with the mobile troll, saved by the core as
// Save Zone would.
void writeKeepZone(MainWindowTest& t) {
    ZoneDocument d;
    d.setConfiguration(t.dir.file("flags/Duskmarrow.kq"));
    d.state().SaveDir = t.dir.file("Zones");
    d.newZone();
    d.zoneValuesForEditor(2);
    ASSERT_TRUE(d.commitZoneInformation({{"Name", 0, "keep"}, {"Author", 3, ""}}).ok());
    RecordCommit c;
    c.kind = rkMobile;
    c.key = "MOBILE_0";
    c.isNew = true;
    c.fields = {{"Name", 0, "troll"}, {"Pname", 3, ""}, {"Strength", 1, "4"}, {"End", 0, "troll"}};
    ASSERT_TRUE(d.commitRecord(c).ok());
    ASSERT_TRUE(d.save(false).ok());
    QDir().rename(QString::fromStdString(t.dir.file("Zones/keep.zonebk")),
                  QString::fromStdString(t.dir.file("Zones/keep.zone")));
}

// Compared character by character, line break included. The text also tells this question from the
// "Change Config?" one, which is a yes/no prompt too.
const QString kDiscard = "The zone has changes that have not been saved.\r\nDiscard them?";

enum class Action { NewZone, OpenZone, SwitchConfig };
// Commit is a record accepted with OK but not yet saved to a file. EditorEdit is text typed into
// an editor that is still open, so the record list does not know of it.
enum class Pending { Nothing, Commit, EditorEdit };

// One row of the table below. In each row goesOn equals "not asked, or answered yes": the command
// stops only when the question is put and answered no.
struct DiscardCase {
    const char* name;
    Action action;
    Pending pending;
    bool answer;  // to the discard question
    // Whether the question is expected. Where it is false, the queued answer goes unused, so its
    // value does not matter.
    bool asked;
    bool goesOn;
};
// Lets a failure message show the case name instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& o, const DiscardCase& c) { return o << c.name; }
// The fixture already is a test class, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second test base.
class DiscardQuestion : public MainWindowTest, public ::testing::WithParamInterface<DiscardCase> {};

TEST_P(DiscardQuestion, AskedBeforeWorkIsThrownAway) {
    const DiscardCase& c = GetParam();
    writeKeepZone(*this);
    start();
    enableRecordMenus();
    for (Form1* f : editors()) click(f, "cmdCancel");
    flush();
    if (c.pending == Pending::Commit) {
        act("mnuObjects0")->trigger();
        editRow(*editors().last(), 1, "lamp");
        click(editors().last(), "cmdOK");
        flush();
        ASSERT_EQ(list(1).count(), 1u);
    } else {
        addEntry(rkObject, "OBJECT_0", {"lamp"});  // as loaded: nothing unsaved
    }
    if (c.pending == Pending::EditorEdit) {
        act("mnuMobiles0")->trigger();
        editRow(*editors().last(), 1, "guard");
    }
    const int editorsBefore = static_cast<int>(editors().size());
    p.records.clear();

    bool chooserShown = false;
    switch (c.action) {
        case Action::NewZone:
            p.yesNoAnswers = {c.answer};
            act("mnufile0")->trigger();
            break;
        case Action::OpenZone:
            p.yesNoAnswers = {c.answer};
            whenModal([&](QWidget* d) {
                chooserShown = true;
                auto* files = d->findChild<QListWidget*>("File1");
                const auto found = files->findItems("keep.zone", Qt::MatchExactly);
                ASSERT_FALSE(found.isEmpty());
                files->setCurrentItem(found.first());
                click(d, "Command1");
            });
            act("mnufile1")->trigger();
            EXPECT_TRUE(chooserShown);  // the question comes once a file is picked
            break;
        case Action::SwitchConfig:
            p.yesNoAnswers = {true, c.answer};  // "Change Config?" first
            if (c.goesOn)
                whenModal([&](QWidget* d) {
                    chooserShown = true;
                    click(d, "Command2");
                });
            act("mnuDefaultFlag")->trigger();
            EXPECT_EQ(chooserShown, c.goesOn);
            break;
    }
    flush();

    std::vector<PromptRecord> asked;
    for (const PromptRecord& r : p.records)
        if (r.kind == PromptRecord::Kind::YesNo && r.text == kDiscard) asked.push_back(r);
    if (c.asked) {
        ASSERT_EQ(asked.size(), 1u);
        const char* title = c.action == Action::NewZone    ? "New Zone"
                            : c.action == Action::OpenZone ? "Open Zone"
                                                           : "Change Config?";
        EXPECT_EQ(asked[0].title, title);
        EXPECT_EQ(asked[0].icon, Prompter::Icon::Question);
    } else {
        EXPECT_TRUE(asked.empty());
    }
    if (c.goesOn) {
        // Open Zone loads keep.zone; the others start an empty zone.
        EXPECT_EQ(list(1).count(), 0u);
        EXPECT_EQ(list(0).count(), c.action == Action::OpenZone ? 1u : 0u);
        if (c.action == Action::OpenZone) {
            EXPECT_EQ(list(0).at(1).text, "troll");
        }
        EXPECT_FALSE(w->hasUnsavedChanges());
    } else {
        EXPECT_EQ(list(1).count(), 1u);
        EXPECT_EQ(list(1).at(1).text, "lamp");
        EXPECT_EQ(static_cast<int>(editors().size()), editorsBefore);  // everything stays open
        EXPECT_EQ(w->hasUnsavedChanges(), c.pending == Pending::Commit);
        if (c.pending == Pending::EditorEdit) {
            EXPECT_TRUE(editors().last()->hasUncommittedEdits());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DiscardQuestion,
    ::testing::Values(
        DiscardCase{"NewZoneCommitNo", Action::NewZone, Pending::Commit, false, true, false},
        DiscardCase{"NewZoneCommitYes", Action::NewZone, Pending::Commit, true, true, true},
        DiscardCase{"NewZoneEditNo", Action::NewZone, Pending::EditorEdit, false, true, false},
        DiscardCase{"NewZoneNothing", Action::NewZone, Pending::Nothing, false, false, true},
        DiscardCase{"OpenZoneCommitNo", Action::OpenZone, Pending::Commit, false, true, false},
        DiscardCase{"OpenZoneEditYes", Action::OpenZone, Pending::EditorEdit, true, true, true},
        DiscardCase{"OpenZoneNothing", Action::OpenZone, Pending::Nothing, false, false, true},
        DiscardCase{"SwitchCommitNo", Action::SwitchConfig, Pending::Commit, false, true, false},
        DiscardCase{"SwitchEditNo", Action::SwitchConfig, Pending::EditorEdit, false, true, false},
        DiscardCase{"SwitchCommitYes", Action::SwitchConfig, Pending::Commit, true, true, true},
        DiscardCase{"SwitchNothing", Action::SwitchConfig, Pending::Nothing, false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- one editor per record ----------------------------------------------

// Renaming a record in its editor changes the caption; opening the record
// again still finds that editor, and Remove Mobile still closes it.
TEST_F(MainWindowTest, ARecordBeingRenamedKeepsItsOneEditor) {
    start();
    enableRecordMenus();
    for (Form1* f : editors()) click(f, "cmdCancel");
    flush();
    addEntry(rkMobile, "MOBILE_0", {"goblin", "", "1", "goblin"});
    addEntry(rkObject, "OBJECT_0", {"sword", "A sword", "sword"});
    // Double click and Remove act on the current row, so the single entry of both lists is made
    // current first.
    for (const RecordKind k : {rkMobile, rkObject}) {
        w->SetMenus(k);
        w->comSelect(k)->setCurrentIndex(w->listModel(k)->index(0, 0));
    }
    w->comSelect_DblClick(rkObject);
    ASSERT_EQ(editors().size(), 1);
    Form1* e = editors()[0];
    editRow(*e, 1, "blade");
    // From here the caption no longer matches the list entry, which still says sword. An editor
    // looked up by its caption would be missed and a second one opened.
    ASSERT_EQ(e->windowTitle(), "[Object] blade");
    w->comSelect_DblClick(rkObject);
    ASSERT_EQ(editors().size(), 1);
    // The count alone would not show that the existing editor was brought to the front.
    EXPECT_EQ(w->mdiArea()->activeSubWindow()->widget(), e);

    w->comSelect_DblClick(rkMobile);
    ASSERT_EQ(editors().size(), 2);
    Form1* m = editors()[1];
    editRow(*m, 1, "hobgoblin");
    w->comSelect_DblClick(rkObject);  // back to the object's editor, not a new one
    EXPECT_EQ(editors().size(), 2);
    EXPECT_EQ(w->mdiArea()->activeSubWindow()->widget(), e);
    act("mnuMobiles2")->trigger();  // Remove Mobile goblin, whose editor says hobgoblin
    flush();
    ASSERT_EQ(editors().size(), 1);
    EXPECT_EQ(editors()[0], e);
}

// Many new editors at once: numbered in their captions, and each placed
// below and right of the one before instead of on top of it.
TEST_F(MainWindowTest, NewEditorsAreNumberedAndCascaded) {
    start();
    enableRecordMenus();
    for (Form1* f : editors()) click(f, "cmdCancel");
    flush();
    // Numbers run separately for each kind: the object opened fourth is plain "New Object", and
    // the first mobile has no number either.
    for (int i = 0; i < 3; ++i) act("mnuMobiles0")->trigger();
    act("mnuObjects0")->trigger();
    ASSERT_EQ(editors().size(), 4);
    QStringList captions;
    for (Form1* f : editors()) captions << f->windowTitle();
    EXPECT_EQ(captions, QStringList({"New Mobile", "New Mobile 2", "New Mobile 3", "New Object"}));
    for (int i = 1; i < 4; ++i) {
        // The parent is the MDI subwindow that frames the editor. Its position is the one in the
        // main window; the editor's own position is relative to that frame.
        const QPoint a = editors()[i - 1]->parentWidget()->pos(), b = editors()[i]->parentWidget()->pos();
        EXPECT_GT(b.x(), a.x()) << i;
        EXPECT_GT(b.y(), a.y()) << i;
    }
    // A number given up is the next one taken.
    click(editors()[1], "cmdCancel");
    flush();
    act("mnuMobiles0")->trigger();
    EXPECT_EQ(editors().last()->windowTitle(), "New Mobile 2");
    // The caption follows the name as before once one is typed.
    editRow(*editors().last(), 1, "guard");
    EXPECT_EQ(editors().last()->windowTitle(), "[Mobile] guard");
}

// ---- Copy and the name options -------------------------------------------

struct CopySpaces {
    const char* name;
    const char* option;  // clicked first, or nullptr
    const char* stored;
};
std::ostream& operator<<(std::ostream& o, const CopySpaces& c) { return o << c.name; }
class CopyNameOptions : public MainWindowTest, public ::testing::WithParamInterface<CopySpaces> {};

TEST_P(CopyNameOptions, AreAppliedToTheNewName) {
    const CopySpaces& c = GetParam();
    start();
    enableRecordMenus();
    if (c.option) act(c.option)->trigger();
    addEntry(rkMobile, "MOBILE_0", {"goblin", "", "goblin", "goblin"});
    w->SetMenus(rkMobile);
    w->comSelect(rkMobile)->setCurrentIndex(w->listModel(rkMobile)->index(0, 0));
    p.inputAnswers = {"goblin chief"};
    act("mnuMobiles3")->trigger();
    flush();
    ASSERT_EQ(list(0).count(), 2u);
    EXPECT_EQ(list(0).at(1).text, c.stored);
    EXPECT_EQ(visible(list(0).at(1).recordString),
              visible(BuildRecordString(
                  c.stored,
                  {{"Name,0", c.stored}, {"Pname,3", ""}, {"Strength,1", c.stored}, {"End,0", c.stored}})));
    EXPECT_EQ(editors().last()->windowTitle(), QString("[Mobile] ") + c.stored);
}

INSTANTIATE_TEST_SUITE_P(Options, CopyNameOptions,
                         ::testing::Values(CopySpaces{"ReplaceSpacesOn", nullptr, "goblin_chief"},
                                           // The two options take turns: one click on either swaps them.
                                           CopySpaces{"RemoveSpacesOn", "mnuOptions8", "goblinchief"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
