// CHttpServiceManager: the online search session of a web service (PubMed's
// E-utilities, the citation service). The service's definitions come from the
// query-definition library; the web-database library owns the hosts and runs one worker
// thread per host. The workers call back through the request object's proxy
// (CHttpServiceProxy) for the record range, the request addresses and the conversion
// of each answer, and append each converted batch to the session's received-buffer
// queue; the session imports the batches on the user-interface thread.
//
// Threads: the proxy's operations run on the workers. Everything that needs the user
// (the range dialog, questions, messages) is sent to the proxy's hidden window and runs
// on the user-interface thread, which pumps it with the library's messages
// (PumpLibrary). What workers read or write of the session is atomic or locked.
//
// Ownership: the session owns the libraries' objects (one reference each), the request
// object, the definitions and the queue; the web-database library only borrows them.
// The library's request pointer is cleared before the request object goes.
#pragma once

#include "MemFileList.h"
#include "OnlineSession.h"
#include "OnlineStrings.h"
#include "VlHiddenWindow.h"
#include "WebFields.h"
#include "WebLibrary.h"
#include "WebServiceRequest.h"

#include <atomic>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CQuery;
class TRTEParameterNode;

namespace online {

class CHttpServiceManager;

class CHttpServiceProxy : public CWebProxy, public CHiddenWindow {
public:
    // Messages of the proxy's window.
    enum : uint32_t { kMsgNoDocuments = 1027, kMsgText, kMsgChooseRange, kMsgOfferPage };

    explicit CHttpServiceProxy(CHttpServiceManager *session);

    bool ChooseRecordRange(int *first, int *last) override;
    bool ParseSearchResponse(CQuery *definition, std::string *text, WebSearchIds *ids) override;
    bool CheckSearchResponse(CQuery *definition, const char *url, CHttpResponse *response) override;
    int ParseSearchResult(CQuery *definition, std::string *text) override;
    int ParseHitCount(CQuery *definition, std::string *text) override;
    bool ConvertRecords(CQuery *definition, CMemFile *response, std::string *out) override;
    bool IsCancelled() override;
    bool AddDefinition(int *index) override;
    bool CitationHostsOnly() override;
    int DeleteDefinition(int index) override;
    void RemoveDefinition(int index) override;
    bool DeleteDefinitionFile(const std::string &name) override;
    bool IsAvailable() override { return true; }
    CMemFileList *GetReceivedBuffers() override;
    std::string BuildRequest(CQuery *definition, int last, int *position, const WebSearchIds *ids) override;
    int NoteLastRecord(const std::string &hostName, int *last) override;
    void PostNoDocuments() override;
    int GetImportedCount() override;
    void LoadSearchFields(FieldInfoArray *fields) override;
    void SaveSearchFields(FieldInfoArray *fields) override;
    int MarkDuplicateFields(FieldInfoArray *fields) override;
    // Shows the text on the user-interface thread and ends the search there.
    bool PostMessageText(const std::string &text);

    intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

private:
    CHttpServiceManager *m_session;
};

class CServiceRequest : public CRequestInformation {
public:
    CServiceRequest(CHttpServiceManager *session, WindowHandle statusWindow) : m_proxy(session) {
        m_statusWindow = statusWindow;
    }
    CWebProxy *GetProxy() override { return &m_proxy; }

private:
    CHttpServiceProxy m_proxy;
};

// The library's events, on the user-interface thread.
class CZServiceSink : public CSessionSink<IWeb::IAssocSink, CHttpServiceManager> {
public:
    using CSessionSink::CSessionSink;
    VL_DECLARE_WEB_ASSOC_SINK()
};

// What a web service is called and where it keeps its choices.
struct WebServiceInfo {
    std::string definitionName; // the definitions' name filter, e.g. "PMQuery"
    std::string section;        // settings section of the chosen databases
};
WebServiceInfo PubMedService();
WebServiceInfo CitationService();

class CHttpServiceManager : public COnLineSession {
public:
    static constexpr int kBlockSize = 20;
    static constexpr int kMaxRange = 20000;
    static constexpr int kMaxChoices = 15;
    static constexpr int64_t kIdleSeconds = 15;

    CHttpServiceManager(CFrameWnd *frame, WebServiceInfo service);
    ~CHttpServiceManager() override;
    bool IsLoaded() const { return m_loaded; }

    // ---- the retrieval window's operations ----
    bool OffersHostChoice() const override { return true; }
    bool SelectHosts() override;
    bool HasSelectedHost() const override { return ChosenCount() > 0; }
    std::string GetNoHostMessage() const override;
    std::string GetHostsLabel() const override;
    bool UsesSubParameterBraces() const override { return !m_citation; }
    // The citation service's main host alone proposes its own search lines.
    bool OffersParameterTemplates() const override;
    void GetParameterTemplates(std::vector<CRTEParameterTemplate> &out) const override;
    bool BuildQuery(TRTERetrievalParamType &params) override;
    bool AttachDatabase(TDBMDataBase *db) override;
    // Every field of the chosen hosts' definitions; the line's field is an index here.
    const std::vector<COnLineField> &GetFieldList() const override { return m_fields; }
    // The fields the user chose to search with, or all when none of them is offered.
    const std::vector<COnLineField> &GetSearchFieldList() const override;
    bool KeepsFieldOrder() const override { return true; }

