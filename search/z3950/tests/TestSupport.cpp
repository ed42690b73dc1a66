// Test support implementation.
#include "TestSupport.h"

#include "CPProtect.h"
#include "FrwgArchive.h"
#include "HostFile.h"
#include "ObjectModel.h"
#include "Profile.h"
#include "VlHiddenWindow.h"
#include "VlSettings.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ztest {

// Gives the suites their surroundings: private settings, a yaz-ztest process, a threaded TCP peer,
// a recording sink and ready-made hosts. Settings are redirected through environment variables, so
// they apply to the whole process and must be in place before a test stores anything. ZtestServer
// owns a child process group from Start to Stop, and ScriptedPeer owns a listening socket and its
// threads until it is destroyed. RecordingSink collects events while the test pumps messages, then
// answers queries about them.
void UseSettingsIn(const std::string &dir) {
    setenv("VELLICOR_CONFIG_DIR", (dir + "/user").c_str(), 1);
    setenv("VELLICOR_MACHINE_CONFIG_DIR", (dir + "/machine").c_str(), 1);
    vl::settings::Store::ResetRoots();
    Kestrelwood::CP::SetProtectionKeyFile("");
}

void UseDataFolderIn(const std::string &dir) {
    // Must come first, so that the CFDIR value below is written to the machine settings under
    // `dir`.
    UseSettingsIn(dir);
    std::filesystem::create_directories(dir + "/data/FrwgAPI");
    vl::settings::Store::ForMachineInstall()->SetValue("SOFTWARE\\Orvid Kestrelwood\\Vellicor 12.0", "CFDIR",
                                                       vl::settings::Value::String(dir + "/data"));
}

std::string UserSettingsText() {
    return vltest::ReadWholeFile(vl::settings::Store::DefaultFilePath(vl::settings::Root::CurrentUser));
}

// Tries every 20 ms and gives false once the time is up. The steady clock keeps a change of system
// time from altering the wait.
bool WaitForPort(int port, int timeoutMs) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        if (vltest::LoopbackPortOpen(port))
            return true;
        usleep(20000);
    }
    return false;
}

ZtestServer *StartedZtest() {
    auto *server = new ZtestServer();
    if (!server->Start()) {
        delete server;
        return nullptr;
    }
    return server;
}

bool ZtestServer::Start() {
    dir = MakeTempDir();
    log = dir + "/ztest.log";
    port = vltest::FreeLoopbackPort();
    std::string listen = "tcp:127.0.0.1:" + std::to_string(port);
    pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0); // its own group: the per-session children are stopped with it
        execlp("yaz-ztest", "yaz-ztest", "-l", log.c_str(), listen.c_str(), static_cast<char *>(nullptr));
        // Reached only when exec fails. _exit skips the exit handlers and stream buffers copied
        // from the parent, which then finds that the port never opens and returns false.
        _exit(127);
    }
    if (pid < 0)
        return false;
    setpgid(pid, pid); // also here, so a stop right after the fork reaches the group
    // Set before the wait, since Stop acts only on a positive m_pid and has to end a server that
    // never answered.
    m_pid = pid;
    if (!WaitForPort(port, 5000)) {
        Stop();
        return false;
    }
    return true;
}

void ZtestServer::Stop() {
    if (m_pid > 0) {
        // The negative number addresses the whole process group. The loop below then allows about
        // two seconds, 100 times 20 ms.
        kill(-m_pid, SIGTERM);
        int status = 0;
        for (int i = 0; i < 100 && waitpid(m_pid, &status, WNOHANG) == 0; ++i)
            usleep(20000);
        // Zero means the child is still running. If the loop has already reaped it, waitpid gives
        // -1 here and the kill is skipped.
        if (waitpid(m_pid, &status, WNOHANG) == 0) {
            kill(-m_pid, SIGKILL);
            waitpid(m_pid, &status, 0);
        }
        m_pid = -1;
    }
}

