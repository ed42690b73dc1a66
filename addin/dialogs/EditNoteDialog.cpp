/*
 * Asks for a note's text in a rich edit box and keeps it in m_note. DoDataExchange moves the text
 * both ways, and each change notification runs EnableOK.
 */
#include "EditNoteDialog.h"

#include "CommandRoutines.h"
#include "DialogTemplates.h"
#include "LinkText.h"

#include "ui_controls.h"
#include "ui_ddx.h"
#include "ui_dlgtemplate.h"
#include "ui_richedit.h"

namespace penroost {

// The comparison uses the converted form: a character outside the code page looks altered in
// shown, yet matches as long as the box is untouched, and the original text is returned.
std::u16string TextUnlessEdited(const std::u16string &text, const std::string &shown) {
    return shown == link::ToAnsi(text) ? text : link::FromAnsi(shown);
}

void CEditNoteDlg::RegisterTemplate() {
    RegisterTemplateOnce(kTemplateId, [&] {
        UiDlgTemplate tpl = DialogTemplate(kTemplateId, "%ls Insert Note\t%ls Edit Citation", 260, 110);
        tpl.Add(UiControlKind::Static, 0xFFFF, "&Note:", 7, 7, 60, 8)
            .Add(UiControlKind::RichEdit, kNoteId, "", 7, 18, 190, 85,
                 ES_MULTILINE | WS_VSCROLL | WS_TABSTOP | WS_BORDER);
        AddOkCancelHelp(tpl, kHelpId, ButtonLine::Column, 203, 18, 50);
        return tpl;
    });
}

CEditNoteDlg::CEditNoteDlg(CWnd *parent) : CDialog(kTemplateId, parent) {
    RegisterTemplate();
    MapNotify(kNoteId, EN_CHANGE, [this] { EnableOK(); });
}

BOOL CEditNoteDlg::OnInitDialog() {
    const std::u16string caption = link::FromAnsi(GetWindowText());
    size_t start = 0;
    // Skips m_captionIndex tabs: index 1 gives "%ls Edit Citation". An index past the last part
    // falls back to the first part.
    for (int i = 0; i < m_captionIndex && start != std::u16string::npos; ++i) {
        start = caption.find(u'\t', start);
        if (start != std::u16string::npos)
            ++start;
    }
    std::u16string part = start == std::u16string::npos ? caption : caption.substr(start);
    part = part.substr(0, part.find(u'\t'));
    SetWindowTextFormatted(*this, part);
    // Without this flag the box sends no EN_CHANGE and OK would not follow the typing.
    if (auto *note = DynamicDowncast<CRichEditCtrl>(GetDlgItem(kNoteId)))
        note->SetEventMask(note->GetEventMask() | ENM_CHANGE);
    const BOOL result = CDialog::OnInitDialog();
    // Sets the button's first state, after the base class has initialised the dialog.
    EnableOK();
    return result;
}

void CEditNoteDlg::DoDataExchange(CDataExchange *pDX) {
    CDialog::DoDataExchange(pDX);
    std::string text = link::ToAnsi(m_note);
    DDX_Text(pDX, kNoteId, text);
    if (pDX->m_bSaveAndValidate)
        m_note = TextUnlessEdited(m_note, text);
}

void CEditNoteDlg::EnableOK() {
    if (CWnd *ok = GetDlgItem(IDOK))
        ok->EnableWindow(!GetDlgItemText(kNoteId).empty());
}

} // namespace penroost
