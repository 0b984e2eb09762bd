// ParseFieldLine in every mode: the first byte picks dialect, section and
// description state, the configuration part holds one definition a line,
// the zone part the lines to parse.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "ParseFieldLine.h"

static std::vector<std::string> lines(const std::string& s) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t i = 0; i <= s.size(); ++i)
        if (i == s.size() || s[i] == '\n') {
            out.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    return out;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t mode = data[0];
    auto [defText, zoneText] = SplitInput(data + 1, size - 1);
    std::vector<std::string> defs = lines(defText);
    if (defs.size() > 200) defs.resize(200);
    SectionData section = MakeSectionData(defs);
    ParseState state;
    state.CurrentSection = (mode & 1) ? "LOCATION" : "MOBILE";
    state.InDescription = (mode & 2) != 0;
    state.CurrentField = static_cast<long>(static_cast<int8_t>(mode) >> 2);  // also out of range
    const int codeBase = (mode & 4) ? 1 : 0;
    for (const std::string& line : lines(zoneText)) {
        ParseFieldLine(line, section, state, codeBase);
        if (section.values.size() != defs.size() + 1) __builtin_trap();
    }
    return 0;
}
