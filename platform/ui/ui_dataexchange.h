// One data exchange between a window's members and its controls (CWnd::UpdateData
// makes it; DoDataExchange passes it to the DDX_ and DDV_ routines of ui_ddx.h, whose
// source also holds its two members), and the failure that ends it.
//
// Thread: user-interface thread.
#pragma once

#include "ui_types.h"

#include <stdexcept>

class CWnd;

// Thrown by CDataExchange::Fail and caught by CDialog::UpdateData only.
struct UiDataExchangeFailure : std::runtime_error {
    UiDataExchangeFailure() : std::runtime_error("data exchange failed") {}
};

class CDataExchange {
public:
    CDataExchange(CWnd *dlg, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dlg) {}
    // The control with this id (remembered for Fail); fails the exchange when missing.
    CWnd *PrepareCtrl(UINT id);
    // Puts the focus on the last prepared control and ends the exchange.
    [[noreturn]] void Fail();

    BOOL m_bSaveAndValidate;
    CWnd *m_pDlgWnd;
    UINT m_idLastControl = 0;
};
