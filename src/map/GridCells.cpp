#include "map/GridCells.h"

#include <utility>

namespace kestrane {

size_t GridCells::home(const GridPos& p) const {
    std::uint64_t h = static_cast<std::uint32_t>(p.x);
    h ^= static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.y)) << 32;
    h ^= static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.level)) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return static_cast<size_t>(h) & (m_slots.size() - 1);
}

void GridCells::clear() {
    m_slots.clear();
    m_count = 0;
}

void GridCells::reserve(size_t count) {
    size_t slots = 16;
    while (slots < count * 2) slots *= 2;  // at most half full
    if (slots > m_slots.size()) rehash(slots);
}

void GridCells::rehash(size_t slots) {
    std::vector<Slot> old = std::move(m_slots);
    m_slots.assign(slots, Slot{});
    m_count = 0;
    for (const Slot& s : old)
        if (s.index != kEmpty) insert(s.pos, s.index);
}

size_t GridCells::find(const GridPos& p) const {
    if (m_slots.empty()) return npos;
    const size_t mask = m_slots.size() - 1;
    for (size_t i = home(p);; i = (i + 1) & mask) {
        const Slot& s = m_slots[i];
        if (s.index == kEmpty) return npos;
        if (s.pos == p) return s.index;
    }
}

bool GridCells::insert(const GridPos& p, size_t index) {
    if ((m_count + 1) * 2 > m_slots.size()) rehash(m_slots.empty() ? 16 : m_slots.size() * 2);
    const size_t mask = m_slots.size() - 1;
    for (size_t i = home(p);; i = (i + 1) & mask) {
        Slot& s = m_slots[i];
        if (s.index == kEmpty) {
            s.pos = p;
            s.index = static_cast<std::uint32_t>(index);
            ++m_count;
            return true;
        }
        if (s.pos == p) return false;
    }
}

void GridCells::erase(const GridPos& p) {
    if (m_slots.empty()) return;
    const size_t mask = m_slots.size() - 1;
    size_t i = home(p);
    while (m_slots[i].index != kEmpty && m_slots[i].pos != p) i = (i + 1) & mask;
    if (m_slots[i].index == kEmpty) return;
    // Shift back what follows, so that no probe runs into a hole.
    for (size_t j = (i + 1) & mask; m_slots[j].index != kEmpty; j = (j + 1) & mask) {
        const size_t k = home(m_slots[j].pos);
        const bool between = i <= j ? (i < k && k <= j) : (i < k || k <= j);
        if (between) continue;  // j is still reachable from its home
        m_slots[i] = m_slots[j];
        i = j;
    }
    m_slots[i] = Slot{};
    --m_count;
}

}  // namespace kestrane
