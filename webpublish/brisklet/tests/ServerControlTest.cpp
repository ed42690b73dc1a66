// The service operations and the Configure page's mode switch against the in-memory
// service, the site URL, the restart steps and the pid-file stop.
#include "ServerRestart.h"
#include "WebServerControl.h"

#include "WPFolders.h"
#include "WPStores.h"
#include "WPTestEnv.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace vl::brisklet;
namespace wp = vl::webpublish;

class FakeProgress : public IServerProgress {
public:
    void BeginModal(int low, int high, int, const std::string &text) override {
        log.push_back("begin " + std::to_string(low) + "-" + std::to_string(high) + " " + text);
    }
    void StepIt() override {
        ++pos;
        if (cancelAtStep && pos >= cancelAtStep)
            cancelled = true;
    }
    void SetPos(int p) override { pos = p; }
    int GetPos() const override { return pos; }
    bool Cancelled() const override { return cancelled; }
    void Wait(int) override {}
    void Close() override { log.push_back("close"); }

    int pos = 0;
    int cancelAtStep = 0;
    bool cancelled = false;
    std::vector<std::string> log;
};

struct Recorder {
    std::vector<std::string> events;
    ServiceReport Report() {
        return {[this](const std::string &l) { events.push_back("line " + l); },
                [this](const std::string &f) { events.push_back("failure " + f); }};
    }
    ServerControlHooks Hooks(bool owner) {
        return {[this] { events.push_back("stop-all"); }, [this] { events.push_back("start-web-server"); },
                [this] { events.push_back("stop-instance"); }, [owner] { return owner; }};
    }
};

std::vector<std::string> Only(const std::vector<std::string> &events, const std::string &prefix) {
    std::vector<std::string> out;
    for (const std::string &e : events)
        if (e.rfind(prefix, 0) == 0)
            out.push_back(e);
    return out;
}

TEST(ApplyServerMode, SwitchesTheServiceOnlyForItsOwner) {
    struct Case {
        const char *name;
        int mode;
        bool owner;
        ServiceState before;
        std::vector<std::string> serviceCalls;
        std::vector<std::string> hooks;
        ServiceState after;
        StartType type;
    } cases[] = {
        {"mode 0 as owner stops and disables the service, ends its instance, starts the user's server",
         0,
         true,
         ServiceState::Running,
         {"open-manager", "open-service", "dependents", "stop", "open-manager", "open-service",
          "start-type disabled"},
         {"stop-all", "stop-instance", "start-web-server"},
         ServiceState::Stopped,
         StartType::Disabled},
        {"mode 2 as owner disables the service and starts nothing",
         2,
         true,
         ServiceState::Running,
         {"open-manager", "open-service", "dependents", "stop", "open-manager", "open-service",
          "start-type disabled"},
         {"stop-all", "stop-instance"},
         ServiceState::Stopped,
         StartType::Disabled},
        {"mode 1 as owner enables, restarts the service",
         1,
         true,
         ServiceState::Running,
         {"open-manager", "open-service", "start-type automatic", "open-manager", "open-service",
          "dependents", "stop", "open-manager", "open-service", "start"},
         {"stop-all"},
         ServiceState::Running,
         StartType::Automatic},
        {"a non-owner in mode 0 leaves the service alone",
         0,
         false,
         ServiceState::Running,
         {},
         {"stop-all", "start-web-server"},
         ServiceState::Running,
         StartType::Demand},
        {"a non-owner in mode 1 leaves the service alone",
         1,
         false,
         ServiceState::Stopped,
         {},
         {"stop-all"},
         ServiceState::Stopped,
         StartType::Demand},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CFakeServiceControl service;
        service.status.state = c.before;
        FakeProgress progress;
        Recorder rec;
        bool changed = true;
        ApplyServerMode(c.mode, changed, service, progress, rec.Report(), rec.Hooks(c.owner));
        EXPECT_FALSE(changed);
        EXPECT_EQ(service.calls, c.serviceCalls);
        std::vector<std::string> hooks;
        for (const std::string &e : rec.events)
            if (e.rfind("line", 0) != 0 && e.rfind("failure", 0) != 0)
                hooks.push_back(e);
        EXPECT_EQ(hooks, c.hooks);
        EXPECT_EQ(service.status.state, c.after);
        EXPECT_EQ(service.startType, c.type);
        EXPECT_TRUE(Only(rec.events, "failure").empty());
        EXPECT_EQ(progress.log.back(), "close");
    }
}

