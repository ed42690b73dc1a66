// The merged search-field list of the chosen Z39.50 databases.
#include "Z3950Fields.h"

#include <gtest/gtest.h>

// Names are trimmed, empty ones dropped and exact repeats merged, so author stays beside Author
// and sorts after the capitals. Author and AuthorInitials get code 8, Subject and MESH Heading 2,
// the others 0.
TEST(Z3950Fields, MergedSortedOnceWithKinds) {
    const auto list =
        online::BuildZ3950FieldList({{" Title ", "Author", "Subject", "Any"},
                                     {"Author", "MESH Heading", "AuthorInitials", "author", "", "Year"}});
    std::vector<std::pair<std::string, int>> got;
    for (const auto &f : list)
        got.emplace_back(f.name, f.code);
    const std::vector<std::pair<std::string, int>> expected = {
        {"Any", 0},     {"Author", 8}, {"AuthorInitials", 8}, {"MESH Heading", 2},
        {"Subject", 2}, {"Title", 0},  {"Year", 0},           {"author", 0},
    };
    EXPECT_EQ(got, expected);
}
