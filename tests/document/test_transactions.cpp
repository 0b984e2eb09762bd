// Changes of several steps: each is one undo step, made whole, or, when a
// part of it is refused, nothing at all: the zone, the steps to undo and
// the steps to redo are as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <ostream>
#include <stdexcept>

#include "TestSupport.h"
#include "check/References.h"
#include "document/RecordRules.h"
#include "document/RenameReferences.h"
#include "document/Transaction.h"
#include "document/ZoneDocument.h"
#include "map/MapLayout.h"

namespace {

// Every record of the zone, in list order, and its zone values.
struct Shot {
    std::vector<std::string> values;
    std::array<std::vector<std::string>, 3> records;  // key, text, RecordString per entry
    bool operator==(const Shot&) const = default;
};
Shot shot(const ZoneDocument& d) {
    Shot s;
    s.values = d.zone().ZoneValues;
    for (size_t k = 0; k < 3; ++k) {
        const RecordList& l = d.zone().lists[k];
        for (size_t p = 1; p <= l.count(); ++p)
            for (const std::string* f : {&l.at(p).key, &l.at(p).text, &l.at(p).recordString})
                s.records[k].push_back(*f);
    }
    return s;
}

// The steps to undo and to redo, down to which step is next each way.
struct History {
    size_t count = 0, index = 0;
    const UndoCommand* nextUndo = nullptr;
    const UndoCommand* nextRedo = nullptr;
    std::string undoText, redoText;
    bool modified = false;
    bool operator==(const History&) const = default;
};
History history(const ZoneDocument& d) {
    const UndoStack& h = d.history();
    return {h.count(), h.index(), h.nextUndo(), h.nextRedo(), d.undoText(), d.redoText(), d.isModified()};
}

class Recorder : public ZoneDocumentListener {
public:
    void recordChanged(RecordKind kind, const std::string& key) override {
        log.push_back(std::to_string(kind) + " " + key);
    }
    void historyChanged() override { ++told; }
    std::vector<std::string> log;
    int told = 0;
};

// The map tests' configuration: locations Id,0 n e s w u d portal (exits)
// Title,3 Desc,4; mobiles Name,0 Pname,3 Strength,1 End,0 (End tied).
//   yard:  n hall            hall: s yard, e shed, u well      well: d hall
//   shed:  no exits, and no field s or w at all (its record predates them)
//   pond:  no exits
class TransactionTest : public ::testing::Test {
protected:
    TransactionTest() {
        writeFile(dir.file("map.kq"), readFile(fixturePath("map/map0.kq")));
        doc.setConfiguration(dir.file("map.kq"));
        doc.newZone();
        auto z = std::make_unique<Zone>();
        z->ZoneValues = {"keep", ""};
        location(*z, "LOCATION_0", "yard", {{"n", "hall"}});
        location(*z, "LOCATION_1", "hall", {{"s", "yard"}, {"e", "shed"}, {"u", "well"}});
        location(*z, "LOCATION_2", "well", {{"d", "hall"}});
        location(*z, "LOCATION_3", "shed", {}, {"s", "w"});
        location(*z, "LOCATION_4", "pond", {});
        RecordList& m = z->lists[rkMobile];
        m.insertTop("MOBILE_0", "guard");
        m.setRecordString("MOBILE_0", BuildRecordString("guard", {{"Name,0", "guard"},
                                                                  {"Pname,3", "the guard"},
                                                                  {"Strength,1", "4"},
                                                                  {"End,0", "guard"}}));
        m.setKeyCounter("1");
        m.updateHeader();
        doc.replaceZone(std::move(z));
        directions = *ReadMapDirections(doc.fileOps(), dir.file("map.kq"));
    }
    // One step to undo (pond's title) and one to redo (pond's
    // description), so that a change can be seen to keep both or not.
    void stepsEachWay() {
        ASSERT_TRUE(doc.setRecordFields(rkLocation, "LOCATION_4", {{"Title", 3, "Pond"}}).ok());
        ASSERT_TRUE(doc.setRecordFields(rkLocation, "LOCATION_4", {{"Desc", 4, "Wet."}}).ok());
        ASSERT_TRUE(doc.undo());
    }

    // A location as a record holds it: every field of the configuration
    // but the ones left out, the exits given, the others empty.
    static void location(Zone& z, const std::string& key, const std::string& name,
                         const std::map<std::string, std::string>& exits,
                         const std::vector<std::string>& without = {}) {
        std::vector<FieldValue> fields{{"Id,0", name}};
        for (const char* s : {"n", "e", "s", "w", "u", "d", "portal"}) {
            if (std::find(without.begin(), without.end(), s) != without.end()) continue;
            auto it = exits.find(s);
            fields.push_back({std::string(s) + ",7", it == exits.end() ? "" : it->second});
        }
        fields.push_back({"Title,3", ""});
        fields.push_back({"Desc,4", ""});
        RecordList& l = z.lists[rkLocation];
        l.insertTop(key, name);
        l.setRecordString(key, BuildRecordString(name, fields));
        l.setKeyCounter(std::to_string(l.count()));
        l.updateHeader();
    }

