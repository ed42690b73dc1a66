// File attachments: the field text, name rules, unique names that also avoid files on
// disk, copies kept inside the attachment folder, the conversion report and the
// opening of links (web addresses at once, programs and unknown schemes only when the
// user agrees).
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "CAttachmentDupDlg.h"
#include "CFileAttachmentList.h"
#include "COptionsPropSheet.h"
#include "CZorlSettings.h"
#include "ShellTestEnv.h"

namespace {

namespace fs = std::filesystem;

class AttachmentsTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_TRUE(settings.SetRegistryKey(shellstr::kCompanyKey, shellstr::kAppTitle));
        SetAppSettings(&settings);
        repo = root + "/shared/Attachments";
        SetLinkLauncher([this](const std::string &what) {
            launched.push_back(what);
            return true;
        });
    }
    void TearDown() override {
        SetLinkLauncher(nullptr);
        SetAppSettings(nullptr);
        ShellTest::TearDown();
    }
    void UseRepository() {
        optset::SetInt("General", "RepositoryEnabled", 1);
        optset::SetString("General", "RepositoryPath", repo);
    }
    std::string File(const std::string &path, const std::string &content = "x") {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << content;
        return path;
    }
    static std::string Read(const std::string &path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    CZorlSettings settings;
    std::string repo;
    std::vector<std::string> launched;
};

TEST_F(AttachmentsTest, FieldTextSplitsJoinsAndCapsAt45) {
    CFileAttachmentList list;
    EXPECT_FALSE(list.SetText(""));
    EXPECT_TRUE(list.SetText("a;;b;"));
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetText(), "a;b");
    EXPECT_EQ(list.GetEntry(5), "");

    std::string fifty;
    for (int i = 0; i < 50; ++i)
        fifty += "f" + std::to_string(i) + ";";
    list.SetText(fifty);
    EXPECT_EQ(list.GetCount(), 45);
    EXPECT_EQ(list.AddFile("more"), -1);
    EXPECT_TRUE(list.CheckLimit(1, false));
    list.RemoveAt(0);
    EXPECT_FALSE(list.CheckLimit(1, false));

    EXPECT_EQ(list.IndexOf("F1"), 0);
    EXPECT_EQ(list.IndexOf("nothing"), -1) << "not found must differ from the first entry";
    list.AddToRemovalList("FILE://X");
    list.AddFile("file://x");
    EXPECT_TRUE(list.GetRemovalList().empty());
}

TEST_F(AttachmentsTest, NameHelpersAndNameRules) {
    EXPECT_EQ(CFileAttachmentList::GetFileNamePart("/dir/README", false), "README");
    EXPECT_EQ(CFileAttachmentList::GetExtension("/dir/README"), "");
    EXPECT_EQ(CFileAttachmentList::GetFileNamePart("/d.x/paper.v2.pdf", false), "paper.v2");
    EXPECT_EQ(CFileAttachmentList::GetExtension("C:\\dir\\a.PDF"), ".PDF");
    EXPECT_EQ(CFileAttachmentList::GetFolder("/a/b/c.pdf"), "/a/b");

    const struct {
        std::string name;
        bool valid;
    } cases[] = {{"con", false},   {"LPT9", false},    {"a:b", false},      {std::string(256, 'n'), false},
                 {"con1", true},   {"my paper", true}, {"a/b", false},      {"/etc", false},
                 {".", false},     {"..", false},      {"../x.pdf", false}, {"x.pdf", true},
                 {"sub\\x", false}};
    for (const auto &c : cases)
        EXPECT_EQ(CFileAttachmentList::IsValidFileName(c.name), c.valid) << c.name;
}

TEST_F(AttachmentsTest, UniqueNamesStepTheNumberAndAvoidFilesOnDisk) {
    UseRepository();
    CFileAttachmentList list;
    const struct {
        const char *name;
        bool restart;
        const char *unique;
    } cases[] = {{"report.pdf", false, "report_1.pdf"},
                 {"report_3.pdf", false, "report_4.pdf"},
                 {"report_3.pdf", true, "report_1.pdf"},
                 {"report_.pdf", false, "report_1.pdf"},
                 {"report_99.pdf", false, "report_99_1.pdf"}};
    for (const auto &c : cases)
        EXPECT_EQ(list.MakeUniqueName("file:///papers/" + std::string(c.name), c.restart), c.unique)
            << c.name;

    // Taken by the list and by a file the list does not know.
    list.AddFile("file://" + repo + "/report_4.pdf");
    File(repo + "/report_5.pdf");
    EXPECT_EQ(list.MakeUniqueName("file:///papers/report_3.pdf", false), "report_6.pdf");
}

