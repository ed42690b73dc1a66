// The web-service session: definitions, hosts, query, the course of a search and the
// import of the batches the workers queue.
#include "OnlineWebSession.h"

#include "CRetrieveFrame.h"
#include "CRetrieveView.h"
#include "CapFolders.h"
#include "CapModel.h"
#include "LibraryFolder.h"
#include "LibraryRefs.h"
#include "OnlineDialogs.h"
#include "OnlineStrings.h"
#include "OnlineText.h"
#include "Query.h"
#include "RetSettings.h"
#include "RetrieveIds.h"
#include "ShellRegistrations.h"
#include "TRTEParameters.h"
#include "TamsellInternet.h"
#include "UrlText.h"
#include "WebConversion.h"
#include "shell/ShellText.h"
#include "ui_app.h"
#include "ui_context.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace online {

namespace {

// What a record log keeps of one batch.
constexpr size_t kLogBytes = 0x80000;

// Makes the key for m_lastRecords. NoteLastRecord and GetHostLastRecord both go through it, so a
// host name written with and without blanks finds the same entry.
std::string WithoutSpaces(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    return s;
}

// The fields of a choice entry "host;address;port;database;record name".
std::vector<std::string> SplitChoice(const std::string &entry) {
    // The result has at least one part, because an empty entry gives one empty part. Empty fields
    // keep their place: "a;b;;d" gives four parts with the third one empty, so the positions
    // RestoreSelection reads do not shift.
    std::vector<std::string> parts;
    size_t at = 0;
    while (true) {
        const size_t semi = entry.find(';', at);
        parts.push_back(entry.substr(at, semi == std::string::npos ? std::string::npos : semi - at));
        if (semi == std::string::npos)
            break;
        at = semi + 1;
    }
    return parts;
}

// A capture format names a filter file; ".cap" is added when it has no extension.
std::string FilterFileName(const std::string &format) {
    // A format such as "Sites" becomes "Sites.cap", while "Sites.txt" is left alone because it
    // already has an extension.
    return std::filesystem::path(format).has_extension() ? format : format + ".cap";
}

// The page title between "<TITLE" ... ">" and "</TITLE>"; the tags are looked for in
// capitals only.
std::string PageTitle(const std::string &body) {
    const size_t open = body.find("<TITLE");
    if (open == std::string::npos)
        return {};
    const size_t start = body.find('>', open);
    if (start == std::string::npos)
        return {};
    const size_t end = body.find("</TITLE>", start);
    if (end == std::string::npos)
        return {};
    return body.substr(start + 1, end - start - 1);
}

// The name is looked for in a lower-case copy and the value is cut from the original at the same
// offset, so its case survives. The line feed in front ties the match to the start of a line:
// "X-Content-Type" is not taken for "Content-Type". The 2 in the start offset covers that line
// feed and the colon, and trimming removes a carriage return at the end.
std::string HeaderValue(const std::string &rawHeaders, const std::string &name) {
    const std::string lower = LowerAscii(rawHeaders);
    const size_t at = lower.find("\n" + LowerAscii(name) + ":");
    if (at == std::string::npos)
        return {};
    const size_t start = at + name.size() + 2;
    const size_t end = lower.find('\n', start);
    return Trimmed(rawHeaders.substr(start, end == std::string::npos ? std::string::npos : end - start));
}

// Points at the asker's own variables. This works because the question is sent, not posted: the
// asker waits for the result while the window writes through these pointers.
struct RangeQuestion {
    int *first;
    int *last;
};

// Holds copies, since the question is posted and is answered after CheckSearchResponse has
// returned and its response may be gone.
struct PageQuestion {
    std::string url;
    std::string title;
};

// A host's name as its definition gives it (the name the library finds hosts by), else
// the name the library reports (its definition's record name).
std::string HostName(IWeb::IHost *host) {
    std::string name;
    if (CQuery *def = host->GetDefinition())
        def->retrieve_database_host_name(name);
    return name.empty() ? TakeText(host->GetName()) : name;
}

// The setting the automatic display of web results is read from; the value read last
// is the default of the next read.
int ReadRemembered(const std::string &name, int &remembered) {
    remembered = retset::GetInt(kSecOpenUrl, name, remembered);
    return remembered;
}

} // namespace

WebServiceInfo PubMedService() {
    return {kDefinitionPubMed, kSecPubMedChoices};
}

WebServiceInfo CitationService() {
    return {kDefinitionCitation, kSecCitationChoices};
}

// ---- CHttpServiceProxy ----

CHttpServiceProxy::CHttpServiceProxy(CHttpServiceManager *session)
    : CHiddenWindow("ThreadMessageWnd"), m_session(session) {}

// WindowProc answers 1 when a range was chosen and 0 when it was refused. On success both numbers
// have been overwritten with the chosen range.
bool CHttpServiceProxy::ChooseRecordRange(int *first, int *last) {
    RangeQuestion question{first, last};
    return SendWindowMessage(Handle(), kMsgChooseRange, 0, reinterpret_cast<intptr_t>(&question)) == 1;
}

// The same handler must parse and then hand out the ids, because it keeps them from the parse. A
// separate handler for each step would have none to give.
bool CHttpServiceProxy::ParseSearchResponse(CQuery *definition, std::string *text, WebSearchIds *ids) {
    CDataStreamHandler handler(definition);
    handler.ParseSearchResult(*text);
    *ids = handler.GetIds();
    return !ids->empty();
}

// Tells whether a response can be read as data. A null response fails, and a definition whose
// stream type is not "cvnxml" accepts what it gets. For "cvnxml" the content type must contain
// "text/xml", so "text/xml; charset=utf-8" passes too.
bool CHttpServiceProxy::CheckSearchResponse(CQuery *definition, const char *url, CHttpResponse *response) {
    if (!response)
        return false;
    std::string type;
    definition->retrieve_type_data_stream(type);
    if (type != "cvnxml")
        return true;
    if (HeaderValue(response->RawHeaders(), "Content-Type").find("text/xml") != std::string::npos)
        return true;
    // A web page instead of data: the user may look at it, on the user-interface thread.
    auto question = std::make_shared<PageQuestion>();
    // The address may be null, and a std::string must not be built from a null pointer.
    question->url = url ? url : "";
    question->title = PageTitle(response->Body());
    PostWindowMessage(Handle(), kMsgOfferPage, 0, question);
    return false;
}

int CHttpServiceProxy::ParseSearchResult(CQuery *definition, std::string *text) {
    return CDataStreamHandler(definition).ParseSearchResult(*text);
}

int CHttpServiceProxy::ParseHitCount(CQuery *definition, std::string *text) {
    return CDataStreamHandler(definition).GetResultCount(*text);
}

bool CHttpServiceProxy::ConvertRecords(CQuery *definition, CMemFile *response, std::string *out) {
    return CDataStreamHandler(definition).ConvertRecords(response->Contents(), *out);
}

