// The zone model: kinds, record lists, RecordStrings, zone values.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>

#include "TestSupport.h"
#include "zone/Zone.h"

namespace {
const std::string FS(1, FieldSep);
const std::string VS(1, ValueSep);

std::vector<std::string> keysInPositionOrder(const RecordList& l) {
    std::vector<std::string> keys;
    for (size_t p = 1; p <= l.count(); ++p) keys.push_back(l.at(p).key);
    return keys;
}

// Records every notification, so tests can check that they come in pairs.
class RecordingObserver : public RecordListObserver {
public:
    void beginReset() override { log.push_back("beginReset"); }
    void endReset() override { log.push_back("endReset"); }
    void beginInsertTop() override { log.push_back("beginInsertTop"); }
    void endInsertTop() override { log.push_back("endInsertTop"); }
    void beginInsert(size_t position) override { log.push_back("beginInsert " + std::to_string(position)); }
    void endInsert() override { log.push_back("endInsert"); }
    void beginRemove(size_t position) override { log.push_back("beginRemove " + std::to_string(position)); }
    void endRemove() override { log.push_back("endRemove"); }
    void changed(size_t position) override { log.push_back("changed " + std::to_string(position)); }
    void headerChanged() override { log.push_back("headerChanged"); }
    std::vector<std::string> log;
};
}  // namespace

// ---- kinds

struct KindCase {
    long long number;  // as a stored value or a menu's index gives it
    std::string section, proper, lower, header, autoKey;
};

class Kinds : public ::testing::TestWithParam<KindCase> {};

// A number that names no kind is refused at the border; the texts of the
// missing kind are empty.
TEST_P(Kinds, NameTheKindInEveryCase) {
    const KindCase& c = GetParam();
    const std::optional<RecordKind> read = RecordKindFromNumber(c.number);
    EXPECT_EQ(read.has_value(), c.number >= 0 && c.number <= 3);
    const RecordKind kind = read.value_or(rkNone);
    if (read) {
        EXPECT_EQ(static_cast<long long>(kind), c.number);
        EXPECT_EQ(KindSections[static_cast<size_t>(kind)], c.section);
    }
    EXPECT_EQ(KindProper(kind), c.proper);
    EXPECT_EQ(KindLower(kind), c.lower);
    EXPECT_EQ(ListHeaderPrefix(kind), c.header);
    EXPECT_EQ(AutoKeyPrefix(kind), c.autoKey);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Kinds,
    ::testing::Values(KindCase{0, "MOBILE", "Mobile", "mobile", "Mobiles: ", "MOBILE_"},
                      KindCase{1, "OBJECT", "Object", "object", "Objects: ", "OBJECT_"},
                      KindCase{2, "LOCATION", "Location", "location", "Locations: ", "LOCATION_"},
                      KindCase{3, "ZONE", "Zone", "zone", "", ""}, KindCase{4, "", "", "", "", ""},
                      KindCase{-1, "", "", "", "", ""}, KindCase{1LL << 40, "", "", "", "", ""}));

// ---- RecordString

TEST(RecordString, TwoFieldExampleIs23Characters) {
    const std::string rs = BuildRecordString("goblin", {{"A,0", "goblin"}, {"B,3", ""}});
    EXPECT_EQ(rs.size(), 23u);
    EXPECT_EQ(visible(rs), "goblin<FS>A,0<VS>goblin<FS>B,3<VS><FS>");
    EXPECT_EQ(rs, "goblin" + FS + "A,0" + VS + "goblin" + FS + "B,3" + VS + FS);
}

TEST(RecordString, HoldsOneSeparatorPairPerField) {
    std::vector<FieldValue> fields;
    for (int i = 0; i < 7; ++i) fields.push_back({"F" + std::to_string(i) + ",0", i % 2 ? "" : "v"});
    const std::string rs = BuildRecordString("name", fields);
    EXPECT_EQ(std::count(rs.begin(), rs.end(), FieldSep), 8);
    EXPECT_EQ(std::count(rs.begin(), rs.end(), ValueSep), 7);
    EXPECT_EQ(rs.back(), FieldSep);
    EXPECT_EQ(visible(BuildRecordString("", {})), "<FS>");
}

