#include "PreferencesCommand.h"

#include "KeyCommandPrefs.h"
#include "PreferenceKeys.h"
#include "PreferencesSheet.h"
#include "ScriptedPromptsTest.h"
#include "TempCitationParser.h"
#include "WebPrefs.h"
#include "ui_context.h"
#include "ui_prompt.h"

#include <gtest/gtest.h>

using namespace penroost;

namespace {

class PreferencesCommandTest : public ScriptedPromptsTest {
protected:
    void SetUp() override {
        ScriptedPromptsTest::SetUp();
        SetActiveApplication(kThisProduct);
        PreferencesHooks hooks;
        hooks.setScanInterval = [this](int s) { intervals.push_back(s); };
        hooks.applyKeyBindings = [this] { ++bindings; };
        hooks.setUpActiveProduct = [this] { ++setups; };
        SetPreferencesHooks(hooks);
    }
    void TearDown() override {
        SetPreferencesHooks({});
        ScriptedPromptsTest::TearDown();
    }
    // The command with the sheet driven by `driver`.
    void Run(std::function<void(CPreferencesDlg &)> driver) {
        prompts->ExpectDialogClass("CPropertySheet",
                                   [&](CDialog &d) { driver(static_cast<CPreferencesDlg &>(d)); });
        PreferencesCommand();
    }
    static PreferencesContext Context() {
        PreferencesContext c;
        c.family = 2;
        c.loaded = {0, 2};
        return c;
    }

    std::vector<int> intervals;
    int bindings = 0, setups = 0;
};

TEST_F(PreferencesCommandTest, KeyboardEntriesFollowTheWordProcessorsGeneration) {
    size_t count = 0;
    const int *keys = PreferenceCommandKeys(true, count);
    ASSERT_EQ(count, 18u);
    EXPECT_EQ(keys[0], 1);
    EXPECT_EQ(keys[17], 14);
    PreferenceCommandKeys(false, count);
    EXPECT_EQ(count, 16u);
    const std::pair<int, int> entries[] = {{15, 0}, {1, 1}, {11, 5}, {5, 7}, {32, 15}, {269, 19}, {99, -1}};
    for (const auto &[key, entry] : entries)
        EXPECT_EQ(KeyCommandEntryOf(key), entry) << key;

    CPreferencesDlg sheet(Context());
    FillPreferencesSheet(sheet, true);
    ASSERT_EQ(sheet.m_keyboard.m_entries.size(), 18u);
    // Key 1 (entry 1): this product's find command, Alt+7 by default.
    const KeyCommandEntry &find = sheet.m_keyboard.m_entries[0];
    EXPECT_EQ(find.macroName, u"VLFindCitations");
    EXPECT_FALSE(find.displayName.empty());
    EXPECT_EQ(find.key, 55);
    EXPECT_EQ(find.modifiers, kModAlt);
    EXPECT_EQ(find.defaultModifiers, kModAlt);
}

TEST_F(PreferencesCommandTest, OkStoresWhatTheSheetShows) {
    CWebServicePrefs web;
    web.EmailAddress.SetValue(u"ann@example.org");
    web.UserPassword.SetValue(u"s3cret");
    web.UserCredentials.SetValue(true);
    {
        CPreferencesDlg sheet(Context());
        FillPreferencesSheet(sheet, true);
        EXPECT_EQ(sheet.m_application.m_email, u"ann@example.org");
        EXPECT_EQ(sheet.m_application.m_password, u"s3cret");
        EXPECT_EQ(sheet.m_application.m_remember, 1);
        EXPECT_EQ(sheet.m_application.m_family, 2);
        EXPECT_EQ(sheet.m_general.m_scanInterval, AddinPreferences().ScanInterval.GetDefault());

        sheet.m_general.m_autoStart = 1;
        sheet.m_general.m_scanInterval = 42;
        sheet.m_tempCites.m_left = u"[[";
        sheet.m_tempCites.m_right = u"]]";
        // Entry 0 (key 1, the find command) takes Ctrl+Shift+F.
        sheet.m_keyboard.m_entries[0].key = 'F';
        sheet.m_keyboard.m_entries[0].modifiers = kModControl | kModShift;
        sheet.m_application.m_family = 0;
        sheet.m_application.m_remember = 0; // the account is forgotten
        StorePreferencesSheet(sheet, true);
    }
    AddinPreferences prefs;
    EXPECT_TRUE(prefs.AutoStart.GetValue());
    EXPECT_EQ(prefs.ScanInterval.GetValue(), 42);
    EXPECT_EQ(intervals, (std::vector<int>{42}));
    EXPECT_EQ(bindings, 1);
    EXPECT_EQ(setups, 1);
    EXPECT_EQ(GetActiveApplication(), 0);
    const HotKey find = KeyCommandPrefs().Entry(1).GetValue();
    EXPECT_EQ(find.keyCode, 'F');
    EXPECT_EQ(find.modifiers, kWordControl | kWordShift);
    CWebServicePrefs after;
    EXPECT_EQ(after.EmailAddress.GetValue(), u"");
    EXPECT_EQ(after.UserPassword.GetValue(), u"");
    EXPECT_FALSE(after.UserCredentials.GetValue());

    SetActiveApplication(kThisProduct);
    const TempCitationParser parser;
    EXPECT_EQ(parser.LeftDelimiter, u"[[");
    EXPECT_EQ(parser.RightDelimiter, u"]]");
}

TEST_F(PreferencesCommandTest, TheCommandShowsTheSheetAndCancelStoresNothing) {
    std::string title;
    Run([&](CPreferencesDlg &sheet) {
        title = sheet.GetWindowText();
        sheet.m_general.ClickButton(CGeneralPrefsPage::kAutoStartId);
        sheet.PressButton(PSBTN_CANCEL);
    });
    EXPECT_NE(title.find("Penroost Preferences"), std::string::npos) << title;
    EXPECT_FALSE(AddinPreferences().AutoStart.GetValue());
    EXPECT_FALSE(IsProfileValueStored("Addin\\Preferences", "AutoStart"));
    EXPECT_EQ(bindings + setups, 0);

    Run([&](CPreferencesDlg &sheet) {
        sheet.m_general.ClickButton(CGeneralPrefsPage::kAutoStartId);
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_TRUE(AddinPreferences().AutoStart.GetValue());
    EXPECT_EQ(bindings, 1);
    EXPECT_EQ(setups, 1);
    EXPECT_EQ(GetActiveApplication(), kThisProduct);
}

} // namespace
