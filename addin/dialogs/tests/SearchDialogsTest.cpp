/*
 * Runs the citation and figure search dialogs against a fake search server, with a scripted driver
 * in place of the person. A test sets the dialog's search text, queues a driver with ExpectDialog
 * and calls DoModal, which runs the driver while the dialog is open; results are then read from
 * the dialog object, the server's log or the stored settings. Message boxes are scripted too and
 * must be queued before the step that raises them. The server's rows and log are shared global
 * state, which the fixture resets around each test.
 */
#include "CitationSearchDialog.h"
#include "FigureSearchDialog.h"

#include "AddinPrefs.h"
#include "FakeSearchServer.h"
#include "LinkText.h"
#include "ScriptedPromptsTest.h"
#include "TextHelpers.h"
#include "UnformattedCitations.h"

#include "ui_context.h"
#include "ui_listctrls.h"
#include "ui_prompt.h"
#include "ui_richedit.h"

#include <gtest/gtest.h>

using namespace penroost;
using penroost::fakes::Searches;

namespace {

class SearchDialogsTest : public ScriptedPromptsTest {
protected:
    void SetUp() override {
        ScriptedPromptsTest::SetUp();
        Searches().Reset();
        // The fake finds 60 rows for crane and 3 for heron. Other texts used in these tests, such
        // as swan and owl, find nothing unless a test replaces this table.
        Searches().rows = {{u"crane", 60}, {u"heron", 3}};
        SetCurrentServerFactory(&fakes::NewSearchServer);
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp: the server goes first, then the base class checks
        // that every expected prompt was asked.
        SetCurrentServerFactory(nullptr);
        Searches().Reset();
        ScriptedPromptsTest::TearDown();
    }
    static std::vector<int> Rows(int count) {
        std::vector<int> rows;
        for (int i = 0; i < count; ++i)
            rows.push_back(i);
        return rows;
    }
    // Stores the entries so that the first one given is the newest. Add puts each string in front,
    // hence the backward loop: for owl, crane it adds crane and then owl. An empty vector clears
    // what an earlier case left behind. The section, format and size must match those in
    // ReadRecent.
    static void WriteRecent(const std::vector<std::u16string> &entries) {
        CRecentStringList recent("Penroost\\Recent Searches", "%.2d", 10);
        for (auto it = entries.rbegin(); it != entries.rend(); ++it)
            recent.Add(*it);
        recent.WriteList();
    }
    static std::vector<std::u16string> ReadRecent() {
        CRecentStringList recent("Penroost\\Recent Searches", "%.2d", 10);
        recent.ReadList();
        std::vector<std::u16string> out;
        // Unused places read as empty strings, so the first empty one ends the list.
        for (int i = 0; i < recent.GetSize() && !recent[i].empty(); ++i)
            out.push_back(recent[i]);
        return out;
    }
};

TEST_F(SearchDialogsTest, PickedRowsAreCutToTheRoomLeftInTheGroup) {
    struct Case {
        int group, picked, answer;
        std::string question; // the limit question, empty: none
        intptr_t result;
        size_t chosen;
    };
    // A group holds 50 citations. With 10 already there, 45 picked rows exceed the 40 left and
    // raise the question, while exactly 40 do not. A full group has room for 0, so answering Yes
    // closes the dialog with OK and nothing chosen.
    const Case cases[] = {
        {10, 45, IDYES, "limited to 50 citations. Would you like to insert just the first 40", IDOK, 40},
        {10, 40, 0, "", IDOK, 40},
        {50, 3, IDYES, "limited to 50 citations. Would you like to insert just the first 0", IDOK, 0},
        {10, 45, IDNO, "first 40", IDCANCEL, 0}, // No keeps the dialog open; then Cancel
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.question);
        CCitationSearchDlg dlg(c.group);
        dlg.m_searchText = u"crane";
        bool stayedOpen = false;
        prompts->ExpectDialog(CCitationSearchDlg::kTemplateId, [&](CDialog &d) {
            auto &search = static_cast<CCitationSearchDlg &>(d);
            search.SelectRows(Rows(c.picked));
            if (!c.question.empty())
                prompts->ExpectMessageBox(c.question, c.answer);
            d.ClickButton(IDOK);
            // After No the modal loop is still running. The driver must then cancel, because
            // DoModal returns only when the dialog is closed.
            stayedOpen = d.IsModalLoopRunning();
            if (stayedOpen)
                d.ClickButton(IDCANCEL);
        });
        EXPECT_EQ(dlg.DoModal(), c.result);
        EXPECT_EQ(stayedOpen, c.answer == IDNO);
        ASSERT_EQ(dlg.m_chosen.size(), c.chosen);
        // The rows kept are the first ones in list order, so the author number equals the index.
        for (size_t i = 0; i < dlg.m_chosen.size(); ++i)
            EXPECT_EQ(dlg.m_chosen[i].Author,
                      u"Author " + fakes::SearchRecordSetImpl::Digits(static_cast<int>(i)));
    }
}

