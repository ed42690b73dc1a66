// Tests of the counted byte text and its searches (line-break equivalence,
// character sets and runs, replacements) and of the input sources' windows.
#include <gtest/gtest.h>

#include <cstring>

#include "CapModel.h"
#include "CapSource.h"
#include "CapStatus.h"

namespace {

// Text longer than the buffer can hold is cut without an error, as the 40,000-byte case further
// down shows, so a long input must be checked through Length().
CCapBuffer Buf(const std::string &s) {
    CCapBuffer b;
    b.Assign(std::string_view(s));
    return b;
}

// The pattern goes in as bytes with an explicit size, and the search runs from position 0 to the
// end of the text, which -1 stands for. The position is returned and the matched length comes back
// through len.
int FindText(const std::string &text, const std::string &pattern, int *len, bool literal = false) {
    CCapBuffer b = Buf(text);
    return b.Find(0, -1, reinterpret_cast<const uint8_t *>(pattern.data()), static_cast<int>(pattern.size()),
                  len, literal);
}

TEST(CapBuffer, CrInPatternMatchesEveryLineBreakForm) {
    struct Case {
        // Texts with a zero byte inside are built with an explicit size, because a plain literal
        // would end at that byte.
        std::string text;
        int pos;
        // Counts the bytes covered in the text, not those of the pattern: "ER\r" has three, but
        // over "ER\r\n" it covers four, and over "ER\r\0\r\n" six.
        int length;
    } cases[] = {
        {"xER\r\n", 1, 4}, {"xER\n", 1, 3},     {std::string("xER\r\0\r\n", 7), 1, 6},
        {"xER\r", 1, 3},   {"xER\r\r\n", 1, 5}, {std::string("ER\n\0", 4), 0, 4},
        {"xERy", -1, 0},
    };
    for (const Case &c : cases) {
        // Starting from -1 shows that a failed search writes the length too: "xERy" gives position
        // -1 and length 0.
        int len = -1;
        EXPECT_EQ(FindText(c.text, "ER\r", &len), c.pos) << c.text.size();
        EXPECT_EQ(len, c.length) << c.text.size();
    }
    int len;
    // In a literal search CR stands for the CR byte alone, so the LF after it stays outside the
    // match and a lone LF is not found.
    EXPECT_EQ(FindText("xER\r\n", "ER\r", &len, true), 1);
    EXPECT_EQ(len, 3);
    EXPECT_EQ(FindText("xER\n", "ER\r", &len, true), -1);
}

TEST(CapBuffer, LineBreakSearchPrefersTheLongerFormAtOnePosition) {
    CCapBuffer b = Buf("a\r\nb");
    int len;
    EXPECT_EQ(b.FindLineBreak(0, -1, &len), 1);
    EXPECT_EQ(len, 2);
}

TEST(CapBuffer, SetsAndRuns) {
    int len;
    CCapBuffer digits = Buf("12a345");
    // The count is the number of digits needed in a row: "12" at position 0 is too short for 3, so
    // the match is "345" at position 3.
    EXPECT_EQ(digits.FindSet(0, -1, CCapCharSet(CCapCharSet::kDigits, "", 3), &len), 3);
    EXPECT_EQ(len, 3);

    CCapCharRun run;
    run.fSets = {CCapCharSet(CCapCharSet::kDigits, "", 2), CCapCharSet(CCapCharSet::kLiteral, "-", 1)};
    CCapBuffer text = Buf("1a12-");
    // The sets must match one after another without a gap. The "1" at position 0 is followed by
    // "a", so the run starts with "12" at 2 and ends with the "-".
    EXPECT_EQ(text.FindRun(0, -1, run, &len), 2);
    EXPECT_EQ(len, 3);
    // The maximum length is larger than the sum of the counts: 5 more is added for both sets,
    // giving 13 for a run that matched 3 bytes here.
    EXPECT_EQ(run.GetMaxLength(), 2 + 5 + 1 + 5);

    CCapCharRun empty;
    // A run without sets matches nowhere, rather than with length 0 at the start.
    EXPECT_EQ(text.FindRun(0, -1, empty, &len), -1);
    // Any character counts a line break as one character.
    CCapBuffer lines = Buf("a\r\nb");
    // The three characters are "a", the break and "b", while the length reports their four bytes.
    EXPECT_EQ(lines.FindSet(0, -1, CCapCharSet(CCapCharSet::kAny, "", 3), &len), 0);
    EXPECT_EQ(len, 4);
}

TEST(CapBuffer, PredefinedSetsAlwaysHoldTheirTable) {
    CCapCharSet digits;
    digits.fKind = CCapCharSet::kDigits;
    digits.fChars.Assign("xyz");
    // A predefined kind overwrites whatever characters were stored and answers 1; a user set keeps
    // its own and answers 0.
    EXPECT_EQ(digits.FillPredefined(), 1);
    EXPECT_EQ(digits.fChars.ToText(), "0123456789");
    CCapCharSet user;
    user.fKind = CCapCharSet::kUser;
    user.fChars.Assign("ab");
    EXPECT_EQ(user.FillPredefined(), 0);
    EXPECT_EQ(user.fChars.ToText(), "ab");
}

TEST(CapBuffer, EditsStayInsideTheCapacity) {
    CCapBuffer b = Buf("a_b_c");
    EXPECT_EQ(b.ReplaceAll(reinterpret_cast<const uint8_t *>("_"), 1, reinterpret_cast<const uint8_t *>(" "),
                           1, false),
              0);
    EXPECT_EQ(b.ToText(), "a b c");
    EXPECT_EQ(b.ReplaceAll(reinterpret_cast<const uint8_t *>(" "), 1, reinterpret_cast<const uint8_t *>(""),
                           0, false),
              0);
    EXPECT_EQ(b.ToText(), "a b c"); // an empty replacement does nothing

    CCapBuffer d = Buf("abcde");
    // A count that reaches past the end is cut to what is there: two bytes go, not ten.
    d.Delete(3, 10);
    EXPECT_EQ(d.ToText(), "abc");

    // A buffer over outside storage never writes past its capacity.
    uint8_t storage[8] = {'x', 'y', 'z', '#', '#', '#', '#', '#'};
    CCapBuffer view(storage, 3, 4);
    // The view holds 3 bytes with room for 4. Two more would make 5, so the insertion is refused
    // as a whole and no partial text is left behind.
    EXPECT_EQ(view.Insert(0, "ab", 2), kCapBufferFull);
    EXPECT_EQ(view.ToText(), "xyz");
    EXPECT_EQ(view.Insert(3, "!", 1), 0);
    EXPECT_EQ(view.ToText(), "xyz!");
    EXPECT_EQ(storage[4], '#');
    EXPECT_EQ(view.ReplaceAll(reinterpret_cast<const uint8_t *>("y"), 1,
                              reinterpret_cast<const uint8_t *>("YY"), 2, false),
              kCapBufferFull);
    EXPECT_EQ(view.ToText(), "xyz!");

    // CR LF, CR NUL and a lone LF each shrink to a single CR, so the 8 bytes become 6.
    CCapBuffer lines = Buf(std::string("a\r\n\r\0b\nc", 8));
    lines.NormaliseLineBreaks();
    EXPECT_EQ(lines.ToText(), "a\r\rb\rc");
    EXPECT_EQ(Buf(std::string(40000, 'q')).Length(), CCapBuffer::kMaxLength);
}

TEST(CapBuffer, CompareIsBytewiseThenByLength) {
    EXPECT_EQ(Buf("ab").Compare(Buf("ab")), 0);
    EXPECT_LT(Buf("ab").Compare(Buf("abc")), 0);
    EXPECT_EQ(Buf("b").Compare(Buf("a")), 1);
    // 0xE9 is 233 and sorts after "a" (97); compared as signed char it would be negative and sort
    // before it.
    EXPECT_EQ(Buf("\xE9").Compare(Buf("a")), 1); // unsigned bytes
}

TEST(CapSource, WindowsOfALongInput) {
    std::string text(100000, 'x');
    CCapSourceBuffer src;
    ASSERT_EQ(src.Open(text.c_str()), 0);
    EXPECT_EQ(src.Capacity(), CCapSourceData::kMaxWindow);
    EXPECT_EQ(src.Length(), CCapSourceData::kMaxWindow);
    // A separator across the first window's end is found.
    text.replace(32760, 10, "\r\nTY  - AB");
    CCapSourceBuffer again;
    ASSERT_EQ(again.Open(text.c_str()), 0);
    CCapCharRun sep;
    sep.SetLiteral("\rTY  -");
    int len;
    // The window ends before offset 32766, and the "-" of the separator is exactly that byte. The
    // search therefore has to read on, and it answers a position in the whole input. The length is
    // 7 for a 6-byte pattern because CR matched CR LF.
    EXPECT_EQ(again.FindPattern(0, -1, sep, &len), 32760);
    EXPECT_EQ(len, 7);
    CCapBuffer pat;
    pat.Assign("TY  - AB");
    EXPECT_EQ(again.FindText(1000, -1, pat, &len), 32762);
    EXPECT_EQ(again.FindText(32763, -1, pat, &len), -1);
}

TEST(CapSource, EmptyAndMissingInputs) {
    CCapSourceBuffer empty;
    // An empty input opens successfully but has no window, so callers cannot take a successful
    // Open as proof that there are bytes to read.
    ASSERT_EQ(empty.Open(""), 0);
    EXPECT_FALSE(empty.HasWindow());
    CCapCharRun sep;
    sep.SetLiteral("x");
    int len;
    EXPECT_EQ(empty.FindPattern(0, -1, sep, &len), -1);
    CCapSourceFile missing;
    EXPECT_EQ(missing.Open("/nonexistent/file.txt"), kCapTextFileNotFound);
    CCapSourceFile folder;
    EXPECT_EQ(folder.Open("/"), kCapTextFileOpenError);
}

TEST(CapSource, StreamStartsAtItsPosition) {
    std::string stream = "0123456789";
    CCapSourceStream src;
    ASSERT_EQ(src.Open(&stream, 4), 0);
    // Positions count from the start of the stream, not from where reading began: "89" is found at
    // 8, not at 4.
    EXPECT_EQ(src.WindowOffset(), 4);
    CCapBuffer pat;
    pat.Assign("89");
    int len;
    EXPECT_EQ(src.FindText(0, -1, pat, &len), 8);
}

} // namespace
