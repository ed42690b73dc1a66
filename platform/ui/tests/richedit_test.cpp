// The rich edit control and its RTF codec, driven by tables of operations.
#include "ui_controls.h"
#include "ui_input.h"
#include "ui_richedit.h"
#include "ui_test_support.h"

#include "VlNameTable.h"

#include <functional>

namespace {

// Describe passes dwEffects through this table. The letters are joined with no separator, so
// italic with underline reads "iu". A new effect needs a row here before an expected string can
// show it.
constexpr vl::os::NamedValue<DWORD> kEffectLetters[] = {
    {CFE_BOLD, "b"},
    {CFE_ITALIC, "i"},
    {CFE_UNDERLINE, "u"},
    {CFE_STRIKEOUT, "s"},
};

// The text as runs of equal format: "text{attrs}" joined by '|', a paragraph mark as
// '/', attributes b i u s, a face other than Arial, size in twips other than 200 and
// a non-zero offset.
std::string Describe(const UiRichText &m) {
    // attrs belongs to the character being read and prevAttrs to the run collected so far. A run
    // is written only once its format ends, so flush must use prevAttrs.
    std::string out, run, attrs, prevAttrs;
    auto attrsOf = [](const CHARFORMAT &f) {
        std::string a = vl::os::FlagNames(kEffectLetters, f.dwEffects);
        // Only what differs from the 200-twip Arial default is named, with commas between kinds:
        // bold at 240 twips gives "b,240". Colour, character set and paragraph formats leave no
        // trace here, so a test that cares about them must check the model itself.
        if (f.szFaceName != "Arial")
            a += (a.empty() ? "" : ",") + f.szFaceName;
        if (f.yHeight != 200)
            a += (a.empty() ? "" : ",") + std::to_string(f.yHeight);
        if (f.yOffset)
            a += (a.empty() ? "" : ",") + std::string("o") + std::to_string(f.yOffset);
        return a;
    };
    auto flush = [&] {
        // At the first character nothing has been collected yet, so a change from the empty
        // prevAttrs must not write an empty run.
        if (run.empty())
            return;
        if (!out.empty())
            out += '|';
        // Braces in the text are not escaped. The "{}" that ends the raised-text case is two
        // literal characters, not an attribute list.
        out += run + (prevAttrs.empty() ? "" : "{" + prevAttrs + "}");
        run.clear();
    };
    for (LONG i = 0; i < m.Length(); ++i) {
        attrs = attrsOf(m.CharAt(i));
        if (attrs != prevAttrs)
            flush();
        prevAttrs = attrs;
        // Text and formats share one index, a byte of text for each CharAt entry. That is why the
        // euro sign and the dash in the raised-text case show up as the single Windows-1252 bytes
        // 80 and 97.
        char c = m.Text()[static_cast<size_t>(i)];
        run += c == '\r' ? '/' : c;
    }
    // No format change follows the last run, so it has to be written here.
    flush();
    return out;
}

class Host : public CWnd {};

class RichEditTest : public UiTest {
protected:
    // The edit gets the focus because many cases type without naming a window. Its id, 10, is the
    // one the notification test maps on the host.
    void SetUp() override {
        UiTest::SetUp();
        host.CreateEx(0, "Host", {}, WS_POPUP | WS_VISIBLE, CRect{0, 0, 300, 200}, nullptr, 0);
        edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect{0, 0, 200, 100}, &host, 10);
        edit.SetFocus();
    }
    // Child before parent, and both before the base class ends the test's context.
    void TearDown() override {
        edit.DestroyWindow();
        host.DestroyWindow();
        UiTest::TearDown();
    }
    Host host;
    CRichEditCtrl edit;
};

// The mask names the attributes to change and effects gives their new state, so a bit set in mask
// but clear in effects turns that attribute off. Attributes outside the mask keep their value.
CHARFORMAT Effect(DWORD mask, DWORD effects) {
    CHARFORMAT cf;
    cf.dwMask = mask;
    cf.dwEffects = effects;
    return cf;
}

