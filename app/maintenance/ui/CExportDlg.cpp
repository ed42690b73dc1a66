#include "CExportDlg.h"

#include "ExportRun.h"
#include "database/access/CDBHDatabase.h"
#include "database/access/CDBHDatabaseList.h"
#include "ui_app.h"
#include "ui_commonctrls.h"
#include "ui_context.h"
#include "ui_controls.h"
#include "ui_dlgtemplate.h"
#include "ui_newdlgtemplate.h"
#include "ui_prompt.h"

using namespace exportdlg;

namespace {

using K = UiControlKind;
constexpr DWORD kTab = WS_TABSTOP;

const char *const kFormatNames[5] = {"&VUZ", "ME&DLARS", "&Comma Delimited", "&Tab Delimited", "&XML"};
const char *const kChoiceNames[4] = {"&Highlighted reference(s)", "&Marked reference(s)",
                                     "&Unmarked reference(s)", "&All references in list"};

void RegisterTemplate() {
    RegisterDialogTemplate(kTemplateId, "Export References", 260, 176, [&](UiDlgTemplate &t) {
        t.Add(K::Static, 14768, "&File name:", 7, 9, 40, 8)
            .Add(K::Edit, kFileName, "", 48, 7, 128, 12, kTab | ES_AUTOHSCROLL)
            .Add(K::PushButton, kBrowse, "...", 180, 6, 16, 14, kTab)
            .Add(K::GroupBox, 14769, "Output format", 7, 26, 90, 80);
        for (int i = 0; i < 5; ++i)
            t.Add(K::RadioButton, kFormats[i], kFormatNames[i], 14, 39 + 13 * i, 78, 10,
                  i == 0 ? kTab | WS_GROUP : 0);
        t.Add(K::GroupBox, 14770, "References options", 103, 26, 150, 80);
        for (int i = 0; i < 4; ++i)
            t.Add(K::RadioButton, kChoices[i], kChoiceNames[i], 110, 39 + 15 * i, 138, 10,
                  i == 0 ? kTab | WS_GROUP : 0);
        t.Add(K::GroupBox, 14764, "Progress", 7, 112, 246, 42)
            .Add(K::Progress, kProgress, "", 14, 125, 232, 10)
            .Add(K::Static, 14766, "Exporting Ref ID:", 14, 140, 62, 8)
            .Add(K::Static, kRefId, "", 78, 140, 168, 8)
            .Add(K::DefPushButton, IDOK, "Export", 80, 158, 50, 14, kTab)
            .Add(K::PushButton, IDCANCEL, "Close", 136, 158, 50, 14, kTab)
            .Add(K::PushButton, 57670, "Help", 192, 158, 50, 14, kTab);
    });
}

void Enable(CDialog &dlg, UINT id, bool enable) {
    if (CWnd *w = dlg.GetDlgItem(id))
        w->EnableWindow(enable);
}

bool IsEnabled(const CDialog &dlg, UINT id) {
    CWnd *w = dlg.GetDlgItem(id);
    return w && w->IsWindowEnabled();
}

} // namespace

CExportDlg::CExportDlg(CDBHDatabaseList &list, uint16_t databaseId, std::vector<int> highlighted,
                       CExportHooks hooks, CWnd *parent)
    : CDialog(kTemplateId, parent), m_list(list), m_id(databaseId), m_highlighted(std::move(highlighted)),
      m_hooks(std::move(hooks)) {
    RegisterTemplate();
    if (m_hooks.read)
        m_settings = m_hooks.read();
    if (m_settings.format < 0 || m_settings.format > 4)
        m_settings.format = 0;
    MapCommand(kBrowse, [this] { OnBrowse(); });
    MapNotify(kFileName, EN_CHANGE, [this] { Enable(*this, IDOK, !GetDlgItemText(kFileName).empty()); });
}

BOOL CExportDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(kFileName, m_settings.fileName);
    CheckRadioButton(kFormats[0], kFormats[4], kFormats[m_settings.format]);
    const bool anyMarked = m_list.GetMarkedCount(m_id, 1) > 0;
    const bool anyUnmarked = m_list.GetMarkedCount(m_id, 0) > 0;
    const int choice = EffectiveReferenceOption(m_settings.referenceOption, anyMarked, anyUnmarked);
    CheckRadioButton(kChoices[0], kChoices[3], kChoices[choice]);
    EnableControls(false);
    Enable(*this, IDOK, !m_settings.fileName.empty());
    return TRUE;
}

