// Editing in the filter editor's grids, scripted: the filter's Common Tags page
// (tag and destination only), the hidden-character cell editor (typed line ends,
// tab codes and spaces as glyphs, Enter staying in the cell, the escape menu and
// the custom character set at the caret), the column and tab names, and the child
// windows' size and layout.
#include <gtest/gtest.h>

#include <algorithm>

#include "CapModel.h"
#include "OstrelAppTestEnv.h"
#include "OstrelCharacterEdits.h"
#include "OstrelHiddenChars.h"
#include "OstrelLookups.h"
#include "ui_commonctrls.h"
#include "ui_input.h"
#include "ui_menu.h"

using namespace ostreltest;

namespace {

// Drives the editor's windows in one process: a test takes a page from a view's sheet, sends
// clicks and keys to the page's grid, then reads the result from both the grid and the document.
// The fixture's doc and view are null until Start has run, so a test calls it first. Typed text
// stays in the cell editor until TransferCurrentCell hands it to the document, which is why the
// two are compared separately. Menus and dialogs are queued on prompts before the click that
// brings them up.
constexpr UINT kEndOfLineCommand = 32800;

class GridEditing : public OstrelAppTest {
protected:
    void Start() {
        ASSERT_TRUE(StartApp({CopyShipped("VUZ.cap")}));
        ASSERT_EQ(Docs().size(), 1u);
        doc = Docs().front();
        view = ViewOf<COstrelCapView>(doc);
        ASSERT_NE(view, nullptr);
    }
    // The text the cell editor of the current cell holds.
    static std::string Editing(COstrelGrid &grid) {
        ROWCOL row = 0, col = 0;
        std::string text;
        // An empty result stands for an empty editor, for no current cell and for a cell with
        // another kind of control, so a non-empty match also shows that the hidden-character
        // editor is in use.
        if (grid.GetCurrentCell(row, col))
            if (auto *edit = dynamic_cast<CHiddenCharGxEdit *>(grid.GetControl(row, col)))
                edit->GetValue(text);
        return text;
    }
    static CHiddenCharGxEdit &EditorOf(COstrelGrid &grid, ROWCOL row, ROWCOL col) {
        auto *edit = dynamic_cast<CHiddenCharGxEdit *>(grid.GetControl(row, col));
        // EXPECT is used because ASSERT returns without a value and so compiles only in functions
        // returning void.
        EXPECT_NE(edit, nullptr) << row << "," << col;
        return *edit;
    }
    // Gives the text in its stored form, with real line ends and spaces, unlike the glyphs that
    // the grid's cells show.
    std::string TagText(const CTagPosition &pos) {
        int include = 0, field = 0;
        std::string text;
        doc->GetTag(pos, include, text, field);
        return text;
    }
    COstrelDoc *doc = nullptr;
    COstrelCapView *view = nullptr;
};

TEST_F(GridEditing, TheCommonTagsPageShowsTagAndDestinationOnly) {
    Start();
    CTagsPropPage &page = view->Sheet().CommonTagsPage();
    ASSERT_TRUE(view->Sheet().SetActivePage(&page));
    COstrelGrid &grid = page.Grid();
    ASSERT_EQ(grid.GetColCount(), 2u);
    EXPECT_EQ(grid.GetValueRowCol(0, 1), "Tag");
    EXPECT_EQ(grid.GetValueRowCol(0, 2), "Destination Field");
    // A default CTagPosition addresses the filter's common tags. The grid's row count leaves out
    // row 0, which holds the column titles.
    ASSERT_EQ(grid.GetRowCount(), static_cast<ROWCOL>(doc->GetTagCount(CTagPosition{})));
    for (ROWCOL row = 1; row <= grid.GetRowCount(); ++row) {
        CTagPosition pos;
        // Grid rows count from 1 and tags from 0, so row 3 shows tag 2.
        pos.fTag = static_cast<int>(row) - 1;
        int include = 0, field = 0;
        std::string text;
        doc->GetTag(pos, include, text, field);
        EXPECT_EQ(grid.GetValueRowCol(row, 1), DisplayText(text)) << row;
        // Common tags belong to no single reference type, so their field names are looked up with
        // the generic one.
        EXPECT_EQ(grid.GetValueRowCol(row, 2), FieldChoiceName(field, kGenericRefType)) << row;
    }
    EXPECT_EQ(grid.ComposeStyleRowCol(1, 1).GetControl(), kCtlHiddenCharEdit);
    EXPECT_EQ(grid.ComposeStyleRowCol(1, 2).GetControl(), kCtlFieldList);

    // A new common tag is edited in its tag cell.
    const int before = doc->GetTagCount(CTagPosition{});
    ASSERT_TRUE(page.ClickButton(kCtlPageNew));
    ASSERT_EQ(doc->GetTagCount(CTagPosition{}), before + 1);
    ROWCOL row = 0, col = 0;
    ASSERT_TRUE(grid.GetCurrentCell(row, col));
    // The new tag comes last: with 5 tags before, it is in row 6.
    EXPECT_EQ(row, static_cast<ROWCOL>(before + 1));
    EXPECT_EQ(col, 1u);
    // Under MFC's document rules a modified document asks about saving when it closes; clearing
    // the flag avoids a prompt that no test has queued.
    doc->SetModifiedFlag(FALSE);
}

TEST_F(GridEditing, TypedHiddenCharactersShowAsGlyphsAndEnterStaysInTheCell) {
    Start();
    CTagsPropPage &page = view->Sheet().CommonTagsPage();
    ASSERT_TRUE(view->Sheet().SetActivePage(&page));
    COstrelGrid &grid = page.Grid();
    ASSERT_TRUE(page.ClickButton(kCtlPageNew));
    ROWCOL row = 0, col = 0;
    ASSERT_TRUE(grid.GetCurrentCell(row, col));
    grid.SetFocus();
    // The keys build the text step by step: "A B", a line end from Enter, the tab code from
    // Ctrl+T, another line end from Ctrl+L, then a Z that the backspace takes away again.
    UiInput::TypeText("A B", &grid);
    UiInput::PressKey(VK_RETURN, 0, &grid);
    EXPECT_TRUE(grid.IsActiveCurrentCell()) << "Enter does not end the editing";
    UiInput::PressKey('T', UI_MOD_CONTROL, &grid);
    UiInput::PressKey('L', UI_MOD_CONTROL, &grid);
    UiInput::TypeText("Z\b", &grid);
    // The literal is split because a hex escape takes every hex digit after it: written in one
    // piece, the B would become part of \xB7.
    EXPECT_EQ(Editing(grid), "A\xB7"
                             "B\xB6\xAC\xB6");

    // Leaving the cell stores the text in its stored form.
    ASSERT_TRUE(grid.TransferCurrentCell());
    CTagPosition pos;
    pos.fTag = static_cast<int>(row) - 1;
    // Each glyph goes back to one stored byte: \xB7 to a space, \xB6 to \r and \xAC to \x14.
    EXPECT_EQ(TagText(pos), "A B\r\x14\r");
    EXPECT_EQ(grid.GetValueRowCol(row, 1), "A\xB7"
                                           "B\xB6\xAC\xB6");
    EXPECT_TRUE(doc->IsModified());

    // A maker's filter takes no typing.
    doc->GetService()->fProperties.fReadOnly = 1;
    page.MarkStale();
    page.OnSetActive();
    // A read-only cell can still become the current one; typing just does not start an edit in it,
    // and the stored text stays.
    ASSERT_TRUE(grid.SetCurrentCell(row, 1));
    UiInput::TypeText("X", &grid);
    EXPECT_FALSE(grid.IsActiveCurrentCell());
    EXPECT_EQ(TagText(pos), "A B\r\x14\r");
    doc->GetService()->fProperties.fReadOnly = 0;
    doc->SetModifiedFlag(FALSE);
}

TEST_F(GridEditing, TheCellButtonsMenuPutsItsItemAtTheCaret) {
    Start();
    COstrelDbView *dbView = OpenDatabaseView(doc, 1);
    ASSERT_NE(dbView, nullptr);
    ASSERT_GE(dbView->Sheet().TagsPageCount(), 1);
    CTagsPropPage &page = dbView->Sheet().TagsPage(0);
    ASSERT_TRUE(dbView->Sheet().SetActivePage(&page));
    CTagPosition pos = page.Position();
    doc->AddTag(pos);
    // Adding a tag does not move pos, so the index is set to the last tag before its text is
    // written.
    pos.fTag = doc->GetTagCount(pos) - 1;
    doc->SetTagText(pos, "ABCD");
    // The tag was added through the document and not the grid, so the grid is reloaded before its
    // row is used.
    COstrelGrid &grid = ReloadedGrid(page);
    // On a reference type's page the tag text is in column 2, because the "Incl" check box comes
    // first; on the Common Tags page it is in column 1.
    const ROWCOL row = static_cast<ROWCOL>(pos.fTag) + 1, tagCol = 2;
    ASSERT_EQ(grid.GetValueRowCol(row, tagCol), "ABCD");

    // The two middle characters selected: End of Line takes their place.
    ASSERT_TRUE(grid.SetCurrentCell(row, tagCol));
    ASSERT_TRUE(grid.StartEditing());
    CHiddenCharGxEdit &edit = EditorOf(grid, row, tagCol);
    // The end of the selection is exclusive: 1 to 3 covers B and C.
    edit.SetSel(1, 3);
    // The callback stands in for the person at the menu, and the command it returns is the item
    // chosen.
    prompts->ExpectMenu([](const CMenu &menu) {
        EXPECT_EQ(menu.GetMenuItemCount(), 2) << "End of Line and Tab only";
        return kEndOfLineCommand;
    });
    ASSERT_TRUE(edit.ClickButton(row, tagCol));
    EXPECT_EQ(Editing(grid), "A\xB6"
                             "D");
    int start = 0, end = 0;
    edit.GetSel(start, end);
    // The glyph went in at position 1 and is one character long, so the caret stands at 2 with
    // nothing selected.
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 2);
    ASSERT_TRUE(grid.TransferCurrentCell());
    EXPECT_EQ(TagText(pos), "A\rD");

