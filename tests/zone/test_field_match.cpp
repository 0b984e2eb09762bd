// A record's stored fields against a configuration that has changed since it
// was stored: by position while the heads line up, by stat name once they do
// not; fields the configuration lacks kept in their places.
#include <gtest/gtest.h>

#include <ostream>

#include "TestSupport.h"
#include "zone/FieldMatch.h"

namespace {

// "Name,0=guard" is a stored field; "=guard" one without a head.
std::vector<StoredField> stored(std::initializer_list<std::string> parts) {
    std::vector<StoredField> out;
    for (const std::string& p : parts) {
        const size_t eq = p.find('=');
        out.push_back({p.substr(0, eq), p.substr(eq + 1)});
    }
    return out;
}

// "Name,0" definitions as the editor reads them.
std::vector<EditorField> config(std::initializer_list<std::string> defs) {
    std::vector<EditorField> out;
    for (const std::string& d : defs)
        out.push_back({d.substr(0, d.find(',')), NormaliseTypeCode(d.substr(d.find(',') + 1))});
    return out;
}

struct Kept {
    std::string head, value;
    size_t after;
    bool operator==(const Kept&) const = default;
    friend std::ostream& operator<<(std::ostream& o, const Kept& k) {
        return o << k.head << "=" << k.value << "@" << k.after;
    }
};

struct MatchCase {
    const char* name;
    std::vector<StoredField> record;
    std::vector<EditorField> fields;
    bool tied;
    bool linedUp;
    std::vector<std::string> values;
    std::vector<Kept> kept;
    friend std::ostream& operator<<(std::ostream& o, const MatchCase& c) { return o << c.name; }
};

class FieldMatchRule : public ::testing::TestWithParam<MatchCase> {};

TEST_P(FieldMatchRule, ValuesAndKeptFields) {
    const MatchCase& c = GetParam();
    const FieldMatch m = MatchFields(c.record, c.fields, c.tied);
    EXPECT_EQ(m.linedUp, c.linedUp);
    EXPECT_EQ(m.values, c.values);
    ASSERT_EQ(m.found.size(), c.fields.size());
    std::vector<Kept> kept;
    for (const KeptField& k : m.kept) kept.push_back({k.head, k.value, k.after});
    EXPECT_EQ(kept, c.kept);
}

const std::vector<EditorField> kMobile = config({"Name,0", "Level,1", "Pflags,2", "End,0"});
const std::vector<StoredField> kGuard = stored({"Name,0=guard", "Level,1=10", "Pflags,2=90", "End,0=guard"});

INSTANTIATE_TEST_SUITE_P(
    Cases, FieldMatchRule,
    ::testing::Values(
        MatchCase{"HeadsLineUp", kGuard, kMobile, true, true, {"guard", "10", "90", "guard"}, {}},
        // Elements without a head are the fields at their places.
        MatchCase{"HeadlessByPosition",
                  stored({"=guard", "=10", "Pflags,2=90", "=guard"}),
                  kMobile,
                  true,
                  true,
                  {"guard", "10", "90", "guard"},
                  {}},
        // The loader writes the definition text as the head: " 1" is 1.
        MatchCase{"TypeTextReadAsTheEditorReadsIt",
                  stored({"Name,0=a", "Level, 1=2", "Pflags,2=", "End,0=a"}),
                  kMobile,
                  true,
                  true,
                  {"a", "2", "", "a"},
                  {}},
        // A field inserted before Level no longer moves
        // every value one row down.
        MatchCase{"FieldInserted",
                  kGuard,
                  config({"Name,0", "Title,3", "Level,1", "Pflags,2", "End,0"}),
                  true,
                  false,
                  {"guard", "", "10", "90", "guard"},
                  {}},
        MatchCase{"FieldRemovedIsKeptInItsPlace",
                  kGuard,
                  config({"Name,0", "Pflags,2", "End,0"}),
                  true,
                  false,
                  {"guard", "90", "guard"},
                  {{"Level,1", "10", 1}}},
        MatchCase{"FieldsReordered",
                  kGuard,
                  config({"Name,0", "Pflags,2", "Level,1", "End,0"}),
                  true,
                  false,
                  {"guard", "90", "10", "guard"},
                  {}},
        // Same place, another type: the value follows its name, the head
        // is the configuration's once stored again.
        MatchCase{"TypeChanged",
                  kGuard,
                  config({"Name,0", "Level,3", "Pflags,2", "End,0"}),
                  true,
                  false,
                  {"guard", "10", "90", "guard"},
                  {}},
        MatchCase{"LetterCaseIgnored",
                  kGuard,
                  config({"NAME,0", "level,1", "PFlags,2", "end,0"}),
                  true,
                  false,
                  {"guard", "10", "90", "guard"},
                  {}},
        // The name is the first field and a tied last field repeats it,
        // whatever either is called now.
        MatchCase{"NameAndTiedEndRenamed",
                  kGuard,
                  config({"MOBILE,0", "Level,1", "Pflags,2", "ENDMOBILE,0"}),
                  true,
                  false,
                  {"guard", "10", "90", "guard"},
                  {}},
        MatchCase{"UntiedLastRenamedIsKept",
                  stored({"Id,0=gate", "Title,3=Gate", "Old,7=yard"}),
                  config({"Id,0", "Title,3", "North,7"}),
                  false,
                  false,
                  {"gate", "Gate", ""},
                  {{"Old,7", "yard", 2}}},
        MatchCase{"TiedLastMissingRepeatsTheName",
                  stored({"Name,0=guard", "Level,1=10"}),
                  config({"Name,0", "Level,1", "End,0"}),
                  true,
                  false,
                  {"guard", "10", "guard"},
                  {}},
        MatchCase{"FieldAddedAtTheEnd",
                  stored({"Id,0=gate", "Title,3=Gate"}),
                  config({"Id,0", "Title,3", "North,7"}),
                  false,
                  false,
                  {"gate", "Gate", ""},
                  {}},
        // A kept field stays after the name and before a tied last field,
        // where the file has it inside the record.
        MatchCase{"KeptNeverBeforeTheNameNorAfterTiedEnd",
                  stored({"Speed,1=5", "Name,0=guard", "End,0=guard", "Sex,0=m"}),
                  config({"Name,0", "End,0"}),
                  true,
                  false,
                  {"guard", "guard"},
                  {{"Speed,1", "5", 1}, {"Sex,0", "m", 1}}},
        MatchCase{"KeptAfterTheFieldItFollowed",
                  stored({"Name,0=guard", "A,3=a", "Level,1=10", "B,3=b", "C,3=c", "End,0=guard"}),
                  config({"Name,0", "Level,1", "End,0"}),
                  true,
                  false,
                  {"guard", "10", "guard"},
                  {{"A,3", "a", 1}, {"B,3", "b", 2}, {"C,3", "c", 2}}},
        // Only the first of two stored fields of one name fills it.
        MatchCase{"RepeatedStatKeptOnce",
                  stored({"Name,0=guard", "Level,1=1", "LEVEL,1=2", "End,0=guard"}),
                  config({"Name,0", "Level,1", "End,0"}),
                  true,
                  false,
                  {"guard", "1", "guard"},
                  {{"LEVEL,1", "2", 2}}},
        // An element past the last field without a head has nowhere to go
        // and nothing to be stored under.
        MatchCase{"HeadlessPastTheFieldsDropped",
                  stored({"=hall", "=Hall", "=stray"}),
                  config({"Id,0", "Title,3"}),
                  false,
                  false,
                  {"hall", "Hall"},
                  {}},
        MatchCase{"EmptyRecord", {}, kMobile, true, false, {"", "", "", ""}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FieldMatch, StoredFieldsCutAtTheFirstValueSep) {
    const std::string vs(1, ValueSep);
    const std::vector<StoredField> f =
        StoredFields({"Name,0" + vs + "guard", "Desc,3" + vs + "a" + vs + "b", "bare", ""});
    ASSERT_EQ(f.size(), 3u);  // the trailing empty element is no field
    EXPECT_EQ(f[0].head, "Name,0");
    EXPECT_EQ(f[1].value, "a" + vs + "b");
    EXPECT_EQ(f[2].head, "");
    EXPECT_EQ(f[2].value, "bare");
    EXPECT_TRUE(StoredFields({}).empty());
}

TEST(FieldMatch, HeadIsComparesStatNameAndTypeCode) {
    EXPECT_TRUE(HeadIs("Level,1", {"Level", 1}));
    EXPECT_TRUE(HeadIs("Foo,250", {"Foo", 99}));  // clamped as the editor clamps it
    EXPECT_FALSE(HeadIs("Level,3", {"Level", 1}));
    EXPECT_FALSE(HeadIs("level,1", {"Level", 1}));
    EXPECT_FALSE(HeadIs("Levels,1", {"Level", 1}));
    EXPECT_FALSE(HeadIs("Level", {"Level", 1}));
}

// Stored again, the kept fields come back where they stood; the RecordString
// the document builds from them is what the writer walks.
TEST(FieldMatch, KeptFieldsStoredInTheirPlaces) {
    const FieldMatch m = MatchFields(stored({"Name,0=guard", "A,3=a", "Level,1=10", "B,3=b", "End,0=guard"}),
                                     config({"Name,0", "Title,3", "Level,1", "End,0"}), true);
    std::vector<FieldValue> fields = {
        {"Name,0", "guard"}, {"Title,3", ""}, {"Level,1", "10"}, {"End,0", "guard"}};
    const std::vector<FieldValue> out = WithKeptFields(fields, m.kept);
    std::vector<std::string> heads;
    for (const FieldValue& f : out) heads.push_back(f.head + "=" + f.value);
    EXPECT_EQ(heads, (std::vector<std::string>{"Name,0=guard", "A,3=a", "Title,3=", "Level,1=10", "B,3=b",
                                               "End,0=guard"}));
    EXPECT_EQ(WithKeptFields(fields, {}).size(), fields.size());
}

}  // namespace

// What a loaded record's file held follows its fields by stat name when the
// record is committed again: untouched fields keep their state wherever the
// configuration moved them, touched ones and new ones follow the writer.
TEST(PresenceAfterCommit, FollowsFieldsByNameAndResetsTouchedOnes) {
    const FieldPresence::State in = FieldPresence::InFile, out = FieldPresence::NotInFile,
                               ed = FieldPresence::Edited;
    // guard: Pname held, Speed left out, Level held.
    const std::string old =
        BuildRecordString("guard", {{"Pname,3", "Guard"}, {"Speed,1", ""}, {"Level,1", "3"}});
    const unsigned char held[] = {1, 0, 1};
    const FieldPresence before(held, 3);
    struct Case {
        const char* what;
        std::vector<std::string> heads;
        std::vector<bool> touched;
        std::vector<FieldPresence::State> want;
    };
    const Case cases[] = {
        {"same fields, none touched",
         {"Pname,3", "Speed,1", "Level,1"},
         {false, false, false},
         {in, out, in}},
        {"Level edited", {"Pname,3", "Speed,1", "Level,1"}, {false, false, true}, {in, out, ed}},
        {"a field inserted ahead",
         {"Mflags,2", "Pname,3", "Speed,1", "Level,1"},
         {false, false, false, false},
         {ed, in, out, in}},
        {"fields reordered", {"Level,1", "Speed,1", "Pname,3"}, {false, false, false}, {in, out, in}},
        {"Speed gone from the configuration", {"Pname,3", "Level,1"}, {false, false}, {in, in}},
    };
    for (const Case& c : cases) {
        const FieldPresence after = PresenceAfterCommit(before, old, c.heads, c.touched);
        ASSERT_EQ(after.size(), c.want.size()) << c.what;
        for (size_t i = 0; i < c.want.size(); ++i)
            EXPECT_EQ(after.state(i), c.want[i]) << c.what << ", field " << i;
    }
    // A record made in the editor has no file to follow.
    EXPECT_FALSE(PresenceAfterCommit(FieldPresence(), old, {"Pname,3"}, {false}).fromFile());
}
