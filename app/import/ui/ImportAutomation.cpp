// The automation import objects and their class registration.
#include "ImportAutomation.h"

#include <filesystem>

#include "BusContract.h"
#include "CZorlApp.h"
#include "CapFolders.h"
#include "CapPrevImport.h"
#include "CapSource.h"
#include "CapUIBinding.h"
#include "CapUIIds.h"
#include "CapUIProgram.h"
#include "CapUIStrings.h"
#include "ShellDocuments.h"
#include "ShellEventLoop.h"
#include "VlCodePage.h"
#include "database/access/CDBHDatabaseKinds.h"
#include "database/access/CDBHDatabaseList.h"
#include "ui_context.h"
#include "ui_window.h"

using namespace vlcom;

namespace {

void Note(const std::string &line) {
    UiContext::Get().Log("import automation: " + line);
}

// Only the last extension is dropped, so "refs/old.v2.dat" becomes "refs/old.v2", and a path
// without an extension comes back unchanged.
std::string WithoutDatabaseExtension(const std::string &path) {
    std::filesystem::path p(path);
    // Only the extension goes: folder and name keep their case.
    return p.has_extension() ? (p.parent_path() / p.stem()).string() : path;
}

// Holds a cookie for each class object that registered successfully; RevokeImportAutomation needs
// them to take the registrations back.
std::vector<uint32_t> gCookies;

// Every live import object, so that a stop request ends their imports.
std::vector<CImportTaggedBase *> &LiveObjects() {
    // The pointers are not owning: the constructor adds an object and the destructor removes it.
    static std::vector<CImportTaggedBase *> objects;
    return objects;
}

} // namespace

// Loss is not an error here: the converted text is returned in either case, and the log gets at
// most the first 80 UTF-16 units of the original, so a huge reference does not flood it.
std::string CallerTextToNarrow(const std::u16string &text) {
    std::string out;
    bool lossy = false;
    vl::os::WideToNarrow(vl::os::kCodePageAnsi, text, out, &lossy);
    if (lossy) {
        std::string shown = vl::os::WideToUtf8(text.substr(0, 80));
        Note("characters the program's code page cannot hold became '?' in: " + shown);
    }
    return out;
}

// ---- common members ----

CImportTaggedBase::CImportTaggedBase() {
    LiveObjects().push_back(this);
}

CImportTaggedBase::~CImportTaggedBase() {
    // Leaving the list comes first, so that EndAllImports cannot reach an object that is already
    // being destroyed.
    std::erase(LiveObjects(), this);
    // Released in the middle of an import: end it, so that the write bracket closes and
    // list updates come back on.
    EndImport();
    if (m_filter)
        m_filter->Clear();
}

// Pending text has to be discarded before EndImport, because EndImport runs FinishEngine, which
// for the stream object would still parse what is left in the buffer.
void CImportTaggedBase::EndAllImports() {
    std::vector<CImportTaggedBase *> objects = LiveObjects();
    for (CImportTaggedBase *obj : objects)
        if (obj->m_importing) {
            Note("a stop was requested: the running import ends");
            // Text not parsed yet is not stored: the stop ends the import where it is.
            obj->DiscardPending();
            obj->EndImport();
        }
}

// The cancel query doubles as a heartbeat: during one long call it lets the write batch step when
// it has grown old. A failed step is only logged; the answer depends on StopRequested alone.
int CImportTaggedBase::CAutomationDisplay::IsCancelRequested() {
    if (m_owner.m_writeBatch && m_owner.m_writeBatch->StepIfOld() != 0)
        Note("a write batch could not be stored");
    return StopRequested() != 0 ? 1 : 0;
}

// Each processing call starts here. Stopping the idle timer first keeps it from ending the batch
// under the running call; a batch that is still open is reused, and one that the timer has closed
// is replaced by a new one.
void CImportTaggedBase::OpenBatch() {
    if (m_idleTimer != 0) {
        ComKillTimer(m_idleTimer);
        m_idleTimer = 0;
    }
    if (!m_writeBatch && m_import)
        m_writeBatch.emplace(m_import);
}

