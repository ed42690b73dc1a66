// CRetrieveView: the search grid of the retrieval window. Fifteen lines of connector,
// field and parameter cells and the hit count of each line after a search. The view
// checks connector and field names as the user leaves a cell (messages 4051, 4052),
// normalises parameter texts, moves through the cells by keyboard (Tab, Enter, shortcut
// letters of the customised field list), turns the OR/AND/NOT commands into text and
// shows a line's hits from its Results cell.
//
// Ownership: a view deletes itself with its window; the cells belong to the document.
// User-interface thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui_gridwnd.h"

#include "ui_richedit.h"

class CRetrieveDoc;
class CRETErrorWnd;
class CGXRichEditCtrl;

// The rich-edit control of the parameter cells: it takes text, never references (a
// reference dragged or pasted from a list is not a search term).
class CRETRISCtrlParam : public CRichEditCtrl {
protected:
    BOOL QueryAcceptData(COleDataObject &data, BOOL reallyInsert) override;
};

class CRetrieveView : public CGXGridView {
    VL_DECLARE_DYNCREATE(CRetrieveView)
public:
    CRetrieveView();
    ~CRetrieveView() override;

    CRetrieveDoc *GetDoc() const;
    void OnInitialUpdate() override;
    // The grid is set up (after the first update).
    bool IsReady() const { return m_ready; }

    // ---- operations of the document and the frame ----
    void ClearParameterRows(bool emphasis, unsigned fromRow);
    void EnableSearchControls(bool enable);
    bool RecheckFieldNames();
    void CoverResultsColumn(bool cover);
    void OnCellEntered(unsigned row, unsigned col, bool recheck);
    void ShowError(const std::string &text);
    void HideError();
    CRETErrorWnd *GetErrorWnd() const { return m_error.get(); }
    void SetValidateOnLeave(bool on) { m_validateOnLeave = on; }
    // Refills the field cells' list from the document's field list.
    void FillFieldList();
    // The field name a typed field cell text stands for (see CFieldTypeList::Resolve), or
    // empty when the window's field list has none.
    std::string FieldNameOf(const std::string &typed) const;
    // The rich-edit control of the parameter cells.
    CGXRichEditCtrl *ParamControl() const;

    // Per-cell state rebuilt whenever a cell is entered.
    bool IsOrOnly() const { return m_orOnly; }
    bool IsAndOnly() const { return m_andOnly; }
    bool RefusesSubParameters() const { return m_noSub; }
    int BrowserInUse() const { return m_browser; }
    bool IsRangeDelimited() const { return m_rangeDelimiter; }

    // Terms of a term list handed to a line's Parameter cell (a drop or paste of the
    // term-list format): one term goes in braced at the caret (-1: the caret of the edited
    // cell, else the end of the text), several are first joined by the connector dialog;
    // a term already there is never broken (InsertTermText). False when nothing changed.
    bool InsertTerms(ROWCOL row, const std::vector<std::string> &terms, long caret);
    // The place in a line's parameter text nearest a point of the grid (client pixels).
    long ParamCaretAt(ROWCOL row, CPoint pt);
    // A drop of the term-list format onto a line: the terms go into its Parameter cell at
    // `caret` (-1: behind its text) and the line gets the term list's field (and "OR"
    // below line 1 without a connector).
    bool DropTerms(ROWCOL row, int keyKind, const std::vector<std::string> &terms, long caret = -1);

    // ---- grid hooks ----
    BOOL CanPaste() override;
    BOOL Paste() override;
    DWORD OnGridDragOver(COleDataObject *data, DWORD keyState, CPoint pt) override;
    BOOL OnGridDrop(COleDataObject *data, DWORD effect, CPoint pt) override;
    BOOL CanSelectCurrentCell(BOOL select, ROWCOL row, ROWCOL col, ROWCOL oldRow, ROWCOL oldCol) override;
    void OnMovedCurrentCell(ROWCOL row, ROWCOL col) override;
    BOOL OnValidateCell(ROWCOL row, ROWCOL col) override;
    void OnModifyCell(ROWCOL row, ROWCOL col) override;
    BOOL ProcessKeys(UINT message, UINT key, UINT repeat, UINT flags) override;
    BOOL OnLButtonDblClkRowCol(ROWCOL row, ROWCOL col, UINT flags, CPoint pt) override;
    // The grid's context menu for the current cell's column, at the click.
    BOOL OnRButtonClickedRowCol(ROWCOL row, ROWCOL col, UINT flags, CPoint pt) override;
    // Field column "_FLDPOPUP_", Parameter column "_PARAMPOPUP_", else "_POPUP_", at a
    // point of the grid's client area; its commands go to the view's top-level frame.
    void ShowContextMenu(CPoint at);
    // The heights of grid rows 0 to lastRow (the frame's full and minimum heights).
    int GetLinesHeight(unsigned lastRow) const;
    // Also the first line's field and parameter as the cells hold them.
    void DumpState(std::string &out) const override;

protected:
    void OnTimer(UINT id) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;

private:
    void FitParameterColumn(int clientWidth);
    void OnSubParameter(int code);
    void UpdateSubParameter(CCmdUI *ui, int code);
    bool ValidateLeaving(ROWCOL row, ROWCOL col);
    void MoveNext(bool backwards);
    bool ParamHasText() const;

    std::unique_ptr<CRETErrorWnd> m_error;
    bool m_ready = false;
    bool m_validateOnLeave = true;
    bool m_selfSet = false;
    bool m_leaveChecked = false;
    bool m_isParam = false;
    bool m_orOnly = false, m_andOnly = false, m_noSub = false;
    bool m_rangeDelimiter = false;
    int m_browser = 0;
};
