#pragma once
// Reading zone files of both dialects back into the zone model.
#include <array>
#include <string>
#include <vector>

#include "config/FileOps.h"
#include "config/Result.h"
#include "model/Zone.h"

// Cut a zone file's text into lines: trailing CR/LF removed; without any
// CR LF, lone CRs (or else LFs) are the breaks; otherwise only CR LF is.
std::vector<std::string> SplitZoneLines(const std::string& text);

// Definition list and working values of one section, slot n the spare.
struct SectionData {
    std::vector<std::string> defs;    // n + 1 slots
    std::vector<std::string> values;  // n + 1 slots
    std::vector<std::string> statsUpper;  // upper-case stat names, n + 1 slots
};

// Matches one line to a field of the section and fills it (three modes).
void ParseFieldLine(const std::string& line, SectionData& section, ParseState& state, int codeBase);

// Something a load could not carry into the zone, told to the user.
struct LoadFinding {
    long line = 0;           // 1-based line number
    int kindCode = 0;        // 1..7, see the load report
    std::string finding;     // short description
    int recordKind = -1;     // 0..2, -1 when none
    std::string recordName;
    std::string text;        // the line's text
};

struct LoadReport {
    std::array<size_t, 3> counts{};  // records loaded per kind
    std::vector<LoadFinding> findings;
};

// Loads the file at zoneFilePath (or the given bytes, named by zoneFilePath)
// into zone: lists filled (they must have been cleared), counters reset,
// headers set, ZoneValues rebuilt. On an error the zone is left unchanged.
Result<LoadReport> LoadZoneDialect0(clsFileOps& ops, const std::string& flagFile,
                                    const std::string& zoneFilePath, Zone& zone, ParseState& state);
Result<LoadReport> LoadZoneDialect1(clsFileOps& ops, const std::string& flagFile,
                                    const std::string& zoneFilePath, Zone& zone, ParseState& state);
Result<LoadReport> LoadZoneBytes(clsFileOps& ops, const std::string& flagFile, int codeBase,
                                 const std::string& bytes, const std::string& zoneFilePath, Zone& zone,
                                 ParseState& state);
// Dispatches on codeBase; other values are refused.
Result<LoadReport> LoadZone(clsFileOps& ops, const std::string& flagFile, int codeBase,
                            const std::string& zoneFilePath, Zone& zone, ParseState& state);
