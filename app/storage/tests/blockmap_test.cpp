// The data block cache's map against a standard map: random sets and erasures of keys that
// crowd a few homes (a file's neighbouring blocks) and keys spread wide, so that removal's
// shifting back is tried across wrapped runs and long clusters.
#include <gtest/gtest.h>

#include <random>
#include <unordered_map>

#include "kf_blockmap.h"

namespace {

TEST(BlockMap, AnswersAsAStandardMapThroughSetsAndErasures) {
    struct Case {
        const char *name;
        uint64_t spread; // keys drawn below this, times the step
        uint64_t step;
    } cases[] = {{"neighbouring blocks", 300, 2048},
                 {"two files", 150, (uint64_t(1) << 32) + 2048},
                 {"few keys", 8, 1},
                 {"wide", uint64_t(1) << 40, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937_64 random(11);
        KfBlockMap map;
        std::unordered_map<uint64_t, int> expected;
        for (int step = 0; step < 20000; ++step) {
            const uint64_t key = (random() % c.spread) * c.step;
            if (random() % 3 == 0) {
                map.Erase(key);
                expected.erase(key);
            } else {
                const int value = int(random() % 1000);
                map.Set(key, value);
                expected[key] = value;
            }
            if (step % 97 == 0) {
                ASSERT_EQ(map.size(), expected.size());
                for (uint64_t k = 0; k < std::min<uint64_t>(c.spread, 400); ++k) {
                    auto it = expected.find(k * c.step);
                    ASSERT_EQ(map.Find(k * c.step), it == expected.end() ? -1 : it->second) << k;
                }
                for (const auto &[k, v] : expected)
                    ASSERT_EQ(map.Find(k), v) << k;
            }
        }
        map.clear();
        EXPECT_TRUE(map.empty());
        EXPECT_EQ(map.Find(c.step), -1);
    }
}

} // namespace
