#include "InstantFormatPage.h"

#include "PageInSheetFixture.h"

#include <gtest/gtest.h>

using namespace penroost;

namespace {

class InstantFormatPageTest : public PageInSheetTest<CInstantFormatPage> {
protected:
    InstantFormatPageTest() : PageInSheetTest("Format Bibliography") {}
    void SetUp() override {
        PageInSheetTest::SetUp();
        page.m_scanUnformatted = 1;
        page.m_scanChanges = 1;
        page.m_scanInterval = 5;
    }
};

TEST_F(InstantFormatPageTest, TheToggleSwitchesTextCaptionAndSettings) {
    page.m_enabled = 0;
    struct Seen {
        std::string status, toggle;
        bool settings;
    };
    std::vector<Seen> seen;
    auto look = [&](CInstantFormatPage &p) {
        seen.push_back({p.GetDlgItemText(CInstantFormatPage::kStatusId), p.GetDlgItemText(CInstantFormatPage::kToggleId),
                        p.GetDlgItem(CInstantFormatPage::kSettingsId)->IsWindowEnabled() != FALSE});
    };
    Run([&](CPropertySheet &s, CInstantFormatPage &p) {
        look(p);
        p.ClickButton(CInstantFormatPage::kToggleId);
        look(p);
        s.PressButton(PSBTN_CANCEL);
    });
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NE(seen[0].status.find("currently off."), std::string::npos);
    EXPECT_EQ(seen[0].toggle, "&Turn On");
    EXPECT_FALSE(seen[0].settings);
    EXPECT_NE(seen[1].status.find("currently on."), std::string::npos);
    EXPECT_EQ(seen[1].toggle, "&Turn Off");
    EXPECT_TRUE(seen[1].settings);
    EXPECT_EQ(page.m_enabled, 1); // the switch holds also after Cancel
}

TEST_F(InstantFormatPageTest, SettingsCopyBackOnOkOnly) {
    page.m_enabled = 1;
    page.m_showInterval = 1;
    Run([&](CPropertySheet &s, CInstantFormatPage &p) {
        prompts->ExpectDialog(CInstantFormatPrefsDlg::kTemplateWithInterval, [&](CDialog &d) {
            EXPECT_EQ(d.GetDlgItemText(CInstantFormatPrefsDlg::kIntervalId), "5");
            d.TypeInto(CInstantFormatPrefsDlg::kIntervalId, "0");
            prompts->ExpectMessageBox("between 1 and 3600", IDOK);
            d.ClickButton(IDOK);
            EXPECT_TRUE(d.IsModalLoopRunning());
            d.TypeInto(CInstantFormatPrefsDlg::kIntervalId, "90");
            d.ClickButton(CInstantFormatPrefsDlg::kScanChangesId);
            d.ClickButton(IDOK);
        });
        p.ClickButton(CInstantFormatPage::kSettingsId);
        prompts->ExpectDialog(CInstantFormatPrefsDlg::kTemplateWithInterval, [&](CDialog &d) {
            d.TypeInto(CInstantFormatPrefsDlg::kIntervalId, "600");
            d.ClickButton(IDCANCEL);
        });
        p.ClickButton(CInstantFormatPage::kSettingsId);
        s.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(page.m_scanInterval, 90);
    EXPECT_EQ(page.m_scanChanges, 0);
    EXPECT_EQ(page.m_scanUnformatted, 1);
    EXPECT_TRUE(prompts->VerifyDone());
}

TEST_F(InstantFormatPageTest, WithoutTheIntervalFieldTheIntervalPassesThrough) {
    page.m_enabled = 1;
    page.m_showInterval = 0;
    bool hasField = true;
    Run([&](CPropertySheet &s, CInstantFormatPage &p) {
        prompts->ExpectDialog(CInstantFormatPrefsDlg::kTemplateWithoutInterval, [&](CDialog &d) {
            hasField = d.GetDlgItem(CInstantFormatPrefsDlg::kIntervalId) != nullptr;
            d.ClickButton(CInstantFormatPrefsDlg::kScanUnformattedId);
            d.ClickButton(IDOK);
        });
        p.ClickButton(CInstantFormatPage::kSettingsId);
        s.PressButton(PSBTN_OK);
    });
    EXPECT_FALSE(hasField);
    EXPECT_EQ(page.m_scanInterval, 5);
    EXPECT_EQ(page.m_scanUnformatted, 0);
}

TEST(InstantFormatPrefs, TheIntervalFollowsTheScanBox) {
    UiContext::Get().UseScriptedPrompts();
    CInstantFormatPrefsDlg dlg(true);
    dlg.m_scanInterval = 10;
    bool atStart = true, afterClick = false;
    UiContext::Get().UseScriptedPrompts().ExpectDialog(CInstantFormatPrefsDlg::kTemplateWithInterval,
                                                       [&](CDialog &d) {
                                                           atStart = d.GetDlgItem(CInstantFormatPrefsDlg::kIntervalId)
                                                                         ->IsWindowEnabled();
                                                           d.ClickButton(CInstantFormatPrefsDlg::kScanUnformattedId);
                                                           afterClick = d.GetDlgItem(CInstantFormatPrefsDlg::kSpinId)
                                                                            ->IsWindowEnabled();
                                                           d.ClickButton(IDCANCEL);
                                                       });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_FALSE(atStart);
    EXPECT_TRUE(afterClick);
}

} // namespace
