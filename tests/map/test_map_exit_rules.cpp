// The rules of a map's exits: which new exit may be drawn, and which exit
// is the way back of another.
#include <gtest/gtest.h>

#include <map>
#include <ostream>

#include "TestSupport.h"
#include "map/MapLayout.h"

namespace {

const std::vector<EditorField> kFields = {{"Label", 0}, {"n", 7}, {"e", 7},      {"s", 7},    {"w", 7},
                                          {"u", 7},     {"d", 7}, {"portal", 7}, {"Title", 3}};

//   yard:  n hall, e Rocky@moor      hall: s yard, e shed, n attic
//   attic: d hall                    shed, pond: no exits
//   loop:  n loop, e loop (a location leading to itself)
// Keys LOCATION_0.. in this order.
class ExitRules : public ::testing::Test {
protected:
    ExitRules() {
        const std::vector<std::pair<std::string, std::map<std::string, std::string>>> rooms = {
            {"yard", {{"n", "hall"}, {"e", "Rocky@moor"}}},
            {"hall", {{"s", "yard"}, {"e", "shed"}, {"n", "attic"}}},
            {"attic", {{"d", "hall"}}},
            {"shed", {}},
            {"pond", {}},
            {"loop", {{"n", "loop"}, {"e", "loop"}}},
        };
        std::vector<std::string> records;
        for (const auto& [name, exits] : rooms) {
            std::vector<FieldValue> fields;
            for (const EditorField& f : kFields) {
                const auto it = exits.find(f.stat);
                fields.push_back({f.stat + "," + std::to_string(f.type), f.stat == "Label"   ? name
                                                                         : it == exits.end() ? ""
                                                                                             : it->second});
            }
            records.push_back(BuildRecordString(name, fields));
        }
        zone.lists[rkLocation].loadRecordStrings(std::move(records));
        zone.ZoneValues = {"here"};
        layout = MapLayout::compute(zone, DirectionsFromFields(kFields));
    }
    std::string key(const std::string& name) const { return zone.lists[rkLocation].findByText(name)->key; }
    int direction(const std::string& stat) const { return layout.directions().indexOf(stat); }

    Zone zone;
    MapLayout layout;
};

struct NewExitCase {
    const char* name;
    const char* from;
    const char* to;
    const char* stat;  // nullptr: a direction the configuration does not have
    bool wayBack;
    bool allowed;
};
std::ostream& operator<<(std::ostream& o, const NewExitCase& c) { return o << c.name; }
class NewExit : public ExitRules, public ::testing::WithParamInterface<NewExitCase> {};

TEST_P(NewExit, IsAllowedOnlyWhereNothingIsReplaced) {
    const NewExitCase& c = GetParam();
    EXPECT_EQ(layout.mayAddExit(key(c.from), c.to ? key(c.to) : "LOCATION_99",
                                c.stat ? direction(c.stat) : 99, c.wayBack),
              c.allowed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NewExit,
    ::testing::Values(NewExitCase{"BothWaysFree", "pond", "shed", "n", true, true},
                      NewExitCase{"TheDirectionIsTaken", "yard", "pond", "n", false, false},
                      NewExitCase{"TheWayBackLeadsBackAlready", "shed", "hall", "w", true, true},
                      NewExitCase{"TheWayBackLeadsElsewhere", "pond", "hall", "n", true, false},
                      NewExitCase{"OneWayNeedsNoWayBack", "pond", "hall", "n", false, true},
                      NewExitCase{"TheWayBackLeadsToAnotherZone", "pond", "yard", "w", true, false},
                      NewExitCase{"APlainLinkHasNoWayBack", "pond", "shed", "portal", true, false},
                      NewExitCase{"APlainLinkOneWay", "pond", "shed", "portal", false, true},
                      NewExitCase{"NoSuchDirection", "pond", "shed", nullptr, false, false},
                      NewExitCase{"NoSuchLocation", "pond", nullptr, "n", false, false}),
    [](const ::testing::TestParamInfo<NewExitCase>& i) { return std::string(i.param.name); });

struct WayBackCase {
    const char* name;
    const char* from;
    const char* stat;
    const char* backFrom;  // nullptr: no way back
    const char* backStat;
};
std::ostream& operator<<(std::ostream& o, const WayBackCase& c) { return o << c.name; }
class WayBack : public ExitRules, public ::testing::WithParamInterface<WayBackCase> {};

TEST_P(WayBack, IsTheOppositeExitFirstThenAnyThatLeadsBack) {
    const WayBackCase& c = GetParam();
    const MapExit* back = layout.wayBackOf(key(c.from), direction(c.stat));
    if (!c.backFrom) {
        EXPECT_EQ(back, nullptr);
        return;
    }
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->fromKey, key(c.backFrom));
    EXPECT_EQ(back->stat, c.backStat);
    EXPECT_EQ(back, layout.exitOf(key(c.backFrom), direction(c.backStat)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WayBack,
    ::testing::Values(WayBackCase{"TheOppositeDirection", "yard", "n", "hall", "s"},
                      WayBackCase{"AnotherDirection", "hall", "n", "attic", "d"},
                      WayBackCase{"NoneLeadsBack", "hall", "e", nullptr, nullptr},
                      WayBackCase{"IntoAnotherZone", "yard", "e", nullptr, nullptr},
                      WayBackCase{"NoSuchExit", "pond", "n", nullptr, nullptr},
                      WayBackCase{"ToItselfNeverTheExitItself", "loop", "n", "loop", "e"}),
    [](const ::testing::TestParamInfo<WayBackCase>& i) { return std::string(i.param.name); });

}  // namespace
