// Text cut at separators: every piece kept, empty ones too, so that callers can tell "a//b"
// from "a/b" and a trailing separator from none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VlSplit.h"

namespace {

TEST(Split, PiecesBetweenSeparators) {
    struct Case {
        std::string text;
        std::string separators;
        std::vector<std::string> pieces;
    } cases[] = {
        {"", "/", {""}},
        {"a", "/", {"a"}},
        {"a/b", "/", {"a", "b"}},
        {"a//b", "/", {"a", "", "b"}},
        {"/a/", "/", {"", "a", ""}},
        {"a\\b/c", "/\\", {"a", "b", "c"}},
        {"one\ntwo\r\n", "\n", {"one", "two\r", ""}},
        {std::string("a\0b", 3), "/", {std::string("a\0b", 3)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<std::string_view> got = vl::os::SplitAt(c.text, c.separators);
        EXPECT_EQ(std::vector<std::string>(got.begin(), got.end()), c.pieces);
    }
}

} // namespace
