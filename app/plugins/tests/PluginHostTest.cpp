// The plug-in host over temporary plugins folders holding copies of the test plug-in: host
// modes, numbering, declining, libraries that fail to load, untrusted folders and files, and
// the exit order (commands dropped before "Exit").
#include "plugins/PluginHost.h"
#include "plugins/UIService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace KWServices;
using Kestrelwood::CP::CPath;

// Runs the plug-in host on real shared libraries in a throwaway folder and checks it from two
// sides. Inside the process the tests look at the host's entries and the plug-in command list; the
// other side is a log that the loaded libraries write themselves, found through an environment
// variable. Building a host loads the folder and runs "Init", and destroying it runs "Exit", so
// the inner blocks decide which log lines exist when the log is read. The command list outlives a
// host and has to be cleared while the host still stands.
TEST(HostModeTest, CommandLineSwitches) {
    struct Case {
        std::vector<std::string> args;
        int mode;
    };
    // A leading slash or dash and letter case do not matter, but the whole word must match, so
    // "ServicesHelperX" stays interactive. With both switches given, helper first, the result is
    // no helper; the reverse order is not covered here.
    const Case cases[] = {
        {{}, kHostInteractive},
        {{"file.vld"}, kHostInteractive},
        {{"/ServicesHelper"}, kHostServicesHelper},
        {{"-serviceshelper"}, kHostServicesHelper},
        {{"NoServicesHelper"}, kHostNoServicesHelper},
        {{"ServicesHelper", "/NOSERVICESHELPER"}, kHostNoServicesHelper},
        {{"ServicesHelperX"}, kHostInteractive},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HostModeFromArguments(c.args), c.mode) << ::testing::PrintToString(c.args);
}

// Gives a test its own root folder. The environment variables and the command list belong to the
// whole process, so they are reset around a test.
class PluginHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/vlplugins-XXXXXX";
        // mkdtemp writes the unique name into the array itself, so the template must be a writable
        // buffer and not a string literal.
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        m_root = tmpl;
        m_folder = m_root / "plugins";
        fs::create_directory(m_folder);
        // Set explicitly because create_directory is subject to the umask, while the host judges
        // the folder by its mode bits.
        fs::permissions(m_folder, fs::perms(0755));
        // The log lies beside the plugins folder, not in it, so the host never meets it while
        // scanning.
        m_log = m_root / "log.txt";
        ::setenv("VL_TEST_PLUGIN_LOG", m_log.c_str(), 1);
        ::unsetenv("VL_TEST_PLUGIN_DECLINE");
    }
    void TearDown() override {
        // A test left early by a failed ASSERT skips its own clearing, and its commands would then
        // show up in the next test.
        ClearPluginCommands();
        ::unsetenv("VL_TEST_PLUGIN_LOG");
        ::unsetenv("VL_TEST_PLUGIN_DECLINE");
        // The error_code overloads keep clean-up from throwing, also when SetUp failed and the
        // paths are still empty.
        std::error_code ec;
        // Removing the files needs write permission on the folder, whatever mode the test left
        // behind.
        fs::permissions(m_folder, fs::perms(0755), ec);
        fs::remove_all(m_root, ec);
    }

    // Copies the library under a new name. Being a file of its own, a copy is loaded separately
    // with its own globals, which is how two copies can hold different plug-in numbers. The mode
    // is set afterwards because the copy would otherwise carry the bits of the built library.
    void AddPlugin(const std::string &name, fs::perms perms = fs::perms(0644)) {
        fs::copy_file(VL_TEST_SERVICE_PLUGIN, m_folder / name);
        fs::permissions(m_folder / name, perms);
    }
    CPath Folder() const { return CPath(m_folder.string()); }

    // A log that was never written gives an empty list, which is how a test proves that no plug-in
    // code ran. The plug-in closes the file after a line, so reading works while the host is still
    // alive.
    std::vector<std::string> LogLines() const {
        std::vector<std::string> lines;
        std::ifstream in(m_log);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    fs::path m_root, m_folder, m_log;
};

