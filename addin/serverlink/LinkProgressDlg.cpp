/*
 * Runs the progress window. The constructor registers the template, creates the window and notes
 * the time; SetPos then scales the caller's position onto the bar, decides whether the window is
 * due to appear and delivers waiting messages. Work that stops calling SetPos or PumpMessages also
 * stops the dialog from reacting to its Cancel button. While the busy flag is set, a timer moves
 * the bar instead.
 */
#include "LinkProgressDlg.h"

#include "ui_app.h"
#include "ui_commonctrls.h"
#include "ui_context.h"
#include "ui_dlgtemplate.h"

#include <new>

namespace penroost {

void CProgressDlg::RegisterTemplate() {
    // The template stays registered, so later dialogs find it by its id and add nothing.
    if (UiDialogTemplates::Instance().Find(kTemplateId))
        return;
    UiDlgTemplate t;
    t.id = kTemplateId;
    t.cx = 220, t.cy = 66;
    t.style = WS_POPUP | WS_CAPTION;
    t.caption = "Penroost";
    t.Add(UiControlKind::Static, kStatusId, "", 10, 8, 200, 10)
        .Add(UiControlKind::Progress, kBarId, "", 10, 22, 200, 12)
        .Add(UiControlKind::PushButton, IDCANCEL, "Cancel", 85, 44, 50, 14, WS_TABSTOP);
    UiDialogTemplates::Instance().Register(std::move(t));
}

CProgressDlg::CProgressDlg(int low, int high, int, CWnd *parent, bool hidden) : CDialog(kTemplateId, parent) {
    RegisterTemplate();
    m_created = UiContext::Get().Now();
    m_showAt = m_created + kShowDelayMs;
    if (!Create(kTemplateId, parent))
        throw std::bad_alloc();
    SetRange(low, high);
    if (!hidden)
        ShowNow(false);
}

CProgressDlg::~CProgressDlg() {
    if (IsWindow()) {
        // Stops the animation timer while the window still exists.
        SetBusy(false);
        DestroyWindow();
    }
}

BOOL CProgressDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_bar = DynamicDowncast<CProgressCtrl>(GetDlgItem(kBarId));
    if (m_bar != nullptr) {
        m_bar->SetRange(0, kBarUnits);
        m_bar->SetPos(0);
    }
    return TRUE;
}

void CProgressDlg::SetRange(int low, int high) {
    m_low = low;
    m_high = high;
}

int CProgressDlg::BarPos() const {
    return m_bar != nullptr ? m_bar->GetPos() : 0;
}

bool CProgressDlg::SetPos(int position) {
    const int64_t span = int64_t(m_high) - m_low;
    // With a range of -10 to 40, position 20 gives 30 * 10000 / 50 = 6000 units. The 64-bit
    // arithmetic keeps the subtraction and the product from overflowing.
    const int64_t units = span <= 0 ? kBarUnits : (int64_t(position) - m_low) * kBarUnits / span;
    const uint64_t now = UiContext::Get().Now();
    // At 400 ms a job at 25 % brings the window up, while one at 50 % stays hidden until more than
    // 1500 ms have passed.
    if (!m_shown && now >= m_showAt && (now - m_created > kLongJobMs || units < kBarUnits * 3 / 10))
        ShowNow(m_busy);
    // A Cancel click is handled inside this call, so the same SetPos already answers false.
    const bool go = PumpMessages();
    // While the busy animation runs the bar shows it, not the position.
    if (m_bar != nullptr && !m_busy)
        m_bar->SetPos(static_cast<int>(units < 0 ? 0 : units > kBarUnits ? kBarUnits : units));
    return go && !m_cancelled;
}

void CProgressDlg::SetStatusText(const std::string &text) {
    SetDlgItemText(kStatusId, text);
}

bool CProgressDlg::PumpMessages() {
    UiContext &ui = UiContext::Get();
    ui.PumpMessages();
    if (ui.QuitRequested())
        return false;
    return !m_cancelled;
}

void CProgressDlg::ShowNow(bool busy) {
    SetBusy(busy);
    m_shown = true;
    ShowWindow(SW_SHOW);
}

void CProgressDlg::SetBusy(bool busy) {
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy) {
        SetTimer(kBusyTimer, kBusyStepMs);
    } else {
        KillTimer(kBusyTimer);
        if (m_bar != nullptr)
            m_bar->Invalidate();
    }
}

// Each tick adds 500 units. The modulus is 10001 so that a full bar is still shown; the tick after
// 10000 gives 499.
void CProgressDlg::OnTimer(UINT id) {
    // The busy animation: a block running along the bar.
    if (id == kBusyTimer && m_bar != nullptr)
        m_bar->SetPos((m_bar->GetPos() + kBarUnits / 20) % (kBarUnits + 1));
}

void CProgressDlg::Suspend() {
    // A second Suspend must not save the collapsed rectangle over the real one.
    if (m_suspended)
        return;
    m_suspended = true;
    GetWindowRect(&m_saved);
    const int x = m_saved.left + m_saved.Width() / 2, y = m_saved.top + m_saved.Height() / 2;
    MoveWindow(CRect{x, y, x, y});
}

void CProgressDlg::Resume() {
    if (!m_suspended)
        return;
    m_suspended = false;
    MoveWindow(m_saved);
}

void CProgressDlg::OnCancel() {
    // Cancel only marks the work; the caller learns of it through SetPos and ends the dialog.
    m_cancelled = true;
}

} // namespace penroost
