// CProgressDlg: the modeless progress dialog with a Stop button of long loops (walking all
// records, copying references, exporting): the caller creates it with a range, calls
// SetProgress for each step and stops when it answers FALSE. The dialog stays hidden for
// half a second and is then shown unless the work is nearly done; while it lives the main
// window is disabled. When it decides to stay hidden the main window is enabled again, so
// the program is never left disabled with nothing on screen to say why.
//
// Contract: an empty or reversed range counts as complete (no division by it). The
// constructor throws std::runtime_error when the window cannot be made. Destruction ends
// everything. User-interface thread only.
#pragma once

#include <string>

#include "TProgressState.h"
#include "ui_dialog.h"

class CProgressCtrl;

class CProgressDlg : public CDialog {
    VL_DECLARE_DYNAMIC(CProgressDlg)
public:
    static constexpr UINT kTemplateId = 7055, kFrameId = 7282, kBarId = 7283;
    static constexpr const char *kStopQuestion = "Are you sure you want to cancel this process?";

    // `captionId` 0 keeps the application's name as the caption.
    CProgressDlg(int lower, int upper, UINT captionId = 0, CWnd *parent = nullptr);
    ~CProgressDlg() override;

    // TRUE while the user has not stopped the work (FALSE too once the application quits).
    BOOL SetProgress(int position);
    const TProgressState &State() const { return m_state; }
    // "<percent>%" as the bar shows it.
    std::string GetPercentText() const;

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;

private:
    static void RegisterTemplate();
    void SetMainEnabled(bool enabled);

    TProgressState m_state;
    UINT m_captionId;
    CProgressCtrl *m_bar = nullptr;
    CWnd *m_main = nullptr;
    bool m_mainDisabled = false;
};
