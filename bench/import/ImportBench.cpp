// Import as the program runs it against bibutils doing the same conversion: generated VUZ
// files of 10,000 and 100,000 references (about 14 and 140 MB; VL_BENCH_MILLION=1 adds
// 1,000,000, VL_BENCH_REFS=N runs N alone) are imported through the shipped VUZ filter, with
// the program's token file, into a new native database with all its keys, opened shared as
// the program opens every database. Both sides run as whole processes and are timed from
// start to exit: the import in a new process of this program (the filter built, the database
// made, opened, filled and closed; it fails unless it stored every reference), ris2xml
// turning the same file into its XML (it must write as many records). The median of the
// ratios (ris2xml time ÷ import time; above 1: the import is faster) and the peak resident
// memory of both processes are printed. VL_BENCH_PEER_MAX_MB=N caps ris2xml's memory.
// VL_BENCH_REPS=N sets the repetitions; VL_BENCH_KEEP=FOLDER keeps each size's first
// database there (to compare what two builds stored, reference by reference); with
// VL_BENCH_FILE=PATH[:medline] that file alone is imported into a database there.
// VL_BENCH_CACHE_MB=N runs the import with a cache budget of N megabytes (0: nothing kept):
// what it stores must not depend on the budget.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchCorpus.h"
#include "BenchMedian.h"
#include "BenchNativeOpen.h"
#include "BenchProcess.h"
#include "CapParse.h"
#include "CapShippedFilters.h"
#include "database/model/TDBMSimpKey.h"
#include "database/native/TZorlDataBase.h"
#include "database/native/ZorlCacheBudget.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The program's folders in a scratch folder, with its token file beside the program.
fs::path WorkFolder() {
    static fs::path dir = [] {
        auto d = fs::temp_directory_path() / ("vl-bench-import-" + std::to_string(::getpid()));
        fs::create_directories(d);
        // The engine's folders: 0 temporary, 1 program (the token file), 2 program data.
        for (int folder : {0, 1, 2})
            cZorlSysInfo::Get().SetPath(folder, d.string() + "/");
        // The token file the build puts beside the program (build/bin), else the one in the
        // source tree the build folder lies in.
        fs::path build = fs::read_symlink("/proc/self/exe").parent_path().parent_path();
        std::error_code ec;
        for (const fs::path &tokens :
             {build / "bin" / "captoken.dat", build.parent_path() / "app" / "import" / "captoken.dat"}) {
            ec.clear();
            fs::copy_file(tokens, d / "captoken.dat", fs::copy_options::overwrite_existing, ec);
            if (!ec)
                break;
        }
        if (ec)
            std::fprintf(stderr, "no token file found: dates stay unparsed\n");
        return d;
    }();
    return dir;
}

// A VUZ file of the first n generated references (bench/BenchCorpus.h: varied titles,
// abstracts and keywords, about 1.3 kB each), written once per size.
std::string VuzFile(int n) {
    fs::path path = WorkFolder() / ("refs-" + std::to_string(n) + ".vuz");
    if (fs::exists(path))
        return path.string();
    std::ofstream out(path, std::ios::binary);
    const vlbench::BenchCorpus &corpus = vlbench::BenchCorpus::Get();
    for (int i = 0; i < n; ++i) {
        const vlbench::BenchReference g = corpus.Make(i);
        out << "TY  - JOUR\r\n";
        for (const std::string &a : g.authors)
            out << "AU  - " << a << "\r\n";
        out << "TI  - " << g.title << "\r\n"
            << "JO  - " << g.journal << "\r\n"
            << "PY  - " << g.year << "/" << (1 + i % 12) << "/" << (1 + i % 28) << "/\r\n"
            << "VL  - " << g.volume << "\r\nIS  - " << g.issue << "\r\n"
            << "SP  - " << g.startPage << "\r\nEP  - " << g.endPage << "\r\n";
        for (const std::string &k : g.keywords)
            out << "KW  - " << k << "\r\n";
        out << "AB  - " << g.abstract << "\r\n"
            << "ER  - \r\n\r\n";
    }
    return path.string();
}

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// How many records ris2xml wrote: one MODS element each.
long CountMods(const std::string &xml) {
    long n = 0;
    for (size_t at = xml.find("<mods "); at != std::string::npos; at = xml.find("<mods ", at + 6))
        ++n;
    return n;
}

