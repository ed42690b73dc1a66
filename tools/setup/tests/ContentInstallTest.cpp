/*
 * Installs one content set from its zip archive into a temporary tree and checks the files,
 * folders and CRC list that result. The fixture ships an archive, runs InstallContentSet and reads
 * the list back. Several tests run the installation again on the same tree, because the list left
 * by one run decides what the next may replace or delete. The later tests cover two files used
 * along the way: the UTF-16 hand-over file, read and written by key, and the install log, which is
 * placed through TMPDIR.
 */
#include <unistd.h>

#include "ContentInstall.h"
#include "InstallLog.h"
#include "InstallerProfile.h"
#include "SetupTestSupport.h"
#include "VlFolders.h"

using namespace setup_test;
namespace fs = std::filesystem;

namespace {

// The index has to pick the set whose archive is Styles.dat and whose folder is Styles, since the
// fixture's paths spell out both names. A change to the order of kContentSets needs a change here.
const ContentSet &kStyles = kContentSets[2];

class ContentInstallTest : public TempTree {
protected:
    void SetUp() override {
        TempTree::SetUp();
        // The installation folder ends with a slash because the paths below are made by appending
        // to it; the other two places are kept without one.
        places.installDir = root + "/app/";
        places.stagingFolder = root + "/stage";
        places.sharedDocuments = root + "/shared";
        fs::create_directories(places.installDir);
    }
    // Ships the Styles set with these files (names below "Styles/").
    void Ship(const std::vector<std::pair<std::string, std::string>> &files) {
        // Each call writes the whole archive anew, so a second call stands for a new version of
        // the set, and a file left out of it is one no longer shipped.
        std::vector<std::pair<std::string, std::string>> entries;
        for (const auto &[name, data] : files)
            entries.emplace_back("Styles/" + name, data);
        fs::create_directories(places.installDir + "Product-Support");
        WriteZip(archive(), entries);
    }
    ContentOutcome Run() { return InstallContentSet(places, kStyles); }
    std::string archive() const { return places.installDir + "Product-Support/Styles.dat"; }
    std::string crcList() const { return places.installDir + "Product-Support/CRC/Styles.crc"; }
    std::string target(const std::string &name) const { return places.installDir + "Styles/" + name; }
    // The list maps the full path of an installed file to its CRC written as a decimal number,
    // which is why the tests look up target(...) and compare with std::to_string.
    CrcList Recorded() const {
        CrcList list;
        LoadCrcList(list, crcList());
        return list;
    }

