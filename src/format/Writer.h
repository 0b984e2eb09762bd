#pragma once
// Saving a zone: the configuration read once for the writer, the text built
// from it (format/ZoneWriter.h, which touches no file) and written.
#include <string>
#include <vector>

#include "config/FileOps.h"
#include "config/Result.h"
#include "config/SafeWrite.h"  // WriteFileReplacing, which every save goes through
#include "format/ZoneWriter.h"
#include "zone/Zone.h"

namespace kestrane {

struct WriterOptions {
    int codeBase = 0;             // dialect 0 or 1
    bool unixLineBreaks = false;  // "Save Zone As &Unix Text File"
};

// What the writer needs of the configuration flagFile, for the dialect
// codeBase: the zone fields, the include lines and the three optional lists.
// Fails, naming file, section and key, on a codeBase that names no dialect,
// on zone fields or include lines that cannot be read, and on a zone field
// whose type code is not a whole number.
Result<ZoneWriteConfig> ReadZoneWriteConfig(clsFileOps& ops, const std::string& flagFile, int codeBase);

// ReadZoneWriteConfig, then WriteZoneText: the whole text of the zone file,
// without the final CR LF that the write adds. Fails, naming what is wrong,
// before anything is written. Nothing it is given is changed.
Result<std::string> BuildZoneText(clsFileOps& ops, const std::string& flagFile, const WriterOptions& options,
                                  const Zone& zone, const std::vector<std::string>& zoneValues);

// The path the zone is saved under, without "bk": saveDir joined with the
// zone's name plus ".zone" (dialect 0) or ".area" (dialect 1), the name
// turned from zone text into the file system's encoding.
std::string ZoneFilePathFor(const std::string& saveDir, const std::string& zoneName, int codeBase);
// The file a save writes: the same with "bk" after the extension.
std::string SavedZoneFilePathFor(const std::string& saveDir, const std::string& zoneName, int codeBase);

// Refuses names that would leave the folder or cannot be file names.
Status CheckZoneName(const std::string& zoneName);

struct SaveOutcome {
    std::string zoneFilePath;  // set when a path could be formed, also on a failed write
    std::string writtenPath;   // zoneFilePath + "bk", once written
};

// Builds the text from zone.ZoneValues and writes it to ZoneFilePath + "bk"
// through a temporary file that replaces the target only when complete. The
// zone is not changed; a message of a save that fails ends "The zone was not
// saved."
Result<SaveOutcome> SaveZone(clsFileOps& ops, const std::string& flagFile, const WriterOptions& options,
                             const std::string& saveDir, const Zone& zone);

// The same, also telling the caller the new ZoneFilePath: it is set once the
// text is built and the name accepted, so it holds the new name even when the
// file then cannot be written. Left alone when the save stops earlier.
Result<SaveOutcome> SaveZone(clsFileOps& ops, const std::string& flagFile, const WriterOptions& options,
                             const std::string& saveDir, const Zone& zone, std::string& zoneFilePath);

// The same with the configuration already read: for a caller that saves
// several zones with one configuration.
Result<SaveOutcome> SaveZone(const ZoneWriteConfig& config, bool unixLineBreaks, const std::string& saveDir,
                             const Zone& zone, std::string& zoneFilePath);

}  // namespace kestrane
