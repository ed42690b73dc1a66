// A library of 100,000 references (and 1,000,000 with VL_BENCH_MILLION=1) on the paths a
// person takes, each against an empty library or the named peer, each side in its own
// process, with the peak memory of each side:
//   - start-up: `vellicor --headless` with the library named on its command line until it
//     logs that it is ready, against the same with an empty library;
//   - open, the first list screen (the first 40 references in sort order) and the term list
//     open (the author count and the first screen of terms with their reference counts);
//   - an import of 10,000 references (one in twenty a repeat of a stored one) into a copy of
//     the library with the duplicate check on, against the same import with it off;
//   - the same import with the check through the running program ("ImportTaggedFile" over a
//     session bus of the run's own) against File > Import's path with the check;
//   - the batch duplicate search over the whole library (no peer: its time per reference);
//   - the Search window's search as it writes its lines (a title word, through the engine)
//     and vl-search's as typed (the first line with AND), against the sqlite3 shell's FTS5;
//   - the whole list in its sort order against SQLite's ORDER BY on its sort index, an export
//     of the library (vl-export, tab-delimited) against the sqlite3 shell's tab-separated
//     SELECT, and vl-format of 1,000 references (no peer: its time).
// The libraries are the cached ones of bench/BenchNative.h (VL_BENCH_CACHE). Ratios are
// Vellicor's time over the other side's; each row prints its aim.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "BenchFolder.h"
#include "BenchMain.h"
#include "BenchNative.h"
#include "BenchProcess.h"
#include "BenchSessionBus.h"
#include "BenchSqlite.h"
#include "CapParse.h"
#include "ComRuntime.h"
#include "Dispatch.h"
#include "DupCheck.h"
#include "TRTEResultType.h"
#include "database/model/TDBMRecordWalk.h"
#include "database/model/TDBMSimpKey.h"

