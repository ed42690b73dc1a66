// The filter definition dialog on a copy of the shipped VUZ filter: the tag grid, its
// edits and their rules, saving in place and under a new name, and the properties.
#include <filesystem>

#include "CapEditDefDlg.h"
#include "ImportUITestEnv.h"

using namespace capui;
namespace fs = std::filesystem;

// Gives each test its own copy of the filter to edit. The dialog works on that path, and a test
// that checks a save loads the file again into a fresh CCapService, so it sees what reached the
// disk and not the dialog's memory.
class EditDefTest : public ImportUITest {
protected:
    void SetUp() override {
        ImportUITest::SetUp();
        filter = root + "/Mine.cap";
        // Must follow the base SetUp, which puts VUZ.cap into the program's Import folder.
        fs::copy_file(root + "/program/Import/VUZ.cap", filter);
    }
    // The shown reference type of the filter as loaded from its file.
    static CCapRefTypeDefinition *DefaultType(CCapService &f) {
        // Two lookups: the filter names its default database by index, and that database names its
        // default reference type.
        return f.GetRefType(f.fDefaultDatabase, f.fDatabases[f.fDefaultDatabase]->fDefaultRefType);
    }
    // Every tag row's info of the shown type: its own tags, then the common ones.
    static std::vector<const CCapTagInfo *> ShownInfos(CCapService &f) {
        // The pointers lead into the lists held by f, so f must outlive the result and must not be
        // loaded again meanwhile.
        std::vector<const CCapTagInfo *> out;
        for (const CCapTagInfo &i : DefaultType(f)->fTagInfos)
            out.push_back(&i);
        for (const CCapTagInfo &i : DefaultType(f)->fCommonInfos)
            out.push_back(&i);
        return out;
    }
    // The first tag row of the grid (the type's own tags, else the first common one).
    static int FirstTagRow(CCapService &f) { return DefaultType(f)->fTagInfos.empty() ? 2 : 1; }
    std::string filter;
};

TEST(CapDefTagText, ShownWithPilcrowsAndMiddleDots) {
    // A space shows as byte B7 and a carriage return as B6. The literal before "AU" is split
    // because A is a hex digit and would otherwise be read as part of the escape.
    const std::pair<std::string, std::string> cases[] = {
        {"TY  - ", "TY\xB7\xB7-\xB7"},
        {"\rAU", "\xB6"
                 "AU"},
        {"", ""},
    };
    for (const auto &[tag, shown] : cases) {
        EXPECT_EQ(CCapDefTagGrid::ToDisplay(tag), shown);
        EXPECT_EQ(CCapDefTagGrid::FromDisplay(shown), tag);
    }
}

TEST(CapDefProperties, VersionShownWithItsPoint) {
    // The number counts hundredths: 201 gives 2 and 01, while 5 gives no whole part but still two
    // decimals.
    EXPECT_EQ(CCapDefPropertiesDlg::VersionText(201), "2.01");
    EXPECT_EQ(CCapDefPropertiesDlg::VersionText(5), ".05");
}

