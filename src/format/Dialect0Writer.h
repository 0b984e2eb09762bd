#pragma once
// Writing a dialect 0 (".zone") file as the server's zone compiler reads it:
// the zone fields before the first "%" one in the comment at its head, the
// include lines, the "%zone:" line and the "%" fields as "name:value" lines,
// then each kind's records after its section marker, locations in blocks.
#include <string>

#include "config/Result.h"
#include "format/ZoneWriter.h"

namespace kestrane {

// The zone values passed CheckZoneValues (WriteZoneText is the way in).
Result<std::string> WriteDialect0Zone(const ZoneWriteInput& input);

}  // namespace kestrane
