#pragma once
// The rule for one zone-file line on its own: matched to a field of its
// section and filled, in the three modes of the line rule (key lines,
// description lines, location block lines). The readers read whole files
// with the same matching (format/LineFields.h) and the server's rules
// around it; the tests hold this one-line reading against them.
#include <string>
#include <string_view>
#include <vector>

#include "format/LineFields.h"
#include "zone/Zone.h"

namespace kestrane {

// Where the line rule stands between two lines.
struct ParseState {
    std::string CurrentSection;
    bool InDescription = false;
    long CurrentField = 0;
};

// Matches one line to a field of the section and fills it.
void ParseFieldLine(const std::string& line, SectionData& section, ParseState& state, int codeBase);

// What ParseFieldLine did with a line.
struct ParseOutcome {
    enum Kind {
        Nothing,    // changed nothing and is nothing to tell (an empty location line)
        Matched,    // a field was filled; slot is that field
        Continued,  // appended to field slot (continuation or description)
        Dropped,    // would have been appended, but no field of this section is current
        Unread,     // a location line that changes nothing (no flag field of its name, title without
                    // Title, "^" alone, any other text)
    };
    Kind kind = Nothing;
    long slot = -1;
    int ignoredTokens = 0;               // header-line tokens without ":"
    int unknownExits = 0;                // header-line tokens whose direction names no field
    std::vector<std::string> badTokens;  // those tokens, in line order
};
ParseOutcome ParseFieldLineView(std::string_view line, SectionData& section, ParseState& state, int codeBase);

}  // namespace kestrane
