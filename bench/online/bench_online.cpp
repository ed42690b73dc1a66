// References fetched and imported per second by the online sessions, the libraries
// loaded from their files as the program loads them:
// - Z39.50: a search of 500 records from a local yaz-ztest, each record converted and
//   imported through the shipped USMARC filter into a search database;
// - web: a PubMed search of 200 records from a local web server answering as the
//   E-utilities do, fetched in batches and imported through the shipped MEDLINE filter.
// Run from the build tree (it finds the libraries at ../search beside bench/ and the
// filters in the source tree).
#include "BenchZtest.h"
#include "CZorlSettings.h"
#include "DataFolder.h"
#include "EutilsServer.h"
#include "HostDefs.h"
#include "HostFile.h"
#include "LibraryFolder.h"
#include "RetSettings.h"
#include "ShellStrings.h"
#include "TRTEParameters.h"
#include "VlSettings.h"
#include "OnlineWebSession.h"
#include "WebTestSupport.h"
#include "Z3950Session.h"
#include "database/model/TDBMSimpKey.h"
#include "database/testsupport/CDBHMemoryDatabase.h"
#include "ui_context.h"
#include "ui_prompt.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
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
    const fs::path build = fs::path(exe).parent_path().parent_path();
    online::SetZ3950LibraryPath((build / "search/z3950/libfrwgapi.so").string());
    online::SetWebLibraryPath((build / "search/web/libmoravel.so").string());
    fs::create_directories(g_dir + "/import");
    fs::copy_file(source / "content/Import/Medline.cap", g_dir + "/import/Medline.cap");
    sys.SetPath(3, g_dir + "/import/");
    return true;
}

// Runs a search per iteration (`start` makes and starts the session) until its import is
// over, and counts the references imported; every search must import `expected`.
template <class Start> void RunSearches(benchmark::State &state, int expected, Start start) {
    int64_t imported = 0;
    for (auto _ : state) {
        CDBHMemoryDatabase db{CDBHMemoryDatabase::kImportTarget};
        auto session = start(db);
        if (!session) {
            state.SkipWithError("the search could not start");
            break;
        }
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while ((session->IsSearching() || !session->IsNotImporting()) &&
               std::chrono::steady_clock::now() < end)
            session->PumpLibrary(20);
        if (db.References().size() != size_t(expected)) {
            state.SkipWithError("not every record was imported");
            break;
        }
        imported += int64_t(db.References().size());
    }
    state.SetItemsProcessed(imported);
    state.counters["references/s"] = benchmark::Counter(double(imported), benchmark::Counter::kIsRate);
}

void BM_FetchAndImport(benchmark::State &state) {
    UiContext::Get().UseScriptedPrompts();
    LoadShellStrings();
    CZorlSettings settings;
    settings.SetRegistryKey(shellstr::kCompanyKey, shellstr::kAppTitle);
    SetAppSettings(&settings);
    retset::SetString("Z3950", "_v0910_Host/Database0",
                      "ztest;127.0.0.1;" + std::to_string(g_server.port) + ";Default");
    RunSearches(state, kRecords, [](CDBHMemoryDatabase &db) {
        auto session = std::make_unique<online::COnLineFarrowgate>(nullptr);
        TRTERetrievalParamType params;
        params.AddParameter(0, 2, 0, session->GetFieldIndex("Any"), std::to_string(kRecords), 1);
        return session->BuildQuery(params) && session->AttachDatabase(&db) && session->RunSearch()
                   ? std::move(session)
                   : nullptr;
    });
    SetAppSettings(nullptr);
}
BENCHMARK(BM_FetchAndImport)->Unit(benchmark::kMillisecond)->Iterations(3);

constexpr int kWebRecords = 200;

void BM_WebFetchAndImport(benchmark::State &state) {
    webtest::LocalWebServer &server = webtest::LocalWebServer::Get();
    if (!server.Running()) {
        state.SkipWithError("lighttpd did not start");
        return;
    }
    WriteEutilsScripts(server.Root());
    vltest::WriteWholeFile(server.Root() + "/www/pm/total", std::to_string(kWebRecords));
    const fs::path source = fs::path(__FILE__).parent_path().parent_path().parent_path();
    WriteLocalPubMedDefinition(source.string(), g_dir, server.Http("/pm/"));
    kelvane::set_library_folder(g_dir);
    UiContext::Get().UseScriptedPrompts();
    LoadShellStrings();
    CZorlSettings settings;
    settings.SetRegistryKey(shellstr::kCompanyKey, shellstr::kAppTitle);
    SetAppSettings(&settings);
    // Every record found is fetched, without the range dialog.
    retset::SetInt("Internet Search", "Display Internet Search Result", 1);
    retset::SetInt("Internet Search", "Number document to display", kWebRecords);
    RunSearches(state, kWebRecords, [](CDBHMemoryDatabase &db) {
        auto session = std::make_unique<online::CHttpServiceManager>(nullptr, online::PubMedService());
        session->SelectAllIfNone();
        TRTERetrievalParamType params;
        params.AddParameter(0, 2, 0, session->GetFieldIndex("Author"), "Smith J", 1);
        return session->BuildQuery(params) && session->AttachDatabase(&db) && session->RunSearch()
                   ? std::move(session)
                   : nullptr;
    });
    SetAppSettings(nullptr);
}
BENCHMARK(BM_WebFetchAndImport)->Unit(benchmark::kMillisecond)->Iterations(3);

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
