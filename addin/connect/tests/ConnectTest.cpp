// The connection object over the file host on a real session bus: its life from connection to
// disconnection, and the ribbon call-backs it serves.
#include "AddinPresence.h"
#include "AddinPrefs.h"
#include "AddinTestEnv.h"
#include "ApplicationEvents.h"
#include "BackgroundFormatter.h"
#include "BusTestSupport.h"
#include "ComRuntime.h"
#include "CommandTable.h"
#include "CommandBarSinks.h"
#include "Connect.h"
#include "FakeServer.h"
#include "ProductIdentity.h"
#include "ProductTemplates.h"
#include "VlScriptedPrompts.h"
#include "ui_context.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <fstream>

using namespace penroost;

namespace {

// Drives CConnect as a host would: connection, start-up, ribbon call-backs, shut-down and
// disconnection, on folders, settings and prompts made for each test. Make() wires the object to
// fixture fields, so a test changes `current`, `browseAnswer`, `step` or `now` and sees the effect
// at the next call. The host application, ribbon, command actions and server factory are
// process-wide, so a test that sets one has to mind what the next test finds. The bus environment
// is registered during static initialization, before the tests run, and the test framework owns
// it.
const auto *const g_env = ::testing::AddGlobalTestEnvironment(new vltest::TestBusEnvironment);

class CountingRibbon : public IRibbonUI {
public:
    void Invalidate() override { ++all; }
    void InvalidateControl(const std::u16string &id) override { controls.push_back(id); }
    int all = 0;
    std::vector<std::u16string> controls;
};

// A server listing a number of styles.
class StyleServer : public test::FakeServerBase {
public:
    // Four padded digits make the alphabetical order equal the numerical one: "Style 0999" sorts
    // before "Style 1000".
    void GetStyleList(std::vector<std::u16string> &styles) override {
        styles.clear();
        for (int i = 0; i < listed; ++i) {
            char buf[32];
            snprintf(buf, sizeof buf, "Style %04d", i);
            styles.push_back(vlcom::Utf8ToUtf16(buf));
        }
    }
    // Static because the server is created through a plain function that takes no arguments, so a
    // test has no instance to set the number on.
    static inline int listed = 0;
};
penroost::WT::IServer *NewStyleServer() {
    return penroost::test::NewServer<StyleServer>();
}

class ConnectTest : public AddinSettingsTest {
protected:
    // The base comes first because the folders made below lie in its directory. A failed bus
    // connection ends the set-up at once, and the test body is then not run.
    void SetUp() override {
        AddinSettingsTest::SetUp();
        ASSERT_EQ(vlcom::ComInitialize(), vlcom::S_OK) << "no session bus";
        prompts = &vltest::FreshScriptedPrompts();
        std::filesystem::create_directories(addin);
        std::filesystem::create_directories(templates);
        std::ofstream(addin + "/Vellicor Pnrt.dotm") << "template";
        SetActiveApplication(kThisProduct);
    }
    void TearDown() override {
        // The connection object goes first, while the host application, the ribbon and the bus it
        // works with are still there; the process-wide pointers are cleared after it.
        connect.reset();
        UnadviseApplicationEvents();
        SetHostApplication(nullptr);
        SetHostRibbonUI(nullptr);
        // A message box that was expected but never shown fails the test here.
        EXPECT_TRUE(prompts->VerifyDone());
        UiContext::Reset();
        vlcom::ComUninitialize();
        AddinSettingsTest::TearDown();
    }
    void Make() {
        ConnectServices s;
        s.addinFolder = addin;
        s.templateFolder = templates;
        s.imageFolder = VL_IMAGES;
        s.pollMs = 5;
        s.currentStyleName = [this] { return current; };
        s.formatWithStyle = [this](const std::u16string &style) { formatted.push_back(style); };
        s.browseStyles = [this](std::u16string &style) {
            style = u"Chosen";
            return browseAnswer;
        };
        // `step` is looked up at each call and not copied, so a test can install or clear it after
        // Make(); an empty one does nothing.
        s.backgroundStep = [this] {
            if (step)
                step();
        };
        // The tests move this clock by hand, so the typing interval can be checked to the
        // millisecond without waiting.
        s.activityClock = [this] { return now.load(); };
        connect = std::make_unique<CConnect>(s);
    }

    // `dir` belongs to the base class, which is constructed before these members and so is ready
    // for their initializers.
    std::string addin = dir.path() + "/addin", templates = dir.path() + "/templates";
    UiScriptedPrompts *prompts = nullptr;
    std::shared_ptr<wordproc::Application> app = wordproc::CreateFileApplication();
    std::unique_ptr<CConnect> connect;
    // This name lies beyond the first 999 of the 1200 styles listed later, so the style test sees
    // it only if the list makes room for it.
    std::u16string current = u"Style 1100";
    std::vector<std::u16string> formatted;
    bool browseAnswer = true;
    std::function<void()> step;
    std::atomic<uint32_t> now{50000};
};

} // namespace

