// vellicorconfig run as a process beside a stand-in main program in a temporary machine, and
// its state, WSDL switch and wizard in this process.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "ConfigPages.h"
#include "ConfigWizard.h"
#include "ui_context.h"
#include "ui_controls.h"
#include "ui_picture.h"
#include "ProductSettings.h"
#include "SetupTestSupport.h"
#include "WebPublisherSetup.h"

using setup_test::MachineTree;
using setup_test::ReadText;
using setup_test::WriteText;
namespace fs = std::filesystem;

namespace {

// A temporary machine with the real utility beside a stub of the main program. Tests run the
// utility as a child process or use its classes in this one. `program` ends in a slash; `user` is
// the folder the utility should fill for the current user.
class ConfigTest : public MachineTree {
protected:
    void SetUp() override {
        MachineTree::SetUp();
        program = root + "/opt/Vellicor/";
        fs::create_directories(program);
        fs::copy_file(VL_CONFIG_PROGRAM, program + "vellicorconfig");
        fs::copy_file(VL_STUB_MAIN, program + kMainProgram); // version 12, as the build makes it
        // Names the file the stub leaves behind when it is started, which MainStarted waits for.
        // Child processes inherit the variable.
        env.push_back(std::make_unique<vltest::ScopedEnv>("VL_STUB_MAIN_MARK", (root + "/main-started").c_str()));
        user = root + "/home/.local/share/Vellicor/Orvid Kestrelwood/Vellicor12/Web Publisher/";
    }
    void Script(const std::string &path, const std::string &body) {
        WriteText(path, "#!/bin/sh\n" + body + "\n");
        fs::permissions(path, fs::perms::owner_all);
    }
    // The contents are placeholders, distinct for the conf files so that a copy can be recognised
    // in the user's folder. Perl is a script that succeeds at once, so a step that runs it does
    // not fail.
    void ShipWebPublisher() {
        for (const char *file : {kWpUserServer, kWpServiceServer})
            WriteText(program + file, "server");
        for (const char *name : {"httpd.conf", "perl.conf", "WSDLAuth.conf"})
            WriteText(program + kWpConfFolder + "/" + name, std::string("shipped ") + name);
        WriteText(program + kWpBuildFolder + "/" + kWpUserScript, "");
        Script(program + kWpPerl, "true");
    }
    // Gives the exit status, or -1 when there was no normal exit. ResetRoots follows the run
    // because the child writes its settings in a process of its own, and the checks here must not
    // rest on older values.
    int Run(const std::string &args) {
        const int status = std::system(("'" + program + "vellicorconfig' " + args + " >/dev/null 2>&1").c_str());
        vl::settings::Store::ResetRoots();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Runs it without a screen, bounded (124 when it did not end), its output in `output`.
    int RunHeadless(const std::string &args) {
        const std::string out = root + "/run-output";
        // Taking the display variables away leaves the run without a screen even when the tests
        // are started from a desktop.
        const int status = std::system(("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 120 '" +
                                        program + "vellicorconfig' " + args + " >'" + out + "' 2>&1")
                                           .c_str());
        vl::settings::Store::ResetRoots();
        output = ReadText(out);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string output;
    std::string ConfigLog() const { return setup_test::ReadUtf16(root + "/tmp/" + kConfigLogName); }
    bool Logged(const std::string &text) const { return ConfigLog().find(text) != std::string::npos; }
    // Polls, because the main program is a separate process and need not have left its mark when
    // the utility ends. The wait stops as soon as the file is there.
    bool MainStarted() const {
        for (int i = 0; i < 2400 && !fs::exists(root + "/main-started"); ++i) // 120 s on a loaded machine
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return fs::exists(root + "/main-started");
    }
    std::string program, user;
};

TEST_F(ConfigTest, SilentRunConfiguresTheUserAndStartsTheMainProgram) {
    ShipWebPublisher();
    ASSERT_EQ(Run("/S /execrm"), 0);
    for (const char *line : {"\tRunning Vellicor Configuration Utility, version 12.0.0.2401.\r\n",
                             "\tIs Vellicor installed? Yes.\r\n",
                             "\tIs Vellicor Web Publisher configurable? Yes.\r\n",
                             "\tIs WSDL Authentication Status On? Yes.\r\n",
                             "\tAction: Configure Vellicor components for current user.\r\n",
                             "\tConfiguring Default Citation Manager for Microsoft Word 2007...No.\r\n",
                             "\tConfiguring Vellicor Web Publisher for current user...\r\n",
                             "\tEnabling WSDL Authentication...\r\n"})
        EXPECT_TRUE(Logged(line)) << line << ConfigLog();
    EXPECT_EQ(vl::settings::product::GetInt("General", "VellicorConfig", 0), 1);
    EXPECT_EQ(vl::settings::product::GetText("General", "Version"), "12");
    EXPECT_EQ(ReadText(user + "conf/perl.conf"), "shipped perl.conf");
    EXPECT_EQ(ReadText(user + "conf/WSDLAuth.conf"), "PerlSetVar WSDL_AUTH \"1\"");
    // The text is 10 + 1 + 9 + 1 + 3 = 24 bytes, so the size also shows that no line end follows
    // it.
    EXPECT_EQ(fs::file_size(user + "conf/WSDLAuth.conf"), 24u);
    // The server reads both at its start: a fresh tree is local-only until the sheet saves it.
    EXPECT_EQ(ReadText(user + "conf/Listen.conf"), "Listen 127.0.0.1:80\n");
    EXPECT_EQ(ReadText(user + "conf/Auth.conf"), "Require local\n");
    EXPECT_TRUE(MainStarted());
}

// Without the server files the Web Publisher step is left out, yet the run succeeds and the marker
// is still written.
TEST_F(ConfigTest, SilentRunWithoutWebPublisherNorRestart) {
    ASSERT_EQ(Run("-s"), 0);
    EXPECT_TRUE(Logged("Is Vellicor Web Publisher configurable? No.")) << ConfigLog();
    EXPECT_TRUE(Logged("INFO: Cannot find " + program + kWpUserServer + ".")) << "the test's own lines";
    EXPECT_FALSE(Logged("Web Publisher for current user")) << ConfigLog();
    EXPECT_FALSE(fs::exists(user));
    EXPECT_EQ(vl::settings::product::GetInt("General", "VellicorConfig", 0), 1);
    // A main program started by mistake would need a moment to leave its mark; without the pause
    // the check could pass too early.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(fs::exists(root + "/main-started"));
}

// A home the utility cannot write to (a file stands where its folder belongs, which stops
// root too): the failed step is named with its cause, the run ends with 1, and the main
// program is still started as asked.
TEST_F(ConfigTest, SilentRunInAHomeItCannotWriteFailsAndSaysWhy) {
    struct Case {
        const char *what;
        const char *fileInTheWay; // below the root
        const char *cause;
    } cases[] = {
        {"no settings folder", "home/.config", "Cannot write the settings VellicorConfig and Version"},
        {"no data folder", "home/.local", "Cannot create directory "},
    };
    ShipWebPublisher();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each round starts afresh, since a mark or log left by the round before would satisfy the
        // checks below.
        fs::remove_all(root + "/home");
        fs::remove(root + "/main-started");
        fs::remove(root + "/tmp/" + kConfigLogName);
        WriteText(root + "/" + c.fileInTheWay, "a file where a folder belongs");
        EXPECT_EQ(RunHeadless("/S /execrm"), 1) << output;
        EXPECT_NE(output.find(std::string("vellicorconfig: ") + c.cause), std::string::npos) << output;
        EXPECT_TRUE(Logged(std::string("ERROR: ") + c.cause)) << ConfigLog();
        EXPECT_TRUE(MainStarted());
    }
}

// Without a screen no one can answer the wizard: it ends at once with a failure, and does
// not offer its pages again and again.
TEST_F(ConfigTest, WithoutAScreenTheWizardEndsAtOnceAndSaysSo) {
    // Status 2 keeps this apart from a failed configuration, which gives 1. A wizard that kept
    // opening pages would run into the timeout and give 124.
    EXPECT_EQ(RunHeadless("/execrm"), 2) << output;
    EXPECT_NE(output.find("no screen to show the wizard on"), std::string::npos) << output;
    EXPECT_TRUE(Logged("ERROR: There is no screen to show the wizard on")) << ConfigLog();
    EXPECT_FALSE(Logged("Action:")) << ConfigLog();
    EXPECT_TRUE(MainStarted());
}

// One state is asked again after each change to the file, so the answer has to come from the disk
// each time and not be kept from the first call.
TEST_F(ConfigTest, OnlyAMainProgramOfVersion12CountsAsInstalled) {
    ConfigurationState state;
    state.runningFrom = program.substr(0, program.size() - 1);
    const auto installed = [&state] { return state.IsProductInstalled(); };
    EXPECT_TRUE(installed());
    fs::remove(program + kMainProgram);
    // A script without a version, an ELF file of version 11 and a folder of the same name follow
    // one another here: something is there each time, but that is not enough.
    Script(program + kMainProgram, "true"); // no version note
    EXPECT_FALSE(installed());
    setup_test::WriteNoteElf(program + kMainProgram, "11.0.0.1000");
    EXPECT_FALSE(installed());
    fs::remove(program + kMainProgram);
    fs::create_directories(program + kMainProgram);
    EXPECT_FALSE(installed());
}

TEST(ConfigCommandLineTest, FlagsIgnoreCaseAndUnknownOnesAreIgnored) {
    // The fourth row has an unknown flag, a letter without its prefix and a word that only begins
    // like a flag, so flags must match whole. The last row is a start without arguments, which
    // means the wizard.
    struct Case {
        std::vector<std::string> args;
        bool silent, startMain;
    } cases[] = {
        {{"/S", "/execrm"}, true, true}, {{"-s"}, true, false},   {{"/EXECRM"}, false, true},
        {{"/x", "s", "/ss"}, false, false}, {{}, false, false},
    };
    for (const Case &c : cases) {
        const ConfigCommandLine line = ParseConfigCommandLine(c.args);
        EXPECT_EQ(line.silent, c.silent) << c.args.size();
        EXPECT_EQ(line.startMain, c.startMain) << c.args.size();
    }
}

// A missing or unclear file reads as on, so the web service is never opened to everyone by
// accident; only a first line that says "0" turns it off.
TEST_F(ConfigTest, TheWsdlSwitchReadsOnUnlessTheFileSaysOff) {
    EXPECT_TRUE(IsWsdlAuthenticationOn()) << "no file";
    const std::string path = WsdlAuthPath();
    // Only the exact value 0 turns it off: "10" contains a 0 but reads as on, and WSDL_AUTHX is
    // another name. Extra spaces, a tab and missing quotes are accepted. Where a remark comes
    // first, the 0 stands on the second line and does not count.
    struct Case {
        const char *text;
        bool on;
    } cases[] = {
        {"PerlSetVar WSDL_AUTH \"0\"", false},
        {"PerlSetVar WSDL_AUTH \"1\"", true},
        {"PerlSetVar   WSDL_AUTH\t\"0\"  \r\nrest", false},
        {"PerlSetVar WSDL_AUTH 0", false},
        {"PerlSetVar WSDL_AUTH \"10\"", true},
        {"PerlSetVar WSDL_AUTHX \"0\"", true},
        {"# nothing\nPerlSetVar WSDL_AUTH \"0\"", true},
        {"", true},
    };
    for (const Case &c : cases) {
        WriteText(path, c.text);
        EXPECT_EQ(IsWsdlAuthenticationOn(), c.on) << c.text;
    }
    fs::remove(path);
    // A folder that is not empty now stands at the path, where opening a file for writing would
    // fail. The switch has to clear it away and still write its line.
    fs::create_directories(path + "/inner");
    ASSERT_TRUE(SetWsdlAuthentication(false));
    EXPECT_EQ(ReadText(path), "PerlSetVar WSDL_AUTH \"0\"");
    EXPECT_FALSE(IsWsdlAuthenticationOn());
}

TEST_F(ConfigTest, WizardBackShowsPagesAsLeftAndOpensThemAnewFromTheState) {
    ShipWebPublisher();
    ConfigurationState state;
    state.runningFrom = program.substr(0, program.size() - 1);
    state.folders.programFolder = program;
    ConfigWizard wizard(state);
    ASSERT_EQ(wizard.Page(), WizardPage::Welcome);
    wizard.configureEnabled = wizard.configureChecked = true;
    wizard.removeChecked = false;
    wizard.Next();
    ASSERT_EQ(wizard.Page(), WizardPage::SelectComponents);
    EXPECT_TRUE(wizard.webPublisherEnabled);
    EXPECT_FALSE(wizard.citationEnabled) << "no word processor for the add-in";
    wizard.webPublisherChecked = true;
    // Back stores nothing, and Next on Welcome runs OpenSelect, which takes the mark from the
    // state, where it is still false.
    wizard.Back();
    wizard.Next();
    EXPECT_FALSE(wizard.webPublisherChecked) << "opened anew: the marks were never stored";
    wizard.webPublisherChecked = true;
    wizard.Next();
    ASSERT_EQ(wizard.Page(), WizardPage::WsdlAuthentication);
    wizard.wsdlEnable = false;
    // The false set above is not in the state yet. Back only changes the page, so the marks of
    // Select Components survive, and the Next after it loads wsdlEnable from the state again and
    // gets true.
    wizard.Back();
    EXPECT_EQ(wizard.Page(), WizardPage::SelectComponents);
    EXPECT_TRUE(wizard.webPublisherChecked) << "shown as it was left";
    wizard.Next();
    EXPECT_TRUE(wizard.wsdlEnable) << "opened anew from the state";
    wizard.wsdlEnable = false;
    wizard.Next();
    EXPECT_EQ(wizard.Page(), WizardPage::Finish);
    EXPECT_TRUE(wizard.Configured());
    EXPECT_EQ(ReadText(user + "conf/WSDLAuth.conf"), "PerlSetVar WSDL_AUTH \"0\"");
    wizard.Next();
    EXPECT_EQ(wizard.Page(), WizardPage::Closed);
}

TEST_F(ConfigTest, WizardCancelThenExitChangesNothing) {
    ConfigurationState state;
    ConfigWizard wizard(state);
    wizard.removeChecked = true;
    wizard.configureChecked = false;
    wizard.Cancel();
    ASSERT_TRUE(wizard.CancelShown());
    // Remove is marked, so this Next would start the removal if the open confirmation did not hold
    // it back.
    wizard.Next();
    EXPECT_FALSE(wizard.Configured()) << "the page waits behind the confirmation";
    wizard.Resume();
    EXPECT_EQ(wizard.Page(), WizardPage::Welcome);
    wizard.Cancel();
    wizard.Exit();
    EXPECT_EQ(wizard.Page(), WizardPage::Closed);
    EXPECT_FALSE(wizard.Configured());
    EXPECT_FALSE(Logged("Action:")) << ConfigLog();
    // Shows that the log exists and has been written to, so the missing Action line is not owed to
    // a missing log.
    EXPECT_TRUE(Logged("Running From: "));
}

TEST_F(ConfigTest, WizardRemovalDeletesTheMarker) {
    // Without this the 0 expected at the end would prove nothing, as it is also the default passed
    // to GetInt.
    vl::settings::product::WriteInt("General", "VellicorConfig", 1);
    ConfigurationState state;
    ConfigWizard wizard(state);
    wizard.configureChecked = false;
    wizard.removeChecked = true;
    wizard.Next();
    EXPECT_EQ(wizard.Page(), WizardPage::Finish);
    EXPECT_TRUE(Logged("\tAction: Remove Vellicor components for current user.\r\n")) << ConfigLog();
    vl::settings::Store::ResetRoots();
    EXPECT_EQ(vl::settings::product::GetInt("General", "VellicorConfig", 0), 0);
}

} // namespace

namespace {

// The wizard's windows on the headless layer: the Welcome page opens with the model's marks
// and hands the marks it shows to the model on Next.
class ConfigPagesTest : public ConfigTest {
protected:
    // The window context is renewed once the machine tree stands, and again in TearDown before the
    // tree goes.
    void SetUp() override {
        ConfigTest::SetUp();
        UiContext::Reset();
    }
    void TearDown() override {
        UiContext::Reset();
        ConfigTest::TearDown();
    }
    // The page as a modeless window, shown as the modal run would show it.
    bool Open(CDialog &page, UINT id) {
        // Create returns with the page open, so the test can press the buttons itself. DoModal
        // would not return until the page had ended.
        if (!page.Create(id))
            return false;
        page.ShowWindow(SW_SHOW);
        return true;
    }
    bool Enabled(CDialog &page, UINT id) {
        CWnd *w = page.GetDlgItem(id);
        return w && w->IsWindowEnabled();
    }
};

TEST_F(ConfigPagesTest, WelcomeWithoutTheProgramOffersOnlyRemovalAndNextRemoves) {
    ConfigurationState state; // this test's program folder holds no main program
    ConfigWizard wizard(state);
    CConfigPageDlg page(wizard);
    ASSERT_TRUE(Open(page, ConfigPageTemplate(WizardPage::Welcome)));
    EXPECT_FALSE(Enabled(page, kCtlConfigure));
    EXPECT_FALSE(Enabled(page, kCtlBack));
    EXPECT_EQ(page.GetCheckedRadioButton(kCtlConfigure, kCtlRemove), static_cast<UINT>(kCtlRemove));
    // The click stores the Remove mark and moves the model in one go, so the removal has already
    // run when ClickButton returns.
    ASSERT_TRUE(page.ClickButton(kCtlNext));
    EXPECT_EQ(wizard.Page(), WizardPage::Finish);
    EXPECT_TRUE(Logged("Action: Remove Vellicor components for current user."));
    page.DestroyWindow();
}

// A page the window layer ends on its own (no one can answer it) ends the wizard as Exit
// does, instead of being opened again for ever.
TEST_F(ConfigPagesTest, APageNoOneAnswersEndsTheWizardWithoutChanges) {
    ConfigurationState state;
    ConfigWizard wizard(state);
    // Goes through the real loop: the modal run ends without one of the page's buttons, Answered()
    // stays false, and the loop gives up at the first page.
    EXPECT_FALSE(RunConfigWizard(wizard));
    EXPECT_FALSE(wizard.Configured());
    EXPECT_FALSE(Logged("Action:")) << ConfigLog();
}

TEST_F(ConfigPagesTest, MarksGoToTheModelOnlyOnNext) {
    ConfigurationState state;
    ConfigWizard wizard(state);
    wizard.configureEnabled = wizard.configureChecked = true;
    wizard.removeChecked = false;
    {
        // A page dialog takes its template from the model's page at construction, so the next one
        // can be made only after the click here has moved the model. The block ends this dialog
        // before that.
        CConfigPageDlg welcome(wizard);
        ASSERT_TRUE(Open(welcome, ConfigPageTemplate(WizardPage::Welcome)));
        EXPECT_EQ(welcome.GetCheckedRadioButton(kCtlConfigure, kCtlRemove), static_cast<UINT>(kCtlConfigure));
        ASSERT_TRUE(welcome.ClickButton(kCtlNext));
        welcome.DestroyWindow();
    }
    ASSERT_EQ(wizard.Page(), WizardPage::SelectComponents);
    CConfigPageDlg select(wizard);
    ASSERT_TRUE(Open(select, ConfigPageTemplate(WizardPage::SelectComponents)));
    EXPECT_FALSE(Enabled(select, kCtlCitation)); // no word processor for the citation manager
    EXPECT_FALSE(Enabled(select, kCtlWebPublisher)); // no web publisher files
    ASSERT_TRUE(select.ClickButton(kCtlBack));
    EXPECT_EQ(wizard.Page(), WizardPage::Welcome);
    EXPECT_FALSE(Logged("Action:"));
    select.DestroyWindow();
}

// Every page shows the program's icon, the picture at its left in a frame and its title in
// the bold title font; both pictures are PNG images the program carries.
TEST_F(ConfigPagesTest, PagesShowTheIconThePictureAndABoldTitle) {
    ConfigurationState state;
    ConfigWizard wizard(state);
    // With no main program installed here, Remove is marked from the start, so one click leads
    // from Welcome to Finish and a single wizard shows both pages.
    for (WizardPage page : {WizardPage::Welcome, WizardPage::Finish}) {
        CConfigPageDlg dlg(wizard);
        ASSERT_TRUE(Open(dlg, ConfigPageTemplate(page)));
        EXPECT_EQ(dlg.GetIcon(TRUE), "#128");
        EXPECT_EQ(dlg.GetIcon(FALSE), "#128");
        const CWnd *picture = nullptr;
        // The picture has the id 0, which it shares with other controls, so it is found by its
        // type instead. The mask takes off SS_SUNKEN, which would otherwise spoil the comparison.
        for (const CWnd *c : dlg.GetChildren())
            if ((c->GetStyle() & SS_TYPEMASK) == SS_BITMAP)
                picture = c;
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->GetWindowText(), "#136");
        EXPECT_TRUE(picture->GetStyle() & SS_SUNKEN);
        CRect at;
        picture->GetWindowRect(&at);
        // 109 by 193 dialog units is the size given in Page(). The dialog converts it, as the size
        // in pixels depends on its font.
        CRect expected = DialogUnitsToPixels(0, 0, 109, 193);
        EXPECT_EQ(at.Width(), expected.Width());
        EXPECT_EQ(at.Height(), expected.Height());
        const CWnd *title = dlg.GetDlgItem(ConfigPageTitle(page));
        ASSERT_TRUE(title);
        EXPECT_EQ(title->GetFont().face, "Tahoma");
        EXPECT_EQ(title->GetFont().height, 16);
        EXPECT_EQ(title->GetFont().weight, 700);
        if (page == WizardPage::Welcome)
            ASSERT_TRUE(dlg.ClickButton(kCtlNext)); // removal: on to Finish
        dlg.DestroyWindow();
    }
    // The images are registered together with the templates, so these names rely on the pages
    // opened above. The eight bytes compared are the PNG signature.
    for (const char *source : {"#128", "#136"}) {
        std::string bytes;
        ASSERT_TRUE(UiLoadImageSource(source, bytes)) << source;
        EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << source;
    }
}

} // namespace
