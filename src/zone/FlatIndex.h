#pragma once
// An index from a hash to a position in some array, kept in one array of
// slots (open addressing): the caller keeps the things themselves and says,
// through `same`, whether the thing at a position is the one looked for.
// Built in one go for every location of a large zone, it costs one
// allocation instead of one per entry, and a lookup one cache miss.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kestrane {

class FlatIndex {
public:
    static constexpr size_t npos = static_cast<size_t>(-1);

    void clear() {
        m_slots.clear();
        m_count = 0;
    }
    void reserve(size_t count) {
        size_t slots = 16;
        while (slots < count * 2) slots *= 2;
        if (slots > m_slots.size()) rehash(slots);
    }
    size_t size() const { return m_count; }

    // The position whose thing same(position) says is the one, among those
    // put under hash; npos when none is.
    template <class Same>
    size_t find(std::uint64_t hash, Same&& same) const {
        if (m_slots.empty()) return npos;
        const size_t mask = m_slots.size() - 1;
        for (size_t i = static_cast<size_t>(hash) & mask;; i = (i + 1) & mask) {
            const Slot& s = m_slots[i];
            if (s.index == kEmpty) return npos;
            if (s.hash == hash && same(static_cast<size_t>(s.index))) return s.index;
        }
    }
    // Puts position under hash; one that same() says is the same thing is
    // replaced by it.
    template <class Same>
    void put(std::uint64_t hash, size_t position, Same&& same) {
        if ((m_count + 1) * 2 > m_slots.size()) rehash(m_slots.empty() ? 16 : m_slots.size() * 2);
        const size_t mask = m_slots.size() - 1;
        for (size_t i = static_cast<size_t>(hash) & mask;; i = (i + 1) & mask) {
            Slot& s = m_slots[i];
            if (s.index == kEmpty) {
                s = Slot{hash, static_cast<std::uint32_t>(position)};
                ++m_count;
                return;
            }
            if (s.hash == hash && same(static_cast<size_t>(s.index))) {
                s.index = static_cast<std::uint32_t>(position);
                return;
            }
        }
    }

    // A well-spread hash of a text, and of a text with its letters
    // lower-cased (A-Z only, as names are compared).
    static std::uint64_t hashOf(std::string_view text) { return mix(text, false); }
    static std::uint64_t hashOfLower(std::string_view text) { return mix(text, true); }

private:
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
    struct Slot {
        std::uint64_t hash = 0;
        std::uint32_t index = kEmpty;
    };
    static std::uint64_t mix(std::string_view text, bool lower) {
        std::uint64_t h = 1469598103934665603ull;  // FNV-1a, then a finaliser for the low bits
        for (char c : text) {
            if (lower && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        }
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdull;
        h ^= h >> 33;
        return h;
    }
    void rehash(size_t slots) {
        std::vector<Slot> old = std::move(m_slots);
        m_slots.assign(slots, Slot{});
        const size_t mask = slots - 1;
        for (const Slot& s : old) {
            if (s.index == kEmpty) continue;
            size_t i = static_cast<size_t>(s.hash) & mask;
            while (m_slots[i].index != kEmpty) i = (i + 1) & mask;
            m_slots[i] = s;
        }
    }

    std::vector<Slot> m_slots;
    size_t m_count = 0;
};

}  // namespace kestrane