// Steps the batch after a processing call and starts the idle countdown. It sets the timer without
// stopping an earlier one, so it relies on OpenBatch having run before it in the same call.
// Without an open batch there is nothing to store, which counts as success.
bool CImportTaggedBase::StepBatch() {
    if (!m_writeBatch)
        return true;
    const int rc = m_writeBatch->Step();
    // A caller that pauses gives the database back to the other processes.
    m_idleTimer = ComSetTimer(kIdleBatchEndMs, [this] {
        // The id is cleared before EndBatch, which would otherwise kill the timer whose callback
        // is running.
        m_idleTimer = 0;
        EndBatch();
    });
    if (rc != 0)
        Note("a write batch could not be stored (status " + std::to_string(rc) + ")");
    return rc == 0;
}

bool CImportTaggedBase::EndBatch() {
    if (m_idleTimer != 0) {
        ComKillTimer(m_idleTimer);
        m_idleTimer = 0;
    }
    if (!m_writeBatch)
        return true;
    const int rc = m_writeBatch->End();
    // The batch goes even when End failed, so the same batch is not ended twice and the next
    // OpenBatch starts a fresh one.
    m_writeBatch.reset();
    if (rc != 0)
        Note("a write batch could not be stored (status " + std::to_string(rc) + ")");
    return rc == 0;
}

// The derived constructors call this and then add their own members. The handlers capture this, so
// they are valid only as long as the object lives.
void CImportTaggedBase::AddCommonMembers() {
    // The three objects' first methods are the same.
    using namespace vlbus::ImportFile;
    vlbus::Register(*this, kInitialize, [this](DispArgs &a) { a.SetResult(Variant::Bool(Initialize())); });
    vlbus::Register(*this, kSetTargetDatabase,
                    [this](DispArgs &a) { a.SetResult(Variant::Bool(SetTargetDatabase(a.Utf8(0)))); });
    vlbus::Register(*this, kSetImportFormat,
                    [this](DispArgs &a) { a.SetResult(Variant::Bool(SetImportFormat(a.Utf8(0)))); });
}

// A refusal reaches the caller as an exception with a text, not as False. The strings are loaded
// first because CapUIText supplies those texts. A disabled main window is taken to mean that a
// dialog is open.
bool CImportTaggedBase::Initialize() {
    LoadImportUIStrings();
    CWnd *main = CapMainWindow();
    if (main && !main->IsWindowEnabled())
        throw CComError::Exception(0, CapUIText(capui::kTxtDialogOpen));
    // An edit in progress in the reference list window ends before references arrive; the
    // program comes to the front for the question and the focus goes back afterwards.
    if (CRefEditDocBase *editor = CapDockedEditorInUse()) {
        CCapFocusKeeper focus;
        if (auto *frame = dynamic_cast<CFrameWnd *>(main))
            frame->ActivateFrame();
        if (!editor->EndEditForOtherProgram())
            throw CComError::Exception(0, CapUIText(capui::kTxtExportCanceled));
    }
    return true;
}

// The old target is forgotten before the new path is tried, so after a failure BeginImport refuses
// instead of writing to the earlier database. An empty path therefore also clears the target.
// During an import the call changes nothing.
bool CImportTaggedBase::SetTargetDatabase(const std::string &pathIn) {
    if (m_importing)
        return false;
    m_target = nullptr;
    m_targetPath.clear();
    CDBHDatabaseList *list = CapDatabases();
    if (!list || pathIn.empty())
        return false;
    const std::string path = WithoutDatabaseExtension(pathIn);
    // A database that is neither open nor on disk is created here and closed at once; the request
    // below then opens it through the program, the same way as an existing one.
    if (!list->IsDatabaseOpen(path, TDBMDataBase::kKindNative)) {
        std::unique_ptr<TDBMDataBase> db = CreateDatabaseOfKind(TDBMDataBase::kKindNative);
        if (!db)
            return false;
        if (!db->Exists(TDBMString(path))) {
            db->SetPath(TDBMString(path));
            if (db->Create(TDBMDataBase::kAccessAsAllowed) != 0) {
                Note("the database " + path + " could not be created");
                return false;
            }
            db->Close();
        }
    }
    COpenDatabaseRequest request;
    request.path = path;
    request.kind = TDBMDataBase::kKindNative;
    request.silent = 1;
    request.mode = TDBMDataBase::kAccessAsAllowed;
    if (CapOpenDatabaseFile(request) != 0)
        return false;
    // The target is the engine object held by the program's list, looked up by path after opening;
    // the temporary object used for creating is already gone by now.
    TDBMDataBase *db = nullptr;
    if (list->FindEngineDatabaseByPath(path, db) != 0 || !db)
        return false;
    m_target = db;
    m_targetPath = path;
    return true;
}

