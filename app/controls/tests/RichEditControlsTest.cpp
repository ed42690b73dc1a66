// Tests of the shared rich edit controls: the formatting toggles on mixed runs, the
// character policy and text limit on typing and on paste, the format bar's view and
// commands, the two-way detaching of bar, edit and keystroke listener, RTF drawn into
// the fixed-metrics device, and the symbol list order.
#include "CFormatBar.h"
#include "CRISEdit.h"
#include "CRTFTextOut.h"
#include "CSymbolDialogs.h"
#include "ui_context.h"
#include "ui_controls.h"
#include "ui_input.h"
#include "ui_listctrls.h"
#include "ui_prompt.h"

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh context, a manual clock, scripted prompts and one multi-line edit in a
// visible parent. The edit has no focus at first; tests that type or need the format bar to find
// it call SetFocus themselves.
class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        UiContext::Reset();
        UiContext::Get().UseManualClock(1000);
        // The pointer is taken after the Reset above, and TearDown last uses it before its own
        // Reset, so it is not used across a reset.
        prompts = &UiContext::Get().UseScriptedPrompts();
        // ADD_FAILURE is non-fatal: a prompt the script did not expect is reported with its text
        // and the test runs on to TearDown.
        prompts->SetFailureHandler([](const std::string &what) { ADD_FAILURE() << what; });
        parent.CreateEx(0, "Static", {}, WS_POPUP | WS_VISIBLE, CRect{0, 0, 400, 300}, nullptr, 0);
        edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect{0, 0, 300, 100}, &parent, 100);
    }
    void TearDown() override {
        // The script is checked while the context that supplied it is still in place. The windows
        // then go child first, and the Reset comes last.
        prompts->VerifyDone();
        edit.DestroyWindow();
        parent.DestroyWindow();
        UiContext::Reset();
    }
    // "plain" then "BOLD" (bold), selected across both runs.
    void MixedRuns() {
        // Of the nine characters, 0 to 5 are "plain" and 5 to 9 "BOLD". The last SetSel spans
        // both, so the selection has no single bold state, which is what the toggles need to be
        // tested on.
        edit.SetWindowText("plainBOLD");
        edit.SetSel(5, 9);
        edit.Ext().SetBold(true);
        edit.SetSel(0, 9);
    }
    // Returns an empty vector when there is no headless backend, so a caller must check Headless()
    // before it calls back() on the result.
    std::vector<UINT> Beeps() {
        auto *h = UiContext::Get().Headless();
        return h ? h->Beeps() : std::vector<UINT>{};
    }
    CWnd parent;
    CRISEdit edit;
    UiScriptedPrompts *prompts = nullptr;
};

struct ToggleCase {
    const char *name;
    DWORD mask, effect;
    LONG offset;
    // Expected: effect bit on every character after one and after two toggles.
    bool afterOne, afterTwo;
};

TEST_F(ControlsTest, TogglesOnMixedRunsSetThenClear) {
    const ToggleCase cases[] = {
        {"bold", CFM_BOLD, CFE_BOLD, 0, true, false},
        {"italic", CFM_ITALIC, CFE_ITALIC, 0, true, false},
        {"underline", CFM_UNDERLINE, CFE_UNDERLINE, 0, true, true},
    };
    for (const ToggleCase &c : cases) {
        // The text is rebuilt for each case. Bold then starts mixed and italic starts off
        // throughout, while underline needs the extra step below to become mixed.
        MixedRuns();
        if (c.mask == CFM_UNDERLINE) {
            // Mixed underline: the first toggle sets, the second clears.
            edit.SetSel(0, 5);
            // Underlining "plain" alone leaves 0 to 5 on and 5 to 9 off; the selection is then
            // widened to all nine characters for the toggle under test.
            edit.Ext().ToggleCharEffect(CFM_UNDERLINE, CFE_UNDERLINE, 0);
            edit.SetSel(0, 9);
        }
        edit.Ext().ToggleCharEffect(c.mask, c.effect, c.offset);
        CHARFORMAT cf;
        edit.GetSelectionCharFormat(cf);
        // A selection's format has a mask bit set only where all its characters agree. Both bits
        // are therefore needed: the effect bit alone says nothing about a mixed selection.
        bool uniformOn = (cf.dwMask & c.mask) && (cf.dwEffects & c.effect);
        EXPECT_EQ(uniformOn, c.afterOne) << c.name;
        edit.Ext().ToggleCharEffect(c.mask, c.effect, c.offset);
        edit.GetSelectionCharFormat(cf);
        // Without this check a mixed selection could pass for a cleared one, as the next line
        // looks at the effect bit alone.
        EXPECT_TRUE(cf.dwMask & c.mask) << c.name << " uniform after two toggles";
        EXPECT_FALSE(cf.dwEffects & c.effect) << c.name;
    }
}

