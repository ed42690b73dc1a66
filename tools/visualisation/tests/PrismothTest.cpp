// The visualisation hand-off against real files: settings stores, desktop entries and small
// stand-in programs (shell scripts that record their arguments and working folder) in a
// private folder tree of each test.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "DesktopAction.h"
#include "Prismoth.h"
#include "PrismothApi.h"
#include "VlScriptedPrompts.h"
#include "VlSettings.h"
#include "VlTestFolders.h"
#include "VlTestSupport.h"
#include "ui_context.h"
#include "ui_prompt.h"

namespace vs = vl::settings;
using namespace prismoth;

namespace {

// Exercises the hand-off in a folder tree that belongs to one test, with environment variables
// leading the settings, desktop entries and temporary files into it. Tests plant their situation
// through the helpers: SetUser and SetMachine store settings, RegisterVisualize writes a desktop
// entry, and Recorder writes a script that notes how it was started. Since started programs run
// beside the test, their notes are collected through WaitForFile. The temporary name and the
// settings roots are process-wide, so they are reset before and after a test. Exec line expansion
// needs none of this and is tested without the fixture.
class PrismothTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir / "programs");
        vltest::UseFolders(env, dir.path(),
                           {{"VELLICOR_CONFIG_DIR", "config"},
                            {"VELLICOR_MACHINE_CONFIG_DIR", "machine"},
                            {"XDG_DATA_HOME", "data"},
                            {"XDG_DATA_DIRS", "dirs"},
                            {"TMPDIR", "tmp"}});
        // Comes after the environment is set, so that the settings are next opened in this test's
        // folders.
        vs::Store::ResetRoots();
        // A name left by an earlier test would be returned unchanged and point into that test's
        // folder.
        ResetTempFileName();
        prompts = &vltest::FreshScriptedPrompts();
    }
    void TearDown() override {
        prompts->VerifyDone();
        UiContext::Reset();
        ResetTempFileName();
        vs::Store::ResetRoots();
    }
    std::string TempFolder() const {
        // Must match the name PrivateTempFolder builds from TMPDIR and the user id, trailing slash
        // included.
        return dir / "tmp" + "/vellicor-visualise-" + std::to_string(getuid()) + "/";
    }
    // Stores a plain string, whereas the library writes multi-strings; ReadVisualizationSetting
    // accepts both, and this covers the plain form.
    void SetUser(const char *name, const std::string &text) {
        vs::Key k;
        ASSERT_EQ(vs::Key::Create(vs::Root::CurrentUser, kSettingsKey, k), vs::kOk);
        ASSERT_EQ(k.SetString(name, text), vs::kOk);
    }
    void SetMachine(const char *key, const char *name, const std::string &text) {
        ASSERT_EQ(vs::Store::ForMachineInstall()->SetValue(key, name, vs::Value::String(text)), vs::kOk);
        // The value was written through a store of its own; dropping the roots makes the library
        // open the machine settings afresh.
        vs::Store::ResetRoots();
    }
    // A stand-in program that writes its working folder and arguments, one a line, to out.
    std::string Recorder(const std::string &folder, const std::string &name, const std::string &out) {
        std::filesystem::create_directories(folder);
        std::string path = folder + "/" + name;
        // The script writes to a ".part" file and renames it at the end, so the awaited name
        // appears only once the text is complete.
        vltest::WriteWholeFile(path, "#!/bin/sh\n{ pwd; for a in \"$@\"; do echo \"$a\"; done; } > '" + out +
                                         ".part'\nmv '" + out + ".part' '" + out + "'\n");
        ::chmod(path.c_str(), 0755);
        return path;
    }
    static std::string WaitForFile(const std::string &path) {
        // Waits at most 500 times 10 ms, about five seconds, then reads whatever is there.
        for (int i = 0; i < 500 && !std::filesystem::exists(path); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return vltest::ReadWholeFile(path);
    }
    // The wanted type and verb both stand second in their lists, so the lookup has to search
    // beyond the first item. The entry's own Exec line differs from the action's, which shows that
    // the action's is the one used. Without a path no Path line is written and the working folder
    // stays empty.
    void RegisterVisualize(const std::string &exec, const std::string &path = {}) {
        std::filesystem::create_directories(dir / "data/applications");
        vltest::WriteWholeFile(
            dir / "data/applications/viewer.desktop",
            "[Desktop Entry]\nType=Application\nName=Viewer\nExec=viewer %f\n"
            "MimeType=text/plain;" +
                std::string(kVuzMimeType) +
                ";\nActions=Open;Visualize;\n\n[Desktop Action Visualize]\nName=Visualize\n"
                "Exec=" +
                exec + "\n" + (path.empty() ? "" : "Path=" + path + "\n"));
    }

    // Declared before env and thus destroyed after it: the variables are released while the folder
    // still exists.
    vltest::TempDir dir;
    std::vector<vltest::ScopedEnv> env;
    UiScriptedPrompts *prompts = nullptr;
};

