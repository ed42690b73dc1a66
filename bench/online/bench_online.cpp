// References fetched and imported per second by the Z39.50 session: a search of 500
// records from a local yaz-ztest, each record converted and imported through the shipped
// USMARC filter into a search database, the library loaded from its file as the program
// loads it. Run from the build tree (it finds the library at ../search/z3950 beside
// bench/ and the filter in the source tree).
#include "BenchZtest.h"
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

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kRecords = 500;
bench::ZtestServer g_server;
std::string g_dir;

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
    h->m_port = g_server.port;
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
                      "ztest;127.0.0.1;" + std::to_string(g_server.port) + ";Default");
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
    if (!g_server.Start()) {
        fprintf(stderr, "yaz-ztest did not start\n");
        return 1;
    }
    if (!SetUpFolders()) {
        g_server.Stop();
        fprintf(stderr, "the test folders could not be made\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_server.Stop();
    fs::remove_all(g_dir);
    return 0;
}
