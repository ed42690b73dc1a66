// Tests of styled strings: run arithmetic and the two stored forms, byte-exact.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CStyledString.h"

namespace {

// Takes the length second and the size last, unlike CStyleRun::Set, because most tests here care
// only about flags and length.
CStyleRun MkRun(uint16_t flags, int16_t length, const char *face = "", int16_t size = 0) {
    CStyleRun r;
    r.Set(flags, size, face, length);
    return r;
}

// Cuts the text into consecutive pieces by the lengths of the runs. The lengths must not add up to
// more than the text holds, since nothing checks pos; text after the last run is left out.
// Neighbours of equal style may come out as one run, because AppendStyled merges them.
CStyledString Make(const std::string &text, const std::vector<CStyleRun> &runs) {
    CStyledString s;
    size_t pos = 0;
    for (const CStyleRun &r : runs) {
        s.AppendStyled(text.data() + pos, r.length, r);
        pos += static_cast<size_t>(r.length);
    }
    return s;
}

// Reduces each run to its length and flags. Size and face are not compared, so tests that depend
// on them compare whole strings or bytes.
std::vector<std::pair<int, uint16_t>> Shape(const CStyledString &s) {
    std::vector<std::pair<int, uint16_t>> v;
    for (int i = 0; i < s.GetRunCount(); ++i)
        v.emplace_back(s.GetRuns()[i].length, s.GetRuns()[i].flags);
    return v;
}

// Takes ints so that values above 0x7F need no cast, and builds by push_back so that zero bytes
// are kept.
std::string Bytes(std::initializer_list<int> b) {
    std::string s;
    for (int c : b)
        s.push_back(static_cast<char>(c));
    return s;
}

std::string Archived(const CStyledString &s) {
    VLArchive ar;
    ar << s;
    return ar.Buffer();
}

// Lets VLArchiveException through when the bytes end too early; the tests of short input rely on
// that.
CStyledString FromBytes(const std::string &bytes) {
    VLArchive ar(bytes);
    CStyledString s;
    ar >> s;
    return s;
}

TEST(CStyledString, ConstructionMakesPlainRunsOfAtMost0x7FFF) {
    EXPECT_EQ(CStyledString("").GetRunCount(), 0);
    EXPECT_EQ(Shape(CStyledString("abc")), (std::vector<std::pair<int, uint16_t>>{{3, 0}}));
    CStyledString big(std::string(70000, 'x'));
    // 70000 = 32767 + 32767 + 4466: full runs come first and the rest goes into the last one.
    EXPECT_EQ(Shape(big), (std::vector<std::pair<int, uint16_t>>{{32767, 0}, {32767, 0}, {4466, 0}}));
}

TEST(CStyledString, AppendingMergesEqualStylesWithinTheLimit) {
    CStyledString s = Make("ab", {MkRun(kStyleBold, 2)});
    s += "cd";
    EXPECT_EQ(Shape(s), (std::vector<std::pair<int, uint16_t>>{{4, kStyleBold}}))
        << "plain text joins the last run";
    // An appended styled string brings its own style, so "ef" starts a plain run after the bold
    // one. "gh" then joins it, being plain as well.
    s += CStyledString("ef");
    EXPECT_EQ(Shape(s), (std::vector<std::pair<int, uint16_t>>{{4, kStyleBold}, {2, 0}}));
    s += CStyledString("gh");
    EXPECT_EQ(Shape(s), (std::vector<std::pair<int, uint16_t>>{{4, kStyleBold}, {4, 0}}));

    CStyledString empty;
    std::string big(70000, 'y');
    empty.AppendStyled(big.data(), 70000, MkRun(0, 0));
    EXPECT_EQ(Shape(empty), (std::vector<std::pair<int, uint16_t>>{{32767, 0}, {32767, 0}, {4466, 0}}));

    CStyledString two;
    std::string half(20000, 'z');
    two.AppendStyled(half.data(), 20000, MkRun(kStyleBold, 0));
    two.AppendStyled(half.data(), 20000, MkRun(kStyleBold, 0));
    // Together the pieces would need 40000, more than one run can hold. The second piece stays a
    // run of its own and does not fill up the first.
    EXPECT_EQ(two.GetRunCount(), 2);
    // Appending zero characters changes nothing.
    two.AppendStyled(half.data(), 0, MkRun(kStyleBold, 0));
    EXPECT_EQ(two.GetLength(), 40000);

    CStyledString grown(std::string(32760, 'a'));
    grown += "0123456789";
    // Plain text does fill up the last run: 32760 + 10 = 32770, which gives 32767 and a new run of
    // 3.
    EXPECT_EQ(Shape(grown), (std::vector<std::pair<int, uint16_t>>{{32767, 0}, {3, 0}}));
}

TEST(CStyledString, SubstringsCutRuns) {
    CStyledString s = Make("0123456789", {MkRun(kStyleBold, 5), MkRun(0, 5)});
    CStyledString m = s.Mid(3, 4);
    EXPECT_EQ(m.GetText(), "3456");
    // Characters 3 to 6 take the last two of the bold run and the first two of the plain one.
    EXPECT_EQ(Shape(m), (std::vector<std::pair<int, uint16_t>>{{2, kStyleBold}, {2, 0}}));
    EXPECT_EQ(Shape(s.Left(5)), (std::vector<std::pair<int, uint16_t>>{{5, kStyleBold}}));
    EXPECT_EQ(Shape(s.Right(3)), (std::vector<std::pair<int, uint16_t>>{{3, 0}}));
    EXPECT_EQ(s.Mid(8, 50).GetText(), "89");
    EXPECT_EQ(s.Mid(12, 3).GetRunCount(), 0);
}

TEST(CStyledString, ReplaceRangeKeepsTheStyleOfTheRunAtPos) {
    CStyledString s = Make("0123456789", {MkRun(1, 3), MkRun(2, 2), MkRun(4, 5)});
    // The second argument is the end of the range, not a count: characters 2 to 6 go. The first
    // run keeps "01" and takes in "XY", making 4; the run with flags 2 disappears; the last keeps
    // "789", making 3.
    s.ReplaceRange(2, 7, "XY", 2);
    EXPECT_EQ(s.GetText(), "01XY789");
    EXPECT_EQ(Shape(s), (std::vector<std::pair<int, uint16_t>>{{4, 1}, {3, 4}}));

    CStyledString bad = s;
    bad.ReplaceRange(7, 8, "Q", 1); // pos at the end: ignored rather than corrupting
    EXPECT_EQ(bad, s);
}

TEST(CStyledString, ReplaceAllAndTrim) {
    CStyledString s = Make("a\rb\rc", {MkRun(kStyleBold, 5)});
    s.ReplaceAll("\r", "\n");
    EXPECT_EQ(s.GetText(), "a\nb\nc");
    // The run lengths must still add up to the text length after a replacement, which the text
    // alone would not show.
    EXPECT_EQ(s.GetRuns().TotalLength(), 5);
    CStyledString loop("aa");
    loop.ReplaceAll("a", "ba"); // replacement holds the searched text: must end
    EXPECT_EQ(loop.GetText(), "baba");
    CStyledString t("text \n\n");
    // The argument is a set of characters, so the blank goes along with both line breaks, and the
    // run shrinks from 7 to 4.
    t.TrimRightChars(" \n");
    EXPECT_EQ(t.GetText(), "text");
    EXPECT_EQ(t.GetRuns().TotalLength(), 4);
}

TEST(CStyledStringArchive, FormsAreByteExact) {
    // After the text comes a form byte. 0 means one plain run, stored as a 16-bit length; 1 means
    // a 16-bit count followed by full run records. An empty string has no run at all, so it takes
    // form 1 with count 0.
    EXPECT_EQ(Archived(CStyledString()), Bytes({0, 1, 0, 0}));
    EXPECT_EQ(Archived(CStyledString("Hello")), Bytes({5, 'H', 'e', 'l', 'l', 'o', 0, 5, 0}));

    CStyledString bold = Make("ab", {MkRun(kStyleBold, 2, "Arial", 24)});
    std::string expect = Bytes({2, 'a', 'b', 1, 1, 0, 2, 0, 1, 0, 24, 0, 'A', 'r', 'i', 'a', 'l'});
    // The face field is 32 bytes wide: 5 letters of "Arial" and 27 zeros.
    expect.append(27, '\0');
    EXPECT_EQ(Archived(bold), expect);
    EXPECT_EQ(FromBytes(expect), bold);

    std::string longText(300, 'q');
    std::string a = Archived(CStyledString(longText));
    // A length of 300 does not fit the single length byte, so 0xFF comes first and then 0x012C,
    // low byte first.
    EXPECT_EQ(a.substr(0, 3), Bytes({0xFF, 0x2C, 0x01}));
}

TEST(CStyledStringArchive, ReadingRepairsBadRuns) {
    struct Case {
        const char *name;
        std::string bytes;
        std::string text;
        std::vector<std::pair<int, uint16_t>> shape;
    };
    // One 38-byte run record: length, flags and size as 16-bit words, low byte first, then an
    // empty 32-byte face.
    auto runBytes = [](int len, int flags, int size) {
        std::string s = Bytes({len & 0xFF, len >> 8, flags & 0xFF, flags >> 8, size & 0xFF, size >> 8});
        s.append(32, '\0');
        return s;
    };
    // Runs that do not fit the text are replaced by one plain run over all of it. In shortRuns the
    // run covers 4 of 5 characters; in nulCutsText the text ends at the zero byte and the run of 4
    // is too long for "ab". A size of 300 also costs the run its bold flag.
    const Case cases[] = {
        {"shortRuns", Bytes({5, 'a', 'b', 'c', 'd', 'e', 1, 1, 0}) + runBytes(4, 0, 0), "abcde", {{5, 0}}},
        {"badFlags", Bytes({2, 'a', 'b', 1, 1, 0}) + runBytes(2, 8, 0), "ab", {{2, 0}}},
        {"badSize", Bytes({2, 'a', 'b', 1, 1, 0}) + runBytes(2, 1, 300), "ab", {{2, 0}}},
        {"nulCutsText", Bytes({4, 'a', 'b', 0, 'c', 1, 1, 0}) + runBytes(4, 1, 0), "ab", {{2, 0}}},
        {"zeroLengthPlainRun", Bytes({0, 0, 0, 0}), "", {{0, 0}}},
        {"goodRunsKept",
         Bytes({2, 'a', 'b', 1, 2, 0}) + runBytes(1, 1, 0) + runBytes(1, 2, 0),
         "ab",
         {{1, 1}, {1, 2}}},
    };
    for (const Case &c : cases) {
        CStyledString s = FromBytes(c.bytes);
        EXPECT_EQ(s.GetText(), c.text) << c.name;
        EXPECT_EQ(Shape(s), c.shape) << c.name;
    }
}

TEST(CStyledStringArchive, WideTextAndEarlyEnd) {
    // FF FE FF marks text in 16-bit units, and the 2 counts units, not bytes. The form byte and
    // run length after it are the same as for narrow text.
    std::string wide = Bytes({0xFF, 0xFE, 0xFF, 2, 'h', 0, 0xE9, 0, 0, 2, 0});
    CStyledString s = FromBytes(wide);
    EXPECT_EQ(s.GetText(), "h\xe9");
    EXPECT_THROW(FromBytes(Bytes({5, 'a', 'b'})), VLArchiveException);
    // The length is given in its widest form and claims 0x7FFFFFFF characters with none following.
    EXPECT_THROW(FromBytes(Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F})), VLArchiveException);
}