    MapLayout layout() const { return MapLayout::compute(doc.zone(), directions); }
    int direction(const std::string& stat) const { return directions.indexOf(stat); }
    // The value of a field of a record, by stat name; "(none)" when the
    // record or the field is not there.
    std::string field(RecordKind kind, const std::string& key, const std::string& stat) const {
        const RecordEntry* e = doc.zone().lists[static_cast<size_t>(kind)].findByKey(key);
        if (!e) return "(none)";
        for (const std::string& piece : RecordElements(e->recordString)) {
            const size_t vs = piece.find(ValueSep);
            if (vs != std::string::npos && piece.compare(0, piece.find(','), stat) == 0)
                return piece.substr(vs + 1);
        }
        return "(none)";
    }
    ReferenceIndex index() {
        return ReferenceIndex::Build(doc.zone(), ReadReferenceConfig(doc.fileOps(), dir.file("map.kq")));
    }
    RecordCommit renameOf(const std::string& key, const std::string& name) const {
        const RecordEntry* e = doc.zone().lists[rkLocation].findByKey(key);
        RecordCommit c;
        c.kind = rkLocation;
        c.key = key;
        for (const std::string& piece : RecordElements(e->recordString)) {
            const size_t vs = piece.find(ValueSep);
            if (vs == std::string::npos) continue;
            const std::string head = piece.substr(0, vs);
            c.fields.push_back({head.substr(0, head.find(',')), std::stoi(head.substr(head.find(',') + 1)),
                                piece.substr(vs + 1)});
        }
        c.fields[0].value = name;
        c.edited.assign(c.fields.size(), false);
        c.edited[0] = true;
        return c;
    }