    // Nothing chosen: nothing changes.
    ASSERT_TRUE(grid.StartEditing());
    // Command 0 means that the menu was closed without a choice.
    prompts->ExpectMenu(0);
    ASSERT_TRUE(EditorOf(grid, row, tagCol).ClickButton(row, tagCol));
    ASSERT_TRUE(grid.TransferCurrentCell());
    EXPECT_EQ(TagText(pos), "A\rD");
    doc->SetModifiedFlag(FALSE);
}

TEST_F(GridEditing, ACustomCharacterSetReplacesTheSelectionOfAnIdentifierCell) {
    Start();
    CDatabasesPropPage &page = view->Sheet().DatabasesPage();
    doc->SetDatabaseIdentifier(1, "abcd");
    // The identifier was set behind the grid's back, so the page must be reloaded before the cell
    // shows it.
    page.Reload();
    COstrelGrid &grid = page.Grid();
    ASSERT_EQ(grid.GetValueRowCol(1, 1), "abcd");
    ASSERT_TRUE(grid.SetCurrentCell(1, 1));
    ASSERT_TRUE(grid.StartEditing());
    CHiddenCharGxEdit &edit = EditorOf(grid, 1, 1);
    edit.SetSel(1, 3);
    prompts->ExpectMenu([](const CMenu &menu) {
        EXPECT_EQ(menu.GetMenuItemID(menu.GetMenuItemCount() - 1), kCustomCharSetCommand);
        return kCustomCharSetCommand;
    });
    // Choosing the custom set opens a dialog from within the menu command, so both answers have to
    // be queued before the button is clicked.
    prompts->ExpectDialog(kCustomCharSetTemplate, [](CDialog &d) {
        ASSERT_TRUE(d.TypeInto(kCustomCharSetEdit, "xyz"));
        d.ClickButton(IDOK);
    });
    ASSERT_TRUE(edit.ClickButton(1, 1));
    // The typed characters are wrapped as \[xyz] and take the place of the selected "bc", while
    // "a" and "d" stay.
    EXPECT_EQ(Editing(grid), "a\\[xyz]d");
    ASSERT_TRUE(grid.TransferCurrentCell());
    std::string id, description;
    doc->GetDatabase(1, id, description);
    EXPECT_EQ(id, "a\\[xyz]d");

    // Cancel leaves the text as it was.
    ASSERT_TRUE(grid.StartEditing());
    prompts->ExpectMenu(kCustomCharSetCommand);
    prompts->ExpectDialog(kCustomCharSetTemplate, [](CDialog &d) { d.ClickButton(IDCANCEL); });
    ASSERT_TRUE(EditorOf(grid, 1, 1).ClickButton(1, 1));
    EXPECT_EQ(Editing(grid), "a\\[xyz]d");
    // The modified mark is checked as well as the text, since an insertion of the same text would
    // leave the text equal but the mark set.
    EXPECT_FALSE(EditorOf(grid, 1, 1).GetModify());
    grid.TransferCurrentCell();
    doc->SetModifiedFlag(FALSE);
}