TEST(RecordString, SplitKeepsEveryPiece) {
    const std::string rs = BuildRecordString("goblin", {{"A,0", "goblin"}, {"B,3", ""}});
    EXPECT_EQ(SplitRecordString(rs),
              (std::vector<std::string>{"goblin", "A,0" + VS + "goblin", "B,3" + VS, ""}));
    EXPECT_EQ(RecordElements(rs), (std::vector<std::string>{"A,0" + VS + "goblin", "B,3" + VS, ""}));
    EXPECT_EQ(SplitRecordString(""), (std::vector<std::string>{""}));
    EXPECT_EQ(SplitRecordString("no separator"), (std::vector<std::string>{"no separator"}));
    EXPECT_EQ(RecordElements(""), (std::vector<std::string>{""}));
    EXPECT_EQ(RecordElements("name" + FS), (std::vector<std::string>{""}));
}

struct UnsafeCase {
    const char* name;
    std::string value;
    std::string safe;
};

class UnsafeValues : public ::testing::TestWithParam<UnsafeCase> {};

TEST_P(UnsafeValues, NeverSplitARecordString) {
    const UnsafeCase& c = GetParam();
    EXPECT_EQ(SafeValue(c.value), c.safe);
    const std::string rs =
        BuildRecordString(c.value, {{"A,0", c.value}, {"B" + c.value + ",3", c.value}, {"C,1", "7"}});
    const auto pieces = SplitRecordString(rs);
    ASSERT_EQ(pieces.size(), 5u) << visible(rs);
    EXPECT_EQ(pieces[0], c.safe);
    for (size_t i = 1; i <= 3; ++i)
        EXPECT_EQ(std::count(pieces[i].begin(), pieces[i].end(), ValueSep), 1) << i;
    EXPECT_EQ(pieces[1], "A,0" + VS + c.safe);
    EXPECT_EQ(pieces[2], "B" + c.safe + ",3" + VS + c.safe);
    EXPECT_EQ(pieces[3], "C,1" + VS + "7");
    EXPECT_EQ(pieces[4], "");
}

INSTANTIATE_TEST_SUITE_P(Cases, UnsafeValues,
                         ::testing::Values(UnsafeCase{"Plain", "goblin", "goblin"},
                                           UnsafeCase{"FieldSepInside", "gob" + FS + "lin", "gob lin"},
                                           UnsafeCase{"ValueSepInside", "gob" + VS + "lin", "gob lin"},
                                           UnsafeCase{"BothAtEnds", FS + "x" + VS, " x "},
                                           UnsafeCase{"OnlySeparators", VS + FS + VS, "   "},
                                           UnsafeCase{"OtherControlKept", "a\tb\x01", "a\tb\x01"},
                                           UnsafeCase{"HighBytesKept", "caf\xe9", "caf\xe9"}),
                         [](const ::testing::TestParamInfo<UnsafeCase>& i) {
                             return std::string(i.param.name);
                         });

// ---- RecordList

TEST(RecordList, StartsEmptyWithCounterAndHeader) {
    for (const RecordKind kind : ListKinds) {
        RecordList l(kind);
        EXPECT_EQ(l.kind(), kind);
        EXPECT_EQ(l.count(), 0u);
        EXPECT_EQ(l.keyCounter(), "0");
        EXPECT_EQ(l.headerCaption(), ListHeaderPrefix(kind) + "0");
        EXPECT_EQ(l.selected(), nullptr);
        EXPECT_EQ(l.findByKey("x"), nullptr);
        EXPECT_EQ(l.findByText("x"), nullptr);
    }
}

