/*
 * Checks the last step of an installation: it reads Installer.ini from the product's staging
 * folder, records in CFDIR where the content lies, and removes the staging folder and content
 * folders left empty. The tests write that file through HandOver, run InstallFinalize on the
 * property table's session and look at the record and the folders. A run uses up the staging
 * folder, so HandOver must be called again before each run that is to find one.
 * PrepareUserFinalize reads the same file but fills an InstallerFolders, and answers false when it
 * has no usable folder to give.
 */
#include "InstallFinalize.h"
#include "InstallSession.h"
#include "InstallerProfile.h"
#include "SetupFiles.h"
#include "SetupTestSupport.h"

using namespace setup_test;
namespace fs = std::filesystem;

namespace {

// Names the folder below the staging root and is also set as ProductCode; the two must agree, or
// the code under test would look in another folder.
constexpr const char *kProduct = "{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}";

class FinalizeTest : public MachineTree {
protected:
    void SetUp() override {
        MachineTree::SetUp();
        table.Set("ProductCode", kProduct);
        installDir = root + "/opt/Vellicor/";
        fs::create_directories(installDir + "Styles");
        WriteText(installDir + "Styles/a.os", "style");
    }
    std::string Staging() const { return StagingRootPath() + "/" + kProduct; }
    void HandOver(const std::string &move, const std::string &citation = "") {
        fs::create_directories(Staging());
        // Sets mode 0755 outright, so the result does not depend on the umask. A staging root that
        // others may write to is refused, and every test but the one for that case would then find
        // no file.
        fs::permissions(StagingRootPath(), fs::perms::owner_all | fs::perms::group_read |
                                               fs::perms::group_exec | fs::perms::others_read |
                                               fs::perms::others_exec);
        const std::string ini = Staging() + "/Installer.ini";
        WriteInstallerValue(ini, "INSTALLDIR", installDir);
        WriteInstallerValue(ini, "MOVECONTENT", move);
        WriteInstallerValue(ini, "CITATIONMGR", citation);
    }
    std::string Shared() const { return root + "/usr/share/Vellicor/Vellicor 12/"; }

    CPropertyTable table;
    std::string installDir;
};

TEST_F(FinalizeTest, RecordsWhereTheContentLiesAndRemovesTheStaging) {
    HandOver("0");
    InstallFinalize(table.Session());
    EXPECT_EQ(MachineValue("CFDIR"), installDir);
    EXPECT_FALSE(fs::exists(Staging()));

    // With MOVECONTENT at 1 the content is looked for in the shared folder, so a file has to lie
    // there for that folder to be recorded.
    WriteText(Shared() + "Styles/a.os", "moved style");
    HandOver("1");
    InstallFinalize(table.Session());
    EXPECT_EQ(MachineValue("CFDIR"), Shared());
}

TEST_F(FinalizeTest, ContentThatIsGoneTakesItsRecordWithIt) {
    HandOver("0");
    InstallFinalize(table.Session());
    fs::remove_all(installDir);
    // The file still names the installation folder, but no content is left in it, so the earlier
    // record has to go and not merely stay unchanged.
    HandOver("0");
    InstallFinalize(table.Session());
    EXPECT_EQ(MachineValue("CFDIR"), "<none>");
}

TEST_F(FinalizeTest, WithoutTheHandOverFileTheRecordStays) {
    HandOver("0");
    InstallFinalize(table.Session());
    ASSERT_EQ(MachineValue("CFDIR"), installDir);
    // Unlike in the test above, no file says where to look. Missing content cannot be concluded
    // from that, so neither the record nor the content may be touched.
    InstallFinalize(table.Session()); // the staging folder is gone now
    EXPECT_EQ(MachineValue("CFDIR"), installDir);
    EXPECT_TRUE(fs::exists(installDir + "Styles/a.os"));
}

TEST_F(FinalizeTest, EmptiedFoldersGoAndTheUsersFilesStay) {
    for (const char *folder : {"FrwgAPI", "Samples", "Import", "Styles", "Database"})
        fs::create_directories(Shared() + folder + "/empty-below");
    // Styles and Import lose their inner folder here and are then empty themselves; FrwgAPI,
    // Samples and Database keep theirs.
    fs::remove(Shared() + "Styles/empty-below");
    fs::remove(Shared() + "Import/empty-below");
    WriteText(Shared() + "Samples/mine.vlib", "the user's");
    fs::remove_all(installDir);
    fs::create_directories(installDir);
    HandOver("1");
    InstallFinalize(table.Session());
    EXPECT_FALSE(fs::exists(Shared() + "Styles"));
    EXPECT_FALSE(fs::exists(Shared() + "Import"));
    EXPECT_TRUE(fs::exists(Shared() + "FrwgAPI/empty-below")) << "only a folder that is empty itself goes";
    EXPECT_TRUE(fs::exists(Shared() + "Samples/mine.vlib"));
    EXPECT_FALSE(fs::exists(installDir)) << "an emptied installation folder goes";
}

// Anyone may have put the Installer.ini into a staging root others can write to.
TEST_F(FinalizeTest, AStagingRootOthersMayWriteIsNeitherReadNorDeletedFrom) {
    HandOver("0");
    InstallFinalize(table.Session());
    ASSERT_EQ(MachineValue("CFDIR"), installDir);
    HandOver("1");
    WriteText(Shared() + "Styles/a.os", "moved style");
    // Must follow HandOver, which sets the mode back to 0755. If the file were read now, its "1"
    // and the style in the shared folder would change CFDIR to Shared().
    fs::permissions(StagingRootPath(), fs::perms::all);
    InstallFinalize(table.Session());
    EXPECT_TRUE(fs::exists(Staging() + "/Installer.ini"));
    EXPECT_EQ(MachineValue("CFDIR"), installDir);
    InstallerFolders folders;
    EXPECT_FALSE(PrepareUserFinalize(table.Session(), folders)) << "nothing is taken from the planted file";
}

TEST_F(FinalizeTest, UserFinalizeTakesTheCitationManagerChoice) {
    // Only an exact "1" turns the flag on. A missing choice and a word such as "yes" both count as
    // 0.
    const std::pair<const char *, unsigned char> cases[] = {{"1", 1}, {"0", 0}, {"", 0}, {"yes", 0}};
    for (const auto &[citation, flag] : cases) {
        HandOver("0", citation);
        InstallerFolders folders;
        ASSERT_TRUE(PrepareUserFinalize(table.Session(), folders)) << citation;
        EXPECT_EQ(folders.defaultCitationManager, flag) << citation;
        EXPECT_EQ(folders.programFolder, installDir);
    }
    fs::remove_all(installDir);
    InstallerFolders folders;
    EXPECT_FALSE(PrepareUserFinalize(table.Session(), folders))
        << "a missing installation folder ends the run";
    table.Set("ProductCode", "");
    EXPECT_FALSE(PrepareUserFinalize(table.Session(), folders));
}

} // namespace
