// Binding the web-database and query-definition libraries by file name.
#include "WebLibrary.h"

#include "CapFolders.h"
#include "Kelvane.h"
#include "LibraryFolder.h"
#include "LoadedLibrary.h"
#include "Query.h"
#include "shell/ShellText.h"

#include <ctime>
#include <dlfcn.h>
#include <filesystem>

namespace online {

namespace {

// Binds two shared libraries at run time and keeps the session's idle clock. The web-database
// library sits in one process-wide module, so each WebLibraryLoader shares its entry points and
// holds just its own application reference. KelvaneBinding opens the definition library per
// object, starts its XML system, then loads definitions into its own array, and undoes this in
// reverse when destroyed. Calls whose entry point is not bound return 0 or false.
struct WebModule : SearchLibrary<PFN_GetApplicationObject, PFN_MoravelPumpMessages> {
    WebModule() : SearchLibrary("libmoravel.so") {}
    PFN_SetRequestInfo setRequest = nullptr; // optional

    bool Load() {
        return SearchLibrary::Load("MoravelPumpMessages", [this](void *h) {
            setRequest = LoadedLibrary::Entry<PFN_SetRequestInfo>(h, "SetRequestInfo");
            return true;
        });
    }
};

WebModule &Module() {
    static WebModule module;
    return module;
}

SessionClock &Clock() {
    static SessionClock clock;
    return clock;
}

// The folder the definition errors are reported in.
std::string ErrorFolder() {
    return GetProgramFolder() + "ErrorReport/";
}

} // namespace

void SetWebLibraryPath(const std::string &path) {
    Module().library.SetPath(path);
}

std::string GetWebLibraryPath() {
    return Module().library.Path();
}

bool IsWebLibraryPresent() {
    return Module().Load();
}

// ---- WebLibraryLoader ----

bool WebLibraryLoader::Load() {
    if (!Module().Load())
        return false;
    // The module outlives a session, so a request object left by an earlier one is cleared before
    // the application object is fetched.
    if (Module().setRequest)
        Module().setRequest(nullptr);
    CBasePtr<IWeb::IApplication> app;
    app.Share(Module().getApp());
    m_app = std::move(app);
    if (!m_app)
        return false;
    CBasePtr<IWeb::ISettings> settings;
    settings.Share(m_app->GetSettings());
    // The settings object is optional: without it Load still succeeds.
    if (settings)
        settings->SetRegistryRoot(nullptr, "Software\\Orvid Kestrelwood\\Vellicor 12.0\\FrwgAPI");
    return true;
}

int WebLibraryLoader::SetRequest(CRequestInformation *request) {
    if (!Module().setRequest)
        return 0;
    Module().setRequest(request);
    return 1;
}

// Returns 0 at once, without waiting, while the pump entry is not bound.
int WebLibraryLoader::Pump(int timeoutMs) {
    return Module().pump ? Module().pump(timeoutMs) : 0;
}

// ---- KelvaneBinding ----

KelvaneBinding::KelvaneBinding() = default;

KelvaneBinding::~KelvaneBinding() {
    // The definitions' documents belong to the XML system: they go first.
    m_chosen.RemoveAll();
    // Emptied by hand because the member arrays themselves are destroyed after this body, when the
    // XML system has ended and the library handle is closed.
    m_definitions.RemoveAll();
    if (m_library) {
        // Load can fail after opening the library but before starting the XML system, so the end
        // call depends on the flag and not on the handle.
        if (m_xmlStarted)
            if (auto end = reinterpret_cast<terminate_xerces_xml_system_fn>(
                    dlsym(m_library, "terminate_xerces_xml_system")))
                end();
        dlclose(m_library);
    }
}

bool KelvaneBinding::Load(const std::string &nameFilter) {
    if (!m_library) {
        // The library the program links, loaded again by its own file so that its plain
        // entry points are bound by name.
        Dl_info info{};
        if (dladdr(reinterpret_cast<const void *>(&kelvane::library_folder), &info) && info.dli_fname)
            m_library = dlopen(info.dli_fname, RTLD_NOW | RTLD_LOCAL);
        // Reached when the address gives no file name or that file does not open.
        if (!m_library)
            m_library = dlopen("libkelvane.so", RTLD_NOW | RTLD_LOCAL);
    }
    if (!m_library)
        return false;
    auto start =
        reinterpret_cast<initialize_xerces_xml_system_fn>(dlsym(m_library, "initialize_xerces_xml_system"));
    if (!start || !start())
        return false;
    m_xmlStarted = true;
    // This entry is optional: without it loading goes on with no filter set. It comes before the
    // load call, which takes no filter itself.
    if (auto filter = reinterpret_cast<SetConfigFileName_fn>(dlsym(m_library, "SetConfigFileName")))
        filter(nameFilter);
    auto load = reinterpret_cast<initialize_query_array_fn>(dlsym(m_library, "initialize_query_array"));
    return load && load(&m_definitions, ErrorFolder(), true);
}

bool KelvaneBinding::AddHost(int *index) {
    auto add =
        m_library ? reinterpret_cast<add_query_object_fn>(dlsym(m_library, "add_query_object")) : nullptr;
    return add && add(&m_definitions, index, "HSQuery", ErrorFolder(), true);
}

CQuery *KelvaneBinding::FindByHostName(const std::string &host) const {
    const std::string wanted = LowerAscii(host);
    // The first match wins, and an empty host finds a definition whose host name is empty.
    for (int i = 0; i < m_definitions.GetSize(); ++i) {
        CQuery *q = m_definitions.get_element(i);
        std::string name;
        q->retrieve_database_host_name(name);
        if (LowerAscii(name) == wanted)
            return q;
    }
    return nullptr;
}

// ---- the session clock ----

void SetSessionClock(SessionClock clock) {
    Clock() = std::move(clock);
}

int64_t SessionNow() {
    return Clock() ? Clock()() : int64_t(std::time(nullptr));
}

void SessionTimer::Restart() {
    m_start = SessionNow();
    if (m_start == 0)
        m_start = 1; // 0 means "not running"
}

bool SessionTimer::Expired() const {
    if (!IsSet())
        return m_period < 1;
    // With a period of 600 and a start at 1000, the timer is still running at 1599 and has expired
    // at 1600.
    return SessionNow() - m_start >= m_period;
}

} // namespace online
