// The shared add-in's installation and removal, its per-user entries and preferences, the
// WordPerfect lists and the version reader they rely on.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "FileVersion.h"
#include "InstallSession.h"
#include "PenroostSetup.h"
#include "SetupRegistry.h"
#include "SetupTestSupport.h"

using namespace setup_test;
using vl::settings::Root;

namespace {

TEST(FileVersion, ParsesEachForm) {
    struct Case {
        const char *text;
        int32_t major, minor, revision, build;
    } cases[] = {
        {"12.0.0.2401", 12, 0, 0, 2401},       {"12.0.0 (Bld 2401)", 12, 0, 0, 2401},
        {"12.0.0b3 (Bld 2401)", 12, 0, 0, 2401}, {"12.1.2rc4 (Bld 77)", 12, 1, 2, 77},
        {"12.0", 12, 0, 0, 0},                   {"", 0, 0, 0, 0},
        {"version", 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        CFileVersionInfo info;
        info.ReadDescriptor(EncodeVersionDescriptor({{"FileVersion", c.text}, {"ProductName", "Penroost"}}));
        EXPECT_EQ(info.major, c.major) << c.text;
        EXPECT_EQ(info.minor, c.minor) << c.text;
        EXPECT_EQ(info.revision, c.revision) << c.text;
        EXPECT_EQ(info.build, c.build) << c.text;
        EXPECT_EQ(info.Text("ProductName"), "Penroost");
    }
}

class VersionFiles : public TempTree {};

TEST_F(VersionFiles, ReadsTheBuildsNoteAndRefusesOtherFiles) {
    CFileVersionInfo info;
    ASSERT_TRUE(info.Read(VL_TEST_ADDIN)); // a note the compiler put in a real library
    EXPECT_EQ(info.major, 12);
    EXPECT_EQ(info.build, 2401);
    for (const char *built : {VL_CUSTOM_ACTIONS, VL_SETUP_RUN}) { // the build's own note
        ASSERT_TRUE(info.Read(built)) << built;
        EXPECT_EQ(info.Text("FileVersion"), "12.0.0.2401");
        EXPECT_EQ(info.Text("ProductName"), "Vellicor");
    }
    WriteText(root + "/text", "not an ELF file");
    WriteText(root + "/short", "\x7f" "ELF");
    for (const std::string path : {root + "/text", root + "/short", root + "/missing", root})
        EXPECT_FALSE(info.Read(path)) << path;
    EXPECT_EQ(info.major, 0);
    EXPECT_TRUE(info.Text("FileVersion").empty());
}

TEST_F(VersionFiles, ComparesVersionsNumberByNumber) {
    WriteNoteElf(root + "/2.0.0.1", "2.0.0.1");
    WriteNoteElf(root + "/1.9.9.9", "1.9.9.9");
    WriteNoteElf(root + "/0.0.0.1", "0.0.0.1");
    WriteText(root + "/none", "no note");
    struct Case {
        const char *first, *second;
        bool newer;
    } cases[] = {{"2.0.0.1", "1.9.9.9", true}, {"1.9.9.9", "2.0.0.1", false}, {"2.0.0.1", "2.0.0.1", false},
                 {"0.0.0.1", "none", true},    {"none", "0.0.0.1", false},    {"none", "missing", false}};
    for (const Case &c : cases)
        EXPECT_EQ(IsVersionNewer(root + "/" + c.first, root + "/" + c.second), c.newer)
            << c.first << " over " << c.second;
}

// A machine with a common files folder, the add-in stand-in's call log and two products.
class AddinInstall : public MachineTree {
protected:
    void SetUp() override {
        MachineTree::SetUp();
        env.push_back(std::make_unique<vltest::ScopedEnv>("VELLICOR_COMMON_FILES", (root + "/usr/lib").c_str()));
        env.push_back(std::make_unique<vltest::ScopedEnv>("VL_TEST_ADDIN_LOG", (root + "/calls").c_str()));
        std::filesystem::create_directories(root + "/usr/lib");
    }
    // The product's add-in copy in its installation folder, the library a real one.
    void MakeProductCopy(const std::string &product, bool complete = true) {
        const std::string install = root + "/opt/" + product + "/";
        SetInstallersValue(product, "INSTALLDIR", install);
        const std::string copy = install + "PNRT/";
        std::filesystem::create_directories(copy);
        std::filesystem::copy_file(VL_TEST_ADDIN, copy + kAddinLibrary,
                                   std::filesystem::copy_options::overwrite_existing);
        WriteText(copy + kAddinHelper, "helper");
        for (const char *t : kSiblingTemplates)
            WriteText(copy + t, "sibling");
        for (const char *t : kOwnTemplates)
            WriteText(copy + t, std::string("new ") + t);
        if (!complete)
            std::filesystem::remove(copy + kOwnTemplates[1]);
    }
    void Run(void (*action)(VlInstallSession *), const std::string &product) {
        CPropertyTable table;
        table.Set("ProductCode", product);
        action(table.Session());
    }
    void Install(const std::string &product) {
        Run(PreparePenroost, product);
        Run(InstallPenroost, product);
    }
    std::string Marker(const std::string &product) {
        return setup::ReadText(Root::ClassesRoot, kAddinMarkersKey, product);
    }
    std::string Shared(int n) { return SharedAddinFolder(n) + "/"; }
    std::string Calls() { return ReadText(root + "/calls"); }
    bool Exists(const std::string &path) { return std::filesystem::exists(path); }
    std::string ConnectLoadBehavior() {
        vl::settings::Value v;
        return setup::StoreFor(Root::LocalMachine)
                           ->GetValue("Software\\Microsoft\\Office\\Word\\Addins\\Quiverly.Penroost.Connect",
                                      "LoadBehavior", v) == vl::settings::kOk
                   ? std::to_string(v.number)
                   : "<none>";
    }
};

TEST_F(AddinInstall, FirstInstallCopiesRegistersAndRecordsTheProduct) {
    MakeProductCopy("{A}");
    Install("{A}");
    EXPECT_NE(LogText().find("INFO: Unified Penroost is not installed to " + root + "/usr/lib/Kestrelwood/Pnrt/12"),
              std::string::npos);
    for (const char *name : {kAddinLibrary, kAddinHelper, kOwnTemplates[0], kOwnTemplates[1]})
        EXPECT_TRUE(Exists(Shared(12) + name)) << name;
    for (const char *name : kSiblingTemplates)
        EXPECT_FALSE(Exists(Shared(12) + name)) << name; // only replaced where a sibling put them
    EXPECT_FALSE(Exists(Shared(12) + kAddinGraphics));
    EXPECT_EQ(Marker("{A}"), "12");
    EXPECT_FALSE(Exists(AddinStagingFolder()));
    EXPECT_EQ(RegisteredAddinLibrary(), Shared(12) + kAddinLibrary);
    EXPECT_EQ(setup::ReadText(Root::ClassesRoot, "Quiverly.Penroost.Connect\\CurVer", ""),
              "Quiverly.Penroost.Connect.11");
    EXPECT_EQ(setup::ReadText(Root::ClassesRoot,
                              "TypeLib\\{8A22A50D-10C5-40C7-8A41-2A401DDBB797}\\1.0\\0\\win32", ""),
              Shared(12) + kAddinLibrary);
    EXPECT_EQ(ConnectLoadBehavior(), "3");
    EXPECT_EQ(Calls(), "register " + Shared(12) + kAddinLibrary + "\n");
}

TEST_F(AddinInstall, AnInstalledLibraryThatIsNotOlderKeepsItsFilesAndGetsOnlyMissingTemplates) {
    std::filesystem::create_directories(Shared(12));
    WriteNoteElf(Shared(12) + kAddinLibrary, "13.0.0.1");
    WriteText(Shared(12) + kAddinHelper, "old helper");
    WriteText(Shared(12) + kOwnTemplates[0], "user's template");
    WriteText(Shared(12) + "Penroost.dot", "sibling's");
    MakeProductCopy("{A}");
    Install("{A}");
    EXPECT_NE(LogText().find(Shared(12) + kAddinLibrary + " is up to dated."), std::string::npos);
    EXPECT_EQ(ReadText(Shared(12) + kAddinHelper), "old helper");
    EXPECT_EQ(ReadText(Shared(12) + kOwnTemplates[0]), "user's template");
    EXPECT_EQ(ReadText(Shared(12) + kOwnTemplates[1]), std::string("new ") + kOwnTemplates[1]);
    EXPECT_EQ(ReadText(Shared(12) + "Penroost.dot"), "sibling's");
    EXPECT_EQ(RegisteredAddinLibrary(), Shared(12) + kAddinLibrary); // registration rewritten still
    EXPECT_EQ(Marker("{A}"), "12");
}

TEST_F(AddinInstall, AnOlderInstalledLibraryIsReplacedWithTheSiblingsTemplates) {
    std::filesystem::create_directories(Shared(12));
    WriteNoteElf(Shared(12) + kAddinLibrary, "12.0.0.1000");
    WriteText(Shared(12) + kAddinHelper, "old helper");
    WriteText(Shared(12) + kAddinGraphics, "old graphics");
    WriteText(Shared(12) + "Penroost.dot", "old sibling's");
    MakeProductCopy("{A}");
    Install("{A}");
    EXPECT_NE(LogText().find("is newer than " + Shared(12) + kAddinLibrary), std::string::npos);
    EXPECT_EQ(ReadText(Shared(12) + kAddinHelper), "helper");
    EXPECT_EQ(ReadText(Shared(12) + "Penroost.dot"), "sibling");
    EXPECT_FALSE(Exists(Shared(12) + kAddinGraphics)); // not shipped: deleted by a full update
    EXPECT_FALSE(Exists(Shared(12) + "Penroost.dotm"));
}

TEST_F(AddinInstall, AFileAtTheSharedFolderIsReplacedByTheFolder) {
    std::filesystem::create_directories(root + "/usr/lib/Kestrelwood/Pnrt");
    WriteText(root + "/usr/lib/Kestrelwood/Pnrt/12", "a file");
    MakeProductCopy("{A}");
    Install("{A}");
    EXPECT_TRUE(Exists(Shared(12) + kAddinLibrary));
}

TEST_F(AddinInstall, AnIncompleteOrUnreadableStagedSetInstallsNothing) {
    MakeProductCopy("{A}", false);
    setup::WriteText(Root::ClassesRoot, kAddinMarkersKey, "{A}", "12");
    Install("{A}");
    EXPECT_FALSE(Exists(Shared(12)));
    EXPECT_FALSE(Exists(AddinStagingFolder()));
    EXPECT_EQ(Marker("{A}"), ""); // the version it named is not installed
    EXPECT_TRUE(RegisteredAddinLibrary().empty());

    // A library without a version: the marker of an earlier installation stays, never empty.
    MakeProductCopy("{B}");
    WriteText(root + "/opt/{B}/PNRT/" + kAddinLibrary, "no note");
    setup::WriteText(Root::ClassesRoot, kAddinMarkersKey, "{B}", "12");
    Install("{B}");
    EXPECT_EQ(Marker("{B}"), "12");
    EXPECT_FALSE(Exists(AddinStagingFolder()));
}

TEST_F(AddinInstall, TheLastProductSharingAVersionRemovesItAndItsRegistration) {
    MakeProductCopy("{A}");
    MakeProductCopy("{B}");
    Install("{A}");
    Install("{B}");
    EXPECT_EQ(Marker("{B}"), "12");

    Run(RemovePenroost, "{A}");
    EXPECT_EQ(Marker("{A}"), "");
    EXPECT_TRUE(Exists(Shared(12) + kAddinLibrary));
    EXPECT_EQ(RegisteredAddinLibrary(), Shared(12) + kAddinLibrary);
    EXPECT_EQ(Calls().find("unregister"), std::string::npos);

    Run(RemovePenroost, "{B}");
    EXPECT_FALSE(Exists(root + "/usr/lib/Kestrelwood"));
    EXPECT_NE(Calls().find("unregister " + Shared(12) + kAddinLibrary + "\n"), std::string::npos);
    auto classes = setup::StoreFor(Root::ClassesRoot);
    for (const char *key : {"Quiverly.Penroost.Connect", "Quiverly.Penroost.CiteAction.11",
                            "CLSID\\{C7E89D1A-C877-426B-AE98-27E86872622E}",
                            "Interface\\{EACD0253-FE72-49C7-A618-C51F03579433}",
                            "TypeLib\\{8A22A50D-10C5-40C7-8A41-2A401DDBB797}"})
        EXPECT_FALSE(classes->KeyExists(key)) << key;
    EXPECT_TRUE(classes->KeyExists(std::string(kInstallersFolder) + "\\{A}")); // the package's own
    EXPECT_EQ(ConnectLoadBehavior(), "<none>");
}

TEST_F(AddinInstall, RemovingOneVersionRegistersTheVersionLeft) {
    MakeProductCopy("{A}");
    Install("{A}");
    // A sibling product's version 11, with its own marker.
    std::filesystem::create_directories(Shared(11));
    std::filesystem::copy_file(VL_TEST_ADDIN, Shared(11) + kAddinLibrary);
    setup::WriteText(Root::ClassesRoot, kAddinMarkersKey, "{OTHER}", "11");
    setup::WriteText(Root::ClassesRoot, "CLSID\\{00000000-0000-0000-0000-000000000001}", "", "someone else's");

    Run(RemovePenroost, "{A}");
    EXPECT_FALSE(Exists(Shared(12)));
    EXPECT_EQ(RegisteredAddinLibrary(), Shared(11) + kAddinLibrary);
    EXPECT_EQ(ConnectLoadBehavior(), "3");
    EXPECT_EQ(Calls(), "register " + Shared(12) + kAddinLibrary + "\nunregister " + Shared(12) + kAddinLibrary +
                           "\nregister " + Shared(11) + kAddinLibrary + "\n");
    EXPECT_EQ(setup::ReadText(Root::ClassesRoot, "CLSID\\{00000000-0000-0000-0000-000000000001}", ""),
              "someone else's");
    EXPECT_EQ(Marker("{OTHER}"), "11");
}

TEST_F(AddinInstall, WithoutAProductCodeNothingIsTouched) {
    MakeProductCopy("{A}");
    Install("{A}");
    Run(PreparePenroost, "");
    Run(InstallPenroost, "");
    Run(RemovePenroost, "");
    EXPECT_EQ(Marker("{A}"), "12");
    EXPECT_TRUE(Exists(Shared(12) + kAddinLibrary));
}

TEST_F(AddinInstall, AnOldMachineWideInstallationOfVersion12IsRemoved) {
    const std::string old = root + "/usr/lib/Halvorn Kestrelwood/Pnrt/";
    std::filesystem::create_directories(old);
    WriteNoteElf(old + kAddinLibrary, "12.0.0.1");
    setup::WriteText(Root::ClassesRoot, "Halvorn.Kestrelwood.UPNRT.Installer", "", "x");
    setup::WriteText(Root::ClassesRoot, kInstallersFolder, "UnifiedPenroost", "1");
    Run(RemovePenroost, "");
    EXPECT_FALSE(Exists(root + "/usr/lib/Halvorn Kestrelwood"));
    EXPECT_EQ(setup::ReadText(Root::ClassesRoot, "Halvorn.Kestrelwood.UPNRT.Installer", ""), "");
    EXPECT_EQ(setup::ReadText(Root::ClassesRoot, kInstallersFolder, "UnifiedPenroost"), "");

    std::filesystem::create_directories(old);
    WriteNoteElf(old + kAddinLibrary, "11.0.0.1");
    Run(RemovePenroost, "");
    EXPECT_TRUE(Exists(old + kAddinLibrary));
}

// ---- Per user ----------------------------------------------------------------------------

TEST_F(AddinInstall, PreferencesFollowTheCitationManagerFlagWhenTheAddinIsThere) {
    InstallerFolders folders;
    EXPECT_FALSE(SetUserAddinPreferences(folders)); // no shared add-in
    MakeProductCopy("{A}");
    Install("{A}");
    for (const auto &[flag, shown] : {std::pair{1, "F"}, std::pair{0, "T"}}) {
        folders.defaultCitationManager = static_cast<unsigned char>(flag);
        EXPECT_TRUE(SetUserAddinPreferences(folders));
        vl::settings::Value active;
        ASSERT_EQ(setup::StoreFor(Root::CurrentUser)->GetValue(kAddinPreferencesKey, "Active Application", active),
                  vl::settings::kOk);
        EXPECT_EQ(active.number, 2u);
        EXPECT_EQ(setup::ReadText(Root::CurrentUser, kAddinPreferencesKey, "ShowCitationsAndBibliographyGroup"),
                  shown);
    }
    setup::StoreFor(Root::CurrentUser)->DeleteKey(kAddinPreferencesKey, true);
    std::filesystem::remove(Shared(12) + kOwnTemplates[1]);
    EXPECT_FALSE(SetUserAddinPreferences(folders));
    EXPECT_FALSE(setup::StoreFor(Root::CurrentUser)->KeyExists(kAddinPreferencesKey));
}

TEST_F(AddinInstall, UserRegistrationGoesWithValuesOfItsOwnButRecognizerKeysStay) {
    const std::string connect = "Software\\Microsoft\\Office\\Word\\Addins\\Quiverly.Penroost.Connect";
    const std::string recognizer =
        "Software\\Microsoft\\Office\\Common\\Smart Tag\\Recognizers\\{15FF99BC-4177-4E86-A751-60A1B0BE6BB1}";
    const std::string action =
        "Software\\Microsoft\\Office\\Common\\Smart Tag\\Actions\\{509149FD-1F75-496F-A969-0B256D49066F}";
    for (const char *name : {"Description", "FriendlyName", "Extra"})
        setup::WriteText(Root::CurrentUser, connect, name, "x");
    setup::WriteText(Root::CurrentUser, recognizer, "", "");
    setup::WriteText(Root::CurrentUser, action, "", "");
    RemoveUserAddinRegistration();
    auto user = setup::StoreFor(Root::CurrentUser);
    EXPECT_FALSE(user->KeyExists(connect));
    EXPECT_FALSE(user->KeyExists(action));
    EXPECT_TRUE(user->KeyExists(recognizer));
    vl::settings::Value v;
    EXPECT_NE(user->GetValue(recognizer, "", v), vl::settings::kOk);
    RemoveUserAddinRegistration(); // nothing left: no harm
}

TEST_F(AddinInstall, OldAddinsGoFromTheStartupFolders) {
    InstallerFolders folders;
    EXPECT_TRUE(RemoveOldAddins(folders)); // no Office keys: nothing made
    EXPECT_FALSE(Exists(folders.userDataFolder + "Microsoft"));

    const std::string network = root + "/net/startup/";
    std::filesystem::create_directories(network);
    const std::string startup = folders.userDataFolder + "Microsoft/Word/STARTUP/";
    for (const std::string folder : {startup, network})
        for (const char *name : {"VL10PNRT.wll", "Vl10PNRT.dot", "keep.dot"})
            WriteText(folder + name, "x");
    setup::WriteText(Root::CurrentUser, "Software\\Microsoft\\Office\\10.0\\Common\\General", "Startup", "STARTUP");
    setup::WriteText(Root::CurrentUser, "Software\\Microsoft\\Office\\11.0\\Word\\Options", "STARTUP-PATH", network);
    EXPECT_TRUE(RemoveOldAddins(folders));
    for (const std::string folder : {startup, network}) {
        EXPECT_FALSE(Exists(folder + "VL10PNRT.wll")) << folder;
        EXPECT_FALSE(Exists(folder + "Vl10PNRT.dot")) << folder;
        EXPECT_TRUE(Exists(folder + "keep.dot")) << folder;
    }
    folders.userDataFolder.clear();
    EXPECT_FALSE(RemoveOldAddins(folders));
}

// ---- WordPerfect ---------------------------------------------------------------------------

TEST_F(AddinInstall, WordPerfectListsTakeTheFirstFreeSlotOnce) {
    const std::string folder = root + "/opt/{A}/PNRT/";
    SetInstallersValue("{A}", "INSTALLDIR", root + "/opt/{A}/");
    WriteText(folder + "VL12WP12.DLL", "wp");
    WriteText(folder + "VL12WP13.DLL", "wp");
    for (int w : {11, 12, 13})
        setup::WriteText(Root::LocalMachine, "Software\\Corel\\Products\\WordPerfect\\" + std::to_string(w),
                         "ExeLocation", "/opt/wp");
    const std::string list12 = "Software\\Corel\\WordPerfect\\12\\Third Party";
    setup::WriteText(Root::LocalMachine, list12, "DLL1", "/other/a.dll");
    setup::WriteText(Root::LocalMachine, list12, "DLL2", "/other/b.dll");
    Run(RegisterAddInDllForWordPerfect, "{A}");
    Run(RegisterAddInDllForWordPerfect, "{A}"); // a second run adds no second slot
    EXPECT_EQ(setup::ReadText(Root::LocalMachine, list12, "DLL3"), folder + "VL12WP12.DLL");
    EXPECT_EQ(setup::ReadText(Root::LocalMachine, list12, "DLL4"), "");
    EXPECT_EQ(setup::ReadText(Root::LocalMachine, "Software\\Corel\\WordPerfect\\13\\Third Party", "DLL1"),
              folder + "VL12WP13.DLL");
    EXPECT_EQ(setup::ReadText(Root::LocalMachine, "Software\\Corel\\WordPerfect\\13\\Third Party", "DLL2"), "");
    EXPECT_FALSE(setup::StoreFor(Root::LocalMachine)->KeyExists("Software\\Corel\\WordPerfect\\11\\Third Party"));

    // The take-out: this product's libraries of versions 9 to 12 for the key's WordPerfect.
    setup::WriteText(Root::LocalMachine, list12, "DLL5", "/old/vl11wp12.dll");
    setup::WriteText(Root::LocalMachine, list12, "DLL6", "/old/VL12WP11.DLL");
    setup::WriteText(Root::LocalMachine, list12, "DLL17", "/old/VL12WP12.DLL");
    Run(UnregisterAddInDllForWordPerfect, "{A}");
    for (const auto &[name, kept] : {std::pair{"DLL1", true}, {"DLL3", false}, {"DLL5", false}, {"DLL6", true},
                                     {"DLL17", true}})
        EXPECT_EQ(!setup::ReadText(Root::LocalMachine, list12, name).empty(), kept) << name;
}

TEST_F(AddinInstall, ARunningWordProcessorIsFoundByItsNameInAnyCase) {
    CPropertyTable table;
    CloseApplications(table.Session());
    EXPECT_EQ(table.Get("CloseApplication"), "0");
    EXPECT_FALSE(table.Has("KWIsWordRunning"));

    const std::string program = root + "/winword.exe";
    std::filesystem::copy_file("/bin/sleep", program);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execl(program.c_str(), program.c_str(), "30", static_cast<char *>(nullptr));
        ::_exit(127);
    }
    ASSERT_GT(pid, 0);
    ::usleep(100000);
    CPropertyTable running;
    CloseApplications(running.Session());
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    EXPECT_EQ(running.Get("CloseApplication"), "1");
    EXPECT_EQ(running.Get("KWIsWordRunning"), "1");
}

} // namespace
