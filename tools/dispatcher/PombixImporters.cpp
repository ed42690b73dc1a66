// The automation importers and the Quiverly importer.
#include "PombixImporters.h"

#include "PombixFactory.h"
#include "PombixTargets.h"
#include "VlSpawn.h"
#include "ui_context.h"

namespace pombix {

using vlcom::Variant;

namespace {

// Drives the import servers of five destinations through one class, CPombixAutomationTarget, with
// a constant table for each, and serves Quiverly by starting its program with the file. Connect
// must come first, since Call throws without a server. Later calls go through MethodId, which fits
// the contract's numbering to the server at hand. Exceptions are caught in the interface methods
// and become failure values, while MarkFailed keeps what the import flow reads later through
// IPombixTransferResult.
constexpr const char *kFilterDat = "Database Files (*.dat)|*.dat|All Files (*.*)|*.*||";
constexpr const char *kFilterTdt = "Database Files (*.tdt)|*.tdt|All Files (*.*)|*.*||";
constexpr const char *kFilterVld = "Database Files (*.vld)|*.vld|All Files (*.*)|*.*||";
constexpr const char *kFilterCfg = "Configuration Files (*.cfg)|*.cfg|All Files (*.*)|*.*||";
constexpr const char *kFilterCap = "Capture Definitions (*.cap)|*.cap|All Files (*.*)|*.*||";
constexpr const char *kFilterTxt = "Tagged Text Files (*.txt)|*.txt|All Files (*.*)|*.*||";

// A question's folder relative to the program folder: "-" marks one with no default.
FileQuestion Question(const char *value, const char *folder, const char *title, const char *filter,
                      const char *ext, bool mustExist) {
    FileQuestion q;
    q.value = value, q.defaultFolder = folder, q.title = title, q.filter = filter, q.ext = ext;
    q.mustExist = mustExist;
    return q;
}

// The tagged file is asked for in the same way everywhere; only the default folder differs. The
// settings subkey is still unset here and must be filled in by MakeDestination or by the caller.
FileQuestion TaggedFileQuestion(const char *folder) {
    return Question("Import File", folder, "Select Tagged Import File", kFilterTxt, "txt", true);
}

AutomationDestination MakeDestination(const char *subkey, const char *server, const char *programClass,
                                      const char *programKey, bool startCall, bool restoreFocus,
                                      bool shortPaths, bool databaseBaseName, FileQuestion db,
                                      FileQuestion def, FileQuestion file) {
    // The setters follow the start call; a server without one numbers them from 1.
    using namespace vlbus::ImportFile;
    const vlcom::DISPID firstSetter = startCall ? kSetTargetDatabase : kSetTargetDatabase - kInitialize;
    // The values are matched to the struct's fields by position, so the order must follow the
    // declaration. Swapping two of the neighbouring bools would still compile.
    AutomationDestination d{subkey,     server,      programClass, programKey, startCall, restoreFocus,
                            shortPaths, firstSetter, db,           def,        file};
    for (FileQuestion *q : {&d.database, &d.definition, &d.taggedFile}) {
        // Keeps each destination's remembered paths under its own subkey, so that Tandrel 4 and
        // Tandrel 5 do not share them although their value names are equal.
        q->subkey = subkey;
        q->shortForm = shortPaths;
    }
    d.database.dropExtension = databaseBaseName;
    return d;
}

} // namespace

const Guid IID_IPombixTransferResult = [] {
    Guid g;
    Guid::Parse("{6C3E5B1A-2F47-4D8E-9A51-0B7D2C4E8F13}", g);
    return g;
}();

// The only table here without a start call, so its method ids are shifted, and the only one that
// uses short paths and the "LocalServer" key.
const AutomationDestination kTandrel3 = MakeDestination(
    "Tandrel", "{89172861-D7F5-11D0-B5A3-00609715DEB2}", "{2434A7E0-A27F-11CE-9491-0000C0BCF075}",
    "LocalServer", false, false, true, false,
    Question("Database", "Database/", "Select Tandrel Database", kFilterDat, "dat", false),
    Question("Configuration File", "Tools/", "Select Configuration File", kFilterCfg, "cfg", true),
    TaggedFileQuestion("-"));
const AutomationDestination kTandrel4 = MakeDestination(
    "Tandrel 4", "{AFF7CD7F-225C-11D1-BD71-0020AF8F8639}", "{497CAC12-233D-11D1-BD71-0020AF8F8639}",
    "LocalServer32", true, false, false, false,
    Question("Database", "Database/", "Select Tandrel Database", kFilterTdt, "tdt", false),
    Question("Configuration File", "Config/", "Select Configuration File", kFilterCfg, "cfg", true),
    TaggedFileQuestion("-"));
const AutomationDestination kTandrel5 = MakeDestination(
    "Tandrel 5", "{2D1B0DCB-2306-11D3-B799-006008A571B3}", "{2D1B0DC5-2306-11D3-B799-006008A571B3}",
    "LocalServer32", true, false, false, false,
    Question("Database", "Database/", "Select Tandrel Database", kFilterTdt, "tdt", false),
    Question("Configuration File", "Config/", "Select Configuration File", kFilterCfg, "cfg", true),
    TaggedFileQuestion("-"));
// Server and program share one class id here, unlike in the Tandrel tables. The start call is
// followed by giving the focus back, and the database question drops the extension. The empty
// database folder means the program folder itself, whereas "-" would mean no default.
const AutomationDestination kVellicor8 = MakeDestination(
    "Vellicor 8", "{6A36B8D1-9475-11D0-B5A3-00609715DEB2}", "{6A36B8D1-9475-11D0-B5A3-00609715DEB2}",
    "LocalServer32", true, true, false, true,
    Question("Database", "", "Select Vellicor Database", kFilterVld, "vld", false),
    Question("Capture Definition", "Capture/", "Select Capture Definition", kFilterCap, "cap", true),
    TaggedFileQuestion("SmplCapt/"));
const AutomationDestination kVellicor9 = MakeDestination(
    "Vellicor 9", "{5DF33161-A710-11D2-B798-006008A571B3}", "{5DF33161-A710-11D2-B798-006008A571B3}",
    "LocalServer32", true, true, false, true,
    Question("Database", "", "Select Vellicor Database", kFilterVld, "vld", false),
    Question("Capture Definition", "Import/", "Select Capture Definition", kFilterCap, "cap", true),
    TaggedFileQuestion("Samples/"));

// ---- the shared base ----

HRESULT CPombixTargetBase::QueryInterface(const Guid &iid, void **out) {
    if (out == nullptr)
        return vlcom::E_POINTER;
    *out = nullptr;
    // Two bases each bring their own IUnknown, and COM requires the same pointer for every
    // IUnknown query, so it is always the one of IPombixTarget. The static_cast matters in both
    // branches, as it adjusts the address to the right base.
    if (iid == vlcom::IID_IUnknown || iid == IID_IPombixTarget)
        *out = static_cast<IPombixTarget *>(this);
    else if (iid == IID_IPombixTransferResult)
        *out = static_cast<IPombixTransferResult *>(this);
    else
        return vlcom::E_NOINTERFACE;
    static_cast<IPombixTarget *>(this)->AddRef();
    return vlcom::S_OK;
}

// ---- automation importers ----

Variant CPombixAutomationTarget::Call(vlcom::DISPID id, std::vector<Variant> args) {
    // Covers calls made before Connect or after a failed one. The exception is turned into a
    // failure value by the interface method that called.
    if (!m_server)
        throw std::runtime_error("not connected");
    Variant result;
    vlcom::ExcepInfo error;
    const HRESULT hr = m_server.Invoke(id, vlcom::DISPATCH_METHOD, args, &result, &error);
    // Must be tested before the general failure check, as DISP_E_EXCEPTION is a failure code too
    // and the server's own description would be lost. An empty description is replaced by text for
    // its scode.
    if (hr == vlcom::DISP_E_EXCEPTION)
        throw ServerError(error.description.empty() ? DescribeStatus(error.scode) : error.description);
    if (vlcom::Failed(hr))
        throw std::runtime_error(vlcom::HResultText(hr));
    return result;
}

int32_t CPombixAutomationTarget::Connect() {
    return Guarded<int32_t>(0, [this]() -> int32_t {
        // Noted before the server is created, because its start may move the focus. The handle is
        // kept, not the pointer, so that a window closed meanwhile is simply not found by
        // FromHandle.
        CWnd *active = ForegroundWindow();
        const HWND activeHwnd = active ? active->GetSafeHwnd() : 0;
        CBasePtr<vlcom::IDispatch> obj;
        const HRESULT hr = vlcom::ComCreateInstance(m_d.server, obj.Out());
        if (vlcom::Failed(hr) || !obj) {
            ShowMessage(DescribeStatus(hr), MB_OK | MB_ICONEXCLAMATION);
            MarkFailed();
            return 0;
        }
        // Moves the reference from obj to m_server without changing the count.
        m_server.Attach(obj.Detach());
        if (!m_d.startCall)
            return 1;
        // A server that declines the start makes Connect answer 0, which already ends the import
        // flow, so no failure mark is set.
        if (!Call(vlbus::ImportFile::kInitialize).GetBool())
            return 0;
        if (m_d.restoreFocus && activeHwnd != 0) {
            UiContext &ctx = UiContext::Get();
            if (CWnd *w = ctx.FromHandle(activeHwnd))
                ctx.SetFocusWindow(w);
            // What arrived meanwhile is handled now, so the caller's window is current.
            while (ctx.HasPostedMessages() && !ctx.QuitRequested())
                ctx.PumpOne();
        }
        return 1;
    });
}

int32_t CPombixAutomationTarget::Choose(const FileQuestion &question, char *buffer) {
    return Guarded<int32_t>(0, [&]() -> int32_t {
        // Works on a copy, since the question belongs to a constant table shared by all importers
        // of this destination.
        FileQuestion q = question;
        Guid programClass;
        // Uses the class of the program, not of the import server, because the default folders are
        // relative to where the program is installed.
        Guid::Parse(m_d.programClass, programClass);
        const std::string folder = GetProgramFolder(programClass, m_d.programKey);
        // The folder and the relative part are joined without a separator, so the program folder
        // has to end in one: "C:/App/" and "Database/" give "C:/App/Database/". A "-" or an
        // unknown program folder gives no default, while "" gives the program folder itself.
        q.defaultFolder = q.defaultFolder == "-" || folder.empty() ? std::string() : folder + q.defaultFolder;
        return StandardFileChoice(q, buffer) ? 1 : 0;
    });
}

vlcom::DISPID CPombixAutomationTarget::MethodId(vlbus::ImportFile::Id method) const {
    // With a start call, firstSetter equals kSetTargetDatabase and the contract's id comes out
    // unchanged. Without one the sum reduces to method - kInitialize: as kInitialize is 1, each id
    // is one lower, and SetTargetDatabase moves from 2 to 1. Methods added to the contract must
    // keep the servers' order for this to hold.
    return m_d.firstSetter + (method - vlbus::ImportFile::kSetTargetDatabase);
}

// Shared by the three setters. A null path is sent as an empty string. The answer 0 covers both a
// refusal by the server and a failed call, and makes the import flow ask the user for a path.
int32_t CPombixAutomationTarget::SetPath(vlcom::DISPID id, const char *path) {
    return Guarded<int32_t>(0, [&]() -> int32_t {
        const std::string p = path ? path : "";
        return Call(id, {Variant::Str(m_d.shortPaths ? ShortForm(p) : p)}).GetBool() ? 1 : 0;
    });
}

using namespace vlbus::ImportFile;

int32_t CPombixAutomationTarget::ChooseDatabase(char *buffer) {
    return Choose(m_d.database, buffer);
}
int32_t CPombixAutomationTarget::ChooseDefinition(char *buffer) {
    return Choose(m_d.definition, buffer);
}
int32_t CPombixAutomationTarget::ChooseTaggedFile(char *buffer) {
    return Choose(m_d.taggedFile, buffer);
}
int32_t CPombixAutomationTarget::SetDatabase(const char *path) {
    return SetPath(MethodId(kSetTargetDatabase), path);
}
int32_t CPombixAutomationTarget::SetDefinition(const char *path) {
    return SetPath(MethodId(kSetImportFormat), path);
}
int32_t CPombixAutomationTarget::SetTaggedFile(const char *path) {
    return SetPath(MethodId(kSetImportFile), path);
}
int32_t CPombixAutomationTarget::StartImport() {
    return Guarded<int32_t>(0, [this] { return Call(MethodId(kBeginImport)).GetBool() ? 1 : 0; });
}
int32_t CPombixAutomationTarget::ImportNext() {
    // Does not use Guarded, because a failure must also be marked here: the import flow takes a
    // plain 0 for the normal end of the transfer.
    try {
        return Call(MethodId(kProcessFile)).GetBool() ? 1 : 0;
    } catch (...) {
        ReportCurrentException();
        MarkFailed();
        return 0;
    }
}
void CPombixAutomationTarget::FinishImport() {
    // The returned 0 only satisfies Guarded. A failure while finishing sets no failure mark, so it
    // does not change the result of the import.
    Guarded<int32_t>(0, [this] {
        Call(MethodId(kEndImport));
        return 0;
    });
}
int32_t CPombixAutomationTarget::GetProgressTotal() {
    // Asked by the import flow after StartImport, as the upper end of the progress window. A
    // failed call gives 0.
    return Guarded<int32_t>(0, [this] { return Call(MethodId(kGetProgressMax)).GetI4(); });
}
int32_t CPombixAutomationTarget::GetProgressPosition() {
    return Guarded<int32_t>(0, [this] { return Call(MethodId(kGetProgressValue)).GetI4(); });
}

// ---- Quiverly ----

int32_t CPombixQuiverly::ChooseTaggedFile(char *buffer) {
    return Guarded<int32_t>(0, [buffer] {
        // There is no table for Quiverly, so the subkey is set by hand. The folder goes to
        // StandardFileChoice as it is, without the program folder that Choose would put in front.
        FileQuestion q = TaggedFileQuestion("");
        q.subkey = "Quiverly 4";
        return StandardFileChoice(q, buffer) ? 1 : 0;
    });
}

// Only remembers the path for ImportNext, and accepts any value, so a path given by the client is
// never asked for again.
int32_t CPombixQuiverly::SetTaggedFile(const char *path) {
    m_file = path ? path : "";
    return 1;
}

// The whole transfer is this one call. It returns 0 even on success, so the import flow's loop
// ends at once without a progress step, and a missing program or a failed start shows only through
// the failure mark.
int32_t CPombixQuiverly::ImportNext() {
    return Guarded<int32_t>(0, [this] {
        const std::string program = GetQuiverlyProgramPath();
        // The path is the program's one argument, as it is: no shell parses it.
        if (program.empty() || vl::os::StartProgram({program, m_file}) != 0)
            MarkFailed();
        return 0;
    });
}

// The importer keeps a reference to the table, not a copy, so only objects that outlive it, such
// as these globals, may be passed.
IPombixTarget *NewTd3() {
    return NewTarget<CPombixAutomationTarget>(kTandrel3);
}
IPombixTarget *NewTd4() {
    return NewTarget<CPombixAutomationTarget>(kTandrel4);
}
IPombixTarget *NewTd5() {
    return NewTarget<CPombixAutomationTarget>(kTandrel5);
}
IPombixTarget *NewVl8() {
    return NewTarget<CPombixAutomationTarget>(kVellicor8);
}
IPombixTarget *NewVl9() {
    return NewTarget<CPombixAutomationTarget>(kVellicor9);
}
IPombixTarget *NewQv4() {
    return NewTarget<CPombixQuiverly>();
}

} // namespace pombix
