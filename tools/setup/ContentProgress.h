// The content installation's progress window: "Current Operation" with the status text and a
// bar over the steps of one set, "Overall Progress" with a bar over the five sets. Modeless; it
// shows itself at its first change and repaints between files. User-interface thread only.
#pragma once

#include "ui_busycursor.h"

#include <string>

#include "ContentInstall.h"
#include "ui_dialog.h"

enum : UINT {
    kDlgContentProgress = 5000,
    kCtlCurrentBar = 5000,
    kCtlOverallBar,
    kCtlStatusText,
};

class CContentProgressDlg : public CDialog, public IContentProgress {
public:
    // An empty title keeps the template's caption.
    explicit CContentProgressDlg(const std::string &title, CWnd *owner = nullptr);
    ~CContentProgressDlg() override;

    BOOL OnInitDialog() override;
    void SetStatus(const std::string &text) override;
    void SetCurrent(int position, int upper) override;
    void SetOverall(int position, int upper) override;
    void Pump() override;

private:
    void SetBar(UINT id, int position, int upper);
    // The window shown (it comes up with the first bar's news), the bar set, news handled.
    void ShowBar(UINT id, int position, int upper);

    std::string m_title;
    HWND m_owner = 0;
    bool m_ownerDisabled = false;
    CWaitCursor m_busy; // the wait cursor while the window is up
};