namespace {

namespace fs = std::filesystem;
using vlbench::SideResult;

constexpr long kImported = 10000;
constexpr int kScreenRows = 40;

// The program's scratch folder, removed when it ends.
const std::string &Scratch() {
    static const vlbench::ScratchFolder folder{"scale"};
    return folder.Path();
}

// An empty library made once beside the cached ones.
std::string EmptyLibrary() {
    static const std::string base = [] {
        const std::string b = Scratch() + "/Empty";
        vlbench::NewNativeShared(b);
        return b;
    }();
    return base;
}

struct Row {
    std::vector<double> ratios;
    double peakA = 0, peakB = 0;
    std::string aim;
};
std::map<std::string, Row> &Rows() {
    static std::map<std::string, Row> rows;
    return rows;
}

// Records one repetition: Vellicor's time over the other side's.
bool Record(benchmark::State &state, const std::string &name, const std::string &aim, const SideResult &a,
            const SideResult &b) {
    if (!a.ok || !b.ok) {
        state.SkipWithError((name + (a.ok ? ": the other side failed" : ": Vellicor's side failed")).c_str());
        return false;
    }
    Row &row = Rows()[name];
    row.ratios.push_back(a.seconds / b.seconds);
    row.peakA = std::max(row.peakA, a.peakKb / 1024);
    row.peakB = std::max(row.peakB, b.peakKb / 1024);
    row.aim = aim;
    state.counters["s"] = a.seconds;
    state.counters["other_s"] = b.seconds;
    state.counters["ratio"] = a.seconds / b.seconds;
    return true;
}

// The cached library of n references; an empty path (the benchmark skipped) when it
// cannot be built.
fs::path LibraryOf(benchmark::State &state, long n) {
    fs::path dir = vlbench::CachedLibrary(n);
    if (dir.empty())
        state.SkipWithError("no cached library");
    return dir;
}

// A row of seconds with no other side.
void RecordSeconds(const std::string &name, const SideResult &r, const char *aim) {
    Row &row = Rows()[name];
    row.ratios.push_back(r.seconds);
    row.peakA = std::max(row.peakA, r.peakKb / 1024);
    row.aim = aim;
}

// The duplicate rules a new installation checks by: title, authors, year and periodical.
CFieldsDupCheckInfo DefaultRules() {
    CFieldsDupCheckInfo info;
    for (int field : {3, 4, 5, 11})
        info.Field(field).Include = 1;
    return info;
}

// The resident high-water mark of a running process of ours, in kB (0 when unknown).
double PeakKbOf(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atof(line.c_str() + 6);
    return 0;
}

// ---- start-up ----

// The program started headless on `database` in its own folders, timed until its log says
// it is ready; then it is ended. The peak is its resident high-water mark at that point.
SideResult StartUp(const std::string &database) {
    static const std::string folder = [] {
        const std::string f = Scratch() + "/program";
        vlbench::UseProgramFolders(f);
        return f;
    }();
    const std::string log = folder + "/startup.log";
    std::string exe = (vlbench::BuildFolder() / "bin" / "vellicor").string(), headless = "--headless",
                db = database + ".vld";
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    char *argv[] = {exe.data(), headless.data(), db.data(), nullptr};
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv, ::environ);
    posix_spawn_file_actions_destroy(&fa);
    SideResult r;
    if (spawned != 0)
        return r;
    const auto end = t0 + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < end) {
        if (vlbench::ReadWholeFile(log).find("step 33: ready") != std::string::npos) {
            r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            r.ok = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    r.peakKb = PeakKbOf(pid);
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    return r;
}

void BM_StartUp(benchmark::State &state) {
    const long n = state.range(0);
    const fs::path dir = LibraryOf(state, n);
    if (dir.empty())
        return;
    StartUp(EmptyLibrary()); // the first start makes the program's folders
    for (auto _ : state) {
        const bool libraryFirst = state.iterations() % 2 == 0;
        SideResult a, b;
        if (libraryFirst) {
            a = StartUp((dir / "Refs").string());
            b = StartUp(EmptyLibrary());
        } else {
            b = StartUp(EmptyLibrary());
            a = StartUp((dir / "Refs").string());
        }
        Record(state, "start-up " + vlbench::SizeName(n) + " / empty", "1.2", a, b);
    }
}

// ---- open, first list screen, term list open ----

// What a window does with the library once it is open.
enum class Opened { kNothing, kListScreen, kTermList };

long OpenAnd(const std::string &base, Opened what) {
    auto db = vlbench::OpenNativeShared(base);
    if (!db)
        return -1;
    long read = 0;
    if (what == Opened::kListScreen) {
        TDBMRecNum rec;
        for (int rc = db->GetFirstRecNum(rec, 1); rc == 0 && read < kScreenRows;
             rc = db->GetNextRecNum(rec, 1)) {
            TDBMReference ref;
            TDBMRecNum r(rec);
            if (db->ReadWholeReference(r, ref) != 0)
                return -1;
            ++read;
        }
    } else if (what == Opened::kTermList) {
        TDBMSimpKey *key = db->GetKey(TDBMDataBase::kKeyAllAuthors);
        if (!key || db->BeginRead() != 0)
            return -1;
        const int count = key->GetTermCount();
        for (int i = 0; i < std::min(count, kScreenRows); ++i) {
            TDBMString text;
            TDBMRecNum number;
            if (key->GetTermTextAt(i, text, number) == 0)
                read += key->CountRecordsOfTermNumber(number) > 0;
        }
        db->EndRead();
    }
    db->Close();
    return read;
}

void BM_Open(benchmark::State &state) {
    const long n = state.range(0);
    const auto what = Opened(state.range(1));
    const fs::path dir = LibraryOf(state, n);
    if (dir.empty())
        return;
    const char *names[] = {"open", "first list screen", "term list open"};
    for (auto _ : state) {
        SideResult a = vlbench::InChild([&] { return OpenAnd((dir / "Refs").string(), what); });
        SideResult b = vlbench::InChild([&] { return OpenAnd(EmptyLibrary(), what); });
        // Only start-up has an aim against an empty library; these show what the size costs.
        Record(state, std::string(names[state.range(1)]) + " " + vlbench::SizeName(n) + " / empty", "-", a,
               b);
    }
}

// ---- import with and without the duplicate check ----

// The corpus reference imported as the i-th: one in twenty a stored one of the n, the others
// the references after the library's.
long ImportedSource(long i, long n) {
    return i % 20 == 0 ? (i * 7919) % n : n + i;
}

// A tagged file of the 10,000 references after the library's, one in twenty a repeat of a
// stored reference (so that the check has duplicates to find).
std::string ImportFile(long n) {
    const std::string path = Scratch() + "/import-" + std::to_string(n) + ".ris";
    if (fs::exists(path))
        return path;
    const vlbench::BenchCorpus &corpus = vlbench::BenchCorpus::Get();
    std::ofstream out(path, std::ios::binary);
    for (long i = 0; i < kImported; ++i) {
        const vlbench::BenchReference g = corpus.Make(ImportedSource(i, n));
        out << "TY  - JOUR\n";
        for (const std::string &a : g.authors)
            out << "AU  - " << a << "\n";
        out << "PY  - " << g.year << "\nTI  - " << g.title << "\nJO  - " << g.journal << "\n";
        for (const std::string &k : g.keywords)
            out << "KW  - " << k << "\n";
        out << "VL  - " << g.volume << "\nSP  - " << g.startPage << "\nEP  - " << g.endPage << "\nAB  - "
            << g.abstract << "\nER  - \n\n";
    }
    return path;
}

bool CopyLibrary(const fs::path &dir, const std::string &base) {
    std::error_code ec;
    for (const char *suffix : {".vld", ".vlx"})
        fs::copy_file(dir / (std::string("Refs") + suffix), base + suffix,
                      fs::copy_options::overwrite_existing, ec);
    fs::remove(base + ".loc", ec);
    return !ec;
}

// Imports the file into the database at base; the number of duplicates found, or -1.
long Import(const std::string &base, const std::string &file, bool check) {
    auto db = vlbench::OpenNativeShared(base);
    CCapService filter;
    if (!db || filter.Load(std::string(VL_SCALE_FILTERS) + "/VUZ.cap") != 0)
        return -1;
    SetCapDuplicateCheckFactory([] { return MakeImportDuplicateCheck(DefaultRules()); });
    CCapParse parse;
    parse.fCheckDuplicates = check ? 1 : 0;
    parse.fDuplicateHandling = CCapParse::kImportDuplicates;
    if (parse.ImportFile(file, &filter, db.get()) != 0 || parse.Imported() != kImported)
        return -1;
    db->Close();
    return parse.Duplicates();
}

void BM_Import(benchmark::State &state) {
    const long n = state.range(0);
    const fs::path dir = LibraryOf(state, n);
    if (dir.empty())
        return;
    const std::string file = ImportFile(n), base = Scratch() + "/Import";
    for (auto _ : state) {
        if (!CopyLibrary(dir, base)) {
            state.SkipWithError("no copy of the library");
            return;
        }
        SideResult on = vlbench::InChild([&] { return Import(base, file, true); });
        CopyLibrary(dir, base);
        SideResult off = vlbench::InChild([&] { return Import(base, file, false); });
        state.counters["duplicates"] = double(on.found);
        if (on.ok && on.found < kImported / 20) {
            vlbench::Disagree(state, "the check found " + std::to_string(on.found) + " of the " +
                                         std::to_string(kImported / 20) + " repeats");
            return;
        }
        Record(state, "import 10k into " + vlbench::SizeName(n) + ", check on / off", "1.5", on, off);
    }
}

// The checks alone: the import file's references checked against the library, nothing
// stored (what the check adds to an import, without the import's own writing).
void BM_ChecksAlone(benchmark::State &state) {
    const long n = state.range(0);
    const fs::path dir = LibraryOf(state, n);
    if (dir.empty())
        return;
    for (auto _ : state) {
        SideResult r = vlbench::InChild([&]() -> long {
            auto db = vlbench::OpenNativeShared((dir / "Refs").string());
            if (!db)
                return -1;
            CDupCheckProcess process(DefaultRules());
            process.Setup(db.get());
            const vlbench::BenchCorpus &corpus = vlbench::BenchCorpus::Get();
            long found = 0;
            for (long i = 0; i < kImported; ++i) {
                TDBMReference ref = vlbench::ToNativeReference(corpus.Make(ImportedSource(i, n)));
                found += process.CheckRecord(ref) == DupCheckResult::kDuplicate;
            }
            return found;
        });
        RecordSeconds("10k checks alone against " + vlbench::SizeName(n) + " (s)", r, "-");
        state.counters["found"] = double(r.found);
    }
}

// ---- import over the bus with the duplicate check ----

// The program headless on a session bus of the run's own, its folders in the run's folder
// (this process's environment stays as it is); ended with the benchmark.
struct BusProgram {
    pid_t daemon = -1, program = -1;
    bool ok = false;
    BusProgram() {
        const std::string folder = Scratch() + "/bus";
        if (!vltest::StartPrivateBus(address, daemon))
            return;
        std::vector<std::string> env;
        for (char **e = ::environ; *e; ++e)
            env.emplace_back(*e);
        env.push_back("DBUS_SESSION_BUS_ADDRESS=" + address);
        for (auto [name, sub] : vlbench::kProgramFolders) {
            fs::create_directories(folder + "/" + sub);
            env.push_back(std::string(name) + "=" + folder + "/" + sub);
        }
        // Appending to a library imported into before asks nothing; duplicates are checked
        // and imported, as a new installation does.
        std::ofstream(folder + "/config/user.settings")
            << "VellicorSettings 1\n[Software\\Orvid Kestrelwood\\Vellicor 12.0\\Capture]\n"
               "\"PreviousCapture\"=num:1\n";
        std::vector<char *> envp;
        for (std::string &e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        program = vlbench::SpawnHeadless((vlbench::BuildFolder() / "bin" / "vellicor").string(),
                                         folder + "/program.log", envp.data());
        ok = program > 0 && Connect() && vlcom::ComWaitForName("org.vellicor.Vellicor", true, 60000);
        Disconnect();
    }
    ~BusProgram() {
        Disconnect();
        vlbench::EndRun({program}, daemon, "");
    }
    // This process is the program's client only while it calls: a child forked for the other
    // side must not share the bus connection and runtime threads.
    // The client finds the program's classes in the registry of its folders.
    bool Connect() {
        const char *xdg = std::getenv("XDG_DATA_HOME");
        savedXdg = xdg ? std::optional<std::string>(xdg) : std::nullopt;
        swapped = true;
        setenv("XDG_DATA_HOME", (Scratch() + "/bus/xdg").c_str(), 1);
        vlcom::InitOptions options;
        options.busAddress = address;
        const bool ok = vlcom::ComInitialize(options) == vlcom::S_OK;
        if (!ok)
            std::fprintf(stderr, "no connection to the program's bus\n");
        return ok;
    }
    void Disconnect() {
        if (vlcom::ComIsInitialized())
            vlcom::ComUninitialize();
        if (!swapped)
            return;
        if (savedXdg)
            setenv("XDG_DATA_HOME", savedXdg->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        swapped = false;
    }
    std::string address;
    std::optional<std::string> savedXdg; // this process's own, while swapped
    bool swapped = false;
};

// The program imports the file into the library at base through "Vellicor9.ImportTaggedFile",
// a ProcessFile and a GetProgressValue call for each reference as the tagged-file dispatcher
// makes them; timed here, as the caller waits for it.
SideResult BusImport(const std::string &base, const std::string &file) {
    using namespace vlcom;
    SideResult r;
    CBasePtr<IDispatch> obj;
    if (Failed(ComCreateInstance("Vellicor9.ImportTaggedFile", obj.Out()))) {
        std::fprintf(stderr, "the program's import object could not be made\n");
        return r;
    }
    CDispatchDriver d(obj.Get());
    const auto t0 = std::chrono::steady_clock::now();
    try {
        if (!d.Call("Initialize").GetBool() ||
            !d.Call("SetTargetDatabase", {Variant::Str(base + ".vld")}).GetBool() ||
            !d.Call("SetImportFormat", {Variant::Str(std::string(VL_SCALE_FILTERS) + "/VUZ.cap")})
                 .GetBool() ||
            !d.Call("SetImportFile", {Variant::Str(file)}).GetBool() || !d.Call("BeginImport").GetBool()) {
            std::fprintf(stderr, "the bus import did not begin\n");
            return r;
        }
        d.Call("GetProgressMax");
        long stored = 0;
        while (d.Call("ProcessFile").GetBool()) {
            ++stored;
            d.Call("GetProgressValue");
        }
        d.Call("EndImport");
        r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        r.ok = stored == kImported;
        r.found = stored;
        if (!r.ok)
            std::fprintf(stderr, "the bus import stored %ld of %ld references\n", stored, kImported);
    } catch (const CComError &e) {
        std::fprintf(stderr, "the bus import failed: %s\n", e.what());
        r.ok = false;
    }
    return r;
}

// The same import as BM_Import's with the check on, through the running program: it should
// cost what File > Import costs, whatever the library's size.
void BM_BusImport(benchmark::State &state) {
    const long n = state.range(0);
    const fs::path dir = LibraryOf(state, n);
    if (dir.empty())
        return;
    BusProgram program;
    if (!program.ok) {
        state.SkipWithError("the program did not start on a bus of the run's own");
        return;
    }
    const std::string file = ImportFile(n);
    int round = 0;
    for (auto _ : state) {
        // A library of its own each time: the program keeps the one it imported into open.
        const std::string base = Scratch() + "/BusImport" + std::to_string(round++);
        if (!CopyLibrary(dir, base)) {
            state.SkipWithError("no copy of the library");
            return;
        }
        SideResult bus;
        if (program.Connect())
            bus = BusImport(base, file);
        program.Disconnect();
        bus.peakKb = PeakKbOf(program.program);
        const long stored = [&] {
            auto db = vlbench::OpenNativeShared(base);
            return db ? long(db->GetRecordCount()) : -1L;
        }();
        if (bus.ok && stored != n + kImported) {
            vlbench::Disagree(state, "the library holds " + std::to_string(stored) +
                                         " references after the "
                                         "bus import");
            return;
        }
        const std::string localBase = base + "Local";
        CopyLibrary(dir, localBase);
        const SideResult local = vlbench::InChild([&] { return Import(localBase, file, true); });
        // The same work through the running program: linear in the library, as File > Import
        // is, with the bus's calls on top.
        Record(state, "bus import 10k into " + vlbench::SizeName(n) + " / File > Import, check on", "1.5",
               bus, local);
        std::error_code ec;
        for (const std::string &b : {base, localBase})
            for (const char *suffix : {".vld", ".vlx", ".loc"})
                fs::remove(b + suffix, ec);
    }
}

// ---- batch duplicate search ----

void BM_BatchDuplicates(benchmark::State &state) {
    const long n = state.range(0);
    const fs::path dir = LibraryOf(state, n);
    if (dir.empty())
        return;
    for (auto _ : state) {
        SideResult r = vlbench::InChild([&]() -> long {
            auto db = vlbench::OpenNativeShared((dir / "Refs").string());
            if (!db)
                return -1;
            CDupCheckProcess process(DefaultRules());
            process.Setup(db.get());
            CDupCheckProcess::RangeResult result;
            if (!process.CheckKeyRange("", "", result) || result.checked < n / 2)
                return -1;
            return long(result.groups.size());
        });
        if (!r.ok) {
            state.SkipWithError("the batch search failed");
            return;
        }
        state.counters["groups"] = double(r.found);
        state.counters["us_per_reference"] = r.seconds * 1e6 / double(n);
        RecordSeconds("batch duplicate search " + vlbench::SizeName(n) + " (s)", r, "linear");
    }
}

// ---- searches as the program writes them ----

long CountLines(const std::string &text) {
    long n = 0;
    for (char c : text)
        n += c == '\n';
    return n;
}

void BM_Search(benchmark::State &state) {
    const long n = state.range(0);
    const bool window = state.range(1) == 0;
    const fs::path dir = vlbench::CachedLibrary(n);
    const std::string vlSearch = (vlbench::BuildFolder() / "bin" / "vl-search").string();
    if (dir.empty() || std::system("command -v sqlite3 > /dev/null 2>&1") != 0) {
        state.SkipWithError("no cached library or no sqlite3 shell");
        return;
    }
    const std::string word = vlbench::BenchCorpus::Get().Word(300);
    const std::string sql = "SELECT rowid FROM titles WHERE titles MATCH '" + word + "';";
    const std::string out = Scratch() + "/search.out";
    for (auto _ : state) {
        SideResult sqlite =
            vlbench::RunProgram({"sqlite3", "-readonly", (dir / "refs.sqlite").string(), sql}, out);
        const long peerHits = CountLines(vlbench::ReadWholeFile(out));
        SideResult ours;
        long hits = -1;
        if (window) {
            // The Search window: its first line carries the connector its OR cell gives it,
            // and the engine runs in the program.
            ours = vlbench::InChild([&]() -> long {
                auto db = vlbench::OpenNativeShared((dir / "Refs").string());
                TRTEResultType driver;
                if (!db || driver.SetDatabase(db.get()) != 0 ||
                    driver.Params().AddParameter(0, rte::kAnd, rte::kKindGroup, 5, word, 1) != 0 ||
                    driver.Execute() != 0)
                    return -1;
                uint32_t count = 0;
                driver.GetStepHitCount(1, count);
                return long(count);
            });
            hits = ours.found;
        } else {
            // vl-search as typed: the first line with AND.
            ours = vlbench::RunProgram({vlSearch, (dir / "Refs").string(), "1:5:1:" + word}, out);
            const std::string text = vlbench::ReadWholeFile(out);
            hits = text.rfind("line 1: ", 0) == 0 ? std::atol(text.c_str() + 8) : -1;
        }
        if (hits != peerHits) {
            vlbench::Disagree(state, "hits differ: " + std::to_string(hits) + " against sqlite3's " +
                                         std::to_string(peerHits));
            return;
        }
        Record(state,
               std::string(window ? "Search window" : "vl-search") + " title word " + vlbench::SizeName(n) +
                   " / sqlite3 FTS5",
               "1.0", ours, sqlite);
    }
}

// ---- sort, export, formatting ----

void BM_SortedList(benchmark::State &state) {
    const long n = state.range(0);
    const fs::path dir = LibraryOf(state, n);
    if (dir.empty())
        return;
    for (auto _ : state) {
        SideResult ours = vlbench::InChild([&]() -> long {
            auto db = vlbench::OpenNativeShared((dir / "Refs").string());
            std::vector<uint32_t> records;
            if (!db || CollectRecordNumbers(*db, 1, records) != 0)
                return -1;
            return long(records.size());
        });
        SideResult sqlite = vlbench::InChild([&]() -> long {
            vlbench::SqliteReferences db((dir / "refs.sqlite").string(), false);
            vlbench::SqliteStatement all(db.Db(), "SELECT rec FROM refs ORDER BY sortkey, rec");
            long rows = 0;
            while (all.Ok() && sqlite3_step(all) == SQLITE_ROW)
                ++rows;
            return rows;
        });
        if (ours.found != sqlite.found) {
            vlbench::Disagree(state, "the sorted lists differ in length");
            return;
        }
        Record(state, "whole list in sort order " + vlbench::SizeName(n) + " / SQLite", "-", ours, sqlite);
    }
}

void BM_Export(benchmark::State &state) {
    const long n = state.range(0);
    const fs::path dir = vlbench::CachedLibrary(n);
    const std::string exe = (vlbench::BuildFolder() / "bin" / "vl-export").string();
    if (dir.empty() || std::system("command -v sqlite3 > /dev/null 2>&1") != 0) {
        state.SkipWithError("no cached library or no sqlite3 shell");
        return;
    }
    const std::string out = Scratch() + "/export.txt", log = Scratch() + "/export.log";
    for (auto _ : state) {
        std::error_code ec;
        fs::remove(out, ec); // vl-export keeps a file that is there
        SideResult ours = vlbench::RunProgram({exe, "--format", "tab", (dir / "Refs").string(), out}, log);
        SideResult sqlite =
            vlbench::RunProgram({"sqlite3", "-readonly", "-separator", "\t", (dir / "refs.sqlite").string(),
                                 "SELECT refid, authors, year, title, journal, volume, issue, pages, "
                                 "keywords, abstract FROM refs;"},
                                Scratch() + "/sqlite-export.txt");
        Record(state, "export " + vlbench::SizeName(n) + " (tab) / sqlite3", "-", ours, sqlite);
    }
}

void BM_Format(benchmark::State &state) {
    const long n = state.range(0);
    const fs::path dir = LibraryOf(state, n);
    if (dir.empty())
        return;
    // 1,000 references spread over the library, cited by their IDs.
    std::string ids;
    for (long i = 1; i <= 1000; ++i)
        ids += (i > 1 ? "," : "") + std::to_string(i * (n / 1000));
    const std::vector<std::string> argv = {(vlbench::BuildFolder() / "bin" / "vl-format").string(),
                                           "--text",
                                           "--cite",
                                           ids,
                                           std::string(VL_SCALE_STYLES) + "/Author-Date.os",
                                           (dir / "Refs.vld").string()};
    for (auto _ : state) {
        SideResult r = vlbench::RunProgram(argv, Scratch() + "/format.txt");
        if (!r.ok) {
            state.SkipWithError("vl-format failed");
            return;
        }
        RecordSeconds("vl-format 1,000 of " + vlbench::SizeName(n) + " (s)", r, "-");
    }
}

void Register() {
    std::vector<long> sizes = {100000};
    if (const char *m = std::getenv("VL_BENCH_MILLION"); m && *m && std::string(m) != "0")
        sizes.push_back(1000000);
    for (long n : sizes) {
        vlbench::RegisterRuns("BM_StartUp", BM_StartUp, 5)->Arg(n);
        for (int what = 0; what < 3; ++what)
            vlbench::RegisterRuns("BM_Open", BM_Open, 5)->Args({n, what});
        vlbench::RegisterRuns("BM_Import", BM_Import, 3)->Arg(n);
        vlbench::RegisterRuns("BM_BusImport", BM_BusImport, 3)->Arg(n);
        vlbench::RegisterRuns("BM_ChecksAlone", BM_ChecksAlone, 1)->Arg(n);
        vlbench::RegisterRuns("BM_BatchDuplicates", BM_BatchDuplicates, 1)->Arg(n);
        using Bench = void (*)(benchmark::State &);
        const std::pair<const char *, Bench> whole[] = {
            {"BM_SortedList", BM_SortedList}, {"BM_Export", BM_Export}, {"BM_Format", BM_Format}};
        for (const auto &[name, fn] : whole)
            vlbench::RegisterRuns(name, fn, 3)->Arg(n);
        for (int side = 0; side < 2; ++side)
            vlbench::RegisterRuns("BM_Search", BM_Search, 5)->Args({n, side});
    }
}

} // namespace

int main(int argc, char **argv) {
    Register();
    const int status = vlbench::RunBenchmarks(argc, argv, nullptr);
    std::printf("\n%-52s %8s %6s %10s %10s\n", "row (Vellicor's time / the other side's)", "median", "aim",
                "peak MB", "other MB");
    for (auto &[name, row] : Rows())
        std::printf("%-52s %8.2f %6s %10.0f %10.0f\n", name.c_str(), vlbench::Median(row.ratios),
                    row.aim.c_str(), row.peakA, row.peakB);
    return status;
}
