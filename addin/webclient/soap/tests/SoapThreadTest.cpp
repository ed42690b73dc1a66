// The SOAP thread: results and failures handed back, cancel, a thread that never starts,
// shut-down during a call, and signing in again on an invalid session.
#include "SoapFixture.h"
#include "SoapThread.h"

#include "Progress.h"

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace penroost;
using namespace websoaptest;

namespace {

// Pumps by counting; cancels from the given pump on (0: never).
class CountingProgress : public ISoapProgress {
public:
    explicit CountingProgress(int cancelAt = 0) : m_cancelAt(cancelAt) {}
    void SetStatus(int type) override { statuses.push_back(type); }
    // The pump is counted before it is compared: with m_cancelAt 3 the first two calls return true
    // and the third returns false. A value of 1 therefore cancels at the very first pump, and once
    // reached the answer stays false.
    bool ContinueWait() override {
        ++pumps;
        return m_cancelAt == 0 || pumps < m_cancelAt;
    }
    std::vector<int> statuses;
    int pumps = 0;

private:
    int m_cancelAt;
};

// The fault code carries the name that IsInvalidSession looks for, so the call loop takes this as
// an expired session when it has a login hook.
CSoapException InvalidSession() {
    return CSoapException(kSoapFault, "SOAP-ENV:Server.Authorization.InvalidSession", "Please sign in.");
}

// Remembers what the call loop asked of it.
class FakeLogin : public ISoapLogin {
public:
    SoapCredentials Current() override { return current; }
    // Counts the question before answering, so a cancelled dialog is counted too. A refusal leaves
    // both the caller's credentials and the stored ones unchanged.
    bool Ask(SoapCredentials &c) override {
        ++asks;
        if (!answer)
            return false;
        c = {"typed@web.example", "typed"};
        // Kept as well as handed back, so a later Current() returns what was typed.
        current = c;
        return true;
    }
    // Only notes the user and leaves the client alone, so the login cases run without a service.
    void SignIn(SoapClient &, const SoapCredentials &c) override { signIns.push_back(c.user); }

    SoapCredentials current;
    bool answer = true;
    int asks = 0;
    std::vector<std::string> signIns;
};

// Returns -12345 for "did not throw", because 0 is a real code here: a job that throws something
// other than a CSoapException is reported as 0. Tests built on the MockTest fixture do not reach
// this function; inside them the name finds the fixture's own CodeOf, which returns 0 when nothing
// was thrown.
int CodeOf(const std::function<void()> &f) {
    try {
        f();
    } catch (const CSoapException &e) {
        return e.code;
    }
    return -12345;
}

TEST(SoapThreadTest, ResultsAndFailuresComeBackToTheCaller) {
    SoapThread thread;
    ASSERT_TRUE(thread.Running());
    CountingProgress progress;
    std::thread::id worker;
    int value = 0;
    // Capturing locals by reference works here because this call is not cancelled, so Call returns
    // only after the job has run. The cancel tests below cannot all rely on that.
    thread.Call(kCallSearchLibrary, [&](SoapClient &) { worker = std::this_thread::get_id(), value = 42; }, progress);
    EXPECT_EQ(value, 42);
    EXPECT_NE(worker, std::this_thread::get_id()) << "the job runs on the SOAP thread";
    EXPECT_EQ(progress.statuses, std::vector<int>{kCallSearchLibrary});

    EXPECT_EQ(CodeOf([&] { thread.Call(kCallSearchLibrary, [](SoapClient &) { throw CSoapException(28); }, progress); }),
              28);
    // An int thrown on the worker must not end the program; the caller gets a CSoapException with
    // code 0 in its place.
    EXPECT_EQ(CodeOf([&] { thread.Call(kCallSearchLibrary, [](SoapClient &) { throw 1; }, progress); }), 0)
        << "a failure of another kind is code 0";
    EXPECT_EQ(CodeOf([&] { thread.Call(kCallSearchLibrary, [](SoapClient &) { throw InvalidSession(); }, progress); }),
              kSoapFault)
        << "without a login hook an invalid session is an ordinary fault";
}

TEST(SoapThreadTest, AThreadThatNeverStartsFailsEveryCallAtOnce) {
    SoapThreadOptions options;
    // The hook runs on the new thread, and its exception has to stay there: the constructor below
    // still returns, with an object that is not running.
    options.onThreadStart = [] { throw std::runtime_error("no thread here"); };
    options.startTimeout = std::chrono::milliseconds(200);
    SoapThread thread(options);
    EXPECT_FALSE(thread.Running());
    CountingProgress progress;
    bool ran = false;
    EXPECT_EQ(CodeOf([&] { thread.Call(kCallSearchLibrary, [&](SoapClient &) { ran = true; }, progress); }),
              kSoapThreadNotStarted);
    EXPECT_FALSE(ran);
    // No pump means the caller did not wait at all, so no progress was kept up for a call that
    // could not run.
    EXPECT_EQ(progress.pumps, 0);
}

TEST(SoapThreadTest, AThreadThatStartsTooLateServesNothing) {
    SoapThreadOptions options;
    // The hook takes 300 ms while the constructor waits only 50 ms, so the thread gets going after
    // it has been given up.
    options.onThreadStart = [] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); };
    options.startTimeout = std::chrono::milliseconds(50);
    SoapThread thread(options);
    EXPECT_FALSE(thread.Running());
    CountingProgress progress;
    EXPECT_EQ(CodeOf([&] { thread.Call(kCallApplicationUrl, [](SoapClient &) {}, progress); }), kSoapThreadNotStarted);
}

