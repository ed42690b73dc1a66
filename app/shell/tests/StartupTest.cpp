// Start-up and shutdown in the three modes: the steps in order, the main window's state,
// folders, defaults, the configuration utility's single run and the sample database.
#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include "ShellAppSupport.h"
#include "ShellRegistrations.h"
#include "VlFiles.h"
#include "VlSettings.h"
#include "database/access/CDBHDatabase.h"
#include "database/access/CDBHDatabaseList.h"
#include "database/access/TAllDBView.h"
#include "database/access/TransferIdxSys.h"
#include "database/model/TDBMSimpKey.h"
#include "database/native/ZorlCacheBudget.h"
#include "kf_engine.h"

namespace {

// Starts the application object in a private folder tree and checks what the start leaves behind:
// step numbers, window state, folders, stored settings and files. A test that needs a certain
// setting or file puts it in place before StartApp, because InitInstance runs inside that call.
// Tests of persistence stop the application and start a second one on the same tree, which lasts
// until TearDown. Several tests compare the step log with Range, which gives the expected numbers
// less the skipped ones.
class StartupTest : public ShellAppTest {};

// A seam that reports one loaded plug-in.
class OnePlugin : public CShellSubsystems {
public:
    // Returning 1 stands for one loaded plug-in, which is enough to keep a services host running;
    // the mode is kept so a test can see how the command line was read.
    int LoadPlugins(const std::string &, int mode) override {
        lastMode = mode;
        return 1;
    }
    int lastMode = -1;
};

TEST_F(StartupTest, NormalModeRunsEveryStepInOrderAndShowsTheWindow) {
    ASSERT_TRUE(StartApp(Options()));
    PrintSteps("normal");
    // The expected list is 1 to 28, then 30 to 33. In these tests step 29 appears only when the
    // program starts as a services host.
    EXPECT_EQ(StepNumbers(), Range(1, 33, {29}));
    CMainFrame *frame = app->GetMainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsWindowVisible());
    EXPECT_FALSE(frame->IsIconic());
    EXPECT_NE(app->GetDatabaseList(), nullptr);
    EXPECT_EQ(app->GetDocTemplates().size(), 5u);
    // With neither service flag the plug-in mode is 1; the tests below get 2 for /ServicesHelper
    // alone and 0 for both flags together.
    EXPECT_EQ(app->GetCommandLine().PluginMode(), 1);
    EXPECT_TRUE(LogHas("this instance runs alone"));
    EXPECT_TRUE(app->IsReady());
}

TEST_F(StartupTest, EngineStatusLogGoesToTheUsersStateFolder) {
    ASSERT_TRUE(StartApp(Options()));
    // SetUp names this folder in a variable but does not create it, so its presence shows that the
    // start made it.
    EXPECT_TRUE(std::filesystem::is_directory(root + "/state"));
    // The mask drops bits outside the nine permission bits. What remains must be 0700: full access
    // for the owner and none for group or others.
    EXPECT_EQ(std::filesystem::status(root + "/state").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    EXPECT_EQ(KfGetStatusLogPath(), root + "/state/QZSTATUS.DWS");
    KfStatusLog("written by the program", 0);
    EXPECT_TRUE(std::filesystem::exists(root + "/state/QZSTATUS.DWS"));
}

TEST_F(StartupTest, AutomationModeShowsTheWindowMinimizedAndInactive) {
    ASSERT_TRUE(StartApp(Options({"/Automation"})));
    PrintSteps("automation");
    // Automation runs the same steps as a normal start; the difference shows in the window state,
    // not in the step list.
    EXPECT_EQ(StepNumbers(), Range(1, 33, {29}));
    CMainFrame *frame = app->GetMainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsIconic());
    EXPECT_TRUE(LogHas("mode: automation"));
}

TEST_F(StartupTest, ServicesHostWithoutPlugInsEndsAfterItsLastStep) {
    // Without a seam that reports a plug-in, InitInstance returns FALSE. StartApp still keeps the
    // application object, so its steps and flags can be read afterwards.
    EXPECT_FALSE(StartApp(Options({"/ServicesHelper"})));
    PrintSteps("services host, no plug-ins");
    // No single-instance guard (7) and nothing after step 29.
    EXPECT_EQ(StepNumbers(), Range(1, 29, {7}));
    // Rules out another running instance as the reason for the false return.
    EXPECT_FALSE(app->IsSecondInstance());
}