bool CHttpServiceProxy::AddDefinition(int *index) {
    return m_session->AddDefinition(index);
}

int CHttpServiceProxy::DeleteDefinition(int index) {
    return m_session->DeleteDefinition(index);
}

void CHttpServiceProxy::RemoveDefinition(int index) {
    m_session->RemoveDefinition(index);
}

bool CHttpServiceProxy::DeleteDefinitionFile(const std::string &name) {
    // Only a file directly in the definitions folder can be named.
    std::string path;
    if (!kelvane::definition_file_path(name, path))
        return false;
    std::error_code ec;
    // remove returns false without setting an error when the file does not exist, so true means
    // that a file really was deleted.
    return std::filesystem::remove(path, ec) && !ec;
}

bool CHttpServiceProxy::IsCancelled() {
    return m_session->IsCancelled();
}

bool CHttpServiceProxy::CitationHostsOnly() {
    return m_session->CitationHostsOnly();
}

void CHttpServiceProxy::LoadSearchFields(FieldInfoArray *fields) {
    if (fields)
        m_session->LoadSearchFields(*fields);
}

void CHttpServiceProxy::SaveSearchFields(FieldInfoArray *fields) {
    if (fields)
        m_session->SaveSearchFields(*fields);
}

int CHttpServiceProxy::MarkDuplicateFields(FieldInfoArray *fields) {
    return fields ? m_session->MarkDuplicateFields(*fields) : 0;
}

// Hands out the session's own list: what is put into it is picked up by TakeReceived.
CMemFileList *CHttpServiceProxy::GetReceivedBuffers() {
    return &m_session->ReceivedBuffers();
}

std::string CHttpServiceProxy::BuildRequest(CQuery *definition, int last, int *position,
                                            const WebSearchIds *ids) {
    // A null id list is treated as an empty one. The empty list is static, so the expression below
    // binds to an existing object and copies nothing.
    static const WebSearchIds kNone;
    return m_session->BuildRequestUrl(definition, last, position, ids ? *ids : kNone);
}

int CHttpServiceProxy::NoteLastRecord(const std::string &hostName, int *last) {
    return m_session->NoteLastRecord(hostName, *last);
}

void CHttpServiceProxy::PostNoDocuments() {
    PostWindowMessage(Handle(), kMsgNoDocuments, 0, 0);
}

int CHttpServiceProxy::GetImportedCount() {
    return m_session->ImportedTotal();
}

// The text travels in a shared pointer because the caller does not wait for the message to be
// handled.
bool CHttpServiceProxy::PostMessageText(const std::string &text) {
    return PostWindowMessage(Handle(), kMsgText, 0, std::make_shared<std::string>(text));
}

// The message number alone decides what lParam points at: a std::string for a text, a
// RangeQuestion for a range, a PageQuestion for a page. The casts are unchecked, so the sender of
// a message and its case here must be changed together.
intptr_t CHttpServiceProxy::WindowProc(uint32_t message, uintptr_t, intptr_t lParam) {
    switch (message) {
    case kMsgNoDocuments:
        m_session->ReportNoDocuments();
        return 0;
    case kMsgText:
        m_session->ShowMessageAndEnd(*reinterpret_cast<const std::string *>(lParam));
        return 0;
    case kMsgChooseRange: {
        auto *q = reinterpret_cast<RangeQuestion *>(lParam);
        return m_session->ChooseRecordRange(q->first, q->last) ? 1 : 0;
    }
    case kMsgOfferPage: {
        auto *q = reinterpret_cast<const PageQuestion *>(lParam);
        const std::string title = q->title.empty() ? std::string(kUntitled) : q->title;
        if (UiMessageBox(FilledText(kMsgShowPage, {title}), MB_YESNO | MB_ICONQUESTION) == IDYES)
            OpenFileWithShell(q->url);
        return 0;
    }
    default:
        return 0;
    }
}

// ---- CZServiceSink ----

void CZServiceSink::OnFinished() {
    Tell(&CHttpServiceManager::OnFinished);
}
void CZServiceSink::OnSearchDone() {
    Tell(&CHttpServiceManager::OnSearchDone);
}
void CZServiceSink::OnRecord(IWeb::IHost *, int32_t flag) {
    Tell(&CHttpServiceManager::OnRecord, flag);
}
void CZServiceSink::OnStatus(IWeb::IStatusMsg *message) {
    Tell(&CHttpServiceManager::OnStatusMessage, message);
}
// Errors take the same path as status lines: they are shown and logged, and do not end the search
// by themselves.
void CZServiceSink::OnError(IWeb::IStatusMsg *message) {
    Tell(&CHttpServiceManager::OnStatusMessage, message);
}
void CZServiceSink::OnRecordCount(int32_t count, IWeb::IHost *) {
    Tell(&CHttpServiceManager::OnRecordCount, count);
}

// ---- CHttpServiceManager: life ----

CHttpServiceManager::CHttpServiceManager(CFrameWnd *frame, WebServiceInfo service)
    : COnLineSession(frame), m_service(std::move(service)) {
    m_formatAt = 16; // after "Capture_Format: "
    // Each early return leaves m_loaded false. AttachDatabase then refuses to search, and the
    // destructor skips the steps that stop associations and finish an import.
    if (!m_loader.Load())
        return;
    m_kelvane = std::make_unique<KelvaneBinding>();
    if (!m_kelvane->Load(m_service.definitionName) || m_kelvane->Definitions().GetSize() == 0)
        return;
    m_loaded = true;
    m_citation = m_service.section == kSecCitationChoices;
    // The order matters. The library objects bring back the saved selection, ChooseDefinitions
    // derives the definitions from that selection, and BuildFieldList reads the fields of those
    // definitions.
    InitLibraryObjects(true);
    ChooseDefinitions();
    BuildFieldList();
    if (m_savedFields.empty())
        KeepSearchFields(ReadSavedSearchFields());
    RenewRequest();
}

// The timer stops first so that no tick starts an import during the teardown. The associations
// stop before the import ends, so a batch that arrives meanwhile is still imported. The library's
// pointer to the request is cleared before the request is destroyed, and the definitions go last.
CHttpServiceManager::~CHttpServiceManager() {
    StopPumpTimer();
    if (m_loaded) {
        if (m_hosts)
            m_hosts->SetOwnership(1);
        StopAssociations();
        // A window closed during a search keeps what arrived.
        EndImportNow(true);
    }
    ReleaseImport();
    ReleaseLibraryObjects();
    m_loader.SetRequest(nullptr);
    m_request.reset();
    m_kelvane.reset();
}

void CHttpServiceManager::RenewRequest() {
    // The library's pointer is replaced before the old object goes.
    auto request = std::make_unique<CServiceRequest>(this, 0);
    m_loader.SetRequest(request.get());
    m_request = std::move(request);
}

