// The author-name check: parts and status codes of well-formed and faulty names.
#include <gtest/gtest.h>

#include "TVuzAut.h"

namespace {

struct NameCase {
    const char *name;
    uint16_t status;
    const char *last, *first, *suffix, *title;
};

TEST(AuthorName, PartsAndStatusOfEachForm) {
    // Rows with an error code expect four empty parts, since Parse clears whatever it had
    // collected: "Smith,John,Jr.,Foo,M.D." has three parts filled before Foo fails.
    const NameCase cases[] = {
        {"Smith", 10001, "Smith", "", "", ""},
        {"Smith,John", 0, "Smith", "John", "", ""},
        {"Smith,John,Jr.", 0, "Smith", "John", "Jr.", ""},
        {"Smith,Jr.", 0, "Smith", "", "Jr.", ""},
        {"Smith,John,Jr.,M.D.,Ph.D.", 0, "Smith", "John", "Jr.", "M.D.,Ph.D."},
        {"Smith,John,M.D.", 0, "Smith", "John", "", "M.D."},
        {"Smith,M.D.,Ph.D.", 0, "Smith", "", "", "M.D.,Ph.D."},
        {"Smith, John, Jr.", 10008, "", "", "", ""},
        {"Smith,John,Jr.,Foo,M.D.", 10007, "", "", "", ""},
        {",Smith", 10003, "", "", "", ""},
        {"Smith,,John", 10004, "", "", "", ""},
        {"Smith,John,", 10006, "", "", "", ""},
        {"Smith,", 10006, "", "", "", ""},
        {"", 10005, "", "", "", ""},
        {"Smith Inc.,John", 10016, "", "", "", ""},
        {"Smith Inc.", 10001, "Smith Inc.", "", "", ""}, // no comma: not tested for a period
    };
    for (const NameCase &c : cases) {
        TVuzAut author(c.name);
        // Adds the name to the message of a failed check, as all rows share the same lines. EXPECT
        // rather than ASSERT lets the remaining rows run.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(author.GetStatus(), c.status);
        EXPECT_EQ(author.LastName(), c.last);
        EXPECT_EQ(author.FirstName(), c.first);
        EXPECT_EQ(author.Suffix(), c.suffix);
        EXPECT_EQ(author.Title(), c.title);
    }
}

TEST(AuthorName, CheckAcceptsNoCommaAndLiteralTerms) {
    // Starts at 1, which no case here expects, so a call that left it unwritten would show.
    uint16_t status = 1;
    EXPECT_TRUE(TVuzAut::CheckAuthorName("Smith", status));
    EXPECT_EQ(status, 10001);
    EXPECT_TRUE(TVuzAut::CheckAuthorName("=Anything,,goes", status));
    // The status held 10001 from the call before, so 0 proves that the "=" branch writes it too.
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(TVuzAut::CheckAuthorName("Smith,,John", status));
    EXPECT_EQ(status, 10004);
}

} // namespace
