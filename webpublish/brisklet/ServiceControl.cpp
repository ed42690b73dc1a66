// The service behind systemctl --user, and the in-memory service of the tests.
#include "ServiceControl.h"

#include "ChildProcess.h"

#include <iterator>
#include <sstream>

namespace vl::brisklet {

// Drives a service through systemctl, or imitates one in memory. In the systemd class the calls go
// through Run, which adds the fixed arguments and turns RunAndWait's result into 0 or a positive
// code; the queries then parse the printed properties. The in-memory class answers from its public
// fields and logs its calls through Fail, apart from the two status queries. StartTypeName gives
// the words used in that log and falls back to "demand" for a value outside its table.
const char *StartTypeName(StartType type) {
    // By StartType, in its order.
    static constexpr const char *kNames[] = {"automatic", "demand", "disabled"};
    const auto i = static_cast<size_t>(type);
    return i < std::size(kNames) ? kNames[i] : "demand";
}

// ---- systemd ---------------------------------------------------------------------------

CSystemdServiceControl::CSystemdServiceControl(std::string unit, std::string systemctl)
    : m_unit(std::move(unit)), m_systemctl(std::move(systemctl)) {}

int CSystemdServiceControl::Run(const std::vector<std::string> &args, std::string *output) {
    std::vector<std::string> argv{m_systemctl, "--user", "--no-ask-password"};
    argv.insert(argv.end(), args.begin(), args.end());
    int rc = RunAndWait(argv, output);
    // -ENOENT becomes 2 and the -1 of a death by signal becomes 1, so callers need only test for
    // non-zero.
    return rc < 0 ? -rc : rc;
}

int CSystemdServiceControl::OpenManager() {
    return Run({"show-environment"});
}

int CSystemdServiceControl::OpenService() {
    std::string out;
    // --value prints the bare word and a line end, with no "LoadState=" before it, so the check
    // below compares only the start of the text.
    if (int rc = Run({"show", "-p", "LoadState", "--value", m_unit}, &out); rc != 0)
        return rc;
    // An unknown unit still answers, with "not-found".
    return out.rfind("loaded", 0) == 0 ? 0 : 1060;
}

// Takes the properties in whatever order they are printed; one that is missing keeps its default.
// When systemctl fails, status is left untouched.
int CSystemdServiceControl::QueryUnit(const std::string &unit, ServiceStatus &status) {
    std::string out;
    if (int rc = Run({"show", "-p", "ActiveState", "-p", "ExecMainStatus", unit}, &out); rc != 0)
        return rc;
    std::istringstream lines(out);
    std::string line;
    status = {};
    while (std::getline(lines, line)) {
        if (line.rfind("ActiveState=", 0) == 0) {
            // "ActiveState=" is 12 characters long, so "ActiveState=active" leaves "active". Words
            // not listed here, such as "inactive" and "failed", count as Stopped.
            std::string v = line.substr(12);
            status.state = v == "active" || v == "reloading" ? ServiceState::Running
                           : v == "activating"               ? ServiceState::StartPending
                           : v == "deactivating"             ? ServiceState::StopPending
                                                             : ServiceState::Stopped;
        } else if (line.rfind("ExecMainStatus=", 0) == 0) {
            // The name with its equals sign takes 15 characters: "ExecMainStatus=3" gives 3.
            status.exitCode = std::atoi(line.c_str() + 15);
        }
    }
    // systemctl waits for the job itself; a pending state is seen only from another caller.
    status.waitHintMs =
        status.state == ServiceState::Running || status.state == ServiceState::Stopped ? 0 : 1000;
    return 0;
}

int CSystemdServiceControl::Query(ServiceStatus &status) {
    return QueryUnit(m_unit, status);
}

int CSystemdServiceControl::Start() {
    return Run({"start", m_unit});
}

int CSystemdServiceControl::Stop() {
    return Run({"stop", m_unit});
}

int CSystemdServiceControl::ActiveDependents(std::vector<std::string> &names) {
    names.clear();
    std::string out;
    if (int rc = Run({"show", "-p", "RequiredBy", "-p", "BoundBy", "--value", m_unit}, &out); rc != 0)
        return rc;
    std::istringstream words(out);
    std::string name;
    while (words >> name) {
        ServiceStatus s;
        // A dependent whose state cannot be read is left out instead of failing the whole call;
        // one that is still starting or stopping is listed.
        if (QueryUnit(name, s) == 0 && s.state != ServiceState::Stopped)
            names.push_back(name);
    }
    return 0;
}

int CSystemdServiceControl::StopDependent(const std::string &name) {
    return Run({"stop", name});
}

int CSystemdServiceControl::QueryDependent(const std::string &name, ServiceStatus &status) {
    return QueryUnit(name, status);
}

int CSystemdServiceControl::SetStartType(StartType type) {
    switch (type) {
    case StartType::Automatic:
        return Run({"enable", m_unit});
    case StartType::Disabled:
        return Run({"disable", m_unit});
    // Demand ends in the same disable as Disabled: the unit no longer starts by itself, but
    // systemd still lets it be started by hand.
    case StartType::Demand:
        break;
    }
    return Run({"disable", m_unit});
}

// ---- in memory -------------------------------------------------------------------------

int CFakeServiceControl::Fail(const std::string &call) {
    // Logged before the test, so a call made to fail is in the log too. The whole text must match:
    // "stop-dependent a" fails for that one name only.
    calls.push_back(call);
    return failing == call ? kFakeFailure : 0;
}

int CFakeServiceControl::OpenManager() {
    return Fail("open-manager");
}

int CFakeServiceControl::OpenService() {
    return Fail("open-service");
}

int CFakeServiceControl::Query(ServiceStatus &out) {
    // Tests failing directly instead of through Fail, so queries leave no entry in calls.
    if (failing == "query")
        return kFakeFailure;
    out = status;
    return 0;
}

int CFakeServiceControl::Start() {
    if (int rc = Fail("start"))
        return rc;
    if (startType == StartType::Disabled)
        return 1058; // a disabled service cannot be started
    status.state = ServiceState::Running;
    return 0;
}

int CFakeServiceControl::Stop() {
    if (int rc = Fail("stop"))
        return rc;
    status.state = ServiceState::Stopped;
    return 0;
}

int CFakeServiceControl::ActiveDependents(std::vector<std::string> &names) {
    if (int rc = Fail("dependents"))
        return rc;
    names = dependents;
    return 0;
}

int CFakeServiceControl::StopDependent(const std::string &name) {
    if (int rc = Fail("stop-dependent " + name))
        return rc;
    // From here on QueryDependent reports the name as Stopped, since it finds only names still in
    // this list.
    std::erase(dependents, name);
    return 0;
}

int CFakeServiceControl::QueryDependent(const std::string &name, ServiceStatus &out) {
    out = {};
    for (const std::string &d : dependents)
        if (d == name)
            out.state = ServiceState::Running;
    return 0;
}

int CFakeServiceControl::SetStartType(StartType type) {
    if (int rc = Fail(std::string("start-type ") + StartTypeName(type)))
        return rc;
    // Reached only when the call was not made to fail; Start refuses from then on if this is
    // Disabled.
    startType = type;
    return 0;
}

} // namespace vl::brisklet