TEST_F(GridEditing, AChildWindowCannotBeMadeSmallerThanItsSheet) {
    Start();
    COstrelDbView *dbView = OpenDatabaseView(doc, 1);
    ASSERT_NE(dbView, nullptr);
    // The filter window and the database window hold different sheets, so each is measured against
    // its own minimum.
    for (CView *v : {static_cast<CView *>(view), static_cast<CView *>(dbView)}) {
        CFrameWnd *frame = v->GetParentFrame();
        ASSERT_NE(frame, nullptr);
        const CSize min = frame->GetMinTrackSize();
        EXPECT_GT(min.cx, 0);
        EXPECT_GT(min.cy, 0);
        CRect rc;
        frame->GetWindowRect(&rc);
        EXPECT_GE(rc.Width(), min.cx);
        EXPECT_GE(rc.Height(), min.cy);

        // Dragging the border inwards stops at the minimum; outwards it grows.
        frame->UserSizeWindow(10, 10);
        frame->GetWindowRect(&rc);
        EXPECT_EQ(rc.Width(), min.cx);
        EXPECT_EQ(rc.Height(), min.cy);
        frame->UserSizeWindow(min.cx + 50, min.cy + 40);
        frame->GetWindowRect(&rc);
        EXPECT_EQ(rc.Width(), min.cx + 50);
        EXPECT_EQ(rc.Height(), min.cy + 40);
    }
}

