// The add-in's progress dialog: a status line, a bar that can also run a busy animation, and
// a Cancel button. It is made hidden and shows itself on a SetPos once 300 ms have passed,
// when more than 1.5 s have passed since it was made or the work so far is below 30 % (a job
// nearly done never flashes a window up). SetPos pumps pending messages and answers false
// once the user cancelled or the application is quitting.
//
// Contract: SetRange keeps the caller's range and maps it onto the bar's 0 to 10000; an empty
// range counts as complete. The constructor throws std::bad_alloc when the window cannot be
// made. User-interface thread only.
#pragma once

#include "ui_dialog.h"

#include <cstdint>
#include <string>

class CProgressCtrl;

namespace penroost {

class CProgressDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 5011, kStatusId = 5012, kBarId = 5013;
    static constexpr int kBarUnits = 10000;
    static constexpr uint64_t kShowDelayMs = 300, kLongJobMs = 1500;
    static constexpr UINT kBusyTimer = 1, kBusyStepMs = 150;

    // `hidden` makes the window without showing it (the add-in always does).
    CProgressDlg(int low, int high, int unused = 0, CWnd *parent = nullptr, bool hidden = true);
    ~CProgressDlg() override;

    void SetRange(int low, int high);
    // True while the user has not cancelled.
    bool SetPos(int position);
    void SetStatusText(const std::string &text);
    // Pending messages delivered; false once a quit request arrived or the user cancelled.
    bool PumpMessages();
    // Shows the dialog now, cancelling its delayed appearance; `busy` runs the bar's animation.
    void ShowNow(bool busy);
    void SetBusy(bool busy);
    // Collapses the window to zero size at the centre of its rectangle, and back.
    void Suspend();
    void Resume();

    bool IsCancelled() const { return m_cancelled; }
    bool IsBusy() const { return m_busy; }
    int BarPos() const;

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnTimer(UINT id) override;

private:
    static void RegisterTemplate();

    int m_low = 0, m_high = 0;
    uint64_t m_created = 0, m_showAt = 0;
    bool m_shown = false, m_cancelled = false, m_busy = false, m_suspended = false;
    CRect m_saved;
    CProgressCtrl *m_bar = nullptr;
};

} // namespace penroost
