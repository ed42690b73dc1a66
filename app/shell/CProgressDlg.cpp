// The progress dialog with a Stop button.
#include "CProgressDlg.h"

#include <stdexcept>

#include "ui_app.h"
#include "ui_commonctrls.h"
#include "ui_context.h"
#include "ui_newdlgtemplate.h"
#include "ui_strings.h"

VL_IMPLEMENT_DYNAMIC(CProgressDlg, CDialog)

namespace {
// The bar is measured in hundredths: its filled part is the percentage done.
constexpr int kBarUnits = 100;
} // namespace

void CProgressDlg::RegisterTemplate() {
    RegisterDialogTemplate(kTemplateId, "", 186, 56, [&](UiDlgTemplate &t) {
        t.style = WS_POPUP | WS_CAPTION;
        t.Add(UiControlKind::Progress, kBarId, "", 10, 10, 166, 13)
            .Add(UiControlKind::DefPushButton, IDCANCEL, "Stop", 68, 34, 50, 14, WS_TABSTOP);
    });
}

CProgressDlg::CProgressDlg(int lower, int upper, UINT captionId, CWnd *parent)
    : CDialog(kTemplateId, parent), m_state(lower, upper, int64_t(UiContext::Get().Now()), 0, kBarUnits),
      m_captionId(captionId) {
    RegisterTemplate();
    if (!Create(kTemplateId, parent))
        throw std::runtime_error("the progress dialog could not be made");
    CWinApp *app = CWinApp::GetApp();
    m_main = app ? app->m_pMainWnd : nullptr;
    SetMainEnabled(false);
}

CProgressDlg::~CProgressDlg() {
    SetMainEnabled(true);
    if (IsWindow())
        DestroyWindow();
}

void CProgressDlg::SetMainEnabled(bool enabled) {
    if (!m_main || !m_main->IsWindow())
        return;
    if (!enabled && m_main->IsWindowEnabled()) {
        m_main->EnableWindow(FALSE);
        m_mainDisabled = true;
    } else if (enabled && m_mainDisabled) {
        m_main->EnableWindow(TRUE);
        m_mainDisabled = false;
    }
}

BOOL CProgressDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CWinApp *app = CWinApp::GetApp();
    std::string caption = app ? app->m_pszAppName : std::string();
    if (m_captionId)
        caption = CStringTable::Instance().Get(m_captionId);
    SetWindowText(caption);
    m_bar = DynamicDowncast<CProgressCtrl>(GetDlgItem(kBarId));
    if (!m_bar)
        return FALSE;
    m_bar->SetRange(0, kBarUnits);
    m_bar->SetPos(0);
    return TRUE;
}

std::string CProgressDlg::GetPercentText() const {
    return std::to_string(m_state.GetPercent()) + "%";
}

BOOL CProgressDlg::SetProgress(int position) {
    if (m_state.IsCancelled())
        return FALSE;
    const bool undecided = !m_state.IsDecided();
    m_state.SetProgress(position, int64_t(UiContext::Get().Now()));
    if (undecided && m_state.IsDecided()) {
        if (m_state.IsShown()) {
            ShowWindow(SW_SHOW);
            EnableWindow(TRUE);
            if (CWnd *stop = GetDlgItem(IDCANCEL))
                stop->SetFocus();
        } else {
            // Nearly done: no window comes, so the main window must not stay disabled.
            SetMainEnabled(true);
        }
    }
    if (m_state.NeedsRepaint() && m_bar)
        m_bar->SetPos(m_state.GetFilledEdge());
    UiContext &ui = UiContext::Get();
    ui.PumpMessages();
    if (ui.QuitRequested())
        return FALSE;
    return m_state.IsCancelled() ? FALSE : TRUE;
}

void CProgressDlg::OnCancel() {
    if (m_state.IsCancelled())
        return;
    if (UiMessageBox(kStopQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        if (CWnd *stop = GetDlgItem(IDCANCEL))
            stop->SetFocus();
        return;
    }
    m_state.Cancel();
    ShowWindow(SW_HIDE);
}
