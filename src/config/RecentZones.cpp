/*
 * Keeps the list of recent zone files as numbered keys in one section of the settings store. The
 * two list functions work on copies and store nothing, so a caller reads the list, changes it and
 * writes it back.
 */
#include "config/RecentZones.h"

#include <algorithm>

namespace kestrane {

namespace {
std::string keyOf(size_t i) { return "Zone" + std::to_string(i + 1); }
}  // namespace

std::vector<std::string> ReadRecentZones(const SettingsStore& store) {
    std::vector<std::string> zones;
    for (size_t i = 0; i < kRecentZoneCount; ++i) {
        const std::string path = store.read(kAppName, kRecentZonesSection, keyOf(i), "");
        // A hand-edited file may leave gaps or say a file twice.
        if (path.empty() || std::find(zones.begin(), zones.end(), path) != zones.end()) continue;
        zones.push_back(path);
    }
    return zones;
}

void WriteRecentZones(SettingsStore& store, const std::vector<std::string>& zones) {
    const SettingsWrites together(store);
    // Clears the section first, or a list that went from five paths to three would leave the old
    // Zone4 and Zone5 behind.
    store.deleteSection(kAppName, kRecentZonesSection);
    for (size_t i = 0; i < zones.size() && i < kRecentZoneCount; ++i)
        store.write(kAppName, kRecentZonesSection, keyOf(i), zones[i]);
}

std::vector<std::string> WithRecentZone(std::vector<std::string> zones, const std::string& path) {
    // Taking path out before putting it in front keeps it from appearing twice, and a full list
    // then loses its oldest entry only when path is new.
    zones = WithoutRecentZone(std::move(zones), path);
    zones.insert(zones.begin(), path);
    if (zones.size() > kRecentZoneCount) zones.resize(kRecentZoneCount);
    return zones;
}

std::vector<std::string> WithoutRecentZone(std::vector<std::string> zones, const std::string& path) {
    // Paths are compared byte for byte, so two spellings of one file count as two entries.
    zones.erase(std::remove(zones.begin(), zones.end(), path), zones.end());
    return zones;
}

}  // namespace kestrane
