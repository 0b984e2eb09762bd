// Record editor: rows from the configuration, type codes, grey rows,
// captions, SetMudObj and the zone values.
#include <QTreeWidget>
#include <ostream>

#include "EditorFixture.h"

namespace {

// ---- type codes ----------------------------------------------------------

struct TypeCase {
    const char* name;
    // The stat name is the part before the comma and the type code the part after it.
    const char* definition;  // P2 of a two-field location section
    // The type the row ends up with, which can differ from the code written in the definition.
    int tag;
    bool grey;
    // How many "WEE 1000!" messages opening the editor must show.
    int weeMessages;
    // Lets GoogleTest print the case by name in its output instead of dumping the bytes of the
    // struct.
    friend std::ostream& operator<<(std::ostream& o, const TypeCase& c) { return o << c.name; }
};

class EditorTypeCode : public EditorTest, public ::testing::WithParamInterface<TypeCase> {};

// Writes a configuration holding the definition, opens an editor on it, then checks the row's
// type, colour and messages. Last it presses Enter on the row to see whether the dialog opens.
TEST_P(EditorTypeCode, RowTagColourAndEditing) {
    const TypeCase& c = GetParam();
    TempDir dir;
    const std::string kq = dir.file("types.kq");
    // Dialect 0 location: the last row is not tied, so only the type decides.
    writeFile(kq, std::string("[LOCATION]\nparam=2\nP1=Name,0\nP2=") + c.definition + "\n");
    host.st.FlagFilePath = kq;

    Form1* e = open(rkLocation, "LOCATION_0");
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->rowCount(), 2);
    // Takes the text before the first comma, so "Foo,-5" gives "Foo".
    const QString stat = QString::fromLatin1(c.definition).section(',', 0, 0);
    EXPECT_EQ(e->row(2)->text(0), stat);
    EXPECT_EQ(e->rowByStat(stat), e->row(2));
    EXPECT_EQ(e->rowType(2), c.tag);
    EXPECT_EQ(isGrey(statColour(*e, 2)), c.grey);

    int wee = 0;
    for (const PromptRecord& r : prompts.records) {
        if (r.text == "WEE 1000!") {
            ++wee;
            EXPECT_EQ(r.title, "Kestrane");
            EXPECT_EQ(r.kind, PromptRecord::Kind::Message);
        }
    }
    EXPECT_EQ(wee, c.weeMessages);
    // The total must equal the WEE count, so no other prompt may appear, whatever the type code.
    EXPECT_EQ(prompts.records.size(), static_cast<size_t>(c.weeMessages));

    // A grey (type 99) row never opens the dialog.
    dialog.answers.push_back(QString("x"));
    // For a grey row the queued answer must stay unused: no request is logged and the value
    // remains empty.
    enterOnRow(*e, 2);
    EXPECT_EQ(dialog.requests.size(), c.grey ? 0u : 1u);
    if (!c.grey) {
        // The dialog gets the adjusted type, so for "Foo,-5" the request says 0 and not -5.
        EXPECT_EQ(dialog.requests[0].typeCode, c.tag);
        EXPECT_EQ(e->rowValue(2), "x");
    } else {
        EXPECT_EQ(e->rowValue(2), "");
    }
}

