// CRefEditGrid: the grid in which the reference editor shows one reference: one row per
// field of the reference's type (row r shows row r - 1 of the document's row table),
// column 1 the label, 2 the label modifier, 3 the value, 4 and 5 the second value of date
// and reprint rows. Cell texts reach the document when a cell is left; a text the
// document refuses keeps the person in the cell with the document's message.
//
// Ownership: created by its editor view as the view's only child; the view deletes it.
// Thread: user-interface thread.
#pragma once

#include "COGDateCtrl.h"
#include "COGGrid.h"
#include "CRefEditDoc.h"
#include "CSimpKeyEditCtrl.h"

#include <optional>
#include <string>

class CView;
class CVLOleDataObject;

class CRefEditGrid : public COGGridWnd, public IRefEditCells, public IReferencePasteTarget {
    VL_DECLARE_DYNAMIC(CRefEditGrid)
public:
    static constexpr ROWCOL kRows = 37;
    static constexpr ROWCOL kCols = 5;
    static constexpr ROWCOL kLabelCol = 1, kButtonCol = 2, kDataCol = 3, kExtraCol = 4, kOtherCol = 5;

    CRefEditGrid(CView *view, CRefEditDoc *doc);
    ~CRefEditGrid() override;

    // Registers the cell controls and base styles; sets 5 columns and 37 rows.
    void Initialize();
    CRefEditDoc *Document() const { return m_doc; }
    void SetDocument(CRefEditDoc *doc) override;

    // Fills every row from the document; unless noFocus, the first editable data cell
    // becomes current.
    void LoadReference(bool show, bool noFocus) override;
    // Refreshes one row's cells (0-based row) and every label's changed style.
    void RefreshRow(int row) override;
    void RefreshLabels() override;
    // The current cell's active edit goes to the document (messages not shown).
    void CommitCurrentCell() override;
    // Whether the open cell holds typed text not yet taken into the document.
    bool HasTypedText();
    // Whether the cell may be left: its text is stored without asking.
    BOOL ValidateCell(ROWCOL row, ROWCOL col) override;
    void MoveToCell(ROWCOL row, ROWCOL col) override { SetCurrentCell(row, col); }
    // Stores a cell's text with messages; false keeps the person in the cell.
    bool StoreCell(ROWCOL row, ROWCOL col, bool ask);
    // Save command: records the current cell and saves without asking.
    int OnSave();

    // ---- grid hooks ----
    BOOL ProcessKeys(UINT message, UINT key, UINT repeat, UINT flags) override;
    BOOL CanSelectCurrentCell(BOOL select, ROWCOL row, ROWCOL col, ROWCOL oldRow, ROWCOL oldCol) override;
    BOOL OnValidateCell(ROWCOL row, ROWCOL col) override;
    void OnModifyCell(ROWCOL row, ROWCOL col) override;
    BOOL OnLButtonDblClkRowCol(ROWCOL row, ROWCOL col, UINT flags, CPoint pt) override;
    // Column 2 of a date row switches that field's dates between year only and spelled out.
    BOOL OnLButtonClickedRowCol(ROWCOL row, ROWCOL col, UINT flags, CPoint pt) override;
    // The editor's context menu at the click (its frame's menu).
    BOOL OnRButtonClickedRowCol(ROWCOL row, ROWCOL col, UINT flags, CPoint pt) override;

    // Whether a cell can take the focus (label, button and disabled cells cannot).
    bool IsFocusCell(ROWCOL row, ROWCOL col);
    // The next (Tab) or previous (Shift+Tab) focus cell; false at the end.
    bool FindNextFocusCell(ROWCOL &row, ROWCOL &col, bool backwards);
    // The 1-based row of the first editable data cell, 0 when none.
    ROWCOL FindFirstEditableRow();

    // Switches the date row (1-based) between year-only and spelled-out display; the
    // text being typed there is stored first, and the choice becomes the setting for
    // later editors. False when the row is no date row or its text is not a date.
    bool ToggleDateFormat(ROWCOL row);
    // The date cells' control.
    COGDateCtrl *DateControl();
    // The request date of a reprint row (1-based) in columns 4 and 5: a masked date cell
    // with two-digit years, open only while the status is On Request (3).
    void SetReprintDateCell(ROWCOL row, int status, const TVuzDate &date);
    // A whole reference on the clipboard or in a drop: after the person agrees it
    // replaces the edited reference (its record number and Ref ID stay). True when the
    // data was a reference, whether or not it was taken.
    bool PasteReference(CVLOleDataObject &data) override;
    // Whether the data can go into the current cell: a reference always (it replaces the
    // edited one), a reference list never, else as the current cell's control takes it.
    bool CanPasteData(COleDataObject &data);
    // The clipboard into the current cell by that cell's own paste: a reference after the
    // question above; keyed and rich-text cells take it as they do in their editors; a
    // date cell takes the digits of a year alone (the year of an otherwise empty date) and
    // ignores any other text; other cells take the text. Writable editors only.
    BOOL CanPaste() override;
    BOOL Paste() override;

    // Also the widths of the five columns (" widths=a,b,c,d,e") and the current row's field
    // and text as the reference holds it (" current=field:text").
    void DumpState(std::string &out) const override;

protected:
    // The last column takes the rest of the width, so that the cells reach the right edge
    // however wide the window is.
    void OnSize(UINT type, int cx, int cy) override;

private:
    void FitLastColumn(int clientWidth);
    void FillRow(int row);
    void FillDateCell(int row, CGXStyle &data);
    // The document's text for a date cell's masked text (a year alone or "day/month/year",
    // empty for a blank cell); nothing when the text is not a date.
    // A two-digit year that ends like the stored date's year keeps its century.
    std::optional<std::string> DateTextForDocument(ROWCOL row, ROWCOL col, const std::string &cellText,
                                                   const TVuzDate &stored);
    // Whether a cell is a date cell (the publication dates or the request date).
    bool IsDateCell(ROWCOL row, ROWCOL col);
    // Hands a cell's text to the document, a date cell's text converted first.
    bool StoreText(ROWCOL row, ROWCOL col, const std::string &text, int &message, int &converted);
    // Binds the keyed cells to the document's database and fields.
    void BindKeyedCells();
    void LayoutColumns();

    CView *m_view;
    CRefEditDoc *m_doc;
    int m_busy = 0;
    bool m_storing = false;
};
