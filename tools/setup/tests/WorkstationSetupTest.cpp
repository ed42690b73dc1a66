// The workstation check of a network installation's folder, the user information it hands over
// and the network installation's finalisation.
#include "InstallerFrame.h"
#include "InstallerProfile.h"
#include "SetupRegistry.h"
#include "SetupTestSupport.h"
#include "WorkstationSetup.h"

using namespace setup_test;

namespace {

class Workstation : public MachineTree {
protected:
    // A network installation's folder: each part present unless told otherwise.
    std::string MakeNetworkFolder(const std::string &version = "12.0.0.2401", bool manual = true) {
        const std::string folder = root + "/net/vellicor/";
        WriteNoteElf(folder + kMainProgramFile, version);
        if (manual)
            WriteText(folder + kManualFile, "%PDF");
        WriteText(folder + kFilterEditorFile, "editor");
        return folder;
    }
};

TEST_F(Workstation, EachMissingPartOfTheFolderGivesItsMessage) {
    const std::string folder = root + "/net/vellicor/";
    struct Case {
        const char *what;
        std::function<void()> make;
        std::string error;
    } cases[] = {
        {"no folder", [] {}, "Error: Directory " + folder + " does not exist."},
        {"no program", [&] { std::filesystem::create_directories(folder); },
         "Error: File " + folder + kMainProgramFile + " does not exist."},
        {"no version", [&] { WriteText(folder + kMainProgramFile, "#!/bin/sh\n"); },
         "Error: Cannot validate file version number of " + folder + kMainProgramFile + "."},
        {"version 11", [&] { MakeNetworkFolder("11.0.0.1000"); },
         "Error: " + folder + kMainProgramFile + " has incorrect version."},
        {"no manual", [&] { MakeNetworkFolder("12.0.0 (Bld 2401)", false); },
         "Error: File " + folder + kManualFile + " does not exist."},
        {"no filter editor", [&] { std::filesystem::remove(folder + kManualFile); MakeNetworkFolder();
                                   std::filesystem::remove(folder + kFilterEditorFile); },
         "Error: File " + folder + kFilterEditorFile + " does not exist."},
        {"complete", [&] { MakeNetworkFolder(); }, ""},
    };
    for (const Case &c : cases) {
        std::filesystem::remove_all(root + "/net");
        c.make();
        CPropertyTable table;
        table.Set("SourceDir", folder);
        table.Set("USERNAME", "before");
        InitializeWorkstationInstaller(table.Session());
        EXPECT_EQ(table.Get("VLWKSERROR"), c.error) << c.what;
        EXPECT_EQ(table.Get("INSTALLDIR"), folder) << c.what;
        EXPECT_EQ(table.Get("USERNAME"), "before") << c.what;
        EXPECT_EQ(table.Has("MOVECONTENT"), c.error.empty()) << c.what; // the UI set-up ran only then
    }
}

TEST_F(Workstation, TakesOverTheNamesThatAreNotEmptyFromTheInstallationFolder) {
    const std::string folder = MakeNetworkFolder();
    CInstallerProfile info;
    info.Set(u"UserData", u"USERNAME", u"Ada Lovelace");
    info.Set(u"UserData", u"COMPANYNAME", u"");
    ASSERT_TRUE(info.Save(folder + kUserInfoIni));
    CPropertyTable table;
    table.Set("INSTALLDIR", folder); // an empty SourceDir: the installation folder is checked
    table.Set("COMPANYNAME", "Kept Ltd");
    InitializeWorkstationInstaller(table.Session());
    EXPECT_EQ(table.Get("VLWKSERROR"), "");
    EXPECT_EQ(table.Get("USERNAME"), "Ada Lovelace");
    EXPECT_EQ(table.Get("COMPANYNAME"), "Kept Ltd");
}

TEST_F(Workstation, NetworkFinalisationWritesTheUserInformationAndRemovesTheStaging) {
    const std::string folder = MakeNetworkFolder();
    std::filesystem::create_directories(folder + kUserInfoIni); // a folder in the file's place
    for (const bool withProgram : {true, false}) {
        if (!withProgram)
            std::filesystem::remove_all(folder + kMainProgramFile), std::filesystem::remove(folder + kUserInfoIni);
        CPropertyTable table;
        table.Set("ProductCode", "{P}");
        table.Set("INSTALLDIR", folder);
        table.Set("USERNAME", "Ada");
        table.Set("COMPANYNAME", "");
        GatherRequiredInformation(table.Session());
        ASSERT_TRUE(std::filesystem::exists(StagingRootPath() + "/{P}/Installer.ini"));
        setup::WriteText(vl::settings::Root::ClassesRoot, "vldfile\\shell\\open", "ddeexec", "[open]");
        setup::WriteText(vl::settings::Root::ClassesRoot, "vlxfile\\shell\\open\\ddeexec", "", "[open]");
        InstallFinalizeNetwork(table.Session());
        EXPECT_FALSE(std::filesystem::exists(StagingRootPath() + "/{P}")) << withProgram;
        EXPECT_EQ(std::filesystem::is_regular_file(folder + kUserInfoIni), withProgram);
        EXPECT_TRUE(setup::ReadText(vl::settings::Root::ClassesRoot, "vldfile\\shell\\open", "ddeexec").empty());
        EXPECT_FALSE(setup::StoreFor(vl::settings::Root::ClassesRoot)->KeyExists("vlxfile\\shell\\open\\ddeexec"));
    }
    // The file the first run wrote, read as a workstation reads it.
    MakeNetworkFolder();
    CPropertyTable table;
    table.Set("ProductCode", "{P}");
    table.Set("INSTALLDIR", folder);
    table.Set("USERNAME", "Ada");
    GatherRequiredInformation(table.Session());
    InstallFinalizeNetwork(table.Session());
    EXPECT_EQ(ReadUtf16(folder + kUserInfoIni), "[UserData]\r\nUSERNAME=Ada\r\nCOMPANYNAME=\r\n");
}

} // namespace
