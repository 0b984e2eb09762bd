// The zone map's layout: locations on a grid by their exits' directions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>

#include "TestSupport.h"
#include "format/Loader.h"
#include "map/MapLayout.h"

namespace {

// A location field list as the dialect 0 configuration has it, with a
// plain exit ("portal") no compass knows.
const std::vector<EditorField> kFields = {{"Label", 0}, {"n", 7}, {"e", 7},      {"s", 7},     {"w", 7},
                                          {"u", 7},     {"d", 7}, {"portal", 7}, {"Title", 3}, {"lflags", 2}};

struct Room {
    std::string name;
    std::map<std::string, std::string> exits;  // stat -> value
    std::string title = {};
};

std::string recordOf(const Room& r) {
    std::vector<FieldValue> fields;
    for (const EditorField& f : kFields) {
        std::string value;
        if (f.stat == "Label")
            value = r.name;
        else if (f.stat == "Title")
            value = r.title;
        else if (auto it = r.exits.find(f.stat); it != r.exits.end())
            value = it->second;
        fields.push_back({f.stat + "," + std::to_string(f.type), value});
    }
    return BuildRecordString(r.name, fields);
}

// A zone of these locations, the first one first in the file (keys
// LOCATION_0, LOCATION_1, ... in this order).
Zone zoneOf(const std::vector<Room>& rooms, const std::string& zoneName = "here") {
    Zone z;
    std::vector<std::string> records;
    for (const Room& r : rooms) records.push_back(recordOf(r));
    z.lists[rkLocation].loadRecordStrings(std::move(records));
    z.ZoneValues = {zoneName};
    return z;
}

void addRoom(Zone& z, const Room& r) {
    RecordList& l = z.lists[rkLocation];
    const std::string key = l.nextAutoKey();
    ASSERT_TRUE(l.insertTop(key, r.name));
    ASSERT_TRUE(l.setRecordString(key, recordOf(r)));
}

const RecordEntry& byName(const Zone& z, const std::string& name) {
    const RecordEntry* e = z.lists[rkLocation].findByText(name);
    EXPECT_NE(e, nullptr) << name;
    return *e;
}

MapLayout layoutOf(const Zone& z, const FixedPositions& fixed = {}) {
    return MapLayout::compute(z, DirectionsFromFields(kFields), fixed);
}

const MapLocation& loc(const MapLayout& m, const Zone& z, const std::string& name) {
    const MapLocation* l = m.find(byName(z, name).key);
    EXPECT_NE(l, nullptr) << name;
    return *l;
}

GridPos posOf(const MapLayout& m, const Zone& z, const std::string& name) { return loc(m, z, name).pos; }

const MapExit& exitOf(const MapLayout& m, const Zone& z, const std::string& from, const std::string& stat) {
    for (const MapExit& e : loc(m, z, from).exits)
        if (e.stat == stat) return e;
    ADD_FAILURE() << from << " has no exit " << stat;
    static MapExit none;
    return none;
}

std::string show(const GridPos& p) {
    return std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.level);
}

// The rules every layout keeps, whatever the zone: one place per location,
// every exit that steps between two locations either lies in its direction
// or is marked bent, one-way exactly when the target has no exit back.
void expectSound(const MapLayout& m) {
    std::set<std::tuple<int, int, int>> cells;
    std::set<std::pair<std::string, std::string>> links;
    for (const MapLocation& l : m.locations()) {
        EXPECT_TRUE(cells.insert({l.pos.x, l.pos.y, l.pos.level}).second)
            << l.name << " shares " << show(l.pos);
        EXPECT_EQ(m.at(l.pos), &l) << l.name;
        for (const MapExit& e : l.exits)
            if (e.target == ExitTarget::Location) links.insert({l.key, e.targetKey});
    }
    for (const MapLocation& l : m.locations())
        for (const MapExit& e : l.exits) {
            if (e.target != ExitTarget::Location) {
                EXPECT_TRUE(e.targetKey.empty());
                continue;
            }
            const MapLocation* to = m.find(e.targetKey);
            ASSERT_NE(to, nullptr) << l.name << " " << e.stat;
            EXPECT_EQ(e.oneWay, !links.count({e.targetKey, l.key})) << l.name << " " << e.stat;
            const ExitDirection& d = m.directions().exits[static_cast<size_t>(e.direction)];
            if (!d.step || to->pos.level != l.pos.level) continue;
            const int dx = to->pos.x - l.pos.x, dy = to->pos.y - l.pos.y;
            // In its direction: a whole number of steps, at least one.
            bool inDirection =
                d.dlevel == 0 && (dx || dy) && dx * d.dy == dy * d.dx && dx * d.dx >= 0 && dy * d.dy >= 0;
            // ... and no other location on the way, which its line would cross.
            const int steps = inDirection ? std::max(std::abs(dx), std::abs(dy)) : 0;
            for (int j = 1; j < steps; ++j)
                if (m.at({l.pos.x + j * d.dx, l.pos.y + j * d.dy, l.pos.level})) inDirection = false;
            EXPECT_TRUE(inDirection || e.bent) << l.name << " " << e.stat << " to " << to->name << ": "
                                               << show(l.pos) << " -> " << show(to->pos);
            EXPECT_FALSE(inDirection && e.bent) << l.name << " " << e.stat << " to " << to->name;
        }
}

}  // namespace

