#include "FormatDialogs.h"

#include "AddinTestEnv.h"
#include "ui_context.h"
#include "ui_listctrls.h"
#include "ui_prompt.h"
#include "ui_system.h"

#include <gtest/gtest.h>

using namespace penroost;

namespace {

class FormatDialogsTest : public AddinSettingsTest {
protected:
    void SetUp() override {
        AddinSettingsTest::SetUp();
        prompts = &UiContext::Get().UseScriptedPrompts();
        saved = UiInstalledFonts();
        UiSetInstalledFonts({{"Times New Roman", 0}, {"Arial", 0}, {"Arial", 2}, {"arial", 0}, {"Courier", 0}});
    }
    void TearDown() override {
        UiSetInstalledFonts(saved);
        AddinSettingsTest::TearDown();
    }

    UiScriptedPrompts *prompts = nullptr;
    std::vector<UiFontInfo> saved;
};

TEST_F(FormatDialogsTest, TextFormatShowsTheSelectionAndReturnsTheChanges) {
    CTextFormatDlg dlg;
    dlg.m_faceName = u"Arial";
    dlg.m_size = 10.5;
    dlg.m_italic = 1;
    std::vector<std::string> fonts;
    std::string caption, size;
    prompts->ExpectDialog(CTextFormatDlg::kTemplateId, [&](CDialog &d) {
        caption = d.GetWindowText();
        auto *combo = static_cast<CComboBox *>(d.GetDlgItem(CTextFormatDlg::kFontId));
        for (int i = 0; i < combo->GetCount(); ++i)
            fonts.push_back(combo->GetLBText(i));
        size = d.GetDlgItemText(CTextFormatDlg::kSizeId);
        d.TypeInto(CTextFormatDlg::kSizeId, "11");
        d.ClickButton(CTextFormatDlg::kBoldId);
        d.ClickButton(IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(caption.find("%ls"), std::string::npos);
    EXPECT_NE(caption.find("Text Format"), std::string::npos);
    EXPECT_EQ(fonts, (std::vector<std::string>{"Arial", "Courier", "Times New Roman"})); // once each, sorted
    EXPECT_EQ(size, "10.5");
    EXPECT_EQ(dlg.m_faceName, u"Arial");
    EXPECT_DOUBLE_EQ(dlg.m_size, 11.0);
    EXPECT_EQ(dlg.m_bold, 1);
    EXPECT_EQ(dlg.m_italic, 1);
    EXPECT_EQ(dlg.m_underline, 0);
}

TEST_F(FormatDialogsTest, AFontTheSystemLacksStaysUnlessAnotherIsPicked) {
    for (bool pick : {false, true}) {
        CTextFormatDlg dlg;
        dlg.m_faceName = u"Missing Face";
        dlg.m_size = 9;
        prompts->ExpectDialog(CTextFormatDlg::kTemplateId, [&](CDialog &d) {
            auto *combo = static_cast<CComboBox *>(d.GetDlgItem(CTextFormatDlg::kFontId));
            EXPECT_EQ(combo->GetCurSel(), CB_ERR);
            if (pick)
                combo->UserSelect(1);
            d.ClickButton(IDOK);
        });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_faceName, pick ? u"Courier" : u"Missing Face");
    }
}

TEST_F(FormatDialogsTest, ASizeThatIsNoNumberKeepsTheDialogOpen) {
    CTextFormatDlg dlg;
    dlg.m_faceName = u"Courier";
    dlg.m_size = 12;
    bool stayed = false;
    prompts->ExpectDialog(CTextFormatDlg::kTemplateId, [&](CDialog &d) {
        d.TypeInto(CTextFormatDlg::kSizeId, "big");
        prompts->ExpectMessageBox("number", IDOK);
        d.ClickButton(IDOK);
        stayed = d.IsModalLoopRunning();
        d.ClickButton(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(stayed);
    EXPECT_DOUBLE_EQ(dlg.m_size, 12.0);
    EXPECT_TRUE(prompts->VerifyDone());
}

TEST_F(FormatDialogsTest, InstantFormattingOffGreysTheSubOptionsAndKeepsTheirTicks) {
    CInstantFormattingDlg dlg;
    dlg.m_enabled = 1;
    dlg.m_scanUnformatted = 1;
    dlg.m_scanChanges = 0;
    bool enabledAtStart = false, enabledAfterOff = true, enabledAfterOn = false;
    prompts->ExpectDialog(CInstantFormattingDlg::kTemplateId, [&](CDialog &d) {
        enabledAtStart = d.GetDlgItem(CInstantFormattingDlg::kScanUnformattedId)->IsWindowEnabled();
        d.ClickButton(CInstantFormattingDlg::kEnableId);
        enabledAfterOff = d.GetDlgItem(CInstantFormattingDlg::kScanChangesId)->IsWindowEnabled();
        d.ClickButton(CInstantFormattingDlg::kEnableId);
        enabledAfterOn = d.GetDlgItem(CInstantFormattingDlg::kScanChangesId)->IsWindowEnabled();
        d.ClickButton(CInstantFormattingDlg::kEnableId);
        d.ClickButton(IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(enabledAtStart);
    EXPECT_FALSE(enabledAfterOff);
    EXPECT_TRUE(enabledAfterOn);
    EXPECT_EQ(dlg.m_enabled, 0);
    EXPECT_EQ(dlg.m_scanUnformatted, 1);
    EXPECT_EQ(dlg.m_scanChanges, 0);
}

TEST_F(FormatDialogsTest, InstantFormattingStartsGreyWhenOff) {
    CInstantFormattingDlg dlg;
    bool enabled = true;
    prompts->ExpectDialog(CInstantFormattingDlg::kTemplateId, [&](CDialog &d) {
        enabled = d.GetDlgItem(CInstantFormattingDlg::kScanUnformattedId)->IsWindowEnabled();
        d.ClickButton(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_FALSE(enabled);
}

} // namespace