TEST_F(PluginHostTest, LoadsLibrariesWithInitAndUnloadsWithExit) {
    AddPlugin("libfirst.so");
    AddPlugin("libsecond.so");
    // The text file must not count as a plug-in: the count below stays at 2.
    std::ofstream(m_folder / "readme.txt") << "not a library";
    {
        CPluginHost host(Folder(), kHostInteractive);
        ASSERT_EQ(host.GetCount(), 2);
        EXPECT_EQ(host.Entries()[0]->GetNumber(), 1);
        EXPECT_EQ(host.Entries()[1]->GetNumber(), 2);
        EXPECT_TRUE(host.Entries()[0]->IsLoaded());
        // Each copy is its own plug-in and added its command through its own UI service.
        EXPECT_EQ(GetPluginCommandTexts(), (std::vector<std::string>{"Command 1", "Command 2"}));
        // The offset is the zero-based position in the command list, so + 1 runs "Command 2" and
        // logs "command 2 1": plug-in 2, first run.
        EXPECT_TRUE(RunPluginCommand(kCmdFirstPlugin + 1));
        // Exit order: the program drops the commands first, then destroys the host.
        ClearPluginCommands();
    }
    // Read after the block, since the exit lines come from the host's destructor. Both releases
    // stand before both exits: the callbacks' code lives in the libraries and must not be needed
    // once they are unloaded.
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"init 1 mode 1", "ui yes", "add 0", "init 2 mode 1",
                                                    "ui yes", "add 0", "command 2 1", "callback-released 1",
                                                    "callback-released 2", "exit 1", "exit 2"}));
}

// Number 1 is used up by the plug-in that declines, so the remaining entry sits at index 0 but has
// number 2.
TEST_F(PluginHostTest, DecliningPluginIsUnloadedAndTheNextKeepsItsNumber) {
    AddPlugin("liba.so");
    AddPlugin("libb.so");
    ::setenv("VL_TEST_PLUGIN_DECLINE", "1", 1);
    // This host lives to the end of the test, so the log read below holds the exit of the declined
    // plug-in but not that of the other.
    CPluginHost host(Folder(), kHostNoServicesHelper);
    ASSERT_EQ(host.GetCount(), 1);
    EXPECT_EQ(host.Entries()[0]->GetNumber(), 2);
    EXPECT_EQ(host.Entries()[0]->GetRequest()->GetHostMode(), kHostNoServicesHelper);
    // A declined plug-in gets "Exit", and the command it added goes before its library.
    std::vector<std::string> log = LogLines();
    ASSERT_GE(log.size(), 5u);
    EXPECT_EQ(log[0], "init 1 mode 0");
    EXPECT_EQ(log[3], "exit 1");
    // The release follows "Exit" here, the reverse of a normal shutdown, because the host itself
    // drops the command after the plug-in has declined.
    EXPECT_EQ(log[4], "callback-released 1");
    EXPECT_EQ(GetPluginCommandTexts(), (std::vector<std::string>{"Command 2"}));
    // Commands are addressed by position, not by plug-in number, so plug-in 2 now answers to the
    // first command.
    EXPECT_TRUE(RunPluginCommand(kCmdFirstPlugin));
    // Must come before the closing brace, where the host is destroyed.
    ClearPluginCommands();
}

