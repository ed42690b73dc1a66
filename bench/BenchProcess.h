// Runs one side of a comparison in a child process, so that each side's peak memory is its
// own: a function run in a forked child (its peak is measured from the child's start) or a
// whole program (its peak is the program's). Both answer the seconds the work took, the
// peak resident kilobytes and a count the work found.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vlbench {

struct SideResult {
    bool ok = false;
    double seconds = 0;
    double peakKb = 0;
    long found = 0;
};

inline long StatusKb(const char *key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0)
            return std::atol(line.c_str() + std::strlen(key));
    return 0;
}

// Runs `work` (answering the count it found, below 0 when it failed) in a forked child and
// times it there; the peak is how far the child's resident memory rose above its size at
// the fork.
template <class Work> SideResult InChild(Work work) {
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return {};
    }
    if (pid == 0) {
        ::close(fds[0]);
        std::ofstream("/proc/self/clear_refs") << "5"; // the peak starts from here
        const long start = StatusKb("VmRSS:");
        auto t0 = std::chrono::steady_clock::now();
        long found = work();
        SideResult r;
        r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        r.peakKb = double(StatusKb("VmHWM:") - start);
        r.found = found;
        r.ok = found >= 0;
        ssize_t n = ::write(fds[1], &r, sizeof r);
        ::_exit(n == ssize_t(sizeof r) ? 0 : 1);
    }
    ::close(fds[1]);
    SideResult r;
    bool read = ::read(fds[0], &r, sizeof r) == ssize_t(sizeof r);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!read || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    return r;
}

inline std::string ReadWholeFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs a program with its standard output into `output` (its standard error is dropped),
// timed from start to exit; `found` is its exit status. The peak is the program's own,
// counted by GNU time when it is installed: a child forked from this process would count
// this process's pages too (the kernel keeps the peak across exec).
inline SideResult RunProgram(std::vector<std::string> argv, const std::string &output) {
    const std::string peakFile = output + ".peak";
    const bool timed = ::access("/usr/bin/time", X_OK) == 0;
    if (timed)
        argv.insert(argv.begin(), {"/usr/bin/time", "-f", "%M", "-o", peakFile});
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid = ::fork();
    if (pid < 0)
        return {};
    if (pid == 0) {
        int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int null = ::open("/dev/null", O_WRONLY);
        if (out < 0 || null < 0 || ::dup2(out, 1) < 0 || ::dup2(null, 2) < 0)
            ::_exit(127);
        std::vector<char *> args;
        for (const std::string &a : argv)
            args.push_back(const_cast<char *>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid)
        return {};
    SideResult r;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    r.peakKb = timed ? std::atof(ReadWholeFile(peakFile).c_str()) : double(usage.ru_maxrss);
    r.found = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.ok = r.found == 0;
    return r;
}

} // namespace vlbench