TEST(RecordList, InsertTopPutsNewestAtPositionOne) {
    RecordList l(rkMobile);
    ASSERT_TRUE(l.insertTop("MOBILE_0", "goblin"));
    ASSERT_TRUE(l.insertTop("MOBILE_1", "orc"));
    ASSERT_TRUE(l.insertTop("MOBILE_2", "troll"));
    EXPECT_EQ(l.count(), 3u);
    EXPECT_EQ(keysInPositionOrder(l), (std::vector<std::string>{"MOBILE_2", "MOBILE_1", "MOBILE_0"}));
    EXPECT_EQ(l.at(1).text, "troll");
    EXPECT_EQ(l.at(3).text, "goblin");
    EXPECT_EQ(l.at(1).recordString, "");
    EXPECT_EQ(l.positionOfKey("MOBILE_0"), 3u);
    EXPECT_EQ(l.positionOfKey("MOBILE_2"), 1u);
    EXPECT_EQ(l.positionOfKey("nope"), 0u);
}

TEST(RecordList, DuplicateKeyRefusedAndListUnchanged) {
    RecordList l(rkObject);
    ASSERT_TRUE(l.insertTop("OBJECT_0", "sword"));
    ASSERT_TRUE(l.insertTop("OBJECT_1", "shield"));
    ASSERT_TRUE(l.setRecordString("OBJECT_0", "sword" + FS));
    RecordingObserver obs;
    l.setObserver(&obs);
    EXPECT_FALSE(l.insertTop("OBJECT_0", "other"));
    EXPECT_TRUE(obs.log.empty());
    EXPECT_EQ(l.count(), 2u);
    EXPECT_EQ(keysInPositionOrder(l), (std::vector<std::string>{"OBJECT_1", "OBJECT_0"}));
    EXPECT_EQ(l.findByKey("OBJECT_0")->text, "sword");
    EXPECT_EQ(l.findByKey("OBJECT_0")->recordString, "sword" + FS);
    EXPECT_EQ(l.findByText("other"), nullptr);
    l.setObserver(nullptr);
}

TEST(RecordList, ReplaceAndRecordStringByKey) {
    RecordList l(rkMobile);
    l.insertTop("k", "goblin");
    EXPECT_TRUE(l.setRecordString("k", "rs"));
    EXPECT_EQ(l.findByKey("k")->recordString, "rs");
    EXPECT_TRUE(l.replace({"k", "hobgoblin", "rs2"}));
    EXPECT_EQ(l.findByKey("k")->text, "hobgoblin");
    EXPECT_EQ(l.findByKey("k")->recordString, "rs2");
    EXPECT_FALSE(l.replace({"missing", "x", ""}));
    EXPECT_FALSE(l.setRecordString("missing", "x"));
    EXPECT_EQ(l.findByText("goblin"), nullptr);
    EXPECT_EQ(l.findByText("HOBGOBLIN")->key, "k");
}

TEST(RecordList, LookupsStayRightAfterRemoves) {
    RecordList l(rkLocation);
    for (int i = 0; i < 6; ++i) l.insertTop("L" + std::to_string(i), "room" + std::to_string(i));
    // Positions: L5 L4 L3 L2 L1 L0
    EXPECT_TRUE(l.remove("L3"));
    EXPECT_TRUE(l.remove("L5"));  // the top
    EXPECT_TRUE(l.remove("L0"));  // the bottom
    EXPECT_FALSE(l.remove("L3"));
    EXPECT_EQ(keysInPositionOrder(l), (std::vector<std::string>{"L4", "L2", "L1"}));
    for (size_t p = 1; p <= l.count(); ++p) {
        const std::string& key = l.at(p).key;
        EXPECT_EQ(l.positionOfKey(key), p);
        ASSERT_NE(l.findByKey(key), nullptr);
        EXPECT_EQ(l.findByKey(key)->text, "room" + key.substr(1));
        EXPECT_EQ(l.findByText("ROOM" + key.substr(1))->key, key);
    }
    EXPECT_EQ(l.findByKey("L3"), nullptr);
    EXPECT_EQ(l.findByText("room3"), nullptr);
    // A removed key may be used again.
    EXPECT_TRUE(l.insertTop("L3", "again"));
    EXPECT_EQ(l.positionOfKey("L3"), 1u);
    EXPECT_EQ(l.positionOfKey("L1"), 4u);
}