ScriptedPeer::ScriptedPeer(std::function<void(int)> serve) : m_serve(std::move(serve)) {
    m_listen = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(m_listen, reinterpret_cast<sockaddr *>(&sa), sizeof sa);
    listen(m_listen, 16);
    socklen_t len = sizeof sa;
    // The port in `sa` was left zero, so bind picked a free one; this reads it back for the tests
    // to connect to.
    getsockname(m_listen, reinterpret_cast<sockaddr *>(&sa), &len);
    port = ntohs(sa.sin_port);
    // Started last, when the socket, port and m_serve are ready for it.
    m_thread = std::thread([this] {
        std::vector<std::thread> clients;
        while (!m_stop) {
            pollfd p{m_listen, POLLIN, 0};
            // The 50 ms limit lets the loop notice m_stop even when nobody connects.
            if (poll(&p, 1, 50) <= 0)
                continue;
            int fd = accept(m_listen, nullptr, nullptr);
            if (fd < 0)
                continue;
            clients.emplace_back([this, fd] {
                m_serve(fd);
                close(fd);
            });
        }
        for (auto &t : clients)
            t.join();
    });
}

// The thread is joined before the socket is closed, so it never polls a closed descriptor. The
// join also waits for each running `serve`, so a callback that does not return blocks here.
ScriptedPeer::~ScriptedPeer() {
    m_stop = true;
    m_thread.join();
    close(m_listen);
}

void RecordingSink::OnAllFinished() {
    ++allFinished;
    events.push_back({"finished", "", 0, {}});
}

void RecordingSink::OnSearchesDone() {
    ++searchesDone;
    events.push_back({"done", "", 0, {}});
}

// displayTexts and recordTypes grow together, so one index describes the same record in both.
void RecordingSink::OnRecord(IFarrowgate::IDatabaseRecord *record) {
    displayTexts.push_back(TakeText(record->GetDisplayText()));
    recordTypes.push_back(record->GetRecordType());
    events.push_back({"record", "", record->GetRecordType(), {}});
}

void RecordingSink::OnStatus(IFarrowgate::IStatusMsg *status) {
    IFarrowgate::IDatabase *db = status->GetDatabase();
    // A status may concern no database; the event's database name is then empty.
    events.push_back(
        {"status", TakeText(status->GetText()), 0, db ? TakeText(db->GetName()) : std::string()});
}

void RecordingSink::OnError(IFarrowgate::IStatusMsg *error) {
    events.push_back({"error", TakeText(error->GetText()), 0, {}});
}

void RecordingSink::OnHits(int32_t hits, IFarrowgate::IHost *host) {
    events.push_back({"hits", "", hits, {}});
}

bool RecordingSink::PumpUntil(const std::function<bool()> &done, int timeoutMs) {
    return PumpWindowMessagesUntil(done, timeoutMs);
}

std::vector<std::string> RecordingSink::Statuses() const {
    std::vector<std::string> out;
    for (const auto &e : events)
        if (e.kind == "status")
            out.push_back(e.text);
    return out;
}

int RecordingSink::Count(const std::string &kind) const {
    int n = 0;
    for (const auto &e : events)
        n += e.kind == kind;
    return n;
}

// Looks at statuses and errors alike, and the whole text must match.
bool RecordingSink::HasStatus(const std::string &text) const {
    for (const auto &e : events)
        if ((e.kind == "status" || e.kind == "error") && e.text == text)
            return true;
    return false;
}

CHost *MakeHost(CHostArray &owner, const std::string &name, int port, int recordType) {
    auto *h = new CHost();
    h->m_name = name;
    h->m_address = "127.0.0.1";
    h->m_port = port;
    auto *d = new CDatabaseDef(h);
    d->m_name = "Default";
    d->m_description = "Test database";
    d->m_recordType = recordType;
    const struct {
        const char *name;
        int normaliser, use, truncation;
    } fields[] = {{"Any", 0, 1016, 0}, {"Author", 1, 1003, 0}, {"AuthorInitials", 2, 1003, 0},
                  {"Year", 3, 31, 0},  {"Title", 4, 4, 0},     {"Subject", 0, 21, 2}};
    for (const auto &f : fields) {
        SrchAttrItem item;
        item.SetName(f.name);
        item.normaliser = f.normaliser;
        item.use = f.use;
        item.truncation = f.truncation;
        d->m_fields.push_back(item);
    }
    owner.m_ownsHosts = 1;
    owner.push_back(h);
    return h;
}

bool ReadHostBytes(const std::string &bytes, CHostArray &hosts) {
    // Set before reading, so ownership already holds if ReadHostFile throws part way.
    hosts.m_ownsHosts = 1;
    CArchiveReader reader(bytes.data(), bytes.size());
    ReadHostFile(hosts, reader);
    return reader.AtEnd();
}

} // namespace ztest