void CExportDlg::EnableControls(bool running) {
    m_running = running;
    for (UINT id : {14768u, kFileName, kBrowse, 14769u, 14770u, UINT(IDOK), 57670u})
        Enable(*this, id, !running);
    for (UINT id : kFormats)
        Enable(*this, id, !running);
    const bool anyMarked = m_list.GetMarkedCount(m_id, 1) > 0;
    const bool anyUnmarked = m_list.GetMarkedCount(m_id, 0) > 0;
    Enable(*this, kChoices[0], !running);
    Enable(*this, kChoices[1], !running && anyMarked);
    Enable(*this, kChoices[2], !running && anyUnmarked);
    Enable(*this, kChoices[3], !running);
    for (UINT id : {14764u, kProgress, 14766u, kRefId})
        Enable(*this, id, running);
    SetDlgItemText(IDCANCEL, running ? "Cancel" : "Close");
}

int CExportDlg::CheckedIndex(const UINT *ids, int count) const {
    for (int i = 0; i < count; ++i)
        if (IsDlgButtonChecked(ids[i]))
            return i;
    return 0;
}

void CExportDlg::OnBrowse() {
    UiFileRequest req;
    req.kind = UiFileRequest::Save;
    req.title = "Specify Export File Name";
    req.filter = "Text files (*.txt)|*.txt|All files (*.*)|*.*||";
    req.owner = GetSafeHwnd();
    for (;;) {
        UiFileAnswer answer = UiContext::Get().Prompts().ChooseFile(req);
        if (!answer.ok || answer.paths.empty())
            return;
        std::string full;
        const ExportStatus status = CheckOutputFile(answer.paths.front(), full);
        if (status == ExportStatus::kFileExists) {
            ExportRunResult shown;
            shown.status = status;
            shown.path = full;
            UiMessageBox(ExportMessage(shown), MB_OK | MB_ICONINFORMATION);
            continue; // the chooser stays open for another name
        }
        SetDlgItemText(kFileName, full.empty() ? answer.paths.front() : full);
        return;
    }
}

std::vector<uint32_t> CExportDlg::RecordsOf(int choice) const {
    std::vector<uint32_t> records;
    auto take = [&](int position) {
        TDBMRecNum rec;
        if (m_list.GetRecNumAt(m_id, position, rec, 1) == 0)
            records.push_back(rec.Get() & 0x0FFFFFFFu);
    };
    const int count = m_list.GetRecordCount(m_id);
    switch (choice) {
    case 0:
        for (int position : m_highlighted)
            if (position >= 0 && position < count)
                take(position);
        break;
    case 1:
    case 2:
        for (int position = 0; position < count; ++position)
            if ((m_list.IsMarked(m_id, position) != 0) == (choice == 1))
                take(position);
        break;
    default:
        for (int position = 0; position < count; ++position)
            take(position);
    }
    return records;
}

void CExportDlg::OnOK() {
    if (m_running)
        return;
    CDBHDatabase *db = nullptr;
    if (m_list.GetDatabase(m_id, db) != 0 || !db)
        return;
    const int format = CheckedIndex(kFormats, 5);
    const int choice = CheckedIndex(kChoices, 4);
    const std::string name = AddExportExtension(GetDlgItemText(kFileName), format);
    std::string full;
    if (const ExportStatus status = CheckOutputFile(name, full); status != ExportStatus::kCompleted) {
        ExportRunResult shown;
        shown.status = status;
        shown.path = full.empty() ? name : full;
        UiMessageBox(ExportMessage(shown), MB_OK | MB_ICONINFORMATION);
        if (CWnd *edit = GetDlgItem(kFileName))
            edit->SetFocus();
        return;
    }
    const std::vector<uint32_t> records = RecordsOf(choice);
    auto *progress = DynamicDowncast<CProgressCtrl>(GetDlgItem(kProgress));
    if (progress)
        progress->SetRange(0, static_cast<int>(records.size()));
    EnableControls(true);
    m_cancelPressed = false;
    ExportRunResult result = RunExport(*db, full, format, records, [&](int done, const std::string &refId) {
        if (progress)
            progress->SetPos(done);
        SetDlgItemText(kRefId, refId);
        UiContext::Get().PumpMessages();
        if (!m_cancelPressed)
            return true;
        m_cancelPressed = false;
        return UiMessageBox("Are you sure you want to cancel Export?", MB_YESNO | MB_ICONQUESTION) != IDYES;
    });
    EnableControls(false);
    UiMessageBox(ExportMessage(result), MB_OK | (result.status == ExportStatus::kCompleted ||
                                                         result.status == ExportStatus::kCancelled
                                                     ? MB_ICONINFORMATION
                                                     : MB_ICONEXCLAMATION));
    if (result.status != ExportStatus::kCompleted && result.status != ExportStatus::kCancelled &&
        result.status != ExportStatus::kNothingToExport)
        return; // the dialog stays open for another file
    m_settings = {result.path.empty() ? full : result.path, format, choice};
    if (m_hooks.write)
        m_hooks.write(m_settings);
    EndDialog(IDOK);
}

void CExportDlg::OnCancel() {
    if (m_running) {
        m_cancelPressed = true; // the run asks at its next reference
        return;
    }
    CDialog::OnCancel();
}
