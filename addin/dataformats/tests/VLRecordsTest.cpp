#include "VLRecords.h"

#include "WireHex.h"

#include <gtest/gtest.h>

using namespace penroost;

namespace {

using wiretest::Hex;

CWideStyleRun Style(uint16_t flags, std::u16string face = u"") {
    CWideStyleRun r;
    r.flags = flags;
    r.SetFace(face);
    return r;
}

// The runs part of a styled text's image (after its text).
std::string RunBytes(const CStyledString &s) {
    const VL::StyledText main = VL::ToMainStyled(s);
    ::WT::WireWriter w(::WT::WireWriter::TextForm::kWide);
    w.Styled(main);
    ::WT::WireWriter text(::WT::WireWriter::TextForm::kWide);
    text.String(main.text);
    return w.Bytes().substr(text.Bytes().size());
}

TEST(VLRecords, DefaultCitationImage) {
    const std::string empty = "FF FE FF 00";
    const std::string zero = "00 00 00 00";
    std::string expected;
    for (const std::string &part :
         {empty, empty, empty, empty, empty, zero, zero, empty, empty, empty, empty})
        expected += (expected.empty() ? "" : " ") + part;
    EXPECT_EQ(Hex(VL::ToBytes(VL::Citation())), expected);
}

// Styled text in Polish, Greek and CJK with a run of each to the main program's form and
// back: every character and every run as it was.
TEST(VLRecords, StyledTextOutsideWindows1252KeepsCharactersAndRuns) {
    CStyledString s;
    s.AppendStyled(u"see \u0141\u00f3d\u017a ", 9, Style(0));
    s.AppendStyled(u"\u03c3\u03cd\u03bc", 3, Style(kStyleItalic));
    s.AppendStyled(u" \u4e2d\u6587", 3, Style(kStyleBold, u"Noto Sans CJK"));
    VL::StyledText main;
    ::WT::FromBytes(VL::ToBytes(VL::ToMainStyled(s)), main);
    EXPECT_EQ(::WT::RunUnits(main), (std::vector<int32_t>{9, 3, 3}));
    EXPECT_EQ(VL::FromMainStyled(main), s);
    // As the main program sends it back (its own writer).
    VL::StyledText answered;
    ::WT::FromBytes(::WT::ToBytes(main), answered);
    EXPECT_EQ(VL::FromMainStyled(answered), s);
}

TEST(VLRecords, StyledRunForms) {
    EXPECT_EQ(Hex(RunBytes(CStyledString(u"twelve chars"))), "00 0C 00");
    EXPECT_EQ(Hex(RunBytes(CStyledString())), "01 00 00");

    CStyledString s;
    s.AppendStyled(u"abc", 3, Style(kStyleBold));
    s.AppendStyled(u"de", 2, Style(kStyleSuperscript));
    const std::string runs = RunBytes(s);
    // 1, two runs; each: length, flags, size, 32 face bytes.
    ASSERT_EQ(runs.size(), 3u + 2 * 38);
    EXPECT_EQ(Hex(runs.substr(0, 9)), "01 02 00 03 00 01 00 00 00");
    EXPECT_EQ(Hex(runs.substr(3 + 38, 6)), "02 00 00 01 00 00");

    // Read back by the add-in: superscript is its own bit again.
    VL::StyledText main;
    ::WT::FromBytes(VL::ToBytes(VL::ToMainStyled(s)), main);
    const CStyledString back = VL::FromMainStyled(main);
    ASSERT_EQ(back.Runs().GetSize(), 2u);
    EXPECT_EQ(back.Runs()[0].flags, kStyleBold);
    EXPECT_EQ(back.Runs()[1].flags, kStyleSuperscript);
    EXPECT_EQ(back, s);
}

TEST(VLRecords, LongRunsAreSplitSoTheMainProgramReadsThem) {
    CStyledString s;
    s.AppendStyled(std::u16string(40000, u'x'), 40000, Style(kStyleItalic));
    const VL::StyledText main = VL::ToMainStyled(s);
    ASSERT_EQ(main.runs.size(), 2u);
    EXPECT_EQ(main.runs[0].length, VL::kMaxRunLength);
    EXPECT_EQ(main.runs[1].length, 40000 - VL::kMaxRunLength);
    // The main program's own reader keeps every run (it would repair a bad image to one
    // plain run).
    VL::StyledText read;
    ::WT::FromBytes(VL::ToBytes(main), read);
    EXPECT_EQ(read, main);
    const CStyledString back = VL::FromMainStyled(read);
    ASSERT_EQ(back.Runs().GetSize(), 1u); // equal styles merge again
    EXPECT_EQ(back.Runs()[0].length, 40000);

    // A long plain text goes as plain runs the reader can take.
    VL::StyledText plain;
    ::WT::FromBytes(VL::ToBytes(VL::ToMainStyled(CStyledString(std::u16string(33000, u'y')))), plain);
    EXPECT_EQ(plain.text.size(), 33000u);
    EXPECT_EQ(plain.runs.size(), 2u);
}

TEST(VLRecords, FacesFillTheirFieldAndNothingAfterIt) {
    CStyledString s;
    s.AppendStyled(u"a", 1, Style(kStyleBold, std::u16string(31, u'F')));
    s.AppendStyled(u"b", 1, Style(kStyleItalic, std::u16string(40, u'G')));
    const std::string runs = RunBytes(s);
    const std::string face1 = runs.substr(3 + 6, 32), face2 = runs.substr(3 + 38 + 6, 32);
    EXPECT_EQ(face1, std::string(31, 'F') + '\0');
    EXPECT_EQ(face2, std::string(31, 'G') + '\0');
    CStyledString shortFace;
    shortFace.AppendStyled(u"a", 1, Style(kStyleBold, u"Arial"));
    EXPECT_EQ(RunBytes(shortFace).substr(3 + 6, 32), std::string("Arial") + std::string(27, '\0'));
}

TEST(VLRecords, IncomingFlagsAreMaskedAndMapped) {
    VL::StyledText main;
    main.text = "abcd";
    main.runs = {{1, 0x08, 0, ""}, {1, 0x200 | 0x01, 0, ""}, {2, 0x04 | 0x800, 10, "Times"}};
    const CStyledString s = VL::FromMainStyled(main);
    ASSERT_EQ(s.Runs().GetSize(), 3u);
    EXPECT_EQ(s.Runs()[0].flags, 0); // small capitals do not cross
    EXPECT_EQ(s.Runs()[1].flags, kStyleSubscript | kStyleBold);
    EXPECT_EQ(s.Runs()[2].flags, kStyleUnderline);
    EXPECT_EQ(s.Runs()[2].Face(), u"Times");
    EXPECT_EQ(s.Runs()[2].charset, 0);
}

TEST(VLRecords, TextOutsideTheCodePageKeepsRunLengthsRight) {
    CStyledString s;
    s.AppendStyled(u"\u0142\U0001F600", 3, Style(kStyleBold)); // one BMP letter, one surrogate pair
    s.AppendStyled(u"ok", 2, Style(kStyleItalic));
    const VL::StyledText main = VL::ToMainStyled(s);
    // Each unit Windows-1252 lacks is kept in five bytes, and the run counts them.
    EXPECT_EQ(main.text, "\x81"
                         "0142\x81"
                         "D83D\x81"
                         "DE00ok");
    ASSERT_EQ(main.runs.size(), 2u);
    EXPECT_EQ(main.runs[0].length, 15);
    EXPECT_EQ(main.runs[1].length, 2);
    EXPECT_EQ(VL::FromMainStyled(main), s);
}

TEST(VLRecords, RecordsCrossToTheMainProgramsReader) {
    VL::FormatSpec spec;
    spec.DocName = "Paper \xe9t\xe9.docx";
    spec.DocID = 77;
    spec.Style = "Author-Date";
    spec.StartingRefnum = 3;
    VL::FormattedCitation c;
    c.Author = "Smith";
    c.Year = "1999";
    c.RecNum = "12";
    c.Footnote = 1;
    spec.Citations = {c, c};
    VL::FormatSpec read;
    ::WT::FromBytes(VL::ToBytes(spec), read);
    EXPECT_EQ(read, spec);

    // Loading a vector into a non-empty one replaces what it held.
    std::vector<VL::RecordSetRow> rows(5);
    std::vector<VL::RecordSetRow> sent(2);
    sent[1].Title = "T";
    VL::FromBytes(VL::ToBytes(sent), rows);
    EXPECT_EQ(rows, sent);
}

} // namespace