// Called with true once at construction and with false after a search, when StopAssociations has
// released the objects. The earlier objects are released before new ones are made, which also
// detaches the old sink.
void CHttpServiceManager::InitLibraryObjects(bool fresh) {
    IWeb::IApplication *app = m_loader.GetApplication();
    if (!app)
        return;
    ReleaseLibraryObjects();
    m_sink = Hold(new CBaseObject<CZServiceSink>(this));
    m_hosts = Hold(app->GetHosts(fresh ? 1 : 0));
    m_chosen = Hold(app->CreateDatabases());
    m_manager = Hold(app->CreateAssocManager());
    if (m_manager)
        m_manager->Start(m_sink.Get());
    // The application outlives the objects renewed here, so the definitions are handed to it once
    // and not again after each search.
    if (!m_definitionsHanded) {
        for (int i = 0; i < m_kelvane->Definitions().GetSize(); ++i)
            app->AddHostDefinition(m_kelvane->Definitions().get_element(i));
        m_definitionsHanded = true;
    }
    // Needs both m_hosts and m_chosen, so it follows their creation.
    RestoreSelection();
}

// The library may still hold a reference to the sink after this one is dropped. Detaching it first
// means that a late event finds no session and is ignored.
void CHttpServiceManager::ReleaseLibraryObjects() {
    m_manager.Reset();
    m_chosen.Reset();
    m_hosts.Reset();
    if (m_sink)
        m_sink->Detach();
    m_sink.Reset();
}

// Leaves the session without library objects: a caller that wants to go on must call
// InitLibraryObjects, as EndSearch does.
void CHttpServiceManager::StopAssociations() {
    if (m_manager && m_manager->AssociationCount() > 0) {
        m_manager->FinishAll();
        m_manager->StopAll();
        // The wait has a time limit, so the associations may still be running when it returns.
        // That is why m_searchRunning is cleared below without looking at it again.
        WaitForAssociations([this] { return m_searchRunning || m_manager->AssociationCount() > 0; });
    }
    m_searchRunning = false;
    ReleaseLibraryObjects();
}

// ---- the chosen databases ----

int CHttpServiceManager::ChosenCount() const {
    return m_chosen ? m_chosen->Count() : 0;
}

// Rebuilds the selection from the settings. Slots with fewer than four fields are passed over,
// which covers empty ones, and so are hosts and databases the library no longer knows. The
// selection can therefore come back smaller than it was saved. The fifth field is not needed here.
void CHttpServiceManager::RestoreSelection() {
    if (!m_chosen || !m_hosts)
        return;
    m_chosen->Clear();
    bool first = true;
    for (int i = 0; i < kMaxChoices; ++i) {
        const std::vector<std::string> parts =
            SplitChoice(retset::GetString(m_service.section, ChosenDatabaseValue(i)));
        if (parts.size() < 4)
            continue;
        auto host = Hold(m_hosts->FindHost(parts[0].c_str(), parts[1].c_str(), std::atoi(parts[2].c_str())));
        if (!host)
            continue;
        // The flag is true for the first database restored through a definition and false for the
        // later ones, matching what SaveSelection passes for slot 0.
        if (CQuery *def = host->GetDefinition()) {
            def->set_editions(parts[3], first);
            first = false;
        }
        auto databases = Hold(host->GetDatabases());
        if (auto db = databases ? Hold(databases->FindByName(parts[3].c_str())) : CBasePtr<IWeb::IDatabase>())
            m_chosen->Add(db.Get());
    }
}

// Writes every slot up to kMaxChoices, not just the used ones. With two databases chosen, slots 0
// and 1 are filled and the rest are emptied, so nothing of a longer earlier selection comes back.
void CHttpServiceManager::SaveSelection() {
    if (!m_chosen)
        return;
    for (int i = 0; i < kMaxChoices; ++i) {
        auto db = i < m_chosen->Count() ? Hold(m_chosen->Item(i)) : CBasePtr<IWeb::IDatabase>();
        auto host = db ? Hold(db->GetHost()) : CBasePtr<IWeb::IHost>();
        if (!db || !host) {
            retset::SetString(m_service.section, ChosenDatabaseValue(i), "");
            continue;
        }
        const std::string name = TakeText(db->GetName());
        std::string record;
        if (CQuery *def = host->GetDefinition()) {
            def->set_editions(name, i == 0);
            def->retrieve_record_name(record);
        }
        // The order of the fields is the one RestoreSelection reads by position: host, address,
        // port, database. The record name comes last.
        retset::SetString(m_service.section, ChosenDatabaseValue(i),
                          HostName(host.Get()) + ";" + TakeText(host->GetAddress()) + ";" +
                              std::to_string(host->GetPort()) + ";" + name + ";" + record);
    }
}

void CHttpServiceManager::SelectAllDatabases() {
    if (!m_chosen || !m_hosts)
        return;
    m_chosen->Clear();
    for (int h = 0; h < m_hosts->Count(); ++h) {
        auto host = Hold(m_hosts->GetHost(h));
        auto databases = host ? Hold(host->GetDatabases()) : CBasePtr<IWeb::IDatabases>();
        for (int d = 0; databases && d < databases->Count(); ++d)
            if (auto db = Hold(databases->Item(d)))
                m_chosen->Add(db.Get());
    }
}

// A selection that already holds something is left untouched.
void CHttpServiceManager::SelectAllIfNone() {
    if (ChosenCount() > 0)
        return;
    // Selecting everything can exceed kMaxChoices. Saving stores the first kMaxChoices databases
    // and restoring reads them back, which cuts the selection to what the settings can hold.
    SelectAllDatabases();
    SaveSelection();
    RestoreSelection();
    if (m_hosts && m_hosts->Count() > 0)
        ChoiceChanged();
}

bool CHttpServiceManager::SelectHosts() {
    IWeb::IApplication *app = m_loader.GetApplication();
    if (!app || !m_chosen)
        return false;
    // The selection is saved before the dialog opens because the dialog works on m_chosen itself.
    // When it is not confirmed, RestoreSelection reads this saved state back.
    SaveSelection();
    // SaveSearchFields sets this flag. Clearing it just before the dialog makes it tell whether
    // fields were saved while the dialog was open.
    m_fieldsChanged = false;
    const bool confirmed = app->ChooseDatabases(m_chosen.Get()) == 1;
    if (confirmed) {
        SaveSelection();
        if (m_hosts && m_hosts->Count() > 0)
            ChoiceChanged();
    } else {
        RestoreSelection();
    }
    // The search grid offers the fields chosen meanwhile.
    if (m_fieldsChanged)
        if (auto *frame = DynamicDowncast<CRetrieveFrame>(m_frame))
            if (CRetrieveView *view = frame->GetView())
                view->SendMessage(retwin::kMsgSettingsChanged1, 0, 0);
    return confirmed;
}