// Runs this program again to import `path` into a new database at `base` (ImportInto): the
// whole process is timed, from its start (the filter built, the database made and opened)
// to its exit (the database closed), as ris2xml is.
vlbench::SideResult ImportInChildProcess(const std::string &path, const std::string &base, int expected) {
    ::setenv("VL_BENCH_IMPORT_FROM", path.c_str(), 1);
    ::setenv("VL_BENCH_IMPORT_INTO", base.c_str(), 1);
    ::setenv("VL_BENCH_IMPORT_EXPECT", std::to_string(expected).c_str(), 1);
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    vlbench::SideResult r = vlbench::RunProgram({self}, base + ".out");
    ::unsetenv("VL_BENCH_IMPORT_FROM");
    ::unsetenv("VL_BENCH_IMPORT_INTO");
    ::unsetenv("VL_BENCH_IMPORT_EXPECT");
    return r;
}

void BM_ImportVuz(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    const std::string path = VuzFile(n);
    const bool bibutils = std::system("command -v ris2xml > /dev/null 2>&1") == 0;
    int round = 0;
    for (auto _ : state) {
        const std::string base =
            (WorkFolder() / ("Import" + std::to_string(n) + "_" + std::to_string(round++))).string();
        const vlbench::SideResult import = ImportInChildProcess(path, base, n);
        if (!import.ok) {
            const std::string what = "the import of " + std::to_string(n) + " references failed or stored " +
                                     "another number (exit status " + std::to_string(import.found) + ")";
            vlbench::NoteDisagreement(what);
            state.SkipWithError(what.c_str());
            return;
        }
        if (const char *keep = std::getenv("VL_BENCH_KEEP"); keep && *keep && round == 1) {
            fs::create_directories(keep);
            for (const auto &file : fs::directory_iterator(WorkFolder()))
                if (file.path().filename().string().rfind(fs::path(base).filename().string() + ".", 0) == 0)
                    fs::copy_file(file.path(), fs::path(keep) / file.path().filename(),
                                  fs::copy_options::overwrite_existing);
        }
        {
            SetSharingMode(1);
            TZorlDataBase stored;
            stored.SetPath(base);
            stored.DeleteFiles();
        }
        state.counters["import_refs_per_s"] = n / import.seconds;
        state.counters["peak_rss_MB"] = import.peakKb / 1024.0;
        if (!bibutils)
            continue;
        // ris2xml holds the whole file's records (about 14 kB a reference): on a shared machine
        // VL_BENCH_PEER_MAX_MB caps its address space, and a size it cannot convert within
        // the cap prints the import's rate alone.
        std::vector<std::string> argv = {"ris2xml", path};
        const char *cap = std::getenv("VL_BENCH_PEER_MAX_MB");
        if (cap && std::atol(cap) > 0)
            argv.insert(argv.begin(), {"prlimit", "--as=" + std::to_string(std::atol(cap) * 1048576L)});
        const std::string xml = (WorkFolder() / "out.xml").string();
        const vlbench::SideResult peer = vlbench::RunProgram(argv, xml);
        if (!peer.ok && cap) {
            std::fprintf(stderr, "ris2xml failed within %s MB on %d references: no ratio\n", cap, n);
            continue;
        }
        if (!peer.ok) {
            state.SkipWithError("ris2xml failed");
            return;
        }
        if (const long converted = CountMods(vlbench::ReadWholeFile(xml)); converted != n) {
            const std::string what = "the import stored " + std::to_string(n) +
                                     " references, ris2xml wrote " + std::to_string(converted);
            vlbench::NoteDisagreement(what);
            state.SkipWithError(what.c_str());
            return;
        }
        fs::remove(xml);
        const double ris2xml = peer.seconds;
        state.counters["ris2xml_refs_per_s"] = n / ris2xml;
        state.counters["ratio"] = ris2xml / import.seconds;
        vlbench::RecordRatio(vlbench::SizeName(n) + " references", ris2xml / import.seconds);
        vlbench::RecordPeaks(vlbench::SizeName(n) + " references", import.peakKb, peer.peakKb);
    }
    if (!bibutils)
        std::fprintf(stderr, "ris2xml (Debian package bibutils) is not installed: no ratio\n");
}