class SoapThreadMockTest : public MockTest {};

TEST_F(SoapThreadMockTest, CancelEndsTheCallWithTenThousandAfterTheWorkerAnswers) {
    mock.Record("SearchLibrary.delay", "5000");
    SoapThread thread;
    std::string endpoint = mock.Endpoint();
    // 12345 is a marker for "the job wrote nothing", different from 0 for an answer and from the
    // failure codes.
    std::atomic<int> workerCode{12345};
    CountingProgress progress(20); // about 200 ms of waiting, then Cancel
    EXPECT_EQ(CodeOf([&] {
                  thread.Call(kCallSearchLibrary,
                              [&](SoapClient &c) {
                                  c.SetEndpoint(endpoint);
                                  // The job catches its own failure, so the exception that the
                                  // caller sees cannot come from the worker. kSoapCancelled is
                                  // raised by Call itself, and the worker's code is kept
                                  // separately.
                                  try {
                                      c.SearchLibrary("<q/>");
                                      workerCode = 0;
                                  } catch (const CSoapException &e) {
                                      workerCode = e.code;
                                  }
                              },
                              progress);
              }),
              kSoapCancelled);
    // Reading the marker here shows the order: the network call was broken off and the job had
    // finished before Call threw. That order is also what keeps the locals captured by reference
    // valid.
    EXPECT_NE(workerCode.load(), 12345) << "the worker's network call was ended and it answered before Call returned";
    EXPECT_GE(progress.pumps, 20);

    mock.Forget("SearchLibrary.delay");
    mock.Record("SearchLibrary.result", "<r/>");
    CountingProgress next;
    std::string result;
    // This job sets no endpoint. It works because the thread hands the same client to each job,
    // and the address set by the cancelled one is still in it.
    thread.Call(kCallSearchLibrary, [&](SoapClient &c) { result = c.SearchLibrary("<q/>"); }, next);
    EXPECT_EQ(result, "<r/>") << "the thread serves the next call";
}