// ---- directions

TEST(MapDirections, CompassWordsStepAndOthersArePlainLinks) {
    struct Case {
        std::string stat;
        bool step;
        int dx, dy, dlevel;
    };
    const Case cases[] = {
        {"n", true, 0, -1, 0},    {"North", true, 0, -1, 0},    {"E", true, 1, 0, 0},
        {"south", true, 0, 1, 0}, {"w", true, -1, 0, 0},        {"Northeast", true, 1, -1, 0},
        {"nw", true, -1, -1, 0},  {"SouthEast", true, 1, 1, 0}, {"south-west", true, -1, 1, 0},
        {"u", true, 0, 0, 1},     {"Down", true, 0, 0, -1},     {"portal", false, 0, 0, 0},
        {"in", false, 0, 0, 0},   {"", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const auto step = CompassStep(c.stat);
        EXPECT_EQ(step.has_value(), c.step) << c.stat;
        if (!step) continue;
        EXPECT_EQ(std::make_tuple(step->dx, step->dy, step->dlevel), std::make_tuple(c.dx, c.dy, c.dlevel))
            << c.stat;
    }
}

TEST(MapDirections, ComeFromBothShippedConfigurations) {
    clsFileOps ops;
    for (const char* file : {"flags/Duskmarrow.kq", "flags/Brightwater.kq"}) {
        auto d = ReadMapDirections(ops, dataPath(file));
        ASSERT_TRUE(d.ok()) << file << ": " << d.error().message;
        EXPECT_EQ(d->titleStat, "Title") << file;
        for (const ExitDirection& e : d->exits) EXPECT_TRUE(e.step) << file << " " << e.stat;
        const int north = d->indexOf("NORTH") >= 0 ? d->indexOf("north") : d->indexOf("n");
        ASSERT_GE(north, 0) << file;
        EXPECT_EQ(d->exits[static_cast<size_t>(d->oppositeOf(north))].dy, 1) << file;
        const int up = d->indexOf("up") >= 0 ? d->indexOf("up") : d->indexOf("u");
        ASSERT_GE(up, 0) << file;
        EXPECT_EQ(d->exits[static_cast<size_t>(d->oppositeOf(up))].dlevel, -1) << file;
    }
    auto dusk = ReadMapDirections(ops, dataPath("flags/Duskmarrow.kq"));
    EXPECT_EQ(dusk->exits.size(), 6u);
    auto bright = ReadMapDirections(ops, dataPath("flags/Brightwater.kq"));
    EXPECT_EQ(bright->exits.size(), 10u);  // the diagonals too
    const MapDirections mine = DirectionsFromFields(kFields);
    EXPECT_EQ(mine.oppositeOf(mine.indexOf("portal")), -1);
}

// ---- small zones

TEST(MapLayout, RingClosesOnItself) {
    const Zone z = zoneOf({{"a", {{"e", "b"}, {"s", "d"}}},
                           {"b", {{"w", "a"}, {"s", "c"}}},
                           {"c", {{"n", "b"}, {"w", "d"}}},
                           {"d", {{"e", "c"}, {"n", "a"}}}});
    const MapLayout m = layoutOf(z);
    expectSound(m);
    EXPECT_EQ(posOf(m, z, "a"), (GridPos{0, 0, 0}));
    EXPECT_EQ(posOf(m, z, "b"), (GridPos{1, 0, 0}));
    EXPECT_EQ(posOf(m, z, "c"), (GridPos{1, 1, 0}));
    EXPECT_EQ(posOf(m, z, "d"), (GridPos{0, 1, 0}));
    for (const MapLocation& l : m.locations())
        for (const MapExit& e : l.exits) EXPECT_EQ(e.kind(), ExitKind::Normal) << l.name << " " << e.stat;
    EXPECT_EQ(m.groupCount(), 1);
    EXPECT_EQ(m.exitCount(), 8u);
}

TEST(MapLayout, GridKeepsEveryRoomInItsCell) {
    // 4 x 3 rooms, each joined to its neighbours both ways.
    std::vector<Room> rooms;
    const auto name = [](int x, int y) { return "r" + std::to_string(x) + "_" + std::to_string(y); };
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            Room r{name(x, y), {}};
            if (y > 0) r.exits["n"] = name(x, y - 1);
            if (y < 2) r.exits["s"] = name(x, y + 1);
            if (x > 0) r.exits["w"] = name(x - 1, y);
            if (x < 3) r.exits["e"] = name(x + 1, y);
            rooms.push_back(r);
        }
    const Zone z = zoneOf(rooms);
    const MapLayout m = layoutOf(z);
    expectSound(m);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(posOf(m, z, name(x, y)), (GridPos{x, y, 0})) << name(x, y);
    for (const MapLocation& l : m.locations())
        for (const MapExit& e : l.exits) EXPECT_EQ(e.kind(), ExitKind::Normal) << l.name << " " << e.stat;
}