std::string CHttpServiceManager::GetNoHostMessage() const {
    return kMsgNoWebHost;
}

std::string CHttpServiceManager::GetHostsLabel() const {
    std::vector<std::pair<std::string, std::string>> databases;
    for (int i = 0; i < ChosenCount(); ++i) {
        auto db = Hold(m_chosen->Item(i));
        auto host = db ? Hold(db->GetHost()) : CBasePtr<IWeb::IHost>();
        if (!db || !host)
            continue;
        // The citation service's host is shown by the name the user knows.
        const std::string name = HostName(host.Get());
        databases.emplace_back(name == kCitationHostName ? std::string(kCitationServiceName) : name,
                               TakeText(db->GetDescription()));
    }
    return HostsCaption(databases);
}

std::string CHttpServiceManager::GetTitle() const {
    return kTitleWeb;
}

bool CHttpServiceManager::IsPubMed() const {
    return m_service.definitionName == kDefinitionPubMed;
}

// ---- fields and query ----

void CHttpServiceManager::ChooseDefinitions() {
    auto &chosen = m_kelvane->Chosen();
    chosen.RemoveAll();
    std::string previous;
    // A definition is added when the host changes from one database to the next, so the databases
    // of a host should stand together. Databases of hosts A, A, B give A, B, while A, B, A gives
    // A, B, A.
    for (int i = 0; i < std::min(ChosenCount(), kMaxChoices); ++i) {
        auto db = Hold(m_chosen->Item(i));
        auto host = db ? Hold(db->GetHost()) : CBasePtr<IWeb::IHost>();
        if (!host)
            break;
        const std::string name = HostName(host.Get());
        CQuery *def = m_kelvane->FindByHostName(name);
        if (def && LowerAscii(name) != LowerAscii(previous))
            chosen.Add(def);
        previous = name;
    }
}

void CHttpServiceManager::ChoiceChanged() {
    // The definitions read their fields again: a host's editions may have changed.
    auto &all = m_kelvane->Definitions();
    // The field information has to go before the list is built again, or the definitions would
    // still offer the fields of the earlier choice.
    for (int i = 0; i < all.GetSize(); ++i)
        all.get_element(i)->remove_fieldlist_information();
    ChooseDefinitions();
    BuildFieldList();
}

void CHttpServiceManager::BuildFieldList() {
    auto &chosen = m_kelvane->Chosen();
    std::vector<CQuery *> definitions;
    for (int d = 0; d < chosen.GetSize(); ++d)
        definitions.push_back(chosen.get_element(d));
    // m_fields and m_fieldElements are filled in step: position n of one describes the same field
    // as position n of the other. FormatLine depends on this when it uses a line's code as an
    // index.
    m_fullFields.Build(definitions);
    m_fields.clear();
    m_fieldElements.clear();
    for (const WebFieldEntry &e : m_fullFields.Entries()) {
        m_fields.push_back({e.name, int(m_fields.size())});
        m_fieldElements.push_back(e.element);
    }
    // The common fields carry positions in the list just replaced, so they are dropped and worked
    // out again when next asked for.
    m_commonFields.clear();
}

// Fills m_commonFields on demand and falls back to the full list when the hosts and saved fields
// have nothing in common. The returned reference points into the session and its contents change
// when the choice or the saved fields change.
const std::vector<COnLineField> &CHttpServiceManager::GetSearchFieldList() const {
    if (m_commonFields.empty()) {
        bool titleTopicOnly = false;
        if (m_citation)
            CountCitationHosts(&titleTopicOnly);
        const auto &full = m_fullFields.Entries();
        // The code is the entry's position in the full list, not in this shorter one. An entry at
        // position 4 keeps code 4 even when it is shown first, so FormatLine finds the right
        // element with either list.
        for (const WebFieldEntry *e : CommonFieldEntries(full, m_savedFields, titleTopicOnly))
            m_commonFields.push_back({e->name, int(e - full.data())});
    }
    return m_commonFields.empty() ? m_fields : m_commonFields;
}

// The common fields depend on the saved ones, so they are cleared whenever the saved ones are
// replaced.
void CHttpServiceManager::KeepSearchFields(std::vector<SavedSearchField> fields) {
    m_savedFields = std::move(fields);
    m_commonFields.clear();
}

// The saved fields are appended to what the caller's array already holds, and the session then
// keeps the combined list.
void CHttpServiceManager::LoadSearchFields(FieldInfoArray &fields) {
    AppendToFieldInfoArray(ReadSavedSearchFields(), fields);
    KeepSearchFields(FromFieldInfoArray(fields));
}

void CHttpServiceManager::SaveSearchFields(const FieldInfoArray &fields) {
    std::vector<SavedSearchField> saved = FromFieldInfoArray(fields);
    WriteSavedSearchFields(saved);
    KeepSearchFields(std::move(saved));
    m_fieldsChanged = true;
}

// Returns the number of fields looked at, not the number marked. The mark is set on merged fields
// and is not taken off the others, so a mark that was there before stays.
int CHttpServiceManager::MarkDuplicateFields(FieldInfoArray &fields) {
    if (!m_kelvane)
        return 0;
    // The fields of every loaded definition, not only of the chosen hosts; a list of its
    // own, so the session keeps offering the chosen hosts' fields.
    auto &all = m_kelvane->Definitions();
    std::vector<CQuery *> definitions;
    for (int d = 0; d < all.GetSize(); ++d)
        definitions.push_back(all.get_element(d));
    WebFieldListBuilder every;
    every.Build(definitions);
    for (int i = 0; i < fields.GetSize(); ++i) {
        FieldInfo *f = fields.get_field(i);
        const WebFieldEntry *e = every.FindElement(f->field_name);
        if (e && e->merged)
            f->duplicate = true;
    }
    return fields.GetSize();
}

// Returns true when there are at least two citation hosts, and counting stops at two because no
// more is needed. The second answer goes to titleTopicOnly, which must not be null: it is true
// when there is at least one citation host and no chosen database rules it out.
bool CHttpServiceManager::CountCitationHosts(bool *titleTopicOnly) const {
    int count = 0;
    for (int h = 0; m_hosts && h < m_hosts->Count() && count < 2; ++h) {
        auto host = Hold(m_hosts->GetHost(h));
        CQuery *def = host ? host->GetDefinition() : nullptr;
        std::string record;
        if (def)
            def->retrieve_record_name(record);
        if (record == kCitationRecordName)
            ++count;
    }
    *titleTopicOnly = false;
    if (count >= 1) {
        // Only while no chosen database belongs to a user host of the citation service.
        *titleTopicOnly = true;
        for (int i = 0; i < std::min(ChosenCount(), kMaxChoices); ++i) {
            auto db = Hold(m_chosen->Item(i));
            auto host = db ? Hold(db->GetHost()) : CBasePtr<IWeb::IHost>();
            CQuery *def = host ? host->GetDefinition() : nullptr;
            std::string record, name;
            if (def) {
                def->retrieve_record_name(record);
                def->retrieve_database_host_name(name);
            }
            // rfind with position 0 tests for a prefix, so a record name with something added
            // after the service's name matches as well.
            if (record.rfind(kCitationRecordName, 0) == 0 &&
                name.find(kCitationHostName) == std::string::npos) {
                *titleTopicOnly = false;
                break;
            }
        }
    }
    return count > 1;
}