TEST_F(StartupTest, ServicesHostWithAPlugInStaysHidden) {
    auto seam = std::make_unique<OnePlugin>();
    // Taken before ownership moves into the application, so lastMode can be read after the start.
    // The pointer must not be used once the application is gone.
    OnePlugin *plugins = seam.get();
    ASSERT_TRUE(StartApp(Options({"/ServicesHelper"}), std::move(seam)));
    PrintSteps("services host");
    // The steps are the same as for the host without plug-ins; here the start succeeds and the
    // frame exists but is not shown.
    EXPECT_EQ(StepNumbers(), Range(1, 29, {7}));
    EXPECT_EQ(plugins->lastMode, 2);
    ASSERT_NE(app->GetMainFrame(), nullptr);
    EXPECT_FALSE(app->GetMainFrame()->IsWindowVisible());
}

TEST_F(StartupTest, BothServiceFlagsGivePluginModeZero) {
    auto seam = std::make_unique<OnePlugin>();
    OnePlugin *plugins = seam.get();
    ASSERT_TRUE(StartApp(Options({"/ServicesHelper", "/NoServicesHelper"}), std::move(seam)));
    EXPECT_EQ(plugins->lastMode, 0);
    // With both flags the program is no services host: the single-instance step 7 is back, 29 is
    // gone and the steps run on to 33.
    EXPECT_EQ(StepNumbers(), Range(1, 33, {29}));
}

TEST_F(StartupTest, ShutdownRunsInOrderAndSavesTheDefaults) {
    ASSERT_TRUE(StartApp(Options()));
    // CloseApp sends WM_CLOSE and clears the main window pointer, so the shutdown below runs on
    // its own and its log lines can be compared.
    CloseApp();
    app->ExitInstance();
    std::vector<std::string> shutdown;
    for (const auto &l : steps)
        if (l.rfind("shutdown: ", 0) == 0)
            shutdown.push_back(l.substr(10));
    EXPECT_EQ(shutdown,
              (std::vector<std::string>{"plug-ins", "add-in server sink", "word lists",
                                        "list of open databases", "new-database defaults", "done"}));
    vl::settings::Key key;
    ASSERT_EQ(vl::settings::Key::Open(vl::settings::Root::CurrentUser,
                                      "Software\\Orvid Kestrelwood\\Vellicor 12.0\\Database Defaults", key),
              0);
    uint32_t fld = 0;
    // Nothing was written under this key by the test, so the value found must come from the
    // shutdown saving its defaults.
    EXPECT_EQ(key.GetNumber("SortFld0", fld), 0);
    EXPECT_EQ(fld, 4u);
    // Dropped here because ExitInstance has already run; otherwise StopApp in TearDown would find
    // the object and call it a second time.
    app.reset();
}

TEST_F(StartupTest, TheCacheSizeSettingSetsTheDatabaseCacheBudget) {
    vl::settings::Key key;
    ASSERT_EQ(vl::settings::Key::Create(vl::settings::Root::CurrentUser,
                                        "Software\\Orvid Kestrelwood\\Vellicor 12.0\\Database Defaults", key),
              0);
    ASSERT_EQ(key.SetNumber("CacheSizeMB", 5), 0);
    // The budget is shared by the whole process, not held by the application object, so the old
    // value is kept and put back for the tests that follow.
    const size_t before = ZorlCacheBudget();
    ASSERT_TRUE(StartApp(Options()));
    // The setting counts in megabytes and the budget in bytes: 5 << 20 is 5,242,880.
    EXPECT_EQ(ZorlCacheBudget(), size_t(5) << 20);
    SetZorlCacheBudget(before);
}

