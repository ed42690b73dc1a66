/*
 * Exercises styled text, which is a string plus an array of runs whose lengths must add up to the
 * length of the text. Strings are built by appending, stored through a WT::WireWriter and loaded
 * back through a WT::WireReader, and the tests look at text and runs after each path. Loading
 * treats two kinds of bad input differently: runs that do not fit the text are replaced by one
 * default run, while bytes that end too early throw WT::WireError.
 */
#include "WideStyledString.h"

#include "WireHex.h"

#include <gtest/gtest.h>

using namespace penroost;

namespace {

// The length counts when the run goes straight into an array or archive. AppendStyled takes its
// own count instead, which is why some calls below pass 0 here.
CWideStyleRun MakeRun(int32_t length, uint16_t flags = 0, std::u16string face = u"", uint16_t size = 0,
                      uint8_t charset = 0) {
    CWideStyleRun r;
    r.length = length;
    r.flags = flags;
    r.size = size;
    r.charset = charset;
    r.SetFace(face);
    return r;
}

std::string Archive(const CStyledString &s) {
    WT::WireWriter w;
    s.Store(w);
    return w.Bytes();
}

CStyledString FromArchive(const std::string &bytes) {
    WT::WireReader r(bytes);
    CStyledString s;
    s.Load(r);
    return s;
}

using wiretest::Hex;

// After the text comes a byte that selects the form. With 0, one 32-bit length stands for a single
// default run; with 1, a 16-bit count and the full runs follow. An empty string has no run at all
// and therefore uses form 1 with a count of 0.
TEST(WideStyledString, ArchiveBytesOfTheTwoRunForms) {
    EXPECT_EQ(Hex(Archive(CStyledString())), "FF FE FF 00 01 00 00");
    EXPECT_EQ(Hex(Archive(CStyledString(u"abc"))), "FF FE FF 03 61 00 62 00 63 00 00 03 00 00 00");

    CStyledString bold;
    bold.AppendStyled(u"ab", 2, MakeRun(2, kStyleBold, u"Times", 12, 2));
    EXPECT_EQ(Hex(Archive(bold)), "FF FE FF 02 61 00 62 00 01 01 00 "
                                  "02 00 00 00 01 00 0C 00 FF FE FF 05 54 00 69 00 6D 00 65 00 73 00 02");
}

TEST(WideStyledString, ArchiveRoundTripKeepsEveryRun) {
    CStyledString s;
    s.AppendStyled(u"The ", 4, MakeRun(4));
    s.AppendStyled(u"Journal", 7, MakeRun(7, kStyleItalic, u"Georgia", 10));
    s.AppendStyled(u"2", 1, MakeRun(1, kStyleSuperscript, u"", 0, 161));
    const CStyledString back = FromArchive(Archive(s));
    EXPECT_EQ(back, s);
    EXPECT_EQ(back.Runs().GetSize(), 3u);
    EXPECT_EQ(back.Runs()[1].Face(), u"Georgia");
    EXPECT_EQ(back.Runs()[2].charset, 161);
    EXPECT_TRUE(FromArchive(Archive(CStyledString())).Runs().IsEmpty());
}

// The text has 4 characters. Adding up the lengths is not enough to accept the runs: 0 + 4 and -1
// + 5 both give 4 and are still refused. One bad run discards the styles of the others too.
TEST(WideStyledString, MalformedRunsBecomeOneDefaultRun) {
    struct Case {
        const char *what;
        std::vector<CWideStyleRun> runs;
    } cases[] = {
        {"runs cover more than the text", {MakeRun(2, kStyleBold), MakeRun(5)}},
        {"runs cover less than the text", {MakeRun(2, kStyleBold)}},
        {"a run of length 0", {MakeRun(0, kStyleBold), MakeRun(4)}},
        {"a size of 256", {MakeRun(4, kStyleBold, u"", 256)}},
        {"a negative length", {MakeRun(-1), MakeRun(5)}},
    };
    for (const Case &c : cases) {
        // The fields are written by hand in the order Load reads them, so the archive can hold
        // runs that do not fit the text.
        WT::WireWriter w;
        w.WideString(u"text");
        w.U8(1);
        w.U16(static_cast<uint16_t>(c.runs.size()));
        for (const CWideStyleRun &r : c.runs) {
            w.I32(r.length);
            w.U16(r.flags);
            w.U16(r.size);
            w.WideString(r.Face());
            w.U8(r.charset);
        }
        const CStyledString s = FromArchive(w.Bytes());
        EXPECT_EQ(s.Text(), u"text") << c.what;
        ASSERT_EQ(s.Runs().GetSize(), 1u) << c.what;
        EXPECT_TRUE(s.Runs()[0].IsDefault()) << c.what;
        EXPECT_EQ(s.Runs()[0].length, 4) << c.what;
    }
}

TEST(WideStyledString, DamagedArchivesThrowAndNothingOverflows) {
    const std::string whole = Archive(CStyledString(u"abc"));
    // Each shorter prefix of the archive is tried, from 0 bytes up to one less than the whole.
    for (size_t cut = 0; cut < whole.size(); ++cut)
        EXPECT_THROW(FromArchive(whole.substr(0, cut)), WT::WireError) << cut;

    // A face longer than the field is cut to it.
    WT::WireWriter w;
    w.WideString(u"x");
    w.U8(1);
    w.U16(1);
    w.I32(1);
    w.U16(kStyleBold);
    w.U16(0);
    w.WideString(std::u16string(100, u'F'));
    w.U8(0);
    const CStyledString s = FromArchive(w.Bytes());
    EXPECT_EQ(s.Runs()[0].Face(), std::u16string(63, u'F'));

    // A vector count the bytes cannot hold is refused before anything is made.
    WT::WireWriter big;
    // No elements follow this count, so a reader that reserved memory before comparing it with the
    // bytes left would ask for more than two billion strings.
    big.I32(0x7FFFFFFF);
    WT::WireReader r(big.Bytes());
    std::vector<CStyledString> v;
    EXPECT_THROW(LoadStyledVector(r, v), WT::WireError);
}

TEST(WideStyledString, NarrowArchivedTextIsReadInTheAnsiCodePage) {
    WT::WireWriter w;
    // Load also accepts text stored as single bytes; 0x80 becomes the euro sign, as in
    // Windows-1252. The space after the escape is needed, since a digit there would be taken as
    // part of the hex number.
    w.String("\x80 5");
    w.U8(0);
    w.I32(3);
    EXPECT_EQ(FromArchive(w.Bytes()).Text(), u"\u20ac 5");
}

TEST(WideStyledString, AppendingAndMerging) {
    CStyledString s;
    s += u"";
    EXPECT_TRUE(s.Runs().IsEmpty());
    s += u'a';
    ASSERT_EQ(s.Runs().GetSize(), 1u);
    // The second run grows to 3 with the merged d, and the third covers e and the fg that inherits
    // its style: 1 + 3 + 3 gives the 7 characters.
    s.AppendStyled(u"bc", 2, MakeRun(0, kStyleBold, u"Arial"));
    s.AppendStyled(u"d", 1, MakeRun(0, kStyleBold, u"Arial")); // equal style: merged
    s.AppendStyled(u"e", 1, MakeRun(0, kStyleBold, u"arial")); // face differs in case: kept apart
    s.AppendStyled(u"zz", 0, MakeRun(0));                      // nothing for a length of 0
    s += u"fg";                                                // takes the last run's style
    EXPECT_EQ(s.Text(), u"abcdefg");
    ASSERT_EQ(s.Runs().GetSize(), 3u);
    EXPECT_EQ(s.Runs()[1].length, 3);
    EXPECT_EQ(s.Runs()[2].length, 3);
    EXPECT_TRUE(s.HasValidRuns());
}

TEST(WideStyledString, ExtractRangeAndLeft) {
    CWideStyleRunArray runs;
    runs.Add(MakeRun(3));
    runs.Add(MakeRun(4, kStyleBold));
    runs.Add(MakeRun(2, kStyleItalic));
    struct Case {
        int32_t start, count;
        std::vector<std::pair<int32_t, uint16_t>> expected; // length, flags
    } cases[] = {
        {0, 9, {{3, 0}, {4, kStyleBold}, {2, kStyleItalic}}},
        {2, 3, {{1, 0}, {2, kStyleBold}}},
        {3, 4, {{4, kStyleBold}}},
        {5, 100, {{2, kStyleBold}, {2, kStyleItalic}}},
        {4, 0, {}},
        {20, 5, {}},
    };
    // Runs cut by the range are shortened. The array covers 3 + 4 + 2 characters, so start 2 and
    // count 3 take the last default character and two bold ones. A count past the end is clipped,
    // and a start past the end gives an empty array.
    for (const Case &c : cases) {
        const CWideStyleRunArray got = runs.ExtractRange(c.start, c.count);
        ASSERT_EQ(got.GetSize(), c.expected.size()) << c.start << "+" << c.count;
        for (size_t i = 0; i < got.GetSize(); ++i) {
            EXPECT_EQ(got[i].length, c.expected[i].first);
            EXPECT_EQ(got[i].flags, c.expected[i].second);
        }
    }
    CStyledString s;
    s.AppendStyled(u"abc", 3, MakeRun(3));
    s.AppendStyled(u"defg", 4, MakeRun(4, kStyleBold));
    const CStyledString left = s.Left(5);
    EXPECT_EQ(left.Text(), u"abcde");
    EXPECT_TRUE(left.HasValidRuns());
    EXPECT_EQ(left.Runs().GetSize(), 2u);
}

TEST(WideStyledString, RunArrayEditing) {
    CWideStyleRunArray a;
    a.InsertAt(2, MakeRun(5, kStyleBold)); // past the end: the gap is zero-filled
    ASSERT_EQ(a.GetSize(), 3u);
    EXPECT_EQ(a[0].length, 0);
    EXPECT_EQ(a[2].length, 5);
    // The last argument is a repeat count: two copies go in at the front and the three older runs
    // move up by 2.
    a.InsertAt(0, MakeRun(1, kStyleItalic), 2);
    EXPECT_EQ(a.GetSize(), 5u);
    EXPECT_EQ(a[1].flags, kStyleItalic);
    a.SetSize(0);
    EXPECT_TRUE(a.IsEmpty());

    CWideStyleRunArray x, y;
    x.Add(MakeRun(2, kStyleBold));
    y.Add(MakeRun(3, kStyleBold));
    y.Add(MakeRun(1));
    // The last run of x and the first of y are both bold and join to 2 + 3 = 5; the default run of
    // y follows on its own.
    x.AppendRunsMerged(y);
    ASSERT_EQ(x.GetSize(), 2u);
    EXPECT_EQ(x[0].length, 5);
}

TEST(WideStyledString, PlainTextHasOneDefaultRun) {
    const CStyledString s(u"plain");
    ASSERT_EQ(s.Runs().GetSize(), 1u);
    EXPECT_TRUE(s.Runs()[0].IsDefault());
    EXPECT_TRUE(CStyledString(u"").Runs().IsEmpty());
    CStyledString t;
    // Assigning a plain string rebuilds the runs as well, otherwise text and lengths would no
    // longer match.
    t = std::u16string(u"xy");
    EXPECT_EQ(t.Runs()[0].length, 2);
}

} // namespace