    // ---- the course of a search ----
    std::string GetTitle() const override;
    bool StartSearch() override;
    int GetHitCount() override { return kUnknownCount; }
    bool ChooseRange(int &, int &) override { return true; }
    bool BeginImport() override;
    void ProcessReceived() override;
    bool EndSearch() override;
    int GetRangeCount() const override { return m_rangeLast - m_rangeFirst + 1; }
    int GetFoundCount() const override { return m_found; }
    bool IsSearchRunning() const { return m_searchRunning; }

    // ---- the chosen databases ----
    int ChosenCount() const;
    // Chooses every database of every host when none is chosen, and keeps the choice.
    void SelectAllIfNone();
    void SaveSelection();
    void RestoreSelection();

    // ---- search fields (the Search Fields dialog of the host sheet) ----
    // The chosen fields kept in the settings, added to `fields`; the session keeps them.
    void LoadSearchFields(FieldInfoArray &fields);
    // Keeps `fields` as the chosen fields, in the settings and in the session.
    void SaveSearchFields(const FieldInfoArray &fields);
    // Flags each field that two loaded definitions share; the number of fields.
    int MarkDuplicateFields(FieldInfoArray &fields);
    const std::vector<WebFieldEntry> &FullFieldList() const { return m_fullFields.Entries(); }
    // Counts the citation hosts (up to 2); *titleTopicOnly tells whether the citation
    // service's main host is the only one chosen of them. True for more than one.
    bool CountCitationHosts(bool *titleTopicOnly) const;
    // Whether every host is the citation service's main host: the Search Fields dialog
    // then has nothing to offer.
    bool CitationHostsOnly() const;

    // ---- what the workers ask (through the proxy) ----
    bool ChooseRecordRange(int *first, int *last);
    std::string BuildRequestUrl(CQuery *definition, int last, int *position, const WebSearchIds &ids);
    int NoteLastRecord(const std::string &hostName, int last);
    int GetHostLastRecord(const std::string &hostName);
    CMemFileList &ReceivedBuffers() { return m_buffers; }
    // User hosts of the citation service: a copy of its definition added as a new host,
    // a host and its definition removed.
    bool AddDefinition(int *index);
    int DeleteDefinition(int index);
    void RemoveDefinition(int index);
    int ImportedTotal() const { return m_importedTotal.load(); }

    // ---- library events ----
    void OnFinished() { m_searchRunning = false; }
    void OnSearchDone();
    void OnRecord(int flag);
    void OnStatusMessage(IWeb::IStatusMsg *message);
    void OnRecordCount(int count) { m_found += count; }

protected:
    VL_DECLARE_LIBRARY_SESSION()

private:
    // A batch taken from the workers' queue, waiting for its turn.
    struct Received {
        std::string host;
        std::string text; // the format line and the records
    };

    void InitLibraryObjects(bool fresh);
    void StopAssociations();
    void ReleaseLibraryObjects();
    void SelectAllDatabases();
    // The definitions of the chosen hosts, one per run of databases of the same host.
    void ChooseDefinitions();
    // The choice of hosts changed: the definitions and the field lists follow it.
    void ChoiceChanged();
    void BuildFieldList();
    void KeepSearchFields(std::vector<SavedSearchField> fields);
    void RenewRequest();
    // Moves the batches the workers queued to the session's own list; true when there
    // were any.
    bool TakeReceived();
    // Imports the waiting batches, the hosts of a search of several taking turns.
    void ImportReceived();
    void ImportAllReceived();
    void ImportOne(std::list<Received>::iterator at);
    bool HoldsBack(const Received &buffer) const;
    // Ends the import when everything expected came, the user cancelled, or nothing
    // came for a while.
    void CheckImportEnd();
    void EndImport(bool quiet);
    // Imports what came and ends the import, the search being over.
    void EndImportNow(bool quiet);
    bool IsPubMed() const;
    bool AskRecordRange(int *first, int *last);
    // The definition's text for one search line; false when it knows none of its fields.
    bool FormatLine(CQuery *definition, const TRTEParameterNode &node, std::string &previousConnector,
                    bool first, std::string &out);

    // The library goes last: everything it made is released before.
    WebLibraryLoader m_loader;
    WebServiceInfo m_service;
    std::unique_ptr<KelvaneBinding> m_kelvane;
    CBasePtr<IWeb::IHosts> m_hosts;
    CBasePtr<IWeb::IDatabases> m_chosen;
    CBasePtr<IWeb::IAssocManager> m_manager;
    CBasePtr<CBaseObject<CZServiceSink>> m_sink;
    std::unique_ptr<CServiceRequest> m_request;
    CMemFileList m_buffers;
    WebFieldListBuilder m_fullFields;
    std::vector<COnLineField> m_fields;
    std::vector<std::string> m_fieldElements; // the element name of each field
    std::vector<SavedSearchField> m_savedFields;
    mutable std::vector<COnLineField> m_commonFields;
    bool m_fieldsChanged = false;
    std::list<Received> m_received;
    // Where the next walk over m_received starts (end: at the head).
    std::list<Received>::iterator m_resumeAt = m_received.end();
    SessionTimer m_timer{kIdleSeconds};
    std::mutex m_lastMu;
    std::map<std::string, int> m_lastRecords;
    std::atomic<bool> m_rangeRefused{false};
    std::atomic<bool> m_pageOffered{false};
    std::atomic<int> m_importedTotal{0};
    int m_found = 0;
    int m_rangeFirst = 1;
    int m_rangeLast = 0;
    int m_definitionsCount = 0;
    int m_hostsDelivering = 0;
    bool m_loaded = false;
    bool m_citation = false;
    bool m_definitionsHanded = false;
    bool m_searchRunning = false;
    bool m_asking = false;
};

} // namespace online