// A case that names no beeps asserts silence, since the loop compares the count every time.
struct EditCase {
    const char *name;
    std::function<void(CRichEditCtrl &)> ops;
    const char *expected;
    int beeps = 0;
};

TEST_F(RichEditTest, OperationsGiveTheExpectedStyledText) {
    const EditCase cases[] = {
        {"typing stops at the text limit with a beep",
         [](CRichEditCtrl &e) {
             // Seven letters against a limit of five: "f" and "g" are each refused with a beep of
             // their own, hence two.
             e.LimitText(5);
             UiInput::TypeText("abcdefg");
         },
         "abcde", 2},
        {"bold on a range",
         [](CRichEditCtrl &e) {
             e.SetWindowText("hello world");
             e.SetSel(0, 5);
             e.SetSelectionCharFormat(Effect(CFM_BOLD, CFE_BOLD));
         },
         "hello{b}| world"},
        {"a format set on an empty selection applies to what is typed next",
         [](CRichEditCtrl &e) {
             e.SetWindowText("ab");
             // The selection is empty and at the end, so "ab" must stay plain and only the "c"
             // typed next takes the format.
             e.SetSel(2, 2);
             e.SetSelectionCharFormat(Effect(CFM_ITALIC | CFM_UNDERLINE, CFE_ITALIC | CFE_UNDERLINE));
             UiInput::TypeText("c");
         },
         "ab|c{iu}"},
        {"typed text takes the format of the character before it",
         [](CRichEditCtrl &e) {
             e.SetWindowText("ab");
             e.SetSel(0, 2);
             e.SetSelectionCharFormat(Effect(CFM_BOLD, CFE_BOLD));
             e.SetSel(1, 1);
             UiInput::TypeText("X");
         },
         "aXb{b}"},
        {"replacing across a paragraph mark joins the paragraphs",
         [](CRichEditCtrl &e) {
             e.SetWindowText("one\r\ntwo");
             // The CR LF pair is stored as one mark, so "e" is at 2, the mark at 3 and "t" at 4.
             // The range 2 to 5 removes those three.
             e.SetSel(2, 5);
             UiInput::TypeText("X");
         },
         "onXwo"},
        {"Enter in a multi-line edit starts a paragraph; backspace and delete remove",
         [](CRichEditCtrl &e) {
             UiInput::TypeText("ab");
             UiInput::PressKey(VK_RETURN);
             UiInput::TypeText("cd");
             UiInput::PressKey(VK_BACK);
             // Home goes to the start of the whole text, not of the current line. The text is
             // "ab/c" by now, so Delete takes the "a"; from the second line's start it would have
             // taken the "c".
             UiInput::PressKey(VK_HOME);
             UiInput::PressKey(VK_DELETE);
         },
         "b/c"},
        {"read-only ignores typing",
         [](CRichEditCtrl &e) {
             e.SetWindowText("fixed");
             e.SetReadOnly();
             // With everything selected, a single accepted key would wipe the text, so the check
             // cannot pass by chance.
             e.SetSel(0, -1);
             UiInput::TypeText("x");
             UiInput::PressKey(VK_DELETE);
         },
         "fixed"},
        {"undo restores the text before the last change",
         [](CRichEditCtrl &e) {
             e.SetWindowText("keep");
             e.SetSel(0, -1);
             e.ReplaceSel("lost", TRUE);
             e.Undo();
         },
         "keep"},
        {"whole RTF: fonts, bold, sizes; the final paragraph mark is the control's own",
         [](CRichEditCtrl &e) {
             // RTF sizes are in half-points: \fs20 is the default 200 twips and goes unnamed,
             // while \fs24 is 240.
             e.StreamIn(SF_RTF, "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fcharset2 Symbol;}}"
                                "\\f0\\fs20 a\\b b\\b0 \\f1 c\\f0\\fs24 d\\par}");
         },
         "a|b{b}|c{Symbol}|d{240}"},
        {"RTF into the selection keeps a trailing paragraph mark",
         [](CRichEditCtrl &e) {
             e.SetWindowText("xy");
             e.SetSel(1, 1);
             // Unlike the whole-document case, \par leaves a mark here. The mark and the old "y"
             // are both plain, so they form the one run "/y".
             e.StreamIn(SF_RTF | SFF_SELECTION, "{\\rtf1 \\i M\\i0\\par}");
         },
         "x|M{i}|/y"},
        {"raised text, escapes and unicode",
         [](CRichEditCtrl &e) { e.StreamIn(SF_RTF, "{\\rtf1 x\\up5 2\\up0 \\'e9\\u8364?\\emdash\\{\\}}"); },
         "x|2{o50}|\xe9\x80\x97{}"},
        {"unknown destinations and groups are skipped",
         [](CRichEditCtrl &e) {
             e.StreamIn(SF_RTF,
                        "{\\rtf1{\\*\\generator Writer;}{\\info{\\title T}}{\\stylesheet{\\s0 N;}}ok}");
         },
         "ok"},
        {"text that is not RTF is refused by an RTF stream",
         [](CRichEditCtrl &e) {
             // The header must open the stream; RTF further in does not count. A refusal returns 0
             // and keeps the old text.
             e.SetWindowText("old");
             EXPECT_EQ(e.StreamIn(SF_RTF, "plain {\\rtf1 x}"), 0);
         },
         "old"},
        {"a plain text stream keeps its words and paragraph marks",
         [](CRichEditCtrl &e) {
             e.SetWindowText("ab");
             e.SetSel(1, 1);
             e.StreamIn(SF_TEXT | SFF_SELECTION, "1\r\n2");
         },
         "a1/2b"},
    };
    for (const EditCase &c : cases) {
        SCOPED_TRACE(c.name);
        // One control serves all the cases, so whatever a case may leave behind is undone first:
        // read-only, the limit of five from the first case (0 lifts it), the text and the recorded
        // beeps.
        edit.SetReadOnly(FALSE);
        edit.LimitText(0);
        edit.SetWindowText({});
        UiContext::Get().Headless()->ClearBeeps();
        c.ops(edit);
        EXPECT_EQ(Describe(edit.Model()), c.expected);
        EXPECT_EQ(static_cast<int>(UiContext::Get().Headless()->Beeps().size()), c.beeps);
    }
}

