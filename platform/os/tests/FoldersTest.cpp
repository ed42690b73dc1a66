// Special folders: XDG locations and their overrides.
#include "VlFiles.h"
#include "VlFolders.h"
#include "VlTestSupport.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace vl::os;

namespace {

TEST(Folders, XdgLocationsAndOverrides) {
    vltest::TempDir home;
    // HOME points into the temporary folder and the other variables are given null, so the first
    // three results depend on HOME alone and not on the environment of whoever runs the test.
    vltest::ScopedEnv h("HOME", home.path().c_str());
    vltest::ScopedEnv d("XDG_DATA_HOME", nullptr);
    vltest::ScopedEnv c("XDG_CONFIG_HOME", nullptr);
    vltest::ScopedEnv vd("VELLICOR_DATA_DIR", nullptr);
    vltest::ScopedEnv vc("VELLICOR_CONFIG_DIR", nullptr);
    vltest::ScopedEnv s("XDG_STATE_HOME", nullptr);
    vltest::ScopedEnv vs("VELLICOR_STATE_DIR", nullptr);
    EXPECT_EQ(UserDataFolder(), home / ".local/share/Vellicor");
    EXPECT_EQ(UserConfigFolder(), home / ".config/Vellicor");
    EXPECT_EQ(UserStateFolder(), home / ".local/state/Vellicor");
    {
        // The trailing slash must not show up doubled in the result.
        vltest::ScopedEnv x("XDG_DATA_HOME", "/x/data/");
        vltest::ScopedEnv y("XDG_CONFIG_HOME", "/x/config");
        vltest::ScopedEnv z("XDG_STATE_HOME", "/x/state");
        EXPECT_EQ(UserDataFolder(), "/x/data/Vellicor");
        EXPECT_EQ(UserConfigFolder(), "/x/config/Vellicor");
        EXPECT_EQ(UserStateFolder(), "/x/state/Vellicor");
        // Sets the variable that x has already set. Locals are destroyed in reverse order, so rel
        // goes before x and each can put back what it found.
        vltest::ScopedEnv rel("XDG_DATA_HOME", "relative"); // not absolute: ignored
        EXPECT_EQ(UserDataFolder(), home / ".local/share/Vellicor");
    }
    // A VELLICOR_ variable names the folder itself: it wins over the default, loses its trailing
    // slash and gets no "/Vellicor" added.
    vltest::ScopedEnv o("VELLICOR_CONFIG_DIR", "/over/ride/");
    EXPECT_EQ(UserConfigFolder(), "/over/ride");
    vltest::ScopedEnv os("VELLICOR_STATE_DIR", "/state/over/");
    EXPECT_EQ(UserStateFolder(), "/state/over");
}

TEST(Folders, TempFolderEndsWithSeparator) {
    // However many slashes the variable ends with, exactly one is expected, so callers can append
    // a file name directly.
    vltest::ScopedEnv t("TMPDIR", "/var/tmp//");
    EXPECT_EQ(TempFolder(), "/var/tmp/");
    vltest::ScopedEnv u("TMPDIR", nullptr);
    EXPECT_EQ(TempFolder(), "/tmp/");
}

// Walks through the fallbacks in order: the home folder, then its Documents folder once that
// exists, then the entry in user-dirs.dirs, which wins over both.
TEST(Folders, DocumentsFollowUserDirs) {
    vltest::TempDir home;
    vltest::ScopedEnv h("HOME", home.path().c_str());
    vltest::ScopedEnv c("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(DocumentsFolder(), home.path()); // no Documents folder yet
    ASSERT_TRUE(MakeFolders(home / "Documents"));
    EXPECT_EQ(DocumentsFolder(), home / "Documents");
    // The stream below creates the file but not its folder.
    ASSERT_TRUE(MakeFolders(home / ".config"));
    // The unnamed stream is destroyed at the end of this statement, which writes and closes the
    // file before DocumentsFolder reads it. The entries cover a comment line, $HOME expansion and
    // a trailing slash.
    std::ofstream(home / ".config/user-dirs.dirs") << "# comment\nXDG_DESKTOP_DIR=\"$HOME/Bureau\"\n"
                                                   << "XDG_DOCUMENTS_DIR=\"/srv/docs/\"\n";
    EXPECT_EQ(DocumentsFolder(), "/srv/docs");
    EXPECT_EQ(DesktopFolder(), home / "Bureau");
}

TEST(Folders, ProgramFolderHoldsThisTest) {
    std::string exe = ExecutablePath();
    EXPECT_NE(exe.find("os_tests"), std::string::npos);
    // Ties the test to the name of its program: building it under a name other than os_tests makes
    // this fail.
    EXPECT_EQ(ExecutableFolder() + "/os_tests", exe);
    EXPECT_FALSE(CurrentFolder().empty());
}

TEST(Folders, MakeFoldersCreatesParents) {
    vltest::TempDir dir;
    EXPECT_TRUE(MakeFolders(dir / "a/b/c"));
    EXPECT_TRUE(IsFolder(dir / "a/b/c"));
    EXPECT_TRUE(MakeFolders(dir / "a/b/c")); // already there
    ASSERT_TRUE(WriteFileAtomic(dir / "file", "x"));
    // A plain file stands where a parent folder is needed.
    EXPECT_FALSE(MakeFolders(dir / "file/sub"));
    EXPECT_FALSE(MakeFolders(""));
}

} // namespace