TEST_F(StartupTest, FoldersEndWithASlashAndTheUserDataFolderIsCreated) {
    ASSERT_TRUE(StartApp(Options()));
    const ShellFolders &f = app->GetFolders();
    for (const std::string *folder : {&f.temp, &f.program, &f.userData, &f.import, &f.styles, &f.z3950})
        EXPECT_EQ(folder->back(), '/') << *folder;
    EXPECT_EQ(f.userData, root + "/data/");
    EXPECT_TRUE(std::filesystem::is_directory(root + "/data"));
    // The system information object must agree with the application; path 2 is the user data
    // folder, and path 0, checked in the next test, the temporary one.
    EXPECT_EQ(cZorlSysInfo::Get().GetPath(2), f.userData);
    EXPECT_EQ(f.styles, root + "/program/Styles/"); // no content anywhere: the program folder
}

TEST_F(StartupTest, TheTemporaryFolderIsPrivateToTheRun) {
    // Set after SetUp has made the test's root, so only the program's own temporary folder is
    // affected. TearDown restores the variable.
    Set("TMPDIR", root + "/");
    ASSERT_TRUE(StartApp(Options()));
    std::string temp = app->GetFolders().temp;
    // rfind with start position 0 can match only at the beginning, so this is a prefix test; the
    // rest of the name differs from run to run.
    EXPECT_EQ(temp.rfind(root + "/vellicor-", 0), 0u) << temp;
    struct stat st {};
    ASSERT_EQ(::stat(temp.c_str(), &st), 0);
    // The mask removes the file type bits from st_mode and leaves the permissions: the owner only.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(cZorlSysInfo::Get().GetPath(0), temp);
    StopApp();
    // Ending the application must remove the folder, and the next start must pick a new name
    // instead of using the old one again.
    EXPECT_FALSE(std::filesystem::exists(temp));
    ASSERT_TRUE(StartApp(Options()));
    EXPECT_NE(app->GetFolders().temp, temp);
}

TEST_F(StartupTest, TheNativeDatabaseReachesTheAccessLayer) {
    Set("TMPDIR", root + "/");
    ASSERT_TRUE(StartApp(Options()));
    const std::string temp = app->GetFolders().temp;
    EXPECT_EQ(GetTransferIdxSys().GetUserDataFolder(), app->GetFolders().userData);

    // A temporary database is a native one, made in this run's private folder.
    auto owned = std::make_unique<CDBHDatabase>();
    // The plain pointer is kept because owned is handed to the database list below, while the
    // database is still needed for the reference ID.
    CDBHDatabase *handle = owned.get();
    ASSERT_EQ(handle->CreateTempDatabase(nullptr), 0);
    EXPECT_EQ(handle->GetDatabase()->GetType(), TDBMDataBase::kKindNative);
    // The path must start with this run's temporary folder, so the database file goes away with
    // that folder when the application stops.
    EXPECT_EQ(handle->GetDatabase()->GetPathString().rfind(temp, 0), 0u)
        << handle->GetDatabase()->GetPathString();
    WORD_ID id = CDBHDatabaseList::kNoId;
    ASSERT_EQ(app->GetDatabaseList()->AddDatabase(owned, id), 0);
    EXPECT_FALSE(
        app->GetDatabaseList()->GetAllDatabasesView()->GetKeyLabel(TDBMDataBase::kKeyAllAuthors).empty())
        << "the all-databases view labels its keys from the native definition";

    // New reference IDs come from the native reference-ID key.
    TDBMReference ref(TDBMDataBase::kGenericType);
    TDBMBasicSimpKeyType out;
    EXPECT_EQ(handle->MakeReferenceID(ref, out), 0);
    // No record was added to the new database, so numbering starts at 1.
    EXPECT_EQ(out.GetText().GetString(), "1");
    StopApp();
    EXPECT_FALSE(std::filesystem::exists(temp));
}

