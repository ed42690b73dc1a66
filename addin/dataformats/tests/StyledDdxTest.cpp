/*
 * Moves styled strings and RTF between a CStyledString and the controls of a real dialog, in both
 * directions. The fixture registers a template with a rich edit and a plain edit, creates the
 * dialog from it for each test and takes it down afterwards. Exchange then runs DDX_StyledString
 * one way or the other. The controls hold Windows-1252 bytes and the styled strings UTF-16, so the
 * same word is spelled differently in the two kinds of expected value.
 */
#include "StyledDdx.h"

#include "ui_context.h"
#include "ui_controls.h"
#include "ui_dialog.h"
#include "ui_dlgtemplate.h"
#include "ui_richedit.h"

#include <gtest/gtest.h>

#include <memory>

namespace penroost {
namespace {

constexpr UINT kTemplate = 9950, kRich = 100, kPlain = 101;

class StyledDdxTest : public ::testing::Test {
protected:
    // The order matters: the context is reset first, and the template must be registered before
    // Create can look it up by its number. The cast gives null if the control is of another kind,
    // and the assertion then ends the setup.
    void SetUp() override {
        UiContext::Reset();
        UiDlgTemplate t;
        t.id = kTemplate;
        t.caption = "styled";
        t.cx = 200, t.cy = 100;
        t.Add(UiControlKind::RichEdit, kRich, "", 5, 5, 150, 40, ES_MULTILINE)
            .Add(UiControlKind::Edit, kPlain, "", 5, 50, 150, 12);
        UiDialogTemplates::Instance().Register(std::move(t));
        dlg = std::make_unique<CDialog>(kTemplate);
        ASSERT_TRUE(dlg->Create(kTemplate));
        rich = dynamic_cast<CRichEditCtrl *>(dlg->GetDlgItem(kRich));
        ASSERT_NE(rich, nullptr);
        font.Set(u"Arial", 0, 12, 0);
    }
    void TearDown() override {
        // The window goes before the context is reset, so that it is not destroyed after the state
        // it was created in.
        dlg->DestroyWindow();
        dlg.reset();
        UiContext::Reset();
    }
    // TRUE copies from the control into value, FALSE from value into the control.
    void Exchange(BOOL save, UINT id, CStyledString &value) {
        CDataExchange dx(dlg.get(), save);
        DDX_StyledString(&dx, id, value, font);
    }

    std::unique_ptr<CDialog> dlg;
    // Points to a control of dlg, so it is valid only between SetUp and TearDown.
    CRichEditCtrl *rich = nullptr;
    CFontSpec font;
};

CStyledString BoldThenSuperscript() {
    CStyledString s;
    CWideStyleRun bold, sup, plain;
    bold.flags = kStyleBold;
    sup.flags = kStyleSuperscript;
    s.AppendStyled(u"Caf\u00E9", 4, bold);
    s.AppendStyled(u"2", 1, sup);
    s.AppendStyled(u" x", 2, plain);
    return s;
}

TEST_F(StyledDdxTest, RichEditShowsTheRunsAndGivesThemBack) {
    CStyledString value = BoldThenSuperscript();
    Exchange(FALSE, kRich, value);
    // The literal is split after \xE9 because a hex escape takes in all hex digits that follow,
    // and the "2" would become part of it.
    EXPECT_EQ(rich->Model().Text(), "Caf\xE9"
                                    "2 x");
    EXPECT_TRUE(rich->Model().CharAt(0).dwEffects & CFE_BOLD);
    EXPECT_TRUE(rich->Model().CharAt(3).dwEffects & CFE_BOLD);
    // Positions 0 to 3 are the bold word, 4 is the superscript digit and 5 the plain space. The
    // control shows superscript as a baseline raised by a positive offset.
    EXPECT_GT(rich->Model().CharAt(4).yOffset, 0);
    EXPECT_FALSE(rich->Model().CharAt(5).dwEffects & CFE_BOLD);

    CStyledString back;
    Exchange(TRUE, kRich, back);
    EXPECT_EQ(back.Text(), u"Caf\u00E9"
                           u"2 x");
    // At least three runs are asked for, not exactly three, so a further split after the first
    // three would still pass.
    ASSERT_GE(back.Runs().GetSize(), 3u);
    EXPECT_EQ(back.Runs()[0].length, 4);
    EXPECT_EQ(back.Runs()[0].flags & kStyleBold, kStyleBold);
    EXPECT_EQ(back.Runs()[1].length, 1);
    EXPECT_EQ(back.Runs()[1].flags & kStyleSuperscript, kStyleSuperscript);
    EXPECT_EQ(back.Runs()[2].flags & (kStyleBold | kStyleSuperscript), 0);
}

TEST_F(StyledDdxTest, EmptyRichEditGivesAnEmptyString) {
    // Starting with old text shows that an empty control clears both the text and the runs.
    CStyledString value(u"old");
    rich->SetWindowText("");
    Exchange(TRUE, kRich, value);
    EXPECT_TRUE(value.IsEmpty());
    EXPECT_TRUE(value.Runs().IsEmpty());
}

TEST_F(StyledDdxTest, PlainControlTakesTheTextAlone) {
    CStyledString value = BoldThenSuperscript();
    Exchange(FALSE, kPlain, value);
    EXPECT_EQ(dlg->GetDlgItemText(kPlain), "Caf\xE9"
                                           "2 x");
    dlg->SetDlgItemText(kPlain, "na\xEFve");
    CStyledString back;
    Exchange(TRUE, kPlain, back);
    // Styles cannot survive a plain edit, so the result must equal a string built from the text
    // alone.
    EXPECT_EQ(back, CStyledString(u"na\u00EFve"));
}

TEST_F(StyledDdxTest, RtfWithUtf8TextIsStreamedInOnLoadOnly) {
    const std::string rtf = "{\\urtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 \\b na\xC3\xAFve\\b0  \xE2\x82\xAC}";
    CDataExchange save(dlg.get(), TRUE);
    DDX_RichEditRtf(&save, kRich, rtf);
    // With the save direction the call must leave the control untouched.
    EXPECT_EQ(rich->GetTextLength(), 0);
    CDataExchange load(dlg.get(), FALSE);
    DDX_RichEditRtf(&load, kRich, rtf);
    // The euro sign arrives as three UTF-8 bytes and is held as the single Windows-1252 byte 0x80.
    // It sits at position 6, after the bold has been switched off.
    EXPECT_EQ(rich->Model().Text(), "na\xEFve \x80");
    EXPECT_TRUE(rich->Model().CharAt(0).dwEffects & CFE_BOLD);
    EXPECT_FALSE(rich->Model().CharAt(6).dwEffects & CFE_BOLD);
    // A character beyond 16 bits is written as its surrogate pair, in signed numbers: U+1F600 is
    // D83D DE00, and 0xD83D = 55357 gives 55357 - 65536 = -10179, while 0xDE00 = 56832 gives
    // -8704.
    EXPECT_EQ(Utf8RtfToPlainRtf("{\\urtf1 a\xC3\xA9\xF0\x9F\x98\x80}"),
              "{\\rtf1 a\\u233?\\u-10179?\\u-8704?}");
}

} // namespace
} // namespace penroost