TEST(MapLayout, OneWayLoopIsDrawnWithArrows) {
    const Zone z =
        zoneOf({{"a", {{"n", "b"}}}, {"b", {{"e", "c"}}}, {"c", {{"s", "d"}}}, {"d", {{"w", "a"}}}});
    const MapLayout m = layoutOf(z);
    expectSound(m);
    EXPECT_EQ(posOf(m, z, "b"), (GridPos{0, -1, 0}));
    EXPECT_EQ(posOf(m, z, "c"), (GridPos{1, -1, 0}));
    EXPECT_EQ(posOf(m, z, "d"), (GridPos{1, 0, 0}));
    for (const MapLocation& l : m.locations()) {
        ASSERT_EQ(l.exits.size(), 1u);
        EXPECT_EQ(l.exits[0].kind(), ExitKind::OneWay) << l.name;
    }
}

TEST(MapLayout, NewcomerOnATakenPlaceIsShiftedAndItsExitBent) {
    // a's north is x, a's east is b; x's east takes 1,-1 before b's north
    // (c) gets there.
    const Zone z = zoneOf({{"a", {{"n", "x"}, {"e", "b"}}},
                           {"x", {{"s", "a"}, {"e", "y"}}},
                           {"b", {{"w", "a"}, {"n", "c"}}},
                           {"y", {{"w", "x"}}},
                           {"c", {{"s", "b"}}}});
    const MapLayout m = layoutOf(z);
    expectSound(m);
    EXPECT_EQ(posOf(m, z, "y"), (GridPos{1, -1, 0}));
    EXPECT_NE(posOf(m, z, "c"), posOf(m, z, "y"));
    EXPECT_EQ(posOf(m, z, "c").level, 0);
    const MapExit& bc = exitOf(m, z, "b", "n");
    EXPECT_TRUE(bc.bent);
    EXPECT_EQ(bc.kind(), ExitKind::Bent);
    EXPECT_TRUE(exitOf(m, z, "c", "s").bent);  // the way back is bent too
    EXPECT_EQ(exitOf(m, z, "x", "e").kind(), ExitKind::Normal);
}

