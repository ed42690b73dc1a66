// The progress window of a transfer (dialog 3103, caption "Exporting..."): a bar and a
// "Stop" button. It is made hidden and comes up only for a transfer that is still below a
// fifth of its range half a second after it began, so short transfers never show it.
//
// Contract: Open disables the owner (the foreground window) and Close enables it again;
// Step handles the thread's waiting messages and answers false once Stop or Escape was
// pressed. User-interface thread only.
#pragma once

#include <cstdint>

#include "ui_commonctrls.h"
#include "ui_dialog.h"

namespace pombix {

inline constexpr UINT IDD_EXPORT_PROGRESS = 3103;
inline constexpr UINT IDC_EXPORT_BAR = 2354;
inline constexpr uint64_t kShowDelayMs = 500;

class CExportProgressDlg : public CDialog {
public:
    CExportProgressDlg();
    ~CExportProgressDlg() override;

    // False when the window could not be made (the owner is enabled again).
    bool Open(int32_t lower, int32_t upper);
    bool Step(int32_t position);
    void Close();

    bool Stopped() const { return m_stopped; }
    // Whether the show decision is still to come.
    bool DecisionPending() const { return m_pending; }
    static void RegisterTemplate();

    // The bar position (0..10000) of a position in a range; the start for an empty range.
    static int BarPosition(int32_t lower, int32_t upper, int32_t position);
    // Whether a window whose last reported position is `last` is shown at its deadline.
    static bool ShowAtDeadline(int32_t lower, int32_t upper, int32_t last);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {} // no control has that id: the window stays
    void OnCancel() override { m_stopped = true; }

private:
    int32_t m_lower = 0, m_upper = 0, m_last = 0;
    uint64_t m_deadline = 0;
    bool m_pending = false;
    bool m_stopped = false;
    HWND m_owner = 0;
    bool m_ownerDisabled = false;
    bool m_busy = false; // this window holds one count of the wait cursor
};

} // namespace pombix
