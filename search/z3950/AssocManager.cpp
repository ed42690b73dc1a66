// Jobs, associations and the two hidden windows of the association manager.
#include "AssocManager.h"

#include "HostFile.h"
#include "StringTable.h"

#include <algorithm>
#include <cstring>

using namespace ZFarrowgate;

intptr_t CAssocManager::OnControlMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    auto *a = reinterpret_cast<CAssociation *>(lParam);
    switch (message) {
    case kMsgInitInfo:
        OnInitInfo(reinterpret_cast<const InitInfo *>(wParam), a);
        break;
    case kMsgSearchReady:
        OnSearchReady(a);
        break;
    case kMsgJobDone:
        OnJobDone(wParam == 1, a);
        break;
    case kMsgEnded:
        OnWorkerEnded(wParam == 1, a);
        break;
    default:
        break;
    }
    return 0;
}

intptr_t CMessageWnd::OnLogin(LoginRequest *req) {
    CHost *host = HostOf(req->host);
    std::string caption = FormatResource(20024, host ? host->m_name.c_str() : "");
    if (!m_loginPrompt)
        return 2;
    char user[256], password[256];
    std::memcpy(user, req->userName, sizeof user);
    std::memcpy(password, req->password, sizeof password);
    user[255] = password[255] = 0;
    int32_t remember = 0;
    int32_t answer = m_loginPrompt->PromptLogin(caption.c_str(), req->userRequired, user,
                                                req->passwordRequired, password, &remember);
    user[255] = password[255] = 0;
    if (answer != 1) {
        std::memset(password, 0, sizeof password);
        return 2;
    }
    std::memcpy(req->userName, user, sizeof user);
    std::memcpy(req->password, password, sizeof password);
    if (remember && host) {
        if (IsStorableLogin(user, password)) {
            host->m_userName = user;
            host->m_password = password;
            SaveLogin(*host); // says so itself when the login cannot be protected
        } else if (m_sink) {
            // Used for this login only; remembering it would corrupt the saved one.
            auto msg = MakeBaseObject<ZStatusMsg>(FormatResource(20075, host->m_name.c_str()), req->host);
            m_sink->OnError(msg.Get());
        }
    }
    std::memset(password, 0, sizeof password);
    return 1;
}

intptr_t CMessageWnd::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    switch (message) {
    case kMsgLogin:
        return OnLogin(reinterpret_cast<LoginRequest *>(lParam));
    case kMsgHits:
        if (m_sink)
            m_sink->OnHits(static_cast<int32_t>(wParam), reinterpret_cast<IFarrowgate::IHost *>(lParam));
        return 0;
    case kMsgRecord: {
        auto *note = reinterpret_cast<RecordNote *>(lParam);
        auto rec = CreateDatabaseRecord(note->syntax, note->bytes, note->length);
        if (!rec)
            return 0; // unsupported or unparsable: dropped without a sink call
        rec->m_host = HostOf(note->host);
        rec->m_database = DatabaseOf(note->database);
        auto wrapper = MakeBaseObject<ZDatabaseRecord>(std::move(rec));
        if (m_sink)
            m_sink->OnRecord(wrapper.Get());
        return 1;
    }
    case kMsgStatus:
    case kMsgError: {
        auto *note = reinterpret_cast<StatusNote *>(lParam);
        auto msg = MakeBaseObject<ZStatusMsg>(note->text ? note->text : "", note->host, note->database);
        if (m_sink) {
            if (message == kMsgStatus)
                m_sink->OnStatus(msg.Get());
            else
                m_sink->OnError(msg.Get());
        }
        return 0;
    }
    case kMsgJobDone:
        if (m_sink)
            m_sink->OnSearchesDone();
        return 0;
    case kMsgEnded:
        if (m_sink)
            m_sink->OnAllFinished();
        return 0;
    default:
        return 0;
    }
}

CAssocManager::CAssocManager(WindowHandle callerWindow)
    : m_callerWindow(callerWindow), m_control(std::make_unique<CControlWnd>(this)) {}

CAssocManager::~CAssocManager() {
    // The control window goes first so that no worker message reaches a dying manager;
    // then every worker is told to quit and waited for, so no thread outlives us.
    m_control.reset();
    m_jobs.clear();
    for (auto &a : m_associations)
        a->worker->Quit();
    for (auto &a : m_associations) {
        a->worker->Join();
        a->worker.Reset();
    }
}

bool CAssocManager::InUse(const CAssociation *a) const {
    return std::any_of(m_jobs.begin(), m_jobs.end(), [a](const auto &j) { return j->association == a; });
}

bool CAssocManager::Known(const CAssociation *a) const {
    return std::any_of(m_associations.begin(), m_associations.end(),
                       [a](const auto &p) { return p.get() == a; });
}

CSearchJob *CAssocManager::JobOf(const CAssociation *a) {
    for (auto &j : m_jobs)
        if (j->association == a)
            return j.get();
    return nullptr;
}