TEST(MapLayout, UpAndDownChangeTheLevel) {
    const Zone z = zoneOf({{"hall", {{"u", "attic"}, {"d", "cellar"}, {"n", "yard"}}},
                           {"attic", {{"d", "hall"}}},
                           {"cellar", {{"u", "hall"}, {"e", "vault"}}},
                           {"vault", {{"w", "cellar"}}},
                           // An up exit to a room on the same level cannot be drawn upwards.
                           {"yard", {{"s", "hall"}, {"u", "hall"}}}});
    const MapLayout m = layoutOf(z);
    expectSound(m);
    EXPECT_EQ(posOf(m, z, "attic"), (GridPos{0, 0, 1}));
    EXPECT_EQ(posOf(m, z, "cellar"), (GridPos{0, 0, -1}));
    EXPECT_EQ(posOf(m, z, "vault"), (GridPos{1, 0, -1}));
    EXPECT_EQ(m.levels(), (std::vector<int>{-1, 0, 1}));
    EXPECT_EQ(exitOf(m, z, "hall", "u").kind(), ExitKind::Normal);
    EXPECT_EQ(exitOf(m, z, "cellar", "u").kind(), ExitKind::Normal);
    EXPECT_TRUE(exitOf(m, z, "yard", "u").bent);
}

TEST(MapLayout, StubsForOtherZonesDoorsAndUnknownNames) {
    const Zone z = zoneOf({{"gate",
                            {{"n", "Temple@Start"},
                             {"s", " ^door_yard "},
                             {"e", "nowhere"},
                             {"w", "yard@Here"},
                             {"portal", "yard"}},
                            "The Gate"},
                           {"yard", {}}},
                          "here");
    const MapLayout m = layoutOf(z);
    expectSound(m);
    const MapExit& n = exitOf(m, z, "gate", "n");
    EXPECT_EQ(n.kind(), ExitKind::CrossZone);
    EXPECT_EQ(n.targetName, "Temple@Start");
    EXPECT_TRUE(n.targetKey.empty());
    const MapExit& s = exitOf(m, z, "gate", "s");
    EXPECT_EQ(s.kind(), ExitKind::Door);
    EXPECT_EQ(s.targetName, "door_yard");
    EXPECT_EQ(s.value, " ^door_yard ");
    // A name no location has: a stub, red only once the check says so.
    const MapExit& e = exitOf(m, z, "gate", "e");
    EXPECT_EQ(e.target, ExitTarget::Dangling);
    EXPECT_EQ(e.kind(), ExitKind::Unchecked);
    EXPECT_EQ(e.targetName, "nowhere");
    // Its own zone's name (letter case ignored) leads into the zone itself.
    const MapExit& w = exitOf(m, z, "gate", "w");
    EXPECT_EQ(w.target, ExitTarget::Location);
    EXPECT_EQ(w.targetKey, byName(z, "yard").key);
    EXPECT_EQ(posOf(m, z, "yard"), (GridPos{-1, 0, 0}));
    const MapExit& portal = exitOf(m, z, "gate", "portal");
    EXPECT_EQ(portal.kind(), ExitKind::Plain);
    EXPECT_EQ(loc(m, z, "gate").title, "The Gate");
    // Exits come in the configuration's order; an empty one is none.
    std::vector<std::string> stats;
    for (const MapExit& x : loc(m, z, "gate").exits) stats.push_back(x.stat);
    EXPECT_EQ(stats, (std::vector<std::string>{"n", "e", "s", "w", "portal"}));
    EXPECT_TRUE(loc(m, z, "yard").exits.empty());
    EXPECT_EQ(std::string(ExitKindName(ExitKind::OneWay)), "one-way");
    EXPECT_EQ(std::string(ExitKindName(ExitKind::CrossZone)), "cross-zone");
}

