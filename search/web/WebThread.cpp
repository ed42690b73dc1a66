// The search worker of one association.
#include "WebThread.h"

#include "IWeb.h"
#include "MemFileList.h"
#include "Query.h"
#include "TamsellInternet.h"
#include "WebAssocManager.h"
#include "WebHostDefs.h"
#include "WebMessages.h"
#include "WebStrings.h"

#include <chrono>
#include <cstring>

namespace ZMoravel {

namespace {

std::atomic<CRequestInformation *> g_request{nullptr};

void CopyLimited(char (&dst)[256], const std::string &src) {
    size_t n = std::min(src.size(), sizeof dst - 1);
    std::memcpy(dst, src.data(), n);
    dst[n] = '\0';
}

} // namespace

CRequestInformation *SetRequestInfo(CRequestInformation *request) {
    g_request.store(request);
    return request;
}

CRequestInformation *GetRequestInfo() {
    return g_request.load();
}

CWebThread::CWebThread(IWeb::IHost *host, CHost *record, WindowHandle messageWindow,
                       WindowHandle controlWindow, CAssociation *association, bool test)
    : m_msgWnd(messageWindow), m_ctlWnd(controlWindow), m_association(association), m_host(host),
      m_record(record), m_test(test) {
    if (m_host)
        m_host->AddRef();
    m_name = record->definitionName;
    m_address = record->address;
    m_port = record->port;
    m_userRequired = record->userRequired;
    m_passwordRequired = record->passwordRequired;
    m_userName = record->userName;
    m_password = record->password;
}

CWebThread::~CWebThread() {
    if (m_thread.joinable())
        m_thread.join();
    if (m_database)
        m_database->Release();
    if (m_host)
        m_host->Release();
}

bool CWebThread::Start() {
    try {
        m_thread = std::thread([this] { Run(); });
    } catch (const std::system_error &) {
        return false;
    }
    return true;
}

void CWebThread::Join() {
    while (!m_ended.load())
        PumpWindowMessages(10);
    if (m_thread.joinable())
        m_thread.join();
}

// ---- operations of the caller's thread ----

int32_t CWebThread::StartSearch(IWeb::IDatabase *database) {
    if (m_state.load() != kIdle || m_quit.load())
        return 0;
    if (database)
        database->AddRef();
    std::string capture = database ? TakeText(database->GetCaptureFormat()) : std::string();
    {
        std::lock_guard lk(m_dbMu);
        if (m_database)
            m_database->Release();
        m_database = database;
        m_captureFormat = capture;
    }
    m_finish.store(false);
    m_command.store(kSearchRequested);
    Wake();
    return 1;
}

void CWebThread::Pause() {
    int32_t expected = kRetrieving;
    m_command.compare_exchange_strong(expected, kPaused);
}

void CWebThread::Resume() {
    m_command.store(kRetrieving);
    Wake();
}

// Threads cannot be stopped from outside here: a suspended worker holds at its next
// step until it is resumed.
void CWebThread::Suspend() {
    m_suspended.store(true);
}

void CWebThread::ResumeThread() {
    m_suspended.store(false);
    Wake();
}

void CWebThread::Quit() {
    m_quit.store(true);
    Wake();
}

int32_t CWebThread::NotifyReady() {
    if (m_msgWnd.load() == 0)
        return 0;
    m_notifyReady.store(true);
    Wake();
    return 1;
}

void CWebThread::Wake() {
    std::lock_guard lk(m_wakeMu);
    m_wake.notify_all();
}

void CWebThread::WaitForWork(int ms) {
    std::unique_lock lk(m_wakeMu);
    m_wake.wait_for(lk, std::chrono::milliseconds(ms));
}

// ---- reports ----

void CWebThread::SendStatus(const std::string &text, uint32_t message) {
    WindowHandle w = m_msgWnd.load();
    if (w == 0 || !IsWindowAlive(w))
        return;
    StatusRecord rec;
    rec.host = m_host;
    rec.text = text.c_str();
    SendWindowMessage(w, message, 0, reinterpret_cast<intptr_t>(&rec));
}

void CWebThread::SignalRecord(int32_t value) {
    WindowHandle w = m_msgWnd.load();
    if (w == 0 || !IsWindowAlive(w))
        return;
    StatusRecord rec;
    rec.host = m_host;
    {
        std::lock_guard lk(m_dbMu);
        rec.database = m_database;
    }
    rec.value = value;
    SendWindowMessage(w, WebMsg::Record, 0, reinterpret_cast<intptr_t>(&rec));
}

void CWebThread::PostControl(uint32_t message, uintptr_t wParam) {
    if (m_ctlWnd != 0)
        PostWindowMessage(m_ctlWnd, message, wParam, reinterpret_cast<intptr_t>(m_association));
}

bool CWebThread::Cancelled() {
    if (m_quit.load())
        return true;
    if (m_proxy && m_proxy->IsCancelled()) {
        m_quit.store(true);
        return true;
    }
    return false;
}

// ---- the loop ----

void CWebThread::Run() {
    m_state.store(kConnect);
    m_idleTimer.Restart();
    while (!m_quit.load()) {
        while (m_suspended.load() && !m_quit.load())
            WaitForWork(100);
        if (m_quit.load())
            break;
        switch (m_state.load()) {
        case kConnect:
            StepConnect();
            break;
        case kOpen:
            StepOpen();
            break;
        case kSearch:
            StepSearch();
            break;
        case kIdle:
            StepIdle();
            break;
        case kRetrieve:
            if (StepRetrieve())
                m_state.store(kIdle);
            else
                m_quit.store(true);
            break;
        default:
            m_state.store(kIdle);
            break;
        }
    }
    if (m_command.load() != kNoCommand) {
        SendStatus(LoadWebString(WebStr::SearchFinished));
        m_command.store(kNoCommand);
        m_finish.store(false);
        PostControl(WebMsg::SearchDone, 0);
    }
    PostControl(WebMsg::SearchDone, 1);
    if (m_state.load() > kSearch) {
        SendStatus(LoadWebString(WebStr::Closing));
        m_state.store(kClosing);
    }
    if (m_internet)
        m_internet->Close();
    m_internet.reset();
    PostControl(WebMsg::WorkerEnded, 0);
    m_state.store(kConnect);
    m_ended.store(true);
}

void CWebThread::StepConnect() {
    SendStatus(FormatWebString(WebStr::Connecting, m_address.c_str(), m_port));
    m_request = GetRequestInfo();
    m_proxy = m_request ? m_request->GetProxy() : nullptr;
    if (!m_proxy && !m_test) {
        // Without a request object there is nobody to convert or receive results; a
        // host test needs none.
        SendStatus(LoadWebString(WebStr::InitFailed));
        m_quit.store(true);
        return;
    }
    WindowHandle statusWindow = m_request ? m_request->m_statusWindow : 0;
    auto status = [statusWindow](const std::string &text) {
        if (statusWindow != 0 && IsWindowAlive(statusWindow))
            SendWindowMessage(statusWindow, kWmSetText, 0, reinterpret_cast<intptr_t>(text.c_str()));
    };
    m_internet = std::make_unique<CTamsellInternet>(status, [this] { return Cancelled(); });
    m_state.store(kOpen);
}

void CWebThread::StepOpen() {
    std::string user = m_userRequired ? m_userName : std::string();
    std::string password = m_passwordRequired ? m_password : std::string();
    if ((m_userRequired && user.empty()) || (m_passwordRequired && password.empty())) {
        LoginRequest login;
        login.host = m_host;
        login.userRequired = m_userRequired;
        login.passwordRequired = m_passwordRequired;
        CopyLimited(login.userName, user);
        CopyLimited(login.password, password);
        WindowHandle w = m_msgWnd.load();
        intptr_t answer = w ? SendWindowMessage(w, WebMsg::Login, 0, reinterpret_cast<intptr_t>(&login)) : 0;
        if (answer != 1) {
            SendStatus(LoadWebString(WebStr::InitFailed));
            m_quit.store(true);
            return;
        }
        user = login.userName;
        password = login.password;
    }
    if (!m_internet->Connect(m_address, user, password)) {
        SendStatus(m_internet->LastError(), WebMsg::Error);
        m_quit.store(true);
        return;
    }
    SendStatus(LoadWebString(WebStr::Initializing));
    m_state.store(kSearch);
}

void CWebThread::StepSearch() {
    if (m_test) {
        // A host test asks the service's address and records whether it answered.
        if (TestHost())
            m_association->testResult.store(1);
        m_state.store(kIdle);
        return;
    }
    bool valid;
    {
        std::lock_guard lk(m_record->definitionLock);
        valid = m_record->definition && m_record->definition->has_valid_search_fields();
    }
    if (!valid) {
        SendStatus(FormatWebString(WebStr::SkippingDatabase, m_name.c_str()));
        SignalRecord(0);
        m_quit.store(true);
    } else if (SearchSequence()) {
        SendStatus(LoadWebString(WebStr::Idle));
    } else {
        m_quit.store(true);
    }
    m_state.store(kIdle);
}

bool CWebThread::TestHost() {
    CHttpResponse *response = m_internet->Get(m_address);
    if (!response) {
        SendStatus(m_internet->LastError(), WebMsg::Error);
        return false;
    }
    return true;
}

bool CWebThread::ReadText(CHttpResponse *response, std::string &text) {
    text.clear();
    std::string line;
    while (response->ReadString(line)) {
        text += line;
        if (Cancelled()) {
            text.clear();
            return false;
        }
    }
    return !text.empty();
}

bool CWebThread::SearchSequence() {
    CQuery *def = m_record->definition;
    auto fail = [this](int stringId) {
        SendStatus(LoadWebString(stringId));
        SignalRecord(0);
        return false;
    };
    if (Cancelled())
        return false;
    std::string request, address;
    {
        std::lock_guard lk(m_record->definitionLock);
        def->get_HttpReqNumRef(request);
        def->retrieve_ip_address(address);
    }
    CHttpResponse *response = m_internet->Get(request);
    if (!response) {
        if (Cancelled())
            return false;
        SendStatus(m_internet->LastError(), WebMsg::Error);
        return fail(WebStr::OpenUrlFailed);
    }
    if (Cancelled())
        return false;
    std::string fullUrl = response->Url();
    bool accepted;
    {
        std::lock_guard lk(m_record->definitionLock);
        accepted = m_proxy->CheckSearchResponse(def, fullUrl.c_str(), response);
    }
    if (!accepted) {
        if (m_command.load() != kNoCommand)
            Finish();
        return fail(WebStr::SearchNotSupported);
    }
    if (Cancelled())
        return false;
    std::string text;
    if (!ReadText(response, text)) {
        if (m_quit.load())
            return false;
        return fail(WebStr::NoRecordMatches);
    }
    int hits;
    {
        std::lock_guard lk(m_record->definitionLock);
        hits = m_proxy->ParseHitCount(def, &text);
    }
    if (hits < 1)
        return fail(WebStr::NoRecordMatches);
    if (Cancelled())
        return false;
    int first = 1, last = hits;
    if (!m_proxy->ChooseRecordRange(&first, &last))
        return false;
    if (Cancelled())
        return false;
    m_lastRecord = m_proxy->NoteLastRecord(m_name, &last);
    last = m_lastRecord;
    int selected = last - first + 1;
    WindowHandle w = m_msgWnd.load();
    if (w != 0 && IsWindowAlive(w))
        SendWindowMessage(w, WebMsg::RecordCount, static_cast<uintptr_t>(selected),
                          reinterpret_cast<intptr_t>(m_host));
    if (hits == 1)
        SendStatus(LoadWebString(WebStr::OneRecordMatch));
    else
        SendStatus(FormatWebString(WebStr::RecordsMatched, hits, selected));
    if (Cancelled())
        return false;
    bool uniqueIds;
    {
        std::lock_guard lk(m_record->definitionLock);
        uniqueIds = def->unique_identifier_search();
        request.clear();
        if (uniqueIds)
            def->get_HttpReqIDList(request, first, last);
    }
    if (!uniqueIds)
        return true;
    if (request.empty())
        return fail(WebStr::MissingRecIdEntry);
    response = m_internet->Get(request);
    if (!response) {
        if (Cancelled())
            return false;
        SendStatus(m_internet->LastError(), WebMsg::Error);
        return fail(WebStr::OpenUrlFailed);
    }
    if (!ReadText(response, text)) {
        if (m_quit.load())
            return false;
        return fail(WebStr::NoRecordMatches);
    }
    m_ids.clear();
    bool parsed;
    {
        std::lock_guard lk(m_record->definitionLock);
        parsed = m_proxy->ParseSearchResponse(def, &text, &m_ids);
    }
    if (!parsed)
        return fail(WebStr::NoRecordMatches);
    return true;
}

void CWebThread::Finish() {
    SendStatus(LoadWebString(WebStr::SearchFinished));
    m_command.store(kNoCommand);
    m_finish.store(false);
    PostControl(WebMsg::SearchDone, 0);
}

void CWebThread::StepIdle() {
    if (!m_idleTimer.IsStarted())
        m_idleTimer.Restart();
    if (m_notifyReady.exchange(false))
        PostControl(WebMsg::Ready, 0);
    if (m_test) {
        m_quit.store(true);
        return;
    }
    int32_t command = m_command.load();
    if (command == kSearchRequested) {
        if (m_finish.load()) {
            Finish();
        } else {
            m_idleTimer.Stop();
            if (!m_quit.load()) {
                // Retrieving before the status goes out: a pause asked on seeing the
                // status reaches the retrieval.
                m_command.store(kRetrieving);
                m_state.store(kRetrieve);
                SendStatus(LoadWebString(WebStr::SearchingDatabases));
                return;
            }
        }
    } else if (command == kRetrieving || (command == kPaused && m_finish.load())) {
        Finish();
    } else {
        m_finish.store(false);
        if (m_idleTimer.Expired()) {
            SendStatus(FormatWebString(WebStr::IdleTimeout, static_cast<int>(kIdleSeconds)));
            m_quit.store(true);
            return;
        }
    }
    WaitForWork(50);
}

bool CWebThread::StepRetrieve() {
    if (Cancelled())
        return false;
    CMemFileList *list = m_proxy->GetReceivedBuffers();
    if (!list) {
        SignalRecord(0);
        return false;
    }
    std::string header;
    {
        std::lock_guard lk(m_dbMu);
        header = "Capture_Format: " + m_captureFormat + "\n" + "Host: " + m_name + "\n";
    }
    CQuery *def = m_record->definition;
    int position = 0;
    bool firstPass = true;
    std::string converted;
    std::vector<char> chunk(10240);
    while (firstPass || position < m_lastRecord) {
        std::unique_ptr<CMemFile> responseFile = list->TakeEmptyFile();
        std::unique_ptr<CMemFile> buffer = list->TakeEmptyFile();
        auto giveBack = [&] {
            list->Recycle(std::move(responseFile));
            list->Recycle(std::move(buffer));
            SignalRecord(0);
            m_quit.store(true);
            return false;
        };
        if (Cancelled())
            return giveBack();
        std::string request;
        const int before = position;
        {
            std::lock_guard lk(m_record->definitionLock);
            request = m_proxy->BuildRequest(def, m_lastRecord, &position, &m_ids);
        }
        CHttpResponse *response = m_internet->Get(request);
        if (!response) {
            if (!Cancelled()) {
                SendStatus(m_internet->LastError(), WebMsg::Error);
                SendStatus(LoadWebString(WebStr::OpenUrlFailed));
            }
            return giveBack();
        }
        for (;;) {
            size_t n = response->Read(chunk.data(), chunk.size());
            if (n == 0)
                break;
            responseFile->Write(chunk.data(), n);
            if (Cancelled())
                break;
        }
        if (Cancelled())
            return giveBack();
        responseFile->SeekToBegin();
        bool ok;
        {
            std::lock_guard lk(m_record->definitionLock);
            ok = m_proxy->ConvertRecords(def, responseFile.get(), &converted);
        }
        if (!ok) {
            SendStatus(LoadWebString(responseFile->GetLength() == 0 ? WebStr::NoDataRetrieved
                                                                    : WebStr::XmlParsingFailed));
            return giveBack();
        }
        list->Recycle(std::move(responseFile));
        buffer->Write(header.data(), header.size());
        buffer->Write(converted.data(), converted.size());
        list->AddTail(std::move(buffer));
        if (firstPass)
            SignalRecord(1);
        firstPass = false;
        // A request that does not move on would fetch the same batch for ever.
        if (position <= before)
            break;
    }
    return true;
}

} // namespace ZMoravel
