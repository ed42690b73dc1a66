// The two libraries a web search session binds by file name: the web-database library
// (libmoravel.so: hosts, workers, HTTP) and the query-definition library
// (libkelvane.so: the service definitions), and the session's idle timer.
//
// Ownership: a session owns one of each. The web-database library stays loaded for
// the rest of the process once loaded, because its worker threads and hidden windows
// must not lose their code; the definitions are deleted before the XML system ends.
// User-interface thread only.
#pragma once

#include "IBase.h"
#include "IWeb.h"
#include "MoravelApi.h"
#include "QueryArrays.h"

#include <cstdint>
#include <functional>
#include <string>

namespace online {

// Where the web-database library is loaded from (default: "libmoravel.so" beside the
// program, else by name).
void SetWebLibraryPath(const std::string &path);
std::string GetWebLibraryPath();
// Loads the library (once per process); true when its entry points are there.
bool IsWebLibraryPresent();

class WebLibraryLoader {
public:
    WebLibraryLoader() = default;
    ~WebLibraryLoader() { Unload(); }
    WebLibraryLoader(const WebLibraryLoader &) = delete;
    WebLibraryLoader &operator=(const WebLibraryLoader &) = delete;

    // Loads the library, clears its request object and takes its application object
    // with one reference; false when the library, its entry point or the object is
    // missing.
    bool Load();
    // Hands the request object the library's workers use from now on (null allowed).
    int SetRequest(CRequestInformation *request);
    // Runs the library's messages for this thread (waiting up to timeoutMs).
    int Pump(int timeoutMs);
    IWeb::IApplication *GetApplication() const { return m_app.Get(); }
    void Unload() { m_app.Reset(); }

private:
    CBasePtr<IWeb::IApplication> m_app;
};

// The query-definition library, bound by name: the definitions of one service.
class KelvaneBinding {
public:
    KelvaneBinding();
    ~KelvaneBinding();
    KelvaneBinding(const KelvaneBinding &) = delete;
    KelvaneBinding &operator=(const KelvaneBinding &) = delete;

    // Loads the definitions whose name holds `nameFilter` (empty: all); false when the
    // library or one of its entry points is missing, or nothing loaded.
    bool Load(const std::string &nameFilter);
    // Adds a copy of the citation service's definition as a new host; its index.
    bool AddHost(int *index);

    QueryObjectArray &Definitions() { return m_definitions; }
    QueryObjectArray &Chosen() { return m_chosen; }
    // The definition whose host name equals `host` ignoring case, or null.
    CQuery *FindByHostName(const std::string &host) const;

private:
    void *m_library = nullptr;
    bool m_xmlStarted = false;
    QueryObjectArray m_definitions{true};
    QueryObjectArray m_chosen{false};
};

// Seconds of the session's clock; the default reads the system clock. Tests put a
// clock of their own in place (null restores the default).
using SessionClock = std::function<int64_t()>;
void SetSessionClock(SessionClock clock);
int64_t SessionNow();

// Counts the seconds since it was (re)started; with a period below 1 a timer that is
// not running counts as expired.
class SessionTimer {
public:
    explicit SessionTimer(int64_t periodSeconds) : m_period(periodSeconds) {}
    void Reset() { m_start = 0; }
    bool IsSet() const { return m_start != 0; }
    void Restart();
    bool Expired() const;

private:
    int64_t m_start = 0;
    int64_t m_period;
};

} // namespace online
