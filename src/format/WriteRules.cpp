#include "format/WriteRules.h"

#include <cstring>

#include "zone/Zone.h"

namespace kestrane {

namespace {

bool occursAfterFirst(std::string_view value, char c) {
    const size_t p = value.find(c);
    return p != std::string_view::npos && p > 0;
}

// Delimiters beyond the writer's three: the server reads any punctuation as
// a delimiter, and so does this program's reader in both dialects. Left out: "/", "*" and "\" (the
// preprocessor's comments and line joins), "#" and "%" (a closing delimiter can open a line),
// "{", "}" and "=" (the reader's key rule), "?" (trigraphs).
const char kMoreDelimiters[] = "`~|@!$&+-:;,.<>()[]_";

}  // namespace

bool IsListedOptional(std::string_view list, std::string_view stat) {
    const size_t len = stat.size();
    if (list.size() < len + 2) return false;
    for (size_t p = list.find(stat, 1); p != std::string_view::npos && p + len < list.size();
         p = list.find(stat, p + 1))
        if (list[p - 1] == ',' && list[p + len] == ',') return true;
    return false;
}

char QuoteDelimiter(std::string_view value, char& carried) {
    // Both steps can happen in one call: with a double quote carried, the value a"b'c moves it to
    // the apostrophe and then to "^". Nothing here moves it back, so the caller resets it.
    if (occursAfterFirst(value, '"')) carried = '\'';
    if (carried == '\'' && occursAfterFirst(value, '\'')) carried = '^';
    // Also catches a value that begins with the delimiter: "a" in double quotes leaves carried at
    // the double quote but gets an apostrophe for this field.
    if (value.find(carried) == std::string_view::npos) return carried;
    for (char c : {'"', '\'', '^'})
        if (value.find(c) == std::string_view::npos) return c;
    for (const char* c = kMoreDelimiters; *c; ++c)
        if (value.find(*c) == std::string_view::npos) return *c;
    return 0;
}

std::string UnwritableCharacter(std::string_view value) {
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '\0') return "holds character 0, which ends the text of a zone file";
        if (c == '\r' && (i + 1 == value.size() || value[i + 1] != '\n'))
            return "holds a CR that is not followed by an LF, which a zone file reads as a line break of its "
                   "own";
        if (c == '\n' && (i == 0 || value[i - 1] != '\r'))
            return "holds an LF that does not follow a CR, which a zone file reads as a line break of its "
                   "own";
    }
    return std::string();
}

std::string PlainValueProblem(std::string_view value) {
    const size_t eol = value.find('\r');
    const std::string_view first = value.substr(0, eol);
    if (!first.empty() && first.front() == ' ')
        return "begins with a blank, which the zone file does not keep before a value";
    if (!first.empty() && first.back() == ' ')
        return "ends its first line with a blank, which the zone file does not keep";
    if (value.find('{') != std::string_view::npos)
        return "holds a \"{\", which makes its line in the zone file name no field";
    if (eol != std::string_view::npos && eol == 0)
        return "begins with a line break, which the zone file does not keep";
    return std::string();
}

std::string BraceValueProblem(std::string_view value) {
    if (value.find_first_of("{}") != std::string_view::npos)
        return "holds a \"{\" or a \"}\", which a flag list in braces cannot hold";
    if (value.find_first_of("\r\n") != std::string_view::npos)
        return "runs over several lines, which a flag list in braces cannot";
    if (value.find('\t') != std::string_view::npos)
        return "holds a tab, which a flag list in braces reads as a blank";
    if (!value.empty() && (value.front() == ' ' || value.back() == ' '))
        return "begins or ends with a blank, which a flag list in braces does not keep";
    return std::string();
}

std::string LocationWordProblem(std::string_view value) {
    if (value.find_first_of(" \t;\r\n") != std::string_view::npos)
        return "holds a blank, a tab, a \";\" or a line break, which a location header cannot hold in a "
               "label or an exit";
    return std::string();
}

std::string TitleProblem(std::string_view value) {
    if (value.find('^') != std::string_view::npos)
        return "holds a \"^\", which ends a title in the zone file";
    return std::string();
}

std::string DescriptionProblem(std::string_view value) {
    // The lines as the server reads them, the closing "^" after the last.
    bool merge = false;  // the line before was empty: this one is text whatever it is
    size_t start = 0;
    while (true) {
        const size_t br = value.find("\r\n", start);
        const std::string_view line =
            value.substr(start, br == std::string_view::npos ? std::string_view::npos : br - start);
        if (!merge && line == "^") return "has a line \"^\", which would end the description there";
        merge = !merge && line.empty();
        if (br == std::string_view::npos) break;
        start = br + 2;
    }
    if (merge) return "ends with an empty line, after which the server reads the closing \"^\" as text";
    return std::string();
}

}  // namespace kestrane
