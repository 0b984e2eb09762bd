#pragma once
// What the two dialects' writers share: the string the text is appended to,
// the records of a list written in their layout (and checked by reading
// back where only the reader can tell), the include lines and the frame of
// the head comment. Used by Dialect0Writer and Dialect1Writer only.
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "config/Result.h"
#include "format/ZoneWriter.h"
#include "zone/Zone.h"

namespace kestrane {

// Appends the zone text into one string reserved up front. Writing goes
// through a cursor: each form makes room once and then copies its pieces,
// which keeps the per-field cost to a few copies.
class ZoneTextBuilder {
public:
    ZoneTextBuilder(std::string& out, size_t estimate, bool unixBreaks)
        : m_out(out), m_lbLen(unixBreaks ? 1 : 2) {
        m_lb[0] = unixBreaks ? '\n' : '\r';
        m_lb[1] = '\n';
        m_out.reserve(estimate);
        m_used = 0;
    }
    // Cuts the string to what was written.
    void finish() { m_out.resize(m_used); }

    void lb() {
        room(2);
        put(m_lb, m_lbLen);
    }
    void text(std::string_view s) {
        room(s.size());
        put(s);
    }
    void resetDelimiter() { m_delim = '"'; }

    void plain(std::string_view name, std::string_view value) {
        room(name.size() + value.size() + 5);
        put(name);
        put(" = ", 3);
        put(value);
        put(m_lb, m_lbLen);
    }
    void nameOnly(std::string_view name) {
        room(name.size() + 2);
        put(name);
        put(m_lb, m_lbLen);
    }
    void braces(std::string_view name, std::string_view value) {
        room(name.size() + value.size() + 7);
        put(name);
        put(" { ", 3);
        put(value);
        put(" }", 2);
        put(m_lb, m_lbLen);
    }
    void colonPair(std::string_view name, std::string_view value) {
        room(name.size() + value.size() + 5);
        put(name);
        put(":", 1);
        put(value);
        put(m_lb, m_lbLen);
        put(m_lb, m_lbLen);
    }

    // The quoted form with delimiter d. A value that begins with a line
    // break gets one more after the opening delimiter, which the reader drops.
    void quoted(std::string_view name, std::string_view value, char d) {
        room(name.size() + value.size() + 9);
        put(name);
        put(" = ", 3);
        put(&d, 1);
        if (value.size() >= 2 && value[0] == '\r' && value[1] == '\n') put(m_lb, m_lbLen);
        put(value);
        put(&d, 1);
        put(m_lb, m_lbLen);
    }
    // The delimiter carried from field to field (QuoteDelimiter).
    char& carriedDelimiter() { return m_delim; }
    bool headerOpen() const { return m_headerOpen; }
    void setHeaderOpen(bool open) { m_headerOpen = open; }
    size_t used() const { return m_used; }
    // The text written since `from`, e.g. one record.
    std::string_view since(size_t from) const { return std::string_view(m_out.data() + from, m_used - from); }

    // The header line of a dialect 0 location ends before its first flag
    // field, or else before its title.
    void closeLocationHeader() {
        if (m_used > 0 && m_out[m_used - 1] == ' ') --m_used;
        room(3);
        put(";", 1);
        put(m_lb, m_lbLen);
        m_headerOpen = false;
    }

private:
    // The string's size runs ahead of the cursor in steps that stay in cache,
    // so zero-filling them costs no extra pass over memory; the capacity
    // reserved up front (or grown geometrically) keeps the steps copy-free.
    void room(size_t n) {
        if (m_out.size() - m_used < n) m_out.resize(m_used + n + kStep);
    }
    static constexpr size_t kStep = 32 * 1024;
    // Most pieces are a few bytes: copy those with fixed-size moves that stay
    // within [p, p + n) instead of calling memcpy.
    void put(const char* p, size_t n) {
        char* d = m_out.data() + m_used;
        if (n <= 16) {
            if (n >= 8) {
                std::memcpy(d, p, 8);
                std::memcpy(d + n - 8, p + n - 8, 8);
            } else if (n >= 4) {
                std::memcpy(d, p, 4);
                std::memcpy(d + n - 4, p + n - 4, 4);
            } else if (n > 0) {
                d[0] = p[0];
                d[n / 2] = p[n / 2];
                d[n - 1] = p[n - 1];
            }
        } else {
            std::memcpy(d, p, n);
        }
        m_used += n;
    }
    void put(std::string_view s) { put(s.data(), s.size()); }

    std::string& m_out;
    size_t m_used = 0;
    char m_lb[2];
    size_t m_lbLen;
    char m_delim = '"';
    bool m_headerOpen = false;
};

// The text size to reserve for a zone: about the size of the records' text.
size_t EstimateZoneText(const ZoneWriteInput& input);

// The records of one list, oldest first, each followed by an empty line.
Status WriteRecords(ZoneTextBuilder& b, const ZoneWriteInput& input, RecordKind kind);

// The opening of the comment at the head of every zone file: its top rule
// and the line naming the program.
void WriteHeadOpening(ZoneTextBuilder& b);
// Its closing rule, then an empty line.
void WriteHeadClosing(ZoneTextBuilder& b);
// One "#include" line for each of the configuration's include files, then
// an empty line.
void WriteIncludes(ZoneTextBuilder& b, const std::vector<std::string>& includes);

// The text once written: cut to what was written, CR LF turned into LF for
// a file with LF line breaks, the line breaks at its end taken off.
void FinishZoneText(ZoneTextBuilder& b, std::string& out, bool unixLineBreaks);

// A zone value that cannot be written, naming the field and why.
Error ZoneValueError(const ZoneFieldDef& def, const std::string& why);

}  // namespace kestrane
