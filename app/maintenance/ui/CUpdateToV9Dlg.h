// "Upgrade Database": what to do with a native database of the previous generation —
// convert it (kConvert) or leave it in its format, read only (kLeave). Both end the dialog
// with IDOK; Cancel ends it with IDCANCEL.
//
// Ownership: the caller owns the dialog. Thread: user-interface thread.
#pragma once

#include "ui_dialog.h"

class CUpdateToV9Dlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 14514;
    static constexpr UINT kConvertId = 14832;
    static constexpr UINT kLeaveId = 14833;
    static constexpr int kConvert = 1234;
    static constexpr int kLeave = 5678;

    explicit CUpdateToV9Dlg(CWnd *parent = nullptr);

    int GetChoice() const { return m_choice; }

private:
    int m_choice = kConvert;
};
