#pragma once
// The kestrane-zone command-line tool: check, resave and dump zone files
// with the same core code the editor uses.
#include <ostream>
#include <string>
#include <vector>

namespace kestrane {

// Runs one command line (args without the program name). Returns the exit
// status: 0 fine, 1 some file has a problem (or could not be handled), 2 wrong usage.
int RunZoneTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// JSON text of a string whose bytes are Latin-1 characters.
std::string JsonString(const std::string& bytes);

}  // namespace kestrane
