/*
 * Applies the same edits to a GapBuffer<char> and to a std::string and compares the two after each
 * edit, so the string is the model of what the buffer must hold. The buffer is read back by index
 * and through ForEachRun, because a span may arrive in more than one piece. A second test mixes
 * push_back with erase, insert, assignment and Slice.
 */
#include "GapBuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using wordproc::GapBuffer;

// The buffer's elements read one by one, and run by run.
std::string Read(const GapBuffer<char> &b) {
    std::string out;
    for (size_t i = 0; i < b.size(); ++i)
        out.push_back(b[i]);
    return out;
}

std::string Runs(const GapBuffer<char> &b, size_t from, size_t to) {
    std::string out;
    // Pieces are joined in the order of the calls, so this also checks that runs arrive in text
    // order.
    b.ForEachRun(from, to, [&](const char *p, size_t n) { out.append(p, n); });
    return out;
}

// An edit: [from, to) replaced by `text`.
struct Edit {
    size_t from, to;
    std::string text;
};

TEST(GapBuffer, EditsAnywhereReadAsTheSameEditsOfAString) {
    struct Case {
        const char *name;
        std::vector<Edit> edits;
    };
    // Offsets count in the text left by the edits before. In "forward through the text",
    // "0123456789" becomes "0xx23456789", then "0xx236789", then "0xx23678yyy".
    const Case cases[] = {
        {"appends", {{0, 0, "abc"}, {3, 3, "def"}, {6, 6, "g"}}},
        {"forward through the text", {{0, 0, "0123456789"}, {1, 2, "xx"}, {5, 7, ""}, {8, 9, "yyy"}}},
        {"backward through the text", {{0, 0, "0123456789"}, {8, 9, "Z"}, {4, 6, "QQQQ"}, {0, 1, ""}}},
        {"same size in place", {{0, 0, "abcdef"}, {2, 4, "XY"}, {0, 6, "uvwxyz"}}},
        {"growth past the gap", {{0, 0, "ab"}, {1, 1, std::string(200, 'm')}, {0, 0, std::string(300, 'n')}}},
        {"all erased and refilled", {{0, 0, "abcdef"}, {0, 6, ""}, {0, 0, "gh"}}},
        {"back and forth", {{0, 0, "0123456789"}, {9, 9, "a"}, {0, 0, "b"}, {6, 7, "cc"}, {2, 3, "ddd"}, {12, 13, ""}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GapBuffer<char> buffer;
        std::string expected;
        for (const Edit &e : c.edits) {
            buffer.replace(e.from, e.to, e.text.data(), e.text.size());
            expected.replace(e.from, e.to - e.from, e.text);
            // A wrong size ends the test here, as the loops below take their bounds from the
            // string.
            ASSERT_EQ(buffer.size(), expected.size());
            EXPECT_EQ(Read(buffer), expected);
            // Every span reads the same run by run, whichever side of the gap it lies.
            for (size_t from = 0; from <= expected.size(); ++from)
                for (size_t to = from; to <= expected.size(); to += 3)
                    ASSERT_EQ(Runs(buffer, from, to), expected.substr(from, to - from)) << from << ".." << to;
        }
    }
}

TEST(GapBuffer, PushBackAfterAnEditInTheMiddleAppends) {
    GapBuffer<char> buffer;
    for (char ch : std::string("abcd"))
        buffer.push_back(ch);
    buffer.erase(1, 2);      // the gap now stands after "a"
    buffer.push_back('e');   // still at the end
    buffer.back() = 'E';
    EXPECT_EQ(Read(buffer), "acdE");
    buffer = std::vector<char>{'x', 'y'};
    buffer.insert(1, "-", 1);
    EXPECT_EQ(Read(buffer), "x-y");
    // The end is exclusive: positions 1 and 2 of "x-y".
    EXPECT_EQ(buffer.Slice(1, 3), (std::vector<char>{'-', 'y'}));
}

} // namespace
