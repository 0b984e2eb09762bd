#pragma once
// Reading the text of a zone file, in either dialect, into RecordStrings,
// zone values and findings. The configuration's sections come in prepared;
// nothing here touches a file or the zone model's lists.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "format/Findings.h"
#include "format/LineFields.h"
#include "zone/Zone.h"

namespace kestrane {

struct ZoneReadInput {
    int codeBase = 0;
    // MOBILE, OBJECT, LOCATION, ZONE, each from MakeSectionData.
    std::array<SectionData, 4>* sections = nullptr;
    // Names the zone: dialect 0 files always, dialect 1 files without a
    // completed ZONE block.
    std::string fileBaseName;
    // What a save writes of its own, to tell what it would not keep: the
    // configuration's include files (when it has a usable list) and the
    // optional lists of the three kinds.
    bool includesKnown = false;
    std::vector<std::string> includes;
    std::array<std::string, 3> optional;
};

struct ZoneReadOutput {
    std::array<std::vector<std::string>, 3> records;     // RecordStrings, in file order
    std::array<std::vector<FieldPresence>, 3> presence;  // one per record
    std::array<std::vector<long>, 3> recordLines;        // the line each record began at
    std::vector<std::string> zoneValues;
    bool zoneNamedAfterFile = false;
    std::string zoneMarker;  // dialect 0: the text after "%zone:", "" without that line
    long lineCount = 0;
    std::vector<LoadFinding> findings;  // in line order
};

ZoneReadOutput ReadZoneText(std::string_view text, const ZoneReadInput& input);

// C's punctuation characters, each of which can delimit a text for the
// server: printable, neither letter nor digit nor blank.
inline bool IsTextDelimiter(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return (u >= 33 && u <= 47) || (u >= 58 && u <= 64) || (u >= 91 && u <= 96) || (u >= 123 && u <= 126);
}

}  // namespace kestrane