// The previous filter is released before the new one loads, so a failed load leaves no filter at
// all, not the old one. FilterPathOf decides how a name becomes a path.
bool CImportTaggedBase::SetImportFormat(const std::string &name) {
    if (m_importing)
        return false;
    if (m_filter)
        m_filter->Clear();
    m_filter.reset();
    auto filter = std::make_unique<CCapService>();
    if (filter->Load(FilterPathOf(name)) != 0) {
        filter->Clear();
        return false;
    }
    m_filter = std::move(filter);
    return true;
}

bool CImportTaggedBase::BeginImport() {
    if (m_importing || !m_target)
        return false;
    // Runs before the database is prepared or any member is set, so a refusal leaves nothing to
    // undo.
    if (!ConfirmPreviousImport(m_targetPath))
        return false;
    CDBHDatabaseList *list = CapDatabases();
    CDBHCapDatabase *import = nullptr;
    if (list)
        list->PrepareImportDatabase(m_targetPath, import);
    if (!import || !import->GetDatabase())
        return false;
    m_import = import;
    m_parse = std::make_unique<CCapUIParse>();
    m_parse->SetDisplay(&m_display);
    const bool recordHits = m_parse->ApplyProgramSettings();
    import->SetDupCheck(m_parse->fCheckDuplicates ? 1 : 0);
    import->SetDupCheckResults(recordHits || m_parse->fCheckDuplicates ? list->GetDupCheckResults()
                                                                       : nullptr);
    m_batch = std::make_unique<CCapImportBatch>(*import, *import->GetDatabase());
    int rc = m_batch->BeginResult();
    if (rc == 0)
        rc = StartEngine();
    if (rc != 0) {
        Note("the import could not begin (status " + std::to_string(rc) + ")");
        // DropSource detaches the source through m_parse, so it has to run before m_parse is
        // released.
        DropSource();
        m_batch.reset();
        m_parse.reset();
        return false;
    }
    m_importing = true;
    return true;
}

// May be called repeatedly: without a running import it returns at once, which lets destructors,
// the caller and the stop request all use it.
void CImportTaggedBase::EndImport() {
    if (!m_importing)
        return;
    // The idle timer may have closed the batch since the last call, and FinishEngine can still
    // store a reference, so a batch has to be open around it.
    OpenBatch();
    FinishEngine();
    EndBatch();
    m_parse->EndImport(0);
    DropSource();
    m_batch.reset();
    if (m_parse->Imported() > 0)
        CapShowImportedList();
    // Cleared last, so the target, format and file setters keep refusing changes while the closing
    // steps run. m_parse is kept, which leaves the final progress values readable.
    m_importing = false;
}

// ---- the file object ----

CImportTaggedFile::CImportTaggedFile() {
    AddCommonMembers();
    using namespace vlbus::ImportFile;
    vlbus::Register(*this, kSetImportFile,
                    [this](DispArgs &a) { a.SetResult(Variant::Bool(SetImportFile(a.Utf8(0)))); });
    vlbus::Register(*this, kBeginImport, [this](DispArgs &a) { a.SetResult(Variant::Bool(BeginImport())); });
    vlbus::Register(*this, kProcessFile, [this](DispArgs &a) { a.SetResult(Variant::Bool(ProcessFile())); });
    vlbus::Register(*this, kEndImport, [this](DispArgs &) { EndImport(); });
    vlbus::Register(*this, kGetProgressMax,
                    [this](DispArgs &a) { a.SetResult(Variant::I4(GetProgressMax())); });
    vlbus::Register(*this, kGetProgressValue,
                    [this](DispArgs &a) { a.SetResult(Variant::I4(GetProgressValue())); });
}

CImportTaggedFile::~CImportTaggedFile() {
    // Inside the base destructor, virtual calls no longer reach this class, so its DropSource
    // would be skipped. The base's own EndImport call then finds m_importing false and does
    // nothing.
    EndImport(); // before the source goes
}

