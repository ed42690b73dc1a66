// "Closing Temporary Database": asked before a temporary list that still holds references
// closes. The caller fills the message (with the list's name) and acts on the answer:
// kSaveAs (save the list as a database, and close only when that worked), kCloseList (close,
// the references are lost), anything else (keep the list open).
//
// Ownership: the caller owns the dialog. Thread: user-interface thread.
#pragma once

#include "ui_dialog.h"

#include <string>

class CDlgTempDBWarning : public CDialog {
public:
    static constexpr UINT kTemplateId = 169;
    static constexpr UINT kTextId = 1107;
    static constexpr int kSaveAs = 1105;
    static constexpr int kCloseList = 1108;

    explicit CDlgTempDBWarning(CWnd *parent = nullptr);

    // The message with the list's name in place (the warning's own text).
    static std::string MessageFor(const std::string &listName);

    std::string m_text;

    void OnSaveAs() { EndDialog(kSaveAs); }
    void OnCloseList() { EndDialog(kCloseList); }

protected:
    void DoDataExchange(CDataExchange *dx) override;
};
