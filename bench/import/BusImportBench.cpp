// The automation import against File > Import's path on the same file: 10,000 references of
// a generated VUZ file imported by a client process into `vellicor --headless` through
// "Vellicor9.ImportTaggedFile", calling ProcessFile and GetProgressValue for each reference as
// the tagged-file dispatcher does, beside the import engine storing the same file into a new
// shared database the way File > Import stores it (a write batch at a time, the VUZ filter
// file and the token file the program has beside it). Both sides store every reference and
// the counts are checked (the bus side by the calls that stored one). Each repetition records
// bus rate ÷ File > Import rate (1: as fast) and the time of one call's round trip, of which
// the bus side pays two per reference. The program and a private session bus are started here
// and stopped after the run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "BenchMedian.h"
#include "BenchProgramOnBus.h"
#include "CapParse.h"
#include "ComRuntime.h"
#include "Dispatch.h"
#include "database/model/TDBMSimpKey.h"
#include "database/native/TZorlDataBase.h"
#include "database/native/ZorlEngine.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr int kReferences = 10000;

// The program and its bus, with the folder both sides import into; made once for the program.
void StartProgram(vlbench::ProgramOnBus &b) {
    b.folder = vlbench::RunFolder("busimport");
    const fs::path folder = b.folder;
    for (const char *sub : {"config", "dbs"})
        fs::create_directories(folder / sub);
    // File > Import's side reads dates with the token file the program has beside it.
    // (The engine's folders: 0 temporary, 1 program, 2 program data.)
    for (int engineFolder : {0, 1, 2})
        cZorlSysInfo::Get().SetPath(engineFolder, b.folder + "/");
    std::error_code ec;
    fs::copy_file(fs::path(VL_VELLICOR_EXE).parent_path() / "captoken.dat", folder / "captoken.dat",
                  fs::copy_options::overwrite_existing, ec);
    // Each repetition imports into a new database: the program clears the previous
    // import's list without asking.
    std::ofstream(folder / "config" / "user.settings")
        << "VellicorSettings 1\n[Software\\Orvid Kestrelwood\\Vellicor 12.0\\Capture]\n"
           "\"PreviousCapture\"=num:1\n";
    b.ok = b.Start(VL_VELLICOR_EXE, vlcom::InitOptions{}, 30000);
}

vlbench::ProgramOnBus &Program() {
    static vlbench::ProgramOnBus p;
    static std::once_flag once;
    std::call_once(once, [] { StartProgram(p); });
    return p;
}

std::string VuzFile(const fs::path &folder) {
    fs::path path = folder / "refs.vuz";
    if (fs::exists(path))
        return path.string();
    std::ofstream out(path, std::ios::binary);
    static const char *const words[] = {"heart", "lung", "kidney", "liver", "brain", "blood", "cell", "gene"};
    std::string abstract;
    for (int w = 0; abstract.size() < 600; ++w)
        abstract += std::string(words[w % 8]) + " function is measured in the study group; ";
    for (int i = 0; i < kReferences; ++i)
        out << "TY  - JOUR\r\nAU  - Writer" << (i % 97) << ", A. B.\r\nAU  - Author" << (i % 13)
            << ", C.\r\nTI  - The effect of " << words[i % 8] << " on " << words[(i + 3) % 8] << " number "
            << i << "\r\nJO  - J Test Med " << (i % 800) << "\r\nPY  - " << (1950 + i % 70) << "/"
            << (1 + i % 12) << "/" << (1 + i % 28) << "/\r\nVL  - " << (i % 300) << "\r\nSP  - "
            << (1000 + i % 9000) << "\r\nKW  - " << words[i % 8] << "; " << words[(i + 5) % 8]
            << "_disease\r\nAB  - " << abstract << "\r\nER  - \r\n\r\n";
    return path.string();
}

std::string ShippedVuzPath() {
    return fs::path(VL_VELLICOR_EXE).parent_path().string() + "/Import/VUZ.cap";
}

// Kept apart from the file's other comparisons, which print under their own peer.
std::vector<double> &BusRatios() {
    static std::vector<double> ratios;
    return ratios;
}

