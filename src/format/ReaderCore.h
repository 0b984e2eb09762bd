#pragma once
// What the readers of both dialects share: the records in progress, the
// delimited texts that run over several lines, completing records into
// RecordStrings, and the findings. Private to the format folder.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "config/LetterCase.h"
#include "format/ZoneReader.h"

namespace kestrane {

class Dialect;

class ReaderCore {
public:
    ReaderCore(const ZoneReadInput& input, ZoneReadOutput& output);

protected:
    enum Sec { sMobile = 0, sObject = 1, sLocation = 2, sZone = 3, sNone = 4 };
    static const char* const kSectionNames[5];
    // The record kind of section s: rkNone for sNone.
    static RecordKind kindOf(long long s) { return RecordKindFromNumber(s).value_or(rkNone); }

    // ---- the line being read
    long m_lineNo = 0;
    std::string_view m_line;

    // ---- findings
    // A finding at the current line about the record in progress in section
    // s (none when s is sNone); name, when given, names another record.
    void finding(LoadFindingKind kindCode, std::string_view detail, int s, std::string_view text,
                 const std::string* name = nullptr, long line = -1);
    std::string recordWords(int s) const;  // mobile "a", begun at line 3,

    // ---- records in progress
    struct Progress {
        long startedAt = 0;  // 0: no record in progress
        std::string_view startedText;
        std::vector<unsigned char> inFile;  // per slot: a line of the file set it
        long current = -1;                  // the field continuation lines go to
        bool anySet = false;                // some field was set since the start
    };
    std::array<Progress, 4> m_rec;
    void startRecord(int s);
    void markSet(int s, size_t slot);
    bool recordOpen(int s) const { return m_rec[static_cast<size_t>(s)].startedAt != 0; }

    // Completes the record in progress of kind 0..2 from the working values:
    // tied, the last field repeats the first; trimBreaks, one CR LF is taken
    // off each end of every value that is not a delimited text (lines handed
    // on to a field that had nothing after its "="); unquoteName, the
    // leading element loses its double quotes; withPresence, the record
    // keeps which fields its file held.
    void completeRecord(RecordKind kind, bool tied, bool trimBreaks, bool unquoteName, bool withPresence);
    // Clears what a record left without completing it.
    void dropRecord(int s);
    // Records sharing a name within their kind: every later one is told.
    void duplicates();
    // A value read from the file that a save would not write: told once the
    // record is complete.
    void noteUnwritten(RecordKind kind, size_t slot, const std::string& value);
    std::vector<std::string> m_unwritten;
    // Per kind and slot: a value there is never written (worked out once).
    std::array<std::vector<char>, 3> m_neverWritten;

    // ---- delimited texts
    struct OpenText {
        int sec = -1;  // -1: no text open
        size_t slot = 0;
        char delim = 0;
        bool pending = false;   // "=" ended its line: the delimiter comes later
        bool joinNext = false;  // the next line follows the opening delimiter directly
        bool toldRunsOn = false;
        long line = 0;  // where the text began
    };
    OpenText m_text;
    bool textOpen() const { return m_text.sec >= 0; }
    // Starts the value of delimited field slot of section s from the text
    // after the "=" of its key line, the way the server reads a text: its
    // first character (after blanks) delimits it, and it runs to the next
    // occurrence of that character, over as many lines as it takes; the line
    // break right after the opening delimiter is not part of it, and the rest
    // of the line after the closing one is not read. A text whose first
    // character is no punctuation is one word.
    void startText(int s, size_t slot, std::string_view rest);
    // Takes the line into the open text; false when it is not the text's
    // (a text still without its delimiter meets a line that is no text).
    bool feedText(std::string_view line);
    // Ends an open text at the end of the file.
    void endTextAtEof();

    // ---- state
    const ZoneReadInput& m_in;
    ZoneReadOutput& m_out;
    std::array<SectionData, 4>& m_sec;
    int m_codeBase;
    const Dialect& m_dialect;  // the one m_codeBase names
    FindingsLog m_log;
    bool m_textHasControl = true;                                // the file holds character 4 or 5 somewhere
    std::string m_recordName;                                    // reused by completeRecord
    std::array<std::vector<std::string_view>, 3> m_recordTexts;  // first line of each completed record
    const std::string m_noName;

    // Whether the line outside every section holds anything but blanks,
    // #include, a % line or comments; m_outsideComment carries a comment
    // over line ends.
    bool strayOutside(std::string_view line);
    bool m_outsideComment = false;

    // Hands the findings and the state over to the output.
    void finish();

private:
    void textPart(std::string_view part, bool firstPart);
    void afterClosingDelimiter(int sec, std::string_view rest);
};

inline bool BlankChar(char c) { return c == ' ' || c == '\t'; }
inline size_t FirstNonBlank(std::string_view s, size_t from = 0) {
    while (from < s.size() && BlankChar(s[from])) ++from;
    return from;
}
inline bool OnlyBlanks(std::string_view s) { return FirstNonBlank(s) == s.size(); }
// "a" or "an" before a word.
std::string Article(const std::string& word);

}  // namespace kestrane