TEST_F(ControlsTest, ScriptTogglesUseHalfTheDefaultHeightAndRestoreIt) {
    edit.SetWindowText("x2");
    edit.SetSel(1, 2);
    // Read before any key is pressed, as both the halved and the restored height are measured
    // against it. With a default of 200, raised text is 100 high and goes back to 200.
    LONG base = edit.Ext().DefaultCharFormat().yHeight;
    UiInput::PressKey(VK_ADD, UI_MOD_CONTROL, &edit);
    CHARFORMAT cf;
    edit.GetSelectionCharFormat(cf);
    EXPECT_EQ(cf.yOffset, 50);
    EXPECT_EQ(cf.yHeight, base / 2);
    EXPECT_TRUE(edit.Ext().IsSuperscript());
    UiInput::PressKey(VK_ADD, UI_MOD_CONTROL, &edit);
    edit.GetSelectionCharFormat(cf);
    EXPECT_EQ(cf.yOffset, 0);
    EXPECT_EQ(cf.yHeight, base);
    // Lowered text moved up keeps its size and only changes the offset.
    UiInput::PressKey(VK_SUBTRACT, UI_MOD_CONTROL, &edit);
    UiInput::PressKey(VK_OEM_PLUS, UI_MOD_CONTROL, &edit);
    edit.GetSelectionCharFormat(cf);
    EXPECT_EQ(cf.yOffset, 50);
    // The half is of the default height, not of the current one: going from lowered to raised must
    // not halve again. With a default of 200 this stays 100 and does not become 50.
    EXPECT_EQ(cf.yHeight, base / 2);
}

TEST_F(ControlsTest, KeysToggleBoldAndItalicAndDisallowedFormatsBeep) {
    edit.SetWindowText("abc");
    edit.SetSel(0, 3);
    UiInput::PressKey('B', UI_MOD_CONTROL, &edit);
    UiInput::PressKey('I', UI_MOD_CONTROL, &edit);
    EXPECT_TRUE(edit.Ext().IsBold());
    EXPECT_TRUE(edit.Ext().IsItalic());
    // The control keys must act as commands and leave no characters behind in place of the
    // selected text.
    EXPECT_EQ(edit.GetWindowText(), "abc");
    // With no format allowed the toggle returns false and changes nothing. Bold that is already
    // there stays, since the flags are not applied to existing text by setting them.
    edit.Ext().SetValidationFlags(0);
    EXPECT_FALSE(edit.Ext().ToggleCharEffect(CFM_BOLD, CFE_BOLD, 0));
    EXPECT_TRUE(edit.Ext().IsBold());
    if (UiContext::Get().Headless()) {
        EXPECT_EQ(Beeps().back(), MB_ICONEXCLAMATION);
    }
}

TEST_F(ControlsTest, MixedFacesAndSizesReportNone) {
    edit.SetWindowText("ab");
    edit.SetSel(0, 1);
    edit.Ext().SetFontName("Courier New", 0, 0x31, false);
    edit.Ext().SetFontSize(400, false);
    edit.SetSel(0, 2);
    // An empty name and a size of 0 are the answers for a selection that mixes values, so callers
    // must not take them for a real face or size.
    EXPECT_EQ(edit.Ext().GetFontName(false), "");
    EXPECT_EQ(edit.Ext().GetFontSize(false), 0);
    edit.SetSel(0, 1);
    EXPECT_EQ(edit.Ext().GetFontName(false), "Courier New");
    EXPECT_EQ(edit.Ext().GetFontSize(false), 400);
}