// Red is the zone check's word: the exits its index reports as dangling
// references or bad doors, by location and field, and no others.
TEST(MapLayout, DanglingExitsAreTheOnesTheZoneCheckReports) {
    const Zone z = zoneOf({{"a",
                            {{"n", "nowhere"},
                             {"e", "^gate"},
                             {"s", "b"},
                             {"w", "Rocky@moor"},
                             {"u", "#12"},
                             {"portal", "n:B"}}},
                           {"b", {{"n", "a"}, {"e", "Bog@moor"}, {"w", "Rocky@fen"}}}});
    const ReferenceConfig config;
    ReferenceWorld world;
    world.addZone("moor", "moor.zone", zoneOf({{"Rocky", {}}}, "moor"), config);
    struct Case {
        const char* from;
        const char* stat;
        ExitKind alone;      // the zone checked by itself
        ExitKind withWorld;  // with moor beside it
    };
    const Case cases[] = {
        {"a", "n", ExitKind::Dangling, ExitKind::Dangling},
        {"a", "e", ExitKind::Dangling, ExitKind::Dangling},  // no object gate
        {"a", "s", ExitKind::Normal, ExitKind::Normal},
        {"a", "w", ExitKind::CrossZone, ExitKind::CrossZone},  // moor has Rocky
        {"a", "u", ExitKind::Unchecked, ExitKind::Unchecked},  // a location by number: not checked
        {"a", "portal", ExitKind::Plain, ExitKind::Plain},     // leads to b, as the check reads it
        {"b", "e", ExitKind::CrossZone, ExitKind::Dangling},   // moor has no Bog
        {"b", "w", ExitKind::CrossZone, ExitKind::Dangling},   // no zone fen
    };
    MapLayout m = layoutOf(z);
    expectSound(m);
    const std::string a = byName(z, "a").key, b = byName(z, "b").key;
    EXPECT_EQ(exitOf(m, z, "a", "portal").targetKey, b);

    MapUpdate u = m.markDangling(ReferenceIndex::Build(z, config));
    EXPECT_EQ(u.touched, std::vector<std::string>{a});
    for (const Case& c : cases)
        EXPECT_EQ(exitOf(m, z, c.from, c.stat).kind(), c.alone) << c.from << " " << c.stat;
    u = m.markDangling(ReferenceIndex::Build(z, config, &world));
    EXPECT_EQ(u.touched, std::vector<std::string>{b});
    for (const Case& c : cases)
        EXPECT_EQ(exitOf(m, z, c.from, c.stat).kind(), c.withWorld) << c.from << " " << c.stat;
    EXPECT_TRUE(m.markDangling(ReferenceIndex::Build(z, config, &world)).touched.empty());
    // An index that reports nothing takes every mark away.
    u = m.markDangling(ReferenceIndex());
    EXPECT_EQ(std::set<std::string>(u.touched.begin(), u.touched.end()), (std::set<std::string>{a, b}));
    EXPECT_EQ(exitOf(m, z, "a", "n").kind(), ExitKind::Unchecked);
}

TEST(MapLayout, MarksStayWithALocationTakenInAgainUntilTheNextIndex) {
    Zone z = zoneOf({{"a", {{"n", "nowhere"}, {"e", "b"}}}, {"b", {{"w", "a"}}}});
    MapLayout m = layoutOf(z);
    m.markDangling(ReferenceIndex::Build(z, {}));
    const std::string a = byName(z, "a").key;
    RecordEntry e = *z.lists[rkLocation].findByKey(a);
    e.recordString = recordOf({"a", {{"n", "nowhere"}, {"e", "b"}, {"s", "ghost"}}});
    ASSERT_TRUE(z.lists[rkLocation].replace(e));
    m.updateLocation(z, a);
    EXPECT_EQ(exitOf(m, z, "a", "n").kind(), ExitKind::Dangling);
    EXPECT_EQ(exitOf(m, z, "a", "s").kind(), ExitKind::Unchecked);  // not checked yet
    EXPECT_EQ(m.markDangling(ReferenceIndex::Build(z, {})).touched, std::vector<std::string>{a});
    EXPECT_EQ(exitOf(m, z, "a", "s").kind(), ExitKind::Dangling);
}

TEST(MapLayout, ARenameOfTheZoneRereadsItsOwnRoomAtZoneExits) {
    Zone z = zoneOf({{"a", {{"e", "b@here"}}}, {"b", {{"w", "a"}}}}, "here");
    MapLayout m = layoutOf(z);
    const std::string a = byName(z, "a").key, b = byName(z, "b").key;
    const GridPos at = posOf(m, z, "b");
    EXPECT_EQ(exitOf(m, z, "a", "e").targetKey, b);
    EXPECT_TRUE(m.updateZoneName(z).touched.empty());
    z.ZoneValues[0] = "there";
    // b@here now leads out of the zone, and b's way back is one way.
    MapUpdate u = m.updateZoneName(z);
    EXPECT_EQ(std::set<std::string>(u.touched.begin(), u.touched.end()), (std::set<std::string>{a, b}));
    EXPECT_EQ(exitOf(m, z, "a", "e").kind(), ExitKind::CrossZone);
    EXPECT_TRUE(exitOf(m, z, "b", "w").oneWay);
    z.ZoneValues[0] = "HERE";
    m.updateZoneName(z);
    EXPECT_EQ(exitOf(m, z, "a", "e").targetKey, b);
    EXPECT_EQ(posOf(m, z, "b"), at);
    expectSound(m);
}

