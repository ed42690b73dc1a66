// Cell controls of the grid.
#include "ui_gridctrl.h"

// --- CGXControl ---

void CGXControl::Init(ROWCOL row, ROWCOL col) {
    m_nRow = row;
    m_nCol = col;
    m_text = m_grid->ComposeStyleRowCol(row, col).GetValue();
    m_modified = false;
}

void CGXControl::SetValue(const std::string &text) {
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
    GetValue(v);
    m_modified = false;
    return m_grid->StoreStyleRowCol(m_nRow, m_nCol, CGXStyle().SetValue(v), gxOverride);
}

void CGXControl::Reset() {
    m_active = false;
    m_modified = false;
}

// --- Check box, combo box, push button ---

BOOL CGXCheckBox::OnClick(ROWCOL row, ROWCOL col) {
    Init(row, col);
    SetValue(m_text == "1" ? "0" : "1");
    Store();
    m_grid->OnModifyCell(row, col);
    m_grid->Redraw();
    return TRUE;
}

BOOL CGXComboBoxWnd::OnValidate() {
    if (!m_listOnly || m_text.empty())
        return TRUE;
    const std::string list = m_grid->ComposeStyleRowCol(m_nRow, m_nCol).GetChoiceList();
    size_t pos = 0;
    while (pos <= list.size()) {
        size_t nl = list.find('\n', pos);
        if (list.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos) == m_text)
            return TRUE;
        if (nl == std::string::npos)
            break;
        pos = nl + 1;
    }
    return FALSE;
}

BOOL CGXPushbutton::OnClick(ROWCOL row, ROWCOL col) {
    m_grid->OnClickedButtonRowCol(row, col);
    return TRUE;
}

// --- Rich edit cell ---

void CGXRichEditCtrl::Init(ROWCOL row, ROWCOL col) {
    CGXControl::Init(row, col);
    m_rtf = m_text.rfind("{\\rtf", 0) == 0;
    if (m_rtf)
        m_edit->StreamIn(SF_RTF, m_text);
    else
        m_edit->SetWindowText(m_text);
    m_edit->SetSel(m_edit->GetTextLength(), m_edit->GetTextLength());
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
