// The products' templates in the host's per-user add-in list, the active product that
// follows them, and the shortcuts written into the active template.
#include "AddinPresence.h"
#include "AddinPrefs.h"
#include "AddinTestEnv.h"
#include "KeyCommandPrefs.h"
#include "ProductTemplates.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace penroost;

namespace {

// Each test ships some products' templates into an add-in folder, lets ProductTemplates install
// them into the host's folder and set up the active product, then reads the outcome from a
// HostTemplateStore. Products go by number: 0 is the desktop sibling, 1 the web edition and 2 this
// product. SetActiveApplication has to come before the set-up, which starts from that setting and
// may change it. A key is its character plus its modifier, so Alt+7 is 55 + 1024 = 1079.
constexpr int kAlt = 1024;

class Templates : public AddinSettingsTest {
protected:
    void SetUp() override {
        AddinSettingsTest::SetUp();
        std::filesystem::create_directories(addin);
        std::filesystem::create_directories(folder);
        // Made once the folder exists, because the store keeps its settings file there.
        store = std::make_unique<HostTemplateStore>(folder + "/host.settings");
    }
    // The text ends in the product's number, and the 12 is the one Make() passes too, so the
    // shipped file has the name ProductTemplates looks for.
    void Ship(int product) { std::ofstream(addin + "/" + TemplateFileName(product, 12)) << "template " << product; }
    ProductTemplates Make() { return ProductTemplates(*store, addin, folder, 12); }
    // Sets up the product and records what the identity hooks were told.
    void SetUp(ProductTemplates &t) {
        // The hooks only record. Installing runs before the product's set-up because a template
        // must be in the host's list before it can be loaded.
        ProductSetupHooks hooks;
        hooks.registerPresence = [this](int p) { presence.push_back(p); };
        hooks.invalidateRibbon = [this] { ++ribbonRefreshes; };
        t.InstallCompanionTemplates();
        t.SetUpActiveProduct(hooks);
    }
    // The entry is found by its setting name, and key and modifiers are packed into the single
    // value a setting holds.
    void SetKey(const char *setting, uint16_t keyCode, uint16_t modifiers) {
        KeyCommandPrefs prefs;
        for (int i = 0; i < KeyCommandPrefs::kEntries; ++i)
            if (prefs.Entry(i).Name() == setting)
                ASSERT_TRUE(prefs.Entry(i).SetValue(PackHotKey(keyCode, modifiers)));
    }

    std::string addin = dir.path() + "/addin", folder = dir.path() + "/templates";
    std::unique_ptr<HostTemplateStore> store;
    std::vector<int> presence;
    int ribbonRefreshes = 0;
};

} // namespace

TEST_F(Templates, ActiveProductFollowsTheTemplatesThatAreThere) {
    SetActiveApplication(kThisProduct);
    Ship(0);
    ProductTemplates t = Make();
    SetUp(t);
    // This product was the active one, but only product 0 has a template, so the set-up moves the
    // active product to 0; the template, the bindings and the presence below all follow that
    // change.
    EXPECT_EQ(GetActiveApplication(), kSiblingDesktop);
    EXPECT_TRUE(std::filesystem::exists(folder + "/Penroost.dotm"));
    EXPECT_EQ(store->LoadedTemplates(), std::vector<std::string>{folder + "/Penroost.dotm"});
    EXPECT_EQ(store->KeyBindings(t.TemplatePath(0)).at('7' + kAlt), "QVFindCitations");
    EXPECT_EQ(presence, std::vector<int>{0});
    EXPECT_EQ(ribbonRefreshes, 1);
}

TEST_F(Templates, ThisProductBindsItsOwnShortcuts) {
    SetActiveApplication(kThisProduct);
    for (int p = 0; p < 3; ++p)
        Ship(p);
    SetKey("QVUpdateBibliography", 116, 0); // F5 alone
    SetKey("QVRemoveCodes", 'R', 0);        // a plain letter is never bound
    ProductTemplates t = Make();
    SetUp(t);
    const std::map<int, std::string> keys = store->KeyBindings(t.TemplatePath(2));
    // The whole map is compared, so an extra binding fails too: ten Alt+digit defaults and F5 as
    // 116 without a modifier. The plain R would show up as key 82. A setting's name is not the
    // command's: QVUpdateBibliography gives VLFormatBibliography.
    const std::map<int, std::string> expected = {
        {'7' + kAlt, "VLFindCitations"},      {'1' + kAlt, "VLGotoVellicor"},
        {'3' + kAlt, "VLFormatBibliographyDlg"}, {'2' + kAlt, "VLInsertMarkedCitations"},
        {'6' + kAlt, "VLEditCitations"},      {'0' + kAlt, "VLInsertNote"},
        {'5' + kAlt, "VLEditReferences"},     {'4' + kAlt, "VLUnformatCitations"},
        {'8' + kAlt, "VLExportTravelingLibrary"}, {'9' + kAlt, "VLPreferences"},
        {116, "VLFormatBibliography"},
    };
    EXPECT_EQ(keys, expected);
    // All three templates were shipped, yet only the active product's is loaded.
    EXPECT_EQ(store->LoadedTemplates(), std::vector<std::string>{folder + "/Vellicor Pnrt.dotm"});
}

