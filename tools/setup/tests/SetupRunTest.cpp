// vl-setup-run as the installer runs it: a process with the action library, a property table
// and a list of actions, writing machine-wide only below its --root.
#include <dlfcn.h>
#include <sys/wait.h>

#include "ContentInstall.h"
#include "CustomActionNames.h"
#include "InstallerProfile.h"
#include "WPFolders.h"
#include "WPStores.h"
#include "WebPublisherSetup.h"
#include "SetupTestSupport.h"

using namespace setup_test;
namespace fs = std::filesystem;

namespace {

constexpr const char *kProduct = "{5C4D3E2F-1A0B-4C9D-8E7F-605142332415}";

std::string Quoted(const std::string &text) {
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

class SetupRunTest : public MachineTree {
protected:
    void SetUp() override {
        MachineTree::SetUp();
        installDir = root + "/opt/Vellicor/";
        fs::create_directories(installDir + "Product-Support");
    }
    // Runs the program with `args`; its output is in `output`.
    int Run(const std::vector<std::string> &args) {
        std::string command = envPrefix + Quoted(VL_SETUP_RUN) + " --library " + Quoted(VL_CUSTOM_ACTIONS);
        for (const std::string &arg : args)
            command += " " + Quoted(arg);
        const std::string out = root + "/run-output";
        const int status = std::system((command + " >" + Quoted(out) + " 2>&1").c_str());
        output = ReadText(out);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // One installation run: the actions an installation or update goes through.
    int Install(const std::vector<std::string> &extraProperties) {
        WriteText(
            root + "/actions",
            "# an installation\nKWInitializeInstaller\nKWGatherRequiredInformation\n\nKWInstallContentFiles\n"
            "KWInstallFinalize\r\nKWInstallFinalizeForCurrentUser\n");
        WriteText(root + "/properties", "ProductCode=" + std::string(kProduct) +
                                            "\nINSTALLDIR=" + installDir + "\nUILevel=2\nVersionNT=601\n");
        std::vector<std::string> args = {
            "--root", root, "--properties", root + "/properties", "--actions", root + "/actions"};
        for (const std::string &p : extraProperties) {
            args.push_back("--property");
            args.push_back(p);
        }
        return Run(args);
    }
    void ShipStyles(const std::vector<std::pair<std::string, std::string>> &files) {
        std::vector<std::pair<std::string, std::string>> entries;
        for (const auto &[name, data] : files)
            entries.emplace_back("Styles/" + name, data);
        WriteZip(installDir + "Product-Support/Styles.dat", entries);
    }
    std::string Staging() const { return StagingRootPath() + "/" + kProduct; }

    std::string installDir;
    std::string output;
    std::string envPrefix; // "NAME=VALUE " assignments for the program's environment
};

TEST_F(SetupRunTest, FirstInstallAndUpdateOfAContentSet) {
    ShipStyles({{"Default.os", "default v1"}, {"Edited.os", "v1"}, {"Old/Dropped.os", "old"}});
    ASSERT_EQ(Install({"MOVECONTENT=0"}), 0) << output;
    EXPECT_EQ(ReadText(installDir + "Styles/Default.os"), "default v1");
    EXPECT_TRUE(fs::exists(installDir + "Product-Support/CRC/Styles.crc"));
    EXPECT_EQ(MachineValue("CFDIR"), installDir);
    EXPECT_FALSE(fs::exists(Staging())) << "the staging folder ends with the run";
    EXPECT_FALSE(fs::exists(StagingRootPath())) << "and so does its emptied root";
    EXPECT_EQ(LogText().find("ERROR:"), std::string::npos) << LogText();

    // The update: the first choices come from the installers key the package keeps.
    SetInstallersValue(kProduct, "MOVECONTENT", "0");
    WriteText(installDir + "Styles/Edited.os", "the user's edit");
    ShipStyles({{"Default.os", "default v2"}, {"Edited.os", "v2"}, {"New.os", "new"}});
    ASSERT_EQ(Install({"Installed=1", "MOVECONTENT=1"}), 0) << output;
    EXPECT_EQ(ReadText(installDir + "Styles/Default.os"), "default v2");
    EXPECT_EQ(ReadText(installDir + "Styles/Edited.os"), "the user's edit");
    EXPECT_EQ(ReadText(installDir + "Styles/New.os"), "new");
    EXPECT_FALSE(fs::exists(installDir + "Styles/Old")) << "an unshipped file goes with its emptied folder";
    EXPECT_FALSE(fs::exists(root + "/usr/share/Vellicor/Vellicor 12/Styles"))
        << "the content stayed where it was";
    EXPECT_EQ(MachineValue("CFDIR"), installDir);

    // The web publisher's set-up without its files fails, and the run says which action.
    EXPECT_EQ(Run({"--root", root, "--properties", root + "/properties", "KWGatherRequiredInformation",
                   "KWConfigureWebPublisher", "KWInstallFinalize"}),
              1);
    EXPECT_NE(output.find("vl-setup-run: KWConfigureWebPublisher failed: Failed to copy file " + installDir +
                          "WebPublisher/"),
              std::string::npos)
        << output;
    EXPECT_EQ(output.find("KWGatherRequiredInformation failed"), std::string::npos) << output;
    EXPECT_NE(LogText().find("ERROR: Failed to copy file " + installDir + "WebPublisher/"), std::string::npos)
        << LogText();
}

TEST_F(SetupRunTest, MovedContentLiesInTheSharedDocuments) {
    ShipStyles({{"Default.os", "default"}});
    ASSERT_EQ(Install({"MOVECONTENT=1"}), 0) << output;
    const std::string shared = root + "/usr/share/Vellicor/Vellicor 12/";
    EXPECT_EQ(ReadText(shared + "Styles/Default.os"), "default");
    EXPECT_EQ(MachineValue("CFDIR"), shared);
}

// A hand-over file in a staging root others may write to could name any folder: no content
// is installed from it.
TEST_F(SetupRunTest, ContentIgnoresAHandOverFileOthersCouldHaveWritten) {
    ShipStyles({{"Default.os", "default"}});
    const std::string staging = Staging();
    fs::create_directories(staging);
    fs::permissions(StagingRootPath(), fs::perms::all);
    ASSERT_TRUE(WriteInstallerValue(staging + "/Installer.ini", "INSTALLDIR", installDir));
    ASSERT_EQ(
        Run({"--root", root, "--property", std::string("ProductCode=") + kProduct, "KWInstallContentFiles"}),
        1)
        << output;
    EXPECT_NE(
        output.find("vl-setup-run: KWInstallContentFiles failed: no staging folder of this installer's own"),
        std::string::npos)
        << output;
    EXPECT_FALSE(fs::exists(installDir + "Styles"));
}

// A machine the installer cannot write to, or content it cannot read: every action still
// runs, the one that failed is named with its cause (on standard error and in the install
// log) and the run ends with 1. A file stands where a folder belongs, which stops root too.
TEST_F(SetupRunTest, AFailedActionIsNamedWithItsCauseAndTheRunFails) {
    struct Case {
        const char *what;
        const char *fileInTheWay; // below the root; empty for none
        bool damagedArchive;
        const char *move;
        const char *action; // the action named
        const char *cause;  // the start of its cause
    } cases[] = {
        {"no machine data folder", "var/lib", false, "MOVECONTENT=0", "KWGatherRequiredInformation",
         "no staging folder: cannot create the folder "},
        {"no shared documents folder", "usr/share", false, "MOVECONTENT=1", "KWInstallContentFiles",
         "Output Style Files: cannot put "},
        {"no machine settings folder", "etc", false, "MOVECONTENT=0", "KWInstallFinalize",
         "cannot record the content location "},
        {"a damaged archive", "", true, "MOVECONTENT=0", "KWInstallContentFiles",
         "Output Style Files: the archive "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root + "/var");
        fs::remove_all(root + "/usr");
        fs::remove_all(root + "/etc");
        fs::remove_all(installDir + "Styles");
        fs::remove_all(installDir + "Product-Support/CRC");
        fs::remove(root + "/tmp/Vellicor 12 Install.log");
        if (*c.fileInTheWay)
            WriteText(root + "/" + c.fileInTheWay, "a file where a folder belongs");
        if (c.damagedArchive)
            WriteText(installDir + "Product-Support/Styles.dat", "PK\x03\x04 not an archive after all");
        else
            ShipStyles({{"Default.os", "default"}});

        EXPECT_EQ(Install({c.move}), 1) << output;
        const std::string named = std::string("vl-setup-run: ") + c.action + " failed: " + c.cause;
        EXPECT_NE(output.find(named), std::string::npos) << output;
        EXPECT_NE(LogText().find(std::string("ERROR: ") + c.action + ": " + c.cause), std::string::npos)
            << LogText();
        EXPECT_NE(output.find("the install log is " + root + "/tmp/Vellicor 12 Install.log"),
                  std::string::npos)
            << output;
        if (c.damagedArchive) {
            EXPECT_FALSE(fs::exists(installDir + "Styles")) << "nothing from half an archive";
        }
    }
}

TEST_F(SetupRunTest, PropertiesComeBackNormalised) {
    ASSERT_EQ(Run({"--property", "MOVECONTENT= 0 ", "--property", "CITATIONMGR=1", "--feature",
                   "WebPublisher=absent,local", "--print-properties", "KWInitializeInstallerForUI"}),
              0)
        << output;
    EXPECT_NE(output.find("MOVECONTENT=0\n"), std::string::npos) << output;
    EXPECT_NE(output.find("CITATIONMGR=0\n"), std::string::npos) << "no word processor here";
    EXPECT_NE(output.find("IsWord2007Installed=0\n"), std::string::npos);
}

TEST_F(SetupRunTest, WrongArgumentsRunNothing) {
    const std::vector<std::vector<std::string>> cases = {
        {"KWInitializeInstaller", "exit"}, // a name the library holds but is no action
        {"NoSuchAction"},
        {"--property", "=1", "KWInitializeInstaller"},
        {"--feature", "Web=local", "KWInitializeInstaller"},
        {"--root", "relative/path", "KWInitializeInstaller"},
        {"--actions", "/nonexistent/list"},
        {"--unknown"},
    };
    for (const auto &args : cases) {
        std::string joined;
        for (const auto &a : args)
            joined += a + " ";
        EXPECT_EQ(Run(args), 2) << joined << output;
        EXPECT_NE(output.find("vl-setup-run: "), std::string::npos) << joined;
    }
    EXPECT_EQ(Run({"--library", root + "/missing.so", "KWInitializeInstaller"}), 2);
    EXPECT_NE(output.find("cannot load"), std::string::npos) << output;
    EXPECT_TRUE(LogText().empty()) << "no action ran";
}

// The library shows the installer its actions and nothing of the code behind them.
TEST(CustomActionLibraryTest, ExportsTheActionsAlone) {
    void *library = ::dlopen(VL_CUSTOM_ACTIONS, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << ::dlerror();
    for (std::string_view name : kCustomActionNames)
        EXPECT_NE(::dlsym(library, std::string(name).c_str()), nullptr) << name;
    for (const char *hidden : {"_Z25GatherRequiredInformationP16VlInstallSession",
                               "_Z9WithSlashNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE",
                               "_ZN2vl8settings5Store17ForMachineInstallEv"})
        EXPECT_EQ(::dlsym(library, hidden), nullptr) << hidden;
    ::dlclose(library);
}

// The web publisher's set-up in a machine with an installed web server: stand-ins for the
// Perl scripts and for systemctl record how they were called; systemctl's exit status is
// the number in "systemctl-exit".
class WebPublisherSetupTest : public SetupRunTest {
protected:
    void SetUp() override {
        SetupRunTest::SetUp();
        for (const char *file : {kWpUserServer, kWpServiceServer})
            WriteText(installDir + file, "server");
        for (const char *name : {"httpd.conf", "perl.conf", "WSDLAuth.conf"})
            WriteText(installDir + kWpConfFolder + "/" + name, std::string("shipped ") + name);
        for (const char *script : {kWpUserScript, kWpServiceScript})
            WriteText(installDir + kWpBuildFolder + "/" + script, "");
        Script(installDir + kWpPerl, "echo \"$PWD|$*\" >>'" + root + "/perl-calls'");
        Script(root + "/bin/systemctl", "echo \"$*\" >>'" + root + "/systemctl-calls'; exit $(cat '" + root +
                                            "/systemctl-exit' 2>/dev/null || echo 0)");
        fs::create_directories(root + "/run");
        envPrefix =
            "PATH=" + Quoted(root + "/bin") + ":\"$PATH\" XDG_RUNTIME_DIR=" + Quoted(root + "/run") + " ";
        shared = root + "/var/lib/Vellicor/Orvid Kestrelwood/Vellicor12/Web Publisher/";
        unit = root + "/usr/lib/" + kWpUnitFolder + "/" + kWpUnitFile;
    }
    void Script(const std::string &path, const std::string &body) {
        WriteText(path, "#!/bin/sh\n" + body + "\n");
        fs::permissions(path, fs::perms::owner_all);
    }
    // The service manager is only told by a user who is not root: as root, the tree goes to an
    // unprivileged user and the program runs as that user.
    void RunAsUser() {
        if (::geteuid() != 0)
            return;
        ASSERT_EQ(std::system(("chown -R 65534:65534 " + Quoted(root)).c_str()), 0);
        envPrefix += "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    }
    int RunActions(const std::string &actions, const std::string &productCode = kProduct) {
        WriteText(root + "/actions", "KWInitializeInstaller\nKWGatherRequiredInformation\n" + actions);
        return Run({"--root", root, "--property", "ProductCode=" + productCode, "--property",
                    "INSTALLDIR=" + installDir, "--actions", root + "/actions"});
    }
    bool Logged(const std::string &text) const { return LogText().find(text) != std::string::npos; }
    std::string SharedValue(const std::string &name) {
        vl::settings::Store::ResetRoots();
        return vl::webpublish::ReadSharedSoapValue(name);
    }

    std::string shared, unit;
};

TEST_F(WebPublisherSetupTest, ConfigureMakesTheSharedTreeAndAUserUnit) {
    WriteText(shared + "logs", "a file where the folder belongs");
    fs::create_directories(shared + "conf/httpd.conf/inner");
    RunAsUser();
    ASSERT_EQ(RunActions("KWConfigureWebPublisher\n"), 0) << output;

    EXPECT_TRUE(fs::is_directory(shared + "logs"));
    EXPECT_EQ(ReadText(shared + "conf/httpd.conf"), "shipped httpd.conf")
        << "the folder of its name went first";
    EXPECT_EQ(ReadText(shared + "conf/WSDLAuth.conf"), "shipped WSDLAuth.conf");
    // Local clients only until the service's own settings are saved.
    EXPECT_EQ(ReadText(shared + "conf/Auth.conf"), "Require local\n");
    EXPECT_EQ(ReadText(shared + "conf/Listen.conf"), "Listen 127.0.0.1:80");
    EXPECT_NE(ReadText(root + "/perl-calls")
                  .find(installDir.substr(0, installDir.size() - 1) + "|" + installDir + kWpBuildFolder +
                        "/" + kWpServiceScript),
              std::string::npos)
        << ReadText(root + "/perl-calls");

    const std::string unitText = ReadText(unit);
    EXPECT_NE(unitText.find("ConditionUser=!root\n"), std::string::npos) << unitText;
    EXPECT_NE(unitText.find("ExecStart=\"" + installDir + kWpServiceServer + "\" -f \"" + shared +
                            "conf/httpd.conf\"\n"),
              std::string::npos)
        << unitText;
    EXPECT_EQ(ReadText(root + "/systemctl-calls"), "--user daemon-reload\n") << "installed, not enabled";
    EXPECT_EQ(SharedValue(vl::webpublish::value::kApachePath), installDir + kWpServiceServer);
    EXPECT_EQ(SharedValue(vl::webpublish::value::kApplicationPath), installDir);

    EXPECT_TRUE(Logged("INFO: The firewall is left unchanged for " + installDir + kWpUserServer + "."));
    EXPECT_TRUE(Logged("INFO: Executed: \"systemctl\" \"--user\" \"daemon-reload\"")) << LogText();
    EXPECT_FALSE(Logged("ERROR:")) << LogText();
}

TEST_F(WebPublisherSetupTest, AFailingServiceManagerIsLoggedAsAnErrorNotAsDone) {
    WriteText(root + "/systemctl-exit", "1");
    RunAsUser();
    ASSERT_EQ(RunActions("KWConfigureWebPublisher\n"), 1) << output;
    EXPECT_NE(output.find(
                  "vl-setup-run: KWConfigureWebPublisher failed: \"systemctl\" \"--user\" \"daemon-reload\" "
                  "failed (exit status 1)."),
              std::string::npos)
        << output;
    EXPECT_TRUE(Logged("ERROR: \"systemctl\" \"--user\" \"daemon-reload\" failed (exit status 1)."))
        << LogText();
    EXPECT_FALSE(Logged("INFO: Executed: \"systemctl\"")) << LogText();
    EXPECT_EQ(SharedValue(vl::webpublish::value::kApachePath), "")
        << "the step after the failure did not run";
}

TEST_F(WebPublisherSetupTest, WithoutTheServiceServerAnOlderUnitIsRemovedAndNoneWritten) {
    WriteText(unit, "an older unit");
    fs::remove(installDir + kWpServiceServer);
    RunAsUser();
    ASSERT_EQ(RunActions("KWConfigureWebPublisher\n"), 0) << output;
    EXPECT_FALSE(fs::exists(unit));
    EXPECT_EQ(ReadText(root + "/systemctl-calls"), "--user stop vlwpservice.service\n--user daemon-reload\n");
}

TEST_F(WebPublisherSetupTest, RemovalStopsTheServiceAndDeletesTheUnit) {
    RunAsUser();
    ASSERT_EQ(RunActions("KWConfigureWebPublisher\nKWRemoveVLWPService\n"), 0) << output;
    EXPECT_FALSE(fs::exists(unit));
    EXPECT_EQ(ReadText(root + "/systemctl-calls"),
              "--user daemon-reload\n--user stop vlwpservice.service\n--user daemon-reload\n");
    EXPECT_TRUE(Logged("INFO: Removed service unit: " + unit)) << LogText();
}

TEST_F(WebPublisherSetupTest, AsRootNoUsersServiceManagerIsTold) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "runs as root only";
    ASSERT_EQ(RunActions("KWConfigureWebPublisher\nKWRemoveVLWPService\n"), 0) << output;
    EXPECT_FALSE(fs::exists(root + "/systemctl-calls"));
    EXPECT_TRUE(Logged("INFO: No user service manager is told to daemon-reload")) << LogText();
    EXPECT_FALSE(fs::exists(unit));
}

TEST_F(WebPublisherSetupTest, AMissingTemplateKeepsTheSharedCopyAndStopsTheSetUp) {
    WriteText(shared + "conf/perl.conf", "the working copy");
    fs::remove(installDir + kWpConfFolder + "/perl.conf");
    ASSERT_EQ(RunActions("KWConfigureWebPublisher\n"), 1) << output;
    EXPECT_NE(output.find("KWConfigureWebPublisher failed: Failed to copy file"), std::string::npos)
        << output;
    EXPECT_EQ(ReadText(shared + "conf/perl.conf"), "the working copy");
    EXPECT_TRUE(Logged("ERROR: Failed to copy file " + installDir + kWpConfFolder + "/perl.conf to " +
                       shared + "conf/perl.conf."))
        << LogText();
    EXPECT_FALSE(fs::exists(unit)) << "no step after the failure ran";
}

TEST_F(WebPublisherSetupTest, WithoutAProductNothingIsTouched) {
    ASSERT_EQ(RunActions("KWConfigureWebPublisher\nKWRemoveVLWPService\n", ""), 0) << output;
    EXPECT_FALSE(fs::exists(shared));
    EXPECT_FALSE(fs::exists(root + "/systemctl-calls"));
}

TEST_F(WebPublisherSetupTest, TheUserFinalisationMakesTheUsersTree) {
    ASSERT_EQ(RunActions("KWInstallFinalizeForCurrentUser\n"), 0) << output;
    const std::string user = root + "/home/.local/share/Vellicor/Orvid Kestrelwood/Vellicor12/Web Publisher/";
    EXPECT_TRUE(fs::is_directory(user + "logs"));
    EXPECT_EQ(ReadText(user + "conf/perl.conf"), "shipped perl.conf");
    EXPECT_EQ(ReadText(user + "conf/Listen.conf"), "Listen 127.0.0.1:80\n") << "the server starts on it";
    EXPECT_EQ(ReadText(user + "conf/Auth.conf"), "Require local\n");
    EXPECT_NE(ReadText(root + "/perl-calls").find(kWpUserScript), std::string::npos);
    vl::settings::Store::ResetRoots();
    EXPECT_EQ(vl::webpublish::ReadUserSoapValue(vl::webpublish::value::kApachePath),
              installDir + kWpUserServer);
    EXPECT_EQ(vl::webpublish::ReadUserSoapValue(vl::webpublish::value::kApplicationPath), installDir);

    // Set up again over a saved site: the saved access rules stay.
    WriteText(user + "conf/Auth.conf", "Require valid-user\n");
    ASSERT_EQ(RunActions("KWInstallFinalizeForCurrentUser\n"), 0) << output;
    EXPECT_EQ(ReadText(user + "conf/Auth.conf"), "Require valid-user\n");
}

TEST_F(WebPublisherSetupTest, MissingInstalledFilesAreEachLoggedAndNoUserTreeIsMade) {
    fs::remove(installDir + kWpServiceServer);
    fs::remove(installDir + kWpConfFolder + "/perl.conf");
    ASSERT_EQ(RunActions("KWInstallFinalizeForCurrentUser\n"), 0) << output;
    EXPECT_TRUE(Logged("INFO: Cannot find " + installDir + kWpServiceServer + ".")) << LogText();
    EXPECT_TRUE(Logged("INFO: Cannot find " + installDir + kWpConfFolder + "/perl.conf."));
    EXPECT_FALSE(fs::exists(root + "/home/.local/share/Vellicor/Orvid Kestrelwood"));
}

// The system's own web server ships no configuration scripts: the tree is made all the same,
// the shipped files naming the tree and the installation's Web Publisher folder.
TEST_F(WebPublisherSetupTest, WithoutScriptsTheTreeIsMadeWithItsMarkersFilledIn) {
    fs::remove(installDir + kWpPerl);
    fs::remove(installDir + kWpBuildFolder + "/" + kWpUserScript);
    WriteText(
        installDir + kWpConfFolder + "/httpd.conf",
        "ServerRoot \"@WEBPUBLISHER_TREE@\"\nScriptAlias /vlwp \"@WEBPUBLISHER_HOME@/bin/vlwpservice\"\n");
    ASSERT_EQ(RunActions("KWInstallFinalizeForCurrentUser\n"), 0) << output;
    const std::string tree = root + "/home/.local/share/Vellicor/Orvid Kestrelwood/Vellicor12/Web Publisher";
    EXPECT_EQ(ReadText(tree + "/conf/httpd.conf"), "ServerRoot \"" + tree + "\"\nScriptAlias /vlwp \"" +
                                                       installDir + kWpHomeFolder + "/bin/vlwpservice\"\n");
    EXPECT_TRUE(Logged("the web server needs none")) << LogText();
    EXPECT_FALSE(fs::exists(root + "/perl-calls"));
}

TEST(WebPublisherFeatureStateTest, ServicePromptFollowsTheFeature) {
    struct Case {
        bool known;
        int installed, action;
        const char *prompt;
    } cases[] = {
        {true, kFeatureAbsent, kFeatureLocal, "yes"},    // about to be installed
        {true, kFeatureLocal, kFeatureUnknown, "yes"},   // installed, staying
        {true, kFeatureLocal, kFeatureAbsent, "no"},     // being removed
        {true, kFeatureAbsent, kFeatureSource, "no"},    // run from source
        {true, kFeatureAbsent, kFeatureUnknown, "no"},   // absent, staying
        {false, kFeatureUnknown, kFeatureUnknown, "no"}, // no such feature
    };
    for (const Case &c : cases) {
        CPropertyTable table;
        if (c.known)
            table.SetFeature("VLWP", c.installed, c.action);
        GetWebPublisherFeatureState(table.Session());
        EXPECT_EQ(table.Get("ShowServicePrompt"), c.prompt) << c.installed << "," << c.action;
    }
}

TEST(WebPublisherUnitTest, PathsAreQuotedForTheServiceManager) {
    const std::string text = WebPublisherUnitText("/opt/a \"b\"/100%", "/c\\d");
    EXPECT_NE(text.find("ExecStart=\"/opt/a \\\"b\\\"/100%%\" -f \"/c\\\\d\"\n"), std::string::npos) << text;
}

} // namespace
