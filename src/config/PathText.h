#pragma once
// Paths hold the file system's own bytes, as open() takes them; zone text is
// Latin-1, one byte per character. A zone's name becomes a file name, and a
// file name a zone's name, only through these two.
#include <string>

namespace kestrane {

// The file name bytes for a name held as zone text.
std::string PathFromZoneText(const std::string& latin1);

// The zone text for a file name; a character Latin-1 cannot hold becomes "?".
std::string ZoneTextFromPath(const std::string& path);

// The last part of a path, after its last "/" (or "\\", as a path from
// another system may hold): how a window or a message names a file.
std::string LastPathPart(const std::string& path);

}  // namespace kestrane