TEST(RecordList, FindByTextIgnoresCaseAndTakesTheFirstPosition) {
    RecordList l(rkMobile);
    l.insertTop("a", "Goblin");
    l.insertTop("b", "orc");
    l.insertTop("c", "GOBLIN");
    l.insertTop("d", "goblins");
    ASSERT_NE(l.findByText("goblin"), nullptr);
    EXPECT_EQ(l.findByText("goblin")->key, "c");  // position 2, before "a" at position 4
    EXPECT_EQ(l.findByText("Orc")->key, "b");
    EXPECT_EQ(l.findByText("gob"), nullptr);
    EXPECT_EQ(l.findByText(""), nullptr);
    l.remove("c");
    EXPECT_EQ(l.findByText("goblin")->key, "a");
    l.replace({"b", "goblin", ""});
    EXPECT_EQ(l.findByText("goblin")->key, "b");  // b is above a
    EXPECT_EQ(l.findByText("orc"), nullptr);
    l.clear();
    EXPECT_EQ(l.findByText("goblin"), nullptr);
}

TEST(RecordList, FindDuplicateIsExactAndSkipsOwnKey) {
    RecordList l(rkMobile);
    l.insertTop("MOBILE_0", "goblin");
    l.insertTop("MOBILE_1", "Orc");
    EXPECT_EQ(l.findDuplicate("goblin", "MOBILE_0"), nullptr);  // its own entry
    ASSERT_NE(l.findDuplicate("goblin", "MOBILE_9"), nullptr);
    EXPECT_EQ(l.findDuplicate("goblin", "MOBILE_9")->key, "MOBILE_0");
    EXPECT_EQ(l.findDuplicate("Goblin", "MOBILE_9"), nullptr);  // letter case counts
    EXPECT_EQ(l.findDuplicate("orc", "MOBILE_0"), nullptr);
    EXPECT_EQ(l.findDuplicate("Orc", "MOBILE_0")->key, "MOBILE_1");
    l.insertTop("MOBILE_2", "goblin");  // a loaded file may hold the same name twice
    EXPECT_EQ(l.findDuplicate("goblin", "MOBILE_2")->key, "MOBILE_0");
    EXPECT_EQ(l.findDuplicate("goblin", "MOBILE_0")->key, "MOBILE_2");
    EXPECT_EQ(l.findDuplicate("goblin", "")->key, "MOBILE_2");
}

TEST(RecordList, SameNameInAnotherKindIsNoDuplicate) {
    Zone z;
    z.lists[rkMobile].insertTop("MOBILE_0", "chest");
    EXPECT_EQ(z.lists[rkObject].findDuplicate("chest", "OBJECT_0"), nullptr);
    EXPECT_TRUE(z.lists[rkObject].insertTop("OBJECT_0", "chest"));
}

TEST(RecordList, NextAutoKeyAdvancesTheCounter) {
    RecordList l(rkMobile);
    EXPECT_EQ(l.nextAutoKey(), "MOBILE_0");
    EXPECT_EQ(l.keyCounter(), "1");
    l.setKeyCounter("3");
    EXPECT_EQ(l.nextAutoKey(), "MOBILE_3");
    EXPECT_EQ(l.keyCounter(), "4");
    // Taken but never used (editor cancelled): the next one is still new.
    EXPECT_EQ(l.nextAutoKey(), "MOBILE_4");
    RecordList loc(rkLocation);
    loc.setKeyCounter("99");
    EXPECT_EQ(loc.nextAutoKey(), "LOCATION_99");
    EXPECT_EQ(loc.keyCounter(), "100");
}

TEST(RecordList, NextAutoKeyPassesOverTypedKeys) {
    RecordList l(rkMobile);
    l.insertTop("MOBILE_3", "typed");
    l.insertTop("MOBILE_4", "typed too");
    l.setKeyCounter("3");
    EXPECT_EQ(l.nextAutoKey(), "MOBILE_5");
    EXPECT_EQ(l.keyCounter(), "6");
    EXPECT_TRUE(l.insertTop("MOBILE_5", "auto"));
}

