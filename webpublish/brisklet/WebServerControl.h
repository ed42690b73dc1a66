// Running the Web Publisher's web servers: the user's own server (the profile's
// "Apache Path" with the user tree's httpd.conf, started detached), the machine-wide
// service (IServiceControl) and the program instance that answers the service's requests
// (named in "VL12Service.pid"), the Configure page's switch between the modes, and the
// site URL.
//
// Failures of the service manager are shown through the report sink (the program's prompt
// provider); the other diagnostic lines go to the line sink. Nothing here raises.
// Thread: user-interface thread.
#pragma once

#include "ServiceControl.h"

#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>

namespace vl::brisklet {

// The progress window of one server switch, as the service operations use it.
class IServerProgress {
public:
    virtual ~IServerProgress() = default;
    // Shows the window modally with a range, a step and a text.
    virtual void BeginModal(int low, int high, int step, const std::string &text) = 0;
    // Advances the bar by one step and lets waiting input through (a cancel among it).
    virtual void StepIt() = 0;
    virtual void SetPos(int pos) = 0;
    virtual int GetPos() const = 0;
    virtual bool Cancelled() const = 0;
    // Waits, keeping the window alive.
    virtual void Wait(int ms) = 0;
    // Closes the window; the main window is enabled again.
    virtual void Close() = 0;
};

struct ServiceReport {
    std::function<void(const std::string &)> line;    // every diagnostic line
    std::function<void(const std::string &)> failure; // a failure the user should see
    void Line(const std::string &text) const;
    void Failure(const std::string &text) const;
};

// The service operations (each "step" advances the progress; a cancel ends the operation).
void StartWebPublisherService(IServiceControl &service, IServerProgress &progress,
                              const ServiceReport &report);
void StopWebPublisherService(IServiceControl &service, IServerProgress &progress,
                             const ServiceReport &report);
void EnableWebPublisherService(IServiceControl &service, IServerProgress &progress,
                               const ServiceReport &report);
void DisableWebPublisherService(IServiceControl &service, IServerProgress &progress,
                                const ServiceReport &report);
// Stops the active dependents of the service; true when all stopped or there were none.
bool StopDependentServices(IServiceControl &service, IServerProgress &progress);

// "http://%s:%s/vlwp", or "http://%s/vlwp" for port "80"; the address's high byte first.
std::string SiteUrl(uint32_t address, const std::string &port);

// Starts the profile's "Apache Path" with -f and the user tree's httpd.conf; the child's
// pid, 0 when nothing was started (no path, no user tree, a failed start).
pid_t StartWebServer();

// The pid file of the instance that serves the machine-wide service's requests.
std::string ServicePidFilePath();

// Ends the instance named in the pid file and deletes the file. The instance is asked
// first (askToQuit answers whether it agreed; it then has a few seconds to end). Only when
// that fails is a signal sent, and only to a process that runs `mainProgram` as this user
// who also owns the pid file. A missing file, a number naming another program or a
// failed termination leaves everything as it is.
struct InstanceStop {
    std::function<bool(pid_t)> askToQuit;
    std::string mainProgram; // the program file; empty: this process's own
    int quitWaitMs = 5000;
};
void StopServiceInstanceByPidFile(const InstanceStop &how);

// What the mode switch calls besides the service; each defaults to the real operation.
struct ServerControlHooks {
    std::function<void()> stopAllWebServers;
    std::function<void()> startWebServer;
    std::function<void()> stopServiceInstance;
    std::function<bool()> isServiceOwner;
};

// The Configure page's switch to `mode` (0 program, 1 service, 2 disabled) when the
// server settings changed (the flag is cleared).
void ApplyServerMode(int mode, bool &serverSettingsChanged, IServiceControl &service,
                     IServerProgress &progress, const ServiceReport &report, const ServerControlHooks &hooks);

} // namespace vl::brisklet