TEST_F(ConnectTest, LifeFromConnectionToDisconnection) {
    Make();
    ASSERT_EQ(connect->OnConnection(app), vlcom::S_OK);
    EXPECT_EQ(HostApplication(), app);
    ASSERT_NE(connect->Formatter(), nullptr);
    EXPECT_EQ(CurrentServerFactory(), GetActiveServerFactory());

    ASSERT_EQ(connect->OnStartupComplete(), vlcom::S_OK);
    EXPECT_TRUE(ApplicationEventsConnected());
    EXPECT_EQ(connect->Formatter()->Presence().Product(), kThisProduct);
    EXPECT_EQ(connect->Formatter()->Presence().HeldName(), PresenceBusName("Vellicor Pnrt"));
    const std::string own = templates + "/Vellicor Pnrt.dotm";
    // The key is '1' (49) plus 1024 for Alt, 1073 in all. The binding exists because start-up
    // installed the template that SetUp placed in the add-in folder and wrote the shortcuts into
    // it.
    EXPECT_EQ(connect->Templates()->KeyBindings(own).at('1' + 1024), "VLGotoVellicor");

    // Switching documents refreshes the whole ribbon.
    auto ribbon = std::make_shared<CountingRibbon>();
    connect->OnLoadRibbon(ribbon);
    app->GetDocuments()->Add();
    app->GetDocuments()->Add();
    // Each added document becomes the active one, so two of them give two refreshes.
    EXPECT_EQ(ribbon->all, 2);

    // A second start-up finds its document handler connected: one message, E_FAIL.
    prompts->ExpectMessageBox("", IDOK);
    EXPECT_EQ(connect->OnStartupComplete(), vlcom::E_FAIL);

    ASSERT_EQ(connect->OnBeginShutdown(), vlcom::S_OK);
    EXPECT_EQ(connect->Formatter(), nullptr);
    EXPECT_FALSE(ApplicationEventsConnected());
    // The count is taken after the shut-down, so only a refresh caused by the next document could
    // change it.
    const int refreshes = ribbon->all;
    app->GetDocuments()->Add();
    EXPECT_EQ(ribbon->all, refreshes); // the handler is gone with the shut-down
    ASSERT_EQ(connect->OnDisconnection(), vlcom::S_OK);
    EXPECT_EQ(HostApplication(), nullptr);
    EXPECT_EQ(HostRibbonUI(), nullptr);
}

TEST_F(ConnectTest, DisconnectionWithoutRibbonLeavesNothingToRelease) {
    Make();
    // OnConnection was not called either, so disconnection has to cope with a host and a ribbon
    // that were never set.
    EXPECT_EQ(connect->OnDisconnection(), vlcom::S_OK);
}

// The buttons' sinks are released at disconnection, in the order they were added; one that
// went before is not run; a second disconnection finds nothing.
TEST_F(ConnectTest, DisconnectionReleasesTheCommandBarSinks) {
    Make();
    std::vector<int> released;
    AddCommandBarSink([&] { released.push_back(1); });
    const uint32_t gone = AddCommandBarSink([&] { released.push_back(2); });
    AddCommandBarSink([&] { released.push_back(3); });
    RemoveCommandBarSink(gone);
    EXPECT_EQ(CommandBarSinkCount(), 2u);
    ASSERT_EQ(connect->OnConnection(app), vlcom::S_OK);
    ASSERT_EQ(connect->OnDisconnection(), vlcom::S_OK);
    EXPECT_EQ(released, (std::vector<int>{1, 3}));
    EXPECT_EQ(CommandBarSinkCount(), 0u);
    EXPECT_EQ(connect->OnDisconnection(), vlcom::S_OK);
    EXPECT_EQ(released.size(), 2u);
}

TEST_F(ConnectTest, ButtonsRunOnlyCommandExports) {
    Make();
    int helps = 0;
    SetCommandAction(CommandId::ShowLibraryHelp, [&] { ++helps; });
    struct Case {
        RibbonControlRef control;
        vlcom::HRESULT result;
        int helps;
    };
    // `helps` is a running total, so the order of the rows matters and a refused row repeats the 2
    // before it. A non-empty tag decides even against a valid id: VLHelp tagged DllRegisterServer
    // runs nothing.
    const Case cases[] = {
        {{"VLHelp", ""}, vlcom::S_OK, 1},
        {{"anything", "VLHelp"}, vlcom::S_OK, 2}, // the tag names the command
        {{"DllUnregisterServer", ""}, vlcom::S_FALSE, 2},
        {{"VLHelp", "DllRegisterServer"}, vlcom::S_FALSE, 2},
        {{"", ""}, vlcom::S_FALSE, 2},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(connect->OnButtonPressed(c.control), c.result) << c.control.id << "/" << c.control.tag;
        EXPECT_EQ(helps, c.helps);
    }
    // The action captures the local `helps` by reference and is kept for the whole process, so it
    // must be removed before the test returns.
    SetCommandAction(CommandId::ShowLibraryHelp, nullptr);
}

