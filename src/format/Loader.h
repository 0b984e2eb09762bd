#pragma once
// Reading zone files of both dialects back into the zone model.
#include <array>
#include <string>
#include <vector>

#include "config/FileOps.h"
#include "config/Result.h"
#include "format/Findings.h"
#include "zone/Zone.h"

namespace kestrane {

struct LoadReport {
    std::array<size_t, 3> counts{};  // records loaded per kind
    // Line at which each loaded record began, per kind, in file order.
    std::array<std::vector<long>, 3> recordLines;
    long lineCount = 0;
    bool zoneNamedAfterFile =
        false;  // dialect 1 without zone information: ZoneValues made from the file name
    // In line order. Past a few of one kind on one line, or a few hundred
    // of one kind in the file, one row counts the rest (moreLikeThis).
    std::vector<LoadFinding> findings;

    // How many findings the load made, counted rows included.
    size_t findingCount() const;

    // Whether saving the zone as loaded would change what some finding tells
    // of (what the server reads, or text of the file the save leaves out):
    // Save Zone asks before it writes such a zone.
    bool saveWouldChange() const;
};

// "12 mobiles, 3 objects, 40 locations"
std::string LoadCountsText(const LoadReport& report);

// Loads the file at zoneFilePath (or the given bytes, named by zoneFilePath)
// into zone: lists filled (they must have been cleared), counters reset,
// headers set, ZoneValues rebuilt, ZoneMarker set. A dialect 0 zone is named
// after its file, its other zone values read from the file's head comment; a
// dialect 1 file without a closed ZONE block gets n + 1 empty values with
// entry 0 = the file's base name, so it never carries the previous zone's
// name. On an error the zone is left unchanged.
Result<LoadReport> LoadZoneBytes(clsFileOps& ops, const std::string& flagFile, int codeBase,
                                 const std::string& bytes, const std::string& zoneFilePath, Zone& zone);
// Dispatches on codeBase; other values are refused.
Result<LoadReport> LoadZone(clsFileOps& ops, const std::string& flagFile, int codeBase,
                            const std::string& zoneFilePath, Zone& zone);

}  // namespace kestrane
