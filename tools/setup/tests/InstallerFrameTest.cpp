/*
 * Covers the early steps of an installation: reading properties and feature states through a
 * session, bringing the user's choices into a fixed form, and writing them to Installer.ini below
 * the staging root. CPropertyTable plays the installer, and its Session() is what the code under
 * test gets to ask. The gather tests read the written file back by key or as a whole and try
 * folders that must be refused or replaced. The last tests take the file helpers alone, above all
 * that a deletion stops at links and at other users' entries.
 */
#include <sys/stat.h>
#include <unistd.h>

#include "InstallSession.h"
#include "InstallerFrame.h"
#include "InstallerProfile.h"
#include "SetupFiles.h"
#include "SetupTestSupport.h"
#include "VlFolders.h"

using namespace setup_test;
namespace fs = std::filesystem;

namespace {

constexpr const char *kProduct = "{6B0E3B3A-1C2D-4E5F-8A9B-0C1D2E3F4A5B}";

// Gives a fixed answer in place of a real search, so the results do not depend on what is
// installed on the machine running the tests.
class FixedDetector : public IWordProcessorDetector {
public:
    explicit FixedDetector(bool installed) : m_installed(installed) {}
    bool CitationManagerHostInstalled() const override { return m_installed; }

private:
    bool m_installed;
};

// A session whose property reads fail, as an installer that answers with an error does.
unsigned FailingGet(void *, const char *, char *, unsigned *) {
    // Neither the buffer nor the length is written, so the caller has only the return value to go
    // by and must not use what the buffer holds.
    return 1627;
}

TEST(InstallSessionTest, PropertyReadsAskAgainWithTheReportedLength) {
    CPropertyTable table;
    // Long enough that a reader keeping to one small buffer would return it cut short.
    const std::string long_(5000, 'x');
    table.Set("LONG", long_);
    table.Set("EMPTY", "");
    EXPECT_EQ(GetInstallerProperty(table.Session(), "LONG"), long_);
    EXPECT_EQ(GetInstallerProperty(table.Session(), "EMPTY"), "");
    EXPECT_EQ(GetInstallerProperty(table.Session(), "MISSING"), "");
    EXPECT_EQ(GetInstallerProperty(table.Session(), "long"), "") << "names are case-sensitive";

    // A copy of the session with one function replaced; the table's own session stays as it was.
    // LONG still exists in the table, so the empty result comes from the failing call.
    VlInstallSession failing = *table.Session();
    failing.getProperty = FailingGet;
    EXPECT_EQ(GetInstallerProperty(&failing, "LONG"), "");
    EXPECT_EQ(GetInstallerProperty(nullptr, "LONG"), "");
}

TEST(InstallSessionTest, FeatureStatesAndAssignments) {
    CPropertyTable table;
    table.SetFeature("WebPublisher", kFeatureAbsent, kFeatureLocal);
    int installed = 0, action = 0;
    ASSERT_TRUE(GetFeatureState(table.Session(), "WebPublisher", installed, action));
    EXPECT_EQ(installed, kFeatureAbsent);
    EXPECT_EQ(action, kFeatureLocal);
    EXPECT_FALSE(GetFeatureState(table.Session(), "Other", installed, action));
    // The variable held kFeatureAbsent from the call before. A failed call has to overwrite it, or
    // a caller could act on the state of another feature.
    EXPECT_EQ(installed, kFeatureUnknown);

    // The text is split at the first '=', so later ones belong to the value.
    EXPECT_TRUE(table.SetFromText("INSTALLDIR=/opt/a=b/"));
    EXPECT_EQ(table.Get("INSTALLDIR"), "/opt/a=b/");
    EXPECT_TRUE(table.SetFromText("Installed="));
    // A name with nothing after the '=' is a property with an empty value, which Has tells apart
    // from one never set.
    EXPECT_TRUE(table.Has("Installed"));
    EXPECT_FALSE(table.SetFromText("=1"));
    EXPECT_FALSE(table.SetFromText("NOVALUE"));
}

// The two choices and the detector's answer go in; the three Out fields are the property values
// expected afterwards, with hostOut for IsWord2007Installed.
struct UiCase {
    const char *move;
    const char *citation;
    bool host;
    const char *moveOut, *citationOut, *hostOut;
};

TEST(InitializeInstallerTest, NormalisesTheChoices) {
    // MOVECONTENT becomes 0 only for a 0 with nothing but spaces around it; a tab in front already
    // makes it 1. CITATIONMGR becomes 0 for an exact "0" and also whenever the detector finds no
    // host, whatever was chosen.
    const UiCase cases[] = {
        {" 0 ", "1", false, "0", "0", "0"}, // blanks around a 0; no host: never the citation manager
        {"", "", true, "1", "1", "1"},      // missing means content moved, manager on
        {"yes", "0", true, "1", "0", "1"},  // a "0" choice stays
        {"0", "No", true, "0", "1", "1"},   // only "0" turns the manager off
        {"\t0", "1", true, "0", "1", "1"},
    };
    for (const UiCase &c : cases) {
        CPropertyTable table;
        table.Set("MOVECONTENT", c.move);
        table.Set("CITATIONMGR", c.citation);
        InitializeInstallerForUI(table.Session(), FixedDetector(c.host));
        SCOPED_TRACE(std::string("MOVECONTENT '") + c.move + "' CITATIONMGR '" + c.citation + "'");
        EXPECT_EQ(table.Get("MOVECONTENT"), c.moveOut);
        EXPECT_EQ(table.Get("CITATIONMGR"), c.citationOut);
        EXPECT_EQ(table.Get("IsWord2007Installed"), c.hostOut);
    }
}

class GatherTest : public MachineTree {
protected:
    void SetUp() override {
        MachineTree::SetUp();
        // "Installed" is not among them, which makes this a first installation. UILevel is handed
        // on as the text it is, while the MOVECONTENT of "yes" is written as 0.
        const std::pair<const char *, const char *> properties[] = {
            {"ProductCode", kProduct}, {"VersionNT", "601"},
            {"ServicePackLevel", "1"}, {"INSTALLDIR", "/opt/Vellicor/"},
            {"UILevel", "5.9"},        {"MOVECONTENT", "yes"},
            {"CITATIONMGR", "1"},      {"USERNAME", "A. Reader"},
            {"COMPANYNAME", "Lab"},    {"MaintenanceMode", "Modify"}};
        for (const auto &[name, value] : properties)
            table.Set(name, value);
    }
    std::string Staging() const { return StagingRootPath() + "/" + kProduct; }
    std::string Ini() const { return Staging() + "/Installer.ini"; }
    std::string Value(const std::string &key) const { return ReadInstallerValue(Ini(), key); }

