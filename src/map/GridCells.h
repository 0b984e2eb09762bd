#pragma once
// Which location stands on which place of the map: an open-addressing table
// kept in one array, since laying out a large zone asks it for every
// neighbour it tries, and a table of nodes would cost a cache miss each.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrane {

// A place on the map. x grows to the east, y to the south (as on a
// screen: north is y - 1); level grows upwards.
struct GridPos {
    int x = 0;
    int y = 0;
    int level = 0;
    bool operator==(const GridPos& o) const { return x == o.x && y == o.y && level == o.level; }
    bool operator!=(const GridPos& o) const { return !(*this == o); }
};

class GridCells {
public:
    static constexpr size_t npos = static_cast<size_t>(-1);

    size_t size() const { return m_count; }
    void clear();
    void reserve(size_t count);
    // The index standing on p, or npos.
    size_t find(const GridPos& p) const;
    bool taken(const GridPos& p) const { return find(p) != npos; }
    // Puts index on p; a place already taken keeps what it has (false).
    bool insert(const GridPos& p, size_t index);
    void erase(const GridPos& p);

private:
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
    struct Slot {
        GridPos pos;
        std::uint32_t index = kEmpty;
    };
    size_t home(const GridPos& p) const;
    void rehash(size_t slots);

    std::vector<Slot> m_slots;
    size_t m_count = 0;
};

}  // namespace kestrane