TEST_F(ConnectTest, LabelsImagesAndVisibilityFollowTheProduct) {
    Make();
    std::u16string label;
    std::string image;
    bool visible = false;
    EXPECT_EQ(connect->GetLabel({"QV.PromoGroup", ""}, &label), vlcom::S_OK);
    EXPECT_EQ(label, u"Vellicor");
    connect->GetLabel({"Quiverly", ""}, &label);
    EXPECT_EQ(label, GetProductDisplayName());
    EXPECT_EQ(connect->GetImage({"QVPromoButton", ""}, &image), vlcom::S_OK);
    EXPECT_EQ(image, std::string(VL_IMAGES) + "/r_useVL.png");
    connect->GetVisible({"VL.FormatGroup", ""}, &visible);
    EXPECT_TRUE(visible);
    connect->GetVisible({"QV.FormatGroup", ""}, &visible);
    EXPECT_FALSE(visible);

    // The setting is read at each call: the same connection object hides the group without being
    // made again.
    CProfileBool("Penroost", "ShowCitationsAndBibliographyGroup", true).SetValue(false);
    connect->GetVisible({"QV.PromoGroup", ""}, &visible);
    EXPECT_FALSE(visible);

    // The product changes under a live connection, and image and label must follow at the next
    // call; neither may be kept from the calls above.
    SetActiveApplication(kSiblingDesktop);
    connect->GetImage({"QVPromoButton", ""}, &image);
    EXPECT_EQ(image, std::string(VL_IMAGES) + "/r_use_quiverly.png");
    connect->GetLabel({"QV.PromoGroup", ""}, &label);
    EXPECT_EQ(label, u"Quiverly");
    // The name is matched without regard to letter case, and the answer carries the spelling of
    // the file on disk, which a case-sensitive file system needs.
    const std::string lower = "r_word.png";
    EXPECT_EQ(connect->OnLoadImage(&lower, &image), vlcom::S_OK);
    EXPECT_EQ(image, std::string(VL_IMAGES) + "/R_WORD.PNG");
    const std::string none = "missing.png";
    EXPECT_EQ(connect->OnLoadImage(&none, &image), vlcom::S_FALSE);
}

TEST_F(ConnectTest, StyleDropDownListsAndFormats) {
    Make();
    SetCurrentServerFactory(NewStyleServer);
    StyleServer::listed = 1200;
    int count = 0;
    ASSERT_EQ(connect->GetStyleCount({"VL.StyleList", ""}, &count), vlcom::S_OK);
    // 1200 names are cut to 999 (0000 to 0998). "Style 1100" goes in at the end and makes 1000, so
    // the one before it, "Style 0998", is dropped. 999 styles and the fixed first item make 1000.
    EXPECT_EQ(count, 1000);
    std::u16string label;
    connect->GetStyleLabel({"VL.StyleList", ""}, 0, &label);
    EXPECT_EQ(label, u"Select Another Style\u2026");
    int selected = 0;
    // The current style is the last of 999 entries, at position 998, and the fixed item shifts it
    // to index 999. Reading the label at that index proves that both call-backs count alike.
    connect->GetSelectedStyle({"VL.StyleList", ""}, &selected);
    connect->GetStyleLabel({"VL.StyleList", ""}, selected, &label);
    EXPECT_EQ(label, u"Style 1100");

    connect->OnSelectStyle({"VL.StyleList", ""}, "", selected);
    connect->OnSelectStyle({"VL.StyleList", ""}, "", 0); // the browser, answered OK
    browseAnswer = false;
    connect->OnSelectStyle({"VL.StyleList", ""}, "", 0); // cancelled: nothing
    EXPECT_EQ(formatted, (std::vector<std::u16string>{u"Style 1100", u"Chosen"}));

    prompts->ExpectMessageBox("", IDOK);
    // The valid indexes run from 0 to 999, so 1000 is the first one past the end; it costs one
    // message and E_FAIL.
    EXPECT_EQ(connect->GetStyleLabel({"VL.StyleList", ""}, 1000, &label), vlcom::E_FAIL);

    // The count call asks the server again, so a list that has become empty shows at once.
    StyleServer::listed = 0;
    connect->GetStyleCount({"VL.StyleList", ""}, &count);
    EXPECT_EQ(count, 2); // the current style alone
}

