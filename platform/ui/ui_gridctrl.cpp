// Cell controls of the grid.
#include "ui_gridctrl.h"

#include "VlSplit.h"

#include <algorithm>

// --- CGXControl ---

void CGXControl::Init(ROWCOL row, ROWCOL col) {
    // Loads the composed value straight into m_text rather than through SetValue, so binding to a
    // cell never counts as an edit. One control serves many cells, so row, column and text must be
    // replaced together.
    m_nRow = row;
    m_nCol = col;
    m_text = m_grid->ComposeStyleRowCol(row, col).GetValue();
    m_modified = false;
}

void CGXControl::SetValue(const std::string &text) {
    // Setting the same text again leaves m_modified as it was.
    if (text == m_text)
        return;
    m_text = text;
    m_modified = true;
}

BOOL CGXControl::GetValue(std::string &text) const {
    text = m_text;
    return TRUE;
}

BOOL CGXControl::Store() {
    std::string v;
    // The call is virtual, so a subclass that keeps its text elsewhere, such as the rich edit, is
    // stored correctly without overriding Store.
    GetValue(v);
    m_modified = false;
    return m_grid->StoreStyleRowCol(m_nRow, m_nCol, CGXStyle().SetValue(v), gxOverride);
}

void CGXControl::Reset() {
    m_active = false;
    m_modified = false;
}

// --- Edit with a button ---

void CGXHotSpotEdit::Init(ROWCOL row, ROWCOL col) {
    CGXEditControl::Init(row, col);
    m_selStart = m_selEnd = static_cast<int>(m_text.size());
}

void CGXHotSpotEdit::SetValue(const std::string &text) {
    CGXEditControl::SetValue(text);
    m_selStart = m_selEnd = static_cast<int>(m_text.size());
}

void CGXHotSpotEdit::SetSel(int start, int end) {
    const int size = static_cast<int>(m_text.size());
    // The end is settled first because it is the upper bound for the start. With five bytes of
    // text, (3, -1) gives 3..5 and (7, 2) gives 2..2.
    if (end < 0 || end > size)
        end = size;
    start = std::clamp(start, 0, end);
    m_selStart = start;
    m_selEnd = end;
}

void CGXHotSpotEdit::GetSel(int &start, int &end) const {
    start = m_selStart;
    end = m_selEnd;
}

bool CGXHotSpotEdit::CanEdit() const {
    return m_grid->CanChangeCells() && !m_grid->ComposeStyleRowCol(m_nRow, m_nCol).GetReadOnly();
}

void CGXHotSpotEdit::ReplaceSel(const std::string &text) {
    if (!m_active) {
        // Without an active editor the whole cell value is replaced through the grid. Row and
        // column must both be above 0, which also rules out a control not yet bound to a cell.
        if (m_nRow > 0 && m_nCol > 0 && CanEdit())
            m_grid->SetValueRange(CGXRange::Cell(m_nRow, m_nCol), text);
        return;
    }
    if (!CanEdit())
        return;
    SetSel(m_selStart, m_selEnd); // the text may have changed under the selection
    // With "abcd" and selection 1..3, inserting "X" gives "aXd" and puts the caret at 2.
    m_text.replace(static_cast<size_t>(m_selStart), static_cast<size_t>(m_selEnd - m_selStart), text);
    m_selStart = m_selEnd = m_selStart + static_cast<int>(text.size());
    m_modified = true;
}

BOOL CGXHotSpotEdit::OnChar(UINT ch) {
    if (ch == VK_BACK) {
        if (!m_active || !CanEdit())
            return TRUE;
        SetSel(m_selStart, m_selEnd);
        // An empty selection is widened by one byte to the left, so the replacement below removes
        // the character before the caret.
        if (m_selStart == m_selEnd && m_selStart > 0)
            --m_selStart;
        ReplaceSel({});
        return TRUE;
    }
    if (ch < 32 || ch > 255)
        return FALSE;
    ReplaceSel(std::string(1, static_cast<char>(ch)));
    return TRUE;
}

BOOL CGXHotSpotEdit::ClickButton(ROWCOL row, ROWCOL col) {
    // The order matters: moving the current cell may fail, and editing starts only if this control
    // serves the clicked cell. The hook runs only after all three steps succeed.
    if (!m_grid->SetCurrentCell(row, col) || m_grid->GetControl(row, col) != this || !m_grid->StartEditing())
        return FALSE;
    m_grid->OnClickedButtonRowCol(row, col);
    return TRUE;
}

// --- Check box, combo box, push button ---

BOOL CGXCheckBox::OnClick(ROWCOL row, ROWCOL col) {
    // Rebinds the shared control to the clicked cell first; otherwise the flip would use the text
    // of the cell it served last.
    Init(row, col);
    // Only "1" counts as ticked, so an empty value becomes "1".
    SetValue(m_text == "1" ? "0" : "1");
    // Stored before the hook runs, so the hook finds the new value in the cell.
    Store();
    m_grid->OnModifyCell(row, col);
    m_grid->Redraw();
    return TRUE;
}

BOOL CGXComboBoxWnd::OnValidate() {
    if (!m_listOnly || m_text.empty())
        return TRUE;
    const std::string list = m_grid->ComposeStyleRowCol(m_nRow, m_nCol).GetChoiceList();
    // The match is exact and covers a whole entry: with the choices "Red" and "Blue", neither
    // "red" nor "Re" passes.
    for (std::string_view choice : vl::os::SplitAt(list, "\n"))
        if (choice == m_text)
            return TRUE;
    return FALSE;
}

BOOL CGXPushbutton::OnClick(ROWCOL row, ROWCOL col) {
    m_grid->OnClickedButtonRowCol(row, col);
    return TRUE;
}

// --- Rich edit cell ---

void CGXRichEditCtrl::Init(ROWCOL row, ROWCOL col) {
    CGXControl::Init(row, col);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The result also decides the format GetValue reads back.
    m_rtf = m_text.rfind("{\\rtf", 0) == 0;
    if (m_rtf)
        m_edit->StreamIn(SF_RTF, m_text);
    else
        m_edit->SetWindowText(m_text);
    m_edit->SetSel(m_edit->GetTextLength(), m_edit->GetTextLength());
    // Filling the edit is loading, not typing, so the cell starts unmodified.
    m_modified = false;
}

void CGXRichEditCtrl::SetValue(const std::string &text) {
    if (text.rfind("{\\rtf", 0) == 0) {
        m_edit->StreamIn(SF_RTF, text);
        m_rtf = true;
    } else {
        m_edit->SetWindowText(text);
    }
    m_modified = true;
}

BOOL CGXRichEditCtrl::GetValue(std::string &text) const {
    text = m_rtf ? m_edit->StreamOut(SF_RTF) : m_edit->GetWindowText();
    return TRUE;
}
