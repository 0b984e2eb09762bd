#include "zone/RecordFields.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "config/Config.h"
#include "zone/Zone.h"

namespace kestrane {

namespace {

// The type code after a head's comma: a single digit as nearly every head
// has it, else read as every whole number is.
int typeCode(std::string_view text) {
    if (text.size() == 1 && text[0] >= '0' && text[0] <= '9') return text[0] - '0';
    long long t = 0;
    return ParseWholeNumber(text, t) ? static_cast<int>(t) : -1;
}

// The index of the first comma in p[0, n), n when there is none; `readable`
// bytes from p may be read (at least n). A head is short: where sixteen bytes
// can be read it is looked at in one compare, without a loop to mispredict.
size_t firstComma(const char* p, size_t n, size_t readable) {
#if defined(__SSE2__)
    if (n < 16 && readable >= 16) {
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const unsigned m = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(w, _mm_set1_epi8(','))));
        const unsigned inHead = m & ((1u << n) - 1);
        return inHead ? static_cast<size_t>(__builtin_ctz(inHead)) : n;
    }
#else
    (void)readable;
#endif
    const void* hit = std::memchr(p, ',', n);
    return hit ? static_cast<size_t>(static_cast<const char*>(hit) - p) : n;
}

// The places of the characters 4 and 5 of a text, one after the other, found
// sixteen bytes at a time where the processor has SSE2, else eight: the two
// differ only in their lowest bit, so one masked compare finds both, and a
// mask of the block's hits is walked bit by bit. Most fields are a short head
// and a short value, so the block's mask usually serves several of them.
class SeparatorCursor {
public:
    static constexpr size_t npos = static_cast<size_t>(-1);
    SeparatorCursor(const char* data, size_t size) : m_data(data), m_size(size) {}

    // The next place of a 4 or 5, npos when there is none.
    size_t next() {
        while (m_mask == 0) {
            if (m_block >= m_size) return npos;
            load();
        }
        const size_t at = m_base + static_cast<size_t>(__builtin_ctzll(m_mask));
        m_mask &= m_mask - 1;
        return at;
    }

private:
    static_assert((FieldSep | ValueSep) - (FieldSep & ValueSep) == 1 && (FieldSep & ~1) == (ValueSep & ~1));
    static constexpr unsigned char kWant = static_cast<unsigned char>(FieldSep & ~1);
#if defined(__SSE2__)
    static constexpr size_t kBlock = 16;
    static unsigned long long hits(const char* p) {
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i y = _mm_cmpeq_epi8(_mm_and_si128(w, _mm_set1_epi8(static_cast<char>(~1))),
                                         _mm_set1_epi8(static_cast<char>(kWant)));
        return static_cast<unsigned>(_mm_movemask_epi8(y));
    }
#else
    static constexpr size_t kBlock = 8;
    static unsigned long long hits(const char* p) {
        constexpr unsigned long long ones = 0x0101010101010101ull, lows = 0x7f7f7f7f7f7f7f7full;
        unsigned long long w;
        std::memcpy(&w, p, 8);
        const unsigned long long y = (w & ~ones) ^ (ones * kWant);  // a zero byte where the byte is 4 or 5
        // The high bit of every zero byte, exactly; then one bit per byte.
        unsigned long long z = ~(((y & lows) + lows) | y | lows);
        unsigned long long m = 0;
        for (int i = 0; z; ++i, z >>= 8)
            if (z & 0x80) m |= 1ull << i;
        return m;
    }
#endif
    void load() {
        m_base = m_block;
        if (m_block + kBlock <= m_size) {
            m_mask = hits(m_data + m_block);
        } else {
            // The last bytes, padded so that the block reads nothing past the text.
            char tail[kBlock] = {};
            std::memcpy(tail, m_data + m_block, m_size - m_block);
            m_mask = hits(tail) & ((1ull << (m_size - m_block)) - 1);
        }
        m_block += kBlock;
    }

    const char* m_data;
    size_t m_size;
    size_t m_block = 0;  // the next block to load
    size_t m_base = 0;   // where the loaded block begins
    unsigned long long m_mask = 0;
};

}  // namespace

void SplitFields(std::string_view rs, std::vector<RawField>& out) {
    out.clear();
    const char* const data = rs.data();
    const size_t size = rs.size();
    SeparatorCursor seps(data, size);
    // Past the name (which may hold a ValueSep of its own).
    size_t at = seps.next();
    while (at != SeparatorCursor::npos && data[at] != FieldSep) at = seps.next();
    if (at == SeparatorCursor::npos) return;
    size_t pos = at + 1;
    while (pos < size) {
        RawField f;
        // The head: up to the element's first separator.
        at = seps.next();
        const size_t head = at == SeparatorCursor::npos ? size : at;
        size_t end = head;
        if (head < size && data[head] == ValueSep) {
            // The value: up to the next FieldSep; a ValueSep inside is part of it.
            do at = seps.next();
            while (at != SeparatorCursor::npos && data[at] != FieldSep);
            end = at == SeparatorCursor::npos ? size : at;
            f.value = rs.substr(head + 1, end - head - 1);
        }
        const size_t comma = pos + firstComma(data + pos, head - pos, size - pos);
        f.stat = rs.substr(pos, comma - pos);
        if (comma < head) f.type = typeCode(rs.substr(comma + 1, head - comma - 1));
        out.push_back(f);
        pos = end + 1;
    }
}

namespace plain {

void SplitFields(std::string_view rs, std::vector<RawField>& out) {
    out.clear();
    size_t pos = rs.find(FieldSep);
    if (pos == std::string_view::npos) return;
    ++pos;
    while (pos < rs.size()) {
        size_t end = rs.find(FieldSep, pos);
        if (end == std::string_view::npos) end = rs.size();
        const std::string_view el = rs.substr(pos, end - pos);
        RawField f;
        const size_t vs = el.find(ValueSep);
        const std::string_view head = vs == std::string_view::npos ? el : el.substr(0, vs);
        if (vs != std::string_view::npos) f.value = el.substr(vs + 1);
        const size_t comma = head.find(',');
        f.stat = head.substr(0, comma);
        if (comma != std::string_view::npos) {
            long long t = 0;
            if (ParseWholeNumber(head.substr(comma + 1), t)) f.type = static_cast<int>(t);
        }
        out.push_back(f);
        pos = end + 1;
    }
}

}  // namespace plain

}  // namespace kestrane