TEST(RecordList, NextAutoKeyWithUnreadableCounterStartsAtZero) {
    RecordList l(rkObject);
    l.setKeyCounter("x1");
    EXPECT_EQ(l.nextAutoKey(), "OBJECT_0");
    EXPECT_EQ(l.keyCounter(), "1");
    l.setKeyCounter("99999999999999999999999999");
    EXPECT_EQ(l.nextAutoKey(), "OBJECT_0");
}

TEST(RecordList, HeaderCaptions) {
    RecordList l(rkObject);
    l.insertTop("a", "x");
    l.insertTop("b", "y");
    EXPECT_EQ(l.headerCaption(), "Objects: 0");  // brought up to date by the caller
    l.updateHeader();
    EXPECT_EQ(l.headerCaption(), "Objects: 2");
    l.setHeaderCaption("Mobiles: 17");
    l.resetHeader();
    EXPECT_EQ(l.headerCaption(), "Mobiles: 0");
    l.setHeaderCaption("NoBlank");
    l.resetHeader();
    EXPECT_EQ(l.headerCaption(), "0");
    l.setHeaderCaption("Two words here");
    l.resetHeader();
    EXPECT_EQ(l.headerCaption(), "Two 0");
}

TEST(RecordList, Selection) {
    RecordList l(rkMobile);
    l.insertTop("a", "x");
    l.insertTop("b", "y");
    l.select("a");
    ASSERT_NE(l.selected(), nullptr);
    EXPECT_EQ(l.selected()->key, "a");
    EXPECT_EQ(l.selectedKey(), "a");
    l.select("missing");
    EXPECT_EQ(l.selected(), nullptr);
    l.select("b");
    l.remove("b");
    EXPECT_EQ(l.selected(), nullptr);
    l.select("a");
    l.clear();
    EXPECT_EQ(l.selected(), nullptr);
}

TEST(RecordList, AppendLoadedKeepsFileOrderWithLastOnTop) {
    RecordList l(rkMobile);
    std::vector<RecordEntry> loaded;
    for (int i = 0; i < 3; ++i)
        loaded.push_back({l.nextAutoKey(), "mob" + std::to_string(i), "rs" + std::to_string(i)});
    EXPECT_TRUE(l.appendLoaded(std::move(loaded)));
    EXPECT_EQ(keysInPositionOrder(l), (std::vector<std::string>{"MOBILE_2", "MOBILE_1", "MOBILE_0"}));
    EXPECT_EQ(l.at(3).text, "mob0");
    EXPECT_EQ(l.at(1).recordString, "rs2");
    EXPECT_EQ(l.keyCounter(), "3");
    EXPECT_EQ(l.nextAutoKey(), "MOBILE_3");
    EXPECT_EQ(l.findByText("MOB1")->key, "MOBILE_1");
    EXPECT_EQ(l.positionOfKey("MOBILE_0"), 3u);
    EXPECT_EQ(l.findDuplicate("mob0", "MOBILE_3")->key, "MOBILE_0");
}

TEST(RecordList, AppendLoadedRefusesKeysInUse) {
    RecordList l(rkMobile);
    l.insertTop("MOBILE_0", "first");
    std::vector<RecordEntry> loaded = {
        {"MOBILE_0", "clash", ""}, {"MOBILE_1", "new", ""}, {"MOBILE_1", "again", ""}};
    EXPECT_FALSE(l.appendLoaded(std::move(loaded)));
    EXPECT_EQ(l.count(), 2u);
    EXPECT_EQ(l.findByKey("MOBILE_0")->text, "first");
    EXPECT_EQ(l.findByKey("MOBILE_1")->text, "new");
    EXPECT_EQ(l.findByText("clash"), nullptr);
    EXPECT_EQ(l.findByText("again"), nullptr);
}

