#pragma once
// Writing a dialect 1 (".area") file: the include lines, every zone field as
// a key line from ZONE to ENDZONE (read-only ones too), then the records of
// the three kinds as key lines, with no section markers.
#include <string>

#include "config/Result.h"
#include "format/ZoneWriter.h"

namespace kestrane {

// The zone values passed CheckZoneValues (WriteZoneText is the way in).
Result<std::string> WriteDialect1Zone(const ZoneWriteInput& input);

}  // namespace kestrane
