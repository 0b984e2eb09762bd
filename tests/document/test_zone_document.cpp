// The zone document: the rules and messages of every change the program
// makes to a zone, undo and redo of each, the modified state, and what
// the views are told.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <ostream>
#include <random>

#include "TestSupport.h"
#include "document/RecordRules.h"
#include "document/ZoneDocument.h"

namespace {
const std::string FS(1, FieldSep);

// Everything of a zone a step may change. Empty zone values at the end are
// left out: the zone editor widens the values when it opens, which is no
// step of its own.
struct Shot {
    std::vector<std::string> values;
    std::array<std::vector<std::string>, 3> records;  // key, text, RecordString per entry, position order
    std::array<std::string, 3> headers;
    bool operator==(const Shot&) const = default;
};
Shot shot(const ZoneDocument& d) {
    Shot s;
    s.values = d.zone().ZoneValues;
    while (!s.values.empty() && s.values.back().empty()) s.values.pop_back();
    for (size_t k = 0; k < 3; ++k) {
        const RecordList& l = d.zone().lists[k];
        s.headers[k] = l.headerCaption();
        for (size_t p = 1; p <= l.count(); ++p) {
            s.records[k].push_back(l.at(p).key);
            s.records[k].push_back(l.at(p).text);
            s.records[k].push_back(l.at(p).recordString);
        }
    }
    return s;
}

// Records what the document tells its views.
class Recorder : public ZoneDocumentListener {
public:
    void zoneReplaced() override { log.push_back("replaced"); }
    void recordChanged(RecordKind kind, const std::string& key) override {
        log.push_back("record " + std::to_string(kind) + " " + key);
    }
    void zoneValuesChanged() override { log.push_back("values"); }
    void historyChanged() override { ++history; }
    std::vector<std::string> log;
    int history = 0;
};

// The main window test configuration: mobiles Name,0 Pname,3 Strength,1
// End,0; objects Name,0 Desc,3 End,0; locations Id,0 Lflags,2 Title,3
// Desc,4; zone Name,0 Author,3.
class DocumentTest : public ::testing::Test {
protected:
    DocumentTest() {
        writeFile(dir.file("test.kq"), readFile(fixturePath("mainwindow/dialect0.kq")));
        doc.setConfiguration(dir.file("test.kq"));
        doc.state().SaveDir = dir.path();
        doc.newZone();
    }

    static std::vector<FieldRow> mobile(const std::string& name, const std::string& pname = "",
                                        const std::string& strength = "", const std::string& end = "") {
        return {{"Name", 0, name}, {"Pname", 3, pname}, {"Strength", 1, strength}, {"End", 0, end}};
    }
    static RecordCommit commit(RecordKind kind, const std::string& key, bool isNew,
                               std::vector<FieldRow> rows) {
        RecordCommit c;
        c.kind = kind;
        c.key = key;
        c.isNew = isNew;
        c.fields = std::move(rows);
        c.edited.assign(c.fields.size(), true);
        return c;
    }
    // A new mobile committed as its editor's OK would.
    void addMobile(const std::string& key, const std::string& name, const std::string& pname = "") {
        ASSERT_TRUE(doc.commitRecord(commit(rkMobile, key, true, mobile(name, pname, "1", name))).ok());
    }
    void nameZone(const std::string& name) {
        doc.zoneValuesForEditor(2);
        ASSERT_TRUE(doc.commitZoneInformation({{"Name", 0, name}, {"Author", 3, "Ann"}}).ok());
    }
    const RecordList& list(int k) const { return doc.zone().lists[static_cast<size_t>(k)]; }

