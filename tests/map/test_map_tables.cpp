// The two flat tables the zone map is laid out with, against the standard
// containers they stand in for, on random work.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <tuple>
#include <unordered_map>

#include "map/GridCells.h"
#include "zone/FlatIndex.h"

TEST(GridCells, AgreesWithAMapUnderRandomWork) {
    std::mt19937 rng(7);
    for (int round = 0; round < 20; ++round) {
        GridCells cells;
        std::map<std::tuple<int, int, int>, size_t> plain;
        // A small area, so that places are taken again, erased and refilled
        // and the probes run into each other.
        const int span = 2 + round;
        std::uniform_int_distribution<int> coord(-span, span), op(0, 9);
        if (round % 2) cells.reserve(static_cast<size_t>(round * 10));
        for (int i = 0; i < 3000; ++i) {
            const GridPos p{coord(rng), coord(rng), coord(rng) % 3};
            const auto key = std::make_tuple(p.x, p.y, p.level);
            const int what = op(rng);
            if (what < 5) {
                const bool fresh = plain.emplace(key, static_cast<size_t>(i)).second;
                ASSERT_EQ(cells.insert(p, static_cast<size_t>(i)), fresh);
            } else if (what < 8) {
                plain.erase(key);
                cells.erase(p);
            }
            const auto it = plain.find(key);
            ASSERT_EQ(cells.find(p), it == plain.end() ? GridCells::npos : it->second) << round << " " << i;
            ASSERT_EQ(cells.size(), plain.size());
        }
        for (const auto& [key, index] : plain)
            ASSERT_EQ(cells.find({std::get<0>(key), std::get<1>(key), std::get<2>(key)}), index);
        cells.clear();
        EXPECT_EQ(cells.find({0, 0, 0}), GridCells::npos);
    }
}

TEST(FlatIndex, AgreesWithAnUnorderedMapUnderRandomWork) {
    std::mt19937 rng(11);
    std::vector<std::string> names;
    for (int i = 0; i < 400; ++i) names.push_back((i % 3 ? "Room" : "room") + std::to_string(i % 150));
    const auto lowered = [](std::string s) {
        for (char& c : s)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return s;
    };
    FlatIndex index;
    std::unordered_map<std::string, size_t> plain;
    // Put every name in order, the later of the same name (letter case
    // ignored) replacing the earlier, as the map indexes location names.
    for (size_t i = 0; i < names.size(); ++i) {
        index.put(FlatIndex::hashOfLower(names[i]), i,
                  [&](size_t j) { return lowered(names[j]) == lowered(names[i]); });
        plain[lowered(names[i])] = i;
    }
    EXPECT_EQ(index.size(), plain.size());
    std::uniform_int_distribution<int> pick(0, 199);
    for (int i = 0; i < 2000; ++i) {
        const std::string probe = (i % 2 ? "ROOM" : "room") + std::to_string(pick(rng));
        const auto it = plain.find(lowered(probe));
        const size_t found = index.find(FlatIndex::hashOfLower(probe),
                                        [&](size_t j) { return lowered(names[j]) == lowered(probe); });
        ASSERT_EQ(found, it == plain.end() ? FlatIndex::npos : it->second) << probe;
    }
    EXPECT_EQ(FlatIndex::hashOfLower("Yard"), FlatIndex::hashOf("yard"));
    EXPECT_NE(FlatIndex::hashOf("Yard"), FlatIndex::hashOf("yard"));
}