TEST(SoapThreadTest, CancelReturnsEvenWhenTheWorkerDoesNotAnswer) {
    SoapThreadOptions options;
    options.cancelGrace = std::chrono::milliseconds(50);
    SoapThread thread(options);
    // Shared ownership, captured by value in the job, because the job goes on after Call has
    // returned and must not touch a local of the caller.
    auto finished = std::make_shared<std::atomic<bool>>(false);
    // The caller stops at the third pump and then allows 50 ms of grace, well short of the 500 ms
    // that the job sleeps. The flag is therefore still false when Call comes back.
    CountingProgress progress(3);
    EXPECT_EQ(CodeOf([&] {
                  thread.Call(kCallFormatBibliography,
                              [finished](SoapClient &) {
                                  std::this_thread::sleep_for(std::chrono::milliseconds(500));
                                  *finished = true;
                              },
                              progress);
              }),
              kSoapCancelled);
    EXPECT_FALSE(*finished) << "the caller did not wait for a worker that ignores the cancel";
}

TEST_F(SoapThreadMockTest, ShutDownCancelsTheCallUnderWayAndJoins) {
    mock.Record("SearchLibrary.delay", "5000");
    auto secondCall = std::make_shared<std::atomic<int>>(12345);
    {
        SoapThreadOptions options;
        // With no grace, Call returns while the job is still running, which is what leaves a call
        // under way for the destructor to end.
        options.cancelGrace = std::chrono::milliseconds(0);
        SoapThread thread(options);
        // Captured by value below, since the job outlives the Call that started it.
        std::string endpoint = mock.Endpoint();
        CountingProgress progress(2);
        // The job outlives the cancelled Call: it swallows the first failure and waits on
        // the service again, as a worker stuck in the network would.
        EXPECT_EQ(CodeOf([&] {
                      thread.Call(kCallSearchLibrary,
                                  [endpoint, secondCall](SoapClient &c) {
                                      c.SetEndpoint(endpoint);
                                      try {
                                          c.SearchLibrary("<first/>");
                                      } catch (const CSoapException &) {
                                      }
                                      // Clears the first cancel, so that the second request can
                                      // settle into waiting and only a new cancel, the one from
                                      // shut-down, ends it.
                                      c.ResetCancel();
                                      try {
                                          c.SearchLibrary("<second/>");
                                          *secondCall = 0;
                                      } catch (const CSoapException &e) {
                                          *secondCall = e.code;
                                      }
                                  },
                                  progress);
                  }),
                  kSoapCancelled);
        // Polls for at most 400 x 5 ms, two seconds, until the mock has received the second
        // request. Leaving the scope earlier could shut the thread down before that call had
        // begun.
        for (int i = 0; i < 400 && mock.LastPart("SearchLibrary", "xml") != "<second/>"; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_EQ(mock.LastPart("SearchLibrary", "xml"), "<second/>") << "the worker is inside its second call";
    } // the destructor cancels that call and joins the thread
    // The marker still in place would mean that the destructor returned before the job had
    // finished, so this line checks the join. The next one checks that the call was ended and did
    // not get its answer after the five seconds.
    EXPECT_NE(secondCall->load(), 12345);
    EXPECT_NE(secondCall->load(), 0) << "shut-down ended the call under way instead of waiting for its answer";
}

// A loopback port whose listener never accepts and whose queue is full, so a further
// connect waits for an answer that never comes.
class SilentServer {
public:
    // The address is zeroed, so bind asks for port 0 and the system picks a free one; getsockname
    // then reads it back, and the fillers connect to it.
    SilentServer() {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr *>(&sa), sizeof sa);
        ::listen(m_listener, 0);
        socklen_t len = sizeof sa;
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&sa), &len);
        port = ntohs(sa.sin_port);
        for (int &fd : m_fillers) { // fill the accept queue
            // Non-blocking, because a connect to a full queue would otherwise hold up the
            // constructor itself.
            fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(fd, reinterpret_cast<sockaddr *>(&sa), sizeof sa);
        }
        // The connects above return before they are complete, so this gives them time to take
        // their places in the queue.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ~SilentServer() {
        for (int fd : m_fillers)
            ::close(fd);
        ::close(m_listener);
    }
    int port = 0;

private:
    int m_listener = -1;
    // More sockets than a backlog of 0 needs, held open until the destructor runs.
    int m_fillers[3] = {-1, -1, -1};
};

