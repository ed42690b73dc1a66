// The bounds of an answer against a local service that misbehaves (misbehaving_peer.py, started
// here): too large, dripping, a result document that expands entities or nests without end.
#include "SoapClient.h"

#include <gtest/gtest.h>

#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

using namespace penroost;

namespace {

// The peer in one mode, ended by its pid when the case is done.
class Peer {
public:
    explicit Peer(std::vector<std::string> args) {
        int out[2];
        if (::pipe(out) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::close(out[1]);
            std::vector<char *> argv{const_cast<char *>("python3"), const_cast<char *>(WEBSOAP_PEER)};
            for (auto &a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execvp("python3", argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        // The first line is the port: waited for, with a generous bound.
        std::string line;
        pollfd p{out[0], POLLIN, 0};
        char c;
        while (line.find('\n') == std::string::npos && ::poll(&p, 1, 120000) > 0 &&
               ::read(out[0], &c, 1) == 1)
            line += c;
        ::close(out[0]);
        m_port = std::atoi(line.c_str());
    }
    ~Peer() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    std::string Endpoint() const {
        return "http://127.0.0.1:" + std::to_string(m_port) + "/soapservices/ztserver";
    }
    int Port() const { return m_port; }

private:
    pid_t m_pid = -1;
    int m_port = 0;
};

struct Case {
    const char *what;
    std::vector<std::string> mode;
    size_t maxReplyMB;
    int requestSeconds;
    int code;             // 0: answered
    const char *detail;   // in the failure's description
    size_t atLeast = 100; // the answer's size when answered
};

TEST(ReplyBounds, AnswersPastTheBoundsFailWithTheBoundNamed) {
    std::signal(SIGPIPE, SIG_IGN);
    const Case cases[] = {
        {"larger than the limit",
         {"big", "8"},
         1,
         300,
         kSoapReplyTooLarge,
         "larger than 1 MB, the limit set for one reply"},
        {"within the limit", {"big", "2"}, 4, 300, 0, nullptr},
        {"dripping",
         {"drip"},
         64,
         2,
         kSoapRequestTimedOut,
         "within 2 seconds, the limit set for one request"},
        {"entities", {"laughs"}, 64, 300, kSoapMalformedResult, "declares entities"},
        // A result document as programs write it: its declaration names a DTD, never read.
        {"declared result document", {"doctype"}, 64, 300, 0, nullptr},
        // A SOAP message may not carry a declaration at all.
        {"entities in the envelope",
         {"envelope-laughs"},
         64,
         300,
         kSoapMalformedResult,
         "a document type declaration is not allowed in a SOAP message"},
        {"declared envelope",
         {"envelope-doctype"},
         64,
         300,
         kSoapMalformedResult,
         "a document type declaration is not allowed in a SOAP message"},
        {"nested without end",
         {"deep", "1000000"},
         64,
         300,
         kSoapMalformedResult,
         "nest more than 1000 deep"},
        {"nested as records are", {"deep", "50"}, 64, 300, 0, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Peer peer(c.mode);
        ASSERT_GT(peer.Port(), 0) << "the peer did not start";
        SoapClientOptions options;
        options.keepAlive = false;
        options.maxReplyBytes = c.maxReplyMB << 20;
        options.requestSeconds = c.requestSeconds;
        SoapClient client(options);
        client.SetEndpoint(peer.Endpoint());
        try {
            const std::string answer = client.SearchLibrary("<q/>");
            EXPECT_EQ(c.code, 0) << "answered " << answer.size() << " bytes";
            EXPECT_LT(answer.size(), size_t(8) << 20) << "entities expanded";
            EXPECT_GE(answer.size(), c.atLeast) << "the answer's document";
        } catch (const CSoapException &e) {
            EXPECT_EQ(e.code, c.code) << e.detail;
            if (c.detail)
                EXPECT_NE(e.detail.find(c.detail), std::string::npos) << e.detail;
            if (c.code == kSoapReplyTooLarge || c.code == kSoapRequestTimedOut)
                EXPECT_NE(GetSoapErrorMessage(e).find(e.detail), std::string::npos);
        }
    }
}

} // namespace
