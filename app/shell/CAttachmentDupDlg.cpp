// The "File Attachment" question: replace the file of the same name or insert the new
// one under a free, valid name.
#include "CAttachmentDupDlg.h"

#include "CFileAttachmentList.h"
#include "ui_newdlgtemplate.h"

VL_IMPLEMENT_DYNAMIC(CAttachmentDupDlg, CDialog)

namespace {

void RegisterTemplate() {
    RegisterDialogTemplate(IDD_ATTACHMENT_DUP, "File Attachment", 260, 130, [&](UiDlgTemplate &t) {
        using K = UiControlKind;
        t.Add(K::Static, IDC_AD_PICTURE, "", 10, 10, 34, 34)
            .Add(K::Static, IDC_AD_TEXT, "", 52, 10, 200, 30)
            .Add(K::RadioButton, IDC_AD_RENAME, "Insert the new file using a different name:", 52, 48, 200,
                 10, WS_GROUP | WS_TABSTOP)
            .Add(K::Edit, IDC_AD_NAME, "", 64, 62, 180, 12, WS_TABSTOP)
            .Add(K::RadioButton, IDC_AD_REPLACE, "Replace the existing file with this new file.", 52, 80, 200,
                 10)
            .Add(K::DefPushButton, IDOK, "OK", 140, 108, 50, 14, WS_GROUP | WS_TABSTOP)
            .Add(K::PushButton, IDCANCEL, "Cancel", 196, 108, 50, 14, WS_TABSTOP);
    });
}

} // namespace

CAttachmentDupDlg::CAttachmentDupDlg(CFileAttachmentList &list, CWnd *parent)
    : CDialog(IDD_ATTACHMENT_DUP, parent), m_list(list) {
    RegisterTemplate();
}

void CAttachmentDupDlg::ShowQuestion() {
    SetDlgItemText(IDC_AD_TEXT, "The reference already contains a file named '" + m_shown +
                                    "'.\n\n What would you like to do?");
    SetDlgItemText(IDC_AD_NAME, m_suggested);
}

BOOL CAttachmentDupDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CheckRadioButton(IDC_AD_RENAME, IDC_AD_REPLACE, IDC_AD_RENAME);
    m_shown = CFileAttachmentList::GetFileNamePart(CFileAttachmentList::PathOfLink(m_link), true);
    m_suggested = m_list.MakeUniqueName(m_link, true);
    ShowQuestion();
    return TRUE;
}

BOOL CAttachmentDupDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LoWord(wParam);
    if (static_cast<int16_t>(HiWord(wParam)) == BN_CLICKED && (id == IDC_AD_REPLACE || id == IDC_AD_RENAME)) {
        m_replace = id == IDC_AD_REPLACE;
        GetDlgItem(IDC_AD_NAME)->EnableWindow(!m_replace);
        if (!m_replace)
            SetDlgItemText(IDC_AD_NAME, m_suggested);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CAttachmentDupDlg::OnOK() {
    if (m_replace) {
        m_chosen = m_shown;
        CDialog::OnOK();
        return;
    }
    std::string name = GetDlgItemText(IDC_AD_NAME);
    if (!CFileAttachmentList::IsValidFileName(name))
        name = m_shown; // taken, so a new proposal follows
    const std::string folder = CFileAttachmentList::GetFolder(CFileAttachmentList::PathOfLink(m_link));
    const std::string candidate = "file://" + (folder.empty() ? name : folder + "/" + name);
    if (m_list.HasRepositoryCopy(candidate) || name == m_shown) {
        m_shown = name;
        m_suggested = m_list.MakeUniqueName(candidate, true);
        ShowQuestion();
        return;
    }
    m_chosen = name;
    CDialog::OnOK();
}