void CAssocManager::QuitIdle() {
    for (auto &a : m_associations)
        if (!InUse(a.get()))
            a->worker->Quit();
}

int CAssocManager::Search(IFarrowgate::IQuery *query, const CDatabaseArray &chosen) {
    std::vector<QueryItem> items;
    if (auto *zq = dynamic_cast<ZQuery *>(query)) {
        items = zq->m_items;
    } else if (query) {
        for (int32_t i = 0; i < query->Count(); ++i) {
            QueryItem it;
            it.op = query->GetOperator(i);
            it.field = TakeText(query->GetField(i));
            it.term = TakeText(query->GetTerm(i));
            items.push_back(it);
        }
    }
    for (int32_t type : {0, 4, 6, 7, 1, 2, 3}) {
        CHostArray hosts;
        CollectHosts(chosen, type, hosts);
        for (CHost *h : hosts) {
            CDatabaseArray dbs;
            CollectDatabases(chosen, h, type, dbs);
            auto make = [&](const CDatabaseArray &list) {
                auto job = std::make_unique<CSearchJob>();
                job->kind = 0;
                job->items = items;
                job->host = h;
                job->databases = list;
                job->recordType = type;
                m_jobs.push_back(std::move(job));
            };
            if (h->m_searchEachDatabase) {
                for (CDatabaseDef *d : dbs) {
                    CDatabaseArray one;
                    one.push_back(d);
                    make(one);
                }
            } else {
                make(dbs);
            }
        }
    }
    StartWaitingJobs();
    return JobCount();
}

void CAssocManager::QueueTestJob(CHost *host) {
    auto job = std::make_unique<CSearchJob>();
    job->kind = 1;
    job->host = host;
    m_jobs.push_back(std::move(job));
}

int CAssocManager::AddTestJob(CHost *host) {
    QueueTestJob(host);
    StartWaitingJobs();
    return JobCount();
}

int CAssocManager::AddTestJobs(const CHostArray &hosts) {
    for (CHost *h : hosts)
        QueueTestJob(h);
    StartWaitingJobs();
    return JobCount();
}

void CAssocManager::StartWaitingJobs() {
    for (size_t i = 0; i < m_jobs.size(); ++i) {
        CSearchJob *job = m_jobs[i].get();
        if (job->association)
            continue;
        CAssociation *a = GetAssociation(job->host, job->kind == 1);
        if (a) {
            job->association = a;
            if (job->kind == 1)
                job->state = 1;
            else
                a->worker->RequestSearch();
        } else if (m_limitReached) {
            break;
        }
    }
}

CAssociation *CAssocManager::GetAssociation(CHost *host, bool test) {
    CAssociation *found = nullptr;
    int count = 0;
    for (auto &a : m_associations) {
        if (a->host != host)
            continue;
        ++count;
        if (!InUse(a.get()))
            found = a.get();
    }
    if (found || count >= kMaxPerHost)
        return found;
    if (static_cast<int>(m_associations.size()) < kMaxAssociations) {
        auto a = std::make_unique<CAssociation>();
        a->host = host;
        auto hostWrapper = MakeBaseObject<ZHost>(host);
        a->worker = StartFrwgThread(hostWrapper.Get(), m_callerWindow, m_control->Handle(), a.get(), test);
        if (!a->worker)
            return nullptr; // no thread to be had: the job waits
        m_associations.push_back(std::move(a));
        return m_associations.back().get();
    }
    m_limitReached = 1;
    QuitIdle();
    return nullptr;
}

void CAssocManager::RemoveJob(size_t index) {
    m_jobs.erase(m_jobs.begin() + static_cast<std::ptrdiff_t>(index));
    if (m_jobs.empty())
        SendWindowMessage(m_callerWindow, kMsgJobDone, 0, 0);
}

void CAssocManager::OnInitInfo(const InitInfo *info, CAssociation *a) {
    if (!Known(a) || !info)
        return;
    a->initialised = 1;
    a->initInfo = *info;
    const int bit[14] = {0, 1, 2, 3, 7, 8, 10, 4, 11, 12, 13, 14, 5, 6};
    for (int i = 0; i < 14; ++i)
        a->host->m_options.SetBit(static_cast<uint32_t>(bit[i]), info->options[i]);
}

bool CAssocManager::SearchCurrent(CSearchJob *job, CAssociation *a) {
    auto db = MakeBaseObject<ZDatabase>(job->databases[job->current]);
    auto query = MakeBaseObject<ZQuery>();
    query->m_items = job->items;
    return a->worker->Search(db.Get(), query.Get()) != 0;
}

void CAssocManager::OnSearchReady(CAssociation *a) {
    if (!Known(a))
        return;
    CSearchJob *job = JobOf(a);
    if (!job || job->kind == 1 || job->current >= job->databases.size())
        return;
    if (SearchCurrent(job, a))
        job->state = 1;
}

