#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

#include "ContentInstall.h"
#include "SetupTestSupport.h"
#include "ZipReader.h"

using namespace setup_test;

namespace {

class ZipReaderTest : public TempTree {};

TEST_F(ZipReaderTest, EntriesLandBelowTheDestinationWithTheirFoldersAndDates) {
    const std::string archive = root + "/Styles.dat";
    WriteZip(archive, {{"Styles/", ""}, {"Styles/Default/a.os", "style a"}, {"Styles/Empty/", ""}});
    int pumped = 0;
    CZipReader zip([&pumped] { ++pumped; });
    ASSERT_TRUE(zip.Open(archive));
    ASSERT_TRUE(zip.ExtractAll(root + "/out"));
    zip.Close();
    EXPECT_EQ(ReadText(root + "/out/Styles/Default/a.os"), "style a");
    EXPECT_TRUE(std::filesystem::is_directory(root + "/out/Styles/Empty"));
    EXPECT_EQ(pumped, 3);
    struct stat st;
    ASSERT_EQ(::stat((root + "/out/Styles/Default/a.os").c_str(), &st), 0);
    std::tm local{};
    const std::time_t t = st.st_mtime;
    localtime_r(&t, &local);
    EXPECT_EQ(local.tm_year + 1900, 2021);
    EXPECT_EQ(local.tm_mon, 5);
    EXPECT_EQ(local.tm_mday, 14);
    EXPECT_EQ(local.tm_hour, 10);
}

TEST_F(ZipReaderTest, OnlyEntriesWhoseBytesMatchTheirCrcCountAsVerified) {
    // Stored entries, so a changed byte in the archive reaches the file unchanged by inflation.
    const std::string archive = root + "/Import.dat";
    zipFile z = zipOpen64(archive.c_str(), 0);
    ASSERT_NE(z, nullptr);
    for (const char *name : {"Import/good.cap", "Import/bad.cap"}) {
        zip_fileinfo info{};
        ASSERT_EQ(zipOpenNewFileInZip64(z, name, &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0), ZIP_OK);
        const std::string data = std::string("filter ") + name;
        ASSERT_EQ(zipWriteInFileInZip(z, data.data(), static_cast<unsigned>(data.size())), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(z), ZIP_OK);
    }
    ASSERT_EQ(zipClose(z, nullptr), ZIP_OK);
    std::string bytes = ReadText(archive);
    const size_t at = bytes.find("filter Import/bad.cap");
    ASSERT_NE(at, std::string::npos);
    bytes[at] = 'F';
    setup_test::WriteText(archive, bytes);

    CZipReader zip;
    ASSERT_TRUE(zip.Open(archive));
    EXPECT_THROW(zip.ExtractAll(root + "/out"), std::ios_base::failure);
    ASSERT_EQ(zip.VerifiedCrcs().size(), 1u);
    EXPECT_EQ(zip.VerifiedCrcs().begin()->first, root + "/out/Import/good.cap");
    EXPECT_EQ(zip.VerifiedCrcs().begin()->second,
              static_cast<uint32_t>(FileCrc(root + "/out/Import/good.cap")));
}

TEST_F(ZipReaderTest, AFileThatIsNoArchiveRaisesWithItsPath) {
    const std::string path = root + "/Import.dat";
    setup_test::WriteText(path, "this is plain text, not a zip archive");
    CZipReader zip;
    try {
        zip.Open(path);
        FAIL() << "no exception";
    } catch (const std::ios_base::failure &e) {
        EXPECT_NE(std::string(e.what()).find("This is not a valid compressed file.\r(" + path + ")"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_FALSE(CZipReader().Open(root + "/missing.dat"));
}

// Entry names that would write outside the destination are refused before anything of them
// is written; the entries before stay extracted.
TEST_F(ZipReaderTest, NamesThatLeaveTheDestinationAreRefused) {
    const char *unsafe[] = {"../escaped.txt", "/tmp/absolute.txt", "C:evil.txt", "C:\\evil.txt",
                            "Styles/../../escaped.txt", "Styles\\..\\..\\escaped.txt", ".."};
    for (const char *name : unsafe) {
        EXPECT_FALSE(CZipReader::IsSafeEntryName(name)) << name;
        const std::string archive = root + "/bad.dat";
        WriteZip(archive, {{"Styles/ok.os", "fine"}, {name, "payload"}});
        const std::string out = root + "/deep/out";
        std::filesystem::remove_all(root + "/deep");
        CZipReader zip;
        ASSERT_TRUE(zip.Open(archive));
        EXPECT_THROW(zip.ExtractAll(out), std::ios_base::failure) << name;
        EXPECT_EQ(ReadText(out + "/Styles/ok.os"), "fine");
        EXPECT_FALSE(std::filesystem::exists(root + "/deep/escaped.txt")) << name;
        EXPECT_FALSE(std::filesystem::exists(root + "/escaped.txt")) << name;
    }
    for (const char *name : {"Styles/a..b.os", "Styles/..hidden", "a/b/c.os"})
        EXPECT_TRUE(CZipReader::IsSafeEntryName(name)) << name;
}

TEST_F(ZipReaderTest, LongNamesAreNotCutShort) {
    std::string name = "Samples";
    for (int i = 0; i < 15; ++i)
        name += "/" + std::string(20, static_cast<char>('a' + i));
    name += "/file.txt"; // over 300 characters in all
    const std::string archive = root + "/long.dat";
    WriteZip(archive, {{name, "long"}});
    CZipReader zip;
    ASSERT_TRUE(zip.Open(archive));
    ASSERT_TRUE(zip.ExtractAll(root + "/out"));
    EXPECT_EQ(ReadText(root + "/out/" + name), "long");
}

TEST_F(ZipReaderTest, AnOutputThatCannotBeCreatedRaisesAndEarlierEntriesStay) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    const std::string archive = root + "/ro.dat";
    WriteZip(archive, {{"a/first.txt", "1"}, {"b/second.txt", "2"}});
    std::filesystem::create_directories(root + "/out/b");
    std::filesystem::permissions(root + "/out/b", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    CZipReader zip;
    ASSERT_TRUE(zip.Open(archive));
    try {
        zip.ExtractAll(root + "/out");
        FAIL() << "no exception";
    } catch (const std::ios_base::failure &e) {
        EXPECT_NE(std::string(e.what()).find("Unable to open file \"" + root + "/out/b/second.txt\"."),
                  std::string::npos)
            << e.what();
    }
    EXPECT_EQ(ReadText(root + "/out/a/first.txt"), "1");
    std::filesystem::permissions(root + "/out/b", std::filesystem::perms::owner_all);
}

} // namespace
