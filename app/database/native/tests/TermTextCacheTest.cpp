// The term-text cache against a plain model through a long random run of adds, forgets,
// agings and lookups: removals move table entries back and agings move texts between
// generations, and the faults hide there. Then what stays once the young generation ages
// twice, and the room it holds, with terms found again held once.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <utility>

#include "database/native/TermTextCache.h"

namespace {

struct Kept {
    int attribute = 0;
    std::string text;
};
// (number, asked) -> what was added, in each generation.
using Model = std::map<std::pair<uint32_t, int>, Kept>;

TEST(TermTextCache, AgreesWithAModelThroughAddsForgetsAndAgings) {
    for (uint32_t span : {40u, 3000u}) {
        std::mt19937 random(span);
        TermTextCache cache;
        Model young, old;
        for (int step = 0; step < 60000; ++step) {
            const uint32_t n = 1 + uint32_t(random() % span);
            const int asked = int(random() % 3) - 1; // -1 .. 1: most terms are asked for one way
            const int choice = int(random() % 100);
            if (choice < 35) {
                Kept k{int(random() % 5), std::string(random() % 40, char('a' + n % 26))};
                cache.Add(n, asked, k.attribute, k.text);
                young[{n, asked}] = k;
            } else if (choice < 40) {
                cache.Forget(n);
                for (Model *m : {&young, &old})
                    for (auto it = m->lower_bound({n, -1}); it != m->end() && it->first.first == n;)
                        it = m->erase(it);
            } else if (choice < 41) {
                cache.Age();
                old = std::move(young);
                young.clear();
            } else {
                std::string_view text;
                int attribute = -9;
                const bool found = cache.Find(n, asked, text, attribute);
                auto y = young.find({n, asked});
                auto o = old.find({n, asked});
                const Kept *want = y != young.end() ? &y->second : o != old.end() ? &o->second : nullptr;
                ASSERT_EQ(found, want != nullptr) << n << "/" << asked << " at step " << step;
                if (!want)
                    continue;
                EXPECT_EQ(text, want->text) << n << "/" << asked;
                EXPECT_EQ(attribute, want->attribute);
                if (y == young.end())
                    young[{n, asked}] = *want; // found in the old generation: now young again
            }
        }
        cache.Clear();
        std::string_view text;
        int attribute = 0;
        EXPECT_EQ(cache.size(), 0u);
        EXPECT_FALSE(cache.Find(1, 0, text, attribute));
    }
}

TEST(TermTextCache, TermsAskedForAgainOutliveTwoAgings) {
    TermTextCache cache;
    cache.Add(7, 0, 2, "Often, A.");
    cache.Add(8, 0, 0, "Once, B.");
    cache.Add(7, 1, 3, "Often, A. (other)");
    cache.Age();
    std::string_view text;
    int attribute = 0;
    ASSERT_TRUE(cache.Find(7, 0, text, attribute)); // back in the young generation
    cache.Age();
    EXPECT_TRUE(cache.Find(7, 0, text, attribute));
    EXPECT_EQ(text, "Often, A.");
    EXPECT_EQ(attribute, 2);
    EXPECT_FALSE(cache.Find(8, 0, text, attribute));
    EXPECT_FALSE(cache.Find(7, 1, text, attribute)); // each attribute asked for is its own entry
    EXPECT_FALSE(cache.Find(0, 0, text, attribute));
    // What an entry cannot hold is not kept (and so read again), never kept cut short.
    cache.Add(9, 70000, 0, "Wide");
    cache.Add(10, 0, -70000, "Wide");
    cache.Add(11, 0, 0, std::string(70000, 'x'));
    for (uint32_t n : {9u, 10u, 11u})
        EXPECT_FALSE(cache.Find(n, n == 9 ? 70000 : 0, text, attribute)) << n;
}

TEST(TermTextCache, RoomFollowsWhatItHolds) {
    TermTextCache cache;
    for (uint32_t n = 1; n <= 10000; ++n)
        cache.Add(n * 97, 0, 0, "Surname, F. M.");
    // A table entry and the text, with the growth of both: far below a node and a string each.
    EXPECT_LT(cache.MemoryBytes(), size_t(10000) * 60);
    cache.Age();
    cache.Age();
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_LT(cache.MemoryBytes(), 1024u);
}

// A library whose references name the same terms again and again keeps each of them once:
// finding the old generation's terms makes them young where they are, without a second copy
// of the entry or its text, and an aging gives back what the dropped terms held.
TEST(TermTextCache, TermsFoundAgainAreHeldOnce) {
    TermTextCache cache;
    for (uint32_t n = 1; n <= 10000; ++n)
        cache.Add(n, 0, 0, "Surname, F. M.");
    cache.Age();
    const size_t held = cache.MemoryBytes();
    std::string_view text;
    int attribute = 0;
    for (uint32_t n = 1; n <= 10000; ++n)
        ASSERT_TRUE(cache.Find(n, 0, text, attribute)) << n;
    EXPECT_EQ(cache.MemoryBytes(), held);
    cache.Age(); // every term was found: all stay
    EXPECT_EQ(cache.size(), 10000u);
    for (uint32_t n = 1; n <= 2000; ++n)
        ASSERT_TRUE(cache.Find(n, 0, text, attribute));
    cache.Age();
    EXPECT_EQ(cache.size(), 2000u);
    EXPECT_LT(cache.MemoryBytes(), held / 3);
    EXPECT_TRUE(cache.Find(2000, 0, text, attribute));
    EXPECT_EQ(text, "Surname, F. M.");
    EXPECT_FALSE(cache.Find(2001, 0, text, attribute));
}

} // namespace