// Sizes: 10,000 and 100,000 references; VL_BENCH_MILLION=1 adds 1,000,000; VL_BENCH_REFS=N
// runs N alone.
const bool kRegistered = [] {
    for (long n : vlbench::BenchSizes())
        benchmark::RegisterBenchmark("BM_ImportVuz", BM_ImportVuz)
            ->Arg(n)
            ->Iterations(1)
            ->Repetitions(std::getenv("VL_BENCH_REPS") ? std::max(1, std::atoi(std::getenv("VL_BENCH_REPS")))
                          : n <= 10000                 ? 3
                                                       : 1)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    return true;
}();

} // namespace

// VL_BENCH_FILE: imports one file (VUZ, or MEDLINE after ":medline"; "generated:N" the
// benchmark's N references) into VL_BENCH_KEEP.
int ImportOneFile(std::string path, const char *keep) {
    if (path.rfind("generated:", 0) == 0)
        path = VuzFile(std::atoi(path.c_str() + 10));
    CCapService filter;
    const bool medline = path.size() > 8 && path.compare(path.size() - 8, 8, ":medline") == 0;
    if (medline) {
        path.resize(path.size() - 8);
        BuildMedlineFilter(filter);
    } else {
        BuildVuzFilter(filter);
    }
    WorkFolder();
    fs::create_directories(keep);
    auto db = vlbench::NewNativeShared((fs::path(keep) / fs::path(path).stem()).string());
    if (!db)
        return 2;
    CCapParse parse;
    const auto t0 = Clock::now();
    const std::clock_t c0 = std::clock();
    const int rc = parse.ImportFile(path, &filter, db.get());
    std::printf("%s: %d references imported (rc %d) in %.2f s, %.2f s of processor time\n", path.c_str(),
                parse.Imported(), rc, Seconds(t0), double(std::clock() - c0) / CLOCKS_PER_SEC);
    return db->Close() == 0 && rc == 0 ? 0 : 3;
}

// The timed side of BM_ImportVuz, run as a process of its own: imports the VUZ file at
// `from` into a new database at `into` as the program does (made, opened shared, closed).
// Exit status 0 when exactly `expected` references were imported and stored.
int ImportInto(const char *from, const char *into, const char *expected) {
    WorkFolder();
    CCapService filter;
    BuildVuzFilter(filter);
    auto db = vlbench::NewNativeShared(into);
    if (!db)
        return 2;
    CCapParse parse;
    const int rc = parse.ImportFile(from, &filter, db.get());
    const long want = std::atol(expected);
    const bool all = parse.Imported() == want && db->GetRecordCount() == uint32_t(want);
    if (!all)
        std::fprintf(stderr, "%d references imported, %u stored, %ld expected\n", parse.Imported(),
                     db->GetRecordCount(), want);
    const int closed = db->Close();
    return rc != 0 ? 3 : closed != 0 ? 4 : all ? 0 : 5;
}

int main(int argc, char **argv) {
    if (const char *mb = std::getenv("VL_BENCH_CACHE_MB"); mb && *mb)
        SetZorlCacheBudget(size_t(std::strtoul(mb, nullptr, 10)) << 20);
    if (const char *from = std::getenv("VL_BENCH_IMPORT_FROM"), *into = std::getenv("VL_BENCH_IMPORT_INTO"),
        *expected = std::getenv("VL_BENCH_IMPORT_EXPECT");
        from && into && expected) {
        const int rc = ImportInto(from, into, expected);
        SetSharingMode(1);
        fs::remove_all(WorkFolder());
        return rc;
    }
    if (const char *file = std::getenv("VL_BENCH_FILE"), *keep = std::getenv("VL_BENCH_KEEP"); file && keep) {
        const int rc = ImportOneFile(file, keep);
        SetSharingMode(1);
        fs::remove_all(WorkFolder());
        return rc;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    vlbench::PrintMedianRatios("ris2xml");
    benchmark::Shutdown();
    SetSharingMode(1);
    fs::remove_all(WorkFolder());
    return vlbench::ExitStatus();
}