    CPropertyTable table;
};

TEST_F(GatherTest, FirstInstallWritesTheKeysInOrder) {
    GatherRequiredInformation(table.Session());
    const std::string text = ReadUtf16(Ini());
    // The '\r' after "MaintenanceMode=" shows that its value is empty although the table holds
    // "Modify". "Installed=" has no such end and would match with a value as well.
    const char *order[] = {"[Installer]",
                           "VersionNT=601",
                           "ServicePackLevel=1",
                           "Installed=",
                           "INSTALLDIR=/opt/Vellicor/",
                           "UILevel=5.9",
                           "MOVECONTENT=0",
                           "CITATIONMGR=1",
                           "MaintenanceMode=\r",
                           "USERNAME=A. Reader",
                           "COMPANYNAME=Lab"};
    // Each search begins one character past the last match, so a key that is present but stands
    // too early is not found and fails the test.
    size_t at = 0;
    for (const char *line : order) {
        const size_t found = text.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << " in\n" << text;
        at = found + 1;
    }
    struct stat st;
    // lstat looks at the entry itself and not at what a link there would name. The mask keeps the
    // rights of group and others: mode 0700 gives 0, while 0750 would leave 050.
    ASSERT_EQ(::lstat(Staging().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0077, 0u) << "the staging folder is the installer's alone";
}

TEST_F(GatherTest, MaintenanceTakesTheFirstChoicesFromTheInstallersKey) {
    SetInstallersValue(kProduct, "MOVECONTENT", "anything");
    SetInstallersValue(kProduct, "CITATIONMGR", "0");
    SetInstallersValue(kProduct, "USERNAME", "First Owner");
    // Makes it a maintenance run. The table still holds "yes", "1", "A. Reader" and "Lab", so the
    // values expected below can come only from the installers key. COMPANYNAME is not in that key
    // and is written empty; the table's "Lab" does not fill the gap.
    table.Set("Installed", "1");
    table.Set("UILevel", "5");
    GatherRequiredInformation(table.Session());
    EXPECT_EQ(Value("MOVECONTENT"), "1");
    EXPECT_EQ(Value("CITATIONMGR"), "0");
    EXPECT_EQ(Value("USERNAME"), "First Owner");
    EXPECT_EQ(Value("COMPANYNAME"), "");
    EXPECT_EQ(Value("MaintenanceMode"), "Modify");

    table.Set("UILevel", "3");
    GatherRequiredInformation(table.Session());
    EXPECT_EQ(Value("MaintenanceMode"), "") << "a run without the full interface has no maintenance mode";
    EXPECT_EQ(Value("UILevel"), "3") << "the file is written afresh";
}

TEST_F(GatherTest, NoProductOrAForeignNameTouchesNothing) {
    // None of these is a plain folder name: joined to the staging root they would name the root
    // itself, a folder outside it or one further down.
    for (const char *code : {"", "..", "../elsewhere", "a/b"}) {
        table.Set("ProductCode", code);
        GatherRequiredInformation(table.Session());
        // Not even the folders above the staging root may be made, so the code has to be checked
        // before anything is created.
        EXPECT_FALSE(fs::exists(root + "/var")) << code;
        EXPECT_FALSE(fs::exists(root + "/var/lib/elsewhere")) << code;
    }
}

TEST_F(GatherTest, AFileOrLinkAtTheStagingPathIsReplacedByTheFolder) {
    WriteText(Staging(), "stale");
    GatherRequiredInformation(table.Session());
    EXPECT_TRUE(FolderExists(Staging()));
    EXPECT_EQ(Value("VersionNT"), "601");

    // The second round puts a link to a folder here, which passes a simple check for a folder. It
    // must be replaced as well, or the file would be written to the place it names.
    fs::remove_all(Staging());
    const std::string elsewhere = root + "/elsewhere";
    fs::create_directories(elsewhere);
    fs::create_directory_symlink(elsewhere, Staging());
    GatherRequiredInformation(table.Session());
    EXPECT_FALSE(fs::is_symlink(Staging()));
    EXPECT_EQ(Value("VersionNT"), "601");
    EXPECT_TRUE(fs::is_empty(elsewhere)) << "nothing is written through the link";
}

TEST_F(GatherTest, AStagingRootOthersMayWriteIsRefused) {
    // The chmod that follows is needed because the umask usually takes the write right for others
    // away from a new folder.
    fs::create_directories(StagingRootPath());
    ::chmod(StagingRootPath().c_str(), 0777);
    GatherRequiredInformation(table.Session());
    EXPECT_FALSE(fs::exists(Staging()));
    EXPECT_NE(LogText().find("ERROR: "), std::string::npos);

    // Works only on an empty folder and throws otherwise, so it also confirms that the refused run
    // left nothing in the staging root.
    fs::remove(StagingRootPath());
    const std::string elsewhere = root + "/elsewhere";
    fs::create_directories(elsewhere);
    fs::create_directory_symlink(elsewhere, StagingRootPath());
    GatherRequiredInformation(table.Session());
    EXPECT_TRUE(fs::is_empty(elsewhere)) << "a linked staging root is not used";
}

class SetupFilesTest : public TempTree {};

TEST_F(SetupFilesTest, FolderExistsAsksTheFileSystem) {
    WriteText(root + "/file", "x");
    fs::create_directories(root + "/folder");
    fs::create_directory_symlink(root + "/folder", root + "/link");
    // Compared again at the end: a check that tried to enter the folder would change the working
    // folder of the whole process.
    const std::string before = vl::os::CurrentFolder();
    EXPECT_TRUE(FolderExists(root + "/folder"));
    // A link to a folder counts as a folder, so code that must not go through links needs a check
    // of its own besides this one.
    EXPECT_TRUE(FolderExists(root + "/link"));
    EXPECT_FALSE(FolderExists(root + "/file"));
    EXPECT_FALSE(FolderExists(root + "/missing"));
    EXPECT_FALSE(FolderExists(""));
    EXPECT_EQ(vl::os::CurrentFolder(), before);
}

TEST_F(SetupFilesTest, DeletePathTreeRemovesLinksNotWhatTheyName) {
    const std::string outside = root + "/outside";
    WriteText(outside + "/keep.txt", "keep");
    WriteText(root + "/tree/a/b.txt", "b");
    WriteText(root + "/tree/c.txt", "c");
    // One link to a folder deep in the tree and one to a file near the top, both naming things
    // outside. Walking into the first would delete keep.txt.
    fs::create_directory_symlink(outside, root + "/tree/a/linked");
    fs::create_symlink(outside + "/keep.txt", root + "/tree/file-link");
    EXPECT_TRUE(DeletePathTree(root + "/tree/"));
    EXPECT_FALSE(fs::exists(root + "/tree"));
    EXPECT_EQ(ReadText(outside + "/keep.txt"), "keep");

    // Here the path given is itself a link: the link may go, but its folder must stay as it is.
    fs::create_directory_symlink(outside, root + "/top-link");
    EXPECT_TRUE(DeletePathTree(root + "/top-link"));
    EXPECT_TRUE(fs::exists(outside + "/keep.txt"));
    // A path that is already gone counts as deleted, whereas an empty path is refused, so a caller
    // whose path came out empty hears of it.
    EXPECT_TRUE(DeletePathTree(root + "/missing"));
    EXPECT_FALSE(DeletePathTree(""));
}

// Another user's file, which an installer running as root must not delete.
TEST_F(SetupFilesTest, AnotherUsersEntryIsLeftWithItsFolders) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a file to another user";
    WriteText(root + "/tree/theirs/file", "theirs");
    WriteText(root + "/tree/mine", "mine");
    // Gives the file to a user other than the one running the test, which only root may do.
    ASSERT_EQ(::chown((root + "/tree/theirs/file").c_str(), 65534, 65534), 0);
    // One entry that must stay makes the result false but does not end the work: "mine" is still
    // deleted, while the other user's file keeps the folders leading to it.
    EXPECT_FALSE(DeletePathTree(root + "/tree"));
    EXPECT_EQ(ReadText(root + "/tree/theirs/file"), "theirs");
    EXPECT_FALSE(fs::exists(root + "/tree/mine"));

    fs::create_directories(root + "/stage");
    ::chmod((root + "/stage").c_str(), 0755);
    // The mode is 0755 before and after the chown, so the second answer depends on the owner
    // alone.
    EXPECT_TRUE(IsFolderOwnedSafely(root + "/stage"));
    ASSERT_EQ(::chown((root + "/stage").c_str(), 65534, 65534), 0);
    EXPECT_FALSE(IsFolderOwnedSafely(root + "/stage"));
}

} // namespace