// The bulk fill leaves the lookups to be built on first use: every finder and
// every change must see the loaded entries as if they had been indexed.
TEST(RecordList, LoadRecordStringsKeysAndFindsLikeAppendLoaded) {
    RecordList l(rkObject);
    l.loadRecordStrings({"sword" + FS + "a" + VS + "1" + FS, "Shield" + FS, "sword" + FS, FS});
    EXPECT_EQ(keysInPositionOrder(l),
              (std::vector<std::string>{"OBJECT_3", "OBJECT_2", "OBJECT_1", "OBJECT_0"}));
    EXPECT_EQ(l.at(4).text, "sword");
    EXPECT_EQ(l.at(4).recordString, "sword" + FS + "a" + VS + "1" + FS);
    EXPECT_EQ(l.at(1).text, "");
    EXPECT_EQ(l.keyCounter(), "4");
    ASSERT_NE(l.findByKey("OBJECT_1"), nullptr);
    EXPECT_EQ(l.findByKey("OBJECT_1")->text, "Shield");
    EXPECT_EQ(l.positionOfKey("OBJECT_0"), 4u);
    EXPECT_EQ(l.findByText("SHIELD")->key, "OBJECT_1");
    EXPECT_EQ(l.findByText("sword")->key, "OBJECT_2");  // the newer of the two
    EXPECT_EQ(l.findDuplicate("sword", "OBJECT_2")->key, "OBJECT_0");
    EXPECT_FALSE(l.insertTop("OBJECT_2", "clash"));
    EXPECT_EQ(l.nextAutoKey(), "OBJECT_4");
}

TEST(RecordList, LoadRecordStringsChangesFirstThingAfterLoad) {
    // Each change made before any lookup must still find the loaded entries.
    RecordList a(rkMobile);
    a.loadRecordStrings({"one" + FS, "two" + FS});
    EXPECT_TRUE(a.remove("MOBILE_0"));
    EXPECT_EQ(a.count(), 1u);
    EXPECT_EQ(a.findByText("one"), nullptr);
    RecordList b(rkMobile);
    b.loadRecordStrings({"one" + FS, "two" + FS});
    EXPECT_TRUE(b.replace({"MOBILE_1", "three", "three" + FS}));
    EXPECT_EQ(b.findByText("two"), nullptr);
    EXPECT_EQ(b.findByText("three")->key, "MOBILE_1");
    RecordList c(rkMobile);
    c.loadRecordStrings({"one" + FS});
    c.select("MOBILE_0");
    ASSERT_NE(c.selected(), nullptr);
    EXPECT_EQ(c.selected()->text, "one");
    RecordList d(rkMobile);
    d.loadRecordStrings({"one" + FS});
    EXPECT_TRUE(d.setRecordString("MOBILE_0", "x"));
    EXPECT_EQ(d.at(1).recordString, "x");
    // A list that already holds entries gets fresh keys past them.
    RecordList e(rkMobile);
    e.insertTop("MOBILE_0", "typed");
    e.loadRecordStrings({"loaded" + FS});
    EXPECT_EQ(e.count(), 2u);
    EXPECT_EQ(e.at(1).key, "MOBILE_1");
    EXPECT_EQ(e.findByText("loaded")->key, "MOBILE_1");
    // Cleared after a load, the list starts over.
    d.clear();
    EXPECT_EQ(d.findByKey("MOBILE_0"), nullptr);
    EXPECT_TRUE(d.insertTop("MOBILE_0", "new"));
    EXPECT_EQ(d.findByText("new")->key, "MOBILE_0");
}

TEST(RecordList, ObserverSeesPairedNotifications) {
    RecordList l(rkMobile);
    RecordingObserver obs;
    l.setObserver(&obs);
    l.insertTop("a", "x");
    l.insertTop("b", "y");
    l.replace({"a", "z", ""});
    l.remove("a");
    l.updateHeader();
    l.appendLoaded({{"c", "w", ""}});
    l.clear();
    l.remove("nothing");
    l.replace({"nothing", "t", ""});
    EXPECT_EQ(obs.log,
              (std::vector<std::string>{"beginInsertTop", "endInsertTop", "beginInsertTop", "endInsertTop",
                                        "changed 2", "beginRemove 2", "endRemove", "headerChanged",
                                        "beginReset", "endReset", "beginReset", "endReset"}));
    l.setObserver(nullptr);
}