    TempDir dir;
    ZoneDocument doc;
    MapDirections directions;
};

// ---- refused half way -----------------------------------------------------

class Refused;
struct RefusedCase {
    const char* name;
    // Given the layout a map would hold.
    std::function<Status(Refused&, const MapLayout& layout)> change;
    bool staleLayout;  // the layout from before well was removed
    const char* message;
};
std::ostream& operator<<(std::ostream& o, const RefusedCase& c) { return o << c.name; }

class Refused : public TransactionTest, public ::testing::WithParamInterface<RefusedCase> {
public:
    // Exposed for the cases' lambdas.
    using TransactionTest::direction;
    using TransactionTest::doc;
    using TransactionTest::index;
    using TransactionTest::renameOf;
};

TEST_P(Refused, LeavesTheZoneAndBothStacksAsTheyWere) {
    const RefusedCase& c = GetParam();
    // well goes after this layout was made, as a map that has not yet
    // taken the removal in would have it.
    const MapLayout stale = layout();
    ASSERT_TRUE(doc.removeRecord(rkLocation, "LOCATION_2").ok());
    stepsEachWay();
    const MapLayout fresh = layout();

    const Shot zoneBefore = shot(doc);
    const History before = history(doc);
    Recorder seen;
    doc.addListener(&seen);
    const Status done = c.change(*this, c.staleLayout ? stale : fresh);
    doc.removeListener(&seen);
    ASSERT_FALSE(done.ok());
    EXPECT_EQ(done.error().message, c.message);
    EXPECT_EQ(shot(doc), zoneBefore);
    EXPECT_EQ(history(doc), before);
    EXPECT_TRUE(doc.canUndo());
    // Views that saw a part come saw it go, and were told to look again.
    if (!seen.log.empty()) {
        EXPECT_GE(seen.told, 1);
    }

    // Redo does what was to redo before, and nothing of the refused change.
    ASSERT_TRUE(doc.redo());
    EXPECT_EQ(field(rkLocation, "LOCATION_4", "Desc"), "Wet.");
    EXPECT_FALSE(doc.canRedo());
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(shot(doc), zoneBefore);
}

const char* const kShedHasNoS = "The location shed has no field s to set.";
const char* const kWellGone =
    "This location is no longer in the list: it was removed while this editor was open.\r\nNothing was "
    "stored.";

INSTANTIATE_TEST_SUITE_P(
    TwoParts, Refused,
    ::testing::Values(
        // pond's exit north is set, shed's way back south cannot be.
        RefusedCase{"WayBackIntoAFieldTheRecordLacks",
                    [](Refused& t, const MapLayout& m) {
                        return t.doc.addExit(m, "LOCATION_4", "LOCATION_3", t.direction("n"), true);
                    },
                    false, kShedHasNoS},
        // pond's exit east is set, well (gone) cannot take the way back.
        RefusedCase{"WayBackIntoARemovedLocation",
                    [](Refused& t, const MapLayout& m) {
                        return t.doc.addExit(m, "LOCATION_4", "LOCATION_2", t.direction("e"), true);
                    },
                    true, kWellGone},
        // hall's exit up is taken away, well's exit down (gone with it) cannot be.
        RefusedCase{"RemovingTheWayBackOfARemovedLocation",
                    [](Refused& t, const MapLayout& m) {
                        return t.doc.removeExit(m, "LOCATION_1", t.direction("u"), true);
                    },
                    true, kWellGone},
        // Refused before anything is made: yard has an exit north already.
        RefusedCase{"AnExitThatIsThereAlready",
                    [](Refused& t, const MapLayout& m) {
                        return t.doc.addExit(m, "LOCATION_0", "LOCATION_4", t.direction("n"), false);
                    },
                    false, "The location yard cannot have a new exit n to pond."},
        // hall renamed, and the references to it follow: yard's and well's
        // (from before well went), well's last. yard's is set, well's cannot
        // be: the rename goes too.
        RefusedCase{"RenameWhoseReferencesFailHalfWay",
                    [](Refused& t, const MapLayout&) {
                        RenamePlan plan;
                        plan.changes.push_back({rkLocation, "LOCATION_0", "yard", 1, "n", "hall", "court"});
                        plan.changes.push_back({rkLocation, "LOCATION_2", "well", 6, "d", "hall", "court"});
                        bool asked = false;
                        Result<CommitOutcome> r =
                            t.doc.commitRename(t.renameOf("LOCATION_1", "court"), plan, [&] {
                                asked = true;
                                return true;
                            });
                        EXPECT_TRUE(asked);
                        return r ? Status() : Status(r.error());
                    },
                    false, kWellGone},
        // A reference into a field the record lacks, after one that is set.
        RefusedCase{"RenameWhoseReferenceNamesAFieldTheRecordLacks",
                    [](Refused& t, const MapLayout&) {
                        RenamePlan plan = t.index().renamePlan(rkLocation, "hall", "court");
                        EXPECT_FALSE(plan.changes.empty());
                        plan.changes.push_back({rkLocation, "LOCATION_3", "shed", 3, "s", "hall", "court"});
                        Result<CommitOutcome> r =
                            t.doc.commitRename(t.renameOf("LOCATION_1", "court"), plan, [] { return true; });
                        return r ? Status() : Status(r.error());
                    },
                    false, kShedHasNoS},
        // A refused commit asks nothing and makes nothing.
        RefusedCase{"RenameToANameInUse",
                    [](Refused& t, const MapLayout&) {
                        const RenamePlan plan = t.index().renamePlan(rkLocation, "hall", "yard");
                        Result<CommitOutcome> r =
                            t.doc.commitRename(t.renameOf("LOCATION_1", "yard"), plan, [] {
                                ADD_FAILURE() << "asked after a refused commit";
                                return true;
                            });
                        return r ? Status() : Status(r.error());
                    },
                    false, "There is already a location named yard.\r\nPlease change the name."}),
    [](const ::testing::TestParamInfo<RefusedCase>& i) { return std::string(i.param.name); });

// ---- made whole -----------------------------------------------------------

// One undo takes the whole change back, one redo makes it whole again.
void expectOneStep(ZoneDocument& doc, const Shot& before, const std::string& text) {
    const Shot after = shot(doc);
    EXPECT_EQ(doc.undoText(), text);
    EXPECT_FALSE(doc.canRedo());  // a new change drops what was to redo
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(shot(doc), before);
    EXPECT_EQ(doc.undoText(), "Edit Location pond");
    ASSERT_TRUE(doc.redo());
    EXPECT_EQ(shot(doc), after);
    EXPECT_FALSE(doc.canRedo());
}

TEST_F(TransactionTest, AnExitAndItsWayBackAreOneStep) {
    stepsEachWay();
    const Shot before = shot(doc);
    ASSERT_TRUE(doc.addExit(layout(), "LOCATION_4", "LOCATION_0", direction("e"), true).ok());
    EXPECT_EQ(field(rkLocation, "LOCATION_4", "e"), "yard");
    EXPECT_EQ(field(rkLocation, "LOCATION_0", "w"), "pond");
    expectOneStep(doc, before, "New Exit pond e");

    // One way: the other location is left as it is.
    ASSERT_TRUE(doc.addExit(layout(), "LOCATION_4", "LOCATION_3", direction("portal"), false).ok());
    EXPECT_EQ(field(rkLocation, "LOCATION_4", "portal"), "shed");
    EXPECT_EQ(doc.undoText(), "New Exit pond portal");
}

TEST_F(TransactionTest, AnExitRemovedWithItsWayBackIsOneStep) {
    stepsEachWay();
    const Shot before = shot(doc);
    ASSERT_TRUE(doc.removeExit(layout(), "LOCATION_0", direction("n"), true).ok());
    EXPECT_EQ(field(rkLocation, "LOCATION_0", "n"), "");
    EXPECT_EQ(field(rkLocation, "LOCATION_1", "s"), "");
    expectOneStep(doc, before, "Remove Exit yard n");
}

TEST_F(TransactionTest, ARenameAndItsReferencesAreOneStep) {
    stepsEachWay();
    const Shot before = shot(doc);
    const RenamePlan plan = index().renamePlan(rkLocation, "hall", "court");
    ASSERT_EQ(plan.changes.size(), 2u);  // yard's n, well's d
    Result<CommitOutcome> r = doc.commitRename(renameOf("LOCATION_1", "court"), plan, [] { return true; });
    ASSERT_TRUE(r.ok()) << r.error().message;
    EXPECT_TRUE(r->stored);
    EXPECT_EQ(doc.zone().lists[rkLocation].findByKey("LOCATION_1")->text, "court");
    EXPECT_EQ(field(rkLocation, "LOCATION_0", "n"), "court");
    EXPECT_EQ(field(rkLocation, "LOCATION_2", "d"), "court");
    expectOneStep(doc, before, "Rename Location hall to court");

    // No: the rename alone, still named as a rename.
    ASSERT_TRUE(doc.undo());
    ASSERT_TRUE(doc.commitRename(renameOf("LOCATION_1", "court"), plan, [] { return false; }).ok());
    EXPECT_EQ(field(rkLocation, "LOCATION_0", "n"), "hall");
    expectOneStep(doc, before, "Rename Location hall to court");
}

TEST_F(TransactionTest, ACopyAndItsTiedFieldIsOneStep) {
    stepsEachWay();
    const Shot before = shot(doc);
    const History stacks = history(doc);
    // Refused: nothing made, and pond's description still to redo.
    EXPECT_FALSE(doc.copyRecord(rkMobile, "MOBILE_0", "guard", Options()).ok());
    EXPECT_EQ(shot(doc), before);
    EXPECT_EQ(history(doc), stacks);

    Result<std::string> key = doc.copyRecord(rkMobile, "MOBILE_0", "watchman", Options());
    ASSERT_TRUE(key.ok()) << key.error().message;
    EXPECT_EQ(field(rkMobile, *key, "End"), "watchman");
    EXPECT_EQ(field(rkMobile, *key, "Pname"), "the guard");
    expectOneStep(doc, before, "Copy Mobile guard to watchman");
}

// ---- the transaction itself -------------------------------------------------

TEST_F(TransactionTest, OneThatEndsUncommittedTakesItsChangesBack) {
    stepsEachWay();
    const Shot before = shot(doc);
    const History stacks = history(doc);
    EXPECT_THROW(
        {
            Transaction t(doc, "Half");
            ASSERT_TRUE(doc.setRecordFields(rkLocation, "LOCATION_4", {{"n", 7, "yard"}}).ok());
            ASSERT_TRUE(doc.removeRecord(rkLocation, "LOCATION_0").ok());
            EXPECT_FALSE(doc.canUndo());  // not while it is open
            EXPECT_FALSE(doc.canRedo());
            throw std::runtime_error("half way");
        },
        std::runtime_error);
    EXPECT_EQ(shot(doc), before);
    EXPECT_EQ(history(doc), stacks);

    {
        Transaction t(doc, "Nothing");
        t.commit();
    }
    EXPECT_EQ(history(doc), stacks);  // no step, and the redo step kept
}

TEST_F(TransactionTest, InsideAnotherItsRollbackTakesBackOnlyItsOwnChanges) {
    stepsEachWay();
    const Shot before = shot(doc);
    {
        Transaction outer(doc, "Both");
        ASSERT_TRUE(doc.setRecordFields(rkLocation, "LOCATION_4", {{"n", 7, "yard"}}).ok());
        {
            Transaction inner(doc, "inner: not the step's name");
            ASSERT_TRUE(doc.setRecordFields(rkLocation, "LOCATION_0", {{"s", 7, "pond"}}).ok());
            inner.rollBack();
            EXPECT_FALSE(inner.isOpen());
        }
        EXPECT_EQ(field(rkLocation, "LOCATION_0", "s"), "");
        EXPECT_EQ(field(rkLocation, "LOCATION_4", "n"), "yard");
        {
            Transaction inner(doc, "inner");
            ASSERT_TRUE(doc.setRecordFields(rkLocation, "LOCATION_3", {{"n", 7, "pond"}}).ok());
            inner.commit();
        }
        outer.commit();
    }
    EXPECT_EQ(field(rkLocation, "LOCATION_3", "n"), "pond");
    EXPECT_EQ(doc.undoText(), "Both");
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(shot(doc), before);
}

}  // namespace
