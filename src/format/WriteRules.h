#pragma once
// What a zone file can hold, as the writer needs to know it: the delimiter a
// text can be written between, and the values that no form of a zone file
// gives back as they are. Each rule is the reader's rule turned round.
#include <string>
#include <string_view>

namespace kestrane {

// How the writer writes a record field of a key-line record that passed the
// skip rule; each dialect says which form a type takes (Dialect::fieldForm).
enum class FieldForm { Nothing, Plain, Braces, Quoted, NameOnly };

// Whether an optional list (",A,B,") names the stat name, letter case
// counting: the list is never split, the name is looked up with a comma on
// both sides.
bool IsListedOptional(std::string_view list, std::string_view stat);

// The delimiter the writer's rule picks for a quoted value: it starts at a
// double quote for each record (and for the zone fields), turns to an
// apostrophe for a value holding a double quote after its first character,
// and from an apostrophe to "^" likewise; the choice carries over to the
// fields after it (carried). A text ends at the first copy of its
// delimiter, so when the value holds the chosen one anywhere, another
// delimiter the server reads is taken for this field alone. 0 when the
// value holds every one of them.
char QuoteDelimiter(std::string_view value, char& carried);

// A reason why value cannot be written in any form ("" when it can): a CR
// or an LF that is not part of a CR LF pair reads back as a line break of
// its own, and character 0 ends the file's text.
std::string UnwritableCharacter(std::string_view value);

// Reasons for the plain form "name = value" (first line only when the value
// runs over several lines): the reader trims blanks around a value, and a
// "{" in the line makes it name no field.
std::string PlainValueProblem(std::string_view value);

// Reasons for the braces form "name { value }" of a dialect 0 flag list.
std::string BraceValueProblem(std::string_view value);

// Reasons for a dialect 0 location's label, exit target or title, and its
// description (a line "^" ends a description, unless it follows an empty
// line, and so does the closing "^" itself).
std::string LocationWordProblem(std::string_view value);
std::string TitleProblem(std::string_view value);
std::string DescriptionProblem(std::string_view value);

// Whether the value runs over more than one line.
inline bool MultiLine(std::string_view value) { return value.find('\n') != std::string_view::npos; }

}  // namespace kestrane
