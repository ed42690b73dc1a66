// Strategy files and the history from the retrieval window: saving the grid under a
// name, loading it back, overwriting, reporting a failed save, recalling a search from
// the history, and the temporary databases of online searches.
#include <fstream>

#include "CRTEStrategiesLow.h"
#include "RetWinTestEnv.h"
#include "StrategyDialogs.h"
#include "ui_input.h"

using namespace retwin;

namespace {

// Drives the window's strategy and history commands as a user would, with scripted prompts
// standing in for the user. The helpers queue the handlers for the dialogs first and call
// OnStrategyFiles last, since the dialogs open and finish inside that call. Names reads the folder
// through a store of its own, so a check on saved names does not depend on the dialog's list. Most
// tests clear or change the grid between saving and loading, so that the cells checked afterwards
// must come from the file or the history.
class StrategyTest : public RetWinTest {
protected:
    // The base set-up comes first because it provides the list and services; the library is opened
    // before the window so that the window finds a database.
    void SetUp() override {
        RetWinTest::SetUp();
        OpenLibrary();
        OpenWindow();
    }
    void Fill() {
        Line(1, "", "Authors", "Smith*");
        Line(2, "AND", "Titles", "mice");
    }
    // Runs "Strategy files" and saves the grid under a name (answering an overwrite
    // question when one is given).
    void SaveAs(const std::string &name, int overwriteAnswer = 0) {
        // The name dialog and the overwrite question are queued inside this handler, before the
        // Save click that brings them up.
        prompts->ExpectDialog(CStrategyDlg::kTemplateId, [this, name, overwriteAnswer](CDialog &d) {
            prompts->ExpectDialog(CStrategyName::kTemplateId, [name](CDialog &n) {
                n.TypeInto(CStrategyName::kNameEdit, name);
                n.ClickButton(IDOK);
            });
            // 0 means that no question is expected; IDYES and IDNO are both nonzero. The question
            // quotes the name as typed.
            if (overwriteAnswer)
                prompts->ExpectMessageBox("Overwrite existing \"" + name + "\"?", overwriteAnswer);
            d.ClickButton(CStrategyDlg::kSave);
            // The dialog may or may not still be running after Save, so it is cancelled only if it
            // is.
            if (d.IsModalLoopRunning())
                d.ClickButton(IDCANCEL);
        });
        doc->OnStrategyFiles();
    }
    void Load(const std::string &name) {
        prompts->ExpectDialog(CStrategyDlg::kTemplateId, [name](CDialog &d) {
            CListBox *list = static_cast<CStrategyDlg &>(d).List();
            list->UserSelect(list->FindStringExact(-1, name));
            d.ClickButton(CStrategyDlg::kLoad);
        });
        doc->OnStrategyFiles();
    }
    std::vector<std::string> Names() {
        CRTEStrategiesLow store;
        // The folder is read at each call, so it follows a test that changes userDataFolder.
        store.SetFolder(RetrieveServices().userDataFolder);
        std::vector<std::string> out;
        std::string n;
        for (bool ok = store.GetFirstName(n); ok; ok = store.GetNextName(n))
            out.push_back(n);
        return out;
    }
};

TEST_F(StrategyTest, SaveAndLoadAStrategy) {
    Fill();
    SaveAs("Smith on mice");
    EXPECT_EQ(Names(), std::vector<std::string>{"Smith on mice"});
    doc->OnClearAll();
    EXPECT_EQ(Cell(1, kColParam), "");
    Load("Smith on mice");
    EXPECT_EQ(CellsOf(1), (LineCells{"", "Authors", "Smith*"}));
    EXPECT_EQ(CellsOf(2), (LineCells{"AND", "Titles", "mice"}));
    EXPECT_EQ(Cell(3, kColField), "");
}

TEST_F(StrategyTest, OverwritingReplacesTheOldStrategyOnlyAfterTheNewIsSaved) {
    Fill();
    SaveAs("Mice");
    // The file now holds "mice" and the grid "men", so the final load shows which version was
    // kept.
    doc->SetCellValue(2, kColParam, "men");
    // "MICE" differs from the saved "Mice" only in case and still raises the question.
    SaveAs("MICE", IDNO); // No keeps the old one
    EXPECT_EQ(Names(), std::vector<std::string>{"Mice"});
    SaveAs("Mice", IDYES);
    EXPECT_EQ(Names(), std::vector<std::string>{"Mice"});
    doc->OnClearAll();
    Load("Mice");
    EXPECT_EQ(Cell(2, kColParam), "men");
}

TEST_F(StrategyTest, AFailedSaveIsReportedAndKeepsTheDialogResult) {
    Fill();
    // The folder is switched only for this test; TearDown resets the services.
    RetrieveServices().userDataFolder = root + "/missing/";
    prompts->ExpectDialog(CStrategyDlg::kTemplateId, [this](CDialog &d) {
        prompts->ExpectDialog(CStrategyName::kTemplateId, [](CDialog &n) {
            n.TypeInto(CStrategyName::kNameEdit, "Lost");
            n.ClickButton(IDOK);
        });
        prompts->ExpectMessageBox("\"Lost\" could not be saved", IDOK);
        d.ClickButton(CStrategyDlg::kSave);
        EXPECT_TRUE(d.IsModalLoopRunning()) << "the dialog stays open";
        d.ClickButton(IDCANCEL);
    });
    doc->OnStrategyFiles();
    EXPECT_EQ(Cell(1, kColParam), "Smith*") << "the grid is unchanged";
}

TEST_F(StrategyTest, LoadingIntoATemplateFillsOnlyItsLinesAndKeepsLockedCells) {
    Line(1, "", "Authors", "Smith*");
    Line(2, "OR", "Titles", "mice");
    Line(3, "NOT", "Keywords", "growth");
    SaveAs("Three");
    auto tpl = std::make_unique<std::vector<CRTEParameterTemplate>>();
    tpl->push_back({2, 0, "Titles", 1});
    tpl->push_back({1, 1, "Authors", 0});
    doc->SetParameterTemplate(std::move(tpl));
    doc->ApplyParameterTemplate();
    Load("Three");
    EXPECT_EQ(Cell(1, kColField), "Titles") << "a locked field stays";
    EXPECT_EQ(Cell(1, kColParam), "Smith*");
    EXPECT_EQ(Cell(2, kColConnector), "AND") << "a locked connector stays";
    EXPECT_EQ(Cell(2, kColField), "Titles");
    EXPECT_EQ(Cell(2, kColParam), "mice");
    EXPECT_EQ(Cell(3, kColParam), "") << "no line beyond the template";
}

TEST_F(StrategyTest, HistoryBringsBackSearchesExactly) {
    Line(1, "", "Titles", "cancer");
    // VK_F1 + 11 is F12, which runs the search and so records it in the history.
    UiInput::PressKey(VK_F1 + 11, 0, view);
    Line(1, "", "Authors", "Smith*");
    Line(2, "OR", "Titles", "growth");
    UiInput::PressKey(VK_F1 + 11, 0, view);
    doc->OnClearAll();
    doc->OnPreviousSearch();
    EXPECT_EQ(Cell(1, kColParam), "Smith*");
    EXPECT_EQ(Cell(2, kColConnector), "OR");
    EXPECT_EQ(Cell(2, kColParam), "growth");
    EXPECT_EQ(Cell(1, kColResults), "") << "recalled lines have no counts";
    doc->OnPreviousSearch();
    EXPECT_EQ(Cell(1, kColField), "Titles");
    EXPECT_EQ(Cell(1, kColParam), "cancer");
    EXPECT_EQ(Cell(2, kColField), "") << "the older search had one line";
    // The last-searches popup lists them, newest first, and picking one loads it.
    doc->OnLastSearches();
    CListBox &popup = frame->LastSearches()->ListBox();
    // Still two entries: walking back through the history adds none.
    ASSERT_EQ(popup.GetCount(), 2);
    EXPECT_EQ(popup.GetText(0), "(Authors = Smith*) OR (Titles = growth) ");
    popup.UserDoubleClick(0);
    EXPECT_EQ(Cell(2, kColParam), "growth");
}

TEST_F(StrategyTest, TextThatLooksLikeASeparatorSurvivesTheHistory) {
    Line(1, "", "Titles", "a//s//b");
    doc->BuildRetrieval();
    doc->OnClearAll();
    doc->OnPreviousSearch();
    EXPECT_EQ(Cell(1, kColParam), "a//s//b");
    EXPECT_EQ(Cell(2, kColField), "");
}

TEST_F(StrategyTest, SearchDatabasesLiveInThePrivateFolderAndAreAllDeleted) {
    // The list may already hold paths, so the test looks only at those from this index on.
    const size_t before = GetSearchTempDatabases().size();
    CDBHDatabase *first = doc->CreateSearchDatabase();
    ASSERT_NE(first, nullptr);
    CDBHDatabase *second = doc->CreateSearchDatabase();
    ASSERT_NE(second, nullptr);
    const auto &made = GetSearchTempDatabases();
    ASSERT_EQ(made.size(), before + 2);
    for (size_t i = before; i < made.size(); ++i) {
        EXPECT_EQ(made[i].rfind(root + "/tmp/Search ", 0), 0u) << made[i];
        EXPECT_TRUE(std::filesystem::exists(made[i] + ".vld")) << made[i];
    }
    EXPECT_NE(made[before], made[before + 1]);
    // Copied because made refers to the live list, which the deletion below may change.
    const std::vector<std::string> paths(made.begin() + long(before), made.end());
    // The databases are closed before their files are deleted.
    list->RemoveAllDatabases();
    DeleteSearchTempDatabases();
    for (const std::string &p : paths)
        EXPECT_FALSE(std::filesystem::exists(p + ".vld")) << p;
}

TEST_F(StrategyTest, NoSearchDatabaseWhenFifteenAreOpen) {
    // Starts at the number already open, the library included, and fills the list up to kMaxOpen.
    for (int i = list->GetCount(); i < CDBHDatabaseList::kMaxOpen; ++i)
        OpenDatabase("Extra" + std::to_string(i));
    const size_t before = GetSearchTempDatabases().size();
    prompts->ExpectMessageBox("You must close an open database", IDOK);
    EXPECT_EQ(doc->CreateSearchDatabase(), nullptr);
    // A refused request leaves no path in the list of files to delete.
    EXPECT_EQ(GetSearchTempDatabases().size(), before);
}

} // namespace