TEST(CStyledStringArchive, ArrayAndSingleRunForms) {
    CStyledStringArray arr{CStyledString("x"), CStyledString()};
    VLArchive out;
    out << arr;
    // The array starts with its element count as a 16-bit word.
    EXPECT_EQ(out.Buffer().substr(0, 2), Bytes({2, 0}));
    VLArchive in(out.Buffer());
    CStyledStringArray back;
    in >> back;
    EXPECT_EQ(back, arr);

    CStyleRun r = MkRun(kStyleItalic | 0x40, 0x7FFF, "Times", 20);
    VLArchive ra;
    ra << r;
    // A run stored by itself has the word 0x8000 before its length, unlike the records inside a
    // string. The flags are written as they are, 0x42 with the extra bit; only reading removes
    // that bit.
    std::string expect = Bytes({0x00, 0x80, 0xFF, 0x7F, 0x42, 0x00, 20, 0, 'T', 'i', 'm', 'e', 's'});
    expect.append(27, '\0');
    EXPECT_EQ(ra.Buffer(), expect);
    VLArchive rb(ra.Buffer());
    CStyleRun back1;
    rb >> back1;
    EXPECT_EQ(back1.length, 0x7FFF);
    EXPECT_EQ(back1.flags, kStyleItalic) << "only valid style bits are kept";
    EXPECT_EQ(back1.GetFace(), "Times");

    VLArchive shortFace(Bytes({1, 0, 0, 0, 0, 0, 'x'}));
    CStyleRun cut;
    EXPECT_THROW(shortFace >> cut, VLArchiveException);
}

} // namespace