TEST_F(ControlsTest, TabStopsAreCappedAtThirtyTwo) {
    std::vector<LONG> stops(40, 50);
    // The stops run 50, 100, ... 2000 in hundredths of an inch: 50 * 1440 / 100 gives the 720
    // twips checked below. PARAFORMAT has room for 32 stops, so the last eight of the 40 must be
    // dropped, not written past its array.
    for (size_t i = 0; i < stops.size(); ++i)
        stops[i] = static_cast<LONG>(50 * (i + 1));
    ASSERT_TRUE(edit.Ext().SetTabStops(40, stops.data()));
    PARAFORMAT pf;
    edit.GetParaFormat(pf);
    EXPECT_EQ(pf.cTabCount, 32);
    EXPECT_EQ(pf.rgxTabs[0], 720); // half an inch in twips
}

TEST_F(ControlsTest, DigitsOnlyTableMakesAnUpperCaseDigitField) {
    CRTFValidChars table;
    table.AddEntry(CSetOfChar("0123456789"), 0, nullptr);
    edit.Ext().SetValidChars(&table);
    // Upper case is derived from the table, which holds no lower-case letters. The typed 'a' is
    // still refused, because 'A' is not in the table either.
    EXPECT_TRUE(edit.Ext().IsUpperCaseOnly());
    edit.SetFocus();
    UiInput::TypeText("1a2", &edit);
    EXPECT_EQ(edit.GetWindowText(), "12");
    // Backspace is an editing key and works although the table does not list it.
    UiInput::PressKey(VK_BACK, 0, &edit);
    EXPECT_EQ(edit.GetWindowText(), "1");
}

TEST_F(ControlsTest, FaceSpecificEntriesDecideOnlyForTheirFace) {
    CRTFValidChars table;
    table.AddEntry(CSetOfChar("A"), 0, "Arial");
    // An entry with a null face serves the faces that have no entry of their own. It does not add
    // to a face's own entry, so 'B' is refused in Arial.
    table.AddEntry(CSetOfChar("B"), 0, nullptr);
    edit.Ext().SetValidChars(&table);
    edit.SetWindowText("x");
    edit.SetSel(0, 1);
    edit.Ext().SetFontName("Arial", 0, 0, false);
    EXPECT_TRUE(edit.Ext().IsCharValid('A', -1));
    EXPECT_FALSE(edit.Ext().IsCharValid('B', -1));
    edit.Ext().SetFontName("Times New Roman", 0, 0, false);
    EXPECT_FALSE(edit.Ext().IsCharValid('A', -1));
    EXPECT_TRUE(edit.Ext().IsCharValid('B', -1));
}

TEST_F(ControlsTest, LimitHoldsOnTypingAndOnPaste) {
    edit.LimitText(5);
    edit.SetFocus();
    UiInput::TypeText("abcdefg", &edit);
    EXPECT_EQ(edit.GetWindowText(), "abcde");

    auto source = std::make_shared<COleDataSource>();
    source->CacheText(RegisterClipboardFormat(CF_RTF_NAME), "{\\rtf1 wxyz}");
    UiContext::Get().Clipboard().SetDataSource(source);
    COleDataObject data;
    ASSERT_TRUE(data.AttachClipboard());
    edit.SetSel(0, 0);
    // What counts is the text, not its RTF source: "{\rtf1 wxyz}" is 12 characters long but adds
    // 4. Here 5 + 4 = 9 exceeds the limit of 5; with four characters selected, 5 - 4 + 4 = 5 just
    // fits.
    EXPECT_FALSE(edit.Ext().CanPasteFrom(data, true)); // four more do not fit
    edit.SetSel(0, 4);
    EXPECT_TRUE(edit.Ext().CanPasteFrom(data, true)); // replacing four makes room
    EXPECT_TRUE(edit.Ext().CanPasteFrom(data, false));
}

