#pragma once
// Writing the text of a zone file, in either dialect, from a configuration
// read once (ReadZoneWriteConfig in format/Writer.h) and a zone. Nothing
// here touches a file, and nothing it is given is changed: the same
// configuration, zone and values give the same text every time.
#include <array>
#include <string>
#include <vector>

#include "config/Result.h"
#include "zone/Zone.h"

namespace kestrane {

class Dialect;

// One zone field of the configuration's [ZONE] section: the text before the
// definition's first comma, and the whole number after it.
struct ZoneFieldDef {
    std::string stat;
    long long type = 0;
};

// What the writer takes from a configuration.
struct ZoneWriteConfig {
    const Dialect* dialect = nullptr;      // the dialect written; never null once read
    std::string flagFile;                  // the configuration's path, as messages name it
    std::vector<ZoneFieldDef> zoneFields;  // [ZONE] P1..Pn, in order
    std::vector<std::string> includes;     // [INCLUDES] P1..Pn: one include line each
    std::array<std::string, 3> optional;   // OPTIONAL of [MOBILE], [OBJECT], [LOCATION]
};

struct ZoneWriteInput {
    const ZoneWriteConfig& config;
    const Zone& zone;  // its records and its "%zone:" line
    // The zone information, by position in the configuration's zone fields
    // (the zone's own ZoneValues, or values put in the configuration's order).
    const std::vector<std::string>& zoneValues;
    bool unixLineBreaks = false;  // LF instead of CR LF
};

// Whether the zone values can be written as the configuration's zone fields:
// one value for each field, and every value one the zone file gives back.
// Fails naming the first that cannot, in the order the file holds them.
Status CheckZoneValues(const ZoneWriteConfig& config, const std::vector<std::string>& zoneValues);

// The whole text of the zone file, without the final line break that a save
// adds: CheckZoneValues, then the configuration's dialect writes it
// (Dialect::write). Every value is written so that loading the file gives it
// back (the fields a loaded record's file left out stay out); a value no form
// of the zone file gives back fails, naming the record, the field and why.
Result<std::string> WriteZoneText(const ZoneWriteInput& input);

// Each dialect's writer, which its Dialect::write names, for zone values that
// passed CheckZoneValues.
// Dialect 0 (".zone"): the zone fields before the first "%" one in the
// comment at the head of the file, the include lines, the "%zone:" line and
// the "%" fields as "name:value" lines, then each kind's records after its
// section marker, locations in blocks.
Result<std::string> WriteDialect0Zone(const ZoneWriteInput& input);
// Dialect 1 (".area"): the include lines, every zone field as a key line
// from ZONE to ENDZONE (read-only ones too), then the records of the three
// kinds as key lines, with no section markers.
Result<std::string> WriteDialect1Zone(const ZoneWriteInput& input);

}  // namespace kestrane