    ContentPlaces places;
};

TEST_F(ContentInstallTest, FirstInstallCopiesAndRecordsAndLeavesWhatIsThere) {
    // Written before the first run, so no record exists for it. That alone marks it as the user's,
    // and the shipped file of the same name must not replace it.
    WriteText(target("Mine.os"), "the user's own");
    // The two spellings show that the left-out name is compared by case: "Thumbs.db" is skipped
    // while "thumbs.db" is content like any other. Both can be told apart only on a file system
    // that respects case.
    Ship({{"Default.os", "default v1"}, {"Sub/Nested.os", "nested"}, {"Mine.os", "shipped"}, {"Thumbs.db", "x"},
          {"thumbs.db", "lower"}});
    ASSERT_EQ(Run(), ContentOutcome::kInstalled);
    EXPECT_EQ(ReadText(target("Default.os")), "default v1");
    EXPECT_EQ(ReadText(target("Sub/Nested.os")), "nested");
    EXPECT_EQ(ReadText(target("Mine.os")), "the user's own");
    EXPECT_FALSE(fs::exists(target("Thumbs.db")));
    EXPECT_EQ(ReadText(target("thumbs.db")), "lower");
    const CrcList list = Recorded();
    EXPECT_EQ(list.count(target("Default.os")), 1u);
    EXPECT_EQ(list.at(target("Default.os")), std::to_string(FileCrc(target("Default.os"))));
    EXPECT_EQ(list.count(target("Mine.os")), 0u) << "a file already there is not ours";
    EXPECT_FALSE(fs::exists(places.stagingFolder + "/Styles")) << "the extraction is cleaned up";
}

// A second run with a new version of the set: untouched copies follow it, edited ones stay,
// files no longer shipped go with the folders they leave empty.
TEST_F(ContentInstallTest, UpdateKeepsWhatTheUserChanged) {
    // One file for each outcome of the second run: Same.os does not change, Updated.os changes in
    // the archive only, Edited.os changes on both sides, Gone/Old.os is dropped untouched, and
    // EditedGone.os is dropped after the user changed it.
    Ship({{"Same.os", "same"}, {"Updated.os", "v1"}, {"Edited.os", "v1"}, {"Gone/Old.os", "old"},
          {"EditedGone.os", "v1"}});
    ASSERT_EQ(Run(), ContentOutcome::kInstalled);
    // After this the file's CRC no longer equals the recorded one, which is how the next run can
    // tell an edited copy from an untouched one.
    WriteText(target("Edited.os"), "the user's edit");
    WriteText(target("EditedGone.os"), "kept by the user");
    // The content would be the same after a second copy, so only the time of the last write can
    // show that no copy was made.
    const auto sameTime = fs::last_write_time(target("Same.os"));

    Ship({{"Same.os", "same"}, {"Updated.os", "v2"}, {"Edited.os", "v2"}, {"New.os", "new"}});
    ASSERT_EQ(Run(), ContentOutcome::kInstalled);
    EXPECT_EQ(fs::last_write_time(target("Same.os")), sameTime) << "an unchanged file is not copied again";
    EXPECT_EQ(ReadText(target("Updated.os")), "v2");
    EXPECT_EQ(ReadText(target("Edited.os")), "the user's edit");
    EXPECT_EQ(ReadText(target("New.os")), "new");
    EXPECT_FALSE(fs::exists(target("Gone/Old.os")));
    EXPECT_FALSE(fs::exists(target("Gone")));
    EXPECT_EQ(ReadText(target("EditedGone.os")), "kept by the user");
    const CrcList list = Recorded();
    EXPECT_EQ(list.at(target("Updated.os")), std::to_string(FileCrc(target("Updated.os"))));
    EXPECT_EQ(list.count(target("Edited.os")), 0u) << "an edited file is no longer recorded once a new one ships";
    EXPECT_EQ(list.count(target("Gone/Old.os")), 0u);
    EXPECT_EQ(list.count(target("EditedGone.os")), 0u);

    // Nothing shipped any more: every untouched file goes, the list and empty folders too.
    fs::remove(archive());
    // A missing archive counts as a set without files, unlike a damaged one, which stops the run.
    // Same.os, Updated.os and New.os are on the list and go; Edited.os lost its entry in the
    // second run, so nothing marks it for deletion.
    ASSERT_EQ(Run(), ContentOutcome::kInstalled);
    EXPECT_FALSE(fs::exists(target("Same.os")));
    EXPECT_TRUE(fs::exists(target("Edited.os")));
    EXPECT_FALSE(fs::exists(crcList()));
}

// A damaged archive, or a CRC list that does not read whole, changes nothing at all.
TEST_F(ContentInstallTest, ADamagedArchiveOrListLeavesTheSetAsItWas) {
    Ship({{"A.os", "a"}, {"B.os", "b"}});
    ASSERT_EQ(Run(), ContentOutcome::kInstalled);
    const std::string listBefore = ReadText(crcList());

    // The first four bytes are those that open a zip file's first entry, so the data looks like an
    // archive at the start and fails only when more of it is read.
    WriteText(archive(), "PK\x03\x04 cut short");
    EXPECT_EQ(Run(), ContentOutcome::kLeftAsItWas);
    EXPECT_EQ(ReadText(target("A.os")), "a");
    EXPECT_EQ(ReadText(target("B.os")), "b");
    EXPECT_EQ(ReadText(crcList()), listBefore);

    // The first entry is good and the second climbs out of the extraction folder. The whole
    // archive is refused for it, so A.os keeps "a" and does not become "a2".
    WriteZip(archive(), {{"Styles/A.os", "a2"}, {"../outside.os", "x"}});
    EXPECT_EQ(Run(), ContentOutcome::kLeftAsItWas);
    EXPECT_EQ(ReadText(target("A.os")), "a");
    EXPECT_FALSE(fs::exists(places.stagingFolder + "/outside.os"));

    // B.os is missing from this good archive while its copy is untouched, so a run that accepted
    // the list would delete it. That it survives shows that the run stopped before its deletions.
    Ship({{"A.os", "a2"}});
    // The overlong line comes after the good ones, so the list can be read up to that point but
    // not to its end.
    WriteText(crcList(), listBefore + std::string(9000, 'x') + "::1\n");
    EXPECT_EQ(Run(), ContentOutcome::kLeftAsItWas);
    EXPECT_EQ(ReadText(target("B.os")), "b") << "a half-read list must not drop what it did not read";
    EXPECT_EQ(ReadText(crcList()).substr(0, listBefore.size()), listBefore);
}

// A recorded path that is now a link is not followed: what it names stays.
TEST_F(ContentInstallTest, DeletesNeverFollowALink) {
    Ship({{"A.os", "a"}});
    ASSERT_EQ(Run(), ContentOutcome::kInstalled);
    // The same content as the recorded file: a CRC taken through the link would match the list, so
    // comparing content is not enough to protect this file.
    WriteText(root + "/elsewhere/A.os", "a");
    fs::remove(target("A.os"));
    fs::create_symlink(root + "/elsewhere/A.os", target("A.os"));
    // With the archive gone the recorded A.os is due for deletion, which is what puts the link to
    // the test.
    fs::remove(archive());
    ASSERT_EQ(Run(), ContentOutcome::kInstalled);
    EXPECT_EQ(ReadText(root + "/elsewhere/A.os"), "a");
    EXPECT_TRUE(fs::is_symlink(target("A.os")));
}

TEST_F(ContentInstallTest, MovedContentGoesToTheSharedFolderWithALinkBack) {
    places.moveContent = true;
    Ship({{"A.os", "a"}});
    ASSERT_EQ(Run(), ContentOutcome::kInstalled);
    EXPECT_EQ(ReadText(places.sharedDocuments + "/Styles/A.os"), "a");
    ASSERT_TRUE(fs::is_symlink(places.installDir + "Styles"));
    EXPECT_EQ(fs::read_symlink(places.installDir + "Styles").string(), places.sharedDocuments + "/Styles");

    // Back into the installation folder: the link goes, the content comes.
    places.moveContent = false;
    CrcList none;
    // Saving an empty list over the old one makes the next run start without records, as a first
    // installation does.
    SaveCrcList(none, crcList());
    ASSERT_EQ(Run(), ContentOutcome::kInstalled);
    // This check is needed beside the next one, which would also pass if A.os were still read
    // through the old link.
    EXPECT_FALSE(fs::is_symlink(places.installDir + "Styles"));
    EXPECT_EQ(ReadText(target("A.os")), "a");
}

TEST_F(ContentInstallTest, TheActionReadsItsPlacesFromTheHandOverFile) {
    fs::create_directories(places.stagingFolder);
    const std::string ini = places.stagingFolder + "/Installer.ini";
    ASSERT_TRUE(WriteInstallerValue(ini, "INSTALLDIR", places.installDir));
    ASSERT_TRUE(WriteInstallerValue(ini, "MOVECONTENT", "0"));
    ASSERT_TRUE(WriteInstallerValue(ini, "UILevel", "2"));
    Ship({{"A.os", "a"}});
    // Only Styles has an archive here and the result is still 0, so a set without one is no
    // failure.
    EXPECT_EQ(InstallContentFiles(places.stagingFolder, places.sharedDocuments), 0);
    EXPECT_EQ(ReadText(target("A.os")), "a");
    // Points to a folder that was never made; the run must say so with a result of its own and not
    // create the folder.
    places.installDir = root + "/missing/";
    EXPECT_EQ(Run(), ContentOutcome::kNoInstallFolder);
}

class InstallerProfileTest : public TempTree {};

TEST_F(InstallerProfileTest, KeysKeepTheirOrderInUtf16WithTheMark) {
    const std::string ini = root + "/Installer.ini";
    const char *keys[] = {"VersionNT", "ServicePackLevel", "Installed", "INSTALLDIR", "UILevel", "MOVECONTENT"};
    for (const char *key : keys)
        ASSERT_TRUE(WriteInstallerValue(ini, key, std::string(key) == "INSTALLDIR" ? "/opt/Vellicor 12/" : "1"));
    ASSERT_TRUE(WriteInstallerValue(ini, "uilevel", "5")); // same key, any case
    const std::string bytes = ReadText(ini);
    // Stops the test on a shorter file, for which the substr from position 2 below would throw.
    ASSERT_GE(bytes.size(), 2u);
    // These two bytes are the byte order mark of UTF-16 with the low byte first.
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    // "[Installer]" has 11 characters of two bytes each, hence 22. The length must be passed,
    // because a string made from the bare literal would end at the first zero byte.
    EXPECT_EQ(bytes.substr(2, 22), std::string("[\0I\0n\0s\0t\0a\0l\0l\0e\0r\0]\0", 22));
    EXPECT_EQ(ReadInstallerValue(ini, "INSTALLDIR"), "/opt/Vellicor 12/");
    EXPECT_EQ(ReadInstallerValue(ini, "UILevel"), "5");
    EXPECT_EQ(ReadInstallerValue(ini, "Nothing"), "");
    CInstallerProfile profile;
    ASSERT_TRUE(profile.Load(ini));
    // Neither spelling is the one written above: section and key are both found whatever their
    // case.
    EXPECT_TRUE(profile.Has(u"installer", u"versionnt"));

    // Not a profile of ours: read as empty, never overwritten.
    WriteText(ini, "[Installer]\nINSTALLDIR=/x\n");
    EXPECT_EQ(ReadInstallerValue(ini, "INSTALLDIR"), "");
    EXPECT_FALSE(WriteInstallerValue(ini, "UILevel", "5"));
    EXPECT_EQ(ReadText(ini), "[Installer]\nINSTALLDIR=/x\n");
    // An empty path and a folder in place of the file both read as an empty value, just like a
    // missing key.
    EXPECT_EQ(ReadInstallerValue("", "INSTALLDIR"), "");
    EXPECT_EQ(ReadInstallerValue(root, "INSTALLDIR"), "");
}

TEST_F(InstallerProfileTest, TheLogStartsWithTheMarkOnceAndAppendsLines) {
    ::setenv("TMPDIR", (root + "/").c_str(), 1);
    // TMPDIR points into the temporary tree for these two calls only. It is unset before the
    // checks, so a failing one cannot leave later tests writing there.
    ASSERT_TRUE(AppendLogLine(kInstallLogName, "INFO: first"));
    ASSERT_TRUE(AppendLogLine(kInstallLogName, "ERROR: second"));
    ::unsetenv("TMPDIR");
    const std::string bytes = ReadText(root + "/" + kInstallLogName);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(bytes.find("\xFF\xFE", 2), std::string::npos);
    std::string narrow;
    // Keeps the low byte of each two-byte unit, which is enough because the lines are plain ASCII.
    // It starts at 2 to pass over the mark.
    for (size_t i = 2; i < bytes.size(); i += 2)
        narrow.push_back(bytes[i]);
    EXPECT_NE(narrow.find("\tINFO: first\r\n"), std::string::npos) << narrow;
    EXPECT_NE(narrow.find("\tERROR: second\r\n"), std::string::npos);
    // Each line has 19 characters and a tab ahead of its text, so the total is 2 * 20 + 13 + 15 =
    // 68 characters. The exact size also proves that nothing else was written.
    EXPECT_EQ(narrow.size(), 2 * (19 + 1) + std::string("INFO: first\r\nERROR: second\r\n").size());
    EXPECT_FALSE(AppendLogLine("", "INFO: nowhere"));
}

// An installer running as root in a shared temporary folder writes through no planted link.
TEST_F(InstallerProfileTest, TheLogFollowsNoLink) {
    WriteText(root + "/target", "precious");
    fs::create_directories(root + "/tmp");
    fs::create_symlink(root + "/target", root + "/tmp/" + kInstallLogName);
    ::setenv("TMPDIR", (root + "/tmp/").c_str(), 1);
    // Failing is the wanted result: the line is lost rather than added to the file that the link
    // names.
    EXPECT_FALSE(AppendLogLine(kInstallLogName, "INFO: through the link"));
    ::unsetenv("TMPDIR");
    EXPECT_EQ(ReadText(root + "/target"), "precious");
}

} // namespace
