#include "loader/Loader.h"

std::vector<std::string> SplitZoneLines(const std::string& text) { return CutLines(text); }
