// The word-list dialog over the glossary file: normal forms, the replace question, the
// box changing only when the list took the term, an emptied list that stays empty,
// saving on Close, and a failed save reported.
#include <filesystem>
#include <fstream>

#include "CListDlg.h"
#include "CShellSubsystems.h"
#include "ShellTestEnv.h"
#include "ui_listctrls.h"

namespace {

// Drives the word-list dialog over a real glossary file and compares the bytes before and after.
// Glossary writes the starting file, Run queues a driver and opens the dialog, the driver types
// and clicks while it is up, and Read fetches what was saved once it has closed.
class WordListTest : public ShellTest {
protected:
    std::string Glossary(const std::string &content) {
        const std::string path = root + "/Glossary.dat";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a list reads it; binary mode keeps each line end as given.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    // A file that cannot be opened also reads as an empty string.
    static std::string Read(const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static CListBox *List(CDialog &d) { return DynamicDowncast<CListBox>(d.GetDlgItem(IDC_TL_LIST)); }
    void Run(CListDlg &dlg, std::function<void(CDialog &)> driver) {
        // The driver must be queued before DoModal, which doesn't return until the dialog has been
        // dealt with.
        prompts->ExpectDialog(IDD_TERM_LIST, std::move(driver));
        dlg.DoModal();
    }
};

TEST_F(WordListTest, PhrasesLoadFromAnyLineEndAndAMissingFileIsCreated) {
    CFileBasedPhraseList list(Glossary("alpha\n\nbeta\r\ngamma\rdelta"));
    // The blank line is dropped, "\r\n" counts as one end, a lone "\r" ends a phrase and the last
    // one needs no end. The terms come back sorted, so delta precedes gamma.
    EXPECT_EQ(list.GetTerms(), (std::vector<std::string>{"alpha", "beta", "delta", "gamma"}));
    CFileBasedPhraseList fresh(root + "/Fresh.dat");
    EXPECT_TRUE(fresh.GetTerms().empty());
    EXPECT_TRUE(std::filesystem::exists(root + "/Fresh.dat"));
}

TEST_F(WordListTest, AddingNormalisesAsksBeforeReplacingAndSavesOnClose) {
    const std::string path = Glossary("Cell biology\r\n");
    CFileBasedPhraseList list(path);
    Run(list, [&](CDialog &d) {
        // The double space inside shrinks to one and the trailing space goes, giving "two words".
        d.TypeInto(IDC_TL_TEXT, "two  words ");
        d.ClickButton(IDC_TL_ADD);
        EXPECT_GE(List(d)->FindStringExact(-1, "two words"), 0);

        // Differs from the stored term in case only, which brings the replace question rather than
        // a second entry.
        d.TypeInto(IDC_TL_TEXT, "cell biology");
        prompts->ExpectMessageBox("Do you want to replace \"Cell biology\" with \"cell biology\" ?", IDYES);
        d.ClickButton(IDC_TL_ADD);
        EXPECT_EQ(List(d)->GetText(0), "cell biology");

        // Identical to a stored term, case included, so it is refused without a replace question.
        d.TypeInto(IDC_TL_TEXT, "two words");
        prompts->ExpectMessageBox("Term \"two words\" already exists.", IDOK);
        d.ClickButton(IDC_TL_ADD);
        d.ClickButton(IDCANCEL); // Close saves too
    });
    EXPECT_EQ(Read(path), "cell biology\r\ntwo words\r\n");
    // Closing with IDCANCEL saves the terms but picks none.
    EXPECT_EQ(list.GetText(), "");
}

TEST_F(WordListTest, DeletingEveryPhraseLastsAndEmptiesTheEdit) {
    const std::string path = Glossary("only\r\n");
    CFileBasedPhraseList list(path);
    Run(list, [&](CDialog &d) {
        List(d)->SetCurSel(0);
        prompts->ExpectMessageBox("Delete \"only\" term.  Are you sure?", IDYES);
        d.ClickButton(IDC_TL_DELETE);
        EXPECT_EQ(List(d)->GetCount(), 0);
        EXPECT_EQ(d.GetDlgItemText(IDC_TL_TEXT), "");
        EXPECT_FALSE(d.GetDlgItem(IDC_TL_DELETE)->IsWindowEnabled());
        d.ClickButton(IDCANCEL);
    });
    EXPECT_EQ(Read(path), "");
}

// A list that refuses what it is given.
class RefusingList : public CListDlg {
public:
    bool DeleteTerm(const std::string &) override { return false; }
    bool AddTerm(const std::string &) override { return false; }
    bool ReplaceTerm(const std::string &, const std::string &) override { return false; }
    // A fixed answer gives the box one row, which the refused replacement has to leave unchanged.
    std::vector<std::string> GetTerms() const override { return {"kept"}; }
};

TEST_F(WordListTest, TheBoxChangesOnlyWhenTheListTakesTheTerm) {
    RefusingList list;
    Run(list, [&](CDialog &d) {
        d.TypeInto(IDC_TL_TEXT, "new");
        prompts->ExpectMessageBox("Cannot add term", IDOK);
        d.ClickButton(IDC_TL_ADD);
        // Matches "kept" apart from case, so the replace question comes first and the refusal only
        // after IDYES.
        d.TypeInto(IDC_TL_TEXT, "KEPT");
        prompts->ExpectMessageBox("replace", IDYES).ExpectMessageBox("Cannot replace term.", IDOK);
        d.ClickButton(IDC_TL_ADD);
        EXPECT_EQ(List(d)->GetCount(), 1);
        EXPECT_EQ(List(d)->GetText(0), "kept");
        d.ClickButton(IDCANCEL);
    });
}

TEST_F(WordListTest, AFailedSaveIsReportedAndPickingGivesTheSelection) {
    std::filesystem::create_directories(root + "/ro");
    // The folder has to exist while the list is built, since a missing file is created then; only
    // the later save is meant to fail.
    CFileBasedPhraseList list(root + "/ro/Glossary.dat");
    list.AddPhrase("picked");
    std::filesystem::remove_all(root + "/ro"); // the folder is gone: the save cannot write
    // Queued directly instead of through Run, because PickTerm opens the dialog itself and Run
    // would call DoModal.
    prompts->ExpectDialog(IDD_TERM_LIST, [&](CDialog &d) {
        EXPECT_TRUE(d.GetDlgItem(IDOK)->IsWindowVisible());
        List(d)->SetCurSel(0);
        prompts->ExpectMessageBox("Cannot write to file.", IDOK);
        d.ClickButton(IDOK);
    });
    std::string text;
    // The failed save is reported but doesn't undo the pick.
    EXPECT_TRUE(list.PickTerm(text));
    EXPECT_EQ(text, "picked");
}

TEST_F(WordListTest, TheProgramSavesPhrasesAddedWhileItRan) {
    CShellSubsystems subsystems;
    subsystems.CreateWordLists(root);
    ASSERT_NE(subsystems.GetGlossary(), nullptr);
    subsystems.GetGlossary()->AddPhrase("kept at exit");
    // No dialog was opened, so this call is what brings the phrase to disk; the file is read only
    // after it.
    subsystems.DeleteWordLists();
    EXPECT_EQ(Read(root + "/Glossary.dat"), "kept at exit\r\n");
}

} // namespace