TEST_F(SearchDialogsTest, TheFirstSearchTakesTheCallersTextOrTheNewestRecentOne) {
    struct Case {
        const char *what;
        std::u16string given;
        std::vector<std::u16string> recent;
        int searches, cachedOnly, rows;
        bool noMatchMessage;
        std::vector<std::u16string> recentAfter;
        bool listFocused = false; // else the Find box has the focus
    };
    // The caller's text is searched in full and reports when nothing matches. A recent entry is
    // searched in the cached results only and stays silent even with no rows. The list gets the
    // focus only when the caller's text finds rows; otherwise the Find box has it.
    const Case cases[] = {
        {"nothing to search", u"", {}, 0, 0, 0, false, {}},
        {"the newest recent entry, cached, silent",
         u"",
         {u"owl", u"crane"},
         1,
         1,
         0,
         false,
         {u"owl", u"crane"}},
        // Opened again: the last search and its rows, the Find box ready for a new search.
        {"the newest recent entry with rows",
         u"",
         {u"heron", u"crane"},
         1,
         1,
         3,
         false,
         {u"heron", u"crane"}},
        {"the caller's text moves up",
         u"crane",
         {u"owl", u"ibis", u"crane"},
         1,
         0,
         60,
         false,
         {u"crane", u"owl", u"ibis"},
         true},
        {"the caller's text finds nothing", u"swan", {}, 1, 0, 0, true, {u"swan"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied for each case, so that the count and searches[0] below belong to this case
        // alone.
        Searches().searches.clear();
        WriteRecent(c.recent);
        CCitationSearchDlg dlg(0);
        dlg.m_searchText = c.given;
        // The first search runs before the driver gets control, so its message has to be expected
        // before DoModal.
        if (c.noMatchMessage)
            prompts->ExpectMessageBox("No matching records were found.", IDOK);
        int rows = -1;
        std::string count;
        bool insertEnabled = true, listFocused = false, boxFocused = false;
        prompts->ExpectDialog(CCitationSearchDlg::kTemplateId, [&](CDialog &d) {
            auto &search = static_cast<CCitationSearchDlg &>(d);
            // Focus, row count and button state are copied out here because the windows are gone
            // once DoModal returns.
            listFocused = CWnd::GetFocus() == &search.List();
            boxFocused = CWnd::GetFocus() == d.GetDlgItem(kSearchComboId);
            rows = search.List().GetRowCount();
            count = search.StatusBar().GetPaneText(1);
            insertEnabled = d.GetDlgItem(IDOK)->IsWindowEnabled();
            d.ClickButton(IDCANCEL);
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        ASSERT_EQ(static_cast<int>(Searches().searches.size()), c.searches);
        if (c.searches)
            EXPECT_EQ(Searches().searches[0].UseCachedResults, c.cachedOnly);
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(count, std::to_string(c.rows) + " items in list");
        EXPECT_EQ(insertEnabled, c.rows > 0);
        EXPECT_EQ(listFocused, c.listFocused);
        EXPECT_EQ(boxFocused, !c.listFocused);
        EXPECT_EQ(ReadRecent(), c.recentAfter);
        EXPECT_EQ(prompts->Pending(), 0u);
    }
}

TEST_F(SearchDialogsTest, ARefusedSearchEndsTheDialogWithCancel) {
    Searches().refuse = true;
    CCitationSearchDlg dlg(0);
    dlg.m_searchText = u"crane";
    EXPECT_EQ(dlg.DoModal(), IDCANCEL); // no driver: the dialog never waits for a person
    // The refusal comes from the search itself, which was made once. Afterwards no dialog is
    // registered as open.
    EXPECT_EQ(Searches().searches.size(), 1u);
    EXPECT_EQ(CSearchDlg::OpenDialog(), nullptr);
}

TEST_F(SearchDialogsTest, SearchButtonReplacesTheListOrKeepsItWhenNothingIsFound) {
    CCitationSearchDlg dlg(0);
    dlg.m_searchText = u"crane";
    std::vector<int> rows;
    prompts->ExpectDialog(CCitationSearchDlg::kTemplateId, [&](CDialog &d) {
        auto &search = static_cast<CCitationSearchDlg &>(d);
        d.TypeInto(kSearchComboId, "swan");
        prompts->ExpectMessageBox("No matching records were found.", IDOK);
        d.ClickButton(kSearchButtonId);
        // Still the 60 crane rows: a search from the button that finds nothing leaves the list as
        // it was.
        rows.push_back(search.List().GetRowCount());
        // Enter in the search box searches rather than inserting.
        d.TypeInto(kSearchComboId, "heron");
        // The key goes to PreTranslateMessage with the search box as its target, as the message
        // loop would pass it. The loop still running afterwards shows that Return did not press
        // the insert button.
        d.PreTranslateMessage(
            UiMsg{d.GetDlgItem(kSearchComboId)->GetSafeHwnd(), WM_KEYDOWN, VK_RETURN, 0, 0});
        EXPECT_TRUE(d.IsModalLoopRunning());
        rows.push_back(search.List().GetRowCount());
        // The serving program's database changed and the search now finds nothing: the list
        // empties without a message.
        EXPECT_EQ(CSearchDlg::OpenDialog(), &search);
        Searches().rows.erase(u"heron");
        CSearchDlg::OpenDialog()->RefreshSearch();
        rows.push_back(search.List().GetRowCount());
        d.ClickButton(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(rows, (std::vector<int>{60, 3, 0}));
    // swan is missing because a typed search without matches is not remembered. The caller's text
    // is treated differently: in the first-search test swan is kept though it finds nothing.
    EXPECT_EQ(ReadRecent(), (std::vector<std::u16string>{u"heron", u"crane"}));
    EXPECT_EQ(prompts->Pending(), 0u);
}

// The library name and the preview belong to a single row. With two rows selected the label stays
// but its value is empty, and the preview is cleared and disabled. With no row selected there is
// nothing to insert, so OK is disabled.
TEST_F(SearchDialogsTest, OneSelectedRowShowsItsLibraryAndPreview) {
    CCitationSearchDlg dlg(0);
    dlg.m_searchText = u"heron";
    prompts->ExpectDialog(CCitationSearchDlg::kTemplateId, [&](CDialog &d) {
        auto &search = static_cast<CCitationSearchDlg &>(d);
        search.SelectRows({2});
        EXPECT_EQ(search.StatusBar().GetPaneText(0), "Library: Birds");
        EXPECT_NE(search.Preview().GetWindowText().find("Author 2"), std::string::npos);
        EXPECT_TRUE(search.Preview().IsWindowEnabled());
        search.SelectRows({0, 1});
        EXPECT_EQ(search.StatusBar().GetPaneText(0), "Library: ");
        EXPECT_EQ(search.Preview().GetWindowText(), "");
        EXPECT_FALSE(search.Preview().IsWindowEnabled());
        search.SelectRows({});
        EXPECT_FALSE(d.GetDlgItem(IDOK)->IsWindowEnabled());
        d.ClickButton(IDCANCEL);
    });
    dlg.DoModal();
}

TEST_F(SearchDialogsTest, ThisProductNamesTheDatabaseInTheStatusBar) {
    // Must exist before the dialog is made and last through DoModal. It is what turns the label
    // from "Library:" into "Database:".
    ScopedActiveApplication active(kThisProduct);
    CCitationSearchDlg dlg(0);
    dlg.m_searchText = u"heron";
    std::string library;
    prompts->ExpectDialog(CCitationSearchDlg::kTemplateId, [&](CDialog &d) {
        library = static_cast<CCitationSearchDlg &>(d).StatusBar().GetPaneText(0);
        d.ClickButton(IDCANCEL);
    });
    dlg.DoModal();
    EXPECT_EQ(library, "Database: Birds");
}

TEST_F(SearchDialogsTest, MatchModeOffersIgnoreAndIgnoreAll) {
    // Each of the three buttons closes the dialog and comes back as the answer's result, but only
    // OK carries the picked rows.
    for (int button : {int(kSearchIgnoreId), int(kSearchIgnoreAllId), int(IDOK)}) {
        SCOPED_TRACE(button);
        CitationSearchRequest request;
        request.searchText = u"crane";
        // Two citations in the group and two picked make four, well under the limit of 50, so no
        // question has to be scripted.
        request.groupCount = 2;
        std::string caption;
        bool ignoreShown = false;
        prompts->ExpectDialog(CCitationSearchDlg::kTemplateId, [&](CDialog &d) {
            caption = d.GetWindowText();
            ignoreShown = d.GetDlgItem(kSearchIgnoreId)->IsWindowVisible() &&
                          d.GetDlgItem(kSearchIgnoreAllId)->IsWindowVisible();
            static_cast<CCitationSearchDlg &>(d).SelectRows({1, 3});
            d.ClickButton(static_cast<UINT>(button));
        });
        const CitationSearchAnswer answer = RunCitationSearchForMatch(request);
        EXPECT_EQ(answer.result, button);
        EXPECT_NE(caption.find("Select Matching Reference"), std::string::npos);
        EXPECT_TRUE(ignoreShown);
        ASSERT_EQ(answer.chosen.size(), button == IDOK ? 2u : 0u);
        // Rows 1 and 3 were picked, so the second chosen record is that of row 3.
        if (button == IDOK)
            EXPECT_EQ(answer.chosen[1].Author, u"Author 3");
    }
}

// The hint shows the sentence around the citation, the citation in red, never the RTF
// the command builds it from (its Unicode form, with characters past ASCII as they stand).
TEST_F(SearchDialogsTest, MatchModeHintShowsTheCitationsSentence) {
    CitationSearchRequest request;
    request.searchText = u"Hoon";
    // The citation is the last argument, but it is shown between the other two, which are the text
    // before and after it.
    request.contextRtf =
        BuildContextRtf(u"... A group ", u" of two.", u"{de Hoon, 2004; Pr\u00EFtchard, 2006}");
    std::string shown;
    COLORREF citationColour = 0;
    prompts->ExpectDialog(CCitationSearchDlg::kTemplateId, [&](CDialog &d) {
        auto *hint = DynamicDowncast<CRichEditCtrl>(d.GetDlgItem(kSearchHintId));
        ASSERT_NE(hint, nullptr);
        shown = hint->GetWindowText();
        CHARFORMAT cf{};
        // "... A group " takes positions 0 to 11 and the brace is at 12, so 14 to 15 selects the
        // "e" of "de", well inside the citation.
        hint->SetSel(14, 15);
        hint->GetSelectionCharFormat(cf);
        citationColour = cf.crTextColor;
        d.ClickButton(IDCANCEL);
    });
    RunCitationSearchForMatch(request);
    // The window text is in one-byte characters, so U+00EF comes back as the byte EF.
    EXPECT_EQ(shown, "... A group {de Hoon, 2004; Pr\xEFtchard, 2006} of two.");
    // A COLORREF keeps red in its lowest byte.
    EXPECT_EQ(citationColour, COLORREF{0x0000FF}); // red
}

TEST_F(SearchDialogsTest, OutsideMatchModeTheIgnoreButtonsAreHidden) {
    CCitationSearchDlg dlg(0);
    std::string caption;
    bool hidden = false;
    prompts->ExpectDialog(CCitationSearchDlg::kTemplateId, [&](CDialog &d) {
        caption = d.GetWindowText();
        // ClickButton returns false for a button that cannot be clicked, which is how the second
        // button is checked.
        hidden = !d.GetDlgItem(kSearchIgnoreId)->IsWindowVisible() && !d.ClickButton(kSearchIgnoreAllId);
        d.ClickButton(IDCANCEL);
    });
    dlg.DoModal();
    EXPECT_TRUE(hidden);
    // The caption comes from a template with a %ls place in it, which must be filled in outside
    // match mode as well.
    EXPECT_EQ(caption.find("%ls"), std::string::npos);
    EXPECT_NE(caption.find("Find Citation(s)"), std::string::npos);
}

TEST_F(SearchDialogsTest, TheSortAndColumnsAreKeptAndAForeignColumnCountIsIgnored) {
    // A figure grid (four columns) under the citation dialog's name is not the citation
    // dialog's: its sort is ignored.
    DialogStateKey grid("Citations.Grid");
    ColumnLayout foreign;
    // Four widths against the citation grid's three columns make the whole layout foreign. Its
    // sort, column 2 descending, must not show: the dialog opens on column 0 ascending.
    foreign.widths = {10, 20, 30, 40};
    foreign.sortColumn = 2;
    foreign.sortAscending = 0;
    ASSERT_TRUE(grid.SaveColumnLayout(foreign));
    {
        CCitationSearchDlg dlg(0);
        dlg.m_searchText = u"heron";
        prompts->ExpectDialog(CCitationSearchDlg::kTemplateId, [&](CDialog &d) {
            auto &search = static_cast<CCitationSearchDlg &>(d);
            int column = -1;
            bool ascending = false;
            search.List().GetSortState(column, ascending);
            EXPECT_EQ(column, 0);
            EXPECT_TRUE(ascending);
            // The first click sorts column 1 ascending and the second reverses it, giving a state
            // that differs from the default in both column and direction.
            search.List().OnColumnClick(1);
            search.List().OnColumnClick(1);
            d.ClickButton(IDCANCEL);
        });
        dlg.DoModal();
    }
    // The layout is stored on closing, even with Cancel. It replaces the foreign one, so there are
    // now three widths.
    const ColumnLayout saved = grid.LoadColumnLayout();
    EXPECT_EQ(saved.widths.size(), 3u);
    EXPECT_EQ(saved.sortColumn, 1);
    EXPECT_EQ(saved.sortAscending, 0);
    // The window's placement is kept under a name of its own, apart from the grid, and includes a
    // pane height.
    EXPECT_NE(DialogStateKey("Citations.Window").LoadPlacement(true).paneHeights[0], -1);

    // A second dialog object shares nothing with the first but the stored settings, so the sort it
    // shows must have been read from there.
    CCitationSearchDlg again(0);
    again.m_searchText = u"heron";
    prompts->ExpectDialog(CCitationSearchDlg::kTemplateId, [&](CDialog &d) {
        int column = -1;
        bool ascending = true;
        static_cast<CCitationSearchDlg &>(d).List().GetSortState(column, ascending);
        EXPECT_EQ(column, 1);
        EXPECT_FALSE(ascending);
        d.ClickButton(IDCANCEL);
    });
    again.DoModal();
}

TEST_F(SearchDialogsTest, TheFigureDialogSearchesFiguresAndTakesEveryPickedRow) {
    // Seventy rows are more than the citation limit of 50, so taking them all shows that no such
    // limit applies here.
    Searches().rows = {{u"wing", 70}};
    CFigureSearchDlg dlg;
    dlg.m_searchText = u"wing";
    std::u16string previewed;
    bool hasHint = true;
    prompts->ExpectDialog(CFigureSearchDlg::kTemplateId, [&](CDialog &d) {
        auto &search = static_cast<CFigureSearchDlg &>(d);
        hasHint = d.GetDlgItem(kSearchHintId) != nullptr;
        search.SelectRows({4});
        // The fake numbers its image files from 1000: row 4 previews 1004.png, and the last of the
        // 70 rows, 69, gives 1069.png.
        previewed = search.PreviewedImage();
        search.SelectAllRows();
        d.ClickButton(IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    ASSERT_EQ(Searches().searches.size(), 1u);
    EXPECT_EQ(Searches().searches[0].Kind, 1);
    EXPECT_FALSE(hasHint);
    EXPECT_EQ(previewed, u"/f/1004.png");
    ASSERT_EQ(dlg.m_chosen.size(), 70u); // no group limit for figures
    EXPECT_EQ(dlg.m_chosen[69].ImageFile, u"/f/1069.png");
    // Figure searches are remembered in a section of their own, apart from the citation searches.
    CRecentStringList recent("Penroost\\Recent Figures Searches", "%.2d", 10);
    recent.ReadList();
    EXPECT_EQ(recent[0], u"wing");
}

TEST_F(SearchDialogsTest, ThePersonsClicksInTheListPickTheRowsAndADoubleClickInserts) {
    Searches().rows = {{u"wing", 20}};
    CFigureSearchDlg dlg;
    dlg.m_searchText = u"wing";
    std::vector<std::string> heads;
    std::vector<int> widths;
    std::vector<int> afterShift, afterCtrl, afterUnCtrl;
    prompts->ExpectDialog(CFigureSearchDlg::kTemplateId, [&](CDialog &d) {
        auto &search = static_cast<CFigureSearchDlg &>(d);
        CRecordListCtrl &list = search.List();
        for (int c = 0; c < list.GetColumnCount(); ++c) {
            heads.push_back(list.GetColumnText(c));
            widths.push_back(list.GetColumnWidth(c));
        }
        // The flags after the row are Ctrl and then Shift. A click on 2 and a Shift click on 4
        // select 2 to 4, a Ctrl click on 9 adds it, and a Ctrl click on 3 takes it out again.
        list.UserClick(2);
        list.UserClick(4, false, true);
        afterShift = search.SelectedRows();
        list.UserClick(9, true);
        afterCtrl = search.SelectedRows();
        list.UserClick(3, true);
        afterUnCtrl = search.SelectedRows();
        // What the dialog selects, the list shows.
        search.SelectRows({1, 5});
        EXPECT_EQ(list.GetSelectedCount(), 2u);
        // The search starts after the given item, so from 1 it finds 5.
        EXPECT_EQ(list.GetNextItem(1, LVNI_SELECTED), 5);
        // The double click replaces the selection of rows 1 and 5 with row 7 and closes the dialog
        // as OK would, so exactly one record is chosen.
        list.UserDoubleClick(7);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(heads, (std::vector<std::string>{"Author", "Year", "Title", "Caption"}));
    ASSERT_EQ(widths.size(), 4u);
    EXPECT_GT(widths[0], 0);
    EXPECT_GT(widths[3], widths[0]);
    EXPECT_EQ(afterShift, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(afterCtrl, (std::vector<int>{2, 3, 4, 9}));
    EXPECT_EQ(afterUnCtrl, (std::vector<int>{2, 4, 9}));
    ASSERT_EQ(dlg.m_chosen.size(), 1u);
    EXPECT_EQ(dlg.m_chosen[0].ImageFile, u"/f/1007.png");
}

TEST_F(SearchDialogsTest, ColumnWidthsThePersonSetAreKeptForTheNextRun) {
    {
        CCitationSearchDlg dlg(0);
        dlg.m_searchText = u"heron";
        prompts->ExpectDialog(CCitationSearchDlg::kTemplateId, [&](CDialog &d) {
            // Sized as a person would drag the header. Cancel refuses the citations, not the
            // layout, so the width must still be there in the next dialog.
            static_cast<CCitationSearchDlg &>(d).List().UserSizeColumn(1, 77);
            d.ClickButton(IDCANCEL);
        });
        dlg.DoModal();
    }
    int width = -1;
    CCitationSearchDlg again(0);
    again.m_searchText = u"heron";
    prompts->ExpectDialog(CCitationSearchDlg::kTemplateId, [&](CDialog &d) {
        width = static_cast<CCitationSearchDlg &>(d).List().GetColumnWidth(1);
        d.ClickButton(IDCANCEL);
    });
    again.DoModal();
    EXPECT_EQ(width, 77);
}

} // namespace
