// The course of an online search shared by every kind of session.
#include "OnlineSession.h"

#include "CapFolders.h"
#include "CapModel.h"
#include "CapUIBinding.h"
#include "OnlineDialogs.h"
#include "OnlineStrings.h"
#include "OnlineText.h"
#include "RetSettings.h"
#include "RetrieveIds.h"
#include "ui_app.h"
#include "ui_context.h"
#include "ui_frame.h"

#include <chrono>

namespace online {

namespace {

constexpr UINT kPumpTimerId = 0x5A39;
// The interval at which PumpLibrary runs while the pump timer is set.
constexpr UINT kPumpPeriodMs = 50;

// The engine the sessions import with: the program's engine that can also be told which
// filter reads the next buffer (a search of several hosts may bring several formats).
class COnlineParse : public CCapUIParse {
public:
    // A null filter leaves the present one in use.
    void UseFilter(CCapService *filter) {
        if (filter)
            fFilter = filter;
    }
};

// The longest time WaitForAssociations goes on waiting, in milliseconds.
constexpr int kStopWaitMs = 10000;

} // namespace

std::string ChosenDatabaseValue(int index) {
    return FilledText(kValChosenDatabase, {std::to_string(index)});
}

// Only neighbouring entries are compared, so the databases of one host must stand together. The
// pairs (A, x), (A, y), (B, z) give "A: x, y; B: z" after the caption, whereas the order A, B, A
// would name A twice.
std::string HostsCaption(const std::vector<std::pair<std::string, std::string>> &databases) {
    std::string text;
    for (size_t i = 0; i < databases.size(); ++i) {
        const auto &[host, description] = databases[i];
        if (i == 0 || host != databases[i - 1].first) {
            if (!text.empty())
                text += "; ";
            text += host + ": ";
        } else {
            text += ", ";
        }
        text += description;
    }
    return kHostsCaption + text;
}

COnLineSession::COnLineSession(CFrameWnd *frame) : m_frame(frame) {
    m_statusLog.Open();
    m_recordLog.Open();
}

COnLineSession::~COnLineSession() {
    // Users go before what they use: the write bracket refers to the database, the engine to a
    // filter and to the status window as its display, and the log dialog to the two logs.
    m_write.reset();
    m_engine.reset();
    m_filters.clear();
    m_logDialog.reset();
    m_status.reset();
}

int COnLineSession::GetTargetDatabaseId() const {
    return m_database ? m_database->GetId() : -1;
}

bool COnLineSession::AttachDatabase(TDBMDataBase *db) {
    m_database = db;
    m_status.reset();
    // The window comes before PrepareImport because MakeEngine passes it to the engine as its
    // display.
    m_status = std::make_unique<COLSDialog>(this);
    m_status->CreateOver(m_frame, GetTitle());
    const bool ok = PrepareImport();
    if (ok) {
        m_statusLog.Clear();
        m_recordLog.Clear();
        // The log dialog is made once and kept for later databases; its logs are emptied above
        // instead.
        if (!m_logDialog)
            m_logDialog = std::make_unique<CInetStatusLogDlg>(&m_statusLog, &m_recordLog, m_frame);
    }
    return ok;
}

// True means the search went on to the import, whose end FinishImport reports. Every other way out
// falls through to the common ending, which closes the search, hides the window and tells the
// frame. The cancel state is asked again after each step, since the user may have cancelled during
// it.
bool COnLineSession::RunSearch() {
    m_searching = false;
    if (m_status)
        m_status->Show(true);
    if (StartSearch()) {
        // Marks that EndSearch is still due. ReportNoDocuments calls it itself and clears the
        // mark, so the ending below does not repeat it after a search without hits.
        m_searching = true;
        if (!IsCancelled()) {
            const int hits = GetHitCount();
            // A negative count ends the search without the message for no documents.
            if (hits >= 0 && !IsCancelled()) {
                if (hits < 1) {
                    ReportNoDocuments();
                } else {
                    int first = 1, last = hits;
                    if (ChooseRange(first, last) && !IsCancelled()) {
                        BeginImport();
                        return true;
                    }
                }
            }
        }
    }
    if (m_searching) {
        EndSearch();
        m_searching = false;
    }
    if (m_status)
        m_status->Show(false);
    NotifySearchEnded();
    return false;
}

bool COnLineSession::ChooseRange(int &first, int &last) {
    // With this setting on, the user is not asked: the range starts at 1 and ends at the stored
    // count, or at the number of hits when none is stored.
    if (retset::GetInt(kSecInternetSearch, kValDisplayResult, 0) != 0) {
        last = retset::GetInt(kSecInternetSearch, kValDisplayCount, last);
        first = 1;
        return true;
    }
    CDlgMaxNumber dlg(unsigned(first), unsigned(last), m_frame);
    dlg.m_prompt = FilledText(kMsgFoundReferences, {std::to_string(last)});
    if (dlg.DoModal() != IDOK)
        return false;
    // The caller's values change only after OK.
    first = int(dlg.m_from);
    last = int(dlg.m_through);
    return true;
}

void COnLineSession::MakeEngine() {
    // The engine must be a COnlineParse, as ImportBuffer casts to that type to switch filters.
    auto engine = std::make_unique<COnlineParse>();
    engine->SetDisplay(m_status.get());
    engine->fScanForKeywords = 0;
    engine->fCheckDuplicates = 0;
    // Only a starting value; OpenImport sets it again from the user's settings.
    engine->fNumericRefIDs = 1;
    engine->fSortKeywords = 0;
    m_engine = std::move(engine);
}

bool COnLineSession::LoadFilter(const std::string &name, const std::string &path) {
    // The name alone is the key: a second call with the same name succeeds without looking at the
    // path.
    if (m_filters.count(name))
        return true;
    auto filter = std::make_unique<CCapService>();
    if (filter->Load(path) != 0) {
        filter->Clear();
        return false;
    }
    // The first filter loaded is the one BeginImport starts with. The pointer stays valid when the
    // owner is moved into the map, since the filter itself does not move.
    if (!m_firstFilter)
        m_firstFilter = filter.get();
    m_filters[name] = std::move(filter);
    return true;
}

bool COnLineSession::LoadDatabaseFilter(const std::string &format, const std::string &path,
                                        const std::string &host, const std::string &database) {
    if (FindFilter(format) || LoadFilter(format, path))
        return true;
    UiMessageBox(FilledText(kMsgFilterMissing, {path, host, database}), MB_OK | MB_ICONEXCLAMATION);
    // One missing filter gives up the whole preparation, including the filters already loaded and
    // the engine.
    ReleaseImport();
    return false;
}

CCapService *COnLineSession::FindFilter(const std::string &name) const {
    auto it = m_filters.find(name);
    return it == m_filters.end() ? nullptr : it->second.get();
}

void COnLineSession::ReleaseImport() {
    for (auto &entry : m_filters)
        entry.second->Clear();
    m_filters.clear();
    // Left standing, this pointer would refer to a destroyed filter, and LoadFilter would not
    // replace it because it sets only a null one.
    m_firstFilter = nullptr;
    m_engine.reset();
}

int COnLineSession::StartEngine(CCapService *filter, int64_t expected) {
    // A missing part gives -1, which BeginImport treats like any other nonzero engine result.
    if (!m_engine || !filter || !m_database)
        return -1;
    return m_engine->BeginImport(filter, m_database, expected);
}

bool COnLineSession::BeginImport() {
    // Set for each import so that ProcessReceived announces its first results once.
    m_firstBatch = true;
    const int rc = StartEngine(m_firstFilter, GetRangeCount());
    m_importing = rc == 0;
    if (rc != 0) {
        // No import can run: nothing holds the database, and the window is told the
        // search ended so that it does not wait for references.
        if (m_engine)
            m_engine->EndImport(0);
        ReleaseImport();
        UiMessageBox(kMsgCaptureInit, MB_OK | MB_ICONEXCLAMATION);
        if (m_status)
            m_status->StartTimer();
        return false;
    }
    // Reached only after the engine has started, so the write bracket is never opened for an
    // import that could not begin.
    OpenImport();
    return true;
}

void COnLineSession::OpenImport() {
    // A stored mode of 0, also the default, turns numeric reference IDs on; any other mode turns
    // them off.
    if (m_engine)
        m_engine->fNumericRefIDs = retset::GetInt(kSecReferenceEdit, kValRefIdMode, 0) == 0 ? 1 : 0;
    // The bracket stays open across all buffers until FinishImport ends it.
    if (m_database)
        m_write = std::make_unique<TDBMWriteBracket>(*m_database);
    if (m_status)
        m_status->StartTimer();
}

void COnLineSession::QueueBuffer(std::string text) {
    // Nothing is imported here. The buffer waits for the status timer, PumpLibrary or
    // FinishImport, and the buffers are taken in the order they came.
    m_queue.push_back(std::move(text));
}

int COnLineSession::ImportBuffer(const std::string &text) {
    const size_t formatAt = m_formatAt;
    if (!m_engine)
        return 0;
    // The format name stands in the buffer from m_formatAt to the end of that line. With an offset
    // of 6, "12345 ABC \r\n" gives "ABC" once the trailing space and return are removed. An offset
    // beyond the text, or a name without a loaded filter, leaves the current filter in use.
    if (formatAt < text.size()) {
        const size_t end = text.find('\n', formatAt);
        std::string format =
            text.substr(formatAt, end == std::string::npos ? std::string::npos : end - formatAt);
        while (!format.empty() && (format.back() == '\r' || format.back() == ' '))
            format.pop_back();
        if (CCapService *filter = FindFilter(format))
            static_cast<COnlineParse *>(m_engine.get())->UseFilter(filter);
    }
    // Imported() is a running total, so the buffer's own share is the difference.
    const int before = m_engine->Imported();
    int position = 0;
    // The engine asks its display about a cancel, and that pumps messages. A pump timer message
    // may then arrive in ProcessReceived, which turns back because of this flag instead of
    // entering the engine a second time.
    m_inImport = true;
    m_engine->ProcessStream(&text, position, false);
    m_inImport = false;
    return m_engine->Imported() - before;
}

// Unlike ProcessReceived, this does not ask about a cancel, which lets FinishImport store what had
// arrived before one.
void COnLineSession::DrainQueue() {
    while (!m_queue.empty() && m_importing) {
        std::string text = std::move(m_queue.front());
        m_queue.pop_front();
        ImportBuffer(text);
    }
}

void COnLineSession::ProcessReceived() {
    // A message pumped during an import or a cancel check: the running walk goes on.
    if (m_inImport || m_inProcess)
        return;
    m_inProcess = true;
    if (m_firstBatch && !m_queue.empty()) {
        // Cleared before the call, so the first results are announced once per import.
        m_firstBatch = false;
        NotifyFirstResults();
    }
    while (m_importing && !m_queue.empty()) {
        // On a cancel the buffer is still in the queue, where FinishImport finds it.
        if (m_status && m_status->CheckCancel())
            break;
        // The cancel check may have pumped messages that changed the queue, so it is tested again
        // before front() is used.
        if (m_queue.empty())
            break;
        std::string text = std::move(m_queue.front());
        m_queue.pop_front();
        ImportBuffer(text);
    }
    m_inProcess = false;
}

// Does nothing unless an import is running, so a second call has no effect. The queue is drained
// while m_importing is still true, since DrainQueue stops without it, and the engine ends its
// import before the write bracket is closed.
void COnLineSession::FinishImport(bool quiet) {
    if (!m_importing || !m_database)
        return;
    // What arrived is kept, also after a cancel: only what never came is missing.
    DrainQueue();
    m_importing = false;
    if (m_engine)
        m_engine->EndImport(0);
    const int endCode = m_write ? m_write->End() : 0;
    m_write.reset();
    ReleaseImport();
    m_queue.clear();
    // Shown after everything is released, so messages handled while the box is open find no import
    // to continue.
    if (endCode != 0)
        UiMessageBox("The references found could not all be stored (error " + std::to_string(endCode) + ").",
                     MB_OK | MB_ICONEXCLAMATION);
    if (!quiet)
        NotifySearchEnded();
}

int COnLineSession::GetImportedCount() const {
    // The count drops to 0 when ReleaseImport lets the engine go, so it has to be read before
    // that.
    return m_engine ? m_engine->Imported() : 0;
}

void COnLineSession::ReportNoDocuments() {
    ShowMessageAndEnd(kMsgNoDocuments);
}

void COnLineSession::ShowMessageAndEnd(const std::string &text) {
    if (m_status)
        m_status->Show(false);
    // Cleared here because the search is ended on the next line and RunSearch would otherwise end
    // it again.
    m_searching = false;
    EndSearch();
    UiMessageBox(text, MB_OK);
}

void COnLineSession::SetStatusText(const std::string &line) {
    if (m_status)
        m_status->SetCommunicationText(line);
}

void COnLineSession::SuspendActivity() {
    if (m_status)
        m_status->StopTimer();
}

void COnLineSession::ResumeActivity() {
    if (m_status)
        m_status->StartTimer();
}

// The result says whether the search is cancelled, so a repeated call answers true without asking
// again. The timer rests while the question is open, which keeps OnTimer from importing or hiding
// the window behind it.
bool COnLineSession::ConfirmCancel() {
    if (!IsBusy())
        return false;
    if (IsCancelled())
        return true;
    SuspendActivity();
    if (UiMessageBox(kMsgConfirmCancel, MB_YESNO | MB_ICONQUESTION) == IDYES) {
        // Set before EndSearch so that whatever runs while the search closes already sees the
        // cancel.
        SetCancelled(true);
        EndSearch();
    }
    // Needed after either answer: after No the import goes on, and after Yes the timer hides the
    // window once the session is idle.
    ResumeActivity();
    return IsCancelled();
}

void COnLineSession::ShowSessionLog() {
    // The dialog exists only after an AttachDatabase that succeeded.
    if (!m_logDialog) {
        UiMessageBox(kMsgNoSessionLog, MB_OK);
        return;
    }
    m_logDialog->DoModal();
}

void COnLineSession::NotifySearchEnded() {
    if (!m_database)
        return;
    // Only the low 16 bits are sent, so 65537 arrives as 1 and the receiver must compare ids in
    // the same width.
    const WPARAM id = WPARAM(uint16_t(m_database->GetId()));
    if (m_frame && m_frame->IsWindow())
        m_frame->SendMessage(retwin::kMsgOnlineSearchEnded, id, 0);
}

void COnLineSession::PumpLibrary(int timeoutMs) {
    // A call that arrives while library messages are already being run returns at once rather than
    // nesting.
    if (m_inLibraryCall)
        return;
    m_inLibraryCall = true;
    RunLibraryMessages(timeoutMs);
    m_inLibraryCall = false;
    // Runs after the flag is cleared, so what the library just delivered is imported without
    // waiting for the status timer.
    ProcessReceived();
}

void COnLineSession::WaitForAssociations(const std::function<bool()> &running) {
    // The steady clock keeps the limit right when the system time is changed. The limit is checked
    // between slices of 50 ms, so the wait can run slightly over it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStopWaitMs);
    // The earlier value is put back at the end rather than false, because a wait begun inside
    // PumpLibrary must leave that call's guard standing.
    const bool outer = m_inLibraryCall;
    m_inLibraryCall = true;
    while (running() && std::chrono::steady_clock::now() < deadline)
        RunLibraryMessages(50);
    m_inLibraryCall = outer;
}

void COnLineSession::StartPumpTimer() {
    // The callback holds this session, so StopPumpTimer has to run before the session is
    // destroyed. The wait of 0 is meant to keep each tick short.
    m_pumpTimer = UiContext::Get().SetTimer(0, kPumpTimerId, kPumpPeriodMs,
                                            [this](HWND, UINT, std::uint64_t) { PumpLibrary(0); }) != 0;
}

void COnLineSession::StopPumpTimer() {
    // Kills the timer only if it was set, so repeated calls do no harm.
    if (m_pumpTimer)
        UiContext::Get().KillTimer(0, kPumpTimerId);
    m_pumpTimer = false;
}

void COnLineSession::NotifyFirstResults() {
    // Sent rather than posted, so the frame has dealt with it before ProcessReceived imports the
    // first buffer.
    if (m_frame && m_frame->IsWindow())
        m_frame->SendMessage(WM_USER + 1, 1, 0);
}

} // namespace online
