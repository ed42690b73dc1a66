// "Opening Database Please Wait": runs one piece of work (opening a slow database) on
// a worker thread while this thread keeps dispatching its windows' messages. The
// window stays hidden for the first five seconds; then a progress bar cycles.
//
// Each run has its own result: the work's return value, or kPleaseWaitFailed when the
// work ended with an exception. Only one run at a time: a nested or concurrent call
// returns kPleaseWaitBusy without running the work. A quit posted during the run is
// left pending for the caller's message loop; the run still waits for the work to end.
//
// Ownership: the caller owns the object; the worker thread is joined before RunWorker
// returns. Thread: RunWorker on the user-interface thread.
#pragma once

#include "ui_dialog.h"

#include <atomic>
#include <functional>

namespace pleasewait {
inline constexpr int kPleaseWaitFailed = -20001; // the work threw
inline constexpr int kPleaseWaitBusy = -20002;   // another run is in progress
inline constexpr UINT kTemplateId = 168;
inline constexpr UINT kProgressId = 1103;
inline constexpr UINT kShowTimer = 2; // once, after kShowDelayMs
inline constexpr UINT kStepTimer = 1; // every kFastStepMs, later every kSlowStepMs
inline constexpr UINT kShowDelayMs = 5000;
inline constexpr UINT kFastStepMs = 100;
inline constexpr UINT kSlowStepMs = 1000;
inline constexpr int kBarTop = 29;
} // namespace pleasewait

class COpenDBPleaseWait : public CDialog {
public:
    using Work = std::function<int()>;

    COpenDBPleaseWait();
    ~COpenDBPleaseWait() override;

    // Runs the work on a worker thread; returns its result (see above).
    int RunWorker(Work work);

    // Whether the window became visible during the last run.
    bool WasShown() const { return m_shown; }
    // The bar's position when the last run ended.
    int LastBarPos() const { return m_lastPos; }

    BOOL OnInitDialog() override;
    void OnTimer(UINT id) override;

protected:
    LRESULT OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Closing the window (Escape, the close box) does not end the wait: the work
    // cannot be abandoned halfway through an open.
    void OnCancel() override {}
    void OnClose() override {}

private:
    std::atomic<bool> m_done{false};
    bool m_shown = false;
    int m_lastPos = 0;
};