TEST_F(ControlsTest, PasteStripsForbiddenFormatsAndAddsNoParagraph) {
    edit.Ext().SetValidationFlags(kDefaultValidationFlags & ~kAllowBold);
    auto source = std::make_shared<COleDataSource>();
    // The RTF is offered as CF_TEXT, with no RTF format beside it. The paste must recognise it by
    // its content, or the braces and control words would end up in the edit.
    source->CacheText(CF_TEXT, "{\\rtf1 {\\b bold}\\par}");
    UiContext::Get().Clipboard().SetDataSource(source);
    COleDataObject data;
    ASSERT_TRUE(data.AttachClipboard());
    edit.Ext().PasteFrom(data);
    EXPECT_EQ(edit.GetWindowText(), "bold");
    edit.SetSel(0, 4);
    EXPECT_FALSE(edit.Ext().IsBold());
}

TEST_F(ControlsTest, CopyPutsRtfAndTextWithoutLineBreaks) {
    edit.SetWindowText("one\r\ntwo");
    edit.SetSel(0, -1);
    edit.Ext().Copy();
    COleDataObject data;
    ASSERT_TRUE(data.AttachClipboard());
    // The line break between the two words is dropped without a space in its place.
    EXPECT_EQ(data.GetText(CF_TEXT).value_or(""), "onetwo");
    // rfind with position 0 is a "starts with" test. If the RTF format is absent, the empty string
    // gives npos and the check fails without throwing.
    EXPECT_EQ(data.GetText(RegisterClipboardFormat(CF_RTF_NAME)).value_or("").rfind("{\\rtf", 0), 0u);
}

TEST_F(ControlsTest, ReadOnlyEditShowsNoContextMenu) {
    edit.SetReadOnly(TRUE);
    edit.Ext().ShowContextMenu(&parent, 5, 5); // a menu would be an unexpected question
    edit.SetReadOnly(FALSE);
    // The answer must be queued before the call that opens the menu. This half shows that the
    // silence above came from the read-only state.
    prompts->ExpectMenu(0);
    edit.Ext().ShowContextMenu(&parent, 5, 5);
}

TEST_F(ControlsTest, GreekWithCharactersTheTableLacksAsksAndChangesNothing) {
    CRTFValidChars table;
    table.AddEntry(CSetOfChar("abc"), 0, nullptr);
    // This entry decides what may become a symbol: 'a' may, 'b' may not. For "ab" the whole
    // selection is refused, so not even the 'a' is converted; 'a' alone goes through with no
    // message box.
    table.AddEntry(CSetOfChar("a"), 2, nullptr);
    edit.Ext().SetValidChars(&table);
    edit.SetWindowText("ab");
    edit.SetSel(0, 2);
    prompts->ExpectMessageBox("not supported as symbols", IDOK);
    UiInput::PressKey('G', UI_MOD_CONTROL, &edit);
    EXPECT_FALSE(edit.Ext().IsSymbolFont());
    edit.SetSel(0, 1);
    UiInput::PressKey('G', UI_MOD_CONTROL, &edit);
    EXPECT_TRUE(edit.Ext().IsSymbolFont());
}

class Listener : public CRISKeystrokeListener {
public:
    BOOL OnEditKeystroke(UINT message, UINT key, UINT, UINT) override {
        seen.push_back(key);
        // Returning true keeps the key from the edit. The message is tested as well because a
        // key-down message carries a virtual-key code, and the code of 'q', 0x71, is F2 there.
        return message == WM_CHAR && key == 'q';
    }
    ~Listener() override = default;
    std::vector<UINT> seen;
};

TEST_F(ControlsTest, ListenerSeesKeysFirstAndDetachesWhenDestroyed) {
    edit.SetFocus();
    {
        // The block ends the listener's life while the edit lives on. Nothing detaches it by hand,
        // so the edit must lose its pointer on destruction, or the next key typed would go to a
        // dead object.
        Listener l;
        edit.Ext().SetKeystrokeListener(&l);
        UiInput::TypeText("aq", &edit);
        EXPECT_EQ(edit.GetWindowText(), "a");
        // Both keys were recorded, though the edit received just the 'a': the listener is asked
        // before the text changes.
        EXPECT_EQ(l.seen.size(), 2u);
    }
    EXPECT_EQ(edit.Ext().GetKeystrokeListener(), nullptr);
    UiInput::TypeText("q", &edit);
    EXPECT_EQ(edit.GetWindowText(), "aq");
}

