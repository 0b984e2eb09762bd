#pragma once
// The positions a builder gave locations on the zone map, kept in a small
// text file beside the zone file: "<zone file's base name>.kmap". The server
// never reads it; a zone without one gets a computed layout.
//
// One location a line: x, y and level (whole numbers), then the location's
// name to the end of the line, separated by tabs. Lines starting with "#"
// are comments. A line that is not in this shape is passed over, so a file
// edited by hand never keeps a zone's map from opening.
#include <string>

#include "config/Result.h"
#include "map/MapLayout.h"

namespace kestrane {

// The side file of a zone file: same folder, its name up to the last "."
// followed by ".kmap" ("Zones/camelot.zonebk" -> "Zones/camelot.kmap").
// Empty for an empty path.
std::string MapSideFilePath(const std::string& zoneFilePath);

// The text of a side file, locations sorted by name so that the file only
// changes where a position did.
std::string MapSideFileText(const FixedPositions& positions);
// The positions a side file's text holds.
FixedPositions ParseMapSideFile(const std::string& text);

// The positions kept at path; none when there is no such file. An existing
// file that cannot be read is an error.
Result<FixedPositions> ReadMapSideFile(const std::string& path);
// Replaces the side file at path (the program's safe write).
Status WriteMapSideFile(const std::string& path, const FixedPositions& positions);

}  // namespace kestrane
