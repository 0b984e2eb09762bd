#include "map/MapSideFile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "config/SafeWrite.h"

namespace kestrane {

std::string MapSideFilePath(const std::string& zoneFilePath) {
    if (zoneFilePath.empty()) return {};
    const size_t slash = zoneFilePath.find_last_of('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = zoneFilePath.find_last_of('.');
    // A dot in a folder's name, or one that starts the file name (".zone"),
    // does not end the base name.
    if (dot == std::string::npos || dot <= nameStart) dot = zoneFilePath.size();
    return zoneFilePath.substr(0, dot) + ".kmap";
}

std::string MapSideFileText(const FixedPositions& positions) {
    std::vector<const FixedPositions::value_type*> sorted;
    sorted.reserve(positions.size());
    for (const auto& p : positions) sorted.push_back(&p);
    std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->first < b->first; });
    std::string out = "# Kestrane zone map: x, y, level, location name\n";
    for (const auto* p : sorted) {
        // A name with a line break could not be read back as one line.
        if (p->first.empty() || p->first.find_first_of("\r\n") != std::string::npos) continue;
        out += std::to_string(p->second.x) + '\t' + std::to_string(p->second.y) + '\t' +
               std::to_string(p->second.level) + '\t' + p->first + '\n';
    }
    return out;
}

namespace {
// A whole number at the start of s, then the tab or blanks after it.
bool takeNumber(std::string_view& s, int& out) {
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, out);
    if (ec != std::errc() || ptr == s.data() || ptr == end || (*ptr != '\t' && *ptr != ' ')) return false;
    while (ptr != end && (*ptr == '\t' || *ptr == ' ')) ++ptr;
    s.remove_prefix(static_cast<size_t>(ptr - s.data()));
    return true;
}
}  // namespace

FixedPositions ParseMapSideFile(const std::string& text) {
    FixedPositions out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        GridPos pos;
        if (!takeNumber(line, pos.x) || !takeNumber(line, pos.y) || !takeNumber(line, pos.level)) continue;
        if (line.empty()) continue;
        out[std::string(line)] = pos;
    }
    return out;
}

Result<FixedPositions> ReadMapSideFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (errno == ENOENT) return FixedPositions{};
        Error e;
        e.message = "The map positions in " + path + " cannot be read: " + std::strerror(errno) + ".";
        e.file = path;
        e.title = "Zone Map";
        e.icon = MessageIcon::Warning;
        return e;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseMapSideFile(text.str());
}

Status WriteMapSideFile(const std::string& path, const FixedPositions& positions) {
    return WriteFileReplacing(path, MapSideFileText(positions));
}

}  // namespace kestrane
