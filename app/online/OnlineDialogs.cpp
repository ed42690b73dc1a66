// The status window, the range dialog and the session log dialog of online searches.
#include "OnlineDialogs.h"
#include "ui_newdlgtemplate.h"

#include "OnlineSession.h"
#include "OnlineStrings.h"
#include "OnlineText.h"
#include "StatusMessageLog.h"
#include "ui_app.h"
#include "ui_context.h"
#include "ui_controls.h"
#include "ui_listctrls.h"
#include "ui_print.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace online {

// ---- COLSDialog ----

void COLSDialog::RegisterTemplate() {
    // Each constructor comes through here, so this runs again for every new window; when no
    // template is handed back, nothing is registered by this call.
    std::optional<UiDlgTemplate> tpl = NewDialogTemplate(kTemplateId, "Online Search", 220, 90);
    if (!tpl)
        return;
    tpl->Add(UiControlKind::GroupBox, 0, kStatusCaption, 7, 5, 206, 28)
        .Add(UiControlKind::Static, kCommunicationId, "communications...", 14, 16, 192, 10)
        .Add(UiControlKind::GroupBox, 0, kTransferCaption, 7, 37, 206, 28)
        .Add(UiControlKind::Static, kTransferId, "transfer.....", 14, 48, 192, 10)
        .Add(UiControlKind::PushButton, IDCANCEL, "Cancel", 85, 70, 50, 14, WS_TABSTOP);
    UiDialogTemplates::Instance().Register(std::move(*tpl));
}

// The base is given only the template's id. The template itself is registered in the body, which
// is early enough because CreateOver looks it up later.
COLSDialog::COLSDialog(COnLineSession *session) : CDialog(kTemplateId), m_session(session) {
    RegisterTemplate();
}

COLSDialog::~COLSDialog() {
    // StopTimer acts only while the window exists, so it has to come before DestroyWindow.
    StopTimer();
    if (IsWindow())
        DestroyWindow();
}

BOOL COLSDialog::CreateOver(CWnd *parent, const std::string &title) {
    if (!Create(kTemplateId, parent))
        return FALSE;
    SetWindowText(title);
    // The window is made hidden; RunSearch shows it when a search starts.
    ShowWindow(SW_HIDE);
    return TRUE;
}

int COLSDialog::SetProgressMax(int n) {
    // A negative maximum counts as 0. SetProgress cuts at this value, so with a maximum of 10 a
    // progress of 12 is kept as 10.
    fMaximum = n < 0 ? 0 : n;
    return fMaximum;
}

int COLSDialog::SetProgress(int n) {
    fValue = n > fMaximum ? fMaximum : n;
    return fValue;
}

void COLSDialog::SetCommunicationText(const std::string &text) {
    // The text is kept even without a window, so GetCommunicationText answers in either case.
    m_communication = text;
    if (IsWindow())
        SetDlgItemText(kCommunicationId, text);
}