// False as soon as there are two citation hosts or one host with another record name. Hosts
// without a definition are ignored, so an empty host list gives true.
bool CHttpServiceManager::CitationHostsOnly() const {
    bool titleTopicOnly = false;
    if (CountCitationHosts(&titleTopicOnly))
        return false;
    for (int h = 0; m_hosts && h < m_hosts->Count(); ++h) {
        auto host = Hold(m_hosts->GetHost(h));
        CQuery *def = host ? host->GetDefinition() : nullptr;
        if (!def)
            continue;
        std::string record;
        def->retrieve_record_name(record);
        if (record != kCitationRecordName)
            return false;
    }
    return true;
}

bool CHttpServiceManager::OffersParameterTemplates() const {
    bool titleTopicOnly = false;
    CountCitationHosts(&titleTopicOnly);
    return titleTopicOnly;
}

void CHttpServiceManager::GetParameterTemplates(std::vector<CRTEParameterTemplate> &out) const {
    // The field is turned into a std::string for the comparison because comparing two character
    // pointers would compare addresses, not text.
    for (const char *field : {"Topic", "Author", "Journal", "Address", "Year"})
        out.push_back({1, 1, field, std::string(field) == "Topic" ? 0 : 1});
}

// Appends one search line to out in the form this definition wants and also gives the term to the
// definition as a separate parameter. The result tells whether the definition knows the field; the
// text is appended even when it does not. previousConnector carries the last connector used from
// line to line.
bool CHttpServiceManager::FormatLine(CQuery *def, const TRTEParameterNode &node,
                                     std::string &previousConnector, bool first, std::string &out) {
    if (node.code >= m_fieldElements.size())
        return false;
    const std::string &element = m_fieldElements[node.code];
    const bool isAuthor = element == "Author";
    const FieldInfo *info = def->retrieve_database_field_info(element);
    const std::string mapped = info ? info->short_name : std::string();
    const bool boolean = def->use_boolean_connectors();
    const bool phrase = def->is_phrase_search();
    const bool names = def->add_fieldname_to_query();
    // A null result means that the line has no connector of its own, and the last one is used
    // again. With connectors 2 and then 0, the lines a, b and c become "a OR b OR c". BuildQuery
    // starts with AND for the case that no connector has been seen yet.
    auto connectorText = [](int c) -> const char * {
        switch (c) {
        case 1:
            return " AND ";
        case 2:
            return " OR ";
        case 3:
            return " NOT ";
        default:
            return nullptr;
        }
    };
    // Authors are rewritten to the "Last FO" form except for the citation service, which gets them
    // as they were entered.
    auto prepare = [&](std::string text) {
        text = Trimmed(text);
        if (isAuthor && !m_citation)
            NormaliseAuthor(text);
        return text;
    };
    if (!first && boolean) {
        if (const char *c = connectorText(node.connector))
            previousConnector = c;
        out += previousConnector;
    }
    bool valid = false;
    if (const auto *single = dynamic_cast<const TRTEPParamType *>(&node)) {
        std::string text = Trimmed(TermText(single->term));
        if (text.empty())
            return false;
        if (!isAuthor && phrase && text.find(' ') != std::string::npos)
            text = "\"" + text + "\"";
        text = prepare(text);
        // The definition gets the term without the field name, while the query text below gets it
        // with the name added. For a phrase search that adds field names, heart attack with the
        // short name [ti] becomes "heart attack"[ti] in the query, the quotes included.
        def->insert_search_param(text, element);
        out += text;
        if (names)
            out += mapped;
        valid = info != nullptr;
    } else if (const auto *list = dynamic_cast<const TRTEPSubParamType *>(&node)) {
        // With subparameters the terms are given to the definition one by one and grouped in
        // parentheses: x and y joined by OR with the short name [ti] become (x[ti] OR y[ti]).
        if (def->allow_subparameters()) {
            out += "(";
            std::string inner;
            for (size_t i = 0; i < list->elements.size(); ++i) {
                if (i > 0 && boolean)
                    if (const char *c = connectorText(list->elements[i].connector))
                        out += c;
                std::string text = prepare(TermText(list->elements[i].term));
                def->insert_search_param(text, element);
                out += text;
                if (names)
                    out += mapped;
            }
            out += ")";
        } else {
            // Without subparameters the whole list becomes a single parameter, such as x OR y. The
            // connectors inside it are written even when the definition does not use them between
            // lines.
            std::string joined;
            for (size_t i = 0; i < list->elements.size(); ++i) {
                if (i > 0)
                    if (const char *c = connectorText(list->elements[i].connector))
                        joined += c;
                joined += prepare(TermText(list->elements[i].term));
                if (names)
                    joined += mapped;
            }
            if (!isAuthor && phrase && joined.find(' ') != std::string::npos)
                joined = "\"" + joined + "\"";
            def->insert_search_param(joined, element);
            out += joined;
        }
        valid = info != nullptr;
    }
    return valid;
}

bool CHttpServiceManager::BuildQuery(TRTERetrievalParamType &params) {
    if (!m_kelvane)
        return false;
    auto &chosen = m_kelvane->Chosen();
    // Both counts start from the chosen definitions. m_definitionsCount stays fixed and decides
    // between the one-host and the several-host course, while OnRecord counts m_hostsDelivering
    // down.
    m_definitionsCount = m_hostsDelivering = chosen.GetSize();
    for (int d = 0; d < chosen.GetSize(); ++d) {
        CQuery *def = chosen.get_element(d);
        std::string query, connector = " AND ";
        bool valid = false;
        bool first = true;
        for (const auto &[line, node] : params.Lines()) {
            if (!node)
                continue;
            std::string part;
            // FormatLine stands on the left of the "or" on purpose. On the right it would be
            // skipped once a line was valid, and the remaining lines would be missing from the
            // query.
            valid = FormatLine(def, *node, connector, first, part) || valid;
            query += part;
            first = false;
        }
        // One valid line is enough to make the query of this definition valid.
        def->set_formatted_search(query, valid);
    }
    return true;
}

// ---- the course of a search ----