TEST_F(StartupTest, ContentFolderFromTheMachineSettingWithoutItsSlash) {
    std::string content = root + "/content";
    std::filesystem::create_directories(content + "/Styles");
    // Import has to exist as well as Styles: the next test leaves it out and the whole content
    // folder is passed over.
    std::filesystem::create_directories(content + "/Import");
    vl::settings::Key key;
    ASSERT_EQ(vl::settings::Key::Create(vl::settings::Store::ForMachineInstall(),
                                        "SOFTWARE\\Orvid Kestrelwood\\Vellicor 12.0", key),
              0);
    // Stored without a final slash on purpose. The start must add one, or the path below would
    // read "contentFrwgAPI/".
    ASSERT_EQ(key.SetString("CFDIR", content), 0);
    ASSERT_TRUE(StartApp(Options()));
    // The test creates no such folder, so this path is put together from the content folder and
    // not looked up on disk.
    EXPECT_EQ(app->GetFolders().z3950, content + "/FrwgAPI/");
    // The content folder's styles went to the user's own styles folder on this first run.
    EXPECT_EQ(app->GetFolders().styles, root + "/data/Styles/");
}

TEST_F(StartupTest, ContentFolderWithoutImportIsIgnored) {
    std::string content = root + "/content";
    std::filesystem::create_directories(content + "/Styles");
    vl::settings::Key key;
    ASSERT_EQ(vl::settings::Key::Create(vl::settings::Store::ForMachineInstall(),
                                        "SOFTWARE\\Orvid Kestrelwood\\Vellicor 12.0", key),
              0);
    key.SetString("CFDIR", content + "/");
    ASSERT_TRUE(StartApp(Options()));
    // With the content folder refused, the styles path falls back to the program folder, as it
    // does when no setting exists.
    EXPECT_EQ(app->GetFolders().styles, root + "/program/Styles/");
}

TEST_F(StartupTest, DisplayFontDefaultsAndAccessMode) {
    CZorlSettings s;
    s.SetRegistryKey(shellstr::kCompanyKey, shellstr::kAppTitle);
    // A stored size of 0 and an empty face count as not set, so the start must replace them with
    // Arial in 10 points.
    s.WriteProfileInt(shellstr::kSecGeneral, shellstr::kValDisplayFontSize, 0);
    s.WriteProfileString(shellstr::kSecGeneral, shellstr::kValDisplayFontFace, "");
    ASSERT_TRUE(StartApp(Options()));
    EXPECT_EQ(app->GetDisplayFontName(), "Arial");
    EXPECT_EQ(app->GetDisplayFontSize(), 10);
    UiFont font;
    app->GetDisplayLogFont(font);
    EXPECT_EQ(font.face, "Arial");
    // Heights are negative, the convention for character height. They fit 96 dots per inch: 10 *
    // 96 / 72 is 13.3, cut to 13, and 12 * 96 / 72 is 16.
    EXPECT_EQ(font.height, -13);
    app->SetDisplayFont("Garamond", 12);
    app->GetDisplayLogFont(font);
    EXPECT_EQ(font.height, -16);
    int stored = 0;
    // Read back while the program still runs, so SetDisplayFont must store the size at once and
    // not leave it to the shutdown.
    app->GetSettings().GetProfileInt(shellstr::kSecGeneral, shellstr::kValDisplayFontSize, stored);
    EXPECT_EQ(stored, 12);
    EXPECT_EQ(GetDefaultAccessRights(), 2);
    // Each row pairs a stored setting with the access mode it gives. Only 0, 1 and 2 have a mode
    // of their own; 3 and -1, on either side of that range, both give 255.
    const int table[][2] = {{0, 2}, {1, 3}, {2, 1}, {3, 255}, {-1, 255}};
    for (auto &row : table)
        EXPECT_EQ(AccessModeFromSetting(row[0]), row[1]) << row[0];
}

TEST_F(StartupTest, RecentFilesTakeDatabasesOnly) {
    ASSERT_TRUE(StartApp(Options()));
    app->AddToRecentFileList("/styles/Modern.os");
    app->AddToRecentFileList("/data/Refs.VLD");
    app->AddToRecentFileList("/data/Other.qvl");
    // The style file is dropped, the newest entry comes first, and the extension is matched
    // without regard to case, so Refs.VLD is taken.
    EXPECT_EQ(app->GetRecentFiles(), (std::vector<std::string>{"/data/Other.qvl", "/data/Refs.VLD"}));
}

