// The pieces of the binding and the dialog's controls that decide something on their own:
// the reference text display, path resolution, the histories, the duplicates database's
// path and the previous-import check.
#include <filesystem>
#include <fstream>

#include "CapControls.h"
#include "CapPrevImport.h"
#include "CapUIBinding.h"
#include "ImportAutomation.h"
#include "ImportUITestEnv.h"
#include "ui_listctrls.h"

using namespace capui;
namespace fs = std::filesystem;

// Each case appends `text` to what the display already holds and compares the whole result. A cut
// result is 16383 characters long: the note has 30, so 16381 - 30 = 16351 characters of text stay,
// then 2 for the line break and 30 for the note.
TEST(CapDisplayText, ShownAsTheReferenceEditShowsIt) {
    const std::string note = "<<FILE TRUNCATED FOR DISPLAY>>";
    struct Case {
        std::string current;
        std::string text;
        std::string expected;
    };
    const std::string big(20000, 'x');
    // One character short of the 16383 a cut result takes, and it already counts as full: adding a
    // single 'z' cuts the old text back to 16351 characters and drops the 'z'.
    const std::string full(16382, 'y');
    // The NUL case gives its length of 3, because a plain literal would end at the NUL. Its
    // expected literal is in two parts, since \x01B would be read as one hex escape.
    const Case cases[] = {
        {"", std::string("A\0B", 3),
         "A\x01"
         "B"},
        {"TY  - ", "JOUR", "TY  - JOUR"},
        // A long text: its beginning, then the note on a line of its own.
        {"", big, std::string(16381 - note.size(), 'x') + "\r\n" + note},
        // Already full: the text is cut back and nothing is taken.
        {full, "z", std::string(16381 - note.size(), 'y') + "\r\n" + note},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CCapUIDisplay::Displayable(c.current, c.text.data(), static_cast<int>(c.text.size())),
                  c.expected);
}