    TempDir dir;
    ZoneDocument doc;
};

// ---- commit --------------------------------------------------------------

TEST_F(DocumentTest, NewRecordGoesToTheTopAsItsEditorShowsIt) {
    addMobile("MOBILE_0", "orc");
    RecordCommit c = commit(rkMobile, "MOBILE_1", true, mobile("guard", "The guard", "", "stale"));
    c.selectedField = 4;  // the tied last row selected: mended to the name
    Result<CommitOutcome> r = doc.commitRecord(c);
    ASSERT_TRUE(r.ok()) << r.error().message;
    EXPECT_TRUE(r->stored);
    EXPECT_EQ(r->values, (std::vector<std::string>{"guard", "The guard", "0", "guard"}));
    ASSERT_EQ(list(0).count(), 2u);
    EXPECT_EQ(list(0).at(1).key, "MOBILE_1");
    EXPECT_EQ(list(0).at(1).text, "guard");
    EXPECT_EQ(visible(list(0).at(1).recordString),
              visible(BuildRecordString(
                  "guard",
                  {{"Name,0", "guard"}, {"Pname,3", "The guard"}, {"Strength,1", "0"}, {"End,0", "guard"}})));
    EXPECT_EQ(list(0).headerCaption(), "Mobiles: 2");
    EXPECT_EQ(doc.undoText(), "New Mobile guard");
    EXPECT_TRUE(doc.isModified());
}

TEST_F(DocumentTest, EditKeepsThePlaceAndAnUnchangedCommitIsNoStep) {
    addMobile("MOBILE_0", "orc");
    addMobile("MOBILE_1", "guard");
    addMobile("MOBILE_2", "rat");
    const size_t steps = doc.history().count();
    Result<CommitOutcome> same =
        doc.commitRecord(commit(rkMobile, "MOBILE_1", false, mobile("guard", "", "1", "guard")));
    ASSERT_TRUE(same.ok());
    EXPECT_FALSE(same->stored);
    EXPECT_EQ(doc.history().count(), steps);

    ASSERT_TRUE(
        doc.commitRecord(commit(rkMobile, "MOBILE_1", false, mobile("captain", "", "9", "captain"))).ok());
    EXPECT_EQ(list(0).at(2).key, "MOBILE_1");
    EXPECT_EQ(list(0).at(2).text, "captain");
    EXPECT_EQ(doc.undoText(), "Edit Mobile captain");
    EXPECT_EQ(list(0).findByText("guard"), nullptr);
}

struct RefusalCase {
    const char* name;
    RecordKind kind;
    const char* key;
    bool isNew;
    std::vector<FieldRow> rows;
    std::string title, text;
    MessageIcon icon;
};
std::ostream& operator<<(std::ostream& o, const RefusalCase& c) { return o << c.name; }
class CommitRefused : public DocumentTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(CommitRefused, WithTheEditorsMessageAndNothingChanged) {
    const RefusalCase& c = GetParam();
    addMobile("MOBILE_0", "guard");
    ASSERT_TRUE(doc.commitRecord(commit(rkObject, "OBJECT_0", true,
                                        {{"Name", 0, "sword"}, {"Desc", 3, ""}, {"End", 0, "sword"}}))
                    .ok());
    const Shot before = shot(doc);
    const size_t steps = doc.history().count();
    Result<CommitOutcome> r = doc.commitRecord(commit(c.kind, c.key, c.isNew, c.rows));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().title, c.title);
    EXPECT_EQ(r.error().message, c.text);
    EXPECT_EQ(r.error().icon, c.icon);
    EXPECT_TRUE(shot(doc) == before);
    EXPECT_EQ(doc.history().count(), steps);
}

const std::string kUnusable =
    "Either you have entered a number for the name of this item, or there is no name.\r\n"
    "Please make sure you have properly entered a non-numeric entry or have filled the field in.";