TEST_F(AttachmentsTest, CopiesStayInsideTheFolderAndNeverReplaceUnknownFiles) {
    const std::string source = File(root + "/papers/smith.pdf", "new");
    CFileAttachmentList list;
    EXPECT_TRUE(list.CopyIntoRepository("file://" + source, "file://" + repo + "/smith.pdf"));
    EXPECT_FALSE(fs::exists(repo)) << "the folder is not in use: nothing is copied";
    EXPECT_FALSE(list.HasRepositoryCopy("file://" + source));

    UseRepository();
    list.SetSubfolder("db1/17");
    const std::string target = "file://" + repo + "/db1/17/smith.pdf";
    ASSERT_TRUE(list.CopyIntoRepository("file://" + source, target));
    EXPECT_EQ(Read(repo + "/db1/17/smith.pdf"), "new");
    EXPECT_TRUE(list.HasRepositoryCopy("file://" + source));

    // A file there that the list does not know stays; one it knows is replaced.
    File(repo + "/db1/17/smith.pdf", "someone else's");
    EXPECT_FALSE(list.CopyIntoRepository("file://" + source, target));
    EXPECT_EQ(Read(repo + "/db1/17/smith.pdf"), "someone else's");
    list.AddFile(target);
    EXPECT_TRUE(list.CopyIntoRepository("file://" + source, target));
    EXPECT_EQ(Read(repo + "/db1/17/smith.pdf"), "new");

    for (const std::string &outside :
         std::vector<std::string>{"file://" + repo + "/../escaped.pdf", "file://" + root + "/x.pdf",
                                  "file://" + repo + "/db1/../../escaped.pdf", "file://relative.pdf"})
        EXPECT_FALSE(list.CopyIntoRepository("file://" + source, outside)) << outside;
    EXPECT_FALSE(fs::exists(root + "/shared/escaped.pdf"));
    EXPECT_FALSE(fs::exists(root + "/x.pdf"));
    for (const auto &e : fs::directory_iterator(root + "/shared"))
        EXPECT_EQ(e.path().filename().string().rfind("_temp", 0), std::string::npos)
            << "write test left behind";
}

TEST_F(AttachmentsTest, AFolderThatCannotTakeFilesIsReported) {
    // The folder's parent is a file: the write test fails and says so.
    File(root + "/blocked", "a file");
    optset::SetInt("General", "RepositoryEnabled", 1);
    optset::SetString("General", "RepositoryPath", root + "/blocked/Attachments");
    const std::string source = File(root + "/papers/a.pdf");
    prompts->ExpectMessageBox("Error: A disk error has occurred.", IDOK);
    CFileAttachmentList list;
    EXPECT_FALSE(
        list.CopyIntoRepository("file://" + source, "file://" + root + "/blocked/Attachments/a.pdf"));
}

TEST_F(AttachmentsTest, RepositoryPathNeedsAFolder) {
    std::string link;
    optset::SetInt("General", "RepositoryEnabled", 1);
    EXPECT_EQ(CFileAttachmentList::GetRepositoryPath(link), 0);
    UseRepository();
    EXPECT_EQ(CFileAttachmentList::GetRepositoryPath(link), 1);
    EXPECT_EQ(link, "file://" + repo);
}

TEST_F(AttachmentsTest, ConversionReportWords) {
    const struct {
        int converted, failed, refs;
        const char *text;
        unsigned icon;
    } cases[] = {
        {0, 0, 0, "No links were converted", MB_ICONINFORMATION},
        {0, 2, 0, "No links were converted.\n\n2 links failed to convert.", MB_ICONEXCLAMATION},
        {5, 0, 2, "5 links in 2 references were converted to relative links.", MB_ICONINFORMATION},
        {1, 0, 1, "1 link in 1 reference were converted to relative link.", MB_ICONINFORMATION},
        {3, 1, 0, "3 links were converted to relative links.\n\n1 link failed to convert.",
         MB_ICONEXCLAMATION},
    };
    for (const auto &c : cases) {
        unsigned icon = 0;
        EXPECT_EQ(LinkConversionReportText(c.converted, c.failed, c.refs, icon), c.text);
        EXPECT_EQ(icon, c.icon) << c.text;
    }
    unsigned icon = 0;
    EXPECT_EQ(LinkConversionReportText(-1, 0, 0, icon), "");
}

