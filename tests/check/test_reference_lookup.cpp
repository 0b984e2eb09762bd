// Following a value shown in a record editor to the record it names.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "check/ReferenceLookup.h"

namespace {

// A zone with a location yard, an object door and a mobile guard.
Zone smallZone() {
    Zone z;
    z.ZoneValues = {"keep", ""};
    const struct {
        RecordKind kind;
        const char* key;
        const char* name;
    } records[] = {
        {rkLocation, "LOCATION_0", "yard"}, {rkObject, "OBJECT_0", "door"}, {rkMobile, "MOBILE_0", "guard"}};
    for (const auto& r : records) {
        RecordList& l = z.lists[static_cast<size_t>(r.kind)];
        l.insertTop(r.key, r.name);
        l.setRecordString(r.key, std::string(r.name) + FieldSep);
    }
    return z;
}

ReferenceConfig smallConfig() {
    ReferenceConfig c;
    c.placementKinds = {{"IN_ROOM", rkLocation}, {"CARRIED_BY", rkMobile}, {"ODD", rkNone}};
    c.named[rkObject] = {{"Linked", rkObject}};
    return c;
}

struct FollowCase {
    const char* name;
    RecordKind kind;  // of the record holding the field
    const char* stat;
    int type;
    const char* value;
    const char* key;  // "" when nothing is followed
};
std::ostream& operator<<(std::ostream& o, const FollowCase& c) { return o << c.name; }

class FollowValue : public ::testing::TestWithParam<FollowCase> {};

TEST_P(FollowValue, FindsTheRecordItNames) {
    const FollowCase& c = GetParam();
    const Zone z = smallZone();
    const std::optional<ReferenceTarget> t =
        FollowFieldValue(z, smallConfig(), c.kind, c.stat, c.type, c.value, "keep");
    if (!*c.key) {
        EXPECT_FALSE(t.has_value()) << t->key;
        return;
    }
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->key, c.key);
}

INSTANTIATE_TEST_SUITE_P(
    Values, FollowValue,
    ::testing::Values(FollowCase{"ExitToALocation", rkLocation, "n", 7, "yard", "LOCATION_0"},
                      FollowCase{"ExitInAnotherLetterCase", rkLocation, "n", 7, "YARD", "LOCATION_0"},
                      FollowCase{"ExitWithADirection", rkLocation, "n", 7, "n:yard", "LOCATION_0"},
                      FollowCase{"ExitNamingThisZone", rkLocation, "n", 7, "yard@Keep", "LOCATION_0"},
                      FollowCase{"ExitToAnotherZone", rkLocation, "n", 7, "yard@town", ""},
                      FollowCase{"DoorExitToItsObject", rkLocation, "e", 7, "^door", "OBJECT_0"},
                      FollowCase{"DoorNoObjectHas", rkLocation, "e", 7, "^yard", ""},
                      FollowCase{"MobileStartsInALocation", rkMobile, "Location", 7, "yard", "LOCATION_0"},
                      FollowCase{"PlacementInARoom", rkObject, "Location", 5, "IN_ROOM:yard", "LOCATION_0"},
                      FollowCase{"PlacementCarried", rkObject, "Location", 5, "CARRIED_BY:guard", "MOBILE_0"},
                      FollowCase{"PlacementOfTheWrongKind", rkObject, "Location", 5, "CARRIED_BY:yard", ""},
                      FollowCase{"PlacementKindNotListed", rkObject, "Location", 5, "IN_CONTAINER:door", ""},
                      FollowCase{"PlacementKindWithoutTarget", rkObject, "Location", 5, "ODD:yard", ""},
                      FollowCase{"ConfiguredReference", rkObject, "linked", 0, "door", "OBJECT_0"},
                      FollowCase{"FieldThatNamesNothing", rkObject, "Desc", 3, "door", ""},
                      FollowCase{"NameNoRecordHas", rkLocation, "n", 7, "moat", ""},
                      FollowCase{"EmptyValue", rkLocation, "n", 7, "", ""},
                      FollowCase{"ZoneInformation", rkZone, "n", 7, "yard", "LOCATION_0"}),
    [](const ::testing::TestParamInfo<FollowCase>& i) { return std::string(i.param.name); });

}  // namespace
