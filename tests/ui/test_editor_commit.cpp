// Record editor: committing with OK and Apply, the name and duplicate
// checks, RecordStrings, keys, headers and the zone values.
#include <QTreeWidget>
#include <ostream>

#include "EditorFixture.h"

namespace {

// Drives record editors with scripted field values and button clicks, then checks the zone
// document behind them. A test opens a Form1 on the fake host, changes rows with editRow, clicks
// cmdOK or cmdApply, and compares the list entries, the recorded message boxes and the host's log
// of calls. A refused commit must leave the stored data alone and the editor open. An accepted OK
// hides the editor, while an accepted Apply keeps it open, from then on editing an existing
// record. Entries needed beforehand go straight into the lists through addEntry and so count as no
// step.
const QString kNameText =
    "Either you have entered a number for the name of this item, or there is no name.\r\n"
    "Please make sure you have properly entered a non-numeric entry or have filled the field in.";

// ---- name check ----------------------------------------------------------

struct NameCase {
    // Becomes part of the GoogleTest test name, so it may hold only letters and digits and must
    // differ from case to case.
    const char* name;
    // Typed into the name row; an empty string means the row is not edited at all.
    const char* value;
    bool accepted;
    friend std::ostream& operator<<(std::ostream& o, const NameCase& c) { return o << c.name; }
};

class EditorNameCheck : public EditorTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(EditorNameCheck, NumericOrEmptyNamesAreRefused) {
    const NameCase& c = GetParam();
    Form1* e = open(rkMobile, "MOBILE_0");
    ASSERT_NE(e, nullptr);
    // The Empty case commits a new record as it was opened, rather than typing an empty value.
    if (*c.value) editRow(*e, 1, c.value);
    click(*e, "cmdOK");
    if (c.accepted) {
        EXPECT_TRUE(prompts.records.empty());
        ASSERT_EQ(host.z.lists[0].count(), 1u);
        // Positions in a list count from 1, with 1 at the top.
        EXPECT_EQ(host.z.lists[0].at(1).text, c.value);
        EXPECT_TRUE(e->isHidden());
    } else {
        ASSERT_EQ(prompts.records.size(), 1u);
        EXPECT_EQ(prompts.records[0].title, "Empty Field: [NAME]");
        EXPECT_EQ(prompts.records[0].text, kNameText);
        EXPECT_EQ(prompts.records[0].icon, Prompter::Icon::Information);
        EXPECT_EQ(host.z.lists[0].count(), 0u);
        EXPECT_FALSE(e->isHidden());  // the editor stays open
        EXPECT_EQ(host.saveZoneEnabled, 0);
        // A refusal must not leave an undo step behind, even an empty one.
        EXPECT_EQ(host.steps(), 0u);
    }
}

// A name is refused when the whole of it reads as a number, blanks around it included: " 12 " and
// "1e3" fail, while "12abc" passes because text is left over. "inf" and "Nan" must pass although
// C's strtod would read both as numbers.
INSTANTIATE_TEST_SUITE_P(Names, EditorNameCheck,
                         ::testing::Values(NameCase{"Whole", "12", false}, NameCase{"Fraction", "3.5", false},
                                           NameCase{"Empty", "", false}, NameCase{"Negative", "-1", false},
                                           NameCase{"Exponent", "1e3", false},
                                           NameCase{"Blanks", " 12 ", false},
                                           NameCase{"DigitsThenText", "12abc", true},
                                           NameCase{"WordInf", "inf", true}, NameCase{"WordNan", "Nan", true},
                                           NameCase{"Plain", "guard", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorTest, NameCheckTitleUsesTheFirstStatInUpperCase) {
    TempDir dir;
    const std::string kq = dir.file("roomid.kq");
    writeFile(kq, "[LOCATION]\nparam=2\nP1=RoomId,0\nP2=Title,3\n");
    // Set before the editor opens, so that its first stat is RoomId and not the Name of the
    // fixture's configuration. The title has to follow the configuration, not a fixed word.
    host.st.FlagFilePath = kq;
    Form1* e = open(rkLocation, "LOCATION_0");
    ASSERT_NE(e, nullptr);
    click(*e, "cmdOK");
    ASSERT_EQ(prompts.records.size(), 1u);
    EXPECT_EQ(prompts.records[0].title, "Empty Field: [ROOMID]");
}

// ---- duplicate check -----------------------------------------------------

struct DuplicateCase {
    const char* name;
    // Also picks the list and the row of starting values, so it must be a kind that has a list:
    // mobile, object or location.
    RecordKind kind;
    const char* existing;
    const char* typed;
    const char* title;  // nullptr: accepted
    // Compared only when title is set, so accepted cases leave it nullptr as well.
    const char* text;
    friend std::ostream& operator<<(std::ostream& o, const DuplicateCase& c) { return o << c.name; }
};

class EditorDuplicateCheck : public EditorTest, public ::testing::WithParamInterface<DuplicateCase> {};

TEST_P(EditorDuplicateCheck, SameNameInTheSameListIsRefused) {
    const DuplicateCase& c = GetParam();
    // One set of values per record kind, in the order of the RecordKind numbers that index it. The
    // lengths 5, 6 and 3 match the fields addEntry knows for each kind; mobiles and objects end
    // with a field that repeats the name.
    const std::vector<std::vector<std::string>> values = {{c.existing, "1", "0", "", c.existing},
                                                          {c.existing, "", "0", "", "", c.existing},
                                                          {c.existing, "", ""}};
    addEntry(c.kind, "KEY_A", values[static_cast<size_t>(c.kind)]);
    // The key differs from KEY_A, so a refusal can only come from the name.
    Form1* e = open(c.kind, "KEY_B");
    ASSERT_NE(e, nullptr);
    editRow(*e, 1, c.typed);
    click(*e, "cmdOK");
    const RecordList& list = host.z.lists[static_cast<size_t>(c.kind)];
    if (!c.title) {
        EXPECT_TRUE(prompts.records.empty());
        EXPECT_EQ(list.count(), 2u);
        // The accepted record is inserted at the top, which pushes KEY_A down to position 2.
        EXPECT_EQ(list.at(1).key, "KEY_B");
    } else {
        ASSERT_EQ(prompts.records.size(), 1u);
        EXPECT_EQ(prompts.records[0].title, c.title);
        EXPECT_EQ(prompts.records[0].text, c.text);
        EXPECT_EQ(prompts.records[0].icon, Prompter::Icon::Information);
        EXPECT_EQ(list.count(), 1u);
        EXPECT_FALSE(e->isHidden());
    }
}

// CaseCounts shows that the comparison is exact: "Guard" is stored beside "guard". The article in
// the message changes with the kind, "a mobile" but "an object".
INSTANTIATE_TEST_SUITE_P(
    Names, EditorDuplicateCheck,
    ::testing::Values(DuplicateCase{"SecondGuard", rkMobile, "guard", "guard", "Mobile Exists",
                                    "There is already a mobile named guard.\r\nPlease change the name."},
                      DuplicateCase{"CaseCounts", rkMobile, "guard", "Guard", nullptr, nullptr},
                      DuplicateCase{"Object", rkObject, "sword", "sword", "Object Exists",
                                    "There is already an object named sword.\r\nPlease change the name."},
                      DuplicateCase{"Location", rkLocation, "hall", "hall", "Location Exists",
                                    "There is already a location named hall.\r\nPlease change the name."},
                      DuplicateCase{"OtherName", rkLocation, "hall", "yard", nullptr, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// The list already holds "guard" under this editor's own key. A check that did not leave that key
// out would refuse each commit of an existing record that keeps its name.
TEST_F(EditorTest, OwnEntryIsNotADuplicate) {
    addEntry(rkMobile, "MOBILE_0", {"guard", "1", "0", "", "guard"});
    Form1* e = openExisting(rkMobile, "MOBILE_0");
    ASSERT_NE(e, nullptr);
    click(*e, "cmdOK");
    EXPECT_TRUE(prompts.records.empty());
    EXPECT_TRUE(e->isHidden());
    EXPECT_EQ(host.z.lists[0].count(), 1u);
}

// Names have to be unique only within one list, so the object named guard does not stand in the
// way of the mobile.
TEST_F(EditorTest, MobileAndObjectMayShareAName) {
    addEntry(rkObject, "OBJECT_0", {"guard", "", "0", "", "", "guard"});
    Form1* e = open(rkMobile, "MOBILE_0");
    ASSERT_NE(e, nullptr);
    editRow(*e, 1, "guard");
    click(*e, "cmdOK");
    EXPECT_TRUE(prompts.records.empty());
    EXPECT_EQ(host.z.lists[0].count(), 1u);
}

// ---- RecordString, new and edited entries --------------------------------

TEST_F(EditorTest, NewRecordGoesToTheTopWithItsRecordString) {
    addEntry(rkMobile, "MOBILE_0", {"orc", "3", "50", "", "orc"});
    // The header is given the text of a one-entry list, so the later "Mobiles: 2" must come from
    // the commit.
    host.z.lists[0].setHeaderCaption("Mobiles: 1");
    Form1* e = open(rkMobile, "MOBILE_1");
    ASSERT_NE(e, nullptr);
    // Only rows 1 and 4 are typed. The expected string still has guard in End, because that last
    // row is tied to the name, and 0 in Level and Aggression, which were left empty.
    editRow(*e, 1, "guard");
    editRow(*e, 4, "The guard");
    click(*e, "cmdOK");

    const RecordList& list = host.z.lists[0];
    ASSERT_EQ(list.count(), 2u);
    EXPECT_EQ(list.at(1).key, "MOBILE_1");
    EXPECT_EQ(list.at(1).text, "guard");
    EXPECT_EQ(list.at(2).key, "MOBILE_0");
    // Empty number (type 1) and percentage (type 8) fields are stored as 0.
    EXPECT_EQ(visible(list.at(1).recordString),
              visible(rs({"guard", "Name,0=guard", "Level,1=0", "Aggression,8=0", "Pname,3=The guard",
                          "End,0=guard"})));
    EXPECT_EQ(list.headerCaption(), "Mobiles: 2");
    // The single 0 is rkMobile: OK refreshes the menus once, for the kind it stored.
    EXPECT_EQ(host.setMenusCalls, std::vector<int>{0});
    EXPECT_EQ(host.saveZoneEnabled, 1);
    EXPECT_EQ(host.steps(), 1u);
    EXPECT_TRUE(e->isHidden());
}

TEST_F(EditorTest, EmptyNumberFieldsShowZeroAfterCommit) {
    Form1* e = open(rkObject, "OBJECT_0");
    ASSERT_NE(e, nullptr);
    editRow(*e, 1, "box");
    // Apply rather than OK, so that the editor stays open and its rows can be compared with the
    // stored string. The 0 must appear in both.
    click(*e, "cmdApply");
    EXPECT_EQ(e->rowValue(3), "0");  // Value,1
    EXPECT_EQ(e->rowValue(2), "");   // Trap,3 stays empty
    EXPECT_EQ(e->rowValue(5), "");   // Frozen,99
    EXPECT_EQ(
        visible(host.z.lists[1].at(1).recordString),
        visible(rs({"box", "Name,0=box", "Trap,3=", "Value,1=0", "EndTrap,0=", "Frozen,99=", "End,0=box"})));
}

TEST_F(EditorTest, EditedRecordKeepsItsPlaceAndTheHeader) {
    addEntry(rkMobile, "MOBILE_0", {"orc", "3", "50", "", "orc"});
    addEntry(rkMobile, "MOBILE_1", {"guard", "1", "0", "", "guard"});
    // Each entry is inserted at the top, so the list reads rat, guard, orc and the edited MOBILE_1
    // sits in the middle, where a move either way would show.
    addEntry(rkMobile, "MOBILE_2", {"rat", "1", "0", "", "rat"});
    // Not a count on purpose: if the commit rebuilt the header, this text would be gone.
    host.z.lists[0].setHeaderCaption("as it was");
    Form1* e = openExisting(rkMobile, "MOBILE_1");
    ASSERT_NE(e, nullptr);
    editRow(*e, 1, "captain");
    editRow(*e, 2, "9");
    click(*e, "cmdOK");

    const RecordList& list = host.z.lists[0];
    ASSERT_EQ(list.count(), 3u);
    EXPECT_EQ(list.at(2).key, "MOBILE_1");
    EXPECT_EQ(list.at(2).text, "captain");
    EXPECT_EQ(visible(list.at(2).recordString), visible(rs({"captain", "Name,0=captain", "Level,1=9",
                                                            "Aggression,8=0", "Pname,3=", "End,0=captain"})));
    EXPECT_EQ(list.at(1).text, "rat");
    EXPECT_EQ(list.at(3).text, "orc");
    EXPECT_EQ(list.headerCaption(), "as it was");
}

TEST_F(EditorTest, SelectedTiedLastRowTakesTheNameOnCommit) {
    // A record whose last field disagrees with its name (as a hand-edited
    // file could give): committing with the last row selected mends it.
    addEntry(rkMobile, "MOBILE_0", {"guard", "1", "0", "", "stale"});
    Form1* e = openExisting(rkMobile, "MOBILE_0");
    ASSERT_NE(e, nullptr);
    // Nothing is typed here. Row 5 is the End field holding "stale", and with it selected the
    // commit writes the name from row 1 over it.
    selectRow(*e, 5);
    click(*e, "cmdOK");
    EXPECT_EQ(
        visible(host.z.lists[0].at(1).recordString),
        visible(rs({"guard", "Name,0=guard", "Level,1=1", "Aggression,8=0", "Pname,3=", "End,0=guard"})));
}

TEST_F(EditorTest, ValueWithSeparatorsCannotSplitTheRecordString) {
    Form1* e = open(rkLocation, "LOCATION_0");
    ASSERT_NE(e, nullptr);
    editRow(*e, 1, "hall");
    // Puts both control characters that divide a RecordString, 5 and 4, inside one title.
    editRow(*e, 2, QString("a") + QChar(5) + "b" + QChar(4) + "c");
    click(*e, "cmdOK");
    const std::string s = host.z.lists[2].at(1).recordString;
    // The leading name and three fields each close with a FieldSep, which makes 4, and each field
    // has one ValueSep, which makes 3. A typed separator that got through would raise these
    // counts, and the string would be read back with the wrong fields.
    EXPECT_EQ(std::count(s.begin(), s.end(), FieldSep), 4);
    EXPECT_EQ(std::count(s.begin(), s.end(), ValueSep), 3);
}

TEST_F(EditorTest, NewRecordWhoseKeyIsTakenIsRefused) {
    addEntry(rkMobile, "MOBILE_3", {"orc", "3", "50", "", "orc"});
    const std::string before = host.z.lists[0].at(1).recordString;
    // Opened as a new record on a key already in the list. The name typed next, guard, differs
    // from orc, so the name and duplicate checks pass and only the key can stop the commit.
    Form1* e = open(rkMobile, "MOBILE_3");
    ASSERT_NE(e, nullptr);
    editRow(*e, 1, "guard");
    click(*e, "cmdOK");
    ASSERT_EQ(prompts.records.size(), 1u);
    EXPECT_EQ(prompts.records[0].title, "Kestrane");
    EXPECT_EQ(prompts.records[0].text,
              "Another mobile already uses the key MOBILE_3.\r\nThis mobile was not stored.");
    ASSERT_EQ(host.z.lists[0].count(), 1u);
    EXPECT_EQ(host.z.lists[0].at(1).text, "orc");
    // The entry that owns the key must be left exactly as it was, not overwritten by the refused
    // one.
    EXPECT_EQ(host.z.lists[0].at(1).recordString, before);
    EXPECT_FALSE(e->isHidden());
    // Still 0, so the editor goes on treating its record as new and not as the orc entry.
    EXPECT_EQ(e->Edit, 0);
}

TEST_F(EditorTest, RemovedRecordStoresNothing) {
    addEntry(rkObject, "OBJECT_0", {"sword", "", "5", "", "", "sword"});
    addEntry(rkObject, "OBJECT_1", {"shield", "", "5", "", "", "shield"});
    Form1* e = openExisting(rkObject, "OBJECT_0");
    ASSERT_NE(e, nullptr);
    // Gives the editor a pending change, so that OK really has something it could store.
    editRow(*e, 1, "blade");
    ASSERT_TRUE(host.doc.removeRecord(rkObject, "OBJECT_0").ok());  // Remove Object while the editor is open
    click(*e, "cmdOK");
    ASSERT_EQ(prompts.records.size(), 1u);
    EXPECT_EQ(prompts.records[0].title, "Kestrane");
    EXPECT_EQ(prompts.records[0].text,
              "This object is no longer in the list: it was removed while this editor was open.\r\n"
              "Nothing was stored.");
    // The commit must neither bring the removed sword back under its new name nor write into
    // shield, which is now at position 1.
    ASSERT_EQ(host.z.lists[1].count(), 1u);
    EXPECT_EQ(host.z.lists[1].at(1).text, "shield");
    EXPECT_EQ(host.saveZoneEnabled, 0);
    EXPECT_EQ(host.steps(), 1u);  // the remove only
    EXPECT_FALSE(e->isHidden());
    // Cancel still ends it.
    click(*e, "cmdCancel");
    EXPECT_TRUE(e->isHidden());
}

// ---- Apply ---------------------------------------------------------------

TEST_F(EditorTest, ApplyTwiceAddsOnceThenOkUpdates) {
    Form1* e = open(rkMobile, "MOBILE_0");
    ASSERT_NE(e, nullptr);
    editRow(*e, 1, "guard");
    ASSERT_TRUE(button(*e, "cmdApply")->isEnabled());
    click(*e, "cmdApply");
    EXPECT_FALSE(button(*e, "cmdApply")->isEnabled());
    // The same value openExisting passes in: after a stored Apply the record counts as existing,
    // so the next commit updates it instead of inserting its key a second time.
    EXPECT_EQ(e->Edit, -1);
    EXPECT_EQ(e->ApplyPending, 0);
    EXPECT_FALSE(e->isHidden());
    EXPECT_FALSE(e->hasUncommittedEdits());
    EXPECT_EQ(host.z.lists[0].count(), 1u);
    EXPECT_EQ(host.z.lists[0].headerCaption(), "Mobiles: 1");
    EXPECT_TRUE(host.setMenusCalls.empty());  // only OK touches the menus
    EXPECT_EQ(host.saveZoneEnabled, 0);
    // The change is in the document and can be undone as one step, even though the menus and the
    // save command were not touched.
    EXPECT_EQ(host.steps(), 1u);

    editRow(*e, 1, "captain");
    click(*e, "cmdApply");
    // The second Apply replaces the text under MOBILE_0. Had Edit stayed 0, the key would have
    // been refused as taken.
    EXPECT_EQ(host.z.lists[0].count(), 1u);
    EXPECT_EQ(host.z.lists[0].at(1).text, "captain");

    editRow(*e, 2, "4");
    click(*e, "cmdOK");
    ASSERT_EQ(host.z.lists[0].count(), 1u);
    EXPECT_EQ(host.z.lists[0].at(1).key, "MOBILE_0");
    EXPECT_EQ(visible(host.z.lists[0].at(1).recordString),
              visible(rs({"captain", "Name,0=captain", "Level,1=4", "Aggression,8=0",
                          "Pname,3=", "End,0=captain"})));
    EXPECT_TRUE(e->isHidden());
    EXPECT_EQ(host.setMenusCalls, std::vector<int>{0});
    EXPECT_EQ(host.saveZoneEnabled, 1);
}

TEST_F(EditorTest, RefusedApplyThenOkAddsAsNew) {
    Form1* e = open(rkLocation, "LOCATION_0");
    ASSERT_NE(e, nullptr);
    // A name that is only a number makes this Apply fail the name check.
    editRow(*e, 1, "12");
    click(*e, "cmdApply");
    ASSERT_EQ(prompts.records.size(), 1u);
    EXPECT_EQ(prompts.records[0].title, "Empty Field: [NAME]");
    // A refused Apply must leave Edit at 0. At -1 the following OK would look for an existing
    // LOCATION_0, which was never stored, and refuse it as removed.
    EXPECT_EQ(e->Edit, 0);
    EXPECT_EQ(e->ApplyPending, 0);
    EXPECT_FALSE(button(*e, "cmdApply")->isEnabled());
    EXPECT_EQ(host.z.lists[2].count(), 0u);

    editRow(*e, 1, "hall");
    click(*e, "cmdOK");
    ASSERT_EQ(host.z.lists[2].count(), 1u);
    EXPECT_EQ(host.z.lists[2].at(1).key, "LOCATION_0");
    EXPECT_EQ(host.z.lists[2].headerCaption(), "Locations: 1");
    EXPECT_TRUE(e->isHidden());
}

TEST_F(EditorTest, DuplicateRefusedApplyKeepsEdit) {
    addEntry(rkMobile, "MOBILE_0", {"guard", "1", "0", "", "guard"});
    Form1* e = open(rkMobile, "MOBILE_1");
    ASSERT_NE(e, nullptr);
    editRow(*e, 1, "guard");
    click(*e, "cmdApply");
    EXPECT_EQ(prompts.records.at(0).title, "Mobile Exists");
    EXPECT_EQ(e->Edit, 0);
    // Correcting the name in the same editor is enough: the next OK inserts orc at the top, above
    // the guard that caused the refusal.
    editRow(*e, 1, "orc");
    click(*e, "cmdOK");
    EXPECT_EQ(host.z.lists[0].count(), 2u);
    EXPECT_EQ(host.z.lists[0].at(1).text, "orc");
}

// ---- zone information ----------------------------------------------------

TEST_F(EditorTest, ZoneCommitStoresZoneValuesAndEnablesMenus) {
    // Starts with a single empty entry, so the four values expected later show that the commit
    // sets the size itself and does not just fill what is there.
    host.z.ZoneValues = {""};
    Form1* e = open(rkZone, "Zone Properties");
    ASSERT_NE(e, nullptr);
    editRow(*e, 1, "castle");
    // Row 2 is stored at index 1: rows count from 1, ZoneValues from 0.
    editRow(*e, 2, "Ann");
    click(*e, "cmdOK");
    EXPECT_TRUE(prompts.records.empty());
    // Recreated as 0 .. number of rows, the last entry empty.
    EXPECT_EQ(host.z.ZoneValues, (std::vector<std::string>{"castle", "Ann", "", ""}));
    // A zone commit turns on the record menus as a whole, where a record commit calls SetMenus for
    // its own kind.
    EXPECT_EQ(host.recordMenusEnabled, 1);
    EXPECT_TRUE(host.setMenusCalls.empty());
    EXPECT_EQ(host.saveZoneEnabled, 1);
    EXPECT_EQ(host.steps(), 1u);
    EXPECT_TRUE(e->isHidden());
    // Zone information lives only in ZoneValues; it must not turn up as an entry in one of the
    // record lists.
    for (const RecordList& l : host.z.lists) EXPECT_EQ(l.count(), 0u);
}

TEST_F(EditorTest, ZoneCommitWithEmptyNameLeavesMenusAndValues) {
    // The name check covers the zone too: an empty zone name would give the
    // saved file no name.
    host.z.ZoneValues = {"", "Ann"};
    Form1* e = open(rkZone, "Zone Properties");
    ASSERT_NE(e, nullptr);
    // Copied after the editor has opened, so the comparison covers only what the click on OK does.
    const std::vector<std::string> before = host.z.ZoneValues;
    click(*e, "cmdOK");
    ASSERT_EQ(prompts.records.size(), 1u);
    EXPECT_EQ(prompts.records[0].title, "Empty Field: [NAME]");
    EXPECT_EQ(prompts.records[0].text, kNameText);
    EXPECT_EQ(host.z.ZoneValues, before);
    // Without a named zone the record menus must stay off.
    EXPECT_EQ(host.recordMenusEnabled, 0);
    EXPECT_EQ(host.saveZoneEnabled, 0);
    EXPECT_FALSE(e->isHidden());
}

TEST_F(EditorTest, ZoneApplyKeepsTheEditorOpen) {
    Form1* e = open(rkZone, "Zone Properties");
    ASSERT_NE(e, nullptr);
    editRow(*e, 1, "castle");
    click(*e, "cmdApply");
    EXPECT_EQ(host.z.ZoneValues, (std::vector<std::string>{"castle", "", "", ""}));
    // Unlike the menus of a record commit, which wait for OK, the record menus come on with Apply
    // already; only the save command still waits for OK.
    EXPECT_EQ(host.recordMenusEnabled, 1);
    EXPECT_EQ(host.saveZoneEnabled, 0);
    EXPECT_FALSE(e->isHidden());
}

}  // namespace

// A location's editor (no tied last field in dialect 0) keeps its caption
// while the name is edited, but once Apply has stored the record it is an
// editor of an existing record: captioned so the main window finds it again.
TEST_F(EditorTest, ApplyCaptionsAnUntiedRecordAsExisting) {
    Form1* e = open(rkLocation, "LOCATION_0");
    ASSERT_NE(e, nullptr);
    editRow(*e, 1, "gate");
    // Typing a name changes only the row. Nothing is stored yet, so the caption still says the
    // location is new.
    EXPECT_EQ(e->windowTitle(), "New Location");
    click(*e, "cmdApply");
    EXPECT_EQ(e->windowTitle(), "[Location] gate");
    editRow(*e, 1, "yard");
    // The caption follows the stored name, not the typed one: the list still holds gate until the
    // second Apply stores yard.
    EXPECT_EQ(e->windowTitle(), "[Location] gate");
    click(*e, "cmdApply");
    EXPECT_EQ(e->windowTitle(), "[Location] yard");
}