TEST_F(StartupTest, AssociationsAreWrittenOnlyWhenMissingAndTheVersionEveryTime) {
    ASSERT_TRUE(StartApp(Options()));
    std::string desktop, mime;
    ASSERT_TRUE(vl::os::ReadWholeFile(DesktopEntryPath(), desktop));
    ASSERT_TRUE(vl::os::ReadWholeFile(MimePackagePath(), mime));
    EXPECT_NE(desktop.find("MimeType=application/x-vellicor-database;"), std::string::npos);
    EXPECT_NE(mime.find("*.vld"), std::string::npos);
    StopApp();

    // A user's own edits survive the next start; the version stamp is written again.
    ASSERT_TRUE(vl::os::WriteFileAtomic(DesktopEntryPath(), "[Desktop Entry]\nName=Mine\n"));
    vl::settings::Key key;
    vl::settings::Key::Open(vl::settings::Root::CurrentUser,
                            "Software\\Orvid Kestrelwood\\Vellicor 12.0\\General", key);
    // The old stamp is removed so that finding one after the second start proves that start wrote
    // it.
    key.DeleteValue("Version");
    ASSERT_TRUE(StartApp(Options()));
    ASSERT_TRUE(vl::os::ReadWholeFile(DesktopEntryPath(), desktop));
    EXPECT_EQ(desktop, "[Desktop Entry]\nName=Mine\n");
    std::string version;
    EXPECT_EQ(key.GetString("Version", version), 0);
    EXPECT_EQ(version, "12");
}

TEST_F(StartupTest, ConfigurationUtilityRunsOnceAndStartUpGoesOnWhenItRecordsNothing) {
    std::string utility = root + "/program/vellicorconfig";
    std::string marker = root + "/ran";
    {
        std::ofstream out(utility);
        // The script appends with >>, so a second run would leave two lines in the marker. It
        // exits with 1 and records no setting, and the start has to go on all the same.
        out << "#!/bin/sh\necho ran >> '" << marker << "'\nexit 1\n";
    }
    ::chmod(utility.c_str(), 0755);
    ASSERT_TRUE(StartApp(Options()));
    ASSERT_NE(app->GetMainFrame(), nullptr);
    EXPECT_TRUE(app->GetMainFrame()->RanConfigUtility());
    EXPECT_EQ(StepNumbers(), Range(1, 33, {29}));
    std::string ran;
    ASSERT_TRUE(vl::os::ReadWholeFile(marker, ran));
    EXPECT_EQ(ran, "ran\n");
}

TEST_F(StartupTest, ConfigurationUtilityIsSkippedOnceRecorded) {
    std::string utility = root + "/program/vellicorconfig";
    {
        // The inner scope closes the stream, so the script is complete on disk before the program
        // is started.
        std::ofstream out(utility);
        out << "#!/bin/sh\nexit 0\n";
    }
    ::chmod(utility.c_str(), 0755);
    CZorlSettings s;
    s.SetRegistryKey(shellstr::kCompanyKey, shellstr::kAppTitle);
    // The utility is in place and executable, so only this recorded value can be the reason that
    // it is not run.
    s.WriteProfileInt(shellstr::kSecGeneral, shellstr::kValVellicorConfig, 1);
    ASSERT_TRUE(StartApp(Options()));
    EXPECT_FALSE(app->GetMainFrame()->RanConfigUtility());
}

TEST_F(StartupTest, FirstRunCreatesAndOpensTheSampleDatabase) {
    ::rmdir((root + "/data").c_str());
    auto options = Options();
    options.createSample = true;
    // StartApp takes the options by value, so the same object, with createSample still on, serves
    // the second start below.
    ASSERT_TRUE(StartApp(options));
    EXPECT_TRUE(std::filesystem::exists(root + "/data/Sample.vld"));
    ASSERT_EQ(app->GetDatabaseList()->GetCount(), 1);
    CDBHDatabase *sample = app->GetDatabaseList()->GetCurrentDatabase();
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->GetRecordCount(), 4u);
    EXPECT_FALSE(LogHas("not stored"));
    StopApp();

    // Not on the next start: a user who closed it keeps it closed.
    ASSERT_TRUE(StartApp(options));
    EXPECT_EQ(app->GetDatabaseList()->GetCount(), 0);
}

