// The citation-text grammar as a table, its reads at the very end of a text, and the
// program's own citation text of a reference.
#include <gtest/gtest.h>

#include "CitationText.h"

namespace {

// Flat copy of a parsed specifier that a table row can be compared with. Parse fills it by
// position, so the order of these members has to match the order of its initializer list; the
// adjacent strings and ints would swap without a compile error.
struct Parsed {
    std::vector<std::string> words;
    int idWord = -1;
    std::string prefix, suffix, pages;
    int dateOnly = 0, authorOnly = 0, hidden = 0;
};

Parsed Parse(const std::string &text) {
    CCitationSpecifier s;
    ParseCitationText(text, s, true);
    // The names cross over here: a citation that excludes the author shows just its date, so
    // excludeAuthor lands in dateOnly and excludeDate in authorOnly. "Smith /d" therefore gives
    // dateOnly 1 and "Smith /a" gives authorOnly 1.
    return {s.words,
            s.idWord,
            s.prefix.GetText(),
            s.suffix.GetText(),
            s.citedPages.GetText(),
            s.excludeAuthor,
            s.excludeDate,
            s.hidden};
}

// idWord is the zero-based place of the reference id in words, or -1 without one: "Smith, 1999
// #12" gives three words and idWord 2, and "/id" marks the word before it in the same way. A "#"
// that opens the text means date only instead. An unquoted "/pt" or "/ft" text is one word long,
// so in "/pt see also" the word "also" falls back into words.
TEST(CitationGrammar, Table) {
    using W = std::vector<std::string>;
    struct Case {
        const char *text;
        W words;
        int idWord;
        const char *prefix, *suffix, *pages;
        int dateOnly, authorOnly, hidden;
    } cases[] = {
        {"Smith, 1999 #12", W{"Smith", "1999", "12"}, 2, "", "", "", 0, 0, 0},
        {"Smith 1999 12 /id", W{"Smith", "1999", "12"}, 2, "", "", "", 0, 0, 0},
        {"Smith and Jones, 1999", W{"Smith", "Jones", "1999"}, -1, "", "", "", 0, 0, 0},
        {"Smith et al. 1999", W{"Smith", "1999"}, -1, "", "", "", 0, 0, 0},
        {"Smith & Jones", W{"Smith", "Jones"}, -1, "", "", "", 0, 0, 0},
        {"Smith, 1999 @23-25", W{"Smith", "1999"}, -1, "", "", "23-25", 0, 0, 0},
        {"Smith /pt \"see also\" 1999", W{"Smith", "1999"}, -1, "see also", "", "", 0, 0, 0},
        {"Smith /pt see also", W{"Smith", "also"}, -1, "see", "", "", 0, 0, 0},
        {"Smith /ft 'p. 4'", W{"Smith"}, -1, "", "p. 4", "", 0, 0, 0},
        {"Smith /a", W{"Smith"}, -1, "", "", "", 0, 1, 0},
        {"Smith /d", W{"Smith"}, -1, "", "", "", 1, 0, 0},
        {"Smith /H", W{"Smith"}, -1, "", "", "", 0, 0, 1},
        {"%Smith", W{"Smith"}, -1, "", "", "", 0, 0, 1},
        {"#Smith", W{"Smith"}, -1, "", "", "", 1, 0, 0},
        {"and//or", W{"and/or"}, -1, "", "", "", 0, 0, 0},
        {"Smith/x", W{"Smithx"}, -1, "", "", "", 0, 0, 0},
        {"   ", W{}, -1, "", "", "", 0, 0, 0},
        {"\"Quoted words\" 1999", W{"Quoted words", "1999"}, -1, "", "", "", 0, 0, 0},
        // Texts that end inside a construct: nothing is read past the end.
        {"Smith /", W{"Smith"}, -1, "", "", "", 0, 0, 0},
        {"Smith /p", W{"Smith", "p"}, -1, "", "", "", 0, 0, 0},
        {"Smith /i", W{"Smith", "i"}, -1, "", "", "", 0, 0, 0},
        {"Smith /pt", W{"Smith"}, -1, "", "", "", 0, 0, 0},
        {"Smith /pt \"open", W{"Smith"}, -1, "open", "", "", 0, 0, 0},
        {"\"", W{}, -1, "", "", "", 0, 0, 0},
        {"Smith #", W{"Smith"}, -1, "", "", "", 0, 0, 0},
        {"Smith @", W{"Smith"}, -1, "", "", "", 0, 0, 0},
        {"Smith et al", W{"Smith", "et", "al"}, -1, "", "", "", 0, 0, 0},
    };
    // The checks are EXPECT and print the citation text, so one run reports every row that differs
    // and says which one it was.
    for (const Case &c : cases) {
        const Parsed p = Parse(c.text);
        EXPECT_EQ(p.words, c.words) << c.text;
        EXPECT_EQ(p.idWord, c.idWord) << c.text;
        EXPECT_EQ(p.prefix, c.prefix) << c.text;
        EXPECT_EQ(p.suffix, c.suffix) << c.text;
        EXPECT_EQ(p.pages, c.pages) << c.text;
        EXPECT_EQ(p.dateOnly, c.dateOnly) << c.text;
        EXPECT_EQ(p.authorOnly, c.authorOnly) << c.text;
        EXPECT_EQ(p.hidden, c.hidden) << c.text;
    }
}

// With the last argument false, "Smith" and "1999" are parsed but not kept. The id becomes the
// sole word, and idWord is 0 here where the table above has 2 for the same kind of text.
TEST(CitationGrammar, WordsAreCollectedOnlyWhenAskedButTheIdWordAlways) {
    CCitationSpecifier s;
    ParseCitationText("Smith 1999 #12", s, false);
    EXPECT_EQ(s.words, std::vector<std::string>{"12"});
    EXPECT_EQ(s.idWord, 0);
}

// Authors are separated by "\r" and cut down to their surnames: two are joined by "&", three
// become the first two and "et al.". Without authors the title takes their place. The date stops
// at "=", so "1999=orig" gives "1999". The id and its "/id" mark are written even when all else is
// empty, which leaves the leading blank in the last row.
TEST(UnformattedCitation, AuthorsYearAndRefId) {
    struct Case {
        const char *authors, *title, *date;
        const char *out;
    } cases[] = {
        {"Smith, J.\rJones, A.", "T", "1999", "Smith & Jones 1999 12 /id"},
        {"Smith, J.", "T", "1999=orig", "Smith 1999 12 /id"},
        {"Smith, J.\rJones, A.\rLi, K.", "T", "2001", "Smith, Jones, et al. 2001 12 /id"},
        {"", "A title", "In Press", "A title In Press 12 /id"},
        {"", "", "", " 12 /id"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BuildUnformattedCitation(CStyledString(c.date), "12", CStyledString(c.authors),
                                           CStyledString(c.title))
                      .GetText(),
                  c.out)
            << c.authors;
}

} // namespace