// A negative code becomes 0, while 250 and 1000 both become 99, the grey read-only type. Only 1000
// also brings up the message.
INSTANTIATE_TEST_SUITE_P(Definitions, EditorTypeCode,
                         ::testing::Values(TypeCase{"Number", "Level,1", 1, false, 0},
                                           TypeCase{"Negative", "Foo,-5", 0, false, 0},
                                           TypeCase{"AboveRange", "Foo,250", 99, true, 0},
                                           TypeCase{"Wee", "Foo,1000", 99, true, 1},
                                           TypeCase{"ReadOnly", "Foo,99", 99, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorTest, WeeShownOncePerDefinition) {
    TempDir dir;
    const std::string kq = dir.file("wee.kq");
    writeFile(kq, "[LOCATION]\nparam=3\nP1=Name,0\nP2=A,1000\nP3=B,1000\n");
    host.st.FlagFilePath = kq;
    // The message is only a notice: the editor must still open with such definitions in it.
    ASSERT_NE(open(rkLocation, "LOCATION_0"), nullptr);
    ASSERT_EQ(prompts.records.size(), 2u);
    for (const PromptRecord& r : prompts.records) {
        EXPECT_EQ(r.text, "WEE 1000!");
        EXPECT_EQ(r.title, "Kestrane");
    }
}

// ---- the tied last field -------------------------------------------------

struct TiedCase {
    const char* name;
    RecordKind kind;
    int codeBase;
    // Whether the last field copies row 1, which makes it grey and closed to editing.
    bool tied;
    friend std::ostream& operator<<(std::ostream& o, const TiedCase& c) { return o << c.name; }
};

class EditorTiedLastField : public EditorTest, public ::testing::WithParamInterface<TiedCase> {};

TEST_P(EditorTiedLastField, LastRowGreyAndClosedToEditing) {
    const TiedCase& c = GetParam();
    host.st.CodeBase = c.codeBase;
    Form1* e = open(c.kind, c.kind == rkZone ? "Zone Properties" : "KEY_0");
    ASSERT_NE(e, nullptr);
    // Rows are numbered from 1, so the row count is also the number of the last row.
    const int last = e->rowCount();
    EXPECT_EQ(e->hasTiedLastField(), c.tied);
    EXPECT_EQ(isGrey(statColour(*e, last)), c.tied);
    EXPECT_FALSE(isGrey(statColour(*e, 1)));

    dialog.answers.push_back(QString("north"));
    // On a tied row the answer must not be taken, so the value stays empty; on a free row it
    // becomes "north".
    enterOnRow(*e, last);
    EXPECT_EQ(dialog.requests.size(), c.tied ? 0u : 1u);
    EXPECT_EQ(e->rowValue(last), c.tied ? QString() : QString("north"));
}

// Covers the four kinds in both dialects. Mobiles and objects are tied in either one, locations
// and zones only in dialect 1.
INSTANTIATE_TEST_SUITE_P(
    KindsAndDialects, EditorTiedLastField,
    ::testing::Values(TiedCase{"Mobile0", rkMobile, 0, true}, TiedCase{"Object0", rkObject, 0, true},
                      TiedCase{"Location0", rkLocation, 0, false}, TiedCase{"Zone0", rkZone, 0, false},
                      TiedCase{"Mobile1", rkMobile, 1, true}, TiedCase{"Object1", rkObject, 1, true},
                      TiedCase{"Location1", rkLocation, 1, true}, TiedCase{"Zone1", rkZone, 1, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- captions ------------------------------------------------------------

struct CaptionCase {
    const char* name;
    RecordKind kind;
    int codeBase;
    const char* caption;
    friend std::ostream& operator<<(std::ostream& o, const CaptionCase& c) { return o << c.name; }
};

class EditorNewCaption : public EditorTest, public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(EditorNewCaption, CaptionAndTag) {
    const CaptionCase& c = GetParam();
    host.st.CodeBase = c.codeBase;
    const QString key = c.kind == rkZone ? "Zone Properties" : "MY_KEY";
    Form1* e = open(c.kind, key);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->windowTitle(), c.caption);
    // The tag keeps the key exactly as it was passed in, whatever the caption says.
    EXPECT_EQ(e->tag(), key);
    EXPECT_EQ(e->MeObjTyp, c.kind);
}

// A zone's caption depends on the dialect and not on the key: Zone1 is opened with the key "Zone
// Properties" but must show "Area Properties".
INSTANTIATE_TEST_SUITE_P(Kinds, EditorNewCaption,
                         ::testing::Values(CaptionCase{"Mobile", rkMobile, 0, "New Mobile"},
                                           CaptionCase{"Object", rkObject, 0, "New Object"},
                                           CaptionCase{"Location", rkLocation, 1, "New Location"},
                                           CaptionCase{"Zone0", rkZone, 0, "Zone Properties"},
                                           CaptionCase{"Zone1", rkZone, 1, "Area Properties"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorTest, RowsFollowTheConfiguration) {
    Form1* e = open(rkMobile, "MOBILE_0");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->FieldCount, 5);
    ASSERT_EQ(e->rowCount(), 5);
    const QStringList stats = {"Name", "Level", "Aggression", "Pname", "End"};
    const int tags[] = {0, 1, 8, 3, 0};
    // Rows count from 1 and the two arrays from 0, hence the n - 1. Row 3, for example, is
    // Aggression with type 8.
    for (int n = 1; n <= 5; ++n) {
        EXPECT_EQ(e->row(n)->text(0), stats[n - 1]);
        EXPECT_EQ(e->rowType(n), tags[n - 1]);
        EXPECT_EQ(e->rowValue(n), "");
    }
    EXPECT_EQ(e->list()->objectName(), "ListView1");
    EXPECT_EQ(e->list()->headerItem()->text(0), "Stat");
    EXPECT_EQ(e->list()->headerItem()->text(1), "Value");
    // Nothing has been edited yet, so there is nothing to apply, but OK is available from the
    // start.
    EXPECT_FALSE(button(*e, "cmdApply")->isEnabled());
    EXPECT_TRUE(button(*e, "cmdOK")->isEnabled());
    EXPECT_EQ(button(*e, "cmdOK")->text(), "OK");
    EXPECT_EQ(button(*e, "cmdCancel")->text(), "Cancel");
    EXPECT_EQ(button(*e, "cmdApply")->text(), "Apply");
    EXPECT_TRUE(prompts.records.empty());
}

// ---- SetMudObj -----------------------------------------------------------

TEST_F(EditorTest, SetMudObjFillsRowsByPositionWhileTheHeadsLineUp) {
    // The record's own name comes first and is not a row: row 1 takes its value from the Name
    // element and row 2 from Level.
    const std::string s =
        rs({"guard", "Name,0=guard", "Level,1=7", "Aggression,8=", "Pname,3=The guard", "End,0=guard"});
    Form1* e = open(rkMobile, "MOBILE_0", -1);
    ASSERT_NE(e, nullptr);
    e->SetMudObj(RecordElements(s));
    EXPECT_EQ(e->rowValue(1), "guard");
    EXPECT_EQ(e->rowValue(2), "7");
    EXPECT_EQ(e->rowValue(3), "");
    EXPECT_EQ(e->rowValue(4), "The guard");
    EXPECT_EQ(e->rowValue(5), "guard");
    // Every element's head matches its row's definition, so no stored field is left over and no
    // notice is shown.
    EXPECT_EQ(e->keptRowCount(), 0);
    EXPECT_EQ(e->windowTitle(), "[Mobile] guard");
    EXPECT_TRUE(isGrey(valueColour(*e, 5)));
    EXPECT_FALSE(isGrey(valueColour(*e, 1)));
    EXPECT_TRUE(prompts.records.empty());
}

TEST_F(EditorTest, SetMudObjMatchesByStatNameOnceTheHeadsDiffer) {
    // Stored under another configuration: by position, Level would show 7
    // from Other and Aggression nothing from X.
    const std::string s =
        rs({"guard", "Name,0=guard", "Other,1=7", "X,8=", "Pname,3=The guard", "End,0=guard", "Extra,0=old"});
    // The record has to be in the list under this key as well, because the OK below writes it back
    // and the last check reads it from there.
    ASSERT_TRUE(host.z.lists[rkMobile].insertTop("MOBILE_0", "guard"));
    host.z.lists[rkMobile].setRecordString("MOBILE_0", s);
    Form1* e = open(rkMobile, "MOBILE_0", -1);
    ASSERT_NE(e, nullptr);
    e->SetMudObj(RecordElements(s));
    EXPECT_EQ(e->rowValue(1), "guard");
    // The record has no Level, so the row stays empty. The 7 in the same position belongs to Other
    // and must not slip into it.
    EXPECT_EQ(e->rowValue(2), "");
    EXPECT_EQ(e->rowValue(3), "");
    EXPECT_EQ(e->rowValue(4), "The guard");
    EXPECT_EQ(e->rowValue(5), "guard");
    EXPECT_TRUE(isGrey(valueColour(*e, 5)));  // the tied last row is still the last of the fields
    // Other, X and Extra match no configured field. They are kept as extra rows below the five
    // fields, which gives the 8 top-level items checked further down.
    ASSERT_EQ(e->keptRowCount(), 3);
    EXPECT_EQ(e->keptRow(1)->text(0), "Other (not in configuration)");
    EXPECT_EQ(e->keptRow(1)->text(1), "7");
    EXPECT_EQ(e->keptRow(3)->text(0), "Extra (not in configuration)");
    EXPECT_EQ(e->keptRow(3)->text(1), "old");
    EXPECT_EQ(e->list()->topLevelItemCount(), 8);
    // One notice covers all three unmatched fields.
    ASSERT_EQ(prompts.records.size(), 1u);
    EXPECT_EQ(prompts.records[0].title, "Configuration Changed");

    // The kept fields go back into the record with it, in their places:
    // after the fields they followed, and before the tied End.
    click(*e, "cmdOK");
    // Level and Aggression were empty on screen and are stored as 0. Other and X stay behind Name,
    // the field they followed. Extra came after End in the old record but is written before it, so
    // that the tied field remains last.
    EXPECT_EQ(visible(host.z.lists[rkMobile].findByKey("MOBILE_0")->recordString),
              visible(rs({"guard", "Name,0=guard", "Other,1=7", "X,8=", "Level,1=0", "Aggression,8=0",
                          "Pname,3=The guard", "Extra,0=old", "End,0=guard"})));
}

TEST_F(EditorTest, SetMudObjValueAfterFirstValueSepOnly) {
    Form1* e = open(rkLocation, "LOCATION_0", -1);
    ASSERT_NE(e, nullptr);
    // An element without ValueSep is taken whole; a second ValueSep belongs to the value.
    e->SetMudObj({"hall", std::string("Title,3") + ValueSep + "a" + ValueSep + "b", ""});
    EXPECT_EQ(e->rowValue(1), "hall");
    // Only the first separator splits head from value, so Title's element, with a, a separator and
    // b behind its head, keeps everything from the a onwards.
    EXPECT_EQ(e->rowValue(2), QString("a") + QChar(4) + "b");
    EXPECT_EQ(e->rowValue(3), "");  // fewer elements than rows: the rest stay empty
    EXPECT_EQ(e->windowTitle(), "[Location] hall");
    EXPECT_FALSE(isGrey(valueColour(*e, 3)));  // not tied in dialect 0
}

TEST_F(EditorTest, SetMudObjEmptyArrayLeavesRowsEmpty) {
    Form1* e = open(rkObject, "OBJECT_0", -1);
    ASSERT_NE(e, nullptr);
    e->SetMudObj({});
    for (int n = 1; n <= e->rowCount(); ++n) EXPECT_EQ(e->rowValue(n), "");
    // The caption is rewritten even without a name, leaving the kind and a trailing space instead
    // of "New Object".
    EXPECT_EQ(e->windowTitle(), "[Object] ");
}

// ---- zone information ----------------------------------------------------

TEST_F(EditorTest, ZoneSetUpResizesZoneValuesKeepingContents) {
    host.z.ZoneValues = {"castle"};
    Form1* e = open(rkZone, "Zone Properties");
    ASSERT_NE(e, nullptr);
    // Three fields plus two further slots make five, so the single value given above is padded
    // with empty ones. Index 0 belongs to row 1.
    ASSERT_EQ(host.z.ZoneValues.size(), 5u);  // 0 .. FieldCount + 1
    EXPECT_EQ(host.z.ZoneValues[0], "castle");
    EXPECT_EQ(e->rowValue(1), "castle");
    EXPECT_EQ(e->rowValue(2), "");
    // Loading a zone whose name is already set does not change the caption to "[Zone] castle"; in
    // the dialect 1 test, an edit of row 1 does that.
    EXPECT_EQ(e->windowTitle(), "Zone Properties");
}

TEST_F(EditorTest, ZoneSetUpShrinksLongerZoneValues) {
    host.z.ZoneValues = {"a", "b", "c", "d", "e", "f", "g"};
    Form1* e = open(rkZone, "Zone Properties");
    ASSERT_NE(e, nullptr);
    // Seven values are cut to the five slots that three fields need. The first five keep their
    // places and "f" and "g" are dropped.
    EXPECT_EQ(host.z.ZoneValues, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(e->rowValue(3), "c");
}

// ---- unusable configuration ----------------------------------------------

struct BadConfigCase {
    const char* name;
    const char* text;  // the OBJECT section, or "" for no file at all
    // Texts the message must contain, at most three; unused places are null and skipped.
    const char* mustName[3];
    friend std::ostream& operator<<(std::ostream& o, const BadConfigCase& c) { return o << c.name; }
};

class EditorBadConfig : public EditorTest, public ::testing::WithParamInterface<BadConfigCase> {};

TEST_P(EditorBadConfig, SetUpRefusesAndNamesThePlace) {
    const BadConfigCase& c = GetParam();
    TempDir dir;
    const std::string kq = dir.file("bad.kq");
    // For the empty text no file is written, so the path set below names a file that does not
    // exist.
    if (*c.text) writeFile(kq, c.text);
    host.st.FlagFilePath = kq;
    // A marker value: a refused SetUp must leave the zone's values as they were.
    host.z.ZoneValues = {"keep"};

    // SetUp is called directly here because its false result is what the test is about. The editor
    // joins the fixture's list first, since a failing ASSERT would leave the test early.
    auto* e = new Form1(host);
    editors.emplace_back(e);
    EXPECT_FALSE(e->SetUp(rkObject, "OBJECT_0"));
    // Exactly one message, so SetUp stops at the first problem instead of reporting several.
    ASSERT_EQ(prompts.records.size(), 1u);
    EXPECT_EQ(prompts.records[0].title, "Kestrane");
    EXPECT_EQ(prompts.records[0].kind, PromptRecord::Kind::Message);
    for (const char* part : c.mustName) {
        if (part) {
            // The comparison is case-sensitive: the message must say PARAM in capitals although
            // the files write the key in lower case.
            EXPECT_TRUE(prompts.records[0].text.contains(part)) << prompts.records[0].text.toStdString();
        }
    }
    // The path is required in every case, including the one where the file is missing.
    EXPECT_TRUE(prompts.records[0].text.contains(QString::fromStdString(kq)));
    EXPECT_FALSE(host.closeAllEnabled);
    EXPECT_EQ(host.z.ZoneValues, std::vector<std::string>{"keep"});
    EXPECT_EQ(host.z.lists[1].count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Configurations, EditorBadConfig,
    ::testing::Values(
        BadConfigCase{"MissingParam", "[OBJECT]\nP1=Name,0\n", {"OBJECT", "PARAM", nullptr}},
        BadConfigCase{"NonNumericParam", "[OBJECT]\nparam=two\nP1=Name,0\n", {"OBJECT", "PARAM", nullptr}},
        BadConfigCase{"MissingDefinition", "[OBJECT]\nparam=2\nP1=Name,0\n", {"OBJECT", "P2", nullptr}},
        BadConfigCase{"NoComma", "[OBJECT]\nparam=1\nP1=Name\n", {"OBJECT", "P1", nullptr}},
        BadConfigCase{"RepeatedStat", "[OBJECT]\nparam=2\nP1=Name,0\nP2=Name,3\n", {"OBJECT", "P2", nullptr}},
        // The editor would read these as type 0 and 4, but no save of the
        // record could read them again.
        BadConfigCase{"TypeCodeNotANumber",
                      "[OBJECT]\nparam=2\nP1=Name,0\nP2=Desc,abc\n",
                      {"OBJECT", "P2", "Desc,abc"}},
        BadConfigCase{
            "TypeCodeFraction", "[OBJECT]\nparam=2\nP1=Name,0\nP2=Desc,3.5\n", {"OBJECT", "P2", "Desc,3.5"}},
        BadConfigCase{
            "TwoCommas", "[OBJECT]\nparam=2\nP1=Name,0\nP2=Desc,bar,4\n", {"OBJECT", "P2", "Desc,bar,4"}},
        BadConfigCase{"NoFile", "", {nullptr, nullptr, nullptr}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorTest, ZoneConfigurationUnusableLeavesZoneValues) {
    TempDir dir;
    const std::string kq = dir.file("bad.kq");
    writeFile(kq, "[ZONE]\nparam=x\n");
    host.st.FlagFilePath = kq;
    host.z.ZoneValues = {"castle"};
    auto* e = new Form1(host);
    editors.emplace_back(e);
    EXPECT_FALSE(e->SetUp(rkZone, "Zone Properties"));
    // Still one element: the field count is unusable, so SetUp must give up before it resizes the
    // values to fit the fields.
    EXPECT_EQ(host.z.ZoneValues, std::vector<std::string>{"castle"});
}

}  // namespace