TEST_F(AttachmentsTest, LinksOpenSafely) {
    const std::string pdf = File(root + "/papers/paper.pdf");
    const std::string script = File(root + "/papers/run.sh", "#!/bin/sh\n");
    const std::string program = File(root + "/papers/tool", "binary");
    ::chmod(program.c_str(), 0755);

    for (const std::string &web : {"http://example.org/a", "https://example.org/a", "ftp://example.org/f",
                                   "mailto:someone@example.org"})
        EXPECT_TRUE(OpenAttachmentLink(web)) << web;
    EXPECT_TRUE(OpenAttachmentLink("file://" + pdf));
    EXPECT_EQ(launched.back(), pdf);

    // Programs and scripts ask first; No leaves them unopened.
    for (const std::string &p : {script, program}) {
        prompts->ExpectMessageBox("is a program or script", IDNO);
        EXPECT_FALSE(OpenAttachmentLink("file://" + p));
    }
    prompts->ExpectMessageBox("is not a web or mail address", IDNO);
    EXPECT_FALSE(OpenAttachmentLink("smb://server/share/x.exe"));
    prompts->ExpectMessageBox("is a program or script", IDYES);
    EXPECT_TRUE(OpenAttachmentLink("file://" + script));
    EXPECT_EQ(launched.size(), 6u);

    EXPECT_FALSE(OpenAttachmentLink("--help"));
    prompts->ExpectMessageBox("cannot be found", IDOK);
    EXPECT_FALSE(OpenAttachmentLink("file://" + root + "/missing.pdf"));
    EXPECT_EQ(launched.size(), 6u);
}

TEST_F(AttachmentsTest, PreparedPathsRefuseFoldersAndResolveLinks) {
    const std::string pdf = File(root + "/papers/paper.pdf");
    fs::create_directories(root + "/papers/folder");
    fs::create_directories(root + "/papers/bundle.zip");
    fs::create_symlink(pdf, root + "/papers/shortcut");
    std::string path = root + "/papers/folder";
    EXPECT_FALSE(PrepareAttachmentPath(path));
    path = root + "/papers/bundle.zip";
    EXPECT_TRUE(PrepareAttachmentPath(path));
    path = root + "/papers/shortcut";
    EXPECT_TRUE(PrepareAttachmentPath(path));
    EXPECT_EQ(path, pdf);
    path = root + "/papers/none";
    EXPECT_FALSE(PrepareAttachmentPath(path));
}

} // namespace

namespace {

TEST_F(AttachmentsTest, SameNameQuestionProposesFreeNamesAndRefusesBadOnes) {
    UseRepository();
    CFileAttachmentList list;
    list.AddFile("file://" + repo + "/report_3.pdf");
    File(repo + "/report_1.pdf"); // on disk, unknown to the list: taken too
    const struct {
        std::vector<std::string> typed; // typed before each OK
        bool replace;
        const char *chosen;
    } cases[] = {
        {{}, true, "report_3.pdf"},
        {{"final.pdf"}, false, "final.pdf"},
        {{"../escape.pdf", "kept.pdf"}, false, "kept.pdf"},
        {{"report_1.pdf", "report_9.pdf"}, false, "report_9.pdf"},
    };
    for (const auto &c : cases) {
        CAttachmentDupDlg dlg(list);
        dlg.SetFileName("file:///papers/report_3.pdf");
        prompts->ExpectDialog(IDD_ATTACHMENT_DUP, [&](CDialog &d) {
            EXPECT_NE(d.GetDlgItemText(IDC_AD_TEXT).find("a file named 'report_3.pdf'"), std::string::npos);
            EXPECT_EQ(d.GetDlgItemText(IDC_AD_NAME), "report_2.pdf");
            if (c.replace) {
                d.ClickButton(IDC_AD_REPLACE);
                EXPECT_FALSE(d.GetDlgItem(IDC_AD_NAME)->IsWindowEnabled());
            }
            for (size_t i = 0; i < c.typed.size(); ++i) {
                d.TypeInto(IDC_AD_NAME, c.typed[i]);
                d.ClickButton(IDOK);
                EXPECT_EQ(d.IsModalLoopRunning(), i + 1 < c.typed.size()) << c.typed[i];
            }
            if (c.typed.empty())
                d.ClickButton(IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK) << c.chosen;
        EXPECT_EQ(dlg.GetFileName(), c.chosen);
        EXPECT_EQ(dlg.GetReplace(), c.replace);
    }
}

} // namespace