// File > Import's path: the engine into a new database opened shared.
double FileImportSeconds(const std::string &file, const std::string &base) {
    SetSharingMode(1);
    {
        TZorlDataBase made;
        made.SetPath(base);
        made.DeleteFiles();
        if (made.Create(TDBMDataBase::kReadWriteExclusive) != 0 || made.Close() != 0)
            return -1;
    }
    SetSharingMode(2);
    TZorlDataBase db;
    db.SetPath(base);
    if (db.Open(TDBMDataBase::kAccessAsAllowed) != 0)
        return -1;
    // The filter file the program imports with (shipped beside it, copied to its Import folder).
    CCapService filter;
    if (filter.Load(ShippedVuzPath()) != 0)
        return -1;
    CCapParse parse;
    auto t0 = Clock::now();
    int rc = parse.ImportFile(file, &filter, &db);
    double s = std::chrono::duration<double>(Clock::now() - t0).count();
    bool all = rc == 0 && db.GetRecordCount() == uint32_t(kReferences);
    db.Close();
    return all ? s : -1;
}

// The bus: the program imports the file into a database of its own. `callSeconds` gets the
// time of one GetProgressValue round trip after the import: the dispatcher's contract costs
// two such round trips per reference on top of the engine's work.
double BusImportSeconds(const std::string &file, const std::string &base, double &callSeconds) {
    using namespace vlcom;
    CBasePtr<IDispatch> obj;
    if (Failed(ComCreateInstance("Vellicor9.ImportTaggedFile", obj.Out())))
        return -1;
    CDispatchDriver d(obj.Get());
    const std::string filter = ShippedVuzPath();
    auto t0 = Clock::now();
    try {
        if (!d.Call("Initialize").GetBool() ||
            !d.Call("SetTargetDatabase", {Variant::Str(base + ".vld")}).GetBool() ||
            !d.Call("SetImportFormat", {Variant::Str(filter)}).GetBool() ||
            !d.Call("SetImportFile", {Variant::Str(file)}).GetBool() || !d.Call("BeginImport").GetBool())
            return -1;
        d.Call("GetProgressMax");
        int stored = 0;
        while (d.Call(6).GetBool()) { // ProcessFile by its dispatch id
            ++stored;
            d.Call(9); // GetProgressValue
        }
        d.Call("EndImport");
        if (stored != kReferences)
            return -1;
        constexpr int kCalls = 2000;
        const auto c0 = Clock::now();
        for (int i = 0; i < kCalls; ++i)
            d.Call(9);
        callSeconds = std::chrono::duration<double>(Clock::now() - c0).count() / kCalls;
        return std::chrono::duration<double>(c0 - t0).count();
    } catch (const CComError &) {
        return -1;
    }
}

void BM_ImportTaggedFileOverBus_vs_FileImport(benchmark::State &state) {
    vlbench::ProgramOnBus &p = Program();
    if (!p.ok) {
        state.SkipWithError("the program did not start on a private bus");
        return;
    }
    const std::string file = VuzFile(p.folder);
    int round = 0;
    for (auto _ : state) {
        const std::string name = "Run" + std::to_string(round++);
        const double local = FileImportSeconds(file, p.Path("File" + name));
        const std::string busBase = p.Path("dbs/Bus" + name);
        double call = 0;
        const double bus = BusImportSeconds(file, busBase, call);
        if (local <= 0 || bus <= 0) {
            state.SkipWithError(local <= 0 ? "the File > Import path failed" : "the bus import failed");
            return;
        }
        state.counters["file_import_refs_per_s"] = kReferences / local;
        state.counters["bus_import_refs_per_s"] = kReferences / bus;
        state.counters["round_trip_us"] = call * 1e6;
        BusRatios().push_back(local / bus);
    }
}
BENCHMARK(BM_ImportTaggedFileOverBus_vs_FileImport)
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

struct PrintAtExit {
    PrintAtExit() { BusRatios(); } // made first, so that it outlives this printer
    ~PrintAtExit() {
        if (!BusRatios().empty())
            std::printf("\nMedian rate ratio (ImportTaggedFile over the bus / File > Import): %.2f (%zu "
                        "repetitions)\n",
                        vlbench::Median(BusRatios()), BusRatios().size());
    }
} g_printAtExit;

} // namespace