// The rectangle of a child window in its parent's client area.
CRect InParent(CWnd &wnd) {
    CRect rc;
    wnd.GetWindowRect(&rc);
    // Only the top left corner is converted; the rectangle is then shifted by the difference and
    // keeps its size. With the window at 300,200 on the screen and the parent's client area
    // starting at 280,150, the corner becomes 20,50.
    CPoint corner{rc.left, rc.top};
    wnd.GetParent()->ScreenToClient(&corner);
    rc.Offset(corner.x - rc.left, corner.y - rc.top);
    return rc;
}

TEST_F(GridEditing, GridsAndTabsAreNamedAndTheReferenceTypeShowsItsName) {
    Start();
    COstrelGrid &databases = view->Sheet().DatabasesPage().Grid();
    EXPECT_EQ(databases.GetValueRowCol(0, 1), "Identifier");
    EXPECT_EQ(databases.GetValueRowCol(0, 2), "Description");

    COstrelDbView *dbView = OpenDatabaseView(doc, 1);
    ASSERT_NE(dbView, nullptr);
    COstrelGrid &types = dbView->Sheet().RefTypesPage().Grid();
    EXPECT_EQ(types.GetValueRowCol(0, 1), "Identifier");
    EXPECT_EQ(types.GetValueRowCol(0, 2), "Reference Type");
    ASSERT_GE(types.GetRowCount(), 1u);
    EXPECT_EQ(types.ComposeStyleRowCol(1, 2).GetControl(), kCtlRefTypeList);
    std::string id, name, label;
    for (ROWCOL row = 1; row <= types.GetRowCount(); ++row) {
        int number = 0;
        doc->GetRefType(1, static_cast<int>(row), id, number);
        EXPECT_EQ(types.GetValueRowCol(row, 2), GetRefTypeName(number, name)) << row;
    }

    // Each reference type's tags page is reached by a tab that names it.
    CTabCtrl *tab = dbView->Sheet().GetTabControl();
    ASSERT_NE(tab, nullptr);
    // Tab 0 is the Reference Types page and one tab follows for each tags page, so the tab index r
    // equals the reference type's number, which counts from 1.
    ASSERT_EQ(tab->GetItemCount(), 1 + dbView->Sheet().TagsPageCount());
    EXPECT_EQ(tab->GetItemText(0), "Reference Types");
    for (int r = 1; r <= dbView->Sheet().TagsPageCount(); ++r)
        EXPECT_EQ(tab->GetItemText(r), doc->GetRefTypeLabel(1, r, label) + " Tags") << r;

    // A reference type added later gets its named tab too.
    CRefTypesPropPage &page = dbView->Sheet().RefTypesPage();
    ASSERT_TRUE(page.ClickButton(kCtlPageNew));
    const int added = doc->GetRefTypeCount(1);
    ASSERT_EQ(tab->GetItemCount(), 1 + added);
    // With tab 0 taken by the reference types, the newest type's number is also the index of the
    // last tab.
    EXPECT_EQ(tab->GetItemText(added), doc->GetRefTypeLabel(1, added, label) + " Tags");
    doc->SetModifiedFlag(FALSE);
}

