#pragma once
// What a recovery copy holds: the zone as its own dialect writes it, and
// what the document needs to bring it back as the zone the user had (its
// configuration, its file, the folders, what its load report made a save
// ask, what it knew of the files a save would replace).
#include <array>
#include <string>
#include <vector>

#include "config/FileStamp.h"
#include "config/Result.h"

namespace kestrane {

struct RecoveryKnownFile {
    std::string path;
    FileStamp stamp;
    bool saved = false;  // false: as it was when the zone was opened
};

struct RecoveryCopy {
    std::string flagFilePath;
    int codeBase = 0;
    std::string zoneFilePath;  // the zone file last picked or written
    std::string loadDir;
    std::string saveDir;
    std::string zoneName;  // the zone's name when the copy was made
    bool modified = true;
    // Its load report listed what a save changes, and it has not been saved since.
    bool saveChangesReport = false;
    std::vector<RecoveryKnownFile> known;
    // Per kind (mobiles, objects, locations), in the order the zone text
    // holds the records: the line each began at in the zone's own file, 0
    // for one made in Kestrane. Empty for a copy that does not say.
    std::array<std::vector<long>, 3> lines;
    std::string zoneText;  // the zone file's text, dialect codeBase
};

// The file's bytes: a header of "Key=value" lines (values escaped, so any
// path fits on its line), then the zone text, whose length the header gives.
std::string RecoveryFileText(const RecoveryCopy& copy);
// Refuses a file that is not a whole recovery copy, naming path.
Result<RecoveryCopy> ParseRecoveryFile(const std::string& bytes, const std::string& path);

}  // namespace kestrane