TEST_F(StartupTest, MainWindowPlacementIsRestoredMaximized) {
    CZorlSettings s;
    s.SetRegistryKey(shellstr::kCompanyKey, shellstr::kAppTitle);
    // The first four numbers are left, top, width and height: 10 + 300 gives the right edge 310
    // and 20 + 200 the bottom edge 220. That normal rectangle must survive while the frame is
    // maximized.
    s.WriteProfileString(shellstr::kSecDesktop, shellstr::kValWindowInfo, "10,20,300,200,16777216");
    ASSERT_TRUE(StartApp(Options()));
    CMainFrame *frame = app->GetMainFrame();
    EXPECT_TRUE(frame->IsZoomed());
    WINDOWPLACEMENT wp;
    ASSERT_TRUE(frame->GetWindowPlacement(&wp));
    EXPECT_EQ(wp.rcNormalPosition, (CRect{10, 20, 310, 220}));
}

TEST_F(StartupTest, BarsAndStatusBarExist) {
    ASSERT_TRUE(StartApp(Options()));
    CMainFrame *frame = app->GetMainFrame();
    EXPECT_EQ(frame->EditBar().GetCount(), 18);
    EXPECT_EQ(frame->GeneralBar().GetCount(), 6);
    EXPECT_EQ(frame->FormatBar().GetCount(), 8);
    EXPECT_EQ(frame->StatusBar().GetCount(), 4);
    EXPECT_EQ(frame->EditBar().GetWindowText(), "Edit");
    EXPECT_TRUE(frame->StatusBar().IsWindowVisible());
    // View toolbar switch flips the bar.
    frame->ExecuteCommand(1045);
    EXPECT_FALSE(frame->FormatBar().IsWindowVisible());
}

TEST_F(StartupTest, CommandsOfUnbuiltSubsystemsSaySo) {
    ASSERT_TRUE(StartApp(Options()));
    // Queued before the command because the message box comes up, and is answered, inside
    // ExecuteCommand.
    prompts->ExpectMessageBox("The term manager is not available in this version yet.", IDOK);
    EXPECT_TRUE(app->GetMainFrame()->ExecuteCommand(40068));
    // Import needs an open database first (its term browser).
    EXPECT_FALSE(app->GetMainFrame()->ExecuteCommand(40036));
}

} // namespace

namespace {

TEST_F(StartupTest, RecentListsSurviveARestart) {
    ASSERT_TRUE(StartApp(Options()));
    for (const char *p : {"/a/One.vld", "/a/Two.vld", "/a/Three.vld", "/a/Four.vld", "/a/Five.vld"})
        app->AddToRecentFileList(p);
    app->AddToRecentStyleList("/s/APA.os");
    app->AddToRecentStyleList("/s/MLA.os");
    StopApp();
    ASSERT_TRUE(StartApp(Options()));
    // Five databases went in and four are kept: the oldest, One.vld, falls off the end. Styles
    // have a list of their own, so they push no database out.
    EXPECT_EQ(app->GetRecentFiles(),
              (std::vector<std::string>{"/a/Five.vld", "/a/Four.vld", "/a/Three.vld", "/a/Two.vld"}));
    EXPECT_EQ(app->GetRecentStyles(), (std::vector<std::string>{"/s/MLA.os", "/s/APA.os"}));
}

} // namespace

namespace {

TEST_F(StartupTest, HiddenBarsStayHiddenAtTheNextStart) {
    ASSERT_TRUE(StartApp(Options()));
    app->GetMainFrame()->ExecuteCommand(1045);
    ASSERT_FALSE(app->GetMainFrame()->FormatBar().IsWindowVisible());
    // CloseApp runs the frame's closing steps and clears the main window pointer; StopApp then
    // skips DestroyWindow and goes straight to ExitInstance.
    CloseApp();
    StopApp();
    ASSERT_TRUE(StartApp(Options()));
    EXPECT_FALSE(app->GetMainFrame()->FormatBar().IsWindowVisible());
    EXPECT_TRUE(app->GetMainFrame()->EditBar().IsWindowVisible());
}

} // namespace
