// The filter editor's application: start-up (templates, main window, the filters
// named on the command line), File New with the optional wizard, and the main
// frame with its status panes.
//
// A filter named on the command line that cannot be opened is reported by the
// document and the program goes on with the rest. A wizard's filter that cannot
// be saved is reported and the person may choose another path; the answers are
// only given up when they cancel. User-interface thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "NewFilterWizard.h"
#include "OstrelViews.h"
#include "ui_app.h"
#include "ui_ctrlbars.h"
#include "ui_doctemplate.h"

class CMainFrame : public CMDIFrameWnd {
    VL_DECLARE_DYNCREATE(CMainFrame)
public:
    CMainFrame();
    // The text of status pane 141 ("MODIFIED") or 142 (access) for the active
    // filter window; empty (a blank pane) when no filter window is active.
    std::string PaneText(UINT pane);

protected:
    // The status bar: the message pane, then panes 141 and 142.
    int OnCreate() override;
    // Keeps the window's placement for the next run.
    void OnDestroy() override;
    // The status panes follow the active filter window.
    void OnIdleUpdateCmdUI() override;

private:
    CStatusBar m_status;
};

class COstrelApp : public CWinApp {
public:
    // Runs the wizard: false when the person did not finish it.
    using WizardRunner = std::function<bool(CNewServiceWizard &)>;

    COstrelApp();
    // Registers the templates, creates the main window and opens `files`.
    bool Start(const std::vector<std::string> &files);
    // File New: asks whether to use the wizard, then makes the filter.
    void OnFileNew() override;
    // The splash window sees every message first.
    BOOL PreTranslateMessage(const UiMsg &msg) override;
    void SetWizardRunner(WizardRunner runner) { m_wizard = std::move(runner); }
    // Saves the wizard's filter and opens it; on failure offers another path.
    // False when the person gave up.
    bool SaveWizardFilter(CNewServiceWizard &wizard);
    CMultiDocTemplate *FilterTemplate() const { return m_filters; }
    // Help About: the about box, modal.
    void OnAppAbout();

private:
    WizardRunner m_wizard;
    CMultiDocTemplate *m_filters = nullptr;
};
