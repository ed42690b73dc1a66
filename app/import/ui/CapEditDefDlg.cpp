// The filter definition dialogs.
#include "CapEditDefDlg.h"

CCapEditDefDlg::CCapEditDefDlg(std::string filterPath, TDBMDataBase *db, CWnd *parent)
    : CDialog(6003, parent), m_path(std::move(filterPath)), m_db(db) {}
CCapEditDefDlg::~CCapEditDefDlg() = default;
std::intptr_t CCapEditDefDlg::DoModal() {
    return IDCANCEL;
}
BOOL CCapEditDefDlg::OnInitDialog() {
    return TRUE;
}
void CCapEditDefDlg::OnOK() {}
void CCapEditDefDlg::OnCancel() {}
