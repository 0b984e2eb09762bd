#pragma once
// Building a zone file's text (pure) and writing it.
#include <string>
#include <vector>

#include "config/FileOps.h"
#include "config/Result.h"
#include "config/SafeWrite.h"  // WriteFileReplacing, which every save goes through
#include "zone/Zone.h"

namespace kestrane {

struct WriterOptions {
    int codeBase = 0;             // dialect 0 or 1
    bool unixLineBreaks = false;  // "Save Zone As &Unix Text File"
};

// The whole text of the zone file, without the final CR LF that the write
// adds. Every value is written so that loading the file gives it back (the
// fields a loaded record's file left out stay out); a value no form of the
// zone file gives back refuses the save, naming the record, the field and
// why. Fails, naming what is wrong, before anything is written. zoneValues
// are not changed.
Result<std::string> BuildZoneText(clsFileOps& ops, const std::string& flagFile, const WriterOptions& options,
                                  const Zone& zone, std::vector<std::string>& zoneValues);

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

// Builds the text and writes it to ZoneFilePath + "bk" through a temporary
// file that replaces the target only when complete. zone.ZoneValues may change.
Result<SaveOutcome> SaveZone(clsFileOps& ops, const std::string& flagFile, const WriterOptions& options,
                             const std::string& saveDir, Zone& zone);

// The same, also telling the caller the new ZoneFilePath: it is set once the
// text is built and the name accepted, so it holds the new name even when the
// file then cannot be written. Left alone when the save stops earlier.
Result<SaveOutcome> SaveZone(clsFileOps& ops, const std::string& flagFile, const WriterOptions& options,
                             const std::string& saveDir, Zone& zone, std::string& zoneFilePath);

}  // namespace kestrane