TEST_F(ControlsTest, FormatBarFollowsTheFocusedEditAndDetachesBothWays) {
    // Held by pointer so that the test can destroy the bar while the edit still exists.
    auto bar = std::make_unique<CFormatBar>();
    ASSERT_TRUE(bar->Create(&parent, WS_CHILD | WS_VISIBLE, 0xE8FC));
    edit.SetWindowText("abc");
    edit.SetFocus();
    // The bar was given no edit; taking the focus is what connects the two.
    ASSERT_EQ(bar->GetEdit(), &edit.Ext());
    edit.SetSel(0, 3);
    int bold = bar->CommandToIndex(ID_FMT_BOLD), italic = bar->CommandToIndex(ID_FMT_ITALIC);
    // Press on one button and release on another: nothing.
    bar->UserPressRelease(bold, italic);
    EXPECT_FALSE(edit.Ext().IsBold());
    bar->UserPressRelease(bold, bold);
    EXPECT_TRUE(edit.Ext().IsBold());
    EXPECT_TRUE(bar->IsButtonChecked(bold));
    // Greek on then off restores the display font's face.
    EXPECT_TRUE(bar->IsButtonEnabled(bar->CommandToIndex(ID_FMT_GREEK)));
    bar->ExecuteCommand(ID_FMT_GREEK);
    EXPECT_TRUE(edit.Ext().IsSymbolFont());
    bar->ExecuteCommand(ID_FMT_GREEK);
    EXPECT_EQ(edit.Ext().GetFontName(false), GetDefaultDisplayFont().faceName);
    // The same record twice changes nothing the second time.
    CFormatRecord r = bar->CurrentRecord();
    // Flipping the bit makes the copy differ from the bar's record whichever state it was in, so
    // the first sync must report a change and the second, now equal, must not.
    r.cf.dwMask ^= CFM_UNDERLINE;
    EXPECT_TRUE(bar->SyncFromSelection(r));
    EXPECT_FALSE(bar->SyncFromSelection(r));
    // An offset without its mask bit shows neither raised nor lowered text.
    r.cf.dwMask = 0;
    r.cf.yOffset = 50;
    bar->SyncFromSelection(r);
    EXPECT_FALSE(bar->ViewFlag(ID_FMT_SUPERSCRIPT));
    // The bar goes first: the edit forgets it.
    bar.reset();
    EXPECT_EQ(edit.Ext().GetFormatBar(), nullptr);
    EXPECT_EQ(CFormatBar::Instance(), nullptr);
}

TEST_F(ControlsTest, EditGoesFirstAndTheBarDisablesEveryButton) {
    CFormatBar bar;
    ASSERT_TRUE(bar.Create(&parent, WS_CHILD | WS_VISIBLE, 0xE8FC));
    {
        CRISEdit other;
        // A second edit is used so that it can be destroyed inside the test. The fixture's own
        // edit exists throughout but never has the focus, and the bar must not fall back to it.
        other.Create(WS_CHILD | WS_VISIBLE, CRect{0, 0, 100, 20}, &parent, 101);
        other.SetFocus();
        EXPECT_EQ(bar.GetEdit(), &other.Ext());
        other.DestroyWindow();
    }
    EXPECT_EQ(bar.GetEdit(), nullptr);
    for (int i = 0; i < bar.GetCount(); ++i)
        EXPECT_FALSE(bar.IsButtonEnabled(i));
    bar.ExecuteCommand(ID_FMT_BOLD); // nothing to act on, nothing touched
}

