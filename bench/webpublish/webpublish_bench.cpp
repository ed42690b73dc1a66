// Finding the user's web server among 2,000 running processes: the Web Publisher's
// process search against pidof given the same full path. Both sides must name the same
// process; the server is started last, so both walk the whole table.

#include "ServerProcesses.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

constexpr int kProcesses = 2000;

pid_t Spawn(const std::string &program) {
    std::string arg0 = program, seconds = "3600";
    char *argv[] = {arg0.data(), seconds.data(), nullptr};
    pid_t pid = -1;
    return ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) == 0 ? pid : -1;
}

// 2,000 sleeping processes and, after them, a dummy server (a copy of sleep) under the
// configured path; all ended by pid when the program ends.
struct ProcessTable {
    ProcessTable() {
        char pattern[] = "/tmp/vlwp-bench-XXXXXX";
        if (!::mkdtemp(pattern))
            throw std::runtime_error("no temporary folder");
        folder = pattern;
        server = folder + "/bin/VLWP_Apache";
        std::filesystem::create_directories(folder + "/bin");
        std::filesystem::copy_file("/bin/sleep", server);
        std::filesystem::permissions(server, std::filesystem::perms::owner_all);
        for (int i = 0; i < kProcesses; ++i) {
            pid_t pid = Spawn("/bin/sleep");
            if (pid < 0)
                throw std::runtime_error("could not start the processes");
            pids.push_back(pid);
        }
        serverPid = Spawn(server);
        pids.push_back(serverPid);
        ::usleep(200000); // every child has run its program
    }
    ~ProcessTable() {
        for (pid_t pid : pids)
            ::kill(pid, SIGTERM);
        for (pid_t pid : pids)
            ::waitpid(pid, nullptr, 0);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::string folder, server;
    pid_t serverPid = -1;
    std::vector<pid_t> pids;
};

ProcessTable &Table() {
    static ProcessTable table;
    return table;
}

// pidof's answer for the full path: the pids it prints. Run directly (no shell), its
// output read through a pipe.
std::vector<pid_t> Pidof(const std::string &path) {
    std::vector<pid_t> found;
    int out[2];
    if (::pipe(out) != 0)
        return found;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string program = "/usr/bin/pidof", arg = path;
    char *argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = -1;
    int rc = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string text;
    char buffer[256];
    ssize_t n;
    while (rc == 0 && (n = ::read(out[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<size_t>(n));
    ::close(out[0]);
    if (rc == 0)
        ::waitpid(pid, nullptr, 0);
    for (const char *p = text.c_str(); *p;) {
        char *end = nullptr;
        long v = std::strtol(p, &end, 10);
        if (end == p)
            break;
        found.push_back(static_cast<pid_t>(v));
        p = end;
    }
    return found;
}

void BM_IsUserWebServerRunning(benchmark::State &state) {
    ProcessTable &t = Table();
    std::vector<pid_t> ours = vl::webpublish::FindServerProcesses(t.server);
    if (ours != std::vector<pid_t>{t.serverPid} || ours != Pidof(t.server)) {
        state.SkipWithError("the search and pidof disagree");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(vl::webpublish::IsWebServerRunning(t.server));
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("searches of 2,001 processes");
}
BENCHMARK(BM_IsUserWebServerRunning)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Pidof(benchmark::State &state) {
    ProcessTable &t = Table();
    for (auto _ : state) {
        std::vector<pid_t> found = Pidof(t.server);
        if (found.size() != 1 || found[0] != t.serverPid) {
            state.SkipWithError("pidof did not find the server");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("runs of pidof over 2,001 processes");
}
BENCHMARK(BM_Pidof)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// The comparisons' median ratios are printed after the run; a comparison whose sides
// disagreed makes the exit status 1.
int main(int argc, char **argv) {
    return vlbench::RunBenchmarks(argc, argv, "bare sd-bus");
}
