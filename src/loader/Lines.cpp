/*
 * Cuts a zone file's text into lines by way of CutLines.
 */
#include "loader/Loader.h"

namespace kestrane {

std::vector<std::string> SplitZoneLines(const std::string& text) { return CutLines(text); }

}  // namespace kestrane
