#pragma once
// Reading a dialect 0 (".zone") file as the server's zone compiler reads it:
// the sections %mobiles, %objects and %locations; mobiles and objects as key
// lines from a Name line to their End line (or to the next Name line, when
// the End line is missing); locations as a header up to its ";", a flag
// line, a title up to its "^" and a description closed by a line "^".
#include <string>
#include <string_view>

#include "format/ReaderCore.h"

namespace kestrane {

// Whether the text after "%zone:" names the zone: the server compares its
// letters, after blanks, without regard to letter case, and reads a file's
// zone from the line that names it.
bool ZoneLineNames(std::string_view value, std::string_view zone);
// That text once its zone is called newName: the blanks before the name and
// whatever follows it kept.
std::string RenamedZoneLine(std::string_view value, std::string_view newName);

class Dialect0Reader : public ReaderCore {
public:
    Dialect0Reader(const ZoneReadInput& input, ZoneReadOutput& output);
    void run(std::string_view text);

private:
    void line(std::string_view line);
    bool markerLine(std::string_view line, size_t p);
    void switchSection(int to, std::string_view line);
    void endRecordInProgress(const std::string& why);
    // The line as the server reads it, in place; false for a line that lies
    // inside a comment (the line where the comment ends goes on from the
    // text before it).
    bool serverLine(std::string_view& line);
    void preambleLine(std::string_view line, size_t p);
    void headCommentPart(std::string_view part);
    void includeLine(std::string_view line, size_t p);
    void directiveLine(std::string_view line);

    // mobiles and objects
    void recordLine(std::string_view line, size_t p);
    void closingLine(std::string_view line, size_t eq);
    void fieldLine(std::string_view line, size_t p);
    void continuationLine(std::string_view line);
    void bareKeyLine(std::string_view line, size_t p);
    // A line while a flag list waits for its "}": true when taken.
    bool flagsGoOn(std::string_view line);
    // The line after a text's key line with nothing after its "=".
    bool wordOfNextLine(std::string_view line);
    void flagValue(int s, size_t slot, std::string_view key, size_t keyLength);
    // Text after the "}" that closes the flag list in slot: told, as the
    // server does not read it.
    void textAfterFlags(int s, size_t slot, std::string_view rest, std::string_view line);

    // locations
    bool locationLineFirst(std::string_view line);
    void locationLine(std::string_view line, size_t p);
    void headerLine(std::string_view line, size_t p, size_t semicolon);
    // A line while a header waits for its ";": true when taken.
    bool headerGoesOn(std::string_view line);
    int flagSlotOf(std::string_view line, size_t p, size_t& keyLength);
    // A flag line of a field already set, read as the title's first line.
    void secondFlagLine(int slot, std::string_view l);
    void beginTitle(std::string_view line);
    void titleLine(std::string_view line);
    void descriptionLine(std::string_view line);
    void completeLocation();
    int exitSlot(const std::string& directionUpper, const std::vector<char>& given) const;

    void endOfFile();
    void zoneValues();

    int m_cur = sNone;
    // The key of the latest line with "=" or a leading "%", as the rule for
    // record ends reads it, and whether it matched none of the keys sought.
    std::string m_lastKey;
    bool m_keyMatchesNone = false;
    std::array<bool, 256> m_wanted{};
    std::string m_lastMobile, m_lastObject;  // upper-case stat names of the closing fields
    std::string m_key;                       // reused
    // Comments inside the sections: the file holds one somewhere; a comment
    // runs on from an earlier line; the line they leave, reused.
    bool m_textHasComment = false;
    bool m_inComment = false;
    std::string m_serverLine;
    // Lines ending in a backslash, joined so far.
    bool m_splicing = false;
    std::string m_spliced;
    // A flag list waiting for its "}": the section (-1: none), slot, line.
    int m_openFlags = -1;
    size_t m_openFlagsSlot = 0;
    long m_openFlagsLine = 0;
    // A text other than Examine whose key line ended at its "=": the
    // section (-1: none) and slot.
    int m_wordNext = -1;
    size_t m_wordNextSlot = 0;
    // A location header waiting for its ";", and its lines so far.
    bool m_headerOpen = false;
    std::string m_header;
    // The head comment of the file, which holds the zone information.
    enum { HeadNotYet, HeadIn, HeadDone } m_head = HeadNotYet;
    // Sections in the server's order: 0 mobiles, 1 objects, 2 locations.
    int m_lastOrder = -1;
    bool m_toldOrder = false;
    bool m_anySection = false;
    bool m_zoneMarkerSeen = false;
    bool m_markerNamesFile = false;  // the "%zone:" line kept names the file's zone
    bool m_toldZones = false;
    // The location in progress.
    enum LocState { Header, Flags, TitleNext, Title, Description } m_loc = Header;
    std::vector<char> m_flagSet;  // per slot, set in this location
    int m_flagsSet = 0;
    bool m_titleFirst = true;
    bool m_descFirst = true;
    bool m_descMerge = false;  // the line before was empty: this one is text whatever it is
    bool m_toldDescRunsOn = false;
    long m_locCurrent = 0;  // the field description lines go to
};

}  // namespace kestrane