INSTANTIATE_TEST_SUITE_P(
    Rules, CommitRefused,
    ::testing::Values(
        RefusalCase{"EmptyName",
                    rkMobile,
                    "MOBILE_1",
                    true,
                    {{"Name", 0, ""}},
                    "Empty Field: [NAME]",
                    kUnusable,
                    MessageIcon::Information},
        RefusalCase{"NumericName",
                    rkMobile,
                    "MOBILE_1",
                    true,
                    {{"Name", 0, " 3.5 "}},
                    "Empty Field: [NAME]",
                    kUnusable,
                    MessageIcon::Information},
        RefusalCase{"TitleInUpperCase",
                    rkLocation,
                    "LOCATION_0",
                    true,
                    {{"RoomId", 0, "12"}},
                    "Empty Field: [ROOMID]",
                    kUnusable,
                    MessageIcon::Information},
        RefusalCase{"DuplicateMobile",
                    rkMobile,
                    "MOBILE_1",
                    true,
                    {{"Name", 0, "guard"}},
                    "Mobile Exists",
                    "There is already a mobile named guard.\r\nPlease change the name.",
                    MessageIcon::Information},
        RefusalCase{"DuplicateObject",
                    rkObject,
                    "OBJECT_1",
                    true,
                    {{"Name", 0, "sword"}},
                    "Object Exists",
                    "There is already an object named sword.\r\nPlease change the name.",
                    MessageIcon::Information},
        RefusalCase{"KeyInUse",
                    rkMobile,
                    "MOBILE_0",
                    true,
                    {{"Name", 0, "orc"}},
                    "Kestrane",
                    "Another mobile already uses the key MOBILE_0.\r\nThis mobile was not stored.",
                    MessageIcon::Warning},
        RefusalCase{"RecordGone",
                    rkObject,
                    "OBJECT_9",
                    false,
                    {{"Name", 0, "shield"}},
                    "Kestrane",
                    "This object is no longer in the list: it was removed while this editor was open.\r\n"
                    "Nothing was stored.",
                    MessageIcon::Warning}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RecordRules, NamesThatReadAsNumbers) {
    for (const char* n : {"12", "3.5", "-1", "1e3", " 12 "}) EXPECT_TRUE(IsUnusableName(n)) << n;
    for (const char* n : {"12abc", "inf", "Nan", "guard", "1 2"}) EXPECT_FALSE(IsUnusableName(n)) << n;
    EXPECT_TRUE(IsUnusableName(""));
    EXPECT_EQ(ApplySpaceOptions("big old guard", true, false), "big_old_guard");
    EXPECT_EQ(ApplySpaceOptions("big old guard", false, true), "bigoldguard");
    EXPECT_EQ(ApplySpaceOptions("big guard", false, false), "big guard");
    EXPECT_EQ(UnusableNameTitle("r\xe9sum\xe9"), "Empty Field: [R\xc9SUM\xc9]");
}

TEST(RecordRules, PercentValuesAreClampedOnlyWhenTheyAreNumbers) {
    const std::pair<const char*, const char*> cases[] = {
        {"150", "100"},   {"-5", "0"},      {"100", "100"}, {"0", "0"},     {"50", "50"},
        {" 120 ", "100"}, {"100.5", "100"}, {"", ""},       {"abc", "abc"}, {"5%", "5%"},
    };
    for (const auto& [in, want] : cases) EXPECT_EQ(ClampPercent(in), want) << "[" << in << "]";
}

TEST(RecordRules, WhatAnEditOfOneFieldCarriesAlong) {
    const std::vector<FieldRow> rows = {{"Name", 0, "chest"},
                                        {"Trap", 3, "needle"},
                                        {"EndTrap", 0, ""},
                                        {"Frozen", 99, ""},
                                        {"End", 0, "old"}};
    EXPECT_TRUE(FieldIsEditable(1, 5, 0, true));
    EXPECT_FALSE(FieldIsEditable(5, 5, 0, true));  // the tied last field
    EXPECT_TRUE(FieldIsEditable(5, 5, 0, false));
    EXPECT_FALSE(FieldIsEditable(4, 5, 99, false));  // read-only
    const auto changes = [&](size_t row, bool changed, bool tied) {
        std::vector<std::string> out;
        for (const RowChange& c : EditFollowUps(rows, row, changed, tied))
            out.push_back(std::to_string(c.row) + "=" + c.value);
        return out;
    };
    EXPECT_EQ(changes(1, true, true), std::vector<std::string>{"5=chest"});
    EXPECT_TRUE(changes(1, false, true).empty());
    EXPECT_TRUE(changes(1, true, false).empty());
    // The trap rule holds even when the trap did not change.
    EXPECT_EQ(changes(2, false, true), std::vector<std::string>{"3=*"});
    std::vector<FieldRow> noTrap = rows;
    noTrap[1].value.clear();
    EXPECT_TRUE(EditFollowUps(noTrap, 2, true, true).empty());
    EXPECT_TRUE(EditFollowUps(rows, 9, true, true).empty());
}

// ---- zone information ------------------------------------------------------

TEST_F(DocumentTest, ZoneValuesFollowTheEditorsSizes) {
    EXPECT_EQ(doc.zone().ZoneValues, (std::vector<std::string>{""}));
    std::vector<std::string> shown = doc.zoneValuesForEditor(2);  // indexes 0..3, contents kept
    EXPECT_EQ(shown, (std::vector<std::string>{"", ""}));
    EXPECT_EQ(doc.zone().ZoneValues.size(), 4u);
    Result<CommitOutcome> r = doc.commitZoneInformation({{"Name", 0, "castle"}, {"Author", 3, "Ann"}});
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r->zoneNamed);
    EXPECT_EQ(doc.zone().ZoneValues, (std::vector<std::string>{"castle", "Ann", ""}));  // 0..n, last empty
    EXPECT_EQ(doc.undoText(), "Edit Zone Information");
    shown = doc.zoneValuesForEditor(1);  // shrinks to 0..2
    EXPECT_EQ(shown, (std::vector<std::string>{"castle"}));
    EXPECT_EQ(doc.zone().ZoneValues, (std::vector<std::string>{"castle", "Ann", ""}));

    // The same values again: their committed size, but no step.
    doc.zoneValuesForEditor(2);
    const size_t steps = doc.history().count();
    ASSERT_TRUE(doc.commitZoneInformation({{"Name", 0, "castle"}, {"Author", 3, "Ann"}}).ok());
    EXPECT_EQ(doc.history().count(), steps);
    EXPECT_EQ(doc.zone().ZoneValues, (std::vector<std::string>{"castle", "Ann", ""}));

    Result<CommitOutcome> unnamed = doc.commitZoneInformation({{"Name", 0, ""}, {"Author", 3, "Bo"}});
    ASSERT_FALSE(unnamed.ok());
    EXPECT_EQ(unnamed.error().title, "Empty Field: [NAME]");
    EXPECT_EQ(doc.zone().ZoneValues[1], "Ann");
}

// ---- new keys, copy, remove ---------------------------------------------------

