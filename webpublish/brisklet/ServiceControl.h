// The Web Publisher service behind one small interface: its state, start, stop (the active
// services that depend on it first) and start type. On this system the service is a
// systemd user unit of its owner ("vlwpservice.service"), driven through systemctl --user;
// CFakeServiceControl stands in for it where no user manager runs (CI) and in tests.
//
// Every call answers 0 or an error code that names the failing call; text of the
// failure goes through the caller's report. Thread: user-interface thread.
#pragma once

#include <string>
#include <vector>

namespace vl::brisklet {

inline constexpr char kServiceName[] = "VLWPService";
inline constexpr char kServiceUnit[] = "vlwpservice.service";

enum class ServiceState { Stopped, StartPending, StopPending, Running };
enum class StartType { Automatic, Demand, Disabled };

struct ServiceStatus {
    ServiceState state = ServiceState::Stopped;
    int exitCode = 0;
    int checkPoint = 0;
    int waitHintMs = 0;
};

class IServiceControl {
public:
    virtual ~IServiceControl() = default;
    // Whether the service manager answers at all, and whether the service is installed.
    virtual int OpenManager() = 0;
    virtual int OpenService() = 0;
    virtual int Query(ServiceStatus &status) = 0;
    virtual int Start() = 0;
    // Sends the stop request to the service itself.
    virtual int Stop() = 0;
    // The active services that depend on this one, in stopping order.
    virtual int ActiveDependents(std::vector<std::string> &names) = 0;
    virtual int StopDependent(const std::string &name) = 0;
    virtual int QueryDependent(const std::string &name, ServiceStatus &status) = 0;
    virtual int SetStartType(StartType type) = 0;
};

// Declares, in an implementation's class body, every call of IServiceControl.
#define VL_DECLARE_SERVICE_CONTROL()                                                                         \
    int OpenManager() override;                                                                              \
    int OpenService() override;                                                                              \
    int Query(ServiceStatus &status) override;                                                               \
    int Start() override;                                                                                    \
    int Stop() override;                                                                                     \
    int ActiveDependents(std::vector<std::string> &names) override;                                          \
    int StopDependent(const std::string &name) override;                                                     \
    int QueryDependent(const std::string &name, ServiceStatus &status) override;                             \
    int SetStartType(StartType type) override;

// systemctl --user for the unit; the error code is systemctl's exit status (or errno when
// it could not be run).
class CSystemdServiceControl : public IServiceControl {
public:
    explicit CSystemdServiceControl(std::string unit = kServiceUnit, std::string systemctl = "systemctl");
    VL_DECLARE_SERVICE_CONTROL()

private:
    int Run(const std::vector<std::string> &args, std::string *output = nullptr);
    int QueryUnit(const std::string &unit, ServiceStatus &status);
    std::string m_unit, m_systemctl;
};

// A service held in memory: states move at once, each call is logged ("start",
// "stop", "stop-dependent NAME", "start-type automatic"), and any call can be made to fail.
class CFakeServiceControl : public IServiceControl {
public:
    VL_DECLARE_SERVICE_CONTROL()

    ServiceStatus status;
    StartType startType = StartType::Demand;
    std::vector<std::string> dependents; // active ones
    std::vector<std::string> calls;
    std::string failing; // the call that answers kFakeFailure
    static constexpr int kFakeFailure = 1062;

private:
    int Fail(const std::string &call);
};

const char *StartTypeName(StartType type);

} // namespace vl::brisklet
