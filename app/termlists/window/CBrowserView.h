// The term list pane of the term browser: every term of one term list of the database in
// index order, with the number of references of each (the synonym pane: CSynonymView.h).
//
// Rows are 0-based here; -1 means no row. Terms are read inside the database's read
// bracket; an unreadable term shows as an empty row.
//
// Ownership: views belong to the window framework. User-interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "ui_commonctrls.h"
#include "ui_docview.h"
#include "ui_ownerdata.h"
#include "ui_print.h"

class CBrowserDoc;
class CBrowserFrame;
class CDC;
class CPrintInfo;
class TDBMSimpKey;
class TTermListGrid;

class CBrowserView;

// The term list itself: an owner-data list that holds no rows. It reads the terms it
// shows, a page at a time, and counts the references of a term only when its row is
// shown, so a list of a million terms opens as fast as an empty one.
class CTermListCtrl : public COwnerDataListCtrl {
    VL_DECLARE_DYNAMIC(CTermListCtrl)
public:
    // Rows kept read at most; past it the cache starts again from the rows asked for.
    static constexpr size_t kCacheRows = 4096;

    void Attach(CBrowserView *view) { m_view = view; }
    // Sets the number of terms and forgets every row read.
    void Reset(int count);
    // A cell's text (column 0 the term, 1 its reference count); reads the row when needed.
    std::string GetItemText(int row, int column);
    uint32_t GetTermNumber(int row);
    // A person's click on a row (Ctrl: add it to or remove it from the selection).
    void UserSelect(int row, bool ctrl = false) { UserClick(row, ctrl); }
    // Terms read and counted since the list was made (what showing the list costs).
    int TermsRead() const { return m_termsRead; }
    int TermsCounted() const { return m_termsCounted; }

protected:
    std::u16string OnGetItemText(int row, int column) override;
    void OnCacheHint(int first, int last) override;
    int OnFindItem(int start, const std::u16string &text) override;

private:
    struct Row {
        std::string text;
        uint32_t number = 0;
        int count = -1; // -1: not counted yet
    };
    // Reads rows first..last that are not kept yet, with their counts when `counts`.
    void Read(int first, int last, bool counts);
    Row &At(int row, bool count);

    CBrowserView *m_view = nullptr;
    std::unordered_map<int, Row> m_rows;
    int m_termsRead = 0, m_termsCounted = 0;
};

class CBrowserView : public CView {
    VL_DECLARE_DYNCREATE(CBrowserView)
public:
    CBrowserView();
    ~CBrowserView() override;

    CBrowserDoc *GetDoc() const;
    CBrowserFrame *GetFrame() const;
    // The term list of the frame's current kind in the shown database, or null.
    TDBMSimpKey *GetKey() const;

    void OnInitialUpdate() override;
    // Reads the list again; the current row stays where it was when still inside the list.
    void ReloadList();
    int GetRowCount() const { return m_list.GetItemCount(); }
    int GetCurrentRow() const;
    // Makes a row the only highlighted, current row (clamped to the list).
    void SetCurrentRow(int row, bool settle = true);
    std::vector<int> GetHighlightedRows() const;
    std::string GetRowText(int row) const { return row >= 0 ? m_list.GetItemText(row, 0) : std::string(); }
    std::string GetCurrentTermText() const { return GetRowText(GetCurrentRow()); }
    // The position of the term with exactly this text, or -1.
    int FindRow(const std::string &text) const;
    // Moves to the term nearest the text (where it is or would be; the last row past the end).
    void SelectTerm(const std::string &text);
    CTermListCtrl &List() { return m_list; }

    // Commands.
    void Purge();
    void CopyTerms();
    void OnFilePrint() override;
    // Writes the list (all or the highlighted rows) as tab-separated text to a file the
    // user chooses; false when nothing was written.
    bool SaveListToFile();
    void OnTermDoubleClick();

    // Print choices (the options dialog fills them).
    struct PrintChoices {
        bool highlightedOnly = false;
        bool toFile = false;
        bool withCounts = false;
        // The font the terms are printed in; empty or 0: the program's display font.
        std::string font;
        int size = 0;
    };
    PrintChoices &Choices() { return m_choices; }

    // F2 on the list edits the current term (Global Edit with the term as the replacement),
    // ahead of the program's F2 that shows the reference list.
    BOOL PreTranslateMessage(const UiMsg &msg) override;

protected:
    int OnCreate() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnTimer(UINT id) override;
    void OnDestroy() override;
    void OnContextMenu(CWnd *wnd, CPoint pt) override;
    BOOL OnPreparePrinting(CPrintInfo *info) override;
    void OnBeginPrinting(CDC *dc, CPrintInfo *info) override;
    void OnPrint(CDC *dc, CPrintInfo *info) override;
    void OnEndPrinting(CDC *dc, CPrintInfo *info) override;

private:
    void OnSelectionChanged();
    std::unique_ptr<TTermListGrid> MakeGrid();
    // Selects the chosen print font into a printer's device context; `tm` gets its
    // metrics, and the answer is the height of a printed line.
    int SelectPrintFont(CDC &dc, UiTextMetrics &tm) const;

    mutable CTermListCtrl m_list;
    PrintChoices m_choices;
    bool m_settling = false;
    // Whether the search box takes the settled row's term (not when typing moved the list).
    bool m_settleShowsTerm = true;
    bool m_suppressSettle = false;
    // The print run's grid and its page layout.
    std::unique_ptr<TTermListGrid> m_grid;
    int m_columnsPerPage = 1;
    int m_rowsPerPage = 1;
};