TEST_F(DocumentTest, NewRecordKeys) {
    addMobile("MOBILE_1", "typed");  // a typed key that an automatic one would reach
    const auto heldByEditor = [](const std::string& k) { return k == "MOBILE_0"; };
    Result<std::string> k = doc.newRecordKey(rkMobile, true, "", heldByEditor);
    ASSERT_TRUE(k.ok());
    EXPECT_EQ(*k, "MOBILE_2");
    EXPECT_EQ(list(0).keyCounter(), "3");

    Result<std::string> empty = doc.newRecordKey(rkLocation, false, "");
    ASSERT_FALSE(empty.ok());
    EXPECT_EQ(empty.error().title, "ERROR");
    EXPECT_EQ(empty.error().message, "You must enter a room id to create a location!");
    EXPECT_EQ(empty.error().icon, MessageIcon::None);
    for (const char* taken : {"MOBILE_1", "MOBILE_0"}) {
        Result<std::string> t = doc.newRecordKey(rkMobile, false, taken, heldByEditor);
        ASSERT_FALSE(t.ok()) << taken;
        EXPECT_EQ(t.error().message, std::string("Sorry, the name ") + taken +
                                         " is already used by another mobile.\r\nPlease enter another name.");
    }
    EXPECT_EQ(*doc.newRecordKey(rkMobile, false, "gate"), "gate");
    EXPECT_FALSE(doc.canRedo());
    EXPECT_EQ(doc.history().count(), 1u);  // keys are no steps
}

struct CopyCase {
    const char* name;
    const char* typed;
    bool replaceSpaces, removeSpaces;
    const char* stored;  // nullptr: refused
    const char* title;
    const char* text;
};
std::ostream& operator<<(std::ostream& o, const CopyCase& c) { return o << c.name; }
class Copy : public DocumentTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(Copy, NamesTheCopyAsTheOptionsSay) {
    const CopyCase& c = GetParam();
    ASSERT_TRUE(
        doc.commitRecord(commit(rkMobile, "boss", true, mobile("goblin", "goblin king", "goblin", "goblin")))
            .ok());
    ASSERT_TRUE(
        doc.commitRecord(commit(rkMobile, "MOBILE_0", true, mobile("big_rat", "", "", "big_rat"))).ok());
    Options o;
    o.on[optReplaceSpace] = c.replaceSpaces;
    o.on[optRemoveSpace] = c.removeSpaces;
    const Shot before = shot(doc);
    Result<std::string> key = doc.copyRecord(rkMobile, "boss", c.typed, o);
    if (!c.stored) {
        ASSERT_FALSE(key.ok());
        EXPECT_EQ(key.error().title, c.title);
        EXPECT_EQ(key.error().message, c.text);
        EXPECT_TRUE(shot(doc) == before);
        EXPECT_EQ(list(0).keyCounter(), "0");
        return;
    }
    ASSERT_TRUE(key.ok()) << key.error().message;
    EXPECT_EQ(*key, "MOBILE_1");  // the counter's number, passing over the key in use
    EXPECT_EQ(list(0).at(1).key, "MOBILE_1");
    EXPECT_EQ(list(0).selectedKey(), "MOBILE_1");
    const std::string n = c.stored;
    EXPECT_EQ(list(0).at(1).text, n);
    // Only whole values that were the old name take the new one.
    EXPECT_EQ(visible(list(0).at(1).recordString),
              visible(BuildRecordString(
                  n, {{"Name,0", n}, {"Pname,3", "goblin king"}, {"Strength,1", n}, {"End,0", n}})));
    EXPECT_EQ(doc.undoText(), "Copy Mobile goblin to " + n);
    EXPECT_EQ(list(0).headerCaption(), "Mobiles: 3");
}

