// The map of term numbers: low numbers in the table, high ones in the hash map, one count
// over both, and nothing found after an erase or a clear.
#include <gtest/gtest.h>

#include <string>

#include "database/native/TermNumberMap.h"

namespace {

using Map = TermNumberMap<std::string>;

TEST(TermNumberMap, NumbersOnBothSidesOfTheTableEnd) {
    const uint32_t numbers[] = {1, 2, 7, 1000, Map::kDirect - 1, Map::kDirect, Map::kDirect + 5, 4000000000u};
    Map map;
    for (uint32_t n : numbers)
        map[n] = std::to_string(n);
    EXPECT_EQ(map.size(), std::size(numbers));
    for (uint32_t n : numbers) {
        ASSERT_NE(map.find(n), nullptr) << n;
        EXPECT_EQ(*map.find(n), std::to_string(n));
    }
    for (uint32_t absent : {0u, 3u, 1001u, Map::kDirect + 1})
        EXPECT_EQ(map.find(absent), nullptr) << absent;

    map[7] += "!"; // an existing value is not made again
    EXPECT_EQ(*map.find(7), "7!");
    EXPECT_EQ(map.size(), std::size(numbers));

    for (uint32_t n : {7u, Map::kDirect, 3u}) // 3 was never there
        map.erase(n);
    EXPECT_EQ(map.size(), std::size(numbers) - 2);
    EXPECT_EQ(map.find(7), nullptr);
    EXPECT_EQ(map.find(Map::kDirect), nullptr);

    map.clear();
    EXPECT_EQ(map.size(), 0u);
    for (uint32_t n : numbers)
        EXPECT_EQ(map.find(n), nullptr) << n;
}

} // namespace