bool CHttpServiceManager::AttachDatabase(TDBMDataBase *db) {
    m_importedTotal = 0;
    m_cancelled = false;
    m_busy = false;
    m_pageOffered = false;
    m_rangeRefused = false;
    m_searching = false;
    m_rangeFirst = 1;
    m_rangeLast = 0;
    m_firstBatch = true;
    {
        // The map is shared with the workers, which write to it through NoteLastRecord, so it is
        // cleared under its lock.
        std::lock_guard lk(m_lastMu);
        m_lastRecords.clear();
    }
    if (!m_loaded)
        return false;
    // Repeats the choice until at least one database is chosen; leaving the dialog without
    // confirming ends the attempt.
    while (ChosenCount() == 0) {
        if (!SelectHosts())
            return false;
        if (ChosenCount() == 0)
            UiMessageBox(kMsgNoWebDatabase, MB_OK);
    }
    if (ChosenCount() > kMaxChoices && !SelectHosts())
        return false;
    const bool ok = COnLineSession::AttachDatabase(db);
    // Each search that gets a database starts with a request object of its own.
    if (ok)
        RenewRequest();
    if (m_status)
        m_status->SetCancelKeyCheck(true);
    return ok;
}

// Loads one filter for each format the chosen databases name and stops at the first that cannot be
// loaded. The filters of an earlier search are released first so that they do not mix with the new
// ones.
bool CHttpServiceManager::PrepareImport() {
    ReleaseImport();
    MakeEngine();
    for (int i = 0; i < ChosenCount(); ++i) {
        auto db = Hold(m_chosen->Item(i));
        if (!db)
            continue;
        std::string format = Trimmed(TakeText(db->GetCaptureFormat()));
        if (format.empty())
            format = kDefaultCaptureFormat;
        auto host = Hold(db->GetHost());
        // The filter is registered under the format as the database gives it; the extension goes
        // into the path alone.
        if (!LoadDatabaseFilter(format, GetImportFolder() + FilterFileName(format),
                                host ? HostName(host.Get()) : std::string(), TakeText(db->GetDescription())))
            return false;
    }
    return GetFirstFilter() != nullptr;
}

bool CHttpServiceManager::StartSearch() {
    if (!m_manager || !m_chosen)
        return false;
    // The state is set before Search is called so that an event raised during the call finds it
    // ready: OnStatusMessage, for one, ignores messages while m_searching is false.
    m_cancelled = false;
    m_found = 0;
    m_rangeLast = 0;
    m_busy = true;
    m_searching = true;
    m_searchRunning = true;
    m_timer.Reset();
    if (m_manager->Search(m_chosen.Get()) <= 0) {
        m_searchRunning = false;
        m_busy = false;
        return false;
    }
    StartPumpTimer();
    return true;
}

// Tries the filters in the order of their names until the engine starts with one. Which one it is
// matters little, since each batch names its own filter in its first line.
bool CHttpServiceManager::BeginImport() {
    m_firstBatch = true;
    bool started = false;
    for (const auto &[name, filter] : m_filters) {
        if (StartEngine(filter.get(), 100) == 0) {
            started = true;
            break;
        }
        UiMessageBox(FilledText(kMsgCaptureInitNamed, {name}), MB_OK | MB_ICONEXCLAMATION);
        if (m_status && m_status->CheckCancel())
            break;
    }
    m_importing = started;
    if (!started) {
        // Nothing can import what the hosts send: the search ends now, and the window
        // is told so that it does not wait for references.
        m_cancelled = true;
        // m_cancelled is already set at this point, which keeps EndSearch from also reporting that
        // no documents were found.
        EndSearch();
        ReleaseImport();
        NotifySearchEnded();
        return false;
    }
    OpenImport();
    return true;
}

// Moves what the workers delivered from m_buffers into m_received, the list the import walks. The
// text is copied out first so that the file object can go back for reuse at once. Returns whether
// a batch was added.
bool CHttpServiceManager::TakeReceived() {
    bool any = false;
    std::unique_ptr<CMemFile> file;
    while (m_buffers.RemoveHead(file)) {
        if (!file)
            continue;
        std::string text = file->Contents();
        m_buffers.Recycle(std::move(file));
        // "Capture_Format: <filter>\n" "Host: <host>\n" and the records.
        const size_t formatEnd = text.find('\n');
        const size_t hostEnd =
            formatEnd == std::string::npos ? std::string::npos : text.find('\n', formatEnd + 1);
        if (hostEnd == std::string::npos)
            continue; // not a batch of this library
        std::string host = text.substr(formatEnd + 1, hostEnd - formatEnd - 1);
        if (host.rfind("Host: ", 0) == 0)
            host.erase(0, 6);
        // Removes the host line so that the records follow the filter line directly, as
        // ImportBuffer expects. In "Capture_Format: F\nHost: H\nR" formatEnd is 17 and hostEnd is
        // 25, so 8 bytes from position 18 go and "Capture_Format: F\nR" remains.
        text.erase(formatEnd + 1, hostEnd - formatEnd);
        m_received.push_back({std::move(host), std::move(text)});
        any = true;
    }
    return any;
}

// Takes the batch off the list before importing it, so that a nested walk of the list cannot meet
// it again. The timer is restarted because an import counts as activity, and m_currentHost is what
// HoldsBack compares the next batches with.
void CHttpServiceManager::ImportOne(std::list<Received>::iterator at) {
    m_timer.Restart();
    m_currentHost = at->host;
    const size_t records = at->text.find('\n') + 1;
    // The log gets the host and at most kLogBytes of the records, while the import below gets the
    // full text. The log is written first because the text is moved away on the next line.
    m_recordLog.Append("Host: " + at->host + "\n" + at->text.substr(records, kLogBytes));
    const std::string text = std::move(at->text);
    // Erasing the batch makes an iterator to it invalid, so a resume point on it is given up and
    // the next walk starts at the head.
    if (m_resumeAt == at)
        m_resumeAt = m_received.end();
    m_received.erase(at);
    ImportBuffer(text);
}

bool CHttpServiceManager::HoldsBack(const Received &buffer) const {
    // While several hosts deliver, a host whose batch was imported last waits for the
    // batch of another host, so that the references of all hosts appear side by side;
    // after a quiet spell, or with nothing of another host waiting, it goes on.
    if (m_timer.Expired() || m_hostsDelivering <= 1 || buffer.host != m_currentHost)
        return false;
    return std::any_of(m_received.begin(), m_received.end(),
                       [&](const Received &r) { return r.host != m_currentHost; });
}

