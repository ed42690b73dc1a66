// The import folder: the shipped filters and the pattern file beside the built program,
// and the user's own "Import" folder, filled from the shipped filters on a first run
// without ever replacing a filter the user has there.
#include <filesystem>

#include "BusTestSupport.h"
#include "ProcessSupport.h"
#include "ShellAppSupport.h"
#include "VlFiles.h"
#include "database/model/TDBMSimpKey.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const std::string &path) {
    std::string data;
    vl::os::ReadWholeFile(path, data);
    return data;
}

const std::string kShipped = std::string(VL_TESTDATA) + "/../content/Import/";

class ImportFolderTest : public ShellAppTest {
protected:
    // The program folder with the shipped filters in its "Import" folder.
    void ShipFilters() {
        fs::create_directories(root + "/program/Import");
        for (const char *name : {"VUZ.cap", "Medline.cap"})
            fs::copy_file(kShipped + name, root + "/program/Import/" + name);
    }
};

TEST_F(ImportFolderTest, AFirstRunGetsTheShippedFiltersAndKeepsTheUsersOwn) {
    struct Case {
        const char *what;
        bool shipped;
        const char *ownVuz; // the user's "Import/VUZ.cap" before the start, or null for no folder
        std::string importFolder;
        bool medlineCopied;
        std::string vuz; // the user's VUZ.cap after the start ("" for none)
    };
    ShipFilters();
    const std::string vuz = Read(kShipped + "VUZ.cap");
    const std::string mine = "changed by the user";
    const Case cases[] = {
        {"first run", true, nullptr, "/data/Import/", true, vuz},
        {"the user's folder exists", true, "changed by the user", "/data/Import/", false, mine},
        {"nothing shipped", false, nullptr, "/program/Import/", false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root + "/data/Import");
        fs::remove_all(root + "/program/Import");
        if (c.shipped)
            ShipFilters();
        if (c.ownVuz) {
            fs::create_directories(root + "/data/Import");
            ASSERT_TRUE(vl::os::WriteFileAtomic(root + "/data/Import/VUZ.cap", c.ownVuz));
        }
        ASSERT_TRUE(StartApp(Options()));
        EXPECT_EQ(app->GetFolders().import, root + c.importFolder);
        EXPECT_EQ(cZorlSysInfo::Get().GetPath(3), root + c.importFolder);
        EXPECT_EQ(fs::exists(root + "/data/Import/Medline.cap"), c.medlineCopied);
        EXPECT_EQ(Read(root + "/data/Import/VUZ.cap"), c.vuz);
        StopApp();
    }
}

// The built program as a person starts it for the first time.
TEST_F(ImportFolderTest, TheProgramCopiesItsFiltersIntoANewUsersFolder) {
    const fs::path exe(VELLICOR_EXE);
    ASSERT_TRUE(fs::is_regular_file(exe.parent_path() / "captoken.dat"));
    ASSERT_TRUE(fs::is_regular_file(exe.parent_path() / "Import" / "VUZ.cap"));
    ASSERT_TRUE(fs::is_regular_file(exe.parent_path() / "Import" / "Medline.cap"));

    vltest::EnsureTestBus();
    Set("VELLICOR_INSTANCE_NAME", vltest::UniqueBusName("ImportFolder"));
    const std::string data = root + "/fresh-user";
    Set("VELLICOR_DATA_DIR", data);
    TestProcess program;
    ASSERT_TRUE(program.Start({VELLICOR_EXE, "--headless"}, root + "/program.log"));
    ASSERT_TRUE(program.WaitForLog("step 33: ready", 20000)) << program.Log();
    program.Signal(SIGTERM);
    EXPECT_EQ(program.WaitExit(20000), 0) << program.Log();
    for (const char *name : {"VUZ.cap", "Medline.cap"})
        EXPECT_EQ(Read(data + "/Import/" + name), Read(kShipped + name)) << name;
    // The shipped output styles too.
    const std::string styles = std::string(VL_TESTDATA) + "/../content/Styles/";
    for (const char *name : {"Author-Date.os", "Modern Language Association.os"}) {
        EXPECT_TRUE(fs::is_regular_file(exe.parent_path() / "Styles" / name)) << name;
        EXPECT_EQ(Read(data + "/Styles/" + name), Read(styles + name)) << name;
    }
}

// A first run copies the shipped styles into the user's "Styles" folder, which then is
// the styles folder; a style the user has there is never replaced.
TEST_F(ImportFolderTest, AFirstRunGetsTheShippedStylesAndKeepsTheUsersOwn) {
    const std::string shipped = std::string(VL_TESTDATA) + "/../content/Styles/";
    ShipFilters();
    fs::create_directories(root + "/program/Styles");
    for (const char *name : {"Author-Date.os", "Footnote.os"})
        fs::copy_file(shipped + name, root + "/program/Styles/" + name);
    fs::create_directories(root + "/data/Styles");
    ASSERT_TRUE(vl::os::WriteFileAtomic(root + "/data/Styles/Footnote.os", "mine"));
    ASSERT_TRUE(StartApp(Options()));
    EXPECT_EQ(app->GetFolders().styles, root + "/data/Styles/");
    EXPECT_EQ(cZorlSysInfo::Get().GetPath(4), root + "/data/Styles/");
    EXPECT_EQ(Read(root + "/data/Styles/Footnote.os"), "mine");
    EXPECT_FALSE(fs::exists(root + "/data/Styles/Author-Date.os")) << "the folder existed: no first run";
    StopApp();
    fs::remove_all(root + "/data/Styles");
    ASSERT_TRUE(StartApp(Options()));
    EXPECT_EQ(Read(root + "/data/Styles/Author-Date.os"), Read(shipped + "Author-Date.os"));
    StopApp();
}

} // namespace