TEST(SoapThreadTest, CancelAndShutDownEndAConnectThatGetsNoAnswer) {
    SilentServer silent;
    std::string endpoint = "http://127.0.0.1:" + std::to_string(silent.port) + "/soapservices/ztserver";
    auto code = std::make_shared<std::atomic<int>>(12345);
    // Captures the endpoint and the result holder by value, so the job owns what it uses and can
    // run on after Call has returned. It also stores its own failure, which lets the test tell the
    // worker's code from the caller's.
    auto job = [endpoint, code](SoapClient &c) {
        c.SetEndpoint(endpoint);
        try {
            c.ApplicationUrl();
            *code = 0;
        } catch (const CSoapException &e) {
            *code = e.code;
        }
    };
    {
        SoapThreadOptions options;
        // An upper limit for the wait and not a fixed delay: it gives the worker time to notice
        // the cancel and store its code before Call returns.
        options.cancelGrace = std::chrono::milliseconds(3000); // the job owns its data
        SoapThread thread(options);
        CountingProgress progress(10);
        EXPECT_EQ(CodeOf([&] { thread.Call(kCallApplicationUrl, job, progress); }), kSoapCancelled);
        // One cancel is seen in two ways: the job's connect fails as a TCP error, while the caller
        // gets kSoapCancelled.
        EXPECT_EQ(code->load(), kSoapTcpError) << "the connect under way was ended before Call returned";
    }
    *code = 12345;
    {
        SoapThreadOptions options;
        options.cancelGrace = std::chrono::milliseconds(0);
        SoapThread thread(options);
        // Gives up at the first pump, so the cancel may come before the worker has picked up the
        // job.
        CountingProgress progress(1);
        // The cancel comes before the job starts: it is dropped unrun...
        EXPECT_EQ(CodeOf([&] { thread.Call(kCallApplicationUrl, job, progress); }), kSoapCancelled);
    }
    // Either order is accepted: 12345 if the job was dropped, a failure code if it was ended. Only
    // 0, a real answer from the silent server, would be wrong.
    EXPECT_NE(code->load(), 0) << "...or, if it had started, ended by the shut-down";
}

struct LoginCase {
    const char *name;
    SoapCredentials stored;
    int faults;  // invalid-session faults before the job succeeds
    bool answer; // OK in the login dialog
    int code;    // -12345: success
    int asks;
    std::vector<std::string> signIns;
};

TEST(SoapThreadTest, InvalidSessionSignsInSilentlyOnceThenAsks) {
    // In the second row the first fault is met with the stored credentials and no question. The
    // second fault shows that they did not help, so the user is asked once, and both users appear
    // in signIns in that order. An empty password skips the silent attempt, and a cancelled dialog
    // leaves signIns empty.
    const LoginCase cases[] = {
        {"stored credentials, one fault: silent", {"me@web.example", "pw"}, 1, true, -12345, 0, {"me@web.example"}},
        {"stored credentials, two faults: silent, then asks",
         {"me@web.example", "pw"},
         2,
         true,
         -12345,
         1,
         {"me@web.example", "typed@web.example"}},
        {"no password in memory: asks at once", {"me@web.example", ""}, 1, true, -12345, 1, {"typed@web.example"}},
        {"the dialog cancelled", {"", ""}, 1, false, kSoapLoginCancelled, 1, {}},
    };
    for (const LoginCase &c : cases) {
        SCOPED_TRACE(c.name);
        SoapThread thread;
        FakeLogin login;
        login.current = c.stored;
        login.answer = c.answer;
        CountingProgress progress;
        int faultsLeft = c.faults, runs = 0;
        int code = CodeOf([&] {
            thread.Call(kCallGetOutputStyles,
                        [&](SoapClient &) {
                            ++runs;
                            // Each run uses up one fault. With 2 faults, runs one and two throw
                            // and the third succeeds, which gives runs == 3, the faults + 1
                            // expected below.
                            if (faultsLeft-- > 0)
                                throw InvalidSession();
                        },
                        progress, &login);
        });
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(login.asks, c.asks);
        EXPECT_EQ(login.signIns, c.signIns);
        // The counts of runs and statuses apply only to rows that end in success; a cancelled
        // dialog ends the call without another run.
        if (c.code == -12345) {
            EXPECT_EQ(runs, c.faults + 1) << "the request is posted again after each sign-in";
            // The progress must be back on the original call's type after showing the sign-in, so
            // the user does not go on seeing the sign-in text during the repeated request.
            EXPECT_EQ(progress.statuses.back(), kCallGetOutputStyles);
            EXPECT_NE(std::find(progress.statuses.begin(), progress.statuses.end(), kCallSignIn),
                      progress.statuses.end());
        }
    }
}