// Suppose A1, A2, B1 and A3 wait while both hosts deliver. A1 is imported, A2 is held back because
// B1 waits, and the walk ends with B1 as its resume point. The next walk imports B1 and A3; the
// one after starts at the head and imports A2, as nothing of another host is left.
void CHttpServiceManager::ImportReceived() {
    auto at = m_resumeAt;
    m_resumeAt = m_received.end();
    if (at == m_received.end())
        at = m_received.begin();
    // m_importing is tested again on every pass because the import may end while a batch is being
    // worked on.
    while (m_importing && at != m_received.end()) {
        if (m_status && m_status->CheckCancel())
            break;
        if (HoldsBack(*at)) {
            // The next walk starts at the next batch of another host (at the head when
            // there is none after this one).
            m_resumeAt = std::find_if(std::next(at), m_received.end(),
                                      [&](const Received &r) { return r.host != m_currentHost; });
            return;
        }
        // The iterator moves on before the call, since ImportOne erases the element it is given.
        // Erasing from a list leaves iterators to other elements valid.
        ImportOne(at++);
    }
}

// Imports in order of arrival without regard to whose turn it is. When no import is open, the
// waiting batches are discarded, so this must run before the import is ended.
void CHttpServiceManager::ImportAllReceived() {
    while (m_importing && !m_received.empty())
        ImportOne(m_received.begin());
    m_received.clear();
    m_resumeAt = m_received.end();
}

void CHttpServiceManager::ProcessReceived() {
    // Message boxes and imports can let timer ticks through, and a tick may call this method while
    // it is still running. These flags turn such nested calls into no-ops.
    if (m_inImport || m_inProcess || m_asking)
        return;
    if (!m_timer.IsSet())
        m_timer.Restart();
    TakeReceived();
    m_inProcess = true;
    if (m_firstBatch && !m_received.empty()) {
        m_firstBatch = false;
        NotifyFirstResults();
    }
    ImportReceived();
    // Brought up to date before CheckImportEnd, which compares it with the expected number.
    m_importedTotal = GetImportedCount();
    // Ending the import pumps messages: a timer tick meanwhile must not end it again.
    if (m_importing && m_database && !m_inLibraryCall)
        CheckImportEnd();
    m_inProcess = false;
}

// Decides after each walk whether the import is over. Once the hosts are done it ends on cancel,
// when enough references were imported, after a quiet spell or when the range was refused. While
// they still work, just a quiet spell leads to a question.
void CHttpServiceManager::CheckImportEnd() {
    if (!m_searchRunning) {
        // The range is the measure only while no count of found references is known.
        const int expected = m_found > 0 ? m_found : GetRangeCount();
        const bool cancelled = m_status ? m_status->CheckCancel() != 0 : IsCancelled();
        if (cancelled || m_importedTotal >= expected || m_timer.Expired()) {
            // m_busy must be cleared before EndImport, which ends the search only when the session
            // is not busy.
            m_busy = false;
            EndImport(m_pageOffered);
            m_timer.Reset();
            m_pageOffered = false;
        } else if (m_rangeRefused) {
            // After a refused range no records are on their way, so there is no point in waiting
            // for the quiet spell.
            m_busy = false;
            EndImport(false);
        }
        return;
    }
    if (m_timer.Expired() && !IsCancelled()) {
        // The hosts are still at work but nothing came for a while: the user says
        // whether to wait on; what came is kept either way.
        m_asking = true;
        const int answer = UiMessageBox(FilledText(kMsgKeepWaiting, {std::to_string(kIdleSeconds)}),
                                        MB_YESNO | MB_ICONQUESTION);
        m_asking = false;
        if (answer == IDYES) {
            m_timer.Restart();
            return;
        }
        // Set before EndSearch so that a user who chose to stop is not also told that nothing was
        // found.
        m_cancelled = true;
        if (m_searching)
            EndSearch();
        m_busy = false;
        EndImport(false);
    }
}

void CHttpServiceManager::EndImport(bool quiet) {
    if (!m_busy && m_searching)
        EndSearch();
    EndImportNow(quiet);
}

// The steps depend on each other: late batches are taken over, then imported while the engine
// still exists, and FinishImport ends the engine last. The timer is stopped first so that it does
// not start a walk in between.
void CHttpServiceManager::EndImportNow(bool quiet) {
    StopPumpTimer();
    // Every batch that came is kept, whatever turn its host had.
    TakeReceived();
    ImportAllReceived();
    FinishImport(quiet);
}

bool CHttpServiceManager::EndSearch() {
    if (!m_searching)
        return false;
    // Cleared before anything else because StopAssociations runs waiting messages: a second call
    // arriving through them returns at once.
    m_searching = false;
    // Keeps the session reported as busy while the library objects are taken down and made again.
    m_busy = true;
    if (m_status)
        m_status->Show(false);
    StopAssociations();
    // StopAssociations released the library objects. They are made again here, with the saved
    // selection, so that another search can follow.
    InitLibraryObjects(false);
    // Nothing found is reported unless something else already explains it: a cancel, a refused
    // range, or a page offered by the one host searched. With several hosts an offered page does
    // not suppress the report.
    if (!m_cancelled && !m_rangeRefused && !(m_pageOffered && m_definitionsCount == 1) && m_found == 0)
        ReportNoDocuments();
    // With several hosts the log shows how each of them fared, so it opens when there was
    // something found.
    if (m_logDialog && m_found > 0 && m_definitionsCount > 1)
        m_logDialog->DoModal();
    m_busy = false;
    return true;
}

// The waiting is done in the library's pump; the window messages that have gathered by then are
// handled afterwards.
void CHttpServiceManager::RunLibraryMessages(int timeoutMs) {
    m_loader.Pump(timeoutMs);
    PumpWindowMessages(0);
}

// The session's own activity stops before the library's, and ResumeActivity goes the opposite way,
// so the library is running again before the session resumes.
void CHttpServiceManager::SuspendActivity() {
    COnLineSession::SuspendActivity();
    if (m_manager)
        m_manager->SuspendAll();
}

void CHttpServiceManager::ResumeActivity() {
    if (m_manager)
        m_manager->ResumeSuspended();
    COnLineSession::ResumeActivity();
}

// ---- library events ----

void CHttpServiceManager::OnSearchDone() {
    // Stops the associations once no search is pending; with none left there is nothing to stop.
    if (m_manager && m_manager->PendingCount() == 0 && m_manager->AssociationCount() > 0)
        m_manager->StopAll();
}

// A flag of zero takes one host off those still delivering. With three definitions, two such
// events leave one, and HoldsBack then no longer makes a host wait for its turn.
void CHttpServiceManager::OnRecord(int flag) {
    if (flag != 0) {
        if (m_status)
            m_status->StartTimer();
    } else {
        --m_hostsDelivering;
    }
}

void CHttpServiceManager::OnStatusMessage(IWeb::IStatusMsg *message) {
    // Messages outside a running search are dropped, so the status text and the log hold lines of
    // the search alone.
    if (!m_searching || !message)
        return;
    IWeb::IHost *host = message->GetHost(); // borrowed
    if (!host)
        return;
    const std::string line = TakeText(host->GetName()) + ": " + TakeText(message->GetText());
    SetStatusText(line);
    m_statusLog.Append(line + "\n");
}

// ---- what the workers ask ----

