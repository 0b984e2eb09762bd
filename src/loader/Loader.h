#pragma once
// Reading zone files of both dialects back into the zone model.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "config/FileOps.h"
#include "config/Result.h"
#include "model/Zone.h"

// Cut a zone file's text into lines: trailing CR/LF removed; without any
// CR LF, lone CRs (or else LFs) are the breaks; otherwise only CR LF is.
std::vector<std::string> SplitZoneLines(const std::string& text);

// The same cut without copying: next() hands out the lines in order as
// views into the text.
class ZoneLineCursor {
public:
    explicit ZoneLineCursor(std::string_view text);
    bool next(std::string_view& line);  // false after the last line
private:
    std::string_view m_text;
    size_t m_pos = 0;
    bool m_done = false;
    int m_mode = 0;  // 0: CR LF, 1: CR, 2: LF
};

// Definition list and working values of one section, slot n the spare.
struct SectionData {
    std::vector<std::string> defs;    // n + 1 slots
    std::vector<std::string> values;  // n + 1 slots
    std::vector<std::string> statsUpper;  // upper-case stat names, n + 1 slots

    // Built once per load by prepare(): lookups that keep every scan of the
    // slots to the few that could match a line.
    std::vector<char> isTextType;  // type code 3, 4 or 6
    // "Plain" stat names (not empty, no space at either end, not ending in
    // "=") can only match a line whose first L characters, upper-cased, are
    // the name itself; they sit in a trie over their upper-case letters, so
    // one walk along the line finds every such slot it could match. The
    // other slots are few and always get the full test.
    // Characters are first mapped to a small class number (0: in no
    // name; a letter and its lower case share one), so a node's children
    // are one row of trieWidth entries in trieNext (0: none; node 0 the root).
    struct TrieNode {
        int firstSlot = -1;         // first slot whose stat ends here
        int firstFlagSlot = -1;     // same, among definitions ending in "2"
        bool blankInStat = false;   // the stat holds a space or tab inside
        bool eqInStat = false;      // the stat holds an "=" inside
    };
    std::vector<TrieNode> trie;
    std::vector<int> trieNext;
    // trieNext with each child as 2 * child + 1 when a stat ends there, else
    // 2 * child: the walk needs no look at the node itself.
    std::vector<int> trieStep;
    std::array<unsigned char, 256> trieClass{};
    size_t trieWidth = 1;
    std::vector<int> oddSlots;       // slots outside the trie, in order
    size_t maxStatLength = 0;
    size_t maxTrieDepth = 0;
    int titleSlot = -1;            // first definition beginning with "Title"
    int descSlot = -1;             // first definition beginning with "Desc"
    bool prepared = false;
    std::vector<int> candidates;   // reused per line
    // What a RecordString holds of definition i, ahead of its value:
    // FieldSep, the definition (4 and 5 made blanks), ValueSep.
    std::vector<std::string> recordPieces;
    size_t recordPiecesSize = 0;
    // All of recordPieces end to end, piece i ending at pieceEnd[i], so a run
    // of empty fields is copied at once.
    std::string allPieces;
    std::vector<size_t> pieceEnd;
    bool defsHaveControl = false;  // some definition held character 4 or 5

    // Fills statsUpper and the lookups from defs; resizes values to match.
    void prepare();
    size_t fieldCount() const { return defs.empty() ? 0 : defs.size() - 1; }
};

// Builds a section from the raw definitions P1..Pn (slot n added, empty).
SectionData MakeSectionData(std::vector<std::string> definitions);

// Matches one line to a field of the section and fills it (three modes).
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

// Kinds of findings a load reports; 1 to 7 are the load report's list.
enum LoadFindingKind {
    lfUnfinishedRecord = 1,      // a record or block whose end never came, or which merged into the next
    lfLocationLineIgnored = 2,   // a dialect 0 location line that changes nothing
    lfContinuationNotText = 3,   // continuation text appended to a field of a type other than 3, 4, 6
    lfUndelimitedValue = 4,      // a delimited field's value that starts with none of " ' ^
    lfHeaderToken = 5,           // a location header token naming no field, or without ":"
    lfOutsideSections = 6,       // a line outside every section that is not #include, %, or a comment
    lfNoZoneInformation = 7,     // no "%mobiles" line / no completed ZONE block: zone named after the file
    lfControlCharacter = 8,      // a value held character 4 or 5 (replaced by a blank)
    lfCloseWithoutOpen = 9,      // a closing block line whose block was not open
    lfDroppedLine = 10,          // continuation text with no current field in its section
    lfDuplicateName = 11,        // a record named like an earlier record of its kind
    lfDelimiterInValue = 12,     // a delimited value holding its delimiter inside: removed there too
};
inline constexpr int kLoadFindingKindCount = 12;

// Short wording of a kind ("record never reached its end"...), "" for others.
std::string LoadFindingKindText(int kindCode);

// Something a load could not carry into the zone as the file has it, told to
// the user. Findings never change what is loaded.
struct LoadFinding {
    long line = 0;           // 1-based line number; 0 for the file as a whole
    int kindCode = 0;        // a LoadFindingKind
    std::string finding;     // description, beginning with the kind's wording
    int recordKind = -1;     // 0..2 a record, 3 the zone information, -1 none
    std::string recordName;
    long recordLine = 0;     // line at which that record began, 0 when none
    std::string text;        // the line's text
};

struct LoadReport {
    std::array<size_t, 3> counts{};  // records loaded per kind
    // Line at which each loaded record began, per kind, in file order.
    std::array<std::vector<long>, 3> recordLines;
    long lineCount = 0;
    bool zoneNamedAfterFile = false;  // no zone information: ZoneValues made from the file name
    std::vector<LoadFinding> findings;  // in line order
};

// "12 mobiles, 3 objects, 40 locations"
std::string LoadCountsText(const LoadReport& report);

// Loads the file at zoneFilePath (or the given bytes, named by zoneFilePath)
// into zone: lists filled (they must have been cleared), counters reset,
// headers set, ZoneValues rebuilt. A file that never sets the zone values
// (dialect 0 without "%mobiles", dialect 1 without a closed ZONE block) gets
// n + 1 empty ones with entry 0 = the file's base name, so it never carries
// the previous zone's name. On an error the zone is left unchanged.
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
