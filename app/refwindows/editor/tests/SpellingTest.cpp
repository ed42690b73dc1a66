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

// Change puts the chosen word in the misspelled one's place: in plain text at its
// position; in rich text at the word's first whole occurrence that is no part of a
// control word ("\b", "\fs20").
TEST(Spelling, ChangeReplacesOnlyTheMisspelledWord) {
    struct Case {
        const char *text;
        bool rich;
        size_t position;
        const char *word, *replacement, *expect;
        bool replaced;
    } cases[] = {
        {"Rivers of the nroth", false, 14, "nroth", "north", "Rivers of the north", true},
        {"teh teh", false, 4, "teh", "the", "teh the", true},
        {"abc", false, 5, "abc", "x", "abc", false},
        {"{\\rtf1 {\\b nroth} and \\fs20 fs}", true, 0, "nroth", "north", "{\\rtf1 {\\b north} and \\fs20 fs}", true},
        {"{\\rtf1 \\fs20 fs}", true, 0, "fs", "of", "{\\rtf1 \\fs20 of}", true},
        {"{\\rtf1 \\par par}", true, 0, "par", "pat", "{\\rtf1 \\par pat}", true},
        {"{\\rtf1 \\b bold}", true, 0, "missing", "x", "{\\rtf1 \\b bold}", false},
    };
    for (const Case &c : cases) {
        std::string text = c.text;
        EXPECT_EQ(ReplaceMisspelledWord(text, c.rich, c.position, c.word, c.replacement), c.replaced) << c.text;
        EXPECT_EQ(text, c.expect) << c.text;
    }
}

} // namespace
