#pragma once
// The findings of a load: what a zone file holds that the zone does not take
// in as the file has it, or that a save would write differently, told to the
// builder in the Load Report.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zone/Zone.h"

namespace kestrane {

// Kinds of findings; the codes are shown nowhere but stay fixed, so that a
// kind keeps its number from one version to the next.
enum LoadFindingKind {
    lfUnfinishedRecord = 1,     // a record or block whose end never came, or which merged into the next
    lfLocationLineIgnored = 2,  // a dialect 0 location line that changes nothing
    lfContinuationNotText = 3,  // continuation text appended to a field of a type other than 3, 4, 6
    lfUndelimitedValue = 4,     // a text that starts with no delimiter, or with nothing at all
    lfHeaderToken = 5,          // a location header token naming no field, or without ":"
    lfOutsideSections = 6,      // a line outside every section that is not #include, %, or a comment
    lfNoZoneInformation = 7,    // dialect 1: no completed ZONE block, so the zone is named after the file
    lfControlCharacter = 8,     // a value held character 4 or 5 (replaced by a blank)
    lfCloseWithoutOpen = 9,     // a closing block line whose block was not open
    lfDroppedLine = 10,         // a line in a record that nothing reads: not kept
    lfDuplicateName = 11,       // a record named like an earlier record of its kind
    lfDelimiterInValue = 12,    // text after the closing delimiter of a text, on its line: not read
    lfNoEndLine = 13,           // a mobile or object without its closing line (read as the server reads it)
    lfTextNotRead = 14,         // text after the ";" of a header or the "^" of a title: not read
    lfCommentNotKept = 15,      // a comment inside a section
    lfFlagLineInTitle = 16,     // a second flag line of a location, which the server reads as title text
    lfSectionOrder = 17,        // a section marker the server does not read in that place
    lfSeveralZones = 18,        // more than one "%zone:" part in one file
    lfWrongEndName = 19,        // a closing line naming another record: the server drops the record
    lfIncludeNotKept = 20,      // an #include line that the configuration does not write
    lfNoOutputForm = 21,        // a value in a field that is never written in this dialect
    lfTextRunsOn = 22,          // a text or description that runs on over lines of another shape
    lfAmbiguousKey = 23,        // a shortened key that fits several fields
};
inline constexpr int kLoadFindingKindCount = 23;

// A kind given as a number from outside: the kind for 1..kLoadFindingKindCount, none for any other.
inline std::optional<LoadFindingKind> LoadFindingKindFromNumber(long long n) {
    if (n < 1 || n > kLoadFindingKindCount) return std::nullopt;
    return static_cast<LoadFindingKind>(n);
}

// Short wording of a kind ("record never reached its end"...), "" for others.
std::string LoadFindingKindText(LoadFindingKind kindCode);

// Whether a save changes what a finding of this kind tells of: what the
// server reads, or text of the file that the save leaves out. The other
// kinds only say how the file was read, and a save keeps that.
bool LoadFindingChangesOnSave(LoadFindingKind kindCode);

// Whether a finding of this kind tells of text of the file that the server
// does not read and a save leaves out: a comment, text after a closing
// delimiter, a header's ";" or a title's "^", the words after the first of
// a value without a delimiter. The world the server makes stays the same.
bool LoadFindingDropsUnreadText(LoadFindingKind kindCode);

// Whether a finding of this kind tells of something the server reads that
// a save does not keep: a record or a line the zone did not take in, a
// value that is not written, a character replaced, an include line left
// out. The other kinds are unread text (LoadFindingDropsUnreadText), change
// how the server reads the zone, or only tell how the file was read; a save
// keeps the records and values they tell of.
bool LoadFindingLosesData(LoadFindingKind kindCode);

struct LoadFinding {
    long line = 0;  // 1-based line number; 0 for the file as a whole
    LoadFindingKind kindCode{};
    std::string finding;  // description, beginning with the kind's wording (at most kFindingWording)
    RecordKind recordKind = rkNone;  // a record, rkZone the zone information, rkNone none
    std::string recordName;          // at most kFindingExcerpt characters of it
    long recordLine = 0;             // line at which that record began, 0 when none
    std::string text;                // the line's text, at most kFindingExcerpt characters of it
    size_t textLength = 0;           // length of the whole line
    // 0 for a finding of its own. Otherwise this row stands for that many
    // further findings of its kind, which were counted, not kept: from this
    // line up to lastLine.
    size_t moreLikeThis = 0;
    long lastLine = 0;
};

// How much of a line or a name a finding keeps: the Load Report and the
// command-line tool show no more, and a file of long lines with many
// findings does not hold each line twice.
inline constexpr size_t kFindingExcerpt = 200;

// How long a finding's wording may be: values inside it are shortened
// already (ShownValue), so only a hostile file reaches this.
inline constexpr size_t kFindingWording = 400;

// How many findings are kept in full: of one kind on one line, and of one
// kind in the whole file. Any further ones are counted in one row that says
// how many there were, so a small file with a finding in every few bytes
// cannot take memory out of all proportion to its size.
inline constexpr size_t kFindingsKeptPerLine = 10;
inline constexpr size_t kFindingsKeptPerKind = 500;

// At most kFindingExcerpt characters of text.
inline std::string FindingExcerpt(std::string_view text) {
    return std::string(text.substr(0, kFindingExcerpt));
}

// The findings of one load as they are made, in any order. Every finding
// goes through add(), so what is kept of each is decided in one place.
class FindingsLog {
public:
    // detail follows the kind's wording after ": " (none when empty).
    void add(long line, LoadFindingKind kindCode, std::string_view detail, RecordKind recordKind,
             std::string_view recordName, long recordLine, std::string_view text);
    size_t size() const { return m_findings.size(); }  // rows kept
    bool empty() const { return m_findings.empty(); }
    const LoadFinding& back() const { return m_findings.back(); }
    // The findings in line order (those of one line in the order made).
    std::vector<LoadFinding> takeInLineOrder();

private:
    // Counts one more finding into the row at index row.
    void count(size_t row, long line, RecordKind recordKind, long recordLine);
    std::vector<LoadFinding> m_findings;
    struct KindTally {
        size_t kept = 0;            // findings kept in full
        long line = -1;             // the line of the latest finding
        size_t onLine = 0;          // findings of that line so far
        size_t lineRow = SIZE_MAX;  // the row counting further ones of that line
        size_t kindRow = SIZE_MAX;  // the row counting those past kFindingsKeptPerKind
    };
    KindTally m_tally[kLoadFindingKindCount + 1];
};

// "4,321"
std::string GroupedNumber(size_t n);
// The wording of a row that stands for further findings: "... and 4,321
// more like this on this line", "... and 12 more like this, up to line 9000".
std::string MoreLikeThisText(const LoadFinding& row);

// A value inside a finding's wording: on one line, long ones cut short.
std::string ShownValue(std::string_view value);
// A field inside a finding's wording, as a builder knows it: the stat name
// of definition slot (the text before its first comma, without the type
// code), characters 4 and 5 shown as blanks; "field 3" for one without a name.
std::string ShownField(const std::vector<std::string>& definitions, size_t slot);
// A character inside a finding's wording: "CR", "a tab", "\"x\""...
std::string ShownChar(char c);

}  // namespace kestrane
