// Writing formatted citations over both backends: styled runs in the font of the field
// code, the QUOTE field that first shows a new citation, the caret after an insertion,
// data-only rewrites and the word processor's own citations giving way to ours.
#include "CitationWriter.h"
#include "CitationScan.h"
#include "DocumentHostFixture.h"
#include "FieldObjects.h"
#include "WordFieldHosts.h"

#include <gtest/gtest.h>

namespace penroost {
namespace {

using namespace wordproc;

// A size of 0, an empty face and a charset of 0 stand for "not set": such a run keeps the font it
// is written over.
CWideStyleRun Run(int length, uint16_t flags, uint16_t size = 0, std::u16string_view face = {},
                  uint8_t charset = 0) {
    CWideStyleRun r;
    r.length = length;
    r.flags = flags;
    r.size = size;
    r.SetFace(face);
    r.charset = charset;
    return r;
}

CStyledString Styled(std::u16string text, std::vector<CWideStyleRun> runs) {
    CStyledString s(std::move(text));
    // Clears whatever runs the constructor made, so that only the given ones remain. Their lengths
    // should add up to the length of the text.
    s.Runs().RemoveAll();
    for (const auto &r : runs)
        s.Runs().Add(r);
    return s;
}

// "Smith 1999abcd" with a default run, bold, superscript, italic underline, a face and
// size, small capitals, and a run with a character set only.
CStyledString Sample() {
    // The runs cover 5 + 5 + 1 + 1 + 1 + 1 + 1 = 15 characters, the whole text. The bold run takes
    // in the blank before 1999.
    return Styled(u"Smith 1999abcde", {Run(5, 0), Run(5, kStyleBold), Run(1, kStyleSuperscript),
                                       Run(1, kStyleItalic | kStyleUnderline), Run(1, 0, 14, u"Arial"),
                                       Run(1, kStyleSmallCaps), Run(1, 0, 0, {}, 2)});
}

// Differs from a default Font in name and size, so text that failed to take up this font is
// noticed.
Font Base() {
    Font f;
    f.Name = u"Garamond";
    f.Size = 11;
    return f;
}

// The font of each character of the range.
std::vector<Font> Fonts(const Range &r) {
    std::vector<Font> out;
    // Spreading each run over its characters makes the result independent of how a backend cuts
    // the text into runs.
    for (const auto &run : r.FormattedText())
        out.insert(out.end(), run.Text.size(), run.Format);
    return out;
}

void ExpectSampleFonts(const Range &r) {
    const auto fonts = Fonts(r);
    ASSERT_EQ(fonts.size(), 15u);
    const Font base = Base();
    // Expected fonts are the base plus one change, since a run adds to the base font and does not
    // replace it; only the Arial run overrides name and size.
    auto with = [&](auto change) {
        Font f = base;
        change(f);
        return f;
    };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(fonts[i], base) << i;
    for (int i = 5; i < 10; ++i)
        EXPECT_EQ(fonts[i], with([](Font &f) { f.Bold = true; })) << i;
    EXPECT_EQ(fonts[10], with([](Font &f) { f.Superscript = true; }));
    EXPECT_EQ(fonts[11], with([](Font &f) { f.Italic = f.Underline = true; }));
    EXPECT_EQ(fonts[12], with([](Font &f) {
                  f.Name = u"Arial";
                  f.Size = 14;
              }));
    EXPECT_EQ(fonts[13], with([](Font &f) { f.SmallCaps = true; }));
    EXPECT_EQ(fonts[14], base); // a character set alone is no formatting
}

std::shared_ptr<Field> AddCitation(WTDocumentImp &obj, Document &doc, int at, const CStyledString &text,
                                   const CSelectionInfo &options = {}) {
    auto r = doc.GetRange(at, at);
    return obj.InsertCitationField(*r, text, {Cite(u"Smith", u"1999", u"12")}, options);
}

TEST_P(DocumentHostTest, StyledTextTakesTheCodeFontAndEachRunsStyle) {
    auto doc = NewDocument(u"See .");
    {
        auto obj = Object(doc);
        auto field = AddCitation(*obj, *doc, 4, CStyledString(u"(plain)"));
        // The font is set on the code, not on the result, because formatted text takes its base
        // font from there.
        field->Code()->SetFont(Base());
        auto cite = obj->GetCitation(field);
        // The first flag has the text written, the second the data. With the second false the
        // empty list is ignored and the stored citation stays.
        cite->SetFormatted(true, Sample(), false, {});
    }
    doc = Reopen(doc);
    auto field = doc->GetFields()->Item(1);
    EXPECT_EQ(field->Result()->Text(), u"Smith 1999abcde");
    ExpectSampleFonts(*field->Result());
    const int end = field->Result()->End();
    // The end character and the full stop must follow directly, which shows that the text was
    // written inside the field and nothing was left behind it.
    EXPECT_EQ(doc->GetRange(end, end + 2)->Text(), std::u16string(1, kFieldEnd) + u".");
}

TEST_P(DocumentHostTest, WrittenRangeEndsAfterTheTextAndAnEmptyTextOnlyEmpties) {
    auto doc = NewDocument(u"ab old cd");
    auto r = doc->GetRange(3, 6);
    WriteStyledText(*r, Sample(), Base());
    // The text starts at 3 and is 15 long, so the range ends up empty at 18, ready for more text
    // to follow.
    EXPECT_EQ(r->Start(), 18);
    EXPECT_EQ(r->End(), 18);
    EXPECT_EQ(doc->GetRange(3, 18)->Text(), u"Smith 1999abcde");
    ExpectSampleFonts(*doc->GetRange(3, 18));

    auto bold = doc->GetRange(0, 2);
    Font b;
    b.Bold = true;
    // Bold is set on the two letters only, so that it would show if it passed to the blank when
    // they go.
    bold->SetFont(b);
    WriteStyledText(*bold, CStyledString(), Base());
    // Both letters are gone and the text starts with the blank, followed by the S of the sample.
    EXPECT_EQ(doc->Content()->Text().substr(0, 2), u" S");
    EXPECT_TRUE(doc->GetRange(0, 1)->GetFont() == Font{}); // the blank after keeps its font
}

TEST_P(DocumentHostTest, QuoteFieldShowsAnyTextAsItStands) {
    // A quote or a backslash in the server's text must neither end the QUOTE argument nor
    // add switches to the field.
    const std::u16string texts[] = {
        u"(Smith, 1999)",     u"(\"Fish\" Smith, 1999)",
        u"x\" \\* Upper \"y", u"C:\\refs\\b",
        u"ends in \\",        u"\"",
    };
    for (const auto &text : texts) {
        SCOPED_TRACE(std::string(text.begin(), text.end()));
        auto doc = NewDocument(u"See .");
        {
            auto obj = Object(doc);
            auto field = AddCitation(*obj, *doc, 4, CStyledString(text));
            // Whatever field shows the text at first, a citation field must be left once the
            // insertion is done.
            EXPECT_TRUE(obj->IsCitationField(*field));
        }
        doc = Reopen(doc);
        auto obj = Object(doc);
        auto cite = obj->GetFirstCitation(&WTDocumentImp::IsCitationField);
        ASSERT_TRUE(cite);
        EXPECT_EQ(cite->GetField()->Result()->Text(), text);
        // The data is checked too, since text with quotes in it must not harm what is stored
        // beside it.
        std::vector<WT::Citation> cites;
        ASSERT_TRUE(cite->GetCitations(cites));
        ASSERT_EQ(cites.size(), 1u);
        EXPECT_EQ(cites[0].RecNum, u"12");
        doc->Close();
    }
}

TEST(QuoteFieldArgument, EscapesQuotesAndBackslashesOnly) {
    // Empty text still gives a pair of quotes, so the field has an argument.
    EXPECT_EQ(QuoteFieldArgument(u""), u"\"\"");
    // Each quote and each backslash gets one backslash in front, and the whole is put in quotes:
    // c\d becomes c\\d.
    EXPECT_EQ(QuoteFieldArgument(u"a \"b\" c\\d"), u"\"a \\\"b\\\" c\\\\d\"");
    EXPECT_EQ(QuoteFieldArgument(u"{}*?"), u"\"{}*?\"");
}

TEST_P(DocumentHostTest, InsertedStyledCitationKeepsItsRunsAndTheCaretMovesBehindIt) {
    auto doc = NewDocument(u"See .");
    auto obj = Object(doc);
    // The caret is put exactly where the citation goes in, the case in which it has to move.
    doc->GetRange(4, 4)->Select();
    auto field = AddCitation(*obj, *doc, 4, Sample(), CSelectionInfo{true, true});
    EXPECT_EQ(field->Result()->Text(), u"Smith 1999abcde");
    // The result ends before the field's end character, so the first place outside the field is
    // one further on.
    const int after = field->Result()->End() + 1;
    EXPECT_EQ(doc->Selection()->Start(), after);
    EXPECT_EQ(doc->Selection()->End(), after);
    EXPECT_EQ(doc->GetRange(after, after + 1)->Text(), u".");

    // A caret elsewhere stays where it is.
    doc->GetRange(0, 0)->Select();
    // The insertion is at 3 and the caret at 0, so the same options must leave it there.
    AddCitation(*obj, *doc, 3, CStyledString(u"(x)"), CSelectionInfo{true, true});
    EXPECT_EQ(doc->Selection()->Start(), 0);

    // Text replacing the range at the caret leaves the caret behind it.
    doc->GetRange(0, 0)->Select();
    // "See" gives way to the 7 characters of "Look at", so the caret goes from 0 to 7.
    obj->ReplaceRangeText(*doc->GetRange(0, 3), u"Look at");
    EXPECT_EQ(doc->Selection()->Start(), 7);
    EXPECT_EQ(doc->GetRange(0, 7)->Text(), u"Look at");
}

TEST_P(DocumentHostTest, DataOnlyRewriteKeepsTheVisibleText) {
    auto doc = NewDocument(u"See .");
    {
        auto obj = Object(doc);
        auto field = AddCitation(*obj, *doc, 4, CStyledString(u"(plain)"));
        field->Code()->SetFont(Base());
        obj->GetCitation(field)->SetFormatted(true, Sample(), false, {});
    }
    doc = Reopen(doc);
    auto obj = Object(doc);
    auto cite = obj->GetFirstCitation(&WTDocumentImp::IsCitationField);
    ASSERT_TRUE(cite);
    // With the first flag false the text passed in is not used, and only the two new citations are
    // written.
    cite->SetFormatted(false, CStyledString(u"ignored"), true,
                       {Cite(u"Jones", u"2003", u"7"), Cite(u"Brown", u"2004", u"8")});
    Reopen(doc, obj);
    // Fetched again, because the earlier object belongs to the document as it was before
    // reopening.
    cite = obj->GetFirstCitation(&WTDocumentImp::IsCitationField);
    ASSERT_TRUE(cite);
    EXPECT_EQ(cite->GetField()->Result()->Text(), u"Smith 1999abcde");
    // The fonts must survive as well as the letters: a rewrite that put the same text back plainly
    // would fail here.
    ExpectSampleFonts(*cite->GetField()->Result());
    std::vector<WT::Citation> cites;
    ASSERT_TRUE(cite->GetCitations(cites));
    ASSERT_EQ(cites.size(), 2u);
    EXPECT_EQ(cites[0].Author, u"Jones");
    EXPECT_EQ(cites[1].RecNum, u"8");
}

TEST_P(DocumentHostTest, OwnCitationGivesWayToACitationFieldInItsPlace) {
    auto doc = NewDocument(u"See .");
    // The tag Smi99 links this source to the field code below. The author expected after the scan
    // comes from here, as the code itself names no Smith.
    doc->AddSource(u"Smi99", "<b:Source><b:Tag>Smi99</b:Tag><b:SourceType>Book</b:SourceType><b:Author>"
                             "<b:Author><b:NameList><b:Person><b:Last>Smith</b:Last></b:Person></b:NameList>"
                             "</b:Author></b:Author><b:Year>1999</b:Year></b:Source>");
    auto own = doc->GetFields()->Add(*doc->GetRange(4, 4), wdFieldCitation);
    own->Code()->SetText(u" CITATION Smi99 \\l 1033 ");
    own->Result()->SetText(u"(Smith 1999)");
    doc = Reopen(doc);
    auto obj = Object(doc);
    // Answers yes, so the scan takes the citation in; with no, as in the scan tests, it is passed
    // over.
    SetConvertPrompt([](const std::u16string &) { return int{kAnswerYes}; });
    ASSERT_TRUE(ScanCitations(*obj, obj->GetState().scanned));
    SetConvertPrompt({});
    ASSERT_EQ(obj->GetState().scanned.size(), 1u);
    // A reference into the scanned list, good only until the list is filled again.
    const ScannedCitation &entry = obj->GetState().scanned[0];
    EXPECT_EQ(entry.data.Author, u"Smith");
    auto cite = CitationOf(*obj, entry);
    // Both flags are set: the field in the new place needs its text and its data.
    cite->SetFormatted(true, CStyledString(u"(Smith, 1999)"), true, {entry.data});
    // The citation object must now point to the new field, not to the one it was made from.
    EXPECT_TRUE(obj->IsCitationField(*cite->GetField()));
    Reopen(doc, obj);
    // One field, so the old one has been replaced and not just joined by ours.
    ASSERT_EQ(doc->GetFields()->Count(), 1);
    auto field = doc->GetFields()->Item(1);
    EXPECT_TRUE(obj->IsCitationField(*field));
    EXPECT_EQ(field->Code()->Start(), 5); // its begin character where the content control began
    EXPECT_EQ(field->Result()->Text(), u"(Smith, 1999)");
    const std::u16string text = doc->Content()->Text();
    EXPECT_EQ(text.substr(0, 4), u"See ");
    // The closing \r is the paragraph mark that ends the document.
    EXPECT_EQ(text.substr(text.size() - 3), std::u16string(1, kFieldEnd) + u".\r");
    // The control that held the word processor's citation must go with it, or our field would sit
    // inside a leftover shell.
    EXPECT_EQ(text.find(kContentControlStart), std::u16string::npos);
}

} // namespace
} // namespace penroost
