// The special-character edits, the escape menu and the custom character set
// dialog; see OstrelCharacterEdits.h.
#include "OstrelCharacterEdits.h"

#include "OstrelHiddenChars.h"
#include "ui_dlgtemplate.h"
#include "ui_menu.h"

namespace {

// Menu 117 with its five submenus, built from the escape table once.
const CMenu &EscapeMenu() {
    static const CMenu menu = [] {
        CMenu bar;
        for (int index = 0; index < 5; ++index) {
            CMenu sub;
            for (int item : GetEscapeSubmenu(index)) {
                if (item == 0)
                    sub.AppendMenu(MF_SEPARATOR);
                else if (item < 0)
                    sub.AppendMenu(MF_STRING, kCustomCharSetCommand, "Custom Character Set...");
                else
                    sub.AppendMenu(MF_STRING, static_cast<UINT>(GetEscapeItem(item).command),
                                   GetEscapeItem(item).menuText);
            }
            bar.AppendPopup("Escapes " + std::to_string(index), std::move(sub));
        }
        return bar;
    }();
    return menu;
}

void RegisterCustomCharSetTemplate() {
    if (UiDialogTemplates::Instance().Find(kCustomCharSetTemplate))
        return;
    UiDlgTemplate tpl;
    tpl.id = kCustomCharSetTemplate;
    tpl.caption = "Custom Character Set";
    tpl.cx = 200;
    tpl.cy = 60;
    tpl.Add(UiControlKind::Edit, kCustomCharSetEdit, "", 7, 7, 160, 14, ES_AUTOHSCROLL)
        .Add(UiControlKind::PushButton, kCustomCharSetButton, "", 170, 7, 14, 14)
        .Add(UiControlKind::DefPushButton, IDOK, "OK", 7, 38, 50, 14)
        .Add(UiControlKind::PushButton, IDCANCEL, "Cancel", 62, 38, 50, 14)
        .Add(UiControlKind::PushButton, 57670, "Help", 117, 38, 50, 14);
    UiDialogTemplates::Instance().Register(tpl);
}

} // namespace

// ---- CHiddenCharEdit ----

void CHiddenCharEdit::SetStoredText(const std::string &stored) {
    SetWindowText(DisplayText(stored));
}

void CHiddenCharEdit::GetStoredText(std::string &stored) const {
    stored = StoredText(GetWindowText());
}

void CHiddenCharEdit::InsertStoredText(const std::string &stored, BOOL undoable) {
    ReplaceSel(DisplayText(stored), undoable);
}

void CHiddenCharEdit::OnChar(UINT ch, UINT repeat, UINT flags) {
    if (ch < 256 && IsHiddenChar(static_cast<char>(ch))) {
        if (!IsReadOnly())
            ReplaceSel(std::string(1, ToDisplayChar(static_cast<char>(ch))), FALSE);
        return;
    }
    CEdit::OnChar(ch, repeat, flags);
}

// ---- CSpecCharEdit ----

CSpecCharEdit::CSpecCharEdit() {
    for (int item = 1; item <= 19; ++item) {
        UINT command = static_cast<UINT>(GetEscapeItem(item).command);
        std::string visible(GetEscapeItem(item).visible);
        MapCommand(command, [this, visible] {
            ReplaceSel(visible, TRUE);
            SetFocus();
        });
    }
    MapCommand(kCustomCharSetCommand, [this] { OnCustomCharacterSet(); });
}

void CSpecCharEdit::ShowEscapeMenu(int index, CWnd *button) {
    if (fMenuShown) {
        fMenuShown = false;
        return;
    }
    fMenuShown = true;
    CPoint corner{0, 0};
    if (button) {
        CRect r;
        button->GetWindowRect(&r);
        corner = CPoint{r.right, r.top};
    }
    ShowEscapePopup(index, corner.x, corner.y, this);
    // The layer reports no pointer position once the menu has closed, so no
    // closing click can have landed on the button.
    fMenuShown = false;
}

void CSpecCharEdit::OnCustomCharacterSet() {
    int start = 0, end = 0;
    GetSel(start, end);
    std::string stored;
    GetStoredText(stored);
    std::string set;
    bool made = AskCustomCharacterSet(set, this);
    SetStoredText(stored);
    SetSel(start, end);
    if (made)
        InsertStoredText(set, TRUE);
    SetFocus();
}

UINT ShowEscapePopup(int index, int x, int y, CWnd *owner) {
    const CMenu *sub = EscapeMenu().GetSubMenu(index);
    if (!sub)
        return 0;
    CMenu popup(*sub);
    if (x == -1 && y == -1 && owner) {
        CPoint pt{5, 5};
        owner->ClientToScreen(&pt);
        x = pt.x;
        y = pt.y;
    }
    return popup.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, x, y, owner);
}

bool AskCustomCharacterSet(std::string &text, CWnd *parent) {
    CCustomCharSetDlg dlg(parent);
    if (dlg.DoModal() != IDOK) {
        text.clear();
        return false;
    }
    text = "\\[" + dlg.GetResult() + "]";
    return true;
}

// ---- CCustomCharSetDlg ----

CCustomCharSetDlg::CCustomCharSetDlg(CWnd *parent)
    : CDialog((RegisterCustomCharSetTemplate(), kCustomCharSetTemplate), parent) {
    MapNotify(kCustomCharSetEdit, EN_CHANGE, [this] { UpdateOk(); });
    MapNotify(kCustomCharSetButton, BN_CLICKED,
              [this] { fEdit.ShowEscapeMenu(1, GetDlgItem(kCustomCharSetButton)); });
}

BOOL CCustomCharSetDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    fEdit.SubclassDlgItem(kCustomCharSetEdit, this);
    UpdateOk();
    return TRUE;
}

void CCustomCharSetDlg::UpdateOk() {
    std::string stored;
    fEdit.GetStoredText(stored);
    if (CWnd *ok = GetDlgItem(IDOK))
        ok->EnableWindow(!stored.empty());
}

void CCustomCharSetDlg::OnOK() {
    fEdit.GetStoredText(fResult);
    if (fResult.empty())
        return;
    CDialog::OnOK();
}