// The shortcuts are written with the product's template as the customization context, which
// then goes back to the normal template: a binding made later lands there, not in the product's.
TEST_F(Templates, BindingsGoIntoTheTemplateAndTheNormalContextComesBack) {
    SetActiveApplication(kThisProduct);
    Ship(2);
    ProductTemplates t = Make();
    // Shipping a file is not enough; it counts as loaded only after the set-up.
    EXPECT_FALSE(t.IsTemplateLoadedAsAddin(2));
    SetUp(t);
    EXPECT_TRUE(t.IsTemplateLoadedAsAddin(2));
    EXPECT_FALSE(t.IsTemplateLoadedAsAddin(0)); // not shipped, so never listed
    EXPECT_EQ(store->CustomizationContext(), store->NormalTemplate());
    EXPECT_TRUE(store->KeyBindings(store->NormalTemplate()).empty());
    EXPECT_EQ(store->KeyBindings(t.TemplatePath(2)).at('7' + kAlt), "VLFindCitations");
    store->BindKeyInContext('Q' + kAlt, "Own");
    EXPECT_EQ(store->KeyBindings(store->NormalTemplate()).at('Q' + kAlt), "Own");
    EXPECT_EQ(store->KeyBindings(t.TemplatePath(2)).count('Q' + kAlt), 0u);
}

TEST_F(Templates, WebEditionLeavesItsUnboundRowsOut) {
    SetActiveApplication(kSiblingWeb);
    Ship(1);
    SetKey("QVExportWordMasterList", 'M', kAlt);
    ProductTemplates t = Make();
    SetUp(t);
    const std::map<int, std::string> keys = store->KeyBindings(t.TemplatePath(1));
    EXPECT_EQ(keys.count('2' + kAlt), 0u); // insert selected citations has no web command
    // The setting keeps its common name, while the command bound to the key is the web edition's
    // own.
    EXPECT_EQ(keys.at('M' + kAlt), "QVWExportWordMasterList");
    EXPECT_EQ(keys.at('7' + kAlt), "QVWFindCitations");
}

TEST_F(Templates, SwitchingProductsSwapsTemplateAndPresence) {
    SetActiveApplication(kThisProduct);
    Ship(0);
    Ship(2);
    ProductTemplates t = Make();
    SetUp(t);
    // The same ProductTemplates object is used again, so the second set-up must also unload what
    // the first one loaded.
    SetActiveApplication(kSiblingDesktop);
    SetUp(t);
    // Stops the test here if a call is missing, because the lines below index both entries.
    ASSERT_EQ(presence, (std::vector<int>{2, 0}));
    EXPECT_STREQ(AddinProductAt(presence[0]).objectId, "{BE4E2FF3-8234-4FEC-A646-2256A1A09AC1}");
    EXPECT_STREQ(AddinProductAt(presence[1]).objectId, "{BE4E2FF2-8234-4FEC-A646-2256A1A09AC1}");
    EXPECT_STREQ(AddinProductAt(presence[0]).presenceName, "Vellicor Pnrt");
    EXPECT_STREQ(AddinProductAt(presence[1]).presenceName, "Penroost");
    EXPECT_EQ(store->LoadedTemplates(), std::vector<std::string>{folder + "/Penroost.dotm"});
    EXPECT_EQ(store->KeyBindings(t.TemplatePath(0)).at('7' + kAlt), "QVFindCitations");
}

TEST_F(Templates, BindingRebindsAKeyAndNamesMatchWithoutCase) {
    SetActiveApplication(kThisProduct);
    Ship(2);
    ProductTemplates t = Make();
    t.InstallCompanionTemplates();
    std::string upper = t.TemplatePath(2);
    for (char &c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_TRUE(store->IsListed(upper));
    // Binding through the upper-case path must reach the same template. The planted macro holds
    // Alt+7 until ApplyKeyBindings replaces it, so a key already in use is taken over, not
    // skipped.
    store->BindKey(upper, '7' + kAlt, "SomeoneElsesMacro");
    t.ApplyKeyBindings();
    EXPECT_EQ(store->KeyBindings(t.TemplatePath(2)).at('7' + kAlt), "VLFindCitations");
}

TEST_F(Templates, AbsentTemplateBindsNothingAndUnlistedOneCannotLoad) {
    SetActiveApplication(kThisProduct);
    ProductTemplates t = Make();
    SetUp(t);
    EXPECT_TRUE(store->LoadedTemplates().empty());
    EXPECT_TRUE(store->KeyBindings(t.TemplatePath(2)).empty());
    EXPECT_EQ(presence, std::vector<int>{2}); // the rest of the set-up still happens
    // A template that was never installed is not in the list, and loading it throws instead of
    // adding it silently.
    EXPECT_THROW(store->SetInstalled(t.TemplatePath(2), true), std::runtime_error);
}