// The whole loop against the mock: the session cookie the sign-in sets is carried by the
// retried call.
class CookieLogin : public ISoapLogin {
public:
    explicit CookieLogin(std::string url) : m_url(std::move(url)) {}
    SoapCredentials Current() override { return {"a b@c.d", "pw"}; }
    // Refuses to ask, so if the silent sign-in were not enough the call would fail instead of
    // going round again.
    bool Ask(SoapCredentials &) override { return false; }
    // The cookie is put on the client passed in, which is the one the repeated job uses; that is
    // how the new session reaches the second search. The post needs the loopback permission
    // because the mock speaks plain HTTP.
    void SignIn(SoapClient &client, const SoapCredentials &c) override {
        client.AllowPlainHttpLoopback(true);
        client.HttpPostForm(m_url, "username=a%20b%40c%2Ed&password=pw");
        for (const std::string &cookie : client.ReceivedSetCookies())
            client.SetCookieHeader(cookie.substr(0, cookie.find(';')));
    }

private:
    std::string m_url;
};

TEST_F(SoapThreadMockTest, ExpiredSessionIsRenewedSilentlyAgainstTheService) {
    // Recording credentials makes the mock insist on a session, so the first search, sent without
    // a cookie, is refused and starts the sign-in.
    mock.Record("credentials", "a b@c.d\npw\n");
    mock.Record("SearchLibrary.result", "<found/>");
    SoapThread thread;
    CookieLogin login(mock.Base() + "/app?func=slogin");
    CountingProgress progress;
    std::string endpoint = mock.Endpoint(), result;
    thread.Call(kCallSearchLibrary,
                [&](SoapClient &c) {
                    c.SetEndpoint(endpoint);
                    result = c.SearchLibrary("<q/>");
                },
                progress, &login);
    EXPECT_EQ(result, "<found/>");
    std::vector<std::string> log = mock.Logged();
    // Three entries in this order are the whole loop: the refused search, one sign-in, and the
    // search sent again. The exact count rules out a second sign-in or a further retry, and ASSERT
    // protects the indexing below.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_NE(log[0].find("SearchLibrary"), std::string::npos);
    EXPECT_NE(log[1].find("SignIn"), std::string::npos);
    EXPECT_NE(log[2].find("SearchLibrary"), std::string::npos);
}

TEST(SoapProgressTest, ShowsTheCallTypesTextOnTheSharedProgress) {
    // Other code may use the same shared progress, so the level is checked before, during and
    // after. Creating the object raises it by one, and leaving the scope has to bring it back to
    // 0.
    EXPECT_EQ(ProgressLevel(), 0);
    {
        CSoapProgress progress;
        EXPECT_EQ(ProgressLevel(), 1);
        progress.SetStatus(kCallSearchLibrary);
        EXPECT_TRUE(progress.ContinueWait());
    }
    EXPECT_EQ(ProgressLevel(), 0);
    EXPECT_EQ(SoapStatusText(kCallExportTravelingLibrary), "Exporting citations...");
    // This call type has no text of its own, and the empty string is its expected answer.
    EXPECT_EQ(SoapStatusText(kCallIsSessionUserActive), "");
}

} // namespace