TEST_F(RichEditTest, SelectionFormatReportsOnlyUniformAttributes) {
    edit.SetWindowText("abcd");
    edit.SetSel(0, 2);
    edit.SetSelectionCharFormat(Effect(CFM_BOLD, CFE_BOLD));
    CHARFORMAT size;
    size.dwMask = CFM_SIZE;
    size.yHeight = 240;
    edit.SetSelectionCharFormat(size);
    // Character 1 is bold at 240 twips and character 2 is neither, so the mask must drop both
    // attributes. Italic stays in it, because being off throughout is uniform too.
    edit.SetSel(1, 3);
    CHARFORMAT cf;
    DWORD mask = edit.GetSelectionCharFormat(cf);
    EXPECT_FALSE(mask & CFM_BOLD);
    EXPECT_FALSE(mask & CFM_SIZE);
    EXPECT_TRUE(mask & CFM_ITALIC);
    EXPECT_TRUE(mask & CFM_FACE);
    edit.SetSel(0, 2);
    mask = edit.GetSelectionCharFormat(cf);
    // The mask only says that the value holds for the whole selection; whether bold is on is read
    // from dwEffects.
    EXPECT_TRUE((mask & CFM_BOLD) && (cf.dwEffects & CFE_BOLD));
    EXPECT_EQ(cf.yHeight, 240);
}

