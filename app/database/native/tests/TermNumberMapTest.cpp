// The map of term numbers against std::unordered_map under a long random run of inserts,
// erases and lookups (erasing moves values and table entries, the faults hide there), and
// its memory following what it holds rather than the largest number.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <unordered_map>

#include "database/native/TermNumberMap.h"

namespace {

using Map = TermNumberMap<std::string>;

TEST(TermNumberMap, AgreesWithAHashMapThroughInsertsAndErases) {
    // Dense serial numbers (as term records take them) and a few far apart.
    struct Range {
        uint32_t low, span;
    };
    for (Range range : {Range{1, 300}, Range{1, 5000}, Range{4000000000u, 200}}) {
        std::mt19937 random(range.span);
        Map map;
        std::unordered_map<uint32_t, std::string> plain;
        for (int step = 0; step < 40000; ++step) {
            const uint32_t n = range.low + uint32_t(random() % range.span);
            switch (random() % 4) {
            case 0:
            case 1:
                map[n] += "x";
                plain[n] += "x";
                break;
            case 2:
                map.erase(n);
                plain.erase(n);
                break;
            default: {
                const std::string *got = map.find(n);
                auto want = plain.find(n);
                ASSERT_EQ(got != nullptr, want != plain.end()) << n << " at step " << step;
                if (got)
                    ASSERT_EQ(*got, want->second) << n;
            }
            }
            ASSERT_EQ(map.size(), plain.size());
        }
        for (const auto &[n, text] : plain) {
            ASSERT_NE(map.find(n), nullptr) << n;
            EXPECT_EQ(*map.find(n), text);
        }
        map.clear();
        EXPECT_EQ(map.size(), 0u);
        EXPECT_EQ(map.find(range.low), nullptr);
    }
}

TEST(TermNumberMap, MemoryFollowsTheCountNotTheNumbers) {
    Map low, high;
    for (uint32_t i = 1; i <= 100; ++i) {
        low[i];
        high[3000000 + i * 1000];
    }
    EXPECT_EQ(low.MemoryBytes(), high.MemoryBytes());
    // At most twice the values' room for the vector's growth, and a table of 4-byte slots.
    EXPECT_LE(high.MemoryBytes(), 2 * 100 * (sizeof(std::pair<uint32_t, std::string>) + 16));
    high.clear();
    EXPECT_EQ(high.MemoryBytes(), 0u);
}

} // namespace