TEST(ApplyServerMode, NoChangeStartsOrStopsNothing) {
    CFakeServiceControl service;
    service.status.state = ServiceState::Running;
    FakeProgress progress;
    Recorder rec;
    bool changed = false;
    ApplyServerMode(0, changed, service, progress, rec.Report(), rec.Hooks(true));
    EXPECT_TRUE(service.calls.empty());
    EXPECT_TRUE(rec.events.empty());
    EXPECT_EQ(progress.log, std::vector<std::string>{"close"});
}

TEST(ApplyServerMode, CancelEndsTheSwitchWhereItIs) {
    CFakeServiceControl service;
    service.status.state = ServiceState::Running;
    FakeProgress progress;
    progress.cancelAtStep = 1; // the first step of the stop
    Recorder rec;
    bool changed = true;
    ApplyServerMode(0, changed, service, progress, rec.Report(), rec.Hooks(true));
    // Neither the disable, nor the instance's end, nor the user's server.
    EXPECT_TRUE(service.calls.empty());
    EXPECT_EQ(rec.events, std::vector<std::string>{"stop-all"});
    EXPECT_EQ(service.startType, StartType::Demand);
    EXPECT_EQ(progress.log.back(), "close");
}

TEST(ServiceOperations, AnswerTheStateTheyFind) {
    CFakeServiceControl service;
    FakeProgress progress;
    Recorder rec;
    StopWebPublisherService(service, progress, rec.Report());
    EXPECT_EQ(rec.events, std::vector<std::string>{"line Service is already stopped.\n"});
    rec.events.clear();
    service.status.state = ServiceState::Running;
    StartWebPublisherService(service, progress, rec.Report());
    EXPECT_EQ(rec.events,
              std::vector<std::string>{"line Cannot start the service because it is already running\n"});
    EXPECT_EQ(Only(service.calls, "start"), std::vector<std::string>{});
}