INSTANTIATE_TEST_SUITE_P(
    Names, Copy,
    ::testing::Values(CopyCase{"Plain", "orc", true, false, "orc", nullptr, nullptr},
                      CopyCase{"SpacesReplaced", "orc chief", true, false, "orc_chief", nullptr, nullptr},
                      CopyCase{"SpacesRemoved", "orc chief", false, true, "orcchief", nullptr, nullptr},
                      CopyCase{"SpacesKept", "orc chief", false, false, "orc chief", nullptr, nullptr},
                      CopyCase{"Empty", "", true, false, nullptr, "ERROR",
                               "You must enter a name to create a mobile!"},
                      CopyCase{"OnlySpacesRemoved", "  ", false, true, nullptr, "ERROR",
                               "You must enter a name to create a mobile!"},
                      CopyCase{"TakenAnyCase", "GOBLIN", true, false, nullptr, "Mobile Exits",
                               "Sorry, a mobile with this name already exists."},
                      // "big rat" becomes big_rat, which is taken.
                      CopyCase{"TakenOnceSpacesAreReplaced", "big rat", true, false, nullptr, "Mobile Exits",
                               "Sorry, a mobile with this name already exists."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DocumentTest, RemoveNamesTheStepAndMissingKeysAreRefused) {
    addMobile("MOBILE_0", "guard");
    ASSERT_TRUE(doc.removeRecord(rkMobile, "MOBILE_0").ok());
    EXPECT_EQ(list(0).count(), 0u);
    EXPECT_EQ(list(0).headerCaption(), "Mobiles: 0");
    EXPECT_EQ(doc.undoText(), "Remove Mobile guard");
    EXPECT_FALSE(doc.removeRecord(rkMobile, "MOBILE_0").ok());
    EXPECT_FALSE(doc.removeRecord(rkZone, "x").ok());
}

// ---- undo and redo -----------------------------------------------------------

struct StepCase {
    const char* name;
    std::function<void(DocumentTest&, ZoneDocument&)> step;
    const char* text;
    RecordKind kind;
    const char* key;
};
std::ostream& operator<<(std::ostream& o, const StepCase& c) { return o << c.name; }
class UndoRedo : public DocumentTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(UndoRedo, BringsBackExactlyWhatWasThere) {
    const StepCase& c = GetParam();
    nameZone("castle");
    addMobile("MOBILE_0", "orc");
    addMobile("MOBILE_1", "guard", "The guard");
    addMobile("MOBILE_2", "rat");
    doc.select(rkMobile, "MOBILE_1");
    ASSERT_TRUE(doc.save(false).ok());
    const Shot before = shot(doc);
    Recorder rec;
    doc.addListener(&rec);

    c.step(*this, doc);
    const Shot after = shot(doc);
    ASSERT_FALSE(after == before);
    EXPECT_EQ(doc.undoText(), c.text);
    EXPECT_TRUE(doc.isModified());

    std::optional<StepTarget> t = doc.undo();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->kind, c.kind);
    EXPECT_EQ(t->key, c.key);
    EXPECT_TRUE(shot(doc) == before);
    EXPECT_FALSE(doc.isModified());  // back at the saved state
    EXPECT_EQ(doc.redoText(), c.text);

    t = doc.redo();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->key, c.key);
    EXPECT_TRUE(shot(doc) == after);
    EXPECT_TRUE(doc.isModified());
    EXPECT_FALSE(doc.canRedo());

    // Every step told the views what it changed, and the history each time.
    const std::string told = c.kind == rkZone ? "values" : "record " + std::to_string(c.kind) + " " + c.key;
    EXPECT_EQ(rec.log, (std::vector<std::string>{told, told, told}));
    EXPECT_EQ(rec.history, 3);
    doc.removeListener(&rec);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, UndoRedo,
    ::testing::Values(
        StepCase{
            "CommitNew",
            [](DocumentTest&, ZoneDocument& d) {
                RecordCommit c;
                c.kind = rkMobile;
                c.key = "MOBILE_3";
                c.isNew = true;
                c.fields = {{"Name", 0, "troll"}, {"Pname", 3, ""}, {"Strength", 1, ""}, {"End", 0, "troll"}};
                ASSERT_TRUE(d.commitRecord(c).ok());
            },
            "New Mobile troll", rkMobile, "MOBILE_3"},
        StepCase{"CommitEdit",
                 [](DocumentTest&, ZoneDocument& d) {
                     RecordCommit c;
                     c.kind = rkMobile;
                     c.key = "MOBILE_1";
                     c.fields = {{"Name", 0, "captain"},
                                 {"Pname", 3, "The captain"},
                                 {"Strength", 1, "9"},
                                 {"End", 0, "captain"}};
                     ASSERT_TRUE(d.commitRecord(c).ok());
                 },
                 "Edit Mobile captain", rkMobile, "MOBILE_1"},
        StepCase{"Copy",
                 [](DocumentTest&, ZoneDocument& d) {
                     ASSERT_TRUE(d.copyRecord(rkMobile, "MOBILE_1", "watchman", Options()).ok());
                 },
                 "Copy Mobile guard to watchman", rkMobile, "MOBILE_3"},
        StepCase{
            "RemoveNewest",
            [](DocumentTest&, ZoneDocument& d) { ASSERT_TRUE(d.removeRecord(rkMobile, "MOBILE_2").ok()); },
            "Remove Mobile rat", rkMobile, "MOBILE_2"},
        StepCase{
            "RemoveMiddle",
            [](DocumentTest&, ZoneDocument& d) { ASSERT_TRUE(d.removeRecord(rkMobile, "MOBILE_1").ok()); },
            "Remove Mobile guard", rkMobile, "MOBILE_1"},
        StepCase{
            "RemoveOldest",
            [](DocumentTest&, ZoneDocument& d) { ASSERT_TRUE(d.removeRecord(rkMobile, "MOBILE_0").ok()); },
            "Remove Mobile orc", rkMobile, "MOBILE_0"},
        StepCase{"ZoneInformation",
                 [](DocumentTest&, ZoneDocument& d) {
                     d.zoneValuesForEditor(2);
                     ASSERT_TRUE(d.commitZoneInformation({{"Name", 0, "keep"}, {"Author", 3, "Bo"}}).ok());
                 },
                 "Edit Zone Information", rkZone, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DocumentTest, ApplyTwiceIsTwoStepsUndoneOneByOne) {
    RecordCommit c = commit(rkMobile, "MOBILE_0", true, mobile("guard", "", "1", "guard"));
    ASSERT_TRUE(doc.commitRecord(c).ok());
    c.isNew = false;
    c.fields = mobile("captain", "", "1", "captain");
    ASSERT_TRUE(doc.commitRecord(c).ok());
    EXPECT_EQ(doc.undoText(), "Edit Mobile captain");
    doc.undo();
    EXPECT_EQ(list(0).at(1).text, "guard");
    EXPECT_EQ(doc.undoText(), "New Mobile guard");
    doc.undo();
    EXPECT_EQ(list(0).count(), 0u);
    EXPECT_EQ(list(0).headerCaption(), "Mobiles: 0");
    EXPECT_FALSE(doc.canUndo());
    EXPECT_FALSE(doc.isModified());
    EXPECT_FALSE(doc.undo());
}

// A rename with the references that follow it, or an exit and its way
// back, is one step: undone and redone together, named by the group.
TEST_F(DocumentTest, GroupedChangesAreOneStep) {
    addMobile("MOBILE_0", "orc");
    addMobile("MOBILE_1", "guard");
    const Shot before = shot(doc);
    const size_t steps = doc.history().count();
    Recorder seen;
    doc.addListener(&seen);

    doc.beginSteps("Rename Mobile orc");
    EXPECT_FALSE(doc.canUndo());  // not while the group is open
    ASSERT_TRUE(
        doc.commitRecord(commit(rkMobile, "MOBILE_0", false, mobile("troll", "", "1", "troll"))).ok());
    doc.beginSteps("inner: the outermost names the step");
    ASSERT_TRUE(doc.setRecordFields(rkMobile, "MOBILE_1", {{"pname", 3, "troll"}, {"End", 0, "troll"}}).ok());
    doc.endSteps();
    EXPECT_FALSE(doc.undo());
    doc.endSteps();
    const Shot after = shot(doc);
    EXPECT_EQ(doc.history().count(), steps + 1);
    EXPECT_EQ(doc.undoText(), "Rename Mobile orc");
    EXPECT_EQ(list(0).findByKey("MOBILE_1")->text, "guard");
    EXPECT_EQ(
        visible(list(0).findByKey("MOBILE_1")->recordString),
        visible(BuildRecordString(
            "guard", {{"Name,0", "guard"}, {"Pname,3", "troll"}, {"Strength,1", "1"}, {"End,0", "troll"}})));

    const std::optional<StepTarget> undone = doc.undo();
    ASSERT_TRUE(undone);
    EXPECT_EQ(undone->key, "MOBILE_0");  // the group's first change
    EXPECT_EQ(shot(doc), before);
    ASSERT_TRUE(doc.redo());
    EXPECT_EQ(shot(doc), after);
    EXPECT_EQ(std::count(seen.log.begin(), seen.log.end(), "record 0 MOBILE_1"), 3);  // done, undone, redone
    doc.removeListener(&seen);

    doc.beginSteps("Nothing");
    ASSERT_TRUE(doc.setRecordFields(rkMobile, "MOBILE_1", {{"Pname", 3, "troll"}}).ok());  // as it is
    doc.endSteps();
    EXPECT_EQ(doc.history().count(), steps + 1);
}

TEST_F(DocumentTest, SettingFieldsOutsideTheEditor) {
    addMobile("MOBILE_0", "orc");
    const Shot before = shot(doc);
    ASSERT_TRUE(doc.setRecordFields(rkMobile, "MOBILE_0", {{"Strength", 1, "7"}}).ok());
    EXPECT_EQ(doc.undoText(), "Edit Mobile orc");
    EXPECT_NE(visible(list(0).at(1).recordString).find("Strength,1<VS>7<FS>"), std::string::npos)
        << visible(list(0).at(1).recordString);
    // Refused, and nothing changes: a field the record lacks, the name
    // (renames go through the editor's commit), a record that is gone.
    const Shot now = shot(doc);
    for (const FieldRow& row : {FieldRow{"Strength", 1, "8"}, FieldRow{"Speed", 1, "3"}}) {
        Status s = doc.setRecordFields(rkMobile, "MOBILE_0", {row, {"Speed", 1, "3"}});
        ASSERT_FALSE(s.ok());
        EXPECT_EQ(s.error().message, "The mobile orc has no field Speed to set.");
    }
    EXPECT_FALSE(doc.setRecordFields(rkMobile, "MOBILE_0", {{"Name", 0, "troll"}}).ok());
    EXPECT_FALSE(doc.setRecordFields(rkMobile, "MOBILE_9", {{"Strength", 1, "8"}}).ok());
    EXPECT_EQ(shot(doc), now);
    doc.undo();
    EXPECT_EQ(shot(doc), before);
}

// A file's "%zone:" line names the zone the server reads from it: renamed in
// the zone information, the zone keeps being found under its new name. A
// line naming some other zone (a zone list that names the file) stays.
TEST_F(DocumentTest, RenamingTheZoneRenamesTheZoneLineThatNamedIt) {
    struct Case {
        const char* file;
        const char* line;
        const char* after;  // the "%zone:" line once the zone is named keep
    };
    for (const Case& c : {Case{"castle.zone", "castle", "keep"}, Case{"castle.zone", " Castle", " keep"},
                          Case{"castle.zone", "tower", "tower"}}) {
        SCOPED_TRACE(std::string(c.file) + " %zone:" + c.line);
        writeFile(dir.file(c.file),
                  std::string("%zone:") + c.line + "\n\n%mobiles\nName = guard\nEnd = guard\n");
        ASSERT_TRUE(doc.open(dir.file(c.file)).ok());
        ASSERT_EQ(doc.zone().ZoneMarker, c.line);
        doc.zoneValuesForEditor(2);
        ASSERT_TRUE(doc.commitZoneInformation({{"Name", 0, "keep"}, {"Author", 3, ""}}, {true, false}).ok());
        EXPECT_EQ(doc.zone().ZoneMarker, c.after);
        ASSERT_TRUE(doc.save(false).ok());
        EXPECT_NE(readFile(dir.file("keep.zonebk")).find(std::string("\r\n%zone:") + c.after + "\r\n"),
                  std::string::npos)
            << readFile(dir.file("keep.zonebk"));
        doc.undo();
        EXPECT_EQ(doc.zone().ZoneMarker, c.line);
        doc.redo();
        EXPECT_EQ(doc.zone().ZoneMarker, c.after);
    }
}

TEST_F(DocumentTest, ModifiedFollowsTheSavedStep) {
    EXPECT_FALSE(doc.isModified());
    nameZone("castle");
    addMobile("MOBILE_0", "guard");
    ASSERT_TRUE(doc.save(false).ok());
    EXPECT_FALSE(doc.isModified());
    EXPECT_TRUE(fileExists(dir.file("castle.zonebk")));
    doc.undo();
    EXPECT_TRUE(doc.isModified());
    doc.redo();
    EXPECT_FALSE(doc.isModified());  // redone back to what was saved
    doc.undo();
    addMobile("MOBILE_1", "orc");  // the saved step is gone for good
    EXPECT_TRUE(doc.isModified());
    doc.undo();
    EXPECT_TRUE(doc.isModified());
    doc.undo();
    doc.undo();
    EXPECT_FALSE(doc.canUndo());
    EXPECT_TRUE(doc.isModified());
}

TEST_F(DocumentTest, AFailedSaveLeavesTheZoneModified) {
    nameZone("castle");
    doc.state().SaveDir = dir.file("no/such/folder");
    Result<SaveOutcome> r = doc.save(false);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().title, "Save Zone");
    EXPECT_EQ(r.error().icon, MessageIcon::Critical);
    EXPECT_TRUE(doc.isModified());
}

TEST_F(DocumentTest, NewAndOpenStartAFreshHistory) {
    nameZone("castle");
    addMobile("MOBILE_0", "guard", "The guard");
    ASSERT_TRUE(doc.save(false).ok());
    addMobile("MOBILE_1", "orc");
    Recorder rec;
    doc.addListener(&rec);

    // A file that cannot be used changes nothing, the history included.
    const Shot before = shot(doc);
    Result<LoadReport> bad = doc.open(dir.file("missing.zone"));
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().title, "Open Zone");
    EXPECT_TRUE(shot(doc) == before);
    EXPECT_EQ(doc.undoText(), "New Mobile orc");
    EXPECT_TRUE(rec.log.empty());

    std::rename(dir.file("castle.zonebk").c_str(), dir.file("castle.zone").c_str());
    Result<LoadReport> opened = doc.open(dir.file("castle.zone"));
    ASSERT_TRUE(opened.ok()) << opened.error().message;
    EXPECT_EQ(doc.state().ZoneFilePath, dir.file("castle.zone"));
    EXPECT_EQ(list(0).count(), 1u);
    EXPECT_EQ(list(0).at(1).text, "guard");
    EXPECT_FALSE(doc.canUndo());
    EXPECT_FALSE(doc.isModified());
    EXPECT_EQ(rec.log, std::vector<std::string>{"replaced"});

    addMobile("MOBILE_9", "rat");
    doc.newZone();
    EXPECT_FALSE(doc.canUndo());
    EXPECT_FALSE(doc.isModified());
    EXPECT_EQ(list(0).count(), 0u);
    EXPECT_EQ(doc.zone().ZoneValues, (std::vector<std::string>{""}));
    EXPECT_EQ(rec.log.back(), "replaced");
    doc.removeListener(&rec);
}