void CAssocManager::OnJobDone(bool testFinished, CAssociation *a) {
    if (!Known(a))
        return;
    if (testFinished) {
        SendWindowMessage(m_callerWindow, kMsgJobDone, 1, reinterpret_cast<intptr_t>(a));
        // The caller may have pumped meanwhile, and the worker's end dropped the association.
        if (!Known(a))
            return;
    }
    for (size_t i = 0; i < m_jobs.size(); ++i) {
        CSearchJob *job = m_jobs[i].get();
        if (job->association != a)
            continue;
        // The next database of the job goes to the same association, which is idle now.
        if (job->kind == 0 && !job->cancelled && job->current + 1 < job->databases.size()) {
            ++job->current;
            if (SearchCurrent(job, a))
                return;
        }
        RemoveJob(i);
        break;
    }
    if (m_limitReached)
        a->worker->Quit();
    StartWaitingJobs();
}

void CAssocManager::OnWorkerEnded(bool retry, CAssociation *a) {
    if (!Known(a))
        return;
    if (retry)
        QuitIdle();
    int sameHost = 0;
    for (auto &x : m_associations)
        if (x->host == a->host)
            ++sameHost;
    if (sameHost == 1) {
        for (size_t i = 0; i < m_jobs.size();) {
            CSearchJob *job = m_jobs[i].get();
            if (job->host != a->host) {
                ++i;
                continue;
            }
            if (job->association && retry) {
                job->association = nullptr;
                job->state = 0;
                ++i;
            } else {
                RemoveJob(i);
            }
        }
    } else {
        // Jobs of other associations stay; a job still on this one waits for another.
        for (auto &j : m_jobs)
            if (j->association == a) {
                j->association = nullptr;
                j->state = 0;
            }
    }
    auto it = std::find_if(m_associations.begin(), m_associations.end(),
                           [a](const auto &p) { return p.get() == a; });
    std::unique_ptr<CAssociation> gone = std::move(*it);
    m_associations.erase(it);
    gone->worker->Join();
    gone->worker.Reset();
    m_limitReached = 0;
    StartWaitingJobs();
    if (m_associations.empty())
        SendWindowMessage(m_callerWindow, kMsgEnded, 0, 0);
}

int CAssocManager::QuitAll() {
    for (auto &a : m_associations)
        a->worker->Quit();
    return AssociationCount();
}

void CAssocManager::CancelAll() {
    for (size_t i = 0; i < m_jobs.size();) {
        CSearchJob *job = m_jobs[i].get();
        if ((job->state == 1 || job->state == 2) && job->association) {
            job->cancelled = true;
            job->association->worker->Cancel();
            ++i;
        } else {
            RemoveJob(i);
        }
    }
}

int CAssocManager::PauseAll() {
    return SetPaused(true);
}

bool CAssocManager::IsAllPaused() const {
    if (m_jobs.empty())
        return false;
    return std::all_of(m_jobs.begin(), m_jobs.end(), [](const auto &j) { return j->state == 2; });
}

int CAssocManager::ResumeAll() {
    return SetPaused(false);
}

// Pauses or resumes every job not in that state already; returns how many running
// workers were told.
int CAssocManager::SetPaused(bool pause) {
    int n = 0;
    for (auto &j : m_jobs) {
        if ((j->state == 2) == pause)
            continue;
        if (j->kind == 0 && j->association) {
            if (pause)
                j->association->worker->Pause();
            else
                j->association->worker->Resume();
            ++n;
        }
        j->state = pause ? 2 : 1;
    }
    return n;
}

namespace ZFarrowgate {

ZAssocManager::~ZAssocManager() {
    // The message window goes first: a worker waiting on it is answered and can end.
    m_window.reset();
    m_manager.reset();
}

int32_t ZAssocManager::Start(IFarrowgate::IAssocSink *sink) {
    if (m_manager)
        return 0;
    m_window = std::make_unique<CMessageWnd>(sink);
    m_manager = std::make_unique<CAssocManager>(m_window->Handle());
    return 1;
}

int32_t ZAssocManager::Search(IFarrowgate::IQuery *query, IFarrowgate::IDatabases *databases) {
    if (!m_manager)
        return 0;
    CDatabaseArray chosen;
    if (auto *z = dynamic_cast<ZDatabases *>(databases))
        chosen = z->m_list;
    try {
        return m_manager->Search(query, chosen);
    } catch (...) {
        return m_manager->JobCount();
    }
}

int32_t ZAssocManager::CancelAll() {
    if (m_manager)
        m_manager->CancelAll();
    return 0;
}

void ZAssocManager::SetLoginPrompt(IFarrowgate::ILoginPrompt *prompt) {
    if (m_window)
        m_window->m_loginPrompt = prompt;
}

int32_t ZAssocManager::AddTestJob(IFarrowgate::IHost *host) {
    CHost *h = HostOf(host);
    if (!m_manager || !h)
        return 0;
    try {
        return m_manager->AddTestJob(h);
    } catch (...) {
        return m_manager->JobCount();
    }
}

} // namespace ZFarrowgate
