#pragma once
// Following one value as a record editor shows it, committed or not: the
// record of this zone that an exit, a placement or a configured reference
// field names, which the editor can then open.
#include <optional>
#include <string>

#include "check/References.h"
#include "zone/Zone.h"

namespace kestrane {

struct ReferenceTarget {
    RecordKind kind = rkLocation;
    std::string key;
    std::string name;  // as the record is named (the value may differ in letter case)
};

// The record that value, held by the field stat of type code type in a
// record of kind, names in zone. A field names records when its type is 5
// (placement) or 7 (exit or location), or when the kind's REFERENCES lists
// it. Nothing when the field names no record, or the record is not in this
// zone ("name@zone" of another zone, a name no record of the kind has).
// zoneName is the zone's own name, for "name@zone" naming this zone.
std::optional<ReferenceTarget> FollowFieldValue(const Zone& zone, const ReferenceConfig& config,
                                                RecordKind kind, const std::string& stat, int type,
                                                const std::string& value, const std::string& zoneName);

}  // namespace kestrane
