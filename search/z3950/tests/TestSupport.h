// Test support: an isolated settings folder, a yaz-ztest server started on a free
// local port for one test suite, a tiny TCP server thread for scripted peers, and a
// sink that records what the association manager reports.
#pragma once

#include "VlTestSupport.h"

#include "AssocManager.h"
#include "IFarrowgate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace ztest {

// A temporary folder kept until the test program ends.
inline std::string MakeTempDir() {
    return vltest::MakeKeptTempDir("z3950-test");
}
// Makes the library use a private settings file and key folder below `dir`.
void UseSettingsIn(const std::string &dir);
// UseSettingsIn, and the library's data folder (with its "FrwgAPI" folder) at
// `dir`/data, named by the machine settings as the installer names it.
void UseDataFolderIn(const std::string &dir);
// The text of the per-user settings file.
std::string UserSettingsText();
bool WaitForPort(int port, int timeoutMs);

class ZtestServer {
public:
    bool Start(); // false when yaz-ztest is missing or does not come up
    void Stop();
    ~ZtestServer() { Stop(); }
    int port = 0;
    std::string log;
    std::string dir;

private:
    int m_pid = -1;
};

// A started yaz-ztest for a test suite, which the suite deletes; null when it cannot start.
ZtestServer *StartedZtest();

// A test suite that shares one yaz-ztest: its SetUpTestSuite sets s_server (StartedZtest),
// the server is stopped after the suite's last test, and each test is skipped without it
// (a SetUp of its own calls this one first and returns when IsSkipped()).
class ZtestSuite : public ::testing::Test {
protected:
    static void TearDownTestSuite() {
        delete s_server;
        s_server = nullptr;
    }
    void SetUp() override {
        if (!s_server)
            GTEST_SKIP() << "yaz-ztest is not available";
    }

    static inline ZtestServer *s_server = nullptr;
};

// Accepts connections on a local port and runs `serve(fd)` for each, on a thread.
class ScriptedPeer {
public:
    explicit ScriptedPeer(std::function<void(int fd)> serve);
    ~ScriptedPeer();
    int port = 0;

private:
    int m_listen = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::function<void(int)> m_serve;
};

struct Event {
    std::string kind; // status, error, hits, record, done, finished
    std::string text;
    int number = 0;
    std::string database; // of a status or error: the database it is about
};

class RecordingSink : public IFarrowgate::IAssocSink {
public:
    int32_t AddRef() override { return 1; }
    int32_t Release() override { return 1; }
    VL_DECLARE_FARROWGATE_ASSOC_SINK()

    // Pumps the caller's messages until `done` holds or the time runs out.
    bool PumpUntil(const std::function<bool()> &done, int timeoutMs = 15000);
    std::vector<std::string> Statuses() const;
    int Count(const std::string &kind) const;
    bool HasStatus(const std::string &text) const;

    std::vector<Event> events;
    std::vector<std::string> displayTexts;
    std::vector<int> recordTypes;
    int allFinished = 0;
    int searchesDone = 0;
};

// A host with one USMARC database "Default" and the usual search fields.
CHost *MakeHost(CHostArray &owner, const std::string &name, int port, int recordType = 0);
// Reads `bytes` as a host file into `hosts`, which then own what they hold; whether the
// reader came to the end of the bytes. A damaged file throws the reader's error.
bool ReadHostBytes(const std::string &bytes, CHostArray &hosts);

} // namespace ztest
