// The word-number map against std::unordered_map through a run of inserts and lookups that
// grows its table several times (words moved on growth are where faults hide), with words
// that are prefixes of each other, empty and long words, and refused inserts.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <unordered_map>

#include "database/native/WordNumberMap.h"

namespace {

TEST(WordNumberMap, AgreesWithAHashMapThroughGrowth) {
    std::mt19937 random(7);
    WordNumberMap map;
    std::unordered_map<std::string, uint32_t> plain;
    auto word = [&] {
        // Short stems with suffixes: many words share their first bytes with others.
        static const char *stems[] = {"a", "ab", "abc", "quantum", "q", ""};
        std::string w = stems[random() % 6];
        for (int n = int(random() % 4); n > 0; --n)
            w += char('a' + random() % 26);
        return w;
    };
    for (uint32_t step = 1; step <= 30000; ++step) {
        const std::string w = word();
        if (random() % 2) {
            const bool added = map.Insert(w, step);
            ASSERT_EQ(added, plain.emplace(w, step).second) << w;
        } else {
            auto want = plain.find(w);
            ASSERT_EQ(map.Find(w), want == plain.end() ? 0u : want->second) << w << " at step " << step;
        }
        ASSERT_EQ(map.Size(), plain.size());
    }
    for (const auto &[w, n] : plain)
        ASSERT_EQ(map.Find(w), n) << w;
    EXPECT_EQ(map.Find("not a word"), 0u);
    map.Clear();
    EXPECT_EQ(map.Size(), 0u);
    EXPECT_EQ(map.MemoryBytes(), 0u);
    EXPECT_EQ(map.Find("quantum"), 0u);
}

TEST(WordNumberMap, RefusesWhatItCannotAnswer) {
    WordNumberMap map;
    EXPECT_FALSE(map.Insert("zero", 0)); // 0 is the answer for absent
    EXPECT_FALSE(map.Insert(std::string(70000, 'x'), 5));
    const std::string longest(65535, 'y');
    EXPECT_TRUE(map.Insert(longest, 6));
    EXPECT_EQ(map.Find(longest), 6u);
    EXPECT_EQ(map.Find(longest.substr(1)), 0u);
    EXPECT_EQ(map.Size(), 1u);
}

} // namespace