TEST_F(PluginHostTest, LibraryThatFailsToLoadIsCountedButNeverRun) {
    std::ofstream(m_folder / "libbroken.so") << "this is not an ELF file";
    // An acceptable mode gets the file past the permission check, so that it is the loading which
    // fails.
    fs::permissions(m_folder / "libbroken.so", fs::perms(0644));
    {
        CPluginHost host(Folder(), kHostInteractive);
        // The entry remains with IsLoaded() false, unlike a file with refused permissions, which
        // gets no entry.
        EXPECT_EQ(host.GetCount(), 1);
        EXPECT_FALSE(host.Entries()[0]->IsLoaded());
    }
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(PluginHostTest, PluginCutShortIsSkippedWithAMessageAndTheOthersRun) {
    AddPlugin("liba.so");
    AddPlugin("libcut.so");
    // Keeps the first 4096 bytes, so the file still begins as an ELF library but its later parts
    // are gone.
    fs::resize_file(m_folder / "libcut.so", 4096);
    const std::string cutPath = (m_folder / "libcut.so").string();
    {
        CPluginHost host(Folder(), kHostInteractive);
        ASSERT_EQ(host.GetCount(), 2);
        // Compares by path, so the check holds in whichever order the two files were loaded.
        for (const auto &entry : host.Entries())
            EXPECT_EQ(entry->IsLoaded(), entry->GetPath().GetUtf8() != cutPath) << entry->GetPath().GetUtf8();
        ASSERT_EQ(host.Messages().size(), 1u);
        // rfind with position 0 returning 0 means "starts with"; the rest of the message may vary.
        EXPECT_EQ(host.Messages()[0].rfind("A plug-in was skipped: " + cutPath + ": damaged or cut short", 0),
                  0u)
            << host.Messages()[0];
        ClearPluginCommands();
    }
    std::vector<std::string> log = LogLines();
    // Counts lines instead of comparing the whole log, because the number given to the intact
    // plug-in depends on the loading order.
    EXPECT_EQ(
        std::count_if(log.begin(), log.end(), [](const std::string &l) { return l.rfind("init ", 0) == 0; }),
        1);
}

TEST_F(PluginHostTest, ServicesInstanceGetsNoUserInterfaceServiceAndEmptyFolderGivesNone) {
    {
        CPluginHost empty(Folder(), kHostServicesHelper);
        EXPECT_EQ(empty.GetCount(), 0);
        // A folder that does not exist is treated like an empty one, without an exception.
        CPluginHost missing(CPath((m_root / "nowhere").string()), kHostServicesHelper);
        EXPECT_EQ(missing.GetCount(), 0);
    }
    AddPlugin("libservices.so");
    CPluginHost host(Folder(), kHostServicesHelper);
    EXPECT_EQ(host.GetCount(), 1);
    // No "add" line, since the plug-in received null for the service, and no "exit" line, since
    // the host is still alive.
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"init 1 mode 2", "ui no"}));
    EXPECT_TRUE(GetPluginCommandTexts().empty());
}

TEST_F(PluginHostTest, UntrustedFoldersAndFilesAreNotLoaded) {
    AddPlugin("libgood.so");
    // One write bit too many is enough: 0664 lets the group write, and 0646 in the next line lets
    // others write.
    AddPlugin("libgroupwritable.so", fs::perms(0664));
    AddPlugin("libworldwritable.so", fs::perms(0646));
    {
        CPluginHost host(Folder(), kHostInteractive);
        ASSERT_EQ(host.GetCount(), 1);
        EXPECT_EQ(host.Entries()[0]->GetPath().GetUtf8(), (m_folder / "libgood.so").string());
    }
    // Opening the folder to everyone also rules out libgood.so, whose own mode is unchanged,
    // because its file could be replaced by anyone.
    fs::permissions(m_folder, fs::perms(0777));
    CPluginHost host(Folder(), kHostInteractive);
    EXPECT_EQ(host.GetCount(), 0);
    // The second argument tells what the path must be: false for a folder, true for a file.
    EXPECT_FALSE(IsTrustedPluginPath(Folder(), false));
    EXPECT_FALSE(IsTrustedPluginPath(CPath((m_folder / "libgood.so").string()), false)); // not a folder
    // The check looks at the file itself, so it passes although its folder is now writable by
    // everyone; the host has to test both.
    EXPECT_TRUE(IsTrustedPluginPath(CPath((m_folder / "libgood.so").string()), true));
}

TEST(PluginFoldersTest, InstalledFolderFirstThenThePersonalOne) {
    std::vector<CPath> folders = DefaultPluginFolders();
    // Stops the test before folders[0] would read from an empty list.
    ASSERT_FALSE(folders.empty());
    CPath installed(CPath::kFolderProgram);
    installed.Append("plugins");
    // Only the first place is compared, so nothing is required here of the folders after it.
    EXPECT_TRUE(folders[0].Equals(installed));
}

} // namespace