// An empty name means import.dat in the program folder. A relative "abc" becomes "abc.cap" in the
// import folder; an absolute path with an extension is used as given.
std::string CImportTaggedFile::FilterPathOf(const std::string &name) const {
    if (name.empty())
        return GetProgramFolder() + "import.dat";
    std::filesystem::path p(name);
    if (p.is_relative())
        p = std::filesystem::path(GetImportFolder()) / p;
    if (!p.has_extension())
        p += ".cap";
    return p.string();
}

// Only stores the path. The file is opened in StartEngine, so a path that cannot be opened shows
// up as False from BeginImport.
bool CImportTaggedFile::SetImportFile(const std::string &path) {
    if (m_importing)
        return false;
    m_file = path;
    return true;
}

int CImportTaggedFile::StartEngine() {
    m_source = std::make_unique<CCapSourceFile>();
    if (int rc = m_source->Open(m_file))
        return rc;
    m_parse->SetSource(m_source.get());
    return m_parse->BeginImport(m_filter.get(), m_import, m_source->GetSize());
}

// The parser lets go of the source before it is closed and destroyed, so it is not left with a
// dangling pointer. Both tests are needed because a failed start can arrive here with a source
// that did not open.
void CImportTaggedFile::DropSource() {
    if (m_parse)
        m_parse->SetSource(nullptr);
    if (m_source)
        m_source->Close();
    m_source.reset();
}

bool CImportTaggedFile::ProcessFile() {
    if (!m_importing)
        return false;
    OpenBatch();
    const bool ok = m_parse->ImportNextReference() == 0;
    // StepBatch stands first on purpose: with the operands swapped, a failed reference would skip
    // the step and the idle timer, and the batch would stay open while the caller pauses.
    return StepBatch() && ok;
}

// Values of a finished import stay readable until the next BeginImport replaces the parser; a
// start that fails in the engine drops the parser, and the answer is 0 again.
int32_t CImportTaggedFile::GetProgressMax() const {
    // Before any import reached the engine there is no progress: 0.
    CCapDisplay *d = m_parse ? m_parse->GetDisplay() : nullptr;
    return d ? d->Maximum() : 0;
}

int32_t CImportTaggedFile::GetProgressValue() const {
    CCapDisplay *d = m_parse ? m_parse->GetDisplay() : nullptr;
    return d ? d->Value() : 0;
}

// ---- the reference object ----

CImportTaggedReference::CImportTaggedReference() {
    AddCommonMembers();
    using namespace vlbus::ImportReference;
    vlbus::Register(*this, kBeginImport, [this](DispArgs &a) { a.SetResult(Variant::Bool(BeginImport())); });
    vlbus::Register(*this, kProcessReference, [this](DispArgs &a) {
        // Paths arrive as UTF-8, but reference text is converted to the program's code page before
        // parsing.
        a.SetResult(Variant::Bool(ProcessReference(CallerTextToNarrow(a.Str(0)))));
    });
    vlbus::Register(*this, kEndImport, [this](DispArgs &) { EndImport(); });
}

int CImportTaggedReference::StartEngine() {
    // There is no file whose size could be given as the total, so 1 is passed.
    return m_parse->BeginImport(m_filter.get(), m_import, 1);
}

bool CImportTaggedReference::ProcessReference(const std::string &text) {
    if (!m_importing)
        return false;
    OpenBatch();
    const bool ok = m_parse->ImportText(text.c_str()) == 0;
    return StepBatch() && ok;
}

// ---- the stream object ----

CImportTaggedStream::CImportTaggedStream() {
    AddCommonMembers();
    using namespace vlbus::ImportStream;
    vlbus::Register(*this, kBeginImport, [this](DispArgs &a) { a.SetResult(Variant::Bool(BeginImport())); });
    vlbus::Register(*this, kProcessData,
                    [this](DispArgs &a) { a.SetResult(Variant::Bool(ProcessData(a.Bytes(0)))); });
    vlbus::Register(*this, kEndImport, [this](DispArgs &) { EndImport(); });
}

int CImportTaggedStream::StartEngine() {
    m_buffer.clear();
    return m_parse->BeginImport(m_filter.get(), m_import, 1);
}

