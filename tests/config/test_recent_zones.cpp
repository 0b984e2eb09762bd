// Recent Zones as the settings keep them: newest first, each file once, at
// most eight, beside the options in the same settings file.
#include <gtest/gtest.h>

#include <cstdlib>

#include "TestSupport.h"
#include "config/RecentZones.h"

namespace {

// Both ends are included, so files(1, 3) gives /z/1.zone, /z/2.zone, /z/3.zone. Read as a recent
// list, the lowest number is the newest entry.
std::vector<std::string> files(int from, int to) {
    std::vector<std::string> v;
    for (int i = from; i <= to; ++i) v.push_back("/z/" + std::to_string(i) + ".zone");
    return v;
}

struct AddCase {
    const char* name;
    std::vector<std::string> before;
    std::string added;
    std::vector<std::string> after;
};
// GoogleTest prints a failing parameter through this operator. It has to stand in the namespace of
// AddCase to be found by argument-dependent lookup.
std::ostream& operator<<(std::ostream& o, const AddCase& c) { return o << c.name; }
class RecentZonesAdd : public ::testing::TestWithParam<AddCase> {};

TEST_P(RecentZonesAdd, NewestFirstEachOnceAtMostEight) {
    const AddCase& c = GetParam();
    EXPECT_EQ(WithRecentZone(c.before, c.added), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecentZonesAdd,
    ::testing::Values(AddCase{"FirstOfAll", {}, "/z/a.zone", {"/z/a.zone"}},
                      AddCase{"NewGoesFirst", {"/z/a.zone"}, "/z/b.area", {"/z/b.area", "/z/a.zone"}},
                      AddCase{"KnownMovesToTheTop",
                              files(1, 4),
                              "/z/3.zone",
                              {"/z/3.zone", "/z/1.zone", "/z/2.zone", "/z/4.zone"}},
                      AddCase{"AlreadyFirstStays", files(1, 3), "/z/1.zone", files(1, 3)},
                      AddCase{"NinthPushesOutTheOldest", files(1, 8), "/z/0.zone", files(0, 7)},
                      AddCase{"KnownInAFullListPushesOutNothing",
                              files(1, 8),
                              "/z/8.zone",
                              {"/z/8.zone", "/z/1.zone", "/z/2.zone", "/z/3.zone", "/z/4.zone", "/z/5.zone",
                               "/z/6.zone", "/z/7.zone"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RecentZones, RemovedFileLeavesTheOthersInOrder) {
    EXPECT_EQ(WithoutRecentZone(files(1, 4), "/z/2.zone"),
              (std::vector<std::string>{"/z/1.zone", "/z/3.zone", "/z/4.zone"}));
    EXPECT_EQ(WithoutRecentZone(files(1, 2), "/z/9.zone"), files(1, 2));
}

TEST(RecentZones, StoredUnderTheirOwnSectionAndReadBack) {
    MemorySettingsStore store;
    store.write(kAppName, kGeneral, "LoadDir", "/z");
    WriteRecentZones(store, files(1, 8));
    // Keys count from 1, and Zone1 holds the front of the list, the newest file.
    EXPECT_EQ(store.values.at("Kestrane/RecentZones/Zone1"), "/z/1.zone");
    EXPECT_EQ(store.values.at("Kestrane/RecentZones/Zone8"), "/z/8.zone");
    EXPECT_EQ(ReadRecentZones(store), files(1, 8));

    // A shorter list leaves nothing of the longer one behind.
    WriteRecentZones(store, files(5, 6));
    // After the second write Zone1 and Zone2 hold files 5 and 6. If Zone3 to Zone8 survived from
    // the first write, reading would add their old paths to the list.
    EXPECT_EQ(ReadRecentZones(store), files(5, 6));
    EXPECT_FALSE(store.contains(kAppName, kRecentZonesSection, "Zone3"));
    // The options beside them are untouched.
    EXPECT_EQ(store.read(kAppName, kGeneral, "LoadDir", ""), "/z");
}

TEST(RecentZones, HandEditedGapsAndRepeatsAreLeftOut) {
    MemorySettingsStore store;
    store.write(kAppName, kRecentZonesSection, "Zone1", "/z/a.zone");
    store.write(kAppName, kRecentZonesSection, "Zone3", "/z/b.zone");
    store.write(kAppName, kRecentZonesSection, "Zone4", "/z/a.zone");
    store.write(kAppName, kRecentZonesSection, "Zone9", "/z/c.zone");  // past eight: not read
    // The gap at Zone2 is skipped and does not end the list. Zone4 repeats Zone1, and the earlier
    // place counts.
    EXPECT_EQ(ReadRecentZones(store), (std::vector<std::string>{"/z/a.zone", "/z/b.zone"}));
}

TEST(RecentZones, BesideTheOptionsInTheSettingsFile) {
    TempDir home;
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = old ? old : "";
    setenv("XDG_CONFIG_HOME", home.path().c_str(), 1);
    {
        QSettingsStore store;
        SaveSettings(store, Options(), "/cfg/Duskmarrow.kq", "/z", "/z");
        WriteRecentZones(store, {"/z/caf\xc3\xa9.zone", "/z/b.area"});
        QSettingsStore again;
        EXPECT_EQ(ReadRecentZones(again), (std::vector<std::string>{"/z/caf\xc3\xa9.zone", "/z/b.area"}));
        EXPECT_EQ(again.read(kAppName, kGeneral, "FlagFile", ""), "/cfg/Duskmarrow.kq");
        const std::string text = readFile(home.path() + "/Kestrane/Kestrane.conf");
        EXPECT_NE(text.find("[General]\n"), std::string::npos) << text;
        EXPECT_NE(text.find("[RecentZones]\nZone1=/z/caf\xc3\xa9.zone\nZone2=/z/b.area\n"), std::string::npos)
            << text;
    }
    if (old)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