bool CHttpServiceManager::ChooseRecordRange(int *first, int *last) {
    // A search that was cancelled or has ended is refused without showing a dialog.
    if (IsCancelled() || !m_searching)
        return false;
    // The idle timer does not run while the user answers.
    m_asking = true;
    const bool chosen = AskRecordRange(first, last);
    m_asking = false;
    m_timer.Restart();
    return chosen;
}

// On entry last holds the number of records found, and on success both values hold the range to
// fetch. With fewer than two definitions the range comes from the settings or the user; with
// several it is set without a question. A refusal is kept in m_rangeRefused, which CheckImportEnd
// and EndSearch read.
bool CHttpServiceManager::AskRecordRange(int *first, int *last) {
    if (m_definitionsCount < 2) {
        if (IsPubMed() && retset::GetInt(kSecInternetSearch, kValDisplayResult, 0) != 0) {
            *first = 1;
            *last = std::min(*last, retset::GetInt(kSecInternetSearch, kValDisplayCount, *last));
        } else {
            // Remembered before the limit below changes last, so the prompt can state the true
            // number.
            const int found = *last;
            if (!IsPubMed() && *last > kMaxCitationRecords)
                *last = kMaxCitationRecords;
            // Being static, these outlive the session: the value read last serves as the default
            // in later sessions too.
            static int autoDisplay = 0, autoCount = 0;
            const int on = ReadRemembered(kValAutoDisplay, autoDisplay);
            autoCount = std::atoi(
                retset::GetString(kSecOpenUrl, kValAutoDisplayCount, std::to_string(autoCount)).c_str());
            if (on != 0) {
                *first = 1;
                *last = std::min(*last, autoCount);
            } else {
                CDlgMaxNumber dlg(unsigned(*first), unsigned(*last), nullptr);
                dlg.m_prompt = FilledText(kMsgFoundReferences, {std::to_string(found)});
                if (dlg.DoModal() != IDOK) {
                    m_rangeRefused = true;
                    return false;
                }
                *first = int(dlg.m_from);
                *last = int(dlg.m_through);
            }
        }
        // The range includes both ends, hence the added 1. Starting at 11, the last record allowed
        // is kMaxRange + 10. The shortened range is set before the question so that the question
        // can name it.
        if (*last - *first + 1 > kMaxRange) {
            *last = *first + kMaxRange - 1;
            const std::string question =
                FilledText(kMsgRangeTooLarge,
                           {std::to_string(kMaxRange), std::to_string(*first), std::to_string(*last)});
            if (UiMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES) {
                m_rangeRefused = true;
                return false;
            }
        }
        m_rangeFirst = *first;
        m_rangeLast = *last;
        return true;
    }
    // Several hosts: each takes what it found, up to the limit, without asking.
    if (*last == kUnknownCount) {
        // When the count is unknown, last is left as it came and no limit is applied, and the
        // recorded range is empty because there is no number to add up.
        m_rangeFirst = 1;
        m_rangeLast = 0;
        return true;
    }
    m_rangeFirst = *first;
    if (*last - *first + 1 > kMaxRange)
        *last = *first + kMaxRange - 1;
    // Adds up over the hosts, so it ends as a total: hosts giving 40 and 25 leave 65. StartSearch
    // sets it back to 0.
    m_rangeLast += *last;
    return true;
}

// Builds the address of the next block and moves position forward. For definitions that search by
// identifier, position is the number of ids already used; for the others it is the number of the
// last record requested. The caller passes the same variable from block to block.
std::string CHttpServiceManager::BuildRequestUrl(CQuery *def, int last, int *position,
                                                 const WebSearchIds &ids) {
    std::string out;
    if (def->unique_identifier_search()) {
        const size_t from = size_t(std::max(*position, 0));
        // The test comes before the subtraction because both numbers are unsigned: a position
        // beyond the ids would otherwise wrap to a huge count. The last block takes just the ids
        // that remain.
        const size_t count = from < ids.size() ? std::min<size_t>(kBlockSize, ids.size() - from) : 0;
        std::string list;
        for (size_t i = from; i < from + count; ++i) {
            if (!list.empty())
                list += ',';
            // The ids are encoded one by one, so the commas that separate them stay as they are.
            list += kelvane::encode_url_value(ids[i], kelvane::UrlPlace::Query);
        }
        *position += int(count);
        // Every id taken: the retrieval is complete whatever the range said.
        if (size_t(*position) >= ids.size())
            *position = std::max(*position, last);
        std::string pattern;
        def->retrieve_records_by_recid_format(pattern);
        // The pattern must have exactly one placeholder for the id list. Otherwise out stays empty
        // and an empty address is returned, with position already moved on.
        FillPlaceholders(pattern, {list}, out);
        return out;
    }
    // Position 0 marks the first request, which starts at the chosen first record. With a range
    // from 11, the first block starts at 11; once position is 30, the next starts at 31.
    const int from = *position == 0 ? m_rangeFirst : *position + 1;
    const int to = std::min(from + kBlockSize - 1, last);
    *position = to;
    def->get_search_url(out, from, to);
    std::string filter;
    def->retrieve_filter_map(filter);
    return out + filter;
}

// The definition is added to the session's own array first, because the library is given the
// element stored there. index receives its position.
bool CHttpServiceManager::AddDefinition(int *index) {
    if (!m_kelvane || !m_hosts || !m_kelvane->AddHost(index))
        return false;
    return m_hosts->AddHostDefinition(m_kelvane->Definitions().get_element(*index)) != 0;
}

// The library lets go of the host before the definition is deleted. The same index is used for the
// library's hosts and for the definitions. The result is the library's, or 0 when there is no host
// list.
int CHttpServiceManager::DeleteDefinition(int index) {
    const int result = m_hosts ? m_hosts->RemoveHost(index) : 0;
    RemoveDefinition(index);
    return result;
}

void CHttpServiceManager::RemoveDefinition(int index) {
    if (!m_kelvane || index < 0 || index >= m_kelvane->Definitions().GetSize())
        return;
    // The chosen definitions point into the array: they are chosen again without it.
    m_kelvane->Chosen().RemoveAll();
    m_kelvane->Definitions().delete_element(index);
    RestoreSelection();
    BuildFieldList();
}

// Called for the workers, hence the lock. A later number for the same host replaces the earlier
// one.
int CHttpServiceManager::NoteLastRecord(const std::string &hostName, int last) {
    std::lock_guard lk(m_lastMu);
    m_lastRecords[WithoutSpaces(hostName)] = last;
    return last;
}

// Returns 0 for a host that has no number noted since the last AttachDatabase.
int CHttpServiceManager::GetHostLastRecord(const std::string &hostName) {
    std::lock_guard lk(m_lastMu);
    auto it = m_lastRecords.find(WithoutSpaces(hostName));
    return it == m_lastRecords.end() ? 0 : it->second;
}

} // namespace online