TEST_F(EditDefTest, GridShowsTypeTagsThenCommonTags) {
    ASSERT_TRUE(Start());
    CCapService f;
    // Loaded apart from the dialog, so the expected rows come from the file itself.
    ASSERT_EQ(f.Load(filter), 0);
    CCapRefTypeDefinition *type = DefaultType(f);
    ASSERT_NE(type, nullptr);
    const int n = static_cast<int>(type->fTagInfos.size());
    const int common = static_cast<int>(type->fCommonInfos.size());

    CCapEditDefDlg dlg(filter, nullptr, app->m_pMainWnd);
    // The handler is queued first because DoModal returns only after the dialog has ended; the
    // checks run inside that call.
    prompts->ExpectDialog(kDlgEditFilter, [&](CDialog &) {
        CCapDefTagGrid *grid = dlg.Grid();
        ASSERT_NE(grid, nullptr);
        // With 3 own and 2 common tags: rows 1 to 3, the title in row 4, then rows 5 and 6, so 6
        // in all.
        EXPECT_EQ(grid->RowCount(), n + common + 1);
        EXPECT_EQ(grid->CellText(n + 1, 0), "Common Tags");
        // Each tag row numbered within its group, its tag shown with dots.
        const CCapTagInfo &first = n > 0 ? type->fTagInfos[0] : type->fCommonInfos[0];
        const int firstRow = n > 0 ? 1 : n + 2;
        EXPECT_EQ(grid->CellText(firstRow, 0), "1");
        EXPECT_EQ(grid->CellText(firstRow, 1), first.fInclude ? "1" : "0");
        EXPECT_EQ(grid->CellText(firstRow, 2), CCapDefTagGrid::ToDisplay(std::string(first.GetTag().View())));
        dlg.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(EditDefTest, SourceDestinationIsRefusedAndRestored) {
    ASSERT_TRUE(Start());
    CCapEditDefDlg dlg(filter, nullptr, app->m_pMainWnd);
    prompts->ExpectDialog(kDlgEditFilter, [&](CDialog &) {
        CCapDefTagGrid *grid = dlg.Grid();
        const int row = FirstTagRow(dlg.Filter());
        const std::string before = grid->CellText(row, 3);
        // Queued before the edit, since the refusal raises its message within UserSetCell.
        prompts->ExpectMessageBox("You cannot define a <Source> destination field here.", IDOK);
        EXPECT_FALSE(grid->UserSetCell(row, 3, "<Source>"));
        EXPECT_EQ(grid->CellText(row, 3), before);
        // A refused edit must not count as a change.
        EXPECT_FALSE(grid->IsModified());
        dlg.EndDialog(IDCANCEL);
    });
    dlg.DoModal();
}

TEST_F(EditDefTest, ExcludeAllThenSaveWritesEveryTagOfTheShownType) {
    ASSERT_TRUE(Start());
    CCapEditDefDlg dlg(filter, nullptr, app->m_pMainWnd);
    prompts->ExpectDialog(kDlgEditFilter, [&](CDialog &d) {
        d.ClickButton(kIdExcludeAll);
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    CCapService f;
    ASSERT_EQ(f.Load(filter), 0);
    // With no tags the loop below would pass without checking anything.
    ASSERT_FALSE(ShownInfos(f).empty());
    for (const CCapTagInfo *info : ShownInfos(f))
        EXPECT_EQ(info->fInclude, 0);
}

TEST_F(EditDefTest, FailedSaveStaysOpenForSaveAs) {
    ASSERT_TRUE(Start());
    const std::string copy = root + "/Copy.cap";
    CCapEditDefDlg dlg(filter, nullptr, app->m_pMainWnd);
    prompts->ExpectDialog(kDlgEditFilter, [&](CDialog &d) {
        // Set only in the dialog's loaded filter; the file on disk is unchanged.
        dlg.Filter().fProperties.fReadOnly = 1;
        d.ClickButton(kIdExcludeAll);
        prompts->ExpectMessageBox("Cannot modify a filter", IDOK);
        dlg.OnOK(); // Save of a read-only filter fails
        // The failed save must not end the dialog, or the edits could no longer be saved
        // elsewhere.
        EXPECT_TRUE(d.IsModalLoopRunning());
        prompts->ExpectFile({true, {copy}}, "Save As");
        d.ClickButton(kIdSaveAs);
    });
    // Save As ends the dialog with its own result, distinct from IDOK, and the dialog then reports
    // the new path.
    EXPECT_EQ(dlg.DoModal(), kIdSaveAs);
    EXPECT_EQ(dlg.GetFilterPath(), copy);
    CCapService saved;
    ASSERT_EQ(saved.Load(copy), 0);
    // The copy is writable although the filter in memory was marked read-only.
    EXPECT_EQ(saved.fProperties.fReadOnly, 0);
    for (const CCapTagInfo *info : ShownInfos(saved))
        EXPECT_EQ(info->fInclude, 0);
}

TEST_F(EditDefTest, CancelAfterChangesAsks) {
    ASSERT_TRUE(Start());
    const auto before = fs::last_write_time(filter);
    CCapEditDefDlg dlg(filter, nullptr, app->m_pMainWnd);
    prompts->ExpectDialog(kDlgEditFilter, [&](CDialog &d) {
        d.ClickButton(kIdExcludeAll);
        prompts->ExpectMessageBox("Save changes?", IDCANCEL);
        d.ClickButton(IDCANCEL); // stays
        // The first Cancel left both the dialog and the unsaved change in place, so the question
        // comes again; No drops the change and closes.
        prompts->ExpectMessageBox("Save changes?", IDNO);
        d.ClickButton(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // An unchanged time shows that the file was not rewritten.
    EXPECT_EQ(fs::last_write_time(filter), before);
}
