#pragma once
// The lines of a zone file. The server's compiler runs every file through the
// C preprocessor, which ends a line at LF, at CR LF and at a CR alone, in any
// mix within one file; the lines here are cut the same way.
#include <string>
#include <string_view>
#include <vector>

namespace kestrane {

class LineSource {
public:
    // Line breaks at the very end of the text are no lines: a file ending in
    // any number of empty lines gives the same lines as without them.
    explicit LineSource(std::string_view text);

    // The next line without its break, as a view into the text; false after
    // the last line.
    bool next(std::string_view& line);
    // Number (from 1) of the line next() handed out last; 0 before the first.
    long lineNumber() const { return m_number; }
    // Offset in the text of the first character after the lines handed out.
    size_t offset() const { return m_pos; }

private:
    enum class Breaks { None, Lf, Cr, Mixed };
    std::string_view m_text;
    size_t m_pos = 0;
    long m_number = 0;
    bool m_done = false;
    Breaks m_breaks = Breaks::None;
};

// All lines of a text, cut as LineSource cuts them.
std::vector<std::string> CutLines(std::string_view text);

}  // namespace kestrane
