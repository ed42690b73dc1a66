// Child processes for the shell tests: the program itself and the database peer, started
// with their output in a file or a pipe, waited for with time limits and always stopped.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "VlFiles.h"

// POSIX leaves the declaration of this variable to the program.
extern char **environ;

// Owns at most one child. m_pid is above zero only while a child is running or still has to be
// reaped, and the signalling and waiting methods test for that. Copying is barred because two
// owners would kill and reap the same process.
class TestProcess {
public:
    TestProcess() = default;
    TestProcess(const TestProcess &) = delete;
    TestProcess &operator=(const TestProcess &) = delete;
    ~TestProcess() { Kill(); }

    // Starts argv with standard error (and output) appended to logPath.
    bool Start(const std::vector<std::string> &argv, const std::string &logPath) {
        m_log = logPath;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        // The actions run in the child in this order: output is opened on the log first, then
        // standard error is made a copy of it, so both append to the same file.
        posix_spawn_file_actions_addopen(&fa, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        posix_spawn_file_actions_adddup2(&fa, 1, 2);
        posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
        // The argument array needs writable pointers, so the strings are copied and kept until the
        // spawn is done. argv must not be empty: its first entry is the path, taken without a PATH
        // search.
        std::vector<std::string> copy = argv;
        std::vector<char *> args;
        for (auto &a : copy)
            args.push_back(a.data());
        args.push_back(nullptr);
        int rc = posix_spawn(&m_pid, copy[0].c_str(), &fa, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        // After a failed spawn the pid is not defined, so it is set back to "no child".
        if (rc != 0)
            m_pid = -1;
        return rc == 0;
    }
    // Polls `pump` (may be empty) until the process ends; its exit code, or -1 after timeoutMs.
    int WaitExit(int timeoutMs, const std::function<void()> &pump = {}) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (m_pid > 0 && std::chrono::steady_clock::now() < end) {
            int status = 0;
            // Does not block. Once the child is reaped its pid may be given to another process, so
            // it is forgotten at once.
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                // An end by signal is reported as 128 plus its number, for example 137 for SIGKILL
                // (9).
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            // With a pump there is no sleep here; the pump sets the pace of the loop.
            if (pump)
                pump();
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Also the answer when there is no child. After a time-out the child goes on running and
        // can still be signalled.
        return -1;
    }
    // Waits until the log holds text; false after timeoutMs.
    bool WaitForLog(const std::string &text, int timeoutMs) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            // The whole log is read anew each round, so text written before this call counts too.
            if (Log().find(text) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    std::string Log() const {
        std::string text;
        vl::os::ReadWholeFile(m_log, text);
        return text;
    }
    void Signal(int sig) {
        // The test matters: kill with a pid of -1 would signal every process the user may signal.
        if (m_pid > 0)
            kill(m_pid, sig);
    }
    void Kill() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            // SIGKILL cannot be caught, so this wait ends; it also removes the zombie. A second
            // call does nothing.
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }
    pid_t Pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    std::string m_log;
};

// The database peer: one command per line in, one answer per line out.
class DatabasePeer {
public:
    DatabasePeer() {
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            dup2(toChild[0], 0);
            dup2(fromChild[1], 1);
            // The child gives up the parent's ends of the pipes. If it kept the write end, it
            // would never see its input end.
            close(toChild[1]);
            close(fromChild[0]);
            execl(ZORL_PEER, ZORL_PEER, "5000", static_cast<char *>(nullptr));
            // Reached only if execl fails; _exit skips the exit handlers and buffers inherited
            // from the test process.
            _exit(127);
        }
        // The parent drops the child's ends, so that reading reports end of file once the peer has
        // died.
        close(toChild[0]);
        close(fromChild[1]);
        m_in = fdopen(toChild[1], "w");
        m_out = fdopen(fromChild[0], "r");
    }
    ~DatabasePeer() {
        if (m_in)
            fclose(m_in);
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_out)
            fclose(m_out);
    }
    std::string Ask(const std::string &command) {
        if (!m_in || !m_out)
            return "no peer";
        fprintf(m_in, "%s\n", command.c_str());
        // Output to a pipe is buffered; without the flush the peer would wait for the command and
        // this side for the answer.
        fflush(m_in);
        char line[512];
        if (!fgets(line, sizeof line, m_out))
            return "no answer";
        std::string answer = line;
        while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r'))
            answer.pop_back();
        return answer;
    }

private:
    pid_t m_pid = -1;
    FILE *m_in = nullptr;
    FILE *m_out = nullptr;
};
