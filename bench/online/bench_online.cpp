// References fetched and imported per second by the Z39.50 session: a search of 500
// records from a local yaz-ztest, each record converted and imported through the shipped
// USMARC filter into a search database, the library loaded from its file as the program
// loads it. Run from the build tree (it finds the library at ../search/z3950 beside
// bench/ and the filter in the source tree).
#include "CZorlSettings.h"
#include "DataFolder.h"
#include "HostDefs.h"
#include "HostFile.h"
#include "RetSettings.h"
#include "ShellStrings.h"
#include "TRTEParameters.h"
#include "VlSettings.h"
#include "Z3950Session.h"
#include "database/model/TDBMSimpKey.h"
#include "database/testsupport/CDBHMemoryDatabase.h"
#include "ui_context.h"
#include "ui_prompt.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kRecords = 500;
int g_port = 0;
pid_t g_server = -1;
std::string g_dir;

int FreePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr *>(&sa), sizeof sa);
    socklen_t len = sizeof sa;
    getsockname(fd, reinterpret_cast<sockaddr *>(&sa), &len);
    close(fd);
    return ntohs(sa.sin_port);
}

bool StartServer() {
    g_port = FreePort();
    const std::string listen = "tcp:127.0.0.1:" + std::to_string(g_port);
    g_server = fork();
    if (g_server == 0) {
        setpgid(0, 0);
        execlp("yaz-ztest", "yaz-ztest", "-l", "/dev/null", listen.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    if (g_server > 0)
        setpgid(g_server, g_server);
    for (int i = 0; i < 250; ++i) {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_port = htons(static_cast<uint16_t>(g_port));
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool ok = connect(fd, reinterpret_cast<sockaddr *>(&sa), sizeof sa) == 0;
        close(fd);
        if (ok)
            return true;
        usleep(20000);
    }
    return false;
}

void StopServer() {
    if (g_server > 0) {
        kill(-g_server, SIGTERM);
        waitpid(g_server, nullptr, 0);
    }
}

// Private settings and folders, the host file with the server, the filter and tokens.
bool SetUpFolders() {
    char templ[] = "/tmp/vl-bench-online-XXXXXX";
    if (!mkdtemp(templ))
        return false;
    g_dir = templ;
    for (const char *sub : {"user", "machine", "data/FrwgAPI", "tmp", "prog"})
        fs::create_directories(g_dir + "/" + sub);
    setenv("VELLICOR_CONFIG_DIR", (g_dir + "/user").c_str(), 1);
    setenv("VELLICOR_MACHINE_CONFIG_DIR", (g_dir + "/machine").c_str(), 1);
    vl::settings::Store::ResetRoots();
    vl::settings::Store::ForMachineInstall()->SetValue("SOFTWARE\\Orvid Kestrelwood\\Vellicor 12.0", "CFDIR",
                                                       vl::settings::Value::String(g_dir + "/data"));
    const fs::path source = fs::path(__FILE__).parent_path().parent_path().parent_path();
    fs::copy_file(source / "content/Import/USMarc.cap", g_dir + "/data/FrwgAPI/USMarc.cap");
    fs::copy_file(source / "app/import/captoken.dat", g_dir + "/prog/captoken.dat");
    auto &sys = cZorlSysInfo::Get();
    sys.SetPath(0, g_dir + "/tmp/");
    sys.SetPath(1, g_dir + "/prog/");
    sys.SetPath(2, g_dir + "/data/");

    CHostArray hosts;
    auto *h = new CHost();
    h->m_name = "ztest";
    h->m_address = "127.0.0.1";
    h->m_port = g_port;
    auto *d = new CDatabaseDef(h);
    d->m_name = "Default";
    d->m_description = "Test database";
    SrchAttrItem any;
    any.SetName("Any");
    any.use = 1016;
    d->m_fields.push_back(any);
    hosts.m_ownsHosts = 1;
    hosts.push_back(h);
    SetModuleHostFileName("FrwgAPI");
    if (!SaveHosts(hosts))
        return false;
    char exe[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        return false;
    online::SetZ3950LibraryPath(
        (fs::path(exe).parent_path().parent_path() / "search/z3950/libfrwgapi.so").string());
    return true;
}

void BM_FetchAndImport(benchmark::State &state) {
    UiContext::Get().UseScriptedPrompts();
    LoadShellStrings();
    CZorlSettings settings;
    settings.SetRegistryKey(shellstr::kCompanyKey, shellstr::kAppTitle);
    SetAppSettings(&settings);
    retset::SetString("Z3950", "_v0910_Host/Database0",
                      "ztest;127.0.0.1;" + std::to_string(g_port) + ";Default");
    int64_t imported = 0;
    for (auto _ : state) {
        CDBHMemoryDatabase db{CDBHMemoryDatabase::kImportTarget};
        online::COnLineFarrowgate session(nullptr);
        TRTERetrievalParamType params;
        params.AddParameter(0, 2, 0, session.GetFieldIndex("Any"), std::to_string(kRecords), 1);
        if (!session.BuildQuery(params) || !session.AttachDatabase(&db) || !session.RunSearch()) {
            state.SkipWithError("the search could not start");
            break;
        }
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while ((session.IsSearching() || !session.IsNotImporting()) && std::chrono::steady_clock::now() < end)
            session.PumpLibrary(20);
        if (db.References().size() != size_t(kRecords)) {
            state.SkipWithError("not every record was imported");
            break;
        }
        imported += int64_t(db.References().size());
    }
    SetAppSettings(nullptr);
    state.SetItemsProcessed(imported);
    state.counters["references/s"] = benchmark::Counter(double(imported), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FetchAndImport)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv) {
    if (!StartServer()) {
        fprintf(stderr, "yaz-ztest did not start\n");
        return 1;
    }
    if (!SetUpFolders()) {
        StopServer();
        fprintf(stderr, "the test folders could not be made\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    StopServer();
    fs::remove_all(g_dir);
    return 0;
}