TEST_F(RichEditTest, RtfRoundTripKeepsCharacterAndParagraphFormats) {
    // The third paragraph consists of a backslash and braces, RTF's own syntax, so the writer must
    // escape them for the round trip to hold.
    edit.SetWindowText("Title\r\nBody text\r\n\\{x}");
    edit.SetSel(0, 5);
    CHARFORMAT cf;
    cf.dwMask = CFM_BOLD | CFM_FACE | CFM_SIZE | CFM_COLOR | CFM_CHARSET;
    cf.dwEffects = CFE_BOLD;
    cf.szFaceName = "Times New Roman";
    cf.yHeight = 280;
    cf.crTextColor = MakeRgb(200, 0, 0);
    edit.SetSelectionCharFormat(cf);
    PARAFORMAT pf;
    pf.dwMask = PFM_ALIGNMENT | PFM_STARTINDENT | PFM_OFFSET | PFM_TABSTOPS;
    pf.wAlignment = PFA_CENTER;
    // dxStartIndent places the first line and dxOffset the later lines relative to it, so these
    // put the later lines at 360. RTF splits the indents differently, as \li and \fi, so both
    // numbers are converted on the way out and back.
    pf.dxStartIndent = 720;
    pf.dxOffset = -360;
    pf.cTabCount = 2;
    pf.rgxTabs[0] = 1440;
    pf.rgxTabs[1] = 2880;
    // The selection is still inside "Title", so only the first paragraph changes; the check on
    // paragraph 1 below relies on that.
    edit.SetParaFormat(pf);
    // Characters 8 to 11 are "dy t", in the middle of the second paragraph, so the run has plain
    // text on both sides.
    edit.SetSel(8, 12);
    CHARFORMAT up;
    up.dwMask = CFM_OFFSET | CFM_ITALIC;
    up.dwEffects = CFE_ITALIC;
    up.yOffset = -40;
    edit.SetSelectionCharFormat(up);

    std::string rtf = edit.StreamOut(SF_RTF);
    // Searching backwards from position 0 can match only there, which makes this a starts-with
    // test.
    EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
    // A whole document closes with the control's own final mark. Reading it back must not add a
    // paragraph, which the length comparison below confirms.
    EXPECT_EQ(rtf.substr(rtf.size() - 5), "\\par}");

    CRichEditCtrl copy;
    copy.Create(WS_CHILD, CRect{}, &host, 11);
    ASSERT_GT(copy.StreamIn(SF_RTF, rtf), 0);
    EXPECT_EQ(Describe(copy.Model()), Describe(edit.Model()));
    EXPECT_EQ(copy.GetTextLength(), edit.GetTextLength());
    const PARAFORMAT &p0 = copy.Model().Paragraph(0);
    EXPECT_EQ(p0.wAlignment, PFA_CENTER);
    EXPECT_EQ(p0.dxStartIndent, 720);
    EXPECT_EQ(p0.dxOffset, -360);
    ASSERT_EQ(p0.cTabCount, 2);
    EXPECT_EQ(p0.rgxTabs[1], 2880);
    EXPECT_EQ(copy.Model().Paragraph(1).wAlignment, PFA_LEFT);
    EXPECT_EQ(copy.Model().CharAt(0).crTextColor, MakeRgb(200, 0, 0));
    // With the automatic colour flag set, the red would be stored but not used.
    EXPECT_EQ(copy.Model().CharAt(0).dwEffects & CFE_AUTOCOLOR, 0u);
    copy.DestroyWindow();
}

TEST_F(RichEditTest, SelectionStreamsOutOnlyTheSelectedPart) {
    edit.SetWindowText("one two");
    edit.SetSel(4, 7);
    EXPECT_EQ(edit.StreamOut(SF_TEXT | SFF_SELECTION), "two");
    std::string rtf = edit.StreamOut(SF_RTF | SFF_SELECTION);
    // The selection ends inside a paragraph, so its text runs straight into the closing brace with
    // no \par, unlike a whole document.
    EXPECT_NE(rtf.find("two}"), std::string::npos) << rtf;
    EXPECT_EQ(rtf.find("\\par\n"), std::string::npos) << rtf;
    EXPECT_EQ(rtf.find("\\par}"), std::string::npos) << rtf;
}

