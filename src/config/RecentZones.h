#pragma once
// The zone files last opened or saved, newest first, kept in the settings
// store beside the options (section "RecentZones", keys Zone1..Zone8).
#include <string>
#include <vector>

#include "config/Settings.h"

namespace kestrane {

inline constexpr size_t kRecentZoneCount = 8;
inline constexpr const char* kRecentZonesSection = "RecentZones";

// The stored list: empty entries and repeats left out, at most eight.
std::vector<std::string> ReadRecentZones(const SettingsStore& store);
// Replaces the stored list with this one, in one write of the store.
void WriteRecentZones(SettingsStore& store, const std::vector<std::string>& zones);

// The list with path first (moved there when it was already in it), cut to
// eight.
std::vector<std::string> WithRecentZone(std::vector<std::string> zones, const std::string& path);
std::vector<std::string> WithoutRecentZone(std::vector<std::string> zones, const std::string& path);

}  // namespace kestrane