// The cases run through MakeTempFileName's sequence: with "refs.vuz" and "refs0.vuz" taken, the
// plain name and number 0 fail and "refs1.vuz" is returned.
TEST_F(PrismothTest, FirstFreeNameIsTakenInThePrivateFolder) {
    struct Case {
        std::vector<std::string> existing; // "@" first: a dangling link of that name
        std::string expected;
    } cases[] = {{{}, "refs.vuz"},
                 {{"refs.vuz"}, "refs0.vuz"},
                 {{"refs.vuz", "refs0.vuz"}, "refs1.vuz"},
                 {{"@refs.vuz"}, "refs0.vuz"}};
    for (const Case &c : cases) {
        ResetTempFileName();
        std::filesystem::remove_all(TempFolder());
        // Made in advance so that files can be planted. The mode is set explicitly because
        // PrivateTempFolder turns down a folder with any group or other permission.
        std::filesystem::create_directory(TempFolder());
        ::chmod(TempFolder().c_str(), 0700);
        for (const std::string &f : c.existing) {
            // A dangling link looks absent to a check that follows links. The library uses lstat,
            // which sees the link itself, so the name counts as taken.
            if (f[0] == '@')
                std::filesystem::create_symlink(dir / "nowhere", TempFolder() + f.substr(1));
            else
                vltest::WriteWholeFile(TempFolder() + f, "earlier");
        }
        const std::string name = TempFileName("refs");
        EXPECT_EQ(name, TempFolder() + c.expected);
        // The caller creates the file itself, exclusively; the earlier files stay.
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        // O_EXCL fails if anything has the name, even a dangling link, so a good descriptor proves
        // that the name was free.
        EXPECT_GE(fd, 0) << name;
        if (fd >= 0)
            ::close(fd);
        for (const std::string &f : c.existing) {
            if (f[0] != '@') {
                EXPECT_EQ(vltest::ReadWholeFile(TempFolder() + f), "earlier");
            }
        }
    }
    struct stat st {};
    ASSERT_EQ(::stat(TempFolder().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// The stored "xml" would give another extension if the name were built again. The first result is
// copied into a string of its own, so the comparison is not between two references to the same
// object.
TEST_F(PrismothTest, LaterCallsReturnTheFirstNameWhateverTheirBase) {
    const std::string first = TempFileName("refs");
    SetUser(kValExportFormat, "xml");
    EXPECT_EQ(TempFileName("other"), first);
    EXPECT_EQ(first, TempFolder() + "refs.vuz");
}

TEST_F(PrismothTest, AFolderOthersCanEnterOrALinkIsNotUsed) {
    // Planted under the name the library would use: an open folder, then a link to one.
    std::filesystem::create_directory(TempFolder());
    ::chmod(TempFolder().c_str(), 0777);
    std::string name = TempFileName("refs");
    // rfind with position 0 can match only at the start, so npos means that the name does not lie
    // in the planted folder.
    EXPECT_EQ(name.rfind(TempFolder(), 0), std::string::npos) << name;
    struct stat st {};
    // The replacement folder comes from mkdtemp, which creates it with mode 0700.
    ASSERT_EQ(::stat(std::filesystem::path(name).parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    ResetTempFileName();
    // This works only on an empty folder, which it is: the library chose its name elsewhere and
    // the test created no file.
    std::filesystem::remove(TempFolder());
    std::filesystem::create_directory(dir / "elsewhere");
    ::chmod((dir / "elsewhere").c_str(), 0700);
    // The trailing slash has to go, since the link is to be created under the bare name. The
    // target has mode 0700 and this user as owner, so it is being a link that rules it out.
    std::string link = TempFolder().substr(0, TempFolder().size() - 1);
    std::filesystem::create_directory_symlink(dir / "elsewhere", link);
    name = TempFileName("refs");
    EXPECT_EQ(name.rfind(TempFolder(), 0), std::string::npos) << name;
    EXPECT_TRUE(std::filesystem::is_empty(dir / "elsewhere"));
}

// Only the text after the last slash of the base is used, so "../../etc/refs" counts as "refs".
TEST_F(PrismothTest, ABaseWithAFolderPartStaysInThePrivateFolder) {
    EXPECT_EQ(TempFileName("../../etc/refs"), TempFolder() + "refs.vuz");
}

TEST_F(PrismothTest, ExtensionFollowsTheSettings) {
    // The default turns to "xml" for exactly "T"; "t" and "True" give "vuz". A missing format and
    // an empty one differ afterwards: the missing one is stored as the default, the empty one is
    // deleted. Formats with a blank, dot or slash are replaced by the default, which is "xml" for
    // "T" with "a b".
    struct Case {
        const char *xmlDefault;   // null: not stored
        const char *exportFormat; // null: not stored
        std::string ext;
        const char *storedAfter; // null: removed
    } cases[] = {
        {nullptr, nullptr, "vuz", "vuz"}, {"T", nullptr, "xml", "xml"}, {"t", nullptr, "vuz", "vuz"},
        {"True", nullptr, "vuz", "vuz"},  {"T", "ris", "ris", "ris"},   {nullptr, "", "vuz", nullptr},
        {nullptr, "../x", "vuz", "vuz"},  {"T", "a b", "xml", "xml"},   {nullptr, "x/y", "vuz", "vuz"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.xmlDefault ? c.xmlDefault : "-") + " / " +
                     (c.exportFormat ? c.exportFormat : "-"));
        vs::Key k;
        ASSERT_EQ(vs::Key::Create(vs::Root::CurrentUser, kSettingsKey, k), vs::kOk);
        // Clears what the previous case stored. The results are ignored because the values may not
        // exist.
        k.DeleteValue(kValXmlDefault);
        k.DeleteValue(kValExportFormat);
        if (c.xmlDefault)
            SetUser(kValXmlDefault, c.xmlDefault);
        if (c.exportFormat)
            SetUser(kValExportFormat, c.exportFormat);
        // Without this, every case after the first would get the first case's name back.
        ResetTempFileName();
        EXPECT_EQ(std::filesystem::path(TempFileName("refs")).extension().string(), "." + c.ext);
        vs::Value v;
        if (c.storedAfter) {
            ASSERT_EQ(k.GetValue(kValExportFormat, v), vs::kOk);
            // SetUser stored a plain string, so the multi-string type shows that the library has
            // written the value back.
            EXPECT_EQ(v.type, vs::ValueType::MultiString);
            EXPECT_EQ(v.strings, std::vector<std::string>{c.storedAfter});
        } else {
            EXPECT_EQ(k.GetValue(kValExportFormat, v), vs::kNotFound);
        }
    }
}

// "xml+vuz" is stored as two strings, and reading returns only the first, "xml".
TEST_F(PrismothTest, SettingsAreMultiStringsSplitAtPlusAndReadUpToTheFirst) {
    ASSERT_TRUE(WriteVisualizationSetting(kValExportFormat, "xml+vuz"));
    vs::Key k;
    ASSERT_EQ(vs::Key::Open(vs::Root::CurrentUser, kSettingsKey, k), vs::kOk);
    std::vector<std::string> list;
    ASSERT_EQ(k.GetMultiString(kValExportFormat, list), vs::kOk);
    EXPECT_EQ(list, (std::vector<std::string>{"xml", "vuz"}));
    EXPECT_EQ(ReadVisualizationSetting(kValExportFormat, "d"), "xml");
    ASSERT_TRUE(WriteVisualizationSetting("", ""));
    // Checked before the next read, because ReadVisualizationSetting opens the key with Create and
    // so may bring it back.
    EXPECT_FALSE(vs::Store::ForRoot(vs::Root::CurrentUser)->KeyExists(kSettingsKey));
    EXPECT_EQ(ReadVisualizationSetting(kValExportFormat, "d"), "d");
}

TEST_F(PrismothTest, AvailabilityFollowsTheActionAndTheUninstallEntries) {
    const std::string folder = dir / "programs/Prismoth";
    Recorder(folder, "prismoth", dir / "unused");
    Recorder(dir / "programs/Tessivar", "tessivar", dir / "unused");
    // In the quoted uninstall text, everything before the "/UninstallerData/..." marker is kept
    // and the leading quote removed, which leaves the program folder. The last case names a folder
    // that holds "prismoth" but no "tessivar", so an existing folder alone is not enough. The
    // scripts are never started here; it is enough that their files exist.
    struct Case {
        const char *what;
        std::string prismothUninstall, tessivarLocation;
        bool action;
        bool available;
    } cases[] = {
        {"nothing", "", "", false, false},
        {"the action alone", "", "", true, true},
        {"the uninstaller of the product", "\"" + folder + "/UninstallerData/Uninstall Prismoth 3.0.exe\"",
         "", false, true},
        {"an uninstall text without the uninstaller", folder + "/uninstall.exe", "", false, false},
        {"the uninstaller of a missing program",
         dir / "programs/Gone/UninstallerData/Uninstall Prismoth 3.0.exe", "", false, false},
        {"the maker's program", "", dir / "programs/Tessivar/", false, true},
        {"the maker's folder without its program", "", dir / "programs/Prismoth", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Both sources are removed before each case, and the roots are dropped so that settings of
        // the previous case do not linger.
        std::filesystem::remove_all(dir / "machine");
        std::filesystem::remove_all(dir / "data/applications");
        vs::Store::ResetRoots();
        if (!c.prismothUninstall.empty())
            SetMachine(kUninstallPrismoth, "UninstallString", c.prismothUninstall);
        if (!c.tessivarLocation.empty())
            SetMachine(kUninstallTessivar, "InstallLocation", c.tessivarLocation);
        // The viewer named here does not exist: a matching desktop entry alone makes the hand-off
        // available.
        if (c.action)
            RegisterVisualize("missing-viewer --show %f");
        EXPECT_EQ(IsAvailable(), c.available);
    }
}

TEST_F(PrismothTest, FallbackStartsTheProgramInItsFolderAndTheCallerStays) {
    const std::string folder = dir / "programs/Prismoth";
    const std::string out = dir / "args.txt";
    const std::string program = Recorder(folder, "prismoth", out);
    SetMachine(kUninstallPrismoth, "UninstallString", folder + "/UninstallerData/Uninstall Prismoth 3.0.exe");
    const std::string before = std::filesystem::current_path().string();
    // Blanks and quotes in the file name must arrive as one argument. The name travels in an
    // argument vector, so no quoting is applied to it.
    Export("/data/my refs/export \"1\".vuz");
    EXPECT_EQ(std::filesystem::current_path().string(), before);
    // The first recorded line is the child's working folder, followed by its arguments.
    EXPECT_EQ(WaitForFile(out), folder + "\n-f\n/data/my refs/export \"1\".vuz\n");
}

TEST_F(PrismothTest, TheActionIsPreferredAndRunsInItsWorkingFolder) {
    const std::string out = dir / "action.txt";
    const std::string program = Recorder(dir / "programs/viewer", "viewer", out);
    Recorder(dir / "programs/Tessivar", "tessivar", dir / "tessivar.txt");
    SetMachine(kUninstallTessivar, "InstallLocation", dir / "programs/Tessivar");
    // The working folder is the parent of the viewer's folder, so the recorded line tells the
    // entry's Path from the program's own folder. The quoted "50%% done" arrives as the single
    // argument "50% done".
    RegisterVisualize("\"" + program + "\" --show %f --title \"50%% done\"", dir / "programs");
    Export("/data/a b.vuz");
    EXPECT_EQ(WaitForFile(out), dir / "programs" + "\n--show\n/data/a b.vuz\n--title\n50% done\n");
    // Both programs are installed, but Export returns after handling the action and never reaches
    // the fallback.
    EXPECT_FALSE(std::filesystem::exists(dir / "tessivar.txt"));
}

TEST_F(PrismothTest, AnActionThatCannotStartIsShownNoProgramIsSilent) {
    RegisterVisualize((dir / "programs/none") + " %f");
    prompts->ExpectMessageBox("No such file", IDOK);
    Export("/data/a.vuz");
    // Settles the expected message before the second export, which must not ask anything.
    prompts->VerifyDone();
    std::filesystem::remove_all(dir / "data/applications");
    Export("/data/a.vuz"); // nothing installed: no question at all
}

TEST(DesktopExecTest, ExecLinesExpandToArgumentVectors) {
    // In the fifth case "%%f" gives a literal "%f": the pair becomes a percent sign and the "f" is
    // ordinary text. No file code was used, so the file is appended. In the third, %i leaves no
    // argument behind.
    struct Case {
        std::string exec;
        std::vector<std::string> argv;
    } cases[] = {
        {"viewer %f", {"viewer", "/f x.vuz"}},
        {"viewer", {"viewer", "/f x.vuz"}},
        {"\"/opt/my viewer/run\" -f %U %i", {"/opt/my viewer/run", "-f", "/f x.vuz"}},
        {"viewer --file=%f", {"viewer", "--file=/f x.vuz"}},
        {"viewer \"a \\\"q\\\" \\\\ b\" %%f", {"viewer", "a \"q\" \\ b", "%f", "/f x.vuz"}},
        {"viewer \"unterminated", {}},
        {"", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ExpandExec(c.exec, "/f x.vuz"), c.argv) << c.exec;
}

TEST_F(PrismothTest, TheLibraryExportsTheThreeFunctions) {
    void *lib = dlopen(PRISMOTH_SO, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    auto available = reinterpret_cast<IsPrismothAvailableFn>(dlsym(lib, "IsPrismothAvailable"));
    auto name = reinterpret_cast<GetPrismothTempFileNameFn>(dlsym(lib, "GetPrismothTempFileName"));
    auto exportTo = reinterpret_cast<ExportToPrismothFn>(dlsym(lib, "ExportToPrismoth"));
    // Ends the test here if a lookup failed, before a null function pointer could be called.
    ASSERT_TRUE(available && name && exportTo);
    EXPECT_EQ(available(), 0);
    // Copied at once, because the returned pointer refers to text owned by the library.
    const std::string first = name("refs");
    EXPECT_EQ(first, TempFolder() + "refs.vuz");
    EXPECT_STREQ(name("other"), first.c_str());
    exportTo(first.c_str()); // nothing installed: returns quietly
    EXPECT_EQ(dlsym(lib, "FindPrismothProgram"), nullptr);
    dlclose(lib);
}

} // namespace
