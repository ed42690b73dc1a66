// The sort progress dialog: a modeless "Reference List" dialog with a Cancel button that
// a reference list shows while long work runs, polled after every entry. While it is
// shown its owner window is disabled.
//
// Contract: Create answers FALSE when the dialog could not be made (an owner it disabled
// is enabled again); CheckCancel lets waiting window messages run and answers true once
// the user pressed Cancel or Escape. The dialog re-enables its owner when destroyed.
// User-interface thread only.
#pragma once

#include <string>

#include "database/access/CDBHRefList.h"
#include "ui_dialog.h"

class CProgressSortDlg : public CDialog, public CDBHProgress {
public:
    static constexpr UINT kTemplateId = 14621;
    static constexpr UINT kTextId = 1005;

    explicit CProgressSortDlg(UINT templateId = 0);
    ~CProgressSortDlg() override;

    BOOL Create(CWnd *parent);
    BOOL DestroyWindow() override;
    bool CheckCancel() override;
    void SetProgressText(const std::string &text) { m_text = text; }
    bool IsOwnerDisabled() const { return m_ownerDisabled; }
    // Registers the dialog's template (done on first use).
    static void RegisterTemplate();

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override { m_cancel = true; }
    void OnOK() override {}

private:
    UINT m_templateId;
    bool m_cancel = false;
    bool m_ownerDisabled = false;
    CWnd *m_owner = nullptr;
    std::string m_text;
};

// Makes the reference lists show this dialog over the main window during long work.
void InstallSortProgressDialog();
