// The second sibling product's workform files and settings, read only.
#include <cstdlib>

#include "ForeignTestSupport.h"
#include "VLArchive.h"
#include "VlSettings.h"
#include "foreign/ForeignCodes.h"
#include "foreign/TandrelSettings.h"
#include "foreign/TdtWorkforms.h"

using foreigntest::TempFolder;

namespace {

// A workform file as the sibling writes it; `unused` fields lack their presence bit.
std::string WorkformFile(int16_t code, const std::string &name, std::vector<int> unused = {},
                         uint16_t kind = tdt::kWorkformKind, uint32_t magic = tdt::kMagic1) {
    VLArchive ar;
    ar.WriteDWord(magic);
    ar.WriteDWord(tdt::kMagic2);
    ar.WriteWord(0);
    ar.WriteWord(0);
    ar.WriteWord(kind);
    ar.WriteWord(0x300);
    ar.WriteString(name);
    ar.WriteString("second");
    ar.WriteWord(static_cast<uint16_t>(code));
    uint8_t present[6] = {};
    // Field n is marked by bit n % 8 of byte n / 8, so field 10 is bit 2 of byte 1 and field 45 is
    // bit 5 of the sixth byte. Numbers start at 1, which leaves bit 0 of the first byte clear.
    for (int n = 1; n <= tdt::kFieldCount; ++n)
        if (std::find(unused.begin(), unused.end(), n) == unused.end())
            present[n / 8] |= static_cast<uint8_t>(1u << (n % 8));
    ar.WriteBytes(present, sizeof present);
    // A string is written even for a field without its presence bit, so a parser has to read past
    // it to stay in step with the fields that follow.
    for (int n = 1; n <= tdt::kFieldCount; ++n)
        ar.WriteString(name + " field " + std::to_string(n));
    return ar.Buffer();
}

class TdtWorkformsTest : public TempFolder {
protected:
    // The base class goes first because fDir is used in the path. The roots are reset after the
    // variable is set, so a store that a test asks for is obtained under the temporary folder.
    void SetUp() override {
        TempFolder::SetUp();
        ::setenv("VELLICOR_CONFIG_DIR", (fDir + "/config").c_str(), 1);
        vl::settings::Store::ResetRoots();
    }
    void TearDown() override {
        ::unsetenv("VELLICOR_CONFIG_DIR");
        // Resetting again after the variable is gone keeps this test's roots from reaching the
        // next one; the folder itself is released last.
        vl::settings::Store::ResetRoots();
        TempFolder::TearDown();
    }
};

TEST_F(TdtWorkformsTest, WorkformFileGivesNameCodeAndLabels) {
    tdt::CWorkform w;
    // An 80-character name is cut to 63 in w.name but stays whole inside the labels. Field 10 is
    // unused, so labels[9] reads "---", while labels[44] still matches field 45.
    ASSERT_EQ(tdt::ParseWorkformFile(WorkformFile(12, std::string(80, 'n'), {10}), w), 0);
    EXPECT_EQ(w.typeCode, 12);
    EXPECT_EQ(w.name, std::string(63, 'n'));
    EXPECT_EQ(w.labels[8], std::string(80, 'n') + " field 9");
    EXPECT_EQ(w.labels[9], "---");
    EXPECT_EQ(w.labels[44], std::string(80, 'n') + " field 45");

    EXPECT_EQ(tdt::ParseWorkformFile(WorkformFile(1, "x", {}, 0x8002), w), foreign::kBadHeader);
    EXPECT_EQ(tdt::ParseWorkformFile(WorkformFile(1, "x", {}, tdt::kWorkformKind, 7), w),
              foreign::kBadHeader);
    // Sixty bytes hold the complete 16 bytes of magic, kind and version words, so the failure
    // comes from the body and is reported as damage, not as a bad header.
    EXPECT_EQ(tdt::ParseWorkformFile(WorkformFile(1, "x").substr(0, 60), w), foreign::kDamagedFile);
    EXPECT_EQ(tdt::ParseWorkformFile("", w), foreign::kDamagedFile);
}

TEST_F(TdtWorkformsTest, EarlierFolderAndPwfFilesWinAndBadFilesAreListed) {
    // Three files claim code 3. The one in the earlier folder with the pwf extension is expected
    // to win, and its upper-case spelling must not matter.
    Write("one/b.frm", WorkformFile(3, "frm in one"));
    Write("one/a.PWF", WorkformFile(3, "pwf in one"));
    Write("one/bad.pwf", "not a workform");
    Write("two/c.pwf", WorkformFile(3, "pwf in two"));
    Write("two/d.pwf", WorkformFile(4, "four"));
    tdt::CWorkformSet set;
    // The folders come with and without a closing slash, and one does not exist. The missing
    // folder adds no entry to Problems(), which lists just bad.pwf.
    set.LoadFolders({fDir + "/one", fDir + "/two/", fDir + "/missing"});
    EXPECT_EQ(set.Count(), 2u);
    EXPECT_EQ(set.Find(3).name, "pwf in one");
    EXPECT_EQ(set.Find(4).name, "four");
    EXPECT_EQ(set.Find(99).name, "<Default>");
    EXPECT_EQ(set.Find(99).labels[9], "Journal Title");
    ASSERT_EQ(set.Problems().size(), 1u);
    EXPECT_NE(set.Problems()[0].find("bad.pwf"), std::string::npos);
}

TEST_F(TdtWorkformsTest, FoldersFromSettingsAndIniFileEachOnceWithoutCreatingKeys) {
    auto store = vl::settings::Store::ForRoot(vl::settings::Root::CurrentUser);
    const std::string root = "Software\\Orvid Kestrelwood\\Tandrel 4\\Application Settings";
    // The third entry equals the first apart from case and the closing backslash, so three entries
    // give two folders, spelled as first met.
    ASSERT_EQ(store->SetValue(root + "\\Directories", "Workform File Path",
                              vl::settings::Value::String("/srv/Forms A;/srv/forms b;/SRV/FORMS A\\")),
              0);
    // "/srv/Forms B" repeats a folder from the settings and is dropped. The program's path
    // contributes its Forms subfolder, with forward slashes.
    Write("config/Tandrel3.ini", "[Application Options]\nApplication Pathname=C:\\Tandrel\\tandrel.exe\n"
                                 "[Directories]\nWorkform File Path = /srv/Forms B;/opt/w\n");
    std::vector<std::string> folders = tdt::WorkformFolders();
    ASSERT_GE(folders.size(), 5u);
    // Just the last four folders are compared, because at least one other folder comes before
    // them.
    std::vector<std::string> tail(folders.end() - 4, folders.end());
    EXPECT_EQ(tail,
              (std::vector<std::string>{"/srv/Forms A/", "/srv/forms b/", "C:/Tandrel/Forms/", "/opt/w/"}));
    // Reading the application path, which is not set, created nothing.
    EXPECT_FALSE(store->KeyExists(root + "\\Application Options"));
}

TEST_F(TdtWorkformsTest, SettingsValuesAndStopLists) {
    // Two letters make one byte with the low half first: "BA" is 1 + 0 * 16 = 1 and "AB" is 0 + 1
    // * 16 = 16. "AZ" yields no value at all.
    Write("config/Tandrel3.ini", "[Bytes]\nOne=BA\nSixteen=AB\nBad=AZ\n");
    EXPECT_EQ(tdt::ReadProfileBinary("", "Tandrel3.ini", "Bytes", "One"), (std::vector<uint8_t>{1}));
    EXPECT_EQ(tdt::ReadProfileBinary("", "Tandrel3.ini", "Bytes", "Sixteen"), (std::vector<uint8_t>{16}));
    EXPECT_FALSE(tdt::ReadProfileBinary("", "Tandrel3.ini", "Bytes", "Bad"));
    EXPECT_EQ(tdt::ReadProfileString("", "Tandrel3.ini", "Bytes", "None", "def"), "def");
    EXPECT_EQ(tdt::GenericStopList(), (std::vector<std::string>{"a", "an", "the", "l", "la", "le", "les"}));
    EXPECT_TRUE(tdt::AuthorStopList().empty());

    // A stop list is stored as a binary value holding an archived count followed by that many
    // strings.
    VLArchive list;
    list.WriteCount(2);
    list.WriteString("von");
    list.WriteString("van");
    const std::string &b = list.Buffer();
    auto store = vl::settings::Store::ForRoot(vl::settings::Root::CurrentUser);
    ASSERT_EQ(
        store->SetValue("Software\\Orvid Kestrelwood\\Tandrel 4\\Application Settings\\Database Settings",
                        "Author Stop List", vl::settings::Value::Binary({b.begin(), b.end()})),
        0);
    // The same call returned an empty list earlier in this test, so the stored value has to be
    // read afresh.
    EXPECT_EQ(tdt::AuthorStopList(), (std::vector<std::string>{"von", "van"}));
}

TEST(TdtWordKey, FirstStopWordDroppedOthersKept) {
    std::vector<std::string> stop = {"a", "the"};
    // The stop word is dropped at the start alone; the later "the" stays. Punctuation acts as a
    // word break, a title made of one stop word gives an empty key, and keys end at 255
    // characters.
    EXPECT_EQ(tdt::MakeWordKey("The Journal of the Things", stop), "JOURNAL OF THE THINGS");
    EXPECT_EQ(tdt::MakeWordKey("  Review: of-things!  ", stop), "REVIEW OF THINGS");
    EXPECT_EQ(tdt::MakeWordKey("the", stop), "");
    EXPECT_EQ(tdt::MakeWordKey(std::string(300, 'x'), stop).size(), 255u);
}

} // namespace