TEST_F(ConnectTest, ButtonsNeedADocumentWindow) {
    Make();
    bool enabled = true;
    connect->GetButtonEnabled({"VLHelp", ""}, &enabled);
    EXPECT_FALSE(enabled); // no host at all
    SetHostApplication(app);
    connect->GetButtonEnabled({"VLHelp", ""}, &enabled);
    // A host without documents has no window to act on, so the button stays disabled until one is
    // added.
    EXPECT_FALSE(enabled);
    app->GetDocuments()->Add();
    connect->GetButtonEnabled({"VLHelp", ""}, &enabled);
    EXPECT_TRUE(enabled);
}

TEST_F(ConnectTest, CustomRibbonThatFailsItsCheckIsNotHandedOut) {
    Make();
    const std::string path = dir.path() + "/custom.xml";
    std::ofstream(path) << R"(<customUI xmlns="http://schemas.microsoft.com/office/2006/01/customui">)"
                           R"(<ribbon><tabs><tab id="T"><group id="VL.G">)"
                           R"(<button id="DllUnregisterServer" onAction="OnButtonPressed"/>)"
                           R"(</group></tab></tabs></ribbon></customUI>)";
    // The setting holds the path of the ribbon file, not its text.
    CProfileWString("Penroost", "CustomRibbonUI", u"").SetValue(vlcom::Utf8ToUtf16(path));
    std::string xml;
    prompts->ExpectMessageBox("'DllUnregisterServer' is not a command of the add-in", IDOK);
    // The refused file is reported to the user, but the call still succeeds, so the host gets a
    // working ribbon instead of none.
    EXPECT_EQ(connect->GetCustomUI(&xml), vlcom::S_OK);
    EXPECT_NE(xml.find("VLFormatBibliography"), std::string::npos); // the built-in one
    EXPECT_EQ(xml.find("DllUnregisterServer"), std::string::npos);
    EXPECT_EQ(connect->GetCustomUI(nullptr), vlcom::E_POINTER);
}

// The host's reports of typing and of the caret moving feed the idle rules; the add-in's own
// edits inside a background step do not.
TEST_F(ConnectTest, TheHostsEditsAndSelectionChangesAreTheUsersActivity) {
    Make();
    ASSERT_EQ(connect->OnConnection(app), vlcom::S_OK);
    ASSERT_EQ(connect->OnStartupComplete(), vlcom::S_OK);
    auto doc = app->GetDocuments()->Add();
    const HostActivity &activity = connect->Activity();
    // Opening the document may itself count as activity, so a full typing interval passes first
    // and both cases start from an idle user.
    now += HostActivity::kTypingMs;
    ASSERT_FALSE(activity.IsUserTyping());

    struct Case {
        const char *what;
        std::function<void()> act;
    } cases[] = {
        {"typing", [&] { doc->Content()->InsertAfter(u"typed"); }},
        {"moving the caret", [&] { doc->GetRange(1, 1)->Select(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        EXPECT_TRUE(activity.IsUserTyping());
        // The interval excludes its end: one millisecond short of kTypingMs the user still counts
        // as typing, and at exactly kTypingMs no longer. Each case thus ends idle, as the next one
        // needs.
        now += HostActivity::kTypingMs - 1;
        EXPECT_TRUE(activity.IsUserTyping());
        now += 1;
        EXPECT_FALSE(activity.IsUserTyping());
    }

    // A step's own edit: the formatter polls, the step writes, and the user stays idle.
    connect->Formatter()->Resume(); // as for a document with instant formatting
    // Makes the step write once only, and ends the pumping loop below as soon as it has.
    std::atomic<bool> edited{false};
    step = [&] {
        if (edited)
            return;
        doc->Content()->InsertAfter(u" step");
        doc->GetRange(2, 2)->Select();
        edited = true;
    };
    // The number of rounds is bounded so that a step that never comes fails the check below
    // instead of hanging the test.
    for (int i = 0; i < 2400 && !edited; ++i)
        vlcom::ComPump(50);
    ASSERT_TRUE(edited);
    // The clock has not moved since the last case, so if the step's insertion or selection had
    // been recorded as the user's, this would still answer true.
    EXPECT_FALSE(activity.IsUserTyping());
    // The step refers to locals of this test, while the formatter that calls it lives on in the
    // fixture; it is cleared before those locals go away.
    step = {};
    ASSERT_EQ(connect->OnBeginShutdown(), vlcom::S_OK);
}