TEST_F(GridEditing, PagesLieBelowTheirTabsAndFollowTheViewsSize) {
    Start();
    CFrameWnd *frame = view->GetParentFrame();
    ASSERT_NE(frame, nullptr);
    // A new window stays inside the main window's client area.
    CRect area, rc;
    frame->GetParent()->GetClientRect(&area);
    const CRect placed = InParent(*frame);
    // The window may pass the edge of the area only as far as its minimum size forces it to: with
    // an area 800 wide, a left edge at 20 and a minimum width of 900, the limit is 920.
    EXPECT_LE(placed.right, std::max<LONG>(area.right, placed.left + frame->GetMinTrackSize().cx));
    EXPECT_LE(placed.bottom, std::max<LONG>(area.bottom, placed.top + frame->GetMinTrackSize().cy));

    CDatabasesPropPage &page = view->Sheet().DatabasesPage();
    CTabCtrl *tab = view->Sheet().GetTabControl();
    ASSERT_NE(tab, nullptr);
    const CRect pageRect = InParent(page), tabRect = InParent(*tab);
    EXPECT_GE(pageRect.top, tabRect.top + 25) << "the page leaves the row of tabs free";
    EXPECT_LE(pageRect.bottom, tabRect.bottom + 1) << "and ends with the sheet";

    // The grid and the buttons keep their places inside the page as it grows.
    CWnd *grid = page.GetDlgItem(kCtlGrid);
    CWnd *edit = page.GetDlgItem(kCtlPageEdit);
    ASSERT_TRUE(grid && edit);
    const CRect before = InParent(*grid);
    EXPECT_LT(before.top, 20);
    CRect viewRect = InParent(*view);
    // Left and top stay put, so the view grows by exactly 200 by 100, and the grid must take up
    // all of that growth.
    view->MoveWindow(CRect{viewRect.left, viewRect.top, viewRect.right + 200, viewRect.bottom + 100});
    const CRect after = InParent(*grid);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.Width(), before.Width() + 200);
    EXPECT_EQ(after.Height(), before.Height() + 100);
    page.GetClientRect(&rc);
    // The button moves with the right edge of the page and keeps its distance of 11 from it, while
    // it stays near the top.
    EXPECT_EQ(InParent(*edit).right, rc.right - 11);
    EXPECT_LT(InParent(*edit).top, 20);
}

} // namespace