TEST_F(RichEditTest, CharacterFromPositionUsesTheFixedLayout) {
    // 200 twips = 13 pixels high, characters 6 pixels wide.
    edit.SetWindowText("abc\r\ndefg");
    EXPECT_EQ(edit.CharFromPos(CPoint{0, 0}), 0);
    EXPECT_EQ(edit.CharFromPos(CPoint{2, 5}), 0);
    // A point goes to the nearest gap between characters: x 2 is left of the middle of "a" and
    // gives 0, x 4 is right of it and gives 1. Past the end of the line the answer is 3, the place
    // before the mark.
    EXPECT_EQ(edit.CharFromPos(CPoint{4, 5}), 1);
    EXPECT_EQ(edit.CharFromPos(CPoint{100, 5}), 3);
    EXPECT_EQ(edit.CharFromPos(CPoint{0, 14}), 4);
    // The second line starts at pixel 13 and at index 4, as the mark counts as one character. x 13
    // is nearest the gap at 12, two characters in, which gives 6.
    EXPECT_EQ(edit.CharFromPos(CPoint{13, 14}), 6);
    EXPECT_EQ(edit.PosFromChar(5), (CPoint{6, 13}));
    EXPECT_EQ(edit.GetLineCount(), 2);
    // The text is handed out with CR LF again, though the model holds a single character.
    EXPECT_EQ(edit.GetWindowText(), "abc\r\ndefg");
}

TEST_F(RichEditTest, ChangeAndSelectionNotificationsFollowTheEventMask) {
    int changes = 0, selChanges = 0;
    host.MapNotify(10, EN_CHANGE, [&] { ++changes; });
    host.MapNotify(10, EN_SELCHANGE, [&] { ++selChanges; });
    // No event mask has been set yet, so typing must tell the host nothing, even with handlers
    // mapped.
    UiInput::TypeText("a");
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(selChanges, 0);
    edit.SetEventMask(ENM_CHANGE | ENM_SELCHANGE);
    UiInput::TypeText("b");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(selChanges, 1);
    edit.SetSel(0, 1);
    EXPECT_EQ(selChanges, 2);
    edit.SetSel(0, 1); // unchanged: no notification
    EXPECT_EQ(selChanges, 2);
}

TEST_F(RichEditTest, CopyAndPasteCarryRtfAndRespectTheLimit) {
    edit.SetWindowText("bold plain");
    edit.SetSel(0, 4);
    edit.SetSelectionCharFormat(Effect(CFM_BOLD, CFE_BOLD));
    edit.Copy();
    EXPECT_EQ(UiContext::Get().Clipboard().GetText(), "bold");
    EXPECT_TRUE(edit.CanPaste());

    CRichEditCtrl other;
    other.Create(WS_CHILD, CRect{}, &host, 12);
    other.SetWindowText("x");
    other.SetSel(1, 1);
    other.Paste();
    // Bold arrives although the clipboard's plain text is just "bold", so the paste took the RTF.
    EXPECT_EQ(Describe(other.Model()), "x|bold{b}");

    other.LimitText(3);
    other.SetWindowText("x");
    other.SetSel(1, 1);
    other.Paste(); // four characters do not fit in the room of two
    // A paste that does not fit is refused whole, not cut to "bo"; typing, by contrast, fills up
    // to the limit.
    EXPECT_EQ(Describe(other.Model()), "x");
    other.SetReadOnly();
    other.Paste();
    EXPECT_EQ(Describe(other.Model()), "x");
    other.DestroyWindow();
}

