#pragma once
// Matching a zone-file line to a field of its section by the stat names of
// the configuration: which field a key line names, and what value it gives.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace kestrane {

// Definition list and working values of one section, slot n the spare.
struct SectionData {
    std::vector<std::string> defs;        // n + 1 slots
    std::vector<std::string> values;      // n + 1 slots
    std::vector<std::string> statsUpper;  // upper-case stat names, n + 1 slots

    // Built once per load by prepare(): lookups that keep every scan of the
    // slots to the few that could match a line.
    std::vector<char> isTextType;     // type code 3, 4 or 6
    std::vector<char> isDelimited;    // definition ending in "3" or "4"
    std::vector<char> isFlagList;     // definition ending in "2"
    std::vector<long long> typeCode;  // the type code, -1 when it is no number
    // "Plain" stat names (not empty, no space at either end, not ending in
    // "=") can only match a line whose first L characters, upper-cased, are
    // the name itself; they sit in a trie over their upper-case letters, so
    // one walk along the line finds every such slot it could match. The
    // other slots are few and always get the full test.
    // Characters are first mapped to a small class number (0: in no
    // name; a letter and its lower case share one), so a node's children
    // are one row of trieWidth entries in trieNext (0: none; node 0 the root).
    struct TrieNode {
        int firstSlot = -1;        // first slot whose stat ends here
        int firstFlagSlot = -1;    // same, among definitions ending in "2"
        bool blankInStat = false;  // the stat holds a space or tab inside
        bool eqInStat = false;     // the stat holds an "=" inside
    };
    std::vector<TrieNode> trie;
    std::vector<int> trieNext;
    // trieNext with each child as 2 * child + 1 when a stat ends there, else
    // 2 * child: the walk needs no look at the node itself.
    std::vector<int> trieStep;
    std::array<unsigned char, 256> trieClass{};
    size_t trieWidth = 1;
    std::vector<int> oddSlots;  // slots outside the trie, in order
    size_t maxStatLength = 0;
    size_t maxTrieDepth = 0;
    int titleSlot = -1;      // first definition beginning with "Title"
    int descSlot = -1;       // first definition beginning with "Desc"
    int flagFieldCount = 0;  // definitions ending in "2"
    bool prepared = false;
    std::vector<int> candidates;  // reused per line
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

// Which field a key line names: the first slot whose stat name the line
// starts with (letter case ignored), with an "=" or a "{" right after it once
// blanks and tabs are squeezed out (a "{" only when no "=" comes before it);
// in dialect 1 also the bare word ENDTRAP for a field of that name.
struct KeyMatch {
    int slot = -1;                       // -1: the line names no field
    size_t eq = std::string_view::npos;  // the line's first "=", when the match found it
    bool bareEndTrap = false;
};
KeyMatch MatchKeyLine(std::string_view line, SectionData& section, int codeBase);

// The value a matched key line gives its field: "*" for a bare ENDTRAP; for
// a dialect 0 flag list the line without braces from its character L + 1
// on, trimmed; otherwise the text after the first "=", trimmed of blanks.
void KeyLineValue(std::string_view line, const SectionData& section, const KeyMatch& match, int codeBase,
                  std::string& into);

// A dialect 0 location flag line: the first flag field whose stat name the
// line's first L characters are (blanks at the ends aside); -1 when none.
int MatchFlagLine(std::string_view line, SectionData& section);

// A flag list written in braces: every "{" and "}" left out, the text from
// its character L + 1 on, tabs made blanks, blanks trimmed at both ends.
void FlagValue(std::string_view line, size_t L, std::string& into);

// The server also reads a key shortened to its first letters ("Oflag" for
// "Oflags"). For a line whose first word (letters, digits, "_", after any
// blanks) is no stat name but begins some, followed by "=" or "{": the
// first such field, and how many others it would fit too.
struct ShortKeyMatch {
    int slot = -1;
    size_t keyBegin = 0, keyEnd = 0;  // the word in the line
    int alsoFits = 0;                 // further fields it begins
};
ShortKeyMatch MatchShortenedKey(std::string_view line, const SectionData& section, bool flagFieldsOnly);

// The server needs no "=" after a key: for a line whose first word is a
// stat name or begins one, followed by blanks and a value without "=" or
// "{" (a line such as "Max State = 1" is no key line of this kind), the
// first such field that is no flag list (keyEnd: the end of the word).
ShortKeyMatch MatchBareKey(std::string_view line, const SectionData& section);

}  // namespace kestrane
