// CGenericProgressDlg: the modeless progress dialog of long operations on the
// user-interface thread (a bar, a percentage text and Cancel; the owner stays disabled
// while it is up), and IsButtonActivated, the queue drain of dialogs with their own Stop
// button.
//
// Contract: the percentage text never shows more than 100%; Cancel does not close the
// dialog, CheckCancelled reports a press once. User-interface thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui_commonctrls.h"
#include "ui_dialog.h"

inline constexpr UINT IDD_GENERIC_PROGRESS = 151;
inline constexpr UINT IDC_PROGRESS_BAR = 1003;
inline constexpr UINT IDC_PROGRESS_PERCENT = 1004;

class CGenericProgressDlg : public CDialog {
    VL_DECLARE_DYNAMIC(CGenericProgressDlg)
public:
    explicit CGenericProgressDlg(UINT captionId = 0);
    explicit CGenericProgressDlg(const std::string &caption);
    ~CGenericProgressDlg() override;

    BOOL Create(CWnd *window);
    void SetRange(int low, int high);
    void SetStep(int step);
    // Steps the bar; returns the previous position.
    int StepIt();
    // Returns the cancel flag and clears it.
    int CheckCancelled();
    BOOL DestroyWindow() override;

    // The text the percentage control shows for a position.
    std::string PercentText(int position) const;

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override { m_cancel = 1; }

private:
    void PumpWaitingMessages();
    static void RegisterTemplate();

    CProgressCtrl *m_bar = nullptr;
    std::string m_caption;
    UINT m_captionId = 152;
    int m_low = 0;
    int m_high = 100;
    int m_step = 10;
    int m_cancel = 0;
    int m_ownerDisabled = 0;
    int m_captionMode = 1;
    CWnd *m_owner = nullptr;
};

// The progress of a loop that learns its length at its first step: the dialog (with
// `caption`, over `owner`) comes up at the first Step and goes with this object.
class CProgressSteps {
public:
    CProgressSteps(std::string caption, CWnd *owner) : m_caption(std::move(caption)), m_owner(owner) {}
    ~CProgressSteps();
    CProgressSteps(const CProgressSteps &) = delete;
    CProgressSteps &operator=(const CProgressSteps &) = delete;
    // One step of `total`; false once Cancel was pressed.
    bool Step(int done, int total);
    // Step as a callback for a loop that reports (done, total); valid while this lives.
    std::function<bool(int, int)> Callback() {
        return [this](int done, int total) { return Step(done, total); };
    }

private:
    std::string m_caption;
    CWnd *m_owner;
    std::unique_ptr<CGenericProgressDlg> m_dialog;
};

// Drains the queue, delivering every message, and tells whether the button (may be null)
// was activated meanwhile by Enter, its mnemonic, Escape (when allowed) or a click.
bool IsButtonActivated(CWnd *button, bool allowEscape);
// The mnemonic key of a button text ('&' neither first nor last), upper-cased; 0 for none.
char MnemonicOf(const std::string &text);