TEST_F(DocumentTest, ConfigurationGivesTheDialectAndItsTiedFields) {
    writeFile(dir.file("one.kq"), "[GENERAL]\nCodeBase=1\n");
    doc.setConfiguration(dir.file("one.kq"));
    EXPECT_EQ(doc.codeBase(), 1);
    EXPECT_TRUE(doc.hasTiedLastField(rkLocation));
    EXPECT_TRUE(doc.hasTiedLastField(rkZone));
    doc.setConfiguration(dir.file("missing.kq"));
    EXPECT_EQ(doc.codeBase(), 0);
    EXPECT_TRUE(doc.hasTiedLastField(rkObject));
    EXPECT_FALSE(doc.hasTiedLastField(rkLocation));
    EXPECT_FALSE(doc.hasTiedLastField(rkZone));
}

TEST_F(DocumentTest, AListenerMayLeaveWhileBeingTold) {
    struct Leaver : ZoneDocumentListener {
        ZoneDocument* doc = nullptr;
        ZoneDocumentListener* other = nullptr;
        int told = 0;
        void recordChanged(RecordKind, const std::string&) override {
            ++told;
            doc->removeListener(other);
        }
    };
    Recorder later;
    Leaver first;
    first.doc = &doc;
    first.other = &later;
    doc.addListener(&first);
    doc.addListener(&later);
    addMobile("MOBILE_0", "guard");
    EXPECT_EQ(first.told, 1);
    EXPECT_TRUE(later.log.empty());  // removed before its turn came
    doc.removeListener(&first);
}