TEST(MapLayout, UnreachedLocationsFormGroupsBesideTheMainOne) {
    const Zone z = zoneOf({{"a", {{"e", "b"}}},
                           {"b", {{"w", "a"}, {"s", "c"}}},
                           {"c", {{"n", "b"}}},
                           {"lone", {}},
                           // An exit into the main group does not join it.
                           {"p", {{"n", "q"}, {"e", "a"}}},
                           {"q", {{"s", "p"}}}});
    const MapLayout m = layoutOf(z);
    expectSound(m);
    EXPECT_EQ(m.groupCount(), 3);
    EXPECT_EQ(loc(m, z, "a").group, 0);
    EXPECT_EQ(loc(m, z, "c").group, 0);
    EXPECT_EQ(loc(m, z, "lone").group, 1);
    EXPECT_EQ(loc(m, z, "p").group, 2);
    EXPECT_EQ(loc(m, z, "q").group, 2);
    // Beside: east of everything of the main group, each group whole.
    for (const char* name : {"lone", "p", "q"})
        EXPECT_GT(posOf(m, z, name).x, posOf(m, z, "b").x + 1) << name;
    EXPECT_EQ(posOf(m, z, "q").x, posOf(m, z, "p").x);
    EXPECT_EQ(posOf(m, z, "q").y, posOf(m, z, "p").y - 1);
    EXPECT_TRUE(exitOf(m, z, "p", "e").oneWay);
}

TEST(MapLayout, FixedPositionsStayAndTheWalkGoesOnFromThem) {
    const Zone z = zoneOf({{"a", {{"e", "b"}}},
                           {"b", {{"w", "a"}, {"e", "c"}}},
                           {"c", {{"w", "b"}, {"n", "d"}}},
                           {"d", {{"s", "c"}}},
                           {"far", {{"s", "near"}}},
                           {"near", {{"n", "far"}}}});
    const MapLayout m =
        layoutOf(z, {{"b", {5, 5, 0}}, {"far", {-4, -4, 2}}, {"d", {5, 5, 0}}, {"gone", {1, 1, 0}}});
    expectSound(m);
    EXPECT_EQ(posOf(m, z, "a"), (GridPos{0, 0, 0}));
    EXPECT_EQ(posOf(m, z, "b"), (GridPos{5, 5, 0}));
    EXPECT_TRUE(loc(m, z, "b").fixed);
    EXPECT_TRUE(exitOf(m, z, "a", "e").bent);
    EXPECT_EQ(posOf(m, z, "c"), (GridPos{6, 5, 0}));
    // d asked for b's place, which b (before it in the zone) holds.
    EXPECT_FALSE(loc(m, z, "d").fixed);
    EXPECT_EQ(posOf(m, z, "d"), (GridPos{6, 4, 0}));
    // A fixed location no exit reaches starts its own group where it is.
    EXPECT_EQ(loc(m, z, "far").group, 1);
    EXPECT_EQ(posOf(m, z, "near"), (GridPos{-4, -3, 2}));
    EXPECT_EQ(m.fixedPositions(), (FixedPositions{{"b", {5, 5, 0}}, {"far", {-4, -4, 2}}}));
}

TEST(MapLayout, MovingALocationFixesItAndBendsItsExits) {
    const Zone z = zoneOf({{"a", {{"e", "b"}}}, {"b", {{"w", "a"}}}});
    MapLayout m = layoutOf(z);
    const std::string b = byName(z, "b").key;
    EXPECT_FALSE(m.moveTo(b, {0, 0, 0}));  // a is there
    EXPECT_FALSE(m.moveTo("LOCATION_99", {3, 3, 0}));
    ASSERT_TRUE(m.moveTo(b, {1, 2, 0}));
    expectSound(m);
    EXPECT_EQ(m.at({1, 0, 0}), nullptr);
    EXPECT_EQ(m.at({1, 2, 0})->key, b);
    EXPECT_TRUE(exitOf(m, z, "a", "e").bent);
    EXPECT_EQ(m.fixedPositions(), (FixedPositions{{"b", {1, 2, 0}}}));
    ASSERT_TRUE(m.moveTo(b, {3, 0, 0}));  // further east: straight again
    EXPECT_FALSE(exitOf(m, z, "a", "e").bent);
}

