// The main program's calls into a running add-in: found afresh in the running-object table
// for each notification, styles and database notices, inserting citations (also through an
// add-in of the older generation), and nothing at all when no add-in runs.
#include "AddinMenu.h"
#include "AutomationCodes.h"
#include "AutomationFixture.h"
#include "VlSettings.h"
#include "VlTestSupport.h"
#include "WTServerSink.h"
#include "WTSinks.h"
#include "WTTransport.h"

namespace {

// The add-in's preferences live in the per-user settings: this program keeps its own.
class PrivateSettings : public ::testing::Environment {
public:
    void SetUp() override {
        setenv("XDG_CONFIG_HOME", vltest::MakeKeptTempDir("vl-automation-config").c_str(), 1);
    }
};
const auto *const g_settings = ::testing::AddGlobalTestEnvironment(new PrivateSettings);

// The add-in's own object: counts the calls of each dispatch id.
class TestAddin : public vlcom::CDispatchObject {
public:
    TestAddin() {
        const char *names[] = {"GetMainWnd",          "InsertCitations",       "FormatBibliography",
                               "DisplayAddinPrefs",   "GetKeyboardBinding",    "ImportTravelingLibrary",
                               "NotifyChangedRecord", "NotifyDBStatusChanged", "NotifyChangedStyles"};
        for (int i = 0; i < 9; ++i)
            AddMethod(names[i], -1, [this, i](vlcom::DispArgs &a) {
                ++calls[i + 1];
                if (i == 0)
                    a.SetResult(vlcom::Variant::I4(window));
                if (i == 1)
                    VariantToObject(a[0], inserted);
            });
    }
    std::map<int, int> calls;
    int32_t window = 0;
    std::vector<WT::Citation> inserted{WT::Citation{}};
};

class AddinSinkTest : public AutomationTest {
protected:
    void TearDown() override {
        if (cookie != 0)
            vlcom::ComRevokeActiveObject(cookie);
        AutomationTest::TearDown();
    }
    CBaseObject<TestAddin> *Register(const char *id) {
        auto *addin = new CBaseObject<TestAddin>();
        vlcom::Guid g;
        vlcom::Guid::Parse(id, g);
        CBasePtr<vlcom::IDispatch> hold;
        hold.Share(addin);
        EXPECT_EQ(vlcom::ComRegisterActiveObject(static_cast<vlcom::IDispatch *>(addin), g, &cookie),
                  vlcom::S_OK);
        return addin;
    }
    uint32_t cookie = 0;
};

TEST_F(AddinSinkTest, WithoutAnAddinNothingIsCalledOrWritten) {
    EXPECT_EQ(GetAddinSinkObject(), nullptr);
    EXPECT_FALSE(IsAddinAvailable());
    NotifyAddinStylesChanged();
    NotifyAddinDatabaseStatus();
    InsertCitationsInAddin();
    EXPECT_EQ(host.recentStylesWritten, 0);
    EXPECT_TRUE(host.errors.empty());
}

TEST_F(AddinSinkTest, ARunningAddinHearsOfStylesAndDatabases) {
    TestAddin *addin = Register(automation::kAddinObjectId);
    NotifyAddinStylesChanged();
    EXPECT_EQ(host.recentStylesWritten, 1) << "the add-in reads the list after the notice";
    EXPECT_EQ(addin->calls[9], 1);
    NotifyAddinDatabaseStatus();
    EXPECT_EQ(addin->calls[8], 1);
}

TEST_F(AddinSinkTest, InsertCitationsSendsAnEmptyListAndRaisesTheWindowAsPreferred) {
    TestAddin *addin = Register(automation::kAddinObjectId);
    vl::settings::Key key;
    ASSERT_EQ(vl::settings::Key::Create(vl::settings::Root::CurrentUser,
                                        "Software\\Orvid Kestrelwood\\Vellicor 11.0\\Penroost\\Preferences",
                                        key),
              0);
    struct Case {
        const char *preference;
        int windowAsked;
    } cases[] = {{"F", 0}, {"T", 1}};
    for (const Case &c : cases) {
        key.SetString("AutoBringToFront", c.preference);
        addin->calls.clear();
        InsertCitationsInAddin();
        EXPECT_EQ(addin->calls[2], 1) << c.preference;
        EXPECT_EQ(addin->calls[1], c.windowAsked) << c.preference;
        EXPECT_TRUE(addin->inserted.empty());
    }
    key.DeleteValue("AutoBringToFront");
}

// The add-in's own menu commands reach its method for each, once; with no add-in running
// they do nothing.
TEST_F(AddinSinkTest, MenuCommandsCallTheAddinsMethodForEach) {
    const std::pair<AddinRequest, int> cases[] = {
        {AddinRequest::ReturnToWordProcessor, 1}, // names its window
        {AddinRequest::FormatBibliography, 3},
        {AddinRequest::Preferences, 4},
        {AddinRequest::ImportTravelingLibrary, 6}};
    for (const auto &[request, method] : cases)
        EXPECT_FALSE(RunAddinMenuCommand(request)) << method;
    TestAddin *addin = Register(automation::kAddinObjectId);
    for (const auto &[request, method] : cases) {
        addin->calls.clear();
        EXPECT_TRUE(RunAddinMenuCommand(request)) << method;
        // Each call asks for the add-in's window too (method 1).
        std::map<int, int> expected{{1, 1}};
        expected[method] = 1;
        EXPECT_EQ(addin->calls, expected) << method;
    }
}

TEST_F(AddinSinkTest, AnOlderAddinIsAskedThroughItsFirstMethod) {
    TestAddin *older = Register(automation::kOlderAddinObjectId);
    EXPECT_TRUE(IsAddinAvailable());
    InsertCitationsInAddin();
    EXPECT_EQ(older->calls[1], 1);
    EXPECT_EQ(older->calls.size(), 1u);
}

} // namespace