// Taking an entry out and putting it back, as undoing a remove does: it
// returns at its position with its key, text and RecordString, and the
// lookups find it as before.
struct TakeCase {
    const char* name;
    size_t count;
    size_t position;  // of the entry taken, 1 the top
};
std::ostream& operator<<(std::ostream& o, const TakeCase& c) { return o << c.name; }
class TakeAndPutBack : public ::testing::TestWithParam<TakeCase> {};

TEST_P(TakeAndPutBack, ReturnsToItsPosition) {
    const TakeCase& c = GetParam();
    RecordList l(rkLocation);
    for (size_t i = 0; i < c.count; ++i) {
        const std::string key = l.nextAutoKey();
        ASSERT_TRUE(l.insertTop(key, "room" + std::to_string(i)));
        l.setRecordString(key, "room" + std::to_string(i) + FS);
    }
    const std::vector<std::string> order = keysInPositionOrder(l);
    const RecordEntry before = l.at(c.position);
    l.select(before.key);
    RecordingObserver obs;
    l.setObserver(&obs);

    std::optional<TakenEntry> taken = l.take(before.key);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->position, c.position);
    EXPECT_EQ(taken->entry.recordString, before.recordString);
    EXPECT_EQ(l.count(), c.count - 1);
    EXPECT_EQ(l.findByKey(before.key), nullptr);
    EXPECT_EQ(l.findByText(before.text), nullptr);
    EXPECT_EQ(l.selected(), nullptr);

    ASSERT_TRUE(l.putBack(std::move(*taken)));
    EXPECT_EQ(keysInPositionOrder(l), order);
    EXPECT_EQ(l.positionOfKey(before.key), c.position);
    EXPECT_EQ(l.findByText(before.text)->key, before.key);
    EXPECT_EQ(l.at(c.position).recordString, before.recordString);
    EXPECT_EQ(obs.log, (std::vector<std::string>{"beginRemove " + std::to_string(c.position), "endRemove",
                                                 "beginInsert " + std::to_string(c.position), "endInsert"}));
    // Later entries still go to the top and every key is still found.
    ASSERT_TRUE(l.insertTop("LOCATION_X", "yard"));
    EXPECT_EQ(l.positionOfKey("LOCATION_X"), 1u);
    for (size_t p = 2; p <= l.count(); ++p) EXPECT_EQ(l.positionOfKey(l.at(p).key), p);
    l.setObserver(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Positions, TakeAndPutBack,
                         ::testing::Values(TakeCase{"Top", 5, 1}, TakeCase{"Middle", 5, 3},
                                           TakeCase{"Oldest", 5, 5}, TakeCase{"Only", 1, 1},
                                           TakeCase{"OldestOfMany", 20000, 20000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RecordList, PutBackIntoAChangedListStaysConsistent) {
    RecordList l(rkMobile);
    for (const char* k : {"a", "b", "c", "d"}) l.insertTop(k, k);
    std::optional<TakenEntry> taken = l.take("b");  // position 3
    ASSERT_TRUE(taken);
    l.remove("a");
    l.insertTop("e", "e");
    // The list is no longer as the take left it: the entry still goes back
    // at its position, and the order stamps are made afresh.
    ASSERT_TRUE(l.putBack(std::move(*taken)));
    EXPECT_EQ(keysInPositionOrder(l), (std::vector<std::string>{"e", "d", "b", "c"}));
    ASSERT_TRUE(l.insertTop("f", "f"));
    EXPECT_EQ(keysInPositionOrder(l), (std::vector<std::string>{"f", "e", "d", "b", "c"}));
    for (size_t p = 1; p <= l.count(); ++p) EXPECT_EQ(l.positionOfKey(l.at(p).key), p);
    // A key in use meanwhile is refused.
    std::optional<TakenEntry> c = l.take("c");
    l.insertTop("c", "again");
    EXPECT_FALSE(l.putBack(std::move(*c)));
    EXPECT_EQ(l.findByKey("c")->text, "again");
}

TEST(RecordList, TakeFromALoadedListBuildsItsLookupsFirst) {
    RecordList l(rkObject);
    l.loadRecordStrings({"sword" + FS, "shield" + FS, "helm" + FS});
    std::optional<TakenEntry> t = l.take("OBJECT_0");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->entry.text, "sword");
    EXPECT_EQ(t->position, 3u);
    EXPECT_FALSE(l.take("OBJECT_0"));
    ASSERT_TRUE(l.putBack(std::move(*t)));
    EXPECT_EQ(l.at(3).key, "OBJECT_0");
}

TEST(RecordList, ReplaceTakesTheWholeEntryAndReindexesTheName) {
    RecordList l(rkMobile);
    l.insertTop("MOBILE_0", "guard");
    RecordingObserver obs;
    l.setObserver(&obs);
    EXPECT_TRUE(l.replace(RecordEntry{"MOBILE_0", "captain", "captain" + FS}));
    EXPECT_EQ(l.findByText("guard"), nullptr);
    EXPECT_EQ(l.findByText("CAPTAIN")->recordString, "captain" + FS);
    EXPECT_FALSE(l.replace(RecordEntry{"MOBILE_9", "x", ""}));
    EXPECT_EQ(obs.log, std::vector<std::string>{"changed 1"});
    l.setObserver(nullptr);
}

TEST(RecordList, HundredThousandEntries) {
    RecordList l(rkObject);
    const size_t n = 100000;
    for (size_t i = 0; i < n; ++i) {
        const std::string key = l.nextAutoKey();
        ASSERT_TRUE(l.insertTop(key, "item" + std::to_string(i)));
    }
    EXPECT_EQ(l.count(), n);
    EXPECT_EQ(l.at(1).key, "OBJECT_99999");
    EXPECT_EQ(l.at(n).key, "OBJECT_0");
    EXPECT_EQ(l.positionOfKey("OBJECT_50000"), n - 50000);
    EXPECT_EQ(l.findByText("ITEM12345")->key, "OBJECT_12345");
    EXPECT_EQ(l.findDuplicate("item77", "OBJECT_1")->key, "OBJECT_77");
    EXPECT_FALSE(l.insertTop("OBJECT_5", "dup"));
    EXPECT_EQ(l.count(), n);
    l.updateHeader();
    EXPECT_EQ(l.headerCaption(), "Objects: 100000");
}

// ---- Zone

TEST(Zone, StartUpState) {
    Zone z;
    EXPECT_EQ(z.lists[0].headerCaption(), "Mobiles: 0");
    EXPECT_EQ(z.lists[1].headerCaption(), "Objects: 0");
    EXPECT_EQ(z.lists[2].headerCaption(), "Locations: 0");
    for (const RecordKind k : ListKinds) {
        EXPECT_EQ(z.lists[k].kind(), k);
        EXPECT_EQ(z.lists[k].keyCounter(), "0");
    }
    EXPECT_TRUE(z.ZoneValues.empty());
}

TEST(Zone, NewZoneAfterSeventeenMobiles) {
    Zone z;
    RecordList& mobiles = z.lists[rkMobile];
    for (int i = 0; i < 17; ++i) mobiles.insertTop(mobiles.nextAutoKey(), "m" + std::to_string(i));
    mobiles.updateHeader();
    z.lists[rkObject].insertTop(z.lists[rkObject].nextAutoKey(), "o");
    z.lists[rkObject].updateHeader();
    z.ZoneValues = {"castle", "me", ""};
    ASSERT_EQ(mobiles.headerCaption(), "Mobiles: 17");
    z.newZone();
    EXPECT_EQ(mobiles.headerCaption(), "Mobiles: 0");
    EXPECT_EQ(z.lists[rkObject].headerCaption(), "Objects: 0");
    EXPECT_EQ(z.lists[rkLocation].headerCaption(), "Locations: 0");
    for (auto& l : z.lists) {
        EXPECT_EQ(l.count(), 0u);
        EXPECT_EQ(l.keyCounter(), "0");
    }
    EXPECT_EQ(mobiles.nextAutoKey(), "MOBILE_0");
    EXPECT_EQ(z.ZoneValues, (std::vector<std::string>{""}));
}