TEST_F(ControlsTest, TheBarsInsertSymbolDialogTypesTheChosenSymbolAtTheCaret) {
    CFormatBar bar;
    ASSERT_TRUE(bar.Create(&parent, WS_CHILD | WS_VISIBLE, 0xE8FC));
    edit.SetWindowText("ab");
    edit.SetFocus();
    edit.SetSel(1, 1);
    ASSERT_EQ(bar.GetEdit(), &edit.Ext());
    // Item 8 is the second column's first symbol, '!'; Insert, then Close.
    prompts->ExpectDialog(IDD_FMT_INSERT_SYMBOL, [](CDialog &d) {
        auto *list = DynamicDowncast<CListBox>(d.GetDlgItem(IDC_FMT_SYMBOL_LIST));
        // ASSERT_NE returns from this lambda only; the test body goes on after the dialog.
        ASSERT_NE(list, nullptr);
        list->SetCurSel(8);
        d.ClickButton(IDC_FMT_SYMBOL_INSERT);
        // Insert leaves the dialog open, so it needs closing. The symbol is already in the text by
        // then, and cancelling does not take it back.
        d.ClickButton(IDCANCEL);
    });
    bar.ExecuteCommand(ID_FMT_INSERT_SYMBOL);
    EXPECT_EQ(edit.GetWindowText(), "a!b");
    EXPECT_FALSE(bar.IsDialogOpen());
}

TEST(RTFTextOut, RunsShareABaselineAndStopAtTheFirstLineFeed) {
    CDC dc(CDC::Screen);
    CRTFTextOut out;
    // \fs counts half points, so 20 is 10 points and 10 * 96 / 72 rounds to 13 pixels. The text
    // "ef" after \line must give no run.
    out.DrawText(dc, CRect{10, 20, 400, 40}, "{\\rtf1\\fs20 ab{\\b cd}\\line ef}");
    const auto &runs = out.LastRuns();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, "ab");
    EXPECT_EQ(runs[1].text, "cd");
    EXPECT_EQ(runs[1].font.weight, 700);
    EXPECT_EQ(runs[0].y, runs[1].y);
    // 10 points at 96 dpi: 13 pixels high, 6 wide, internal leading 1.
    EXPECT_EQ(runs[0].font.height, -13);
    EXPECT_EQ(runs[0].x, 10 + 1);
    // The second run starts where the first ends: 11 + 2 * 6 = 23.
    EXPECT_EQ(runs[1].x, runs[0].x + 2 * 6);
}

TEST(RTFTextOut, PlainTextIsOneRunAndLeadingTabDoesNotMove) {
    CDC dc(CDC::Screen);
    CRTFTextOut out;
    out.DrawText(dc, CRect{0, 0, 400, 20}, "\tplain text");
    ASSERT_EQ(out.LastRuns().size(), 1u);
    // The tab is left out of the run and adds nothing to its x, which is the left edge 0 plus the
    // leading of 2.
    EXPECT_EQ(out.LastRuns()[0].text, "plain text");
    EXPECT_EQ(out.LastRuns()[0].font.face, "Arial");
    EXPECT_EQ(out.LastRuns()[0].x, 2); // the internal leading of the default height 16
}

TEST(RTFTextOut, SuperscriptIsDrawnHigher) {
    CDC dc(CDC::Screen);
    CRTFTextOut out;
    out.DrawText(dc, CRect{0, 0, 400, 20}, "{\\rtf1\\fs24 a{\\super b}}");
    ASSERT_EQ(out.LastRuns().size(), 2u);
    // y grows downwards, so the raised run has the smaller value.
    EXPECT_LT(out.LastRuns()[1].y, out.LastRuns()[0].y);
}

// The list fills columns of eight while the codes run along rows of 28, so item i holds 32 + (i %
// 8) * 28 + i / 8. Item 7 is 32 + 196 = 228, and item 223, the last of 8 * 28, is 32 + 196 + 27 =
// 255. The casts matter because codes above 127 are negative where char is signed.
TEST(SymbolDialogs, FirstRowReadsThirtyTwoToFiftyNine) {
    // Row 0 of the eight-row view: items 0, 8, 16, ... of the list.
    for (int c = 0; c < 28; ++c)
        EXPECT_EQ(static_cast<unsigned char>(CSymbolListDlg::SymbolAt(c * 8)), 32 + c);
    EXPECT_EQ(static_cast<unsigned char>(CSymbolListDlg::SymbolAt(7)), 228);
    EXPECT_EQ(static_cast<unsigned char>(CSymbolListDlg::SymbolAt(223)), 255);
}

} // namespace
