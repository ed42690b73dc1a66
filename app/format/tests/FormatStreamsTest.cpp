// The format streams (text, styled string, RTF, HTML) on a scripted run of pieces,
// and the punctuation-aware writer on top of them.
#include <gtest/gtest.h>

#include "CHTMLStream.h"
#include "CRTFStream.h"
#include "CSSFormat.h"
#include "SaveFormatted.h"
#include "VlFolders.h"
#include "VlTestSupport.h"
#include "ui_context.h"
#include "ui_prompt.h"

namespace {

// Records the pieces that reach WriteRaw.
class PieceStream : public CFormatStream {
public:
    // The piece comes with a length, so no closing NUL is assumed, and the string made here keeps
    // its own copy.
    void WriteRaw(const char *piece, int length) override { pieces.emplace_back(piece, length); }
    std::vector<std::string> pieces;
};

TEST(CFormatStreamTest, WritesAreCutAfterEachControlCharacter) {
    PieceStream s;
    s.Write("ab\tcd");
    s.Write("x\ny\vz\r");
    // Tab, line feed and carriage return end a piece and stay in it; the vertical tab does not
    // cut. The end of a Write call also ends a piece, so cd and x are not joined.
    EXPECT_EQ(s.pieces, (std::vector<std::string>{"ab\t", "cd", "x\n", "y\vz\r"}));
}

TEST(CTextStreamTest, LineEndsBecomeCrLfWithSpaceAfter) {
    std::string out;
    CTextStream s;
    s.SetBuffer(&out);
    // With a space after of 1, the paragraph end \r gives a second CR LF, while the line end \n
    // gives one.
    s.m_para.spaceAfter = 1;
    s.Write("one\ntwo\tthree\rnext");
    EXPECT_EQ(out, "one\r\ntwo\tthree\r\n\r\nnext");
}

TEST(CStyledStringStreamTest, RunsCarryTheCurrentFormat) {
    CStyledStringStream s;
    s.m_font.style = kFontBold | kFontSuperscript;
    s.m_font.size = 10;
    s.Write("ab");
    ASSERT_EQ(s.m_text.GetRunCount(), 1);
    EXPECT_EQ(s.m_text.GetRuns()[0].flags, 0x101);
    EXPECT_EQ(s.m_text.GetRuns()[0].size, 10);
}

TEST(NumberedParagraphTest, TabStopsFollowTheWidestNumber) {
    // 12-point characters are 120 twips wide on the fixed-metrics printer.
    CNumberedListLayout layout;
    layout.numbered = true;
    layout.textBefore = "[";
    layout.textAfter = "]";
    layout.hangIndent = 0;
    layout.firstIndent = 0;
    CStyledStringStream s;
    // The number 120 has three digits, so five characters make 600, and the tab stands one
    // character width further at 720. The negative first indent takes the number back to the
    // margin.
    SetupNumberedParagraphFormat("Times New Roman", 12, layout, s, 120); // "[000]": 600 twips
    // A reference, so it also shows the results of the later calls. Each call replaces the tab
    // stops: the count goes 1, 2, 0.
    const CStreamParaFormat &p = s.m_setup.defaultPara;
    ASSERT_EQ(p.tabCount, 1);
    EXPECT_EQ(p.tabs[0].position, 720);
    EXPECT_EQ(p.leftIndent, 720);
    EXPECT_EQ(p.firstIndent, -720);
    // Mode 1 puts a right tab at 360, the width of "[0]", so numbers line up at their right edge,
    // and starts the text at a second tab.
    layout.numberMode = 1;
    SetupNumberedParagraphFormat("Times New Roman", 12, layout, s, 9); // "[0]": 360
    ASSERT_EQ(p.tabCount, 2);
    EXPECT_EQ(p.tabs[0].kind, kTabRight);
    EXPECT_EQ(p.tabs[0].position, 360);
    EXPECT_EQ(p.tabs[1].position, 540);
    layout.numbered = false;
    layout.hangIndent = 720;
    SetupNumberedParagraphFormat("Times New Roman", 12, layout, s, 9);
    EXPECT_EQ(p.tabCount, 0);
    EXPECT_EQ(p.leftIndent, 720);
    EXPECT_EQ(p.firstIndent, -720);
}

// A scripted run: a numbered list entry with a tab, bold text, a byte above 0x7F,
// characters that need escaping, a superscript, and text after the last paragraph.
void ScriptedRun(CFormatStream &s) {
    // The setup must be filled in before BeginDocument and BeginBody, because the page settings
    // and footer are written ahead of the text.
    s.m_setup.pageNumbers = 1;
    s.m_setup.numberPlace = 1;
    s.m_setup.numberAlignment = kAlignRight;
    s.m_setup.baseSize = 10;
    s.m_font.size = 10;
    s.m_para.AddTabStop(360, kTabLeft);
    s.m_para.leftIndent = 360;
    s.m_para.firstIndent = -360;
    s.BeginDocument();
    s.BeginBody();
    // RTF keeps the tabs and the number as they are, while the HTML page has a list item instead,
    // which the browser numbers.
    s.Write("\t");
    s.Write("1.\t");
    s.m_font.style = kFontBold;
    s.Write("Caf\xe9");
    s.m_font.style = 0;
    s.Write(" {a\\b} <x> & \"q\" see http://example.org/p now");
    s.m_font.style = kFontSuperscript;
    s.Write("2");
    s.m_font.style = 0;
    s.Write("\r");
    // Byte 0x80 is the euro sign in Windows-1252. RTF passes it on as a hex escape, but HTML needs
    // its Unicode number, 8364.
    s.Write("tail\x80");
    s.EndBody();
    s.EndDocument();
}

TEST(CRTFStreamTest, ScriptedRunGivesTheExactDocument) {
    std::string out;
    CRTFStream s;
    s.SetInstalledFonts({{"Times New Roman", 0x12}, {"Arial", 0x22}});
    s.SetBuffer(&out);
    ScriptedRun(s);
    // Each change of font gets its own group in braces, which keeps bold and superscript from
    // spreading. Sizes are in half points, so 10 gives \fs20. The line is broken after 80
    // characters, inside the address; RTF readers skip such breaks, so the word stays whole.
    EXPECT_EQ(
        out,
        "{\\rtf1\\ansi\\deff1\\deflang1033{\\fonttbl{\\f1\\froman Times New Roman;}\r\n"
        "{\\f2\\fswiss Arial;}}\r\n\r\n"
        "\\margl1800\\margr1800\\margt1440\\margb1440\\sectd\r\n"
        "\\widowctrl\r\n"
        "{\\footer \\pard\\qr\\li0\\ri0\\fi0\\f1\\fs20{\\field{\\*\\fldinst PAGE}}\\par }\r\n"
        "\r\n"
        "\\pard\\li360\\ri0\\fi-360\\tx360\\f1\\fs20\r\n"
        "{\\f1\\fs20 \\tab 1.\\tab }{\\f1\\fs20\\b Caf\\'e9}{\\f1\\fs20  \\{a\\\\b\\} <x> & \"q\" see htt\r\n"
        "p://example.org/p now}{\\f1\\fs20\\super 2}{\\f1\\fs20 \\par }\r\n"
        "{\\f1\\fs20 tail\\'80}}");
}

TEST(CRTFStreamTest, ParagraphFormatIsWrittenOnceUnlessFlavourOne) {
    // Both paragraphs have the same format. Flavour 0 writes it once and lets it carry over, while
    // flavour 1 repeats it for the second paragraph.
    for (int flavour : {0, 1}) {
        std::string out;
        CRTFStream s(flavour);
        s.SetBuffer(&out);
        s.BeginDocument();
        s.BeginBody();
        s.Write("abc\rdef\r");
        s.EndBody();
        s.EndDocument();
        size_t count = 0;
        for (size_t at = out.find("\\pard"); at != std::string::npos; at = out.find("\\pard", at + 1))
            ++count;
        EXPECT_EQ(count, flavour ? 2u : 1u) << out;
    }
}

TEST(CHTMLStreamTest, ScriptedRunGivesTheExactPage) {
    std::string out;
    CHTMLStream s;
    s.SetTitle("Refs & <notes>");
    s.SetBuffer(&out);
    ScriptedRun(s);
    EXPECT_EQ(
        out,
        "<html>\r\n<head><meta charset=\"utf-8\"></head>\r\n\r\n<title>Refs &amp; &lt;notes&gt;</title>\r\n"
        "\r\n<body>\r\n"
        "\r\n<ol>\r\n<li><span style=\"font-weight: bold;\">Caf&#233;</span>"
        " {a\\b} &lt;x&gt; &amp; &quot;q&quot; see <A HREF=\"http://example.org/p\">http://example.org/p</A> "
        "now"
        "<span style=\"font-size: 60%; vertical-align: super;\">2</span><p>\r\n"
        "tail&#8364;\r\n</ol>\r\n</body>\r\n</html>\r\n");
}

TEST(CHTMLStreamTest, FacesAndSizesBecomeEscapedSpans) {
    std::string out;
    CHTMLStream s;
    s.SetBuffer(&out);
    s.BeginBody();
    // An unescaped quote would end the style attribute. Size 24 gives 200%, so a stream with no
    // base size set counts from 12.
    s.m_font.face = "A\"b";
    s.m_font.size = 24;
    s.m_font.style = kFontBold;
    s.Write("x");
    s.m_font = CStreamFont();
    s.Write("y ftp:x http://a.b");
    s.EndBody();
    // The first colon is not followed by "//": the address after it stays text.
    EXPECT_NE(out.find("<span style=\"font-family: A&quot;b; font-size: 200%; font-weight: bold;\">x</span>y "
                       "ftp:x http://a.b</body>"),
              std::string::npos)
        << out;
}

// --- CSSFormat -------------------------------------------------------------

std::string Joined(std::initializer_list<std::pair<bool, const char *>> steps) {
    CStyledStringStream s;
    CSSFormat f(&s);
    for (auto [field, text] : steps) {
        if (field)
            f.SetText(CStyledString(text), nullptr);
        else
            f.Append(CStyledString(text));
    }
    // The next piece can still change trailing punctuation, so Flush must run before the text is
    // read to bring out what is pending, such as the comma after "Vol. 3".
    f.Flush();
    return s.m_text.GetText();
}

TEST(CSSFormatTest, PunctuationIsRepairedWherePiecesMeet) {
    const bool F = true, A = false;
    // A pending comma gives way to a full stop, and a doubled mark is written once. A comma
    // directly after a stop is kept, as with the initial "J.", but after a stop and a space it is
    // dropped.
    EXPECT_EQ(Joined({{F, "Smith, "}, {A, "."}}), "Smith.");
    EXPECT_EQ(Joined({{F, "Smith, "}, {A, ", "}}), "Smith, ");
    EXPECT_EQ(Joined({{F, "Smith."}, {A, ". Title"}}), "Smith. Title");
    EXPECT_EQ(Joined({{F, "J."}, {A, ", "}}), "J., ");
    EXPECT_EQ(Joined({{F, "Title. "}, {A, ", x"}}), "Title. x");
    EXPECT_EQ(Joined({{F, "Vol. 3, "}}), "Vol. 3, ");
    EXPECT_EQ(Joined({{F, "A"}, {A, ", "}, {F, "B"}}), "A, B");
    EXPECT_EQ(Joined({{F, "  "}, {F, "x"}}), "  x");
}

TEST(CSSFormatTest, RunsTakeTheItemFormatThenTheStreamDefaults) {
    CStyledStringStream s;
    s.m_setup.baseFace = "Arial";
    s.m_setup.baseSize = 11;
    CSSFormat f(&s);
    CStyleRun item;
    item.Set(kStyleItalic, 9, "Courier", 0);
    CStyledString text;
    CStyleRun both;
    // With both bits set, superscript wins. Size 0 and an empty face count as not set, so 9 and
    // Courier come from the item, whose italic is added to the text's own flags.
    both.Set(kStyleSuperscript | kStyleSubscript, 0, "", 0);
    text.AppendStyled("ab", 2, both);
    f.SetText(text, &item);
    f.SetText(CStyledString("c"), nullptr);
    const CStyleRunArray &runs = s.m_text.GetRuns();
    ASSERT_EQ(runs.GetSize(), 2);
    EXPECT_EQ(runs[0].flags, kStyleItalic | kStyleSuperscript);
    EXPECT_EQ(runs[0].size, 9);
    EXPECT_EQ(runs[0].GetFace(), "Courier");
    EXPECT_EQ(runs[1].size, 11);
    EXPECT_EQ(runs[1].GetFace(), "Arial");
}

// --- Saving ----------------------------------------------------------------

class TwoReferences : public CFormatSource {
public:
    void Begin(CFormatStream &s) override {
        s.BeginDocument();
        s.BeginBody();
    }
    bool FormatNext(CFormatStream &s) override {
        // n counts the references written. The check comes before the write, so the third call
        // adds nothing and ends the run.
        if (n == 2)
            return false;
        s.Write("Reference " + std::to_string(++n) + "\r");
        return true;
    }
    void End(CFormatStream &s) override {
        s.EndBody();
        s.EndDocument();
    }
    int n = 0;
};

TEST(SaveFormattedTest, TheChosenTypeMakesItsStreamAndIsRemembered) {
    UiContext::Reset();
    vltest::TempDir dir;
    int stored = 0;
    // The lambdas refer to the local variable stored, so the setting is emptied at the end, before
    // that variable goes out of scope.
    SetWordProcessorFormatSetting({[&] { return stored; }, [&](int v) { stored = v; }});
    UiScriptedPrompts &prompts = UiContext::Get().UseScriptedPrompts();
    prompts.ExpectFile(UiFileAnswer{true, {dir / "out.htm"}});
    TwoReferences refs;
    EXPECT_TRUE(SaveFormattedRecords(refs, {}));
    EXPECT_EQ(prompts.LastFileRequest().initialDir, vl::os::DocumentsFolder())
        << "offered among the documents";
    // The remembered value is one lower than the format constant.
    EXPECT_EQ(stored, kFormatHTML - 1);
    FILE *f = std::fopen((dir / "out.htm").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char buf[512] = {};
    size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    EXPECT_NE(std::string(buf, n).find("Reference 2<p>"), std::string::npos);

    // A cancelled prompt must leave things as they were: nothing is formatted, so n stays 0, and
    // the remembered type does not change.
    prompts.ExpectFile(UiFileAnswer{false, {}});
    TwoReferences none;
    EXPECT_FALSE(SaveFormattedRecords(none, {}));
    EXPECT_EQ(none.n, 0);
    EXPECT_EQ(stored, kFormatHTML - 1);
    EXPECT_TRUE(prompts.VerifyDone());

    EXPECT_NE(dynamic_cast<CRTFStream *>(CreateFormatStream(kFormatWordPerfectRTF).get()), nullptr);
    EXPECT_THROW(CreateFormatStream(kFormatText)->OpenFile(dir / "missing/x.txt"), CStreamFileException);
    SetWordProcessorFormatSetting({});
    UiContext::Reset();
}

} // namespace
