// Tests of the special-character edits: typing hidden characters, the escape
// menu's commands, and the custom character set dialog.
#include <gtest/gtest.h>

#include "OstrelCharacterEdits.h"
#include "OstrelTestEnv.h"
#include "ui_input.h"
#include "ui_menu.h"

using namespace ostreltest;

namespace {

// Each test drives a CSpecCharEdit on a popup parent by simulated typing, by direct calls, or by
// scripted answers to the escape menu and the character set dialog. The checks compare two forms
// of the same contents: GetWindowText gives the visible glyphs, Stored() the bytes they stand for.
// Menu and dialog answers are queued on prompts before the call that raises them.
class CharacterEdits : public OstrelTest {
protected:
    void SetUp() override {
        OstrelTest::SetUp();
        parent.CreateEx(0, "Parent", {}, WS_POPUP | WS_VISIBLE, CRect{0, 0, 300, 300}, nullptr, 0);
        edit.Create(WS_CHILD | WS_VISIBLE, CRect{0, 0, 200, 20}, &parent, 1006);
        edit.SetFocus();
    }
    void TearDown() override {
        edit.DestroyWindow();
        parent.DestroyWindow();
        OstrelTest::TearDown();
    }
    std::string Stored() {
        std::string s;
        edit.GetStoredText(s);
        return s;
    }
    CWnd parent;
    CSpecCharEdit edit;
};

TEST_F(CharacterEdits, TypedHiddenCharactersShowAsGlyphs) {
    UiInput::TypeText("TI");
    UiInput::TypeText("\x14");
    UiInput::TypeText(" -");
    UiInput::TypeText("\r");
    // Three of the six typed characters change their look: \x14 shows as \xAC, the space as \xB7
    // and the carriage return as \xB6.
    EXPECT_EQ(edit.GetWindowText(), "TI\xAC\xB7-\xB6");
    EXPECT_EQ(Stored(), "TI\x14 -\r");
    edit.SetStoredText("a\nb");
    EXPECT_EQ(Stored(), "a\nb");
}

TEST_F(CharacterEdits, EscapeMenuInsertsTheVisibleForm) {
    prompts->ExpectMenu([](const CMenu &menu) {
        EXPECT_EQ(menu.GetMenuItemCount(), 14);
        EXPECT_EQ(menu.GetMenuString(0, MF_BYPOSITION), "End of Line\tCtrl+L");
        return UINT{32803};
    });
    edit.ShowEscapeMenu(0, nullptr);
    EXPECT_EQ(edit.GetWindowText(), "\\u");
    EXPECT_FALSE(edit.IsMenuShown());
    prompts->ExpectMenu(UINT{32800});
    EXPECT_EQ(ShowEscapePopup(2, -1, -1, &edit), 32800u);
    EXPECT_EQ(Stored(), "\\u\r");
}

TEST_F(CharacterEdits, CustomCharacterSetIsInsertedAsASet) {
    edit.SetStoredText("ab");
    // An empty selection between a and b, so the set must land in the middle.
    edit.SetSel(1, 1);
    prompts->ExpectMenu(UINT{kCustomCharSetCommand});
    prompts->ExpectDialog(kCustomCharSetTemplate, [](CDialog &dlg) {
        auto &custom = dynamic_cast<CCustomCharSetDlg &>(dlg);
        EXPECT_FALSE(dlg.GetDlgItem(IDOK)->IsWindowEnabled());
        custom.Edit().SetWindowText("xy\xB7");
        EXPECT_TRUE(dlg.GetDlgItem(IDOK)->IsWindowEnabled());
        custom.OnOK();
    });
    edit.ShowEscapeMenu(0, nullptr);
    EXPECT_EQ(edit.GetWindowText(), "a\\[xy\xB7]b");
    prompts->ExpectDialog(kCustomCharSetTemplate, [](CDialog &dlg) { dlg.EndDialog(IDCANCEL); });
    // Cancelling clears the caller's text instead of leaving the old value in it.
    std::string text = "left";
    EXPECT_FALSE(AskCustomCharacterSet(text, &edit));
    EXPECT_EQ(text, "");
}

} // namespace