TEST(UiRtfTest, MalformedInputReadsWithoutFailing) {
    const char *inputs[] = {
        "{\\rtf1 unclosed {\\b group",
        "{\\rtf1 }}}} extra closers",
        "{\\rtf1 \\fs99999999999999999 big \\'zz bad hex \\u-5000? neg \\",
        "{\\rtf1 \\cf99 colour out of table}",
    };
    for (const char *in : inputs) {
        SCOPED_TRACE(in);
        UiRtfDocument doc;
        ASSERT_TRUE(UiReadRtf(in, CHARFORMAT{}, doc));
        // Every character needs its own format, since readers such as Describe use one index for
        // both.
        EXPECT_EQ(doc.chars.size(), doc.text.size());
        // Each mark ends a paragraph and what follows the last one is a paragraph too, so even
        // empty text has one.
        EXPECT_EQ(doc.paras.size(),
                  static_cast<size_t>(std::count(doc.text.begin(), doc.text.end(), '\r')) + 1);
    }
}

TEST(UiRtfTest, LargeParametersAreBoundedNotWrapped) {
    struct Case {
        const char *rtf;
        LONG yOffset, startIndent;
    } cases[] = {
        {"{\\rtf1 \\up2147483647 x}", 32767 * 10, 0},
        {"{\\rtf1 \\dn2147483647 x}", -32767 * 10, 0},
        {"{\\rtf1 \\dn-2147483648 x}", 32767 * 10, 0},
        {"{\\rtf1 \\up9999999999 x}", 32767 * 10, 0},
        {"{\\rtf1 \\up6 x}", 60, 0},
        {"{\\rtf1 \\li2147483647\\fi2147483647 x\\par}", 0, 2 * (1 << 24)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rtf);
        UiRtfDocument doc;
        ASSERT_TRUE(UiReadRtf(c.rtf, CHARFORMAT{}, doc));
        ASSERT_EQ(doc.text.substr(0, 1), "x");
        EXPECT_EQ(doc.chars[0].yOffset, c.yOffset);
        // The start indent is \li plus \fi. Each is held to 1 << 24 first, so the sum is 33554432;
        // two raw values of 2147483647 would overflow 32 bits.
        EXPECT_EQ(doc.paras.front().dxStartIndent, c.startIndent);
    }
}

TEST(UiRtfTest, NestingBeyondTheBoundIsRefusedAndPasteTakesThePlainText) {
    UiRtfDocument doc;
    // With the outer group this nests 257 deep and is refused, while the 201 levels below are
    // read.
    std::string deep = "{\\rtf1 " + std::string(256, '{') + "x" + std::string(256, '}') + "}";
    EXPECT_TRUE(
        UiReadRtf("{\\rtf1 " + std::string(200, '{') + "x" + std::string(200, '}') + "}", CHARFORMAT{}, doc));
    EXPECT_EQ(doc.text, "x");
    // A refused read leaves its output alone, so without a fresh document the "x" from the read
    // above would still be there.
    doc = UiRtfDocument{};
    EXPECT_FALSE(UiReadRtf(deep, CHARFORMAT{}, doc));
    EXPECT_TRUE(doc.text.empty()); // the output is left as it was

    // These tests do not use the fixture, so the context is reset by hand before the control is
    // made and again after it is destroyed.
    UiContext::Reset();
    CRichEditCtrl edit;
    ASSERT_TRUE(edit.Create(WS_CHILD, CRect{0, 0, 200, 40}, nullptr, 1));
    auto src = std::make_shared<COleDataSource>();
    src->CacheText(RegisterClipboardFormat(CF_RTF_NAME), deep);
    COleDataObject obj;
    obj.Attach(src);
    EXPECT_FALSE(edit.PasteFrom(obj)); // no plain text beside it: nothing pasted
    EXPECT_EQ(edit.GetWindowText(), "");
    // obj shares src, so it sees the text added now. The RTF is still offered and still refused;
    // only the plain text beside it makes the paste succeed.
    src->CacheText(CF_TEXT, "plain");
    EXPECT_TRUE(edit.PasteFrom(obj));
    EXPECT_EQ(edit.GetWindowText(), "plain");
    edit.DestroyWindow();
    UiContext::Reset();
}

} // namespace