// ---- following the zone

TEST(MapLayout, AddedLocationGoesNextToTheExitThatNamesIt) {
    Zone z = zoneOf({{"a", {{"e", "b"}, {"n", "new"}}}, {"b", {{"w", "a"}}}});
    MapLayout m = layoutOf(z);
    EXPECT_EQ(exitOf(m, z, "a", "n").target, ExitTarget::Dangling);
    const GridPos a = posOf(m, z, "a"), b = posOf(m, z, "b");
    addRoom(z, {"new", {{"s", "a"}}});
    const MapUpdate u = m.updateLocation(z, byName(z, "new").key);
    EXPECT_TRUE(u.added);
    EXPECT_FALSE(u.removed);
    expectSound(m);
    EXPECT_EQ(posOf(m, z, "new"), (GridPos{0, -1, 0}));
    EXPECT_EQ(loc(m, z, "new").group, 0);
    EXPECT_EQ(exitOf(m, z, "a", "n").kind(), ExitKind::Normal);
    EXPECT_EQ(posOf(m, z, "a"), a);
    EXPECT_EQ(posOf(m, z, "b"), b);
    EXPECT_EQ(std::set<std::string>(u.touched.begin(), u.touched.end()),
              (std::set<std::string>{byName(z, "a").key, byName(z, "new").key}));
    EXPECT_EQ(m.locations().back().name, "new");

    // One nothing leads to: a group of its own, next to where its exit goes.
    addRoom(z, {"shed", {{"w", "b"}}});
    EXPECT_TRUE(m.updateLocation(z, byName(z, "shed").key).added);
    expectSound(m);
    EXPECT_EQ(posOf(m, z, "shed"), (GridPos{2, 0, 0}));
    EXPECT_EQ(loc(m, z, "shed").group, 1);
    EXPECT_EQ(m.groupCount(), 2);
    // And one without any exit: beside the map.
    addRoom(z, {"lone", {}});
    m.updateLocation(z, byName(z, "lone").key);
    expectSound(m);
    EXPECT_GT(posOf(m, z, "lone").x, 2);
}

TEST(MapLayout, ChangedAndRemovedLocationsLeaveTheOthersWhereTheyAre) {
    Zone z = zoneOf({{"a", {{"e", "b"}, {"s", "c"}}},
                     {"b", {{"w", "a"}}},
                     {"c", {{"n", "a"}, {"e", "d"}}},
                     {"d", {{"w", "c"}}}});
    MapLayout m = layoutOf(z);
    std::map<std::string, GridPos> was;
    for (const MapLocation& l : m.locations()) was[l.key] = l.pos;
    const std::string bKey = byName(z, "b").key, dKey = byName(z, "d").key;

    // b loses its way back and is renamed: a's exit to it dangles; its
    // new exit north to d is drawn bent (d lies south).
    RecordEntry e = *z.lists[rkLocation].findByKey(bKey);
    e.text = "b2";
    e.recordString = recordOf({"b2", {{"n", "d"}}});
    ASSERT_TRUE(z.lists[rkLocation].replace(e));
    MapUpdate u = m.updateLocation(z, bKey);
    EXPECT_FALSE(u.added || u.removed);
    expectSound(m);
    EXPECT_EQ(m.find(bKey)->name, "b2");
    EXPECT_EQ(exitOf(m, z, "a", "e").target, ExitTarget::Dangling);
    EXPECT_EQ(exitOf(m, z, "b2", "n").kind(), ExitKind::Bent);
    EXPECT_TRUE(exitOf(m, z, "b2", "n").oneWay);
    for (const MapLocation& l : m.locations()) EXPECT_EQ(l.pos, was[l.key]) << l.name;
    EXPECT_EQ(std::set<std::string>(u.touched.begin(), u.touched.end()),
              (std::set<std::string>{byName(z, "a").key, bKey}));

    // d removed: c's east dangles; d comes back under its key (an undo) at its place.
    auto taken = z.lists[rkLocation].take(dKey);
    ASSERT_TRUE(taken);
    u = m.updateLocation(z, dKey);
    EXPECT_TRUE(u.removed);
    expectSound(m);
    EXPECT_EQ(m.find(dKey), nullptr);
    EXPECT_EQ(m.at(was[dKey]), nullptr);
    EXPECT_EQ(exitOf(m, z, "c", "e").target, ExitTarget::Dangling);
    EXPECT_EQ(exitOf(m, z, "b2", "n").target, ExitTarget::Dangling);
    ASSERT_TRUE(z.lists[rkLocation].putBack(std::move(*taken)));
    u = m.updateLocation(z, dKey);
    EXPECT_TRUE(u.added);
    expectSound(m);
    EXPECT_EQ(m.find(dKey)->pos, was[dKey]);
    EXPECT_EQ(exitOf(m, z, "c", "e").kind(), ExitKind::Normal);
    // A key that is neither in the zone nor on the map changes nothing.
    u = m.updateLocation(z, "LOCATION_99");
    EXPECT_TRUE(u.touched.empty());
}

