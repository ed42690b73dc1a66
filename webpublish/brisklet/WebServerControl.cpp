// The web server operations and the Configure page's mode switch.
#include "WebServerControl.h"

#include "ChildProcess.h"
#include "ServerProcesses.h"
#include "VlProcess.h"
#include "WPFolders.h"
#include "WPStores.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace vl::brisklet {
namespace {

// Drives the Web Publisher service through IServiceControl, shows steps and takes the user's
// cancel through IServerProgress, and sends each outcome as text to ServiceReport. ApplyServerMode
// ties the parts together: it stops the web servers, then stops and disables the service or
// enables, stops and starts it, and in program mode starts the web server. The service operations
// return nothing, so a failure in one does not keep the next from running; only a cancel, read
// from the progress, ends the sequence. Stopping an instance by its pid file is a separate path
// that works on the process itself.
constexpr int kStopLimitMs = 30000;

std::string Code(const char *format, int code) {
    char text[160];
    std::snprintf(text, sizeof text, format, code);
    return text;
}

// One tenth of the wait hint, between one and ten seconds, in whole seconds.
int PendingWaitMs(int waitHintMs) {
    // A hint of 25000 gives 2500, cut to 2000; a hint of 0 still waits 1000, and 200000 is held at
    // 10000.
    int ms = std::clamp(waitHintMs / 10, 1000, 10000);
    return ms / 1000 * 1000;
}

// Waits in steps of a second, stepping before each; false when cancelled.
bool WaitSeconds(IServerProgress &progress, int ms) {
    // For 2500 ms this makes three steps and waits 1000, 1000 and 500. Cancel is looked at before
    // each wait, not after the last one, and zero ms returns true without a step.
    for (int waited = 0; waited < ms; waited += 1000) {
        progress.StepIt();
        if (progress.Cancelled())
            return false;
        progress.Wait(std::min(1000, ms - waited));
    }
    return true;
}

// A path that cannot be resolved comes back unchanged, so the caller still has a text to compare.
std::string Resolved(const std::string &path) {
    char buffer[PATH_MAX];
    return ::realpath(path.c_str(), buffer) ? std::string(buffer) : path;
}

// Signal 0 delivers nothing and only tests for the process. Being refused permission means that it
// exists, so ESRCH alone counts as gone.
bool ProcessGone(pid_t pid) {
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Asks the service's state; a failure is reported and answered false.
bool QueryStatus(IServiceControl &service, ServiceStatus &status, const ServiceReport &report) {
    if (int rc = service.Query(status)) {
        report.Failure(Code("QueryServiceStatusEx failed (%d)\n", rc));
        return false;
    }
    return true;
}

// Left says only that the pending state has ended, not that the wanted state was reached; the
// caller reads that from the status.
enum class PendingEnd { Left, Cancelled, QueryFailed, TimedOut };

// Waits while the service stays in `pending`, as long as its check point moves within its
// wait hint; `stepFirst` steps the progress before each wait as well as after each query.
PendingEnd WaitWhilePending(ServiceState pending, IServiceControl &service, ServiceStatus &status,
                            IServerProgress &progress, const ServiceReport &report, bool stepFirst) {
    // The caller must have filled the status by a query, since its state, check point and hint are
    // used before the first query here. If the state is not the pending one, the result is Left at
    // once.
    uint64_t since = os::TickCountMs();
    int checkPoint = status.checkPoint;
    while (status.state == pending) {
        if (stepFirst)
            progress.StepIt();
        if (!WaitSeconds(progress, PendingWaitMs(status.waitHintMs)))
            return PendingEnd::Cancelled;
        if (!QueryStatus(service, status, report))
            return PendingEnd::QueryFailed;
        progress.StepIt();
        // Only a rising check point renews the time allowed. With a hint of 20000 the service is
        // asked about every 2 seconds, and a check point that stays put ends the wait once more
        // than 20 seconds have passed since its last rise.
        if (status.checkPoint > checkPoint) {
            since = os::TickCountMs();
            checkPoint = status.checkPoint;
        } else if (os::TickCountMs() - since > static_cast<uint64_t>(status.waitHintMs)) {
            return PendingEnd::TimedOut;
        }
    }
    return PendingEnd::Left;
}

// After the manager's open answered `rc`: its failure reported, or the service opened (a
// failure reported). True when both are open.
bool OpenedService(IServiceControl &service, IServerProgress &progress, const ServiceReport &report, int rc) {
    // The manager's answer comes in as a value, so that a caller can step the progress between the
    // open and this check, as StopWebPublisherService does.
    if (rc != 0) {
        report.Failure(Code("OpenSCManager failed (%d)\n", rc));
        return false;
    }
    progress.StepIt();
    if ((rc = service.OpenService()) != 0) {
        report.Failure(Code("OpenService failed (%d)\n", rc));
        return false;
    }
    progress.StepIt();
    return true;
}

} // namespace

void ServiceReport::Line(const std::string &text) const {
    if (line)
        line(text);
}

// A failure goes to the line callback as well, so a listener with only that one set still receives
// every message. Either callback may be empty.
void ServiceReport::Failure(const std::string &text) const {
    Line(text);
    if (failure)
        failure(text);
}

void StartWebPublisherService(IServiceControl &service, IServerProgress &progress,
                              const ServiceReport &report) {
    // Opens without OpenedService: its cancel checks and progress steps come in an order of
    // their own, so that the bar moves as people know it.
    progress.StepIt();
    if (progress.Cancelled())
        return;
    int rc = service.OpenManager();
    progress.StepIt();
    if (progress.Cancelled())
        return;
    if (rc != 0)
        return report.Failure(Code("OpenSCManager failed (%d)\n", rc));
    progress.StepIt();
    if (progress.Cancelled())
        return;
    rc = service.OpenService();
    progress.StepIt();
    if (rc != 0)
        return report.Failure(Code("OpenService failed (%d)\n", rc));
    progress.StepIt();
    ServiceStatus status;
    if (!QueryStatus(service, status, report))
        return;
    progress.StepIt();
    // A service on its way down is let through, because it can be started once it has stopped. Any
    // other state, start pending included, is answered as already running, as a plain line and not
    // a failure.
    if (status.state != ServiceState::Stopped && status.state != ServiceState::StopPending)
        return report.Line("Cannot start the service because it is already running\n");

    switch (WaitWhilePending(ServiceState::StopPending, service, status, progress, report, true)) {
    case PendingEnd::Cancelled:
    case PendingEnd::QueryFailed:
        // Nothing is reported here: the user knows of the cancel, and QueryStatus has already told
        // of its failure.
        return;
    case PendingEnd::TimedOut:
        return report.Failure("Timeout waiting for service to stop\n");
    case PendingEnd::Left:
        break;
    }
    if ((rc = service.Start()) != 0)
        return report.Failure(Code("StartService failed (%d)\n", rc));
    report.Line("Service start pending...\n");
    // The status still holds the state from before the start. Without a new query the wait below
    // would end at once and the service would be reported as not started.
    if (!QueryStatus(service, status, report))
        return;
    progress.StepIt();
    // A failed query or a start that stops moving ends the wait: the state is reported below.
    if (WaitWhilePending(ServiceState::StartPending, service, status, progress, report, false) ==
        PendingEnd::Cancelled)
        return;
    if (status.state == ServiceState::Running) {
        report.Line("Service started successfully.\n");
    } else {
        report.Failure(
            "Service not started. \n" + Code("  Current State: %d\n", static_cast<int>(status.state)) +
            Code("  Exit Code: %d\n", status.exitCode) + Code("  Check Point: %d\n", status.checkPoint) +
            Code("  Wait Hint: %d\n", status.waitHintMs));
    }
    progress.StepIt();
}

// Takes the dependents one after another, waiting for each to stop before the next is asked. The
// first failure returns false and leaves the remaining ones as they are.
bool StopDependentServices(IServiceControl &service, IServerProgress &progress) {
    // One clock covers the whole list: if the first service takes 20 seconds, about 10 are left
    // for the others together.
    const uint64_t start = os::TickCountMs();
    std::vector<std::string> names;
    if (service.ActiveDependents(names) != 0)
        return false;
    for (const std::string &name : names) {
        if (service.StopDependent(name) != 0)
            return false;
        ServiceStatus status;
        for (;;) {
            if (service.QueryDependent(name, status) != 0)
                return false;
            if (status.state == ServiceState::Stopped)
                break;
            if (os::TickCountMs() - start > kStopLimitMs)
                return false;
            // The floor of 100 ms keeps a hint of zero from turning the loop into a busy one. The
            // limit is tested before the wait, so the total can pass it by one wait.
            progress.Wait(std::max(status.waitHintMs, 100));
        }
    }
    return true;
}

void StopWebPublisherService(IServiceControl &service, IServerProgress &progress,
                             const ServiceReport &report) {
    // The same clock runs through opening, a stop already pending, the dependents and the
    // service's own stop. If the dependents take 25 seconds, about 5 remain before the last loop
    // may time out.
    const uint64_t start = os::TickCountMs();
    progress.StepIt();
    if (progress.Cancelled())
        return;
    int rc = service.OpenManager();
    progress.StepIt();
    if (!OpenedService(service, progress, report, rc))
        return;
    ServiceStatus status;
    if (!QueryStatus(service, status, report))
        return;
    progress.StepIt();
    if (status.state == ServiceState::Stopped)
        return report.Line("Service is already stopped.\n");
    // A stop already under way is waited for and not sent again. If the service leaves this state
    // without having stopped, control goes on to the ordinary stop below.
    while (status.state == ServiceState::StopPending) {
        progress.StepIt();
        report.Line("Service stop pending...\n");
        if (!WaitSeconds(progress, status.waitHintMs / 1000 * 1000))
            return;
        if (!QueryStatus(service, status, report))
            return;
        if (status.state == ServiceState::Stopped)
            return report.Line("Service stopped successfully.\n");
        if (os::TickCountMs() - start > kStopLimitMs)
            return report.Failure("Service stop timed out.\n");
    }
    // Services that need this one go first, so that none is left without it.
    StopDependentServices(service, progress);
    progress.StepIt();
    if ((rc = service.Stop()) != 0)
        return report.Failure(Code("ControlService failed (%d)\n", rc));
    progress.StepIt();
    // Success from Stop means that the request was taken, not that the service has ended, so the
    // state is asked for again and followed below.
    if (!QueryStatus(service, status, report))
        return;
    while (status.state != ServiceState::Stopped) {
        progress.StepIt();
        // A hint of 2500 waits 2 seconds, and a hint under 1000 still waits one, so the service is
        // not queried without a pause.
        if (!WaitSeconds(progress, std::max(1000, status.waitHintMs / 1000 * 1000)))
            return;
        if (!QueryStatus(service, status, report))
            return;
        // The state is tested before the clock, so a stop seen by the last query counts as success
        // even after the limit.
        if (status.state != ServiceState::Stopped && os::TickCountMs() - start > kStopLimitMs)
            return report.Failure("Wait timed out\n");
    }
    report.Line("Service stopped successfully\n");
    progress.StepIt();
}

namespace {

// Changes only how the service is started from now on; a running service keeps running, which is
// why ApplyServerMode stops it in a separate call.
void ChangeStartType(IServiceControl &service, IServerProgress &progress, const ServiceReport &report,
                     StartType type) {
    progress.StepIt();
    if (!OpenedService(service, progress, report, service.OpenManager()))
        return;
    int rc = service.SetStartType(type);
    if (rc != 0)
        report.Failure(Code("ChangeServiceConfig failed (%d)\n", rc));
    else
        report.Line(type == StartType::Automatic ? "Service enabled successfully.\n"
                                                 : "Service disabled successfully.\n");
    progress.StepIt();
}

} // namespace

void EnableWebPublisherService(IServiceControl &service, IServerProgress &progress,
                               const ServiceReport &report) {
    ChangeStartType(service, progress, report, StartType::Automatic);
}

void DisableWebPublisherService(IServiceControl &service, IServerProgress &progress,
                                const ServiceReport &report) {
    ChangeStartType(service, progress, report, StartType::Disabled);
}

std::string SiteUrl(uint32_t address, const std::string &port) {
    std::string host = webpublish::DottedAddress(address);
    return port == "80" ? "http://" + host + "/vlwp" : "http://" + host + ":" + port + "/vlwp";
}

// Returns 0 without starting anything when the profile names no server program or the user's
// configuration folder is not available.
pid_t StartWebServer() {
    const std::string apache = webpublish::ProfileString(webpublish::value::kApachePath);
    if (apache.empty())
        return 0;
    const std::string conf = webpublish::UserTreeSub(webpublish::kConf);
    if (conf.empty())
        return 0;
    // "/opt/web/bin/httpd" gives the folder "/opt/web/bin"; a bare program name gives an empty
    // one.
    const size_t slash = apache.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : apache.substr(0, slash);
    return StartDetached({apache, "-f", conf + "/" + "httpd.conf"}, folder);
}

std::string ServicePidFilePath() {
    std::string logs = webpublish::SharedTreeSub(webpublish::kLogs);
    return logs.empty() ? std::string() : logs + "/VL12Service.pid";
}

// Asks the instance to quit first, and sends a signal only if that did not end it and the process
// passes the identity checks. The pid file is removed only after one of the two has worked.
void StopServiceInstanceByPidFile(const InstanceStop &how) {
    const std::string path = ServicePidFilePath();
    std::string text;
    struct stat fileInfo {};
    if (path.empty() || ::stat(path.c_str(), &fileInfo) != 0 || !webpublish::ReadFileBytes(path, text))
        return;
    long pid = 0;
    // Reading ends at the first character that is not a digit, so "4321" followed by a line break
    // gives 4321.
    size_t i = 0;
    for (; i < text.size() && i < 10 && text[i] >= '0' && text[i] <= '9'; ++i)
        pid = pid * 10 + (text[i] - '0');
    // Rejects a file without a leading number, the numbers 0 and 1, which kill would take as the
    // caller's own process group and the init process, and this process itself.
    if (i == 0 || pid <= 1 || pid == ::getpid())
        return;
    bool ended = false;
    if (how.askToQuit && how.askToQuit(static_cast<pid_t>(pid))) {
        // With quitWaitMs at 200 this sleeps at most four times. The process is tested once more
        // afterwards, because the loop also ends when the time is used up.
        for (int waited = 0; waited < how.quitWaitMs && !ProcessGone(static_cast<pid_t>(pid)); waited += 50)
            os::SleepMs(50);
        ended = ProcessGone(static_cast<pid_t>(pid));
    }
    if (!ended) {
        // The number may since have been given to another process: only the main program,
        // run by this user who also wrote the file, is ended.
        const std::string proc = "/proc/" + std::to_string(pid);
        struct stat procInfo {};
        char exe[PATH_MAX];
        // readlink writes no terminating zero, so the text is built below from the returned
        // length.
        const ssize_t n = ::readlink((proc + "/exe").c_str(), exe, sizeof exe - 1);
        // An empty mainProgram stands for the running program itself. Resolving links gives a path
        // in the same form as the one the kernel reports for the other process.
        const std::string program = Resolved(how.mainProgram.empty() ? "/proc/self/exe" : how.mainProgram);
        if (n <= 0 || std::string(exe, static_cast<size_t>(n)) != program ||
            ::stat(proc.c_str(), &procInfo) != 0 || procInfo.st_uid != ::geteuid() ||
            fileInfo.st_uid != ::geteuid())
            return;
        if (::kill(static_cast<pid_t>(pid), SIGTERM) != 0)
            return;
    }
    // The instance may have removed its own file while quitting.
    if (webpublish::FileExists(path))
        ::unlink(path.c_str());
}

void ApplyServerMode(int mode, bool &serverSettingsChanged, IServiceControl &service,
                     IServerProgress &progress, const ServiceReport &report,
                     const ServerControlHooks &hooks) {
    // Closes the progress on every way out, including the return for unchanged settings, where
    // BeginModal was never called.
    struct Closer {
        IServerProgress &p;
        ~Closer() { p.Close(); }
    } closer{progress};
    if (!serverSettingsChanged)
        return;
    // Cleared before the work starts, so a cancelled or failed run is not repeated until a setting
    // changes again.
    serverSettingsChanged = false;
    // Done for every mode, owner or not. A cancel further down returns before the web server is
    // started again.
    if (hooks.stopAllWebServers)
        hooks.stopAllWebServers();
    const bool owner = hooks.isServiceOwner ? hooks.isServiceOwner() : webpublish::IsServiceOwner();
    if (owner) {
        if (mode == webpublish::kModeProgram || mode == webpublish::kModeDisabled) {
            progress.BeginModal(0, 45, 1, "Configuring Web Publisher Service.");
            progress.StepIt();
            StopWebPublisherService(service, progress, report);
            // The stop may return early or late in its steps; a fixed position gives the rest of
            // the work the same place on the bar.
            progress.SetPos(43);
            if (progress.Cancelled())
                return;
            DisableWebPublisherService(service, progress, report);
            if (progress.Cancelled())
                return;
            progress.Wait(500);
            if (hooks.stopServiceInstance)
                hooks.stopServiceInstance();
        } else {
            progress.BeginModal(0, 90, 1, "Configuring Web Publisher Service.");
            progress.StepIt();
            // The order matters: a disabled service cannot be started, and one still running would
            // make StartWebPublisherService answer that it is already running and leave it as it
            // was.
            EnableWebPublisherService(service, progress, report);
            StopWebPublisherService(service, progress, report);
            // Only moves the bar forward, since a long stop may already have taken it past 40.
            if (progress.GetPos() < 40)
                progress.SetPos(40);
            if (progress.Cancelled())
                return;
            StartWebPublisherService(service, progress, report);
            progress.SetPos(90);
            if (progress.Cancelled())
                return;
            progress.Wait(500);
        }
    }
    // Also reached by a user who is not the service owner, for whom the whole service part is
    // skipped.
    if (mode == webpublish::kModeProgram && hooks.startWebServer)
        hooks.startWebServer();
}

} // namespace vl::brisklet
