// The zorl_peer program as a second process of a test: started with a command pipe in and
// an answer pipe out, killed when the object goes.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

// The peer process with a command pipe in and an answer pipe out.
class Peer {
public:
    explicit Peer(int waitLimitMs = 5000) {
        int toChild[2], fromChild[2];
        if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0)
            return;
        fPid = ::fork();
        if (fPid == 0) {
            ::dup2(toChild[0], 0);
            ::dup2(fromChild[1], 1);
            ::close(toChild[1]);
            ::close(fromChild[0]);
            std::string limit = std::to_string(waitLimitMs);
            ::execl(ZORL_PEER, ZORL_PEER, limit.c_str(), static_cast<char *>(nullptr));
            ::_exit(127);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        fIn = ::fdopen(toChild[1], "w");
        fOut = ::fdopen(fromChild[0], "r");
    }
    ~Peer() {
        if (fIn)
            std::fclose(fIn);
        if (fPid > 0 && !fDead) {
            ::kill(fPid, SIGKILL);
            ::waitpid(fPid, nullptr, 0);
        }
        if (fOut)
            std::fclose(fOut);
    }
    std::string Ask(const std::string &command) {
        if (!Send(command))
            return "no peer";
        return Receive();
    }
    // A command whose answer is taken later, so that the peer works while this process does.
    bool Send(const std::string &command) {
        if (!fIn || !fOut)
            return false;
        std::fprintf(fIn, "%s\n", command.c_str());
        std::fflush(fIn);
        return true;
    }
    std::string Receive() {
        if (!fOut)
            return "no peer";
        char line[1024];
        if (!std::fgets(line, sizeof line, fOut))
            return "no answer";
        std::string answer = line;
        while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r'))
            answer.pop_back();
        return answer;
    }
    void Kill() {
        ::kill(fPid, SIGKILL);
        ::waitpid(fPid, nullptr, 0);
        fDead = true;
    }

private:
    pid_t fPid = -1;
    FILE *fIn = nullptr;
    FILE *fOut = nullptr;
    bool fDead = false;
};
