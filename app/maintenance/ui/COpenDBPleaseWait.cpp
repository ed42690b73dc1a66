#include "COpenDBPleaseWait.h"

#include "ui_commonctrls.h"
#include "ui_context.h"
#include "ui_newdlgtemplate.h"

#include <thread>

using namespace pleasewait;

namespace {

// The worker posts this to the window when the work has ended.
constexpr UINT kMsgWorkDone = WM_APP + 0x0F10;

// One run at a time in the whole program.
std::atomic<bool> g_running{false};

struct RunSlot {
    bool taken;
    RunSlot() : taken(!g_running.exchange(true)) {}
    ~RunSlot() {
        if (taken)
            g_running = false;
    }
};

void RegisterTemplate() {
    RegisterDialogTemplate(kTemplateId, "Opening Database Please Wait", 180, 40, [&](UiDlgTemplate &tpl) {
        tpl.Add(UiControlKind::Progress, kProgressId, "", 10, 14, 160, 12);
    });
}

} // namespace

COpenDBPleaseWait::COpenDBPleaseWait() : CDialog(kTemplateId, nullptr) {
    RegisterTemplate();
}

COpenDBPleaseWait::~COpenDBPleaseWait() {
    if (GetSafeHwnd())
        DestroyWindow();
}

int COpenDBPleaseWait::RunWorker(Work work) {
    RunSlot slot;
    if (!slot.taken)
        return kPleaseWaitBusy;
    m_done = false;
    m_shown = false;
    m_lastPos = 0;

    // The window exists before the worker starts, so that its completion message
    // always has a receiver.
    if (!GetSafeHwnd() && !Create(kTemplateId, nullptr))
        return kPleaseWaitFailed;
    const HWND hwnd = GetSafeHwnd();

    int result = kPleaseWaitFailed;
    std::thread worker([&result, &work, this, hwnd] {
        try {
            result = work();
        } catch (...) {
            result = kPleaseWaitFailed;
        }
        m_done = true;
        UiContext &ctx = UiContext::Get();
        ctx.Post(hwnd, kMsgWorkDone, 0, 0);
        ctx.Backend().WakeUp();
    });

    UiContext &ctx = UiContext::Get();
    while (!m_done) {
        if (ctx.QuitRequested())
            break; // leave the quit to the caller's loop; only wait for the work
        if (ctx.PumpOne())
            continue;
        if (!m_done && !ctx.Backend().WaitForWork())
            break;
    }
    worker.join();
    // The completion message may still wait in the queue; the window goes now.
    if (auto *bar = DynamicDowncast<CProgressCtrl>(GetDlgItem(kProgressId)))
        m_lastPos = bar->GetPos();
    DestroyWindow();
    return result;
}

BOOL COpenDBPleaseWait::OnInitDialog() {
    CDialog::OnInitDialog();
    if (auto *bar = DynamicDowncast<CProgressCtrl>(GetDlgItem(kProgressId))) {
        bar->SetRange(0, kBarTop);
        bar->SetStep(1);
        bar->SetPos(0);
    }
    SetTimer(kShowTimer, kShowDelayMs);
    return TRUE;
}

void COpenDBPleaseWait::OnTimer(UINT id) {
    auto *bar = DynamicDowncast<CProgressCtrl>(GetDlgItem(kProgressId));
    if (id == kShowTimer) {
        KillTimer(kShowTimer);
        ShowWindow(SW_SHOWNORMAL);
        m_shown = true;
        SetTimer(kStepTimer, kFastStepMs);
    } else if (id == kStepTimer && bar && bar->GetPos() > kBarTop - 1) {
        // First pass filled: go on once a second, starting over.
        bar->SetPos(0);
        SetTimer(kStepTimer, kSlowStepMs);
    }
    if (bar)
        bar->StepIt();
}

LRESULT COpenDBPleaseWait::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kMsgWorkDone)
        return 0; // the run loop sees the done flag; this only wakes it
    return CDialog::OnWndMsg(message, wParam, lParam);
}