void COLSDialog::Show(bool show) {
    if (IsWindow())
        ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// Returns 1 once the search is cancelled and 0 otherwise, and on the way brings the transfer line
// up to date. The engine gets here through IsCancelRequested and ProcessReceived before each
// buffer, so the count moves on while records are imported.
int COLSDialog::CheckCancel() {
    if (!m_session)
        return 0;
    if (m_session->IsCancelled())
        return 1;
    if (m_checkCancelKey && IsWindow()) {
        // Let a click on Cancel be seen while the engine works; the import timer waits
        // meanwhile so that it cannot run inside the import it would start.
        StopTimer();
        UiContext::Get().PumpMessages();
        const bool cancelled = m_session->IsCancelled();
        // The timer starts again after a cancel too, because OnTimer is what hides the window once
        // the session is idle.
        StartTimer();
        if (cancelled)
            return 1;
    }
    // The line is rewritten only when the count has changed. Before the first record both counts
    // are 0 and the initial text stays.
    const int current = m_session->GetImportedCount();
    if (current == m_shownCount)
        return 0;
    // The number found is preferred; the size of the chosen range stands in when that number is 0.
    int expected = m_session->GetFoundCount();
    if (expected == 0)
        expected = m_session->GetRangeCount();
    m_shownCount = current;
    // For these two values the total is left out. With 20 records imported, an expected count of
    // 120 shows both numbers, while 500 shows only the 20.
    if (expected == 500 || expected == kUnknownCount)
        m_transfer = FilledText(kMsgRetrieved, {std::to_string(current)});
    else
        m_transfer = FilledText(kMsgRetrieving, {std::to_string(current), std::to_string(expected)});
    if (IsWindow())
        SetDlgItemText(kTransferId, m_transfer);
    return 0;
}

void COLSDialog::StartTimer() {
    if (IsWindow())
        SetTimer(kTimerId, kTimerPeriodMs);
}

void COLSDialog::StopTimer() {
    if (IsWindow())
        KillTimer(kTimerId);
}

void COLSDialog::OnTimer(UINT id) {
    if (id != kTimerId)
        return;
    // This call does the importing, so the test below sees the state after the received buffers
    // were worked through.
    if (m_session)
        m_session->ProcessReceived();
    // Both conditions are needed: a session that is idle but still importing must keep its timer,
    // or the buffers left in the queue would wait for another caller.
    if (!m_session || (m_session->IsIdle() && m_session->IsNotImporting())) {
        StopTimer();
        Show(false);
    }
}

void COLSDialog::OnCancel() {
    // The base OnCancel is not called, since this window is modeless and must outlast the click as
    // the engine's display. When idle it is merely hidden; otherwise the session asks the user,
    // and the button is disabled once the cancel is confirmed so that it is not pressed twice.
    if (!m_session || m_session->IsIdle()) {
        Show(false);
        return;
    }
    if (m_session->ConfirmCancel())
        if (CWnd *button = GetDlgItem(IDCANCEL))
            button->EnableWindow(FALSE);
}

// ---- CDlgMaxNumber ----

void CDlgMaxNumber::RegisterTemplate() {
    std::optional<UiDlgTemplate> tpl = NewDialogTemplate(kTemplateId, kRangeCaption, 220, 90);
    if (!tpl)
        return;
    // The prompt and both edit fields start empty; OnInitDialog fills them.
    tpl->Add(UiControlKind::Static, kPromptId, "", 7, 7, 206, 20)
        .Add(UiControlKind::GroupBox, 0, "References' range to retrieve", 7, 30, 150, 30)
        .Add(UiControlKind::Edit, kFromId, "", 14, 42, 40, 12, WS_TABSTOP)
        .Add(UiControlKind::Static, 0, "through", 60, 44, 30, 10)
        .Add(UiControlKind::Edit, kThroughId, "", 95, 42, 40, 12, WS_TABSTOP)
        .Add(UiControlKind::DefPushButton, IDOK, "OK", 163, 30, 50, 14, WS_TABSTOP)
        .Add(UiControlKind::PushButton, IDCANCEL, "Cancel", 163, 48, 50, 14, WS_TABSTOP);
    UiDialogTemplates::Instance().Register(std::move(*tpl));
}

// The upper field starts at the maximum, so OK without any typing takes everything from the first
// number on.
CDlgMaxNumber::CDlgMaxNumber(unsigned from, unsigned maximum, CWnd *parent)
    : CDialog(kTemplateId, parent), m_from(from), m_through(maximum), m_maximum(maximum) {
    RegisterTemplate();
}

BOOL CDlgMaxNumber::OnInitDialog() {
    CDialog::OnInitDialog();
    // The prompt is read only here, so the caller has to set m_prompt before DoModal.
    SetDlgItemText(kPromptId, m_prompt);
    SetDlgItemInt(kFromId, int(m_from));
    SetDlgItemInt(kThroughId, int(m_through));
    return TRUE;
}

void CDlgMaxNumber::OnOK() {
    BOOL fromOk = FALSE, throughOk = FALSE;
    const int from = GetDlgItemInt(kFromId, &fromOk);
    const int through = GetDlgItemInt(kThroughId, &throughOk);
    const int maximum = int(m_maximum);
    // From is checked before through, so when both are wrong the cursor goes to from. With a
    // maximum of 40, the entries 0, 41 and text that is no number are refused, while 1 and 40
    // pass.
    for (auto [ok, value, id] :
         {std::tuple{fromOk, from, kFromId}, std::tuple{throughOk, through, kThroughId}}) {
        if (!ok || value < 1 || value > maximum) {
            UiMessageBox(FilledText(kMsgRangeBounds, {std::to_string(maximum)}), MB_OK | MB_ICONEXCLAMATION);
            GotoDlgCtrl(GetDlgItem(id));
            return;
        }
    }
    // Equal numbers are allowed: 7 through 7 fetches one record.
    if (through < from) {
        UiMessageBox(kMsgRangeOrder, MB_OK | MB_SETFOREGROUND);
        GotoDlgCtrl(GetDlgItem(kThroughId));
        return;
    }
    // The members change only after every check has passed, so a refused entry or Cancel leaves
    // the earlier values in place.
    m_from = unsigned(from);
    m_through = unsigned(through);
    CDialog::OnOK();
}

// ---- CInetStatusLogDlg ----

void CInetStatusLogDlg::RegisterTemplate() {
    std::optional<UiDlgTemplate> tpl = NewDialogTemplate(kTemplateId, kLogCaption, 320, 220);
    if (!tpl)
        return;
    tpl->Add(UiControlKind::Static, 0, "Show:", 7, 9, 25, 10)
        .Add(UiControlKind::ComboBox, kShowId, "", 35, 7, 120, 60, CBS_DROPDOWNLIST | WS_TABSTOP)
        .Add(UiControlKind::DefPushButton, IDOK, "Close", 263, 7, 50, 14, WS_TABSTOP)
        .Add(UiControlKind::PushButton, kPrintId, "&Print", 207, 7, 50, 14, WS_TABSTOP)
        .Add(UiControlKind::Edit, kTextId, "", 7, 27, 306, 186,
             ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP);
    UiDialogTemplates::Instance().Register(std::move(*tpl));
}

// The logs are not owned and must outlive the dialog. Either pointer may be null; ShowLog then
// shows an empty text.
CInetStatusLogDlg::CInetStatusLogDlg(CStatusMessageLog *statusLog, CStatusMessageLog *recordLog, CWnd *parent)
    : CDialog(kTemplateId, parent), m_logs{statusLog, recordLog} {
    RegisterTemplate();
    MapCommand(kShowId, [this] {
        // Anything but the second entry, including no selection (-1), shows the status log.
        if (auto *box = dynamic_cast<CComboBox *>(GetDlgItem(kShowId)))
            ShowLog(box->GetCurSel() == 1 ? 1 : 0);
    });
    MapCommand(kPrintId, [this] { OnPrint(); });
}

BOOL CInetStatusLogDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (auto *box = dynamic_cast<CComboBox *>(GetDlgItem(kShowId))) {
        // The order of the entries must match m_logs, because the selected position is used as its
        // index.
        box->AddString("Status Messages");
        box->AddString("Record Data");
        box->SetCurSel(m_index);
    }
    // The index survives from the last showing, so a dialog opened again returns to the same log
    // and reads it afresh.
    ShowLog(m_index);
    return TRUE;
}