TEST(MapLayout, EmptyZoneHasNoMap) {
    const Zone z = zoneOf({});
    const MapLayout m = layoutOf(z);
    EXPECT_TRUE(m.locations().empty());
    EXPECT_EQ(m.groupCount(), 0);
    EXPECT_TRUE(m.levels().empty());
}

// ---- the corpus

TEST(MapLayout, CorpusZonesKeepTheirDirectionsOrSayTheyBend) {
    const std::string corpus = corpusPath();
    if (corpus.empty()) GTEST_SKIP() << whyNoCorpus();
    clsFileOps ops;
    const std::string config = dataPath("flags/Duskmarrow.kq");
    auto directions = ReadMapDirections(ops, config);
    ASSERT_TRUE(directions.ok()) << directions.error().message;
    const ReferenceConfig references = ReadReferenceConfig(ops, config);
    auto world = ReferenceWorld::Load(ops, config, 0, corpus);
    ASSERT_TRUE(world.ok()) << world.error().message;
    size_t zones = 0, redExits = 0;
    for (const auto& f : std::filesystem::directory_iterator(corpus)) {
        if (f.path().extension() != ".zone") continue;
        SCOPED_TRACE(f.path().filename().string());
        Zone z;
        auto r = LoadZone(ops, config, 0, f.path().string(), z);
        ASSERT_TRUE(r.ok()) << r.error().message;
        MapLayout m = MapLayout::compute(z, *directions);
        ASSERT_EQ(m.locations().size(), z.lists[rkLocation].count());
        expectSound(m);
        ++zones;
        // Red exactly where the check, with the other zones beside, reports
        // a dangling exit or a bad door.
        const ReferenceIndex index = ReferenceIndex::Build(z, references, &*world);
        m.markDangling(index);
        std::set<std::tuple<std::string, size_t, std::string>> reported, marked;
        for (const ZoneProblem& p : index.problems())
            if (p.recordKind == rkLocation &&
                (p.kind == ZoneProblemKind::DanglingReference || p.kind == ZoneProblemKind::Door))
                reported.insert({p.key, p.field, p.stat});
        for (const MapLocation& l : m.locations())
            for (const MapExit& e : l.exits)
                if (e.kind() == ExitKind::Dangling) marked.insert({l.key, e.field, e.stat});
        EXPECT_EQ(marked, reported);
        redExits += marked.size();
        // Taking the first location out and back in moves nobody else.
        if (z.lists[rkLocation].count() < 2) continue;
        std::map<std::string, GridPos> was;
        for (const MapLocation& l : m.locations()) was[l.key] = l.pos;
        const std::string key = m.locations().front().key;
        auto taken = z.lists[rkLocation].take(key);
        m.updateLocation(z, key);
        expectSound(m);
        z.lists[rkLocation].putBack(std::move(*taken));
        m.updateLocation(z, key);
        expectSound(m);
        for (const MapLocation& l : m.locations()) EXPECT_EQ(l.pos, was[l.key]) << l.name;
    }
    EXPECT_GE(zones, 11u);
    EXPECT_GT(redExits, 0u);  // the corpus has some, so the comparison means something
}