// Pieces may be cut anywhere, even inside a reference: bytes gather in m_buffer until the parser
// can use them. The limit applies to the unparsed rest plus the new piece, not to the whole
// import, and a refused piece leaves the import running.
bool CImportTaggedStream::ProcessData(const std::vector<uint8_t> &bytes) {
    if (!m_importing)
        return false;
    if (m_buffer.size() + bytes.size() > kMaxPendingBytes) {
        // A caller that never sends a reference's end would make the buffer grow without
        // end: refuse the piece and keep what is there.
        Note("a reference of more than " + std::to_string(kMaxPendingBytes) + " bytes was refused");
        return false;
    }
    m_buffer.append(reinterpret_cast<const char *>(bytes.data()), bytes.size());
    int position = 0;
    OpenBatch();
    const int rc = m_parse->ProcessStream(&m_buffer, position, true);
    // position comes back as the number of bytes used up. With 700 bytes buffered and position
    // 500, the last 200 move to the front and wait for the next piece. This happens even when the
    // parser reports an error.
    if (position > 0)
        m_buffer.erase(0, static_cast<size_t>(position));
    return StepBatch() && rc == 0;
}

// The last reference may have no following text that marks its end, so the rest is parsed with the
// flag false, meaning that no more data comes. EndImport calls this while a write batch is open.
void CImportTaggedStream::FinishEngine() {
    if (!m_buffer.empty()) {
        int position = 0;
        m_parse->ProcessStream(&m_buffer, position, false);
    }
    m_buffer.clear();
}

// ---- registration ----

namespace {

// One row per automation class. The ids are kept as text and parsed at registration, and make
// creates a new object on each call.
struct ImportClass {
    const char *progId;
    const char *clsid;
    const char *iid;
    std::function<IDispatch *()> make;
};

const std::vector<ImportClass> &ImportClasses() {
    static const std::vector<ImportClass> classes = {
        {"Vellicor9.ImportTaggedFile", "{5DF33161-A710-11D2-B798-006008A571B3}",
         "{5DF33160-A710-11D2-B798-006008A571B3}", [] { return new CBaseObject<CImportTaggedFile>(); }},
        {"Vellicor9.ImportTaggedReference", "{5DF33163-A710-11D2-B798-006008A571B3}",
         "{5DF33162-A710-11D2-B798-006008A571B3}", [] { return new CBaseObject<CImportTaggedReference>(); }},
        {"Vellicor9.ImportTaggedStream", "{5DF33165-A710-11D2-B798-006008A571B3}",
         "{5DF33164-A710-11D2-B798-006008A571B3}", [] { return new CBaseObject<CImportTaggedStream>(); }},
    };
    return classes;
}

} // namespace

// Answers how many class objects were registered; a row with an unreadable id or a failed
// registration is skipped, so one failure among the three rows gives 2. Without a bus or a bus
// name the classes are still registered and counted, only the server entry is left out.
int RegisterImportAutomation(const std::string &busName, const std::vector<std::string> &command) {
    LoadImportUIStrings();
    // The static initializer runs once per process, so registering again after a revoke does not
    // add a second stop hook.
    static const bool stopHook = (AddStopHook([] { CImportTaggedBase::EndAllImports(); }), true);
    (void)stopHook;
    int registered = 0;
    for (const ImportClass &c : ImportClasses()) {
        Guid clsid, iid;
        if (!Guid::Parse(c.clsid, clsid) || !Guid::Parse(c.iid, iid))
            continue;
        auto make = c.make;
        uint32_t cookie = 0;
        HRESULT hr = ComRegisterClassObject(
            clsid, c.progId,
            [make, iid](IDispatch **out) -> HRESULT {
                IDispatch *obj = make();
                // Adds the class's own interface id to the new object. The cast relies on every
                // make in the table returning a CDispatchObject, which a new row must respect too.
                static_cast<CDispatchObject *>(obj)->AddInterface(iid);
                // This reference belongs to the caller that receives the object.
                obj->AddRef();
                *out = obj;
                return S_OK;
            },
            &cookie);
        if (Failed(hr))
            continue;
        gCookies.push_back(cookie);
        if (ComBusAvailable() && !busName.empty()) {
            ServerClassRegistration reg{clsid, c.progId, busName, command};
            ComRegisterServerClass(reg);
        }
        ++registered;
    }
    return registered;
}

// Clearing the cookies makes a second call harmless and lets a later registration start with an
// empty list. Running imports are not ended here; that is the stop hook's work.
void RevokeImportAutomation() {
    for (uint32_t cookie : gCookies)
        ComRevokeClassObject(cookie);
    gCookies.clear();
}