TEST(ServiceOperations, FailuresReachTheUser) {
    struct Case {
        const char *failing;
        const char *failure;
    } cases[] = {
        {"open-manager", "failure OpenSCManager failed (1062)\n"},
        {"open-service", "failure OpenService failed (1062)\n"},
        {"stop", "failure ControlService failed (1062)\n"},
        {"query", "failure QueryServiceStatusEx failed (1062)\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.failing);
        CFakeServiceControl service;
        service.status.state = ServiceState::Running;
        service.failing = c.failing;
        FakeProgress progress;
        Recorder rec;
        StopWebPublisherService(service, progress, rec.Report());
        EXPECT_EQ(Only(rec.events, "failure"), std::vector<std::string>{c.failure});
        EXPECT_EQ(service.status.state, ServiceState::Running);
    }
}

// A service that answers its queries from a script: each query takes the next state, its
// check point moved unless the answer stalls; past the script the last state stays.
class ScriptedService : public CFakeServiceControl {
public:
    struct Answer {
        ServiceState state;
        bool moves = true;
    };
    explicit ScriptedService(std::vector<Answer> answers) : m_script(std::move(answers)) {}
    int Query(ServiceStatus &out) override {
        if (m_next < m_script.size()) {
            status.state = m_script[m_next].state;
            status.checkPoint += m_script[m_next].moves ? 1 : 0;
            ++m_next;
        }
        return CFakeServiceControl::Query(out);
    }

private:
    std::vector<Answer> m_script;
    size_t m_next = 0;
};

TEST(ServiceOperations, StartWaitsWhileTheServiceMovesAndReportsOneThatStalls) {
    using S = ServiceState;
    const std::string kNotStarted =
        "Service not started. \n  Current State: 1\n  Exit Code: 0\n  Check Point: 1\n  Wait Hint: 0\n";
    struct Case {
        const char *name;
        std::vector<ScriptedService::Answer> script;
        std::vector<std::string> reported; // a failure is also a line
        bool started;
        int steps; // progress steps, when the waits are not timed
    } cases[] = {
        {"a stop and a start that move on",
         {{S::StopPending},
          {S::StopPending},
          {S::Stopped},
          {S::StartPending},
          {S::StartPending},
          {S::Running}},
         {"line Service start pending...\n", "line Service started successfully.\n"},
         true,
         18},
        {"a stop that stalls",
         {{S::StopPending, false}},
         {"line Timeout waiting for service to stop\n", "failure Timeout waiting for service to stop\n"},
         false,
         -1},
        {"a start that stalls",
         {{S::Stopped}, {S::StartPending, false}},
         {"line Service start pending...\n", "line " + kNotStarted, "failure " + kNotStarted},
         true,
         -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedService service(c.script);
        FakeProgress progress;
        Recorder rec;
        StartWebPublisherService(service, progress, rec.Report());
        EXPECT_EQ(rec.events, c.reported);
        EXPECT_EQ(Only(service.calls, "start"),
                  c.started ? std::vector<std::string>{"start"} : std::vector<std::string>{});
        if (c.steps >= 0)
            EXPECT_EQ(progress.pos, c.steps);
    }
}

TEST(ServiceOperations, DependentsStopBeforeTheService) {
    CFakeServiceControl service;
    service.status.state = ServiceState::Running;
    service.dependents = {"vlwp-a.service", "vlwp-b.service"};
    FakeProgress progress;
    Recorder rec;
    StopWebPublisherService(service, progress, rec.Report());
    EXPECT_EQ(service.calls, (std::vector<std::string>{"open-manager", "open-service", "dependents",
                                                       "stop-dependent vlwp-a.service",
                                                       "stop-dependent vlwp-b.service", "stop"}));
    EXPECT_EQ(Only(rec.events, "line Service stopped"),
              std::vector<std::string>{"line Service stopped successfully\n"});
}

TEST(SiteUrl, LeavesOutTheDefaultPort) {
    const uint32_t address = (10u << 24) | 7u; // 10.0.0.7
    EXPECT_EQ(SiteUrl(address, "80"), "http://10.0.0.7/vlwp");
    EXPECT_EQ(SiteUrl(address, "8080"), "http://10.0.0.7:8080/vlwp");
}

class RestartTest : public wptest::WebPublisherTest {};

TEST_F(RestartTest, FollowsCloseWp) {
    struct Case {
        const char *name;
        int mode;
        uint32_t closeWp, closedOnQuit;
        bool running;
        bool startExpected;
        // the end steps with the server running as given
        bool stopExpected;
        uint32_t closedAfterEnd;
    } cases[] = {
        {"stopped last time: started again", 1, 1, 1, false, true, false, 0},
        {"stopped last time but running: nothing started", 1, 1, 1, true, false, true, 1},
        {"Close WP clear: left alone", 1, 0, 1, true, false, false, 0},
        {"not stopped by us: not started", 0, 1, 0, false, false, false, 0},
        {"a services instance leaves the user's server alone", 2, 1, 1, true, false, false, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        wp::WriteProfileNumber(wp::value::kCloseWp, c.closeWp);
        wp::WriteProfileNumber(wp::value::kClosedOnQuit, c.closedOnQuit);
        int starts = 0, stops = 0;
        RestartHooks hooks{[&] { return c.running; }, [&] { ++starts; }, [&] { ++stops; }};
        RunStartSteps(c.mode, hooks);
        EXPECT_EQ(starts, c.startExpected ? 1 : 0);
        EXPECT_EQ(wp::ProfileNumber(wp::value::kClosedOnQuit), c.mode == 2 ? c.closedOnQuit : 0u);
        RunEndSteps(c.mode, hooks);
        EXPECT_EQ(stops, c.stopExpected ? 1 : 0);
        EXPECT_EQ(wp::ProfileNumber(wp::value::kClosedOnQuit), c.closedAfterEnd);
    }
}

class PidFileTest : public wptest::WebPublisherTest {
protected:
    void WritePid(const std::string &text) {
        ASSERT_TRUE(wp::CreateFolderPath(wp::SharedTreeSub(wp::kLogs)));
        ASSERT_TRUE(wp::WriteFileBytes(ServicePidFilePath(), text));
    }
    // A child that runs `program` until it is ended.
    pid_t Child(const char *program) {
        pid_t pid = ::fork();
        if (pid == 0) {
            ::execl(program, program, "60", nullptr);
            ::_exit(127);
        }
        // Until the exec the child still runs this test's program.
        char resolved[PATH_MAX] = {}, exe[PATH_MAX] = {};
        ::realpath(program, resolved);
        const std::string link = "/proc/" + std::to_string(pid) + "/exe";
        for (int i = 0; i < 200; ++i) {
            ssize_t n = ::readlink(link.c_str(), exe, sizeof exe - 1);
            if (n > 0 && std::string(exe, static_cast<size_t>(n)) == resolved)
                break;
            ::usleep(5000);
        }
        return pid;
    }
    static bool Ended(pid_t pid) {
        for (int i = 0; i < 200; ++i) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid)
                return true;
            ::usleep(10000);
        }
        return false;
    }
};

TEST_F(PidFileTest, AsksTheInstanceFirst) {
    pid_t child = Child("/bin/sleep");
    WritePid(std::to_string(child));
    pid_t asked = 0;
    InstanceStop how{[&](pid_t pid) {
                         asked = pid;
                         ::kill(pid, SIGTERM); // the instance agrees and ends
                         int status = 0;
                         ::waitpid(pid, &status, 0);
                         return true;
                     },
                     "/bin/sleep", 2000};
    StopServiceInstanceByPidFile(how);
    EXPECT_EQ(asked, child);
    EXPECT_FALSE(wp::FileExists(ServicePidFilePath()));
}

TEST_F(PidFileTest, EndsOnlyTheMainProgram) {
    pid_t child = Child("/bin/sleep");
    WritePid(std::to_string(child));
    // The number names another program than the main one: nothing is ended, the file stays.
    StopServiceInstanceByPidFile({[](pid_t) { return false; }, "/bin/true", 100});
    EXPECT_TRUE(wp::FileExists(ServicePidFilePath()));
    EXPECT_EQ(::kill(child, 0), 0);
    // When it is the main program, the instance that did not answer is ended.
    StopServiceInstanceByPidFile({[](pid_t) { return false; }, "/bin/sleep", 100});
    EXPECT_TRUE(Ended(child));
    EXPECT_FALSE(wp::FileExists(ServicePidFilePath()));
}

TEST_F(PidFileTest, DamagedOrMissingFileDoesNothing) {
    StopServiceInstanceByPidFile({[](pid_t) {
                                      ADD_FAILURE() << "nothing to ask";
                                      return false;
                                  },
                                  "", 100});
    for (const char *text : {"", "abc", "1", "-5"}) {
        WritePid(text);
        StopServiceInstanceByPidFile({[](pid_t) {
                                          ADD_FAILURE() << "nothing to ask";
                                          return false;
                                      },
                                      "", 100});
        EXPECT_TRUE(wp::FileExists(ServicePidFilePath())) << text;
    }
}

} // namespace
