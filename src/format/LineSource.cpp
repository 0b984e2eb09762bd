#include "format/LineSource.h"

#include "format/FastPaths.h"

namespace kestrane {

LineSource::LineSource(std::string_view text) {
    m_text = text.substr(0, fast::TextEndWithoutBreaks(text));
    m_done = m_text.empty();
    switch (fast::BreaksOf(m_text)) {
        case fast::BreakKinds::None:
            m_breaks = Breaks::None;
            break;
        case fast::BreakKinds::LfOnly:
            m_breaks = Breaks::Lf;
            break;
        case fast::BreakKinds::CrOnly:
            m_breaks = Breaks::Cr;
            break;
        case fast::BreakKinds::Mixed:
            m_breaks = Breaks::Mixed;
            break;
    }
}

bool LineSource::next(std::string_view& line) {
    if (m_done) return false;
    ++m_number;
    size_t end = 0, after = 0;
    switch (m_breaks) {
        case Breaks::None:
            end = after = m_text.size();
            break;
        case Breaks::Lf:
            fast::NextBreakOfOne(m_text, m_pos, '\n', end, after);
            break;
        case Breaks::Cr:
            fast::NextBreakOfOne(m_text, m_pos, '\r', end, after);
            break;
        case Breaks::Mixed:
            fast::NextBreakMixed(m_text, m_pos, end, after);
            break;
    }
    line = m_text.substr(m_pos, end - m_pos);
    m_pos = after;
    if (after >= m_text.size()) m_done = true;
    return true;
}

// Copies each view into its own string, so the result outlives the text.
std::vector<std::string> CutLines(std::string_view text) {
    std::vector<std::string> lines;
    LineSource source(text);
    std::string_view line;
    while (source.next(line)) lines.emplace_back(line);
    return lines;
}

}  // namespace kestrane
