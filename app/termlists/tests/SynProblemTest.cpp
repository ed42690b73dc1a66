/*
 * Checks that reading past the last entry of a CSynProblem keeps giving an empty text and index
 * -1, and that Clear lets reading start again at 0.
 */
#include <gtest/gtest.h>

#include "termlists/CSynProblem.h"

namespace {

TEST(SynProblem, CursorStopsAtTheEndUntilCleared) {
    CSynProblem list;
    list.Add(3, "felines");
    list.Add(5, "cats");
    std::string text;
    int index = 0;
    list.Next(text, index);
    EXPECT_EQ(text, "felines");
    EXPECT_EQ(index, 0);
    list.Next(text, index);
    EXPECT_EQ(index, 1);
    for (int i = 0; i < 2; ++i) {
        list.Next(text, index);
        EXPECT_EQ(text, "");
        EXPECT_EQ(index, -1);
    }
    // GetCode takes a 0-based index; one past the end gives 0.
    EXPECT_EQ(list.GetCode(1), 5);
    EXPECT_EQ(list.GetCode(2), 0);
    list.Clear();
    list.Add(1, "x");
    list.Next(text, index);
    EXPECT_EQ(index, 0);
}

} // namespace
