// The Z39.50 session: library loading, chosen databases, query, records and the end of
// a search.
#include "Z3950Session.h"

#include "CapFolders.h"
#include "FrwgApi.h"
#include "LibraryRefs.h"
#include "LoadedLibrary.h"
#include "OnlineDialogs.h"
#include "OnlineStrings.h"
#include "OnlineText.h"
#include "RetSettings.h"
#include "TRTEParameters.h"
#include "Z3950Fields.h"
#include "ui_app.h"
#include "ui_context.h"

#include <chrono>
#include <dlfcn.h>
#include <filesystem>

namespace online {

namespace {

// Runs a search over Z39.50 databases: it binds the library, restores the chosen databases from
// the settings, sends the query and feeds arriving records to the import. The library reports
// through CZAssocSink, which passes events on to COnLineFarrowgate; OnRecord queues text, while
// OnAllFinished just sets a flag that CheckFinished acts on later. StartSearch sends the query
// that BuildQuery made. EndSearch replaces the library objects, that query included, so another
// search needs BuildQuery again.
struct Z3950Module : SearchLibrary<PFN_GetApplicationObject, PFN_FrwgPumpMessages> {
    Z3950Module() : SearchLibrary("libfrwgapi.so") {}

    // A library with the entry is told the folder that holds its host file.
    bool Load() {
        return SearchLibrary::Load("FrwgPumpMessages", [](void *h) {
            if (auto setHostFile = LoadedLibrary::Entry<PFN_SetHostFileName>(h, "SetHostFileName"))
                setHostFile("FrwgAPI");
            return true;
        });
    }
};

Z3950Module &Module() {
    static Z3950Module module;
    return module;
}

std::string DatabaseFormat(IFarrowgate::IDatabase *db) {
    // PrepareImport finds the filter file by this name, so a database without a format counts as
    // USMarc.
    std::string format = Trimmed(TakeText(db->GetFormat()));
    return format.empty() ? "USMarc" : format;
}

} // namespace

void SetZ3950LibraryPath(const std::string &path) {
    Module().library.SetPath(path);
}

std::string GetZ3950LibraryPath() {
    return Module().library.Path();
}

bool IsZ3950LibraryPresent() {
    return Module().Load();
}

std::string GetZ3950Folder() {
    return GetProgramDataFolder() + "FrwgAPI/";
}

// ---- CZAssocSink ----

void CZAssocSink::OnAllFinished() {
    Tell(&COnLineFarrowgate::OnAllFinished);
}
void CZAssocSink::OnSearchesDone() {
    Tell(&COnLineFarrowgate::OnSearchesDone);
}
void CZAssocSink::OnRecord(IFarrowgate::IDatabaseRecord *record) {
    // The handler uses the record without a check of its own, so null stops here.
    if (record)
        Tell(&COnLineFarrowgate::OnRecord, record);
}
void CZAssocSink::OnStatus(IFarrowgate::IStatusMsg *status) {
    if (status)
        Tell(&COnLineFarrowgate::OnStatusMessage, status);
}
void CZAssocSink::OnError(IFarrowgate::IStatusMsg *error) {
    if (error)
        Tell(&COnLineFarrowgate::OnStatusMessage, error);
}
void CZAssocSink::OnHits(int32_t hits, IFarrowgate::IHost *) {
    Tell(&COnLineFarrowgate::OnHits, hits);
}

// ---- COnLineFarrowgate ----

COnLineFarrowgate::COnLineFarrowgate(CFrameWnd *frame) : COnLineSession(frame) {
    m_formatAt = 15; // "Record_Format: " or "Record_Format:" and a tab
    // Without the library or its application object the session still exists but has none of its
    // library objects; the methods below test for this and mostly return false or 0.
    if (!Module().Load())
        return;
    m_app = Hold(Module().getApp());
    if (!m_app)
        return;
    if (auto settings = Hold(m_app->GetSettings()))
        settings->SetRegistryRoot(nullptr, "Software\\Orvid Kestrelwood\\Vellicor 12.0\\FrwgAPI");
    // This restores the chosen databases, which the field list is then built from.
    InitLibraryObjects();
    BuildFieldList();
}

COnLineFarrowgate::~COnLineFarrowgate() {
    StopPumpTimer();
    // The workers end before the import is finished, so that no record arrives after it; the
    // application object, which made the other objects, goes last.
    StopAssociations();
    // A window closed during a search keeps what arrived: the import ends normally.
    FinishImport(true);
    ReleaseImport();
    ReleaseLibraryObjects();
    m_app.Reset();
}

void COnLineFarrowgate::InitLibraryObjects() {
    if (!m_app)
        return;
    ReleaseLibraryObjects();
    // The sink must exist before the manager starts with it, and the hosts must be loaded before
    // the selection is looked up among them. The new list of chosen databases is filled from the
    // settings, so a choice that was not saved is lost here.
    m_sink = Hold(new CBaseObject<CZAssocSink>(this));
    m_query = Hold(m_app->CreateQuery());
    m_hosts = Hold(m_app->GetHosts());
    m_chosen = Hold(m_app->CreateDatabases());
    if (m_hosts)
        m_hosts->Load();
    m_manager = Hold(m_app->CreateAssocManager());
    if (m_manager)
        m_manager->Start(m_sink.Get());
    RestoreSelection();
}

void COnLineFarrowgate::ReleaseLibraryObjects() {
    m_manager.Reset();
    m_query.Reset();
    m_chosen.Reset();
    m_hosts.Reset();
    // The sink was built with this session's address; detaching it first matters if the library
    // still holds a reference.
    if (m_sink)
        m_sink->Detach();
    m_sink.Reset();
}

void COnLineFarrowgate::StopAssociations() {
    if (m_manager && m_manager->GetAssociationCount() > 0) {
        m_manager->ResumeAll();
        m_manager->CancelAll();
        m_manager->QuitAll();
        // The condition reads m_manager, so the objects are released only after the wait.
        WaitForAssociations([this] { return m_manager->GetAssociationCount() > 0; });
    }
    ReleaseLibraryObjects();
}

int COnLineFarrowgate::ChosenCount() const {
    return m_chosen ? m_chosen->Count() : 0;
}

// Walks the chosen databases as the web session does, over the Z39.50 library's own objects
// (not IWeb's); its entries have four fields, the database name taken whole even with a ';'.
void COnLineFarrowgate::RestoreSelection() {
    if (!m_chosen || !m_hosts)
        return;
    m_chosen->Clear();
    // Each slot stands alone: an empty or malformed one, or one whose host or database is not
    // found, is skipped and the later ones are still read.
    for (int i = 0; i < kMaxZ3950Choices; ++i) {
        const std::string entry = retset::GetString(kSecZ3950, ChosenDatabaseValue(i));
        if (entry.empty())
            continue;
        std::vector<std::string> parts;
        size_t at = 0;
        // "H;a;210;Books;Old" is cut at three semicolons into H, a and 210; the rest, "Books;Old",
        // becomes the fourth part.
        for (int p = 0; p < 3; ++p) {
            const size_t semi = entry.find(';', at);
            if (semi == std::string::npos)
                break;
            parts.push_back(entry.substr(at, semi - at));
            at = semi + 1;
        }
        if (parts.size() != 3)
            continue;
        parts.push_back(entry.substr(at));
        const int port = std::atoi(parts[2].c_str());
        auto host = Hold(m_hosts->Find(parts[0].c_str(), parts[1].c_str(), port));
        if (!host)
            continue;
        auto databases = Hold(host->GetDatabases());
        if (!databases)
            continue;
        if (auto db = Hold(databases->FindByName(parts[3].c_str())))
            m_chosen->Add(db.Get());
    }
}

void COnLineFarrowgate::SaveSelection() {
    if (!m_chosen)
        return;
    const int count = m_chosen->Count();
    for (int i = 0; i < kMaxZ3950Choices; ++i) {
        const std::string name = ChosenDatabaseValue(i);
        // Slots past the count are blanked so that databases chosen earlier do not come back; one
        // already empty is not written.
        if (i >= count) {
            if (!retset::GetString(kSecZ3950, name).empty())
                retset::SetString(kSecZ3950, name, "");
            continue;
        }
        auto db = Hold(m_chosen->Item(i));
        auto host = db ? Hold(db->GetHost()) : CBasePtr<IFarrowgate::IHost>();
        if (!db || !host)
            continue;
        retset::SetString(kSecZ3950, name,
                          TakeText(host->GetName()) + ";" + TakeText(host->GetAddress()) + ";" +
                              std::to_string(host->GetPort()) + ";" + TakeText(db->GetName()));
    }
}

void COnLineFarrowgate::BuildFieldList() {
    std::vector<std::vector<std::string>> databases;
    for (int i = 0; i < ChosenCount(); ++i) {
        auto db = Hold(m_chosen->Item(i));
        if (!db)
            continue;
        std::vector<std::string> names;
        for (int f = 0; f < db->GetFieldCount(); ++f)
            names.push_back(TakeText(db->GetFieldName(f)));
        databases.push_back(std::move(names));
    }
    // BuildQuery uses a line's code as an index into this list, so a rebuild can change what a
    // code means.
    m_fields = BuildZ3950FieldList(databases);
}

bool COnLineFarrowgate::SelectHosts() {
    if (!m_app || !m_chosen)
        return false;
    // ChooseDatabases is given m_chosen itself, so the present choice is saved first; a cancel
    // then reads it back.
    SaveSelection();
    const bool confirmed = m_app->ChooseDatabases(m_chosen.Get()) == 1;
    if (confirmed) {
        // Writes back the value just read, or 1 if there was none, so that the setting exists from
        // then on.
        retset::SetInt(kSecZ3950, kValShowHosts, retset::GetInt(kSecZ3950, kValShowHosts, 1));
        SaveSelection();
        BuildFieldList();
    } else {
        RestoreSelection();
    }
    return confirmed;
}

bool COnLineFarrowgate::HasSelectedHost() const {
    return ChosenCount() > 0;
}

unsigned COnLineFarrowgate::GetNoHostMessageId() const {
    return kIdNoZ3950Host;
}

std::string COnLineFarrowgate::GetNoHostMessage() const {
    return kMsgNoZ3950Host;
}

std::string COnLineFarrowgate::GetHostsLabel() const {
    std::vector<std::pair<std::string, std::string>> databases;
    for (int i = 0; i < ChosenCount(); ++i) {
        auto db = Hold(m_chosen->Item(i));
        auto host = db ? Hold(db->GetHost()) : CBasePtr<IFarrowgate::IHost>();
        if (db && host)
            databases.emplace_back(TakeText(host->GetName()), TakeText(db->GetDescription()));
    }
    return HostsCaption(databases);
}

std::string COnLineFarrowgate::GetTitle() const {
    return kTitleZ3950;
}

bool COnLineFarrowgate::BuildQuery(TRTERetrievalParamType &params) {
    if (!m_app)
        return false;
    // A fresh query is made each time, so that terms of an earlier one are not sent again.
    m_query = Hold(m_app->CreateQuery());
    if (!m_query)
        return false;
    // The code carries over between lines: connectors 2, 0, 3 send 1, 1, 2, and a first line with
    // none of the connectors 1 to 3 sends 0.
    int code = 0;
    for (const auto &[line, node] : params.Lines()) {
        if (!node)
            continue;
        // One subparameter line refuses the whole query, whatever lines were added before it.
        if (dynamic_cast<const TRTEPSubParamType *>(node.get())) {
            UiMessageBox(kMsgNoSubparameters, MB_OK | MB_ICONERROR);
            return false;
        }
        const auto *single = dynamic_cast<const TRTEPParamType *>(node.get());
        if (!single)
            continue;
        if (node->code >= m_fields.size())
            return false; // the field list changed since the line was read
        switch (node->connector) {
        case 1:
            code = 0;
            break;
        case 2:
            code = 1;
            break;
        case 3:
            code = 2;
            break;
        default:
            break;
        }
        const std::string text = Trimmed(TermText(single->term));
        m_query->AddItem(code, m_fields[node->code].name.c_str(), text.c_str());
    }
    return true;
}

bool COnLineFarrowgate::AttachDatabase(TDBMDataBase *db) {
    m_cancelled = false;
    m_busy = false;
    m_searching = false;
    if (!m_app)
        return false;
    const int count = ChosenCount();
    if (count < 1 || count > kMaxZ3950Choices) {
        if (!SelectHosts())
            return false;
        // Confirming with nothing chosen asks again after the message; cancelling is the way out
        // with an empty list.
        while (ChosenCount() == 0) {
            UiMessageBox(kMsgNoZ3950Database, MB_OK);
            if (!SelectHosts())
                return false;
        }
    }
    const bool ok = COnLineSession::AttachDatabase(db);
    if (m_status)
        m_status->SetCancelKeyCheck(false);
    return ok;
}

bool COnLineFarrowgate::PrepareImport() {
    ReleaseImport();
    MakeEngine();
    for (int i = 0; i < ChosenCount(); ++i) {
        auto db = Hold(m_chosen->Item(i));
        if (!db)
            continue;
        const std::string format = DatabaseFormat(db.Get());
        std::string path = GetZ3950Folder() + format + ".cap";
        // The Z39.50 folder comes first, and the import folder is used just when the file is
        // missing there and present here. If neither has it, the first path is passed on.
        if (!std::filesystem::exists(path) && std::filesystem::exists(GetImportFolder() + format + ".cap"))
            path = GetImportFolder() + format + ".cap";
        auto host = Hold(db->GetHost());
        if (!LoadDatabaseFilter(format, path, host ? TakeText(host->GetName()) : std::string(),
                                TakeText(db->GetDescription())))
            return false;
    }
    return GetFirstFilter() != nullptr;
}

bool COnLineFarrowgate::StartSearch() {
    if (!m_manager || !m_query || !m_chosen)
        return false;
    // The state is set before Search, so that an event delivered during that call is not
    // overwritten afterwards.
    m_cancelled = false;
    m_recordCount = 0;
    m_finishPending = false;
    m_first = 1;
    m_last = kUnknownCount;
    m_busy = true;
    m_searching = true;
    m_assocRunning = true;
    if (m_manager->Search(m_query.Get(), m_chosen.Get()) <= 0) {
        // No host took the search: nothing will ever report its end.
        m_assocRunning = false;
        m_busy = false;
        return false;
    }
    StartPumpTimer();
    return true;
}

int COnLineFarrowgate::GetHitCount() {
    return kUnknownCount;
}

bool COnLineFarrowgate::ChooseRange(int &first, int &last) {
    if (last == kUnknownCount)
        return true;
    return COnLineSession::ChooseRange(first, last);
}

void COnLineFarrowgate::OnAllFinished() {
    m_assocRunning = false;
    // Ending here would release the manager and the sink during their own callback; the flag
    // leaves that to CheckFinished.
    m_finishPending = true;
}

void COnLineFarrowgate::OnSearchesDone() {
    m_busy = false;
    if (m_manager && m_manager->GetJobCount() == 0 && m_manager->GetAssociationCount() > 0)
        m_manager->QuitAll();
}

void COnLineFarrowgate::OnRecord(IFarrowgate::IDatabaseRecord *record) {
    auto db = Hold(record->GetDatabase());
    const std::string format = db ? DatabaseFormat(db.Get()) : std::string("USMarc");
    // The format name must begin at offset 15, where m_formatAt points: "Record_Format:" is 14
    // characters and the space is the fifteenth.
    std::string text = "Record_Format: " + format + "\n" + TakeText(record->GetDisplayText());
    if (record->GetRecordType() == 0)
        text = SplitMarcSubfields(text);
    text += "\n\n";
    m_recordLog.Append(text);
    QueueBuffer(std::move(text));
    ProcessReceived();
}

void COnLineFarrowgate::OnStatusMessage(IFarrowgate::IStatusMsg *message) {
    const std::string text = TakeText(message->GetText());
    std::string host;
    if (IFarrowgate::IHost *h = message->GetHost()) // borrowed: no reference added
        host = TakeText(h->GetName());
    m_statusLog.Append(host + ": " + text + "\r\n");
    SetStatusText(text);
}

void COnLineFarrowgate::OnHits(int hits) {
    // Adds up the counts as they are reported; zero and negative ones leave the sum alone.
    // EndSearch goes by this sum, not by the records received, when it reports that nothing was
    // found.
    if (hits > 0)
        m_recordCount += hits;
}

void COnLineFarrowgate::ProcessReceived() {
    // Received records are handled first, so the end check does not overtake them.
    COnLineSession::ProcessReceived();
    CheckFinished();
}

void COnLineFarrowgate::CheckFinished() {
    // A pending finish stays marked, and a later call outside the library takes it up.
    if (m_inLibraryCall)
        return;
    // The second case is a cancelled import whose search has already ended: it is closed here
    // without waiting for a finish event.
    const bool ended = m_finishPending || (m_cancelled && !m_searching && m_importing);
    if (!ended)
        return;
    // Cleared before the work, so that one finish event is not acted on again by a later call.
    m_finishPending = false;
    StopPumpTimer();
    if (m_searching)
        EndSearch();
    if (m_importing)
        FinishImport(false);
    else
        NotifySearchEnded();
}

bool COnLineFarrowgate::EndSearch() {
    if (!m_searching)
        return false;
    // Cleared first: a second call during the waiting below returns false at once.
    m_searching = false;
    m_busy = true;
    if (m_status)
        m_status->Show(false);
    StopAssociations();
    m_assocRunning = false; // its workers are gone: no end event can come any more
    // StopAssociations released the library objects, so new ones are made for the next search,
    // with the choice read from the settings.
    InitLibraryObjects();
    if (!m_cancelled && m_recordCount == 0)
        ReportNoDocuments();
    m_busy = false;
    return true;
}

void COnLineFarrowgate::RunLibraryMessages(int timeoutMs) {
    if (Module().pump)
        Module().pump(timeoutMs);
}

void COnLineFarrowgate::SuspendActivity() {
    COnLineSession::SuspendActivity();
    StopPumpTimer();
}

void COnLineFarrowgate::ResumeActivity() {
    COnLineSession::ResumeActivity();
    // The timer starts again only if a search or an import was left unfinished.
    if (m_searching || m_importing)
        StartPumpTimer();
}

} // namespace online
