// The question asked when a file of the same name already belongs to the reference:
// replace the existing file, or insert the new one under another name (a free name is
// proposed; a typed name must be a valid file name and free, else the dialog proposes
// again).
#pragma once

#include <string>

#include "ui_dialog.h"

class CFileAttachmentList;

enum : UINT {
    IDD_ATTACHMENT_DUP = 176,
    IDC_AD_PICTURE = 1122,
    IDC_AD_REPLACE = 1123,
    IDC_AD_RENAME = 1124,
    IDC_AD_TEXT = 1125,
    IDC_AD_NAME = 1075,
};

class CAttachmentDupDlg : public CDialog {
    VL_DECLARE_DYNAMIC(CAttachmentDupDlg)
public:
    CAttachmentDupDlg(CFileAttachmentList &list, CWnd *parent = nullptr);
    // The link of the file being attached (before the dialog is shown).
    void SetFileName(const std::string &link) { m_link = link; }
    // The chosen file name with extension: the new name, or the existing one to replace.
    const std::string &GetFileName() const { return m_chosen; }
    bool GetReplace() const { return m_replace; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void ShowQuestion();
    CFileAttachmentList &m_list;
    std::string m_link, m_shown, m_suggested, m_chosen;
    bool m_replace = false;
};
