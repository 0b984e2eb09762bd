#pragma once
// Reading zone files of both dialects back into the zone model.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "config/FileOps.h"
#include "config/Result.h"
#include "format/LineFields.h"
#include "format/Findings.h"
#include "format/LineSource.h"
#include "model/Zone.h"

namespace kestrane {

// Cut a zone file's text into lines: trailing CR/LF removed, then LF, CR LF
// and a CR alone each end a line, in any mix (LineSource).
std::vector<std::string> SplitZoneLines(const std::string& text);

// The same cut without copying: next() hands out the lines in order as
// views into the text.
class ZoneLineCursor {
public:
    explicit ZoneLineCursor(std::string_view text) : m_source(text) {}
    bool next(std::string_view& line) { return m_source.next(line); }  // false after the last line
private:
    LineSource m_source;
};

// Matches one line to a field of the section and fills it (three modes).
// This is the rule for one line on its own; the loaders read each dialect
// with the same matching and the server's rules around it (format/).
void ParseFieldLine(const std::string& line, SectionData& section, ParseState& state, int codeBase);

// What ParseFieldLine did with a line, for the load report.
struct ParseOutcome {
    enum Kind {
        Nothing,     // changed nothing and is nothing to tell (an empty location line)
        Matched,     // a field was filled; slot is that field
        Continued,   // appended to field slot (continuation or description)
        Dropped,     // would have been appended, but no field of this section is current
        Unread,      // a location line that changes nothing (no flag field of its name, title without
                     // Title, "^" alone, any other text)
    };
    Kind kind = Nothing;
    long slot = -1;
    int ignoredTokens = 0;  // header-line tokens without ":"
    int unknownExits = 0;   // header-line tokens whose direction names no field
    std::vector<std::string> badTokens;  // those tokens, in line order
};
ParseOutcome ParseFieldLineView(std::string_view line, SectionData& section, ParseState& state, int codeBase);

struct LoadReport {
    std::array<size_t, 3> counts{};  // records loaded per kind
    // Line at which each loaded record began, per kind, in file order.
    std::array<std::vector<long>, 3> recordLines;
    long lineCount = 0;
    bool zoneNamedAfterFile = false;  // dialect 1 without zone information: ZoneValues made from the file name
    // In line order. Past a few of one kind on one line, or a few hundred
    // of one kind in the file, one row counts the rest (moreLikeThis).
    std::vector<LoadFinding> findings;

    // How many findings the load made, counted rows included.
    size_t findingCount() const;

    // Whether saving the zone as loaded would change what some finding tells
    // of (what the server reads, or text of the file the save leaves out):
    // Save Zone asks before it writes such a zone.
    bool saveWouldChange() const;
};

// "12 mobiles, 3 objects, 40 locations"
std::string LoadCountsText(const LoadReport& report);

// Loads the file at zoneFilePath (or the given bytes, named by zoneFilePath)
// into zone: lists filled (they must have been cleared), counters reset,
// headers set, ZoneValues rebuilt, ZoneMarker set. A dialect 0 zone is named
// after its file, its other zone values read from the file's head comment; a
// dialect 1 file without a closed ZONE block gets n + 1 empty values with
// entry 0 = the file's base name, so it never carries the previous zone's
// name. On an error the zone is left unchanged.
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

}  // namespace kestrane
