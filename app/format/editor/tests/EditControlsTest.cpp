// The template edit control and the definition edit: layout symbols both ways, the
// keys that insert them, selections that keep symbols and field markers whole, and the
// item separators added when a field is inserted.
#include "COSDefinitionEdit.h"
#include "EditorTestEnv.h"
#include "ui_dialog.h"
#include "ui_input.h"

namespace {

// Checks that layout characters survive the way from stored style text to the symbols an edit
// control shows and back, and that typing, selecting and double-clicking respect those symbols and
// the field markers. The first tests convert UiRichText models without a window. The EditControls
// fixture then goes through live controls in a small dialog, one multi-line and one single-line.
// Base is the one character format handed to both directions of the conversion, so that formatting
// is measured against the same ground on the way out and on the way back.
CHARFORMAT Base() {
    CHARFORMAT cf;
    cf.szFaceName = "Courier New";
    cf.yHeight = 200;
    return cf;
}

// Reads a whole model back as stored text. multiLine has to be the value the model was built with,
// because a break is shown with extra \r characters in one kind and without them in the other.
std::string Stored(const UiRichText &m, bool multiLine, bool trim = false) {
    return ShownModelToStyled(m, 0, m.Length(), multiLine, Base(), trim).GetText();
}

TEST(StyleSymbols, ConvertBothWaysKindByKind) {
    struct Case {
        std::string stored, multi, single;
    };
    // The literals are split after an escape because b is a hex digit: "\xB7b" would be read as a
    // single escape. In the multi-line form a line or paragraph break is its symbol plus \r, and a
    // page break has a \r on both sides; the single-line form has the symbol alone. The last row
    // shows that stored \xAB and \xBB are ordinary text, and only the space turns into a symbol.
    const Case cases[] = {
        {"a b",
         "a\xB7"
         "b",
         "a\xB7"
         "b"},
        {"a\nb", "a\xAC\rb",
         "a\xAC"
         "b"},
        {"a\rb", "a\xB6\rb",
         "a\xB6"
         "b"},
        {"a\fb", "a\r\x85\rb",
         "a\x85"
         "b"},
        {"a\tb",
         "a\x86"
         "b",
         "a\x86"
         "b"},
        {"<A>|\xAB (x)\xBB", "<A>|\xAB\xB7(x)\xBB", "<A>|\xAB\xB7(x)\xBB"},
    };
    for (const Case &c : cases) {
        for (bool multi : {true, false}) {
            UiRichText m = StyledToShownModel(CStyledString(c.stored), multi, Base());
            EXPECT_EQ(m.Text(), multi ? c.multi : c.single) << c.stored;
            EXPECT_EQ(Stored(m, multi), c.stored) << c.stored;
        }
    }
}

TEST(StyleSymbols, TheUsersOwnSymbolCharactersStayText) {
    // A text holding the very characters the symbols are shown with.
    const std::string own = "1\xB7"
                            "2\xAC"
                            "3\xB6"
                            "4\x85"
                            "5\x86";
    // SetText puts the characters in as plain text, so none of them may come back as a space,
    // break or tab. The character code alone therefore cannot decide what is a symbol.
    UiRichText m;
    m.SetText(own);
    EXPECT_EQ(Stored(m, true), own);
    // Mixed: a real space symbol next to a typed middle dot.
    UiRichText mixed = StyledToShownModel(CStyledString("a b"), true, Base());
    // The model shows three characters, so position 3 is its end. It then reads "a\xB7" "b\xB7"
    // with two equal dots, of which the first must return as a space and the second as a dot.
    mixed.Replace(3, 3, "\xB7", Base());
    EXPECT_EQ(Stored(mixed, true), "a b\xB7");
}

TEST(StyleSymbols, RunsFollowTheCharacters) {
    CStyledString s;
    CStyleRun bold, plain;
    bold.flags = kStyleBold;
    s.AppendStyled("12", 2, bold);
    s.AppendStyled(" x", 2, plain);
    UiRichText m = StyledToShownModel(s, true, Base());
    EXPECT_TRUE(m.CharAt(0).dwEffects & CFE_BOLD);
    CStyledString back = ShownModelToStyled(m, 0, m.Length(), true, Base(), false);
    EXPECT_EQ(back.GetText(), "12 x");
    // How the plain rest " x" is divided into runs is left open; only the bold run over the first
    // two characters is fixed.
    ASSERT_GE(back.GetRunCount(), 2);
    EXPECT_EQ(back.GetRuns()[0].flags, kStyleBold);
    EXPECT_EQ(back.GetRuns()[0].length, 2);
}

TEST(StyleSymbols, TrailingBreaksOfAWholeTextAreDropped) {
    // With trim set, closing breaks are left out, and a text made of nothing but breaks becomes
    // empty.
    UiRichText m = StyledToShownModel(CStyledString("ab\n"), true, Base());
    EXPECT_EQ(Stored(m, true, true), "ab");
    UiRichText only = StyledToShownModel(CStyledString("\n\r"), true, Base());
    EXPECT_EQ(Stored(only, true, true), "");
}

// Gives the tests a dialog with two live edits: control 100 is multi-line and control 101
// single-line.
class EditControls : public EditorTest {
protected:
    void SetUp() override {
        // The base class resets the UiContext, so it has to run before a window is made.
        EditorTest::SetUp();
        UiDlgTemplate t;
        t.id = 9901;
        t.caption = "edits";
        t.cx = 200, t.cy = 100;
        t.Add(UiControlKind::RichEdit, 100, "", 5, 5, 150, 40, ES_MULTILINE | ES_WANTRETURN)
            .Add(UiControlKind::RichEdit, 101, "", 5, 50, 150, 12);
        UiDialogTemplates::Instance().Register(std::move(t));
        dlg = std::make_unique<CDialog>(9901);
        ASSERT_TRUE(dlg->Create(9901));
        // Subclassing ties the member object to a control that already exists, which is why the
        // dialog is created first. Init comes after it.
        ASSERT_TRUE(edit.SubclassDlgItem(100, dlg.get()));
        edit.Init(CStyleEdit::kEditorCheckFlags, 0x90C0);
        ASSERT_TRUE(single.SubclassDlgItem(101, dlg.get()));
        single.Init(CStyleEdit::kEditorCheckFlags, 0);
    }
    void TearDown() override {
        // The windows go first, while the test setting they were made in still stands.
        dlg->DestroyWindow();
        EditorTest::TearDown();
    }
    std::string Text(CStyleEdit &e) {
        CStyledString s;
        e.GetStyledText(s);
        return s.GetText();
    }
    std::unique_ptr<CDialog> dlg;
    COSDefinitionEdit edit;
    CStyleEdit single;
};

TEST_F(EditControls, TypingShowsSymbolsAndReadsRealCharacters) {
    edit.SetFocus();
    UiInput::TypeText("a b", &edit);
    EXPECT_EQ(edit.Model().Text(), "a\xB7"
                                   "b");
    // The modifier state stays until it is set again, so it is put back to 0 before more text is
    // typed; otherwise Shift would count as held for that text too.
    UiContext::Get().SetModifiers(UI_MOD_SHIFT);
    UiInput::PressKey(VK_RETURN, UI_MOD_SHIFT, &edit);
    UiContext::Get().SetModifiers(0);
    UiInput::TypeText("c\xB7", &edit); // a typed middle dot is a middle dot
    EXPECT_EQ(Text(edit), "a b\nc\xB7");
    // Ctrl+Enter a page break, Enter a new paragraph, Ctrl+Shift+T a tab.
    edit.SetWindowText({});
    UiInput::PressKey(VK_RETURN, UI_MOD_CONTROL, &edit);
    UiInput::PressKey(VK_RETURN, 0, &edit);
    UiContext::Get().SetModifiers(UI_MOD_CONTROL | UI_MOD_SHIFT);
    // 0x14 is the control character of Ctrl+T ('T' is 0x54, less 0x40). It cannot express Shift,
    // which comes from the modifiers set above.
    edit.SendMessage(WM_CHAR, 0x14, 0);
    UiContext::Get().SetModifiers(0);
    UiInput::TypeText("x", &edit);
    EXPECT_EQ(Text(edit), "\f\r\tx");
    EXPECT_EQ(edit.InsertLayoutSymbol(5), 0);
}

TEST_F(EditControls, SetAndGetRoundTripInBothKindsOfControl) {
    CStyledString text("A. B.\tC\n");
    single.SetStyledText(text);
    // In the single-line control the closing \n is a visible symbol and is read back with the
    // rest. The same text loses it in the multi-line control below.
    EXPECT_EQ(single.Model().Text(), "A.\xB7"
                                     "B.\x86"
                                     "C\xAC");
    CStyledString back;
    single.GetStyledText(back);
    EXPECT_EQ(back.GetText(), "A. B.\tC\n");
    edit.SetStyledText(text);
    EXPECT_EQ(Text(edit), "A. B.\tC") << "a multi-line control drops the closing break";
}

TEST_F(EditControls, SelectionsKeepSymbolsAndMarkersWhole) {
    edit.SetStyledText(CStyledString("x\fy"));
    // "x" "\r\x85\r" "y": a selection ending inside the page break takes it whole.
    LONG s = 0, e = 2;
    // In the model x is at 0, the page break at 1 to 3 and y at 4. The end 2 falls inside the
    // break and moves out to 4; the start 0 is already on a boundary and stays.
    edit.ExtendSelection(edit.Model().Text(), s, e);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(e, 4);
    edit.SetStyledText(CStyledString("abc <Title> def"));
    // The marker covers positions 4 to 10, so 6 to 7 is a piece of its inside. Under the manual
    // clock nothing is normalised until the time is advanced.
    edit.SetSel(6, 7);
    UiContext::Get().AdvanceClock(450); // the selection timer normalises after 200 ms of calm
    LONG a, b;
    edit.GetSel(a, b);
    EXPECT_EQ(edit.GetTextRange(a, b), "<Title>");
    EXPECT_EQ(edit.GetSelectedFieldToken(true), "<Title>");
    EXPECT_EQ(edit.GetSelectedFieldToken(false), "Title");
}

TEST(DefinitionEdit, SeparatorsKeepOneFieldPerItem) {
    struct Case {
        std::string text;
        LONG at;
        std::string inserted;
    };
    // A bar is added on the side where another field shares the item. After "<Title>. " it goes in
    // front, and before "<Issue>" it goes behind. In "<A>|x<B>" position 5 lies between x and <B>,
    // so the bar separates the new field from <B>. Behind an existing bar, or in an empty text,
    // none is needed.
    const Case cases[] = {
        {"<Title>. ", 9, "|<Volume>"}, {"<Issue>", 0, "<Volume>|"}, {"<A>|x<B>", 5, "<Volume>|"},
        {"<A>. |", 6, "<Volume>"},     {"", 0, "<Volume>"},
    };
    // The same position is passed as start and end, so the field is inserted and no text is
    // replaced.
    for (const Case &c : cases)
        EXPECT_EQ(WithItemSeparators(c.text, c.at, c.at, "<Volume>"), c.inserted) << c.text;
}

TEST_F(EditControls, DoubleClickOnAMarkerAsksForItsFormat) {
    int asked = 0;
    // The message is caught at the dialog, the parent of the edit, and only counted.
    dlg->MapMessage(kMsgFieldDoubleClick, [&](WPARAM, LPARAM) -> LRESULT {
        ++asked;
        return 0;
    });
    edit.SetStyledText(CStyledString("plain <Title> text"));
    // The double-click message carries 0 for its position, so the selection set beforehand tells
    // the cases apart: 2 lies in "plain", while 9 lies in the marker, which covers 6 to 12.
    edit.SetSel(2, 2);
    edit.SendMessage(WM_LBUTTONDBLCLK, 0, 0);
    EXPECT_EQ(asked, 0);
    edit.SetSel(9, 9);
    edit.SendMessage(WM_LBUTTONDBLCLK, 0, 0);
    EXPECT_EQ(asked, 1);
    LONG a, b;
    edit.GetSel(a, b);
    // The double-click also leaves the whole marker selected, although only a caret was set inside
    // it.
    EXPECT_EQ(edit.GetTextRange(a, b), "<Title>");
}

} // namespace
