// The spelling session over the system's dictionary and the person's own words.
#include <filesystem>

#include "EditorSpelling.h"
#include "EditorTestEnv.h"

namespace {

TEST_F(EditorTest, SpellingFindsWordsAndKeepsAddedOnes) {
    const std::string words = root + "/data/userwords.txt";
    {
        SpellSession session("/usr/share/hunspell", "en_US", words);
        if (!session.IsOpen())
            GTEST_SKIP() << "no en_US dictionary";
        const auto problems = session.CheckBlock("The quick brwon fox, Vellicor.");
        ASSERT_EQ(problems.size(), 2u);
        EXPECT_EQ(problems[0].word, "brwon");
        EXPECT_EQ(problems[0].position, 10u);
        EXPECT_FALSE(problems[0].suggestions.empty());
        EXPECT_TRUE(session.AddUserWord("Vellicor"));
        EXPECT_TRUE(session.IsCorrect("Vellicor"));
    }
    SpellSession again("/usr/share/hunspell", "en_US", words);
    EXPECT_TRUE(again.IsCorrect("Vellicor"));
    EXPECT_FALSE(again.AddUserWord("two\nlines"));
}

TEST(Spelling, MissingDictionaryIsNotOpen) {
    SpellSession session("/nonexistent", "xx_XX", "/tmp/unused-words");
    EXPECT_FALSE(session.IsOpen());
    EXPECT_TRUE(session.CheckBlock("anything").empty());
}

} // namespace
