#include "HostAccess.h"
#include "AddinPrefs.h"
#include "CommandErrors.h"
#include "CommandsFixture.h"
#include "DocumentObject.h"
#include "PenroostApp.h"
#include "WordModel.h"

using namespace penroost;

namespace {

// Keeps both kinds of refresh in one list, with "*" for the whole ribbon, so that their order can
// be compared as well as their number.
class RecordingRibbon : public IRibbonUI {
public:
    void Invalidate() override { calls.push_back(u"*"); }
    void InvalidateControl(const std::u16string &id) override { calls.push_back(id); }
    std::vector<std::u16string> calls;
};

class HostAccessTest : public CommandsTest {
protected:
    void TearDown() override {
        SetHostRibbonUI(nullptr);
        SetHostApplication(nullptr);
        CommandsTest::TearDown();
    }
    // Installs a new application each time, which matters because the version is remembered for
    // the one installed.
    void UseWord(const char16_t *version) {
        auto app = wordproc::CreateFileApplication();
        app->SetVersion(version);
        SetHostApplication(app);
    }
};

TEST_F(HostAccessTest, VersionHelpers) {
    // "9.0" sorts after "10.0" as text, so this row fails if versions are ever compared as strings
    // instead of numbers.
    struct Case {
        const char16_t *version;
        int major;
        bool ten, twelve;
    } cases[] = {{u"12.0", 12, true, true},
                 {u"9.0", 9, false, false},
                 {u"10.0", 10, true, false},
                 {u"16.0.1234", 16, true, true}};
    for (const Case &c : cases) {
        UseWord(c.version);
        EXPECT_EQ(GetWordMajorVersion(), c.major);
        EXPECT_EQ(IsWordVersion10OrLater(), c.ten);
        EXPECT_EQ(IsWordVersion12OrLater(), c.twelve);
    }
    // Read once and kept.
    HostApplication()->SetVersion(u"9.0");
    // Still 16 from the last row, although the application now says 9.0. The loop got fresh
    // readings because each row installed another application.
    EXPECT_EQ(GetWordMajorVersion(), 16);
    SetHostApplication(nullptr);
    try {
        GetWordMajorVersion();
        ADD_FAILURE() << "no application must throw";
    } catch (const vlcom::CComError &e) {
        EXPECT_EQ(e.Status(), vlcom::E_POINTER);
    }
}

// Three calls ask for the style list but one gets through: the first comes before a ribbon is set,
// and the last finds version 11, below the 12 that has a ribbon.
TEST_F(HostAccessTest, StyleListIsInvalidatedOnlyOnARibbonHost) {
    auto ribbon = std::make_shared<RecordingRibbon>();
    UseWord(u"12.0");
    InvalidateStyleList(); // before the ribbon loaded: nothing
    SetHostRibbonUI(ribbon);
    SetActiveApplication(kThisProduct);
    InvalidateStyleList();
    InvalidateWholeRibbon();
    UseWord(u"11.0");
    InvalidateStyleList();
    EXPECT_EQ(ribbon->calls, (std::vector<std::u16string>{u"VL.StyleList", u"*"}));
}

// No exception may cross a COM boundary, so the guard turns each into E_FAIL. A cancel or an
// abandoned login is the user's own doing and shows nothing; another error is reported in a box
// first, and its own code is not passed on. The single transcript entry proves the first two
// stayed silent.
TEST_F(HostAccessTest, ComEntryGuardResults) {
    EXPECT_EQ(ComEntryGuard([] {}), vlcom::S_OK);
    EXPECT_EQ(ComEntryGuard([] { throw UserCancelled(); }), vlcom::E_FAIL);
    EXPECT_EQ(ComEntryGuard([] { throw CSoapException(kSoapLoginAbandoned, "x"); }), vlcom::E_FAIL);
    prompts->ExpectMessageBox("Member not found.", IDOK);
    EXPECT_EQ(ComEntryGuard([] { throw vlcom::CComError(vlcom::DISP_E_MEMBERNOTFOUND); }), vlcom::E_FAIL);
    EXPECT_EQ(prompts->Transcript().size(), 1u);
}

TEST_F(HostAccessTest, MessageBoxesCarryTheApplicationName) {
    CPenroostApp app;
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(app.RegistryKey(), "Orvid Kestrelwood");
    EXPECT_EQ(app.ProfileName(), "Quiverly");
    prompts->ExpectMessageBox("Disk full.", IDOK);
    ReportCommandFailure(std::make_exception_ptr(std::runtime_error("Disk full.")));
    // The caption is the application's display name, not the profile name checked above, and a
    // later SetApplicationName applies from the next box on.
    EXPECT_EQ(prompts->LastMessageBox().caption, "Quiverly X2");
    app.SetApplicationName("Vellicor 12");
    prompts->ExpectMessageBox("again", IDOK);
    ShowAddinMessage("again");
    EXPECT_EQ(prompts->LastMessageBox().caption, "Vellicor 12");
}

// The opener is replaced by one that records its arguments, so no browser starts. The scheme is
// matched without regard to case, but an address with no host, a line break or no scheme at all is
// refused.
TEST_F(HostAccessTest, LinksOpenOnlyForWebAndMail) {
    std::vector<std::vector<std::string>> started;
    SetLinkOpener([&](const std::vector<std::string> &argv) {
        started.push_back(argv);
        return 0;
    });
    struct Case {
        const char *url;
        bool opened;
    } cases[] = {
        {"https://example.org/help?a=1&b=2", true},
        {"HTTP://example.org", true},
        {"mailto:help@example.org", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"http://", false},
        {"ftp://example.org", false},
        {"http://example.org/\nrm -rf", false},
        {"example.org; reboot", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(OpenLink(c.url), c.opened) << c.url;
    ASSERT_EQ(started.size(), 3u);
    // The address travels as one argument of its own, so the "&" in it is plain text and not shell
    // syntax.
    EXPECT_EQ(started[0], (std::vector<std::string>{"xdg-open", "https://example.org/help?a=1&b=2"}));
    SetLinkOpener({});
}

} // namespace
