// vl-setup-run as the installer runs it: a process with the action library, a property table
// and a list of actions, writing machine-wide only below its --root.
#include <dlfcn.h>
#include <sys/wait.h>

#include "ContentInstall.h"
#include "CustomActionNames.h"
#include "InstallerProfile.h"
#include "SetupTestSupport.h"

using setup_test::MachineTree;
using setup_test::ReadText;
using setup_test::WriteText;
using setup_test::WriteZip;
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
        std::string command = Quoted(VL_SETUP_RUN) + " --library " + Quoted(VL_CUSTOM_ACTIONS);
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
            "KWInstallFinalize\r\nKWInstallFinalizeForCurrentUser\nKWConfigureWebPublisher\n");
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
};

TEST_F(SetupRunTest, FirstInstallAndUpdateOfAContentSet) {
    ShipStyles({{"Default.os", "default v1"}, {"Edited.os", "v1"}, {"Old/Dropped.os", "old"}});
    ASSERT_EQ(Install({"MOVECONTENT=0"}), 0) << output;
    EXPECT_EQ(ReadText(installDir + "Styles/Default.os"), "default v1");
    EXPECT_TRUE(fs::exists(installDir + "Product-Support/CRC/Styles.crc"));
    EXPECT_EQ(MachineValue("CFDIR"), installDir);
    EXPECT_FALSE(fs::exists(Staging())) << "the staging folder ends with the run";
    EXPECT_NE(LogText().find("\tINFO: KWConfigureWebPublisher is not available yet\r\n"), std::string::npos)
        << LogText();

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
        0)
        << output;
    EXPECT_FALSE(fs::exists(installDir + "Styles"));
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

} // namespace