void CInetStatusLogDlg::ShowLog(int index) {
    m_index = index == 1 ? 1 : 0;
    // The text is a snapshot taken now; lines logged later appear only after the next ShowLog, and
    // OnPrint prints this same snapshot.
    m_text = m_logs[m_index] ? m_logs[m_index]->ReadAll() : std::string();
    if (IsWindow()) {
        SetDlgItemText(kTextId, m_text);
        if (CWnd *print = GetDlgItem(kPrintId))
            print->EnableWindow(!m_text.empty());
    }
}

void CInetStatusLogDlg::OnPrint() {
    // An empty log returns before the printer is asked for.
    if (m_text.empty() || !UiContext::Get().Prompts().ChoosePrinter(kLogCaption))
        return;
    PrintLogText(kLogCaption, m_text);
}

int PrintLogText(const std::string &title, const std::string &text) {
    if (text.empty())
        return 0;
    CDC dc(CDC::Printer);
    if (dc.StartDoc(title) <= 0)
        return 0;
    // A fixed-pitch face of 8 points, lines cut where they reach the right margin.
    UiFont font;
    font.face = "Courier New";
    // A negative height asks for the character height without internal leading. At 600 dots per
    // inch this is -4800 / 72 = -66.
    font.height = -(8 * dc.GetDeviceCaps(LOGPIXELSY)) / 72;
    dc.SelectFont(font);
    UiTextMetrics tm{};
    // The metrics are those of the selected font, so this must follow SelectFont.
    dc.GetTextMetrics(&tm);
    const int lineHeight = std::max(1, tm.tmHeight + tm.tmExternalLeading);
    // Half an inch, used on all four sides: at 600 dots per inch 300 dots, which leaves 4200 of a
    // width of 4800.
    const int margin = dc.GetDeviceCaps(LOGPIXELSX) / 2;
    const int width = dc.GetDeviceCaps(HORZRES) - 2 * margin;
    const int height = dc.GetDeviceCaps(VERTRES) - 2 * margin;
    // One character's width serves for all because the face is fixed-pitch: 4200 dots at 40 per
    // character give 105 per line. The lower bounds of 1 prevent a division by zero and keep the
    // cutting loop below moving forward.
    const size_t perLine = size_t(std::max(1, width / std::max(1, int(dc.GetTextExtent("M").cx))));
    const int linesPerPage = std::max(1, height / lineHeight);

    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The body runs at least once, so an empty line still takes up a line on the page. With
        // 105 per line, a line of 250 characters becomes 105, 105 and 40.
        do {
            lines.push_back(line.substr(0, perLine));
            line.erase(0, std::min(perLine, line.size()));
        } while (!line.empty());
        // A newline at the very end adds no further line, since the position then equals the
        // text's size.
        at = end == std::string::npos ? text.size() : end + 1;
    }
    int pages = 0;
    // Each step is one page: 130 lines at 60 per page give pages of 60, 60 and 10.
    for (size_t first = 0; first < lines.size(); first += size_t(linesPerPage)) {
        dc.StartPage();
        ++pages;
        for (size_t i = first; i < std::min(lines.size(), first + size_t(linesPerPage)); ++i)
            dc.TextOut(margin, margin + int(i - first) * lineHeight, lines[i]);
        dc.EndPage();
    }
    dc.EndDoc();
    // The finished device context is handed over here and must not be used afterwards.
    UiPrinter::Instance().Add(std::move(dc));
    return pages;
}

} // namespace online
