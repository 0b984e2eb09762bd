#include <cstring>

#include "loader/Loader.h"

ZoneLineCursor::ZoneLineCursor(std::string_view text) {
    // Trailing breaks never reach the line loop.
    size_t end = text.size();
    while (end > 0 && (text[end - 1] == '\r' || text[end - 1] == '\n')) --end;
    m_text = text.substr(0, end);
    m_done = m_text.empty();
    if (m_text.find("\r\n") != std::string_view::npos)
        m_mode = 0;
    else if (m_text.find('\r') != std::string_view::npos)
        m_mode = 1;
    else
        m_mode = 2;
}

bool ZoneLineCursor::next(std::string_view& line) {
    if (m_done) return false;
    const char* base = m_text.data();
    const size_t size = m_text.size();
    size_t cut = std::string_view::npos;
    size_t breakLength = 1;
    if (m_mode == 0) {
        breakLength = 2;
        size_t from = m_pos;
        while (from < size) {
            const void* cr = std::memchr(base + from, '\r', size - from);
            if (!cr) break;
            const size_t at = static_cast<size_t>(static_cast<const char*>(cr) - base);
            if (at + 1 < size && base[at + 1] == '\n') {
                cut = at;
                break;
            }
            from = at + 1;
        }
    } else {
        const char wanted = m_mode == 1 ? '\r' : '\n';
        const void* hit = m_pos < size ? std::memchr(base + m_pos, wanted, size - m_pos) : nullptr;
        if (hit) cut = static_cast<size_t>(static_cast<const char*>(hit) - base);
    }
    if (cut == std::string_view::npos) {
        line = m_text.substr(m_pos);
        m_done = true;
    } else {
        line = m_text.substr(m_pos, cut - m_pos);
        m_pos = cut + breakLength;
    }
    return true;
}

std::vector<std::string> SplitZoneLines(const std::string& text) {
    std::vector<std::string> lines;
    ZoneLineCursor cursor(text);
    std::string_view line;
    while (cursor.next(line)) lines.emplace_back(line);
    return lines;
}
