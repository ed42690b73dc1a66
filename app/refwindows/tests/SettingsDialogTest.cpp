// The Reference List Display dialog: the four layouts, the column count, inserting and
// removing columns, a field choice setting the header, the refusal of an empty header,
// and storing with the question about copying to all lists.
#include "CRefListSettingsDlg.h"
#include "RefWindowsTestEnv.h"
#include "ui_listctrls.h"

namespace {

using SettingsDialogTest = RefWindowsTest;

TEST_F(SettingsDialogTest, EditingTheDatabaseLayoutStoresItAndAsksAboutTheOthers) {
    prompts->ExpectDialog(CRefListSettingsDlg::kTemplateId, [this](CDialog &d) {
        auto &dlg = static_cast<CRefListSettingsDlg &>(d);
        CRefListGridWnd &grid = dlg.Grid();
        EXPECT_EQ(dlg.GetCurrent(), CRefListSettingsDlg::kDatabase);
        EXPECT_EQ(dlg.GetCount(), 3);
        EXPECT_FALSE(grid.IsColHidden(3));
        EXPECT_TRUE(grid.IsColHidden(4));
        EXPECT_EQ(grid.GetValueRowCol(CRefListGridWnd::kFieldRow, 3), "Title, primary");

        // A field chosen in row 2 gives the column its label as header.
        ASSERT_TRUE(grid.UserEditCell(CRefListGridWnd::kFieldRow, 2, "Keywords"));
        ASSERT_TRUE(grid.TransferCurrentCell(TRUE));
        EXPECT_EQ(grid.GetValueRowCol(CRefListGridWnd::kHeaderRow, 2), "Keywords");
        // An empty header is refused.
        prompts->ExpectMessageBox("may not be blank", IDOK);
        ASSERT_TRUE(grid.UserEditCell(CRefListGridWnd::kHeaderRow, 1, ""));
        EXPECT_FALSE(grid.TransferCurrentCell(TRUE));
        grid.TransferCurrentCell(FALSE);

        // Insert before column 1 brings the hidden fourth column there; remove takes it out.
        grid.SetCurrentCell(1, 1);
        dlg.OnInsertColumn();
        EXPECT_EQ(dlg.GetCount(), 4);
        EXPECT_EQ(grid.GetValueRowCol(CRefListGridWnd::kFieldRow, 2), "Ref ID");
        EXPECT_EQ(grid.GetValueRowCol(CRefListGridWnd::kHeaderRow, 3), "Keywords");
        dlg.OnRemoveColumn();
        EXPECT_EQ(dlg.GetCount(), 3);
        EXPECT_EQ(grid.GetValueRowCol(CRefListGridWnd::kHeaderRow, 2), "Keywords");
        grid.SetCurrentCell(1, 3);
        dlg.OnRemoveColumn(); // the last column: the one before becomes current
        ROWCOL row = 0, col = 0;
        grid.GetCurrentCell(row, col);
        EXPECT_EQ(col, 2u);
        EXPECT_EQ(dlg.GetCount(), 2);

        // The other lists keep their own layouts until the user copies.
        dlg.SelectList(CRefListSettingsDlg::kImported);
        EXPECT_EQ(dlg.GetCount(), 3);
        dlg.SelectList(CRefListSettingsDlg::kDatabase);
        EXPECT_EQ(dlg.GetCount(), 2);
        prompts->ExpectMessageBox("copy the Database reference list format", IDNO);
        d.SendMessage(WM_COMMAND, IDOK, 0);
    });
    CRefListSettingsDlg dlg(1);
    EXPECT_EQ(dlg.DoModal(), IDOK);

    CColInfoLst stored;
    ASSERT_EQ(stored.Load(1), 1);
    ASSERT_EQ(stored.GetCount(), 2);
    EXPECT_EQ(stored.GetAt(1).field, 7);
    EXPECT_EQ(stored.GetAt(1).header, "Keywords");
    CColInfoLst imported;
    ASSERT_EQ(imported.Load(254), 1);
    EXPECT_EQ(imported.GetCount(), 3); // No kept the other lists
}

TEST_F(SettingsDialogTest, CopyToAllGivesEveryListTheCurrentLayout) {
    prompts->ExpectDialog(CRefListSettingsDlg::kTemplateId, [this](CDialog &d) {
        auto &dlg = static_cast<CRefListSettingsDlg &>(d);
        EXPECT_EQ(dlg.GetCurrent(), CRefListSettingsDlg::kRetrieved);
        dlg.SetColumnCount(1);
        prompts->ExpectMessageBox("has been copied to all reference lists", IDOK);
        d.SendMessage(WM_COMMAND, CRefListSettingsDlg::kCopyAllId, 0);
        d.SendMessage(WM_COMMAND, IDOK, 0); // all alike: nothing asked
    });
    CRefListSettingsDlg dlg(255);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    for (uint16_t id : {253, 254, 255, 1}) {
        CColInfoLst l;
        ASSERT_EQ(l.Load(id), 1);
        EXPECT_EQ(l.GetCount(), 1) << id;
    }
}

} // namespace
