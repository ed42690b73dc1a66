// The transfer's progress window.
#include "PombixProgress.h"

#include "ui_busycursor.h"

#include <cmath>

#include "PombixFactory.h"
#include "ui_context.h"

namespace pombix {

// Shows how far a transfer has come while the transferring code keeps control: that code calls
// Open once, Step for each position it reaches, and Close at the end. Step also pumps the thread's
// messages, which is how a press of Stop reaches OnCancel and turns the answer to false. Close
// undoes only what Open really did, as recorded in the owner and busy flags, so a failed Open and
// the destructor can both call it.
void CExportProgressDlg::RegisterTemplate() {
    if (UiDialogTemplates::Instance().Find(IDD_EXPORT_PROGRESS))
        return;
    UiDlgTemplate t{.id = IDD_EXPORT_PROGRESS, .caption = "Exporting...", .cx = 247, .cy = 26};
    t.style = WS_POPUP | WS_CAPTION; // not visible until the show decision
    t.Add(UiControlKind::Progress, IDC_EXPORT_BAR, "", 10, 8, 168, 10)
        .Add(UiControlKind::DefPushButton, IDCANCEL, "Stop", 191, 6, 50, 14, WS_TABSTOP);
    UiDialogTemplates::Instance().Register(std::move(t));
}

CExportProgressDlg::CExportProgressDlg() : CDialog(IDD_EXPORT_PROGRESS) {
    RegisterTemplate();
}

CExportProgressDlg::~CExportProgressDlg() {
    Close();
}

int CExportProgressDlg::BarPosition(int32_t lower, int32_t upper, int32_t position) {
    if (upper == lower)
        return 0;
    // Widened to 64 bits before subtracting, so a range across most of the 32-bit numbers does not
    // overflow. Position 50 of 0 to 200 gives 2500.
    const double exact = double(int64_t(position) - lower) * 10000.0 / double(int64_t(upper) - lower);
    return int(std::llround(exact));
}

bool CExportProgressDlg::ShowAtDeadline(int32_t lower, int32_t upper, int32_t last) {
    if (upper == lower)
        return false;
    // Whole-number division: 39 of 200 gives 19 and shows the window, 40 gives 20 and leaves it
    // hidden.
    return (int64_t(last) - lower) * 100 / (int64_t(upper) - lower) < 20;
}

bool CExportProgressDlg::Open(int32_t lower, int32_t upper) {
    m_lower = lower, m_upper = upper, m_last = lower;
    m_stopped = false;
    if (!m_busy) {
        UiBeginBusyCursor(); // the wait cursor for as long as the window is open
        m_busy = true;
    }
    CWnd *owner = ForegroundWindow();
    m_owner = owner ? owner->GetSafeHwnd() : 0;
    // An owner that was already disabled is left alone, so Close will not enable it either.
    if (owner && owner->IsWindowEnabled()) {
        owner->EnableWindow(FALSE);
        m_ownerDisabled = true;
    }
    if (!Create(IDD_EXPORT_PROGRESS, owner)) {
        Close();
        return false;
    }
    m_deadline = UiContext::Get().Now() + kShowDelayMs;
    m_pending = true;
    return true;
}

BOOL CExportProgressDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (auto *bar = DynamicDowncast<CProgressCtrl>(GetDlgItem(IDC_EXPORT_BAR))) {
        bar->SetRange(0, 10000);
        bar->SetStep(10);
        bar->SetPos(0);
    }
    SetWindowText("Exporting...");
    return TRUE;
}

bool CExportProgressDlg::Step(int32_t position) {
    UiContext &ctx = UiContext::Get();
    // Decided once, in the first Step at or after the deadline. It judges by m_last, the position
    // of the Step before, because that is updated only at the end.
    if (m_pending && ctx.Now() >= m_deadline) {
        m_pending = false;
        if (ShowAtDeadline(m_lower, m_upper, m_last))
            ShowWindow(SW_SHOW);
    }
    // On a screen the toolkit's own events (a click on Stop, repainting) come first; the
    // message posted makes the backend look at them without waiting.
    if (ctx.Backend().HasScreen()) {
        ctx.PostThreadMessage(WM_NULL, 0, 0);
        ctx.Backend().WaitForWork();
    }
    ctx.PumpMessages();
    if (IsWindow())
        if (auto *bar = DynamicDowncast<CProgressCtrl>(GetDlgItem(IDC_EXPORT_BAR)))
            if (m_upper != m_lower)
                bar->SetPos(BarPosition(m_lower, m_upper, position));
    m_last = position;
    return !m_stopped;
}

void CExportProgressDlg::Close() {
    UiContext &ctx = UiContext::Get();
    CWnd *owner = ctx.FromHandle(m_owner);
    if (owner && m_ownerDisabled)
        owner->EnableWindow(TRUE);
    // The focus that went to this window goes back to the caller's.
    CWnd *focus = ctx.GetFocus();
    if (owner && IsWindow() && (!focus || focus == this || IsChild(focus)))
        ctx.SetFocusWindow(owner);
    m_ownerDisabled = false;
    m_owner = 0;
    if (IsWindow())
        DestroyWindow();
    if (m_busy) {
        UiEndBusyCursor();
        m_busy = false;
    }
}

} // namespace pombix
