#include "ContentProgress.h"

#include "ui_commonctrls.h"
#include "ui_context.h"
#include "ui_dlgtemplate.h"

namespace {

UINT ProgressTemplate() {
    auto &templates = UiDialogTemplates::Instance();
    if (!templates.Find(kDlgContentProgress)) {
        UiDlgTemplate t;
        t.id = kDlgContentProgress;
        t.caption = "Dialog";
        t.cx = 241, t.cy = 110;
        t.style = WS_POPUP | WS_CAPTION; // shown at its first change
        t.Add(UiControlKind::GroupBox, 0, "Current Operation", 7, 7, 227, 50)
            .Add(UiControlKind::Static, kCtlStatusText, "", 15, 20, 211, 10)
            .Add(UiControlKind::Progress, kCtlCurrentBar, "", 15, 35, 211, 12)
            .Add(UiControlKind::GroupBox, 0, "Overall Progress", 7, 63, 227, 38)
            .Add(UiControlKind::Progress, kCtlOverallBar, "", 15, 79, 211, 12);
        templates.Register(std::move(t));
    }
    return kDlgContentProgress;
}

} // namespace

CContentProgressDlg::CContentProgressDlg(const std::string &title, CWnd *owner)
    : CDialog(ProgressTemplate(), owner), m_title(title) {
    if (owner && owner->IsWindowEnabled()) {
        owner->EnableWindow(FALSE);
        m_ownerDisabled = true;
        m_owner = owner->GetSafeHwnd();
    }
    Create(kDlgContentProgress, owner);
}

CContentProgressDlg::~CContentProgressDlg() {
    if (CWnd *owner = UiContext::Get().FromHandle(m_owner); owner && m_ownerDisabled)
        owner->EnableWindow(TRUE);
    if (IsWindow())
        DestroyWindow();
}

BOOL CContentProgressDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (!m_title.empty())
        SetWindowText(m_title);
    SetBar(kCtlCurrentBar, 0, 1);
    SetBar(kCtlOverallBar, 0, 5);
    return TRUE;
}

void CContentProgressDlg::SetBar(UINT id, int position, int upper) {
    if (auto *bar = DynamicDowncast<CProgressCtrl>(GetDlgItem(id))) {
        bar->SetRange(0, upper);
        bar->SetStep(1);
        bar->SetPos(position);
    }
}

void CContentProgressDlg::SetStatus(const std::string &text) {
    SetDlgItemText(kCtlStatusText, text);
    Pump();
}

void CContentProgressDlg::SetCurrent(int position, int upper) {
    ShowBar(kCtlCurrentBar, position, upper);
}

void CContentProgressDlg::SetOverall(int position, int upper) {
    ShowBar(kCtlOverallBar, position, upper);
}

void CContentProgressDlg::ShowBar(UINT id, int position, int upper) {
    if (!IsWindow())
        return;
    ShowWindow(SW_SHOW);
    SetBar(id, position, upper);
    Pump();
}

void CContentProgressDlg::Pump() {
    UiContext &ctx = UiContext::Get();
    // On a screen the toolkit's own events (repainting) come first; the posted message makes
    // the backend look at them without waiting.
    if (ctx.Backend().HasScreen()) {
        ctx.PostThreadMessage(WM_NULL, 0, 0);
        ctx.Backend().WaitForWork();
    }
    ctx.PumpMessages();
}
