// The progress dialog and the Stop-button queue drain.
#include "CGenericProgressDlg.h"

#include <algorithm>
#include <cctype>

#include "ui_newdlgtemplate.h"
#include "ui_strings.h"

// Shows how far a long operation has come while that operation keeps the user-interface thread
// busy. Messages are delivered only when StepIt, CheckCancelled or IsButtonActivated drains the
// queue, so the working loop must call one of them regularly. A Cancel press sets a flag during
// such a drain, and CheckCancelled hands it to the loop. CProgressSteps wraps this for loops that
// learn their total at the first step.
VL_IMPLEMENT_DYNAMIC(CGenericProgressDlg, CDialog)

void CGenericProgressDlg::RegisterTemplate() {
    RegisterDialogTemplate(IDD_GENERIC_PROGRESS, "", 186, 63, [&](UiDlgTemplate &t) {
        t.style |= WS_VISIBLE;
        // Id 2 is IDCANCEL, so a press arrives at OnCancel, which only sets the flag.
        t.Add(UiControlKind::DefPushButton, 2, "Cancel", 67, 42, 50, 14)
            .Add(UiControlKind::Progress, IDC_PROGRESS_BAR, "Progress1", 15, 18, 154, 13)
            .Add(UiControlKind::Static, IDC_PROGRESS_PERCENT, " 0 %", 83, 7, 18, 8);
    });
}

CGenericProgressDlg::CGenericProgressDlg(UINT captionId) : CDialog(IDD_GENERIC_PROGRESS) {
    if (captionId)
        m_captionId = captionId;
}

CGenericProgressDlg::CGenericProgressDlg(const std::string &caption)
    : CDialog(IDD_GENERIC_PROGRESS), m_caption(caption), m_captionMode(0) {}

// The call resolves to this class's DestroyWindow, which enables the owner again; by the time the
// base destructor runs, that override is out of reach.
CGenericProgressDlg::~CGenericProgressDlg() {
    if (IsWindow())
        DestroyWindow();
}

BOOL CGenericProgressDlg::Create(CWnd *window) {
    RegisterTemplate();
    m_owner = window ? window->GetNonChildAncestor() : nullptr;
    // An owner that is already disabled is left alone and not recorded, so closing this dialog
    // cannot enable a window that something else disabled.
    if (m_owner && m_owner->IsWindowEnabled()) {
        m_owner->EnableWindow(FALSE);
        m_ownerDisabled = 1;
    }
    if (!CDialog::Create(IDD_GENERIC_PROGRESS, window)) {
        if (m_ownerDisabled && m_owner)
            m_owner->EnableWindow(TRUE);
        m_ownerDisabled = 0;
        return FALSE;
    }
    return TRUE;
}

BOOL CGenericProgressDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // SetRange and SetStep may run before the window exists; their stored values reach the bar
    // here.
    m_bar = DynamicDowncast<CProgressCtrl>(GetDlgItem(IDC_PROGRESS_BAR));
    if (m_bar) {
        m_bar->SetRange(m_low, m_high);
        m_bar->SetStep(m_step);
        m_bar->SetPos(m_low);
    }
    SetWindowText(m_captionMode ? CStringTable::Instance().Get(m_captionId) : m_caption);
    return TRUE;
}

BOOL CGenericProgressDlg::DestroyWindow() {
    if (m_ownerDisabled && m_owner && m_owner->IsWindow())
        m_owner->EnableWindow(TRUE);
    m_ownerDisabled = 0;
    return CDialog::DestroyWindow();
}

void CGenericProgressDlg::SetRange(int low, int high) {
    m_low = low, m_high = high;
    if (m_bar)
        m_bar->SetRange(low, high);
}

void CGenericProgressDlg::SetStep(int step) {
    m_step = step;
    if (m_bar)
        m_bar->SetStep(step);
}

std::string CGenericProgressDlg::PercentText(int position) const {
    // An empty range counts as finished, which also avoids dividing by zero. With range 0 to 8,
    // position 2 gives 200 / 8 = 25.
    int percent = m_high == m_low ? 100 : (position - m_low) * 100 / (m_high - m_low);
    // A step past the end of the range shows the full 100, never a wrapped-round value.
    percent = std::clamp(percent, 0, 100);
    return StringFormat("%d%c", percent, '%');
}

int CGenericProgressDlg::StepIt() {
    PumpWaitingMessages();
    int previous = m_bar ? m_bar->StepIt() : m_low;
    // The bar returns its position before the step, so the step is added to show the new one.
    std::string text = PercentText(previous + m_step);
    if (GetDlgItemText(IDC_PROGRESS_PERCENT) != text)
        SetDlgItemText(IDC_PROGRESS_PERCENT, text);
    return previous;
}

int CGenericProgressDlg::CheckCancelled() {
    // Pumping first lets a click still waiting in the queue set the flag before it is read.
    PumpWaitingMessages();
    return std::exchange(m_cancel, 0);
}

void CGenericProgressDlg::PumpWaitingMessages() {
    UiContext::Get().PumpMessages();
}

char MnemonicOf(const std::string &text) {
    size_t amp = text.find('&');
    if (amp == std::string::npos || amp == 0 || amp + 1 >= text.size())
        return 0;
    // Upper case matches the virtual key codes of letters: "S&top" gives 'T', the wParam of that
    // key.
    return char(std::toupper(static_cast<unsigned char>(text[amp + 1])));
}

bool IsButtonActivated(CWnd *button, bool allowEscape) {
    char key = button ? MnemonicOf(button->GetWindowText()) : 0;
    HWND target = button ? button->GetSafeHwnd() : 0;
    bool detected = false;
    UiContext &ctx = UiContext::Get();
    UiMsg msg;
    while (ctx.PeekMessage(msg, true)) {
        // Only messages addressed to the button count, and the first hit stays. Later messages are
        // still delivered, and a null button makes this a plain drain.
        if (!detected && target && msg.hwnd == target) {
            if (msg.message == WM_KEYDOWN)
                detected = msg.wParam == VK_RETURN || (key && msg.wParam == WPARAM(key)) ||
                           (allowEscape && msg.wParam == VK_ESCAPE);
            else if (msg.message == WM_SYSKEYDOWN)
                detected = key && msg.wParam == WPARAM(key);
            else if (msg.message == WM_LBUTTONUP)
                detected = true;
        }
        if (CWnd *wnd = CWnd::FromHandle(msg.hwnd))
            wnd->SendMessage(msg.message, msg.wParam, msg.lParam);
    }
    return detected;
}

CProgressSteps::~CProgressSteps() {
    if (m_dialog)
        m_dialog->DestroyWindow();
}

bool CProgressSteps::Step(int done, int total) {
    if (!m_dialog) {
        m_dialog = std::make_unique<CGenericProgressDlg>(m_caption);
        m_dialog->Create(m_owner);
        m_dialog->SetRange(0, total);
        m_dialog->SetStep(1);
    }
    m_dialog->StepIt();
    // The press is used up by this check, so the caller must stop at the first false; a further
    // Step would return true again.
    return m_dialog->CheckCancelled() == 0;
}