// The oldest record of a large zone comes back where it stood, and the
// lookups find every record afterwards.
TEST_F(DocumentTest, RemovingTheOldestOfALargeZoneIsUndoneInPlace) {
    auto z = std::make_unique<Zone>();
    std::vector<std::string> records;
    for (int i = 0; i < 100000; ++i) {
        const std::string name = "guard" + std::to_string(i);
        records.push_back(BuildRecordString(
            name, {{"Name,0", name}, {"Pname,3", ""}, {"Strength,1", "1"}, {"End,0", name}}));
    }
    z->lists[0].loadRecordStrings(std::move(records));
    z->lists[0].updateHeader();
    doc.replaceZone(std::move(z));
    EXPECT_FALSE(doc.isModified());
    const RecordEntry oldest = list(0).at(100000);
    ASSERT_EQ(oldest.key, "MOBILE_0");
    ASSERT_TRUE(doc.removeRecord(rkMobile, "MOBILE_0").ok());
    ASSERT_TRUE(doc.removeRecord(rkMobile, "MOBILE_50000").ok());
    EXPECT_EQ(list(0).headerCaption(), "Mobiles: 99998");
    doc.undo();
    doc.undo();
    ASSERT_EQ(list(0).count(), 100000u);
    EXPECT_EQ(list(0).at(100000).key, "MOBILE_0");
    EXPECT_EQ(list(0).at(100000).recordString, oldest.recordString);
    EXPECT_EQ(list(0).positionOfKey("MOBILE_50000"), 50000u);
    EXPECT_EQ(list(0).findByText("GUARD0")->key, "MOBILE_0");
    EXPECT_EQ(list(0).headerCaption(), "Mobiles: 100000");
    EXPECT_FALSE(doc.isModified());
    doc.redo();
    EXPECT_EQ(list(0).at(99999).key, "MOBILE_1");
    EXPECT_EQ(list(0).findByKey("MOBILE_0"), nullptr);
}