// Resolution splits a path into a folder ending in '/' and a file name. A relative name is placed
// under `base`, and the default extension is added only when the name has none.
TEST(CapResolvePath, NamesFoldersFilesAndExtensions) {
    const fs::path tmp = fs::temp_directory_path() / ("vl-resolve-" + std::to_string(::getpid()));
    // Sub.Dir must exist on disk: its name looks like a file with an extension, and only the
    // folder itself tells the two apart. The process id keeps parallel runs out of each other's
    // folders.
    fs::create_directories(tmp / "Import" / "Sub.Dir");
    const std::string base = (tmp / "Import").string();
    // Compared again after the loop, because resolving against `base` must not move the working
    // directory of the process.
    const std::string before = fs::current_path().string();
    struct Case {
        std::string path;
        std::string ext;
        std::string folder;
        std::string name;
        bool namedFile;
    };
    const Case cases[] = {
        {"Sample", ".cap", base + "/", "Sample.cap", true},
        {"MixedCase.CAP", ".cap", base + "/", "MixedCase.CAP", true}, // case kept, no second extension
        {"/abs/Other.dat", ".cap", "/abs/", "Other.dat", true},
        {"Sub.Dir", ".cap", base + "/Sub.Dir/", "", false}, // an existing folder
        {"", ".cap", "", "", false},
        {"NoExt", "", base + "/", "NoExt", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        CapResolvedPath r = ResolveFilePath(c.path, base, c.ext);
        EXPECT_EQ(r.folder, c.folder);
        EXPECT_EQ(r.name, c.name);
        EXPECT_EQ(r.namedFile, c.namedFile);
    }
    EXPECT_EQ(fs::current_path().string(), before);
    EXPECT_TRUE(HasExtension("db.VLD", ".vld"));
    EXPECT_FALSE(HasExtension("db.vl", ".vld"));
    fs::remove_all(tmp);
}

// After eleven additions the list runs from filter11 down to filter2. FILTER5 then matches filter5
// without regard to case, takes the top place with its new spelling and leaves the count at ten.
TEST_F(ImportUITest, HistoryKeepsTenNewestWithoutRepeats) {
    ASSERT_TRUE(Start());
    CComboBox box;
    CCapPickList history(kValFilterHistory);
    history.Attach(&box);
    for (int i = 1; i <= 11; ++i)
        history.AddToHistory("filter" + std::to_string(i));
    history.AddToHistory("FILTER5"); // chosen again: to the top, once
    ASSERT_EQ(box.GetCount(), 10);
    EXPECT_EQ(box.GetLBText(0), "FILTER5");
    EXPECT_EQ(box.GetLBText(1), "filter11");
    EXPECT_EQ(box.GetLBText(9), "filter2"); // filter1 was pushed out
    history.SaveHistory();
    // A second box and list share only the value name with the first, so what they show must come
    // from the saved settings.
    CComboBox reloaded;
    CCapPickList again(kValFilterHistory);
    again.Attach(&reloaded);
    again.LoadHistory();
    ASSERT_EQ(reloaded.GetCount(), 10);
    EXPECT_EQ(reloaded.GetLBText(0), "FILTER5");
}

// Only the folder is created, never a database in it, so the folder's existence is what keeps the
// configured path valid.
TEST_F(ImportUITest, DuplicatesDatabaseInAFolderThatWentAwayFallsBack) {
    ASSERT_TRUE(Start());
    fs::create_directories(root + "/gone");
    CapWriteString(shellstr::kSecCapture, kValDuplicateDatabase, root + "/gone/Dups");
    CCapUIParse parse;
    EXPECT_EQ(parse.GetDuplicatesDatabasePath(), root + "/gone/Dups");
    fs::remove_all(root + "/gone");
    const std::string fallback = parse.GetDuplicatesDatabasePath();
    EXPECT_EQ(fs::path(fallback).filename(), "ImprtDup");
    // The fallback is also written back to the setting, replacing the path that went away.
    EXPECT_EQ(CapReadString(shellstr::kSecCapture, kValDuplicateDatabase), fallback);
}

// The previous-import check after a first import into database A.
class PreviousImportTest : public ImportUITest {
protected:
    // Leaves one imported reference behind, as an earlier import would. The batch is a local
    // object, so it ends on return, before the caller runs its check.
    void ImportInto(const std::string &db) {
        CDBHDatabaseList *list = app->GetDatabaseList();
        CDBHCapDatabase *import = nullptr;
        list->PrepareImportDatabase(db, import);
        ASSERT_NE(import, nullptr);
        RefBuilder b;
        // The counter gives each call its own id, so that repeated imports within one test don't
        // store the same id twice.
        b.Id(std::to_string(++imports)).Title("Earlier");
        TDBMRecNum rec;
        CCapImportBatch batch(*import, *import->GetDatabase());
        ASSERT_EQ(import->AddReference(rec, b.ref), 0);
    }
    int imports = 0;
};

TEST_F(PreviousImportTest, NothingImportedYetAsksNothing) {
    ASSERT_TRUE(Start());
    const std::string a = OpenNewDatabase("A");
    // With no earlier import the answer is 1 (go on) under all three settings, and no dialog is
    // announced to `prompts`.
    for (int setting : {0, 1, 2}) {
        SetCapture(kValPreviousCapture, setting);
        EXPECT_EQ(ConfirmPreviousImport(a), 1);
    }
}

// Setting 1 clears, 2 appends and 0 asks; the check answers 1 to go on and 0 to stop. The steps
// depend on their order: the list from the second ImportInto survives both the cancel and the
// append, and is what the last step clears.
TEST_F(PreviousImportTest, SettingAndAnswersDecide) {
    ASSERT_TRUE(Start());
    const std::string a = OpenNewDatabase("A");
    const std::string b = OpenNewDatabase("B");
    CDBHCapDatabase *import = app->GetDatabaseList()->GetImportDatabase();

    // Clear without a question.
    ImportInto(a);
    SetCapture(kValPreviousCapture, 1);
    EXPECT_EQ(ConfirmPreviousImport(a), 1);
    EXPECT_FALSE(CapHasImportedList());

    // Append into another database: dialog 6020; Cancel stops.
    ImportInto(a);
    SetCapture(kValPreviousCapture, 2);
    // The answer has to be queued before the call, because the modal dialog runs inside
    // ConfirmPreviousImport.
    prompts->ExpectDialog(kDlgCannotAppend, [](CDialog &d) { d.ClickButton(IDCANCEL); });
    EXPECT_EQ(ConfirmPreviousImport(b), 0);
    EXPECT_TRUE(CapHasImportedList());
    // Append into the same database keeps the list.
    EXPECT_EQ(ConfirmPreviousImport(a), 1);
    // Appending is passed on through the keep mark of the import database. It is reset afterwards
    // so that the asking case starts without it.
    EXPECT_EQ(import->GetKeep(), 1);
    import->SetKeep(0);

    // Asking: another database cannot be appended to; Clear clears.
    SetCapture(kValPreviousCapture, 0);
    // The handler runs while the dialog is open. The list came from A and the target is B, so
    // Append is disabled and OK stands for clearing.
    prompts->ExpectDialog(kDlgPrevCapture, [](CDialog &d) {
        EXPECT_FALSE(d.GetDlgItem(kIdAppend)->IsWindowEnabled());
        EXPECT_NE(d.GetDlgItemText(kIdPrevText).find("clear the previously imported"), std::string::npos);
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(ConfirmPreviousImport(b), 1);
    EXPECT_FALSE(CapHasImportedList());
}

TEST_F(ImportUITest, TextFileViewerShowsEveryByte) {
    ASSERT_TRUE(Start());
    // One NUL sits in the middle and one on the last byte: text handled as a C string would stop
    // at 10 characters, and one trimmed at its end would lose the last.
    std::string bytes(100, 'a');
    bytes[10] = '\0';
    bytes[99] = '\0';
    const std::string path = root + "/nul.txt";
    {
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }
    std::string shown;
    ASSERT_TRUE(CCapViewTextFileDlg::ReadForDisplay(path, shown));
    ASSERT_EQ(shown.size(), 100u);
    EXPECT_EQ(shown[10], '\x01');
    EXPECT_EQ(shown[99], '\x01');

    // A file that can't be opened gives a message, and DoModal then answers IDCANCEL.
    CCapViewTextFileDlg missing(root + "/missing.txt", app->m_pMainWnd);
    prompts->ExpectMessageBox("Error occurred opening the text file.", IDOK);
    EXPECT_EQ(missing.DoModal(), IDCANCEL);
}
