#include "PreferencesSheet.h"

#include "AddinTestEnv.h"
#include "ui_context.h"
#include "ui_listctrls.h"
#include "ui_prompt.h"

#include <gtest/gtest.h>

using namespace penroost;

namespace {

class PreferencesSheetTest : public AddinSettingsTest {
protected:
    void SetUp() override {
        AddinSettingsTest::SetUp();
        prompts = &UiContext::Get().UseScriptedPrompts();
    }
    std::intptr_t Run(CPreferencesDlg &sheet, std::function<void(CPropertySheet &)> driver) {
        prompts->ExpectDialogClass("CPropertySheet", [&](CDialog &d) { driver(static_cast<CPropertySheet &>(d)); });
        return sheet.DoModal();
    }
    static std::string Tabs(CPropertySheet &s) {
        std::string tabs;
        for (int i = 0; i < s.GetPageCount(); ++i)
            tabs += s.GetPage(i)->GetCaption() + ";";
        return tabs;
    }
    UiScriptedPrompts *prompts = nullptr;
};

TEST_F(PreferencesSheetTest, PagesFollowTheFamilyAndTheLoadedTemplates) {
    struct Case {
        int family;
        std::vector<int> loaded;
        const char *tabs;
    };
    const Case cases[] = {
        {0, {0}, "General;Keyboard;Figures and Tables;"},
        {2, {2}, "General;Temporary Citations;Keyboard;"},
        {1, {0, 1}, "General;Keyboard;Application;"},
    };
    for (const Case &c : cases) {
        PreferencesContext context;
        context.family = c.family;
        context.loaded = c.loaded;
        CPreferencesDlg sheet(context);
        EXPECT_EQ(Tabs(sheet), c.tabs) << c.family;
    }
}

TEST_F(PreferencesSheetTest, TheIntervalIsCheckedAndFollowsTheSwitches) {
    PreferencesContext context;
    context.family = 0;
    context.word10OrLater = false; // the template with the interval field
    context.loaded = {0};
    CPreferencesDlg sheet(context);
    sheet.m_general.m_enableInstant = 1;
    sheet.m_general.m_scanUnformatted = 0;
    sheet.m_general.m_scanInterval = 30;
    struct Seen {
        bool scan, changes, interval, seconds;
    };
    std::vector<Seen> seen;
    auto look = [&](CPropertyPage &p) {
        auto on = [&](UINT id) { return p.GetDlgItem(id)->IsWindowEnabled() != FALSE; };
        seen.push_back({on(CGeneralPrefsPage::kScanUnformattedId), on(CGeneralPrefsPage::kScanChangesId),
                        on(CGeneralPrefsPage::kIntervalId), on(CGeneralPrefsPage::kSecondsId)});
    };
    Run(sheet, [&](CPropertySheet &s) {
        CPropertyPage &p = sheet.m_general;
        look(p); // on, scan off: interval disabled
        p.ClickButton(CGeneralPrefsPage::kEnableInstantId);
        look(p); // off: everything below disabled
        p.ClickButton(CGeneralPrefsPage::kEnableInstantId);
        p.ClickButton(CGeneralPrefsPage::kScanUnformattedId);
        look(p);
        for (const char *bad : {"0", "3601"}) {
            p.TypeInto(CGeneralPrefsPage::kIntervalId, bad);
            prompts->ExpectMessageBox("between 1 and 3600", IDOK);
            s.PressButton(PSBTN_OK);
            EXPECT_TRUE(s.IsModalLoopRunning()) << bad;
        }
        p.TypeInto(CGeneralPrefsPage::kIntervalId, "3600");
        s.PressButton(PSBTN_OK);
    });
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_TRUE(seen[0].scan && seen[0].changes && seen[0].seconds);
    EXPECT_FALSE(seen[0].interval);
    EXPECT_FALSE(seen[1].scan || seen[1].changes || seen[1].interval || seen[1].seconds);
    EXPECT_TRUE(seen[2].interval);
    EXPECT_EQ(sheet.m_general.m_scanInterval, 3600);
    EXPECT_EQ(sheet.m_general.m_scanUnformatted, 1);
    EXPECT_TRUE(prompts->VerifyDone());
}

TEST_F(PreferencesSheetTest, TheApplicationPageListsLoadedFamiliesAndLimitsThePassword) {
    PreferencesContext context;
    context.family = 2; // stored, but its template is not loaded
    context.loaded = {0, 1};
    CPreferencesDlg sheet(context);
    std::string first, password;
    std::vector<bool> webEnabled;
    Run(sheet, [&](CPropertySheet &s) {
        s.SetActivePage(&sheet.m_application);
        CPropertyPage &p = sheet.m_application;
        auto *combo = DynamicDowncast<CComboBox>(p.GetDlgItem(CApplicationPage::kFamilyId));
        first = combo->GetLBText(combo->GetCurSel());
        webEnabled.push_back(p.GetDlgItem(CApplicationPage::kEmailId)->IsWindowEnabled() != FALSE);
        combo->UserSelect(combo->FindStringExact(-1, "Quiverly Web"));
        webEnabled.push_back(p.GetDlgItem(CApplicationPage::kPasswordId)->IsWindowEnabled() != FALSE);
        p.TypeInto(CApplicationPage::kEmailId, "me@example.org");
        p.TypeInto(CApplicationPage::kPasswordId, std::string(32, 'x'));
        prompts->ExpectMessageBox("31", IDOK);
        s.PressButton(PSBTN_OK);
        EXPECT_TRUE(s.IsModalLoopRunning());
        p.TypeInto(CApplicationPage::kPasswordId, std::string(31, 'x'));
        s.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(first, "Quiverly"); // the first listed family
    EXPECT_EQ(webEnabled, (std::vector<bool>{false, true}));
    EXPECT_EQ(sheet.m_application.m_family, 1);
    EXPECT_EQ(sheet.m_application.m_email, u"me@example.org");
    EXPECT_EQ(sheet.m_application.m_password.size(), 31u);
    EXPECT_TRUE(prompts->VerifyDone());
}

} // namespace