// Random runs of every kind of step: undoing them all walks back through
// the very states they went through, and redoing walks forward again.
TEST_F(DocumentTest, RandomStepsUndoAndRedoThroughTheSameStates) {
    std::mt19937 rng(20240613);
    for (int run = 0; run < 30; ++run) {
        doc.newZone();
        std::vector<Shot> states{shot(doc)};
        int made = 0;
        for (int i = 0; i < 40; ++i) {
            const RecordKind kind = ListKinds[rng() % 3];
            const RecordList& l = list(kind);
            const std::string name = "n" + std::to_string(rng() % 12);
            const std::string other = l.count() ? l.at(1 + rng() % l.count()).key : std::string();
            const std::vector<FieldRow> rows = {
                {"Name", 0, name}, {"X", 1, rng() % 2 ? "" : "5"}, {"End", 0, name}};
            bool stepped = false;
            switch (rng() % 6) {
                case 0:
                case 1: {
                    const std::string key = *doc.newRecordKey(kind, true, "");
                    stepped = doc.commitRecord(commit(kind, key, true, rows)).ok();
                    break;
                }
                case 2:
                    if (!other.empty()) stepped = doc.commitRecord(commit(kind, other, false, rows)).ok();
                    break;
                case 3:
                    if (!other.empty()) stepped = doc.copyRecord(kind, other, name + "c", Options()).ok();
                    break;
                case 4:
                    if (!other.empty()) stepped = doc.removeRecord(kind, other).ok();
                    break;
                case 5:
                    doc.zoneValuesForEditor(2);
                    stepped =
                        doc.commitZoneInformation({{"Name", 0, name}, {"Author", 3, std::to_string(i)}}).ok();
                    break;
            }
            if (stepped && doc.history().count() > static_cast<size_t>(made)) {
                ++made;
                states.push_back(shot(doc));
            }
            ASSERT_EQ(doc.history().count(), static_cast<size_t>(made));
        }
        for (int i = made; i > 0; --i) {
            ASSERT_TRUE(doc.undo());
            ASSERT_TRUE(shot(doc) == states[static_cast<size_t>(i - 1)])
                << "run " << run << " undo to " << i - 1;
        }
        EXPECT_FALSE(doc.isModified());
        for (int i = 1; i <= made; ++i) {
            ASSERT_TRUE(doc.redo());
            ASSERT_TRUE(shot(doc) == states[static_cast<size_t>(i)]) << "run " << run << " redo to " << i;
        }
    }
}

}  // namespace
