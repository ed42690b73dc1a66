// Stress runs of writing to a shared database as the program does (sharing mode 2, opened as
// allowed): 10,000 references one write bracket each and in one bracket, an import of a
// generated 10,000-reference VUZ file, and two processes adding 2,000 each at the same time.
// Each run reads every reference back and runs the database's structure check; a failure
// ends the run with an error. Run by hand: bench_shared_write [--benchmark_filter=...].
// The program starts itself again with "--child <base> <prefix> <count>" as the second
// process.
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "BenchMain.h"
#include "BenchNativeOpen.h"
#include "CapParse.h"
#include "CapShippedFilters.h"
#include "database/native/TZorlDataBase.h"
#include "database/native/TZorlLockFile.h"
#include "database/native/TZorlTransaction.h"
#include "database/testsupport/ZorlPeerRefs.h"

namespace {

// Set from argv[0] in main and passed to execl in TwoProcesses. execl does not search PATH, so the
// program has to be started by a path that leads to its own file.
std::string gSelf;

// Declared before the database in each run, so the database object is destroyed first and its
// folder is removed after it.
struct Scratch {
    std::filesystem::path dir;
    Scratch() {
        std::string templ = (std::filesystem::temp_directory_path() / "vl-shared-XXXXXX").string();
        dir = ::mkdtemp(templ.data()) ? templ : std::string("/tmp");
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// Opens no write bracket of its own, so the caller decides whether one surrounds the whole batch.
// Numbers run from 1 to count. The first non-zero answer ends the batch with a text such as "add
// 17 answered 5", and an empty string means that all were added.
std::string AddAll(TZorlDataBase &db, const std::string &prefix, int count) {
    for (int i = 1; i <= count; ++i) {
        TDBMReference ref = PeerReference(prefix, i);
        TDBMRecNum rec;
        if (int rc = db.AddReference(rec, ref))
            return "add " + std::to_string(i) + " answered " + std::to_string(rc);
    }
    return std::string();
}

// Expects numbers 1 to count under the prefix, as AddAll writes them. An empty answer means that
// they read back correctly and the structure check passed.
std::string CheckAll(TZorlDataBase &db, const std::string &prefix, int count) {
    if (int rc = db.BeginRead())
        return "read bracket " + std::to_string(rc);
    std::string wrong;
    // Stops at the first reference that differs, so that message is the one reported.
    for (int i = 1; i <= count && wrong.empty(); ++i)
        wrong = CheckPeerReference(db, prefix, i);
    // Ends the bracket before the result is looked at, so a mismatch does not leave it open. The
    // structure check below then runs outside it.
    db.EndRead();
    if (!wrong.empty())
        return wrong;
    std::string problem;
    if (int rc = db.VerifyFiles(&problem))
        return "structure check " + std::to_string(rc) + ": " + problem;
    return std::string();
}

// The measured time covers the whole run: creating the database, adding the references and
// checking them.
void OneBracketEach(benchmark::State &state) {
    for (auto _ : state) {
        Scratch s;
        auto db = vlbench::NewNativeShared((s.dir / "Each").string());
        std::string wrong = db ? AddAll(*db, "E", int(state.range(0))) : "open failed";
        if (wrong.empty())
            wrong = CheckAll(*db, "E", int(state.range(0)));
        if (!wrong.empty())
            state.SkipWithError(wrong.c_str());
    }
}

void OneBracket(benchmark::State &state) {
    for (auto _ : state) {
        Scratch s;
        auto db = vlbench::NewNativeShared((s.dir / "One").string());
        std::string wrong = db ? std::string() : "open failed";
        int rc = 0;
        if (wrong.empty())
            db->GetTransactionHandler()->BeginWrite(&rc);
        // The references are added only if the bracket was opened. Each step tests wrong first, so
        // the earliest error is the one reported.
        if (wrong.empty() && rc == 0)
            wrong = AddAll(*db, "O", int(state.range(0)));
        // Also runs after a failed add, so that the bracket does not stay open.
        if (db)
            db->GetTransactionHandler()->EndWrite(&rc);
        if (wrong.empty() && rc)
            wrong = "write bracket " + std::to_string(rc);
        if (wrong.empty())
            wrong = CheckAll(*db, "O", int(state.range(0)));
        if (!wrong.empty())
            state.SkipWithError(wrong.c_str());
    }
}

// The generated fields follow from i alone. Reference 7 gets four authors (7 % 4 = 3, so a runs
// from 0 to 3) numbered 35 to 38, Journal 7, year 1907 and keyword 7. Id and title come from the
// PeerRef helpers with the prefix that CheckAll is given later.
void Import(benchmark::State &state) {
    const int count = int(state.range(0));
    for (auto _ : state) {
        Scratch s;
        std::string file = (s.dir / "many.vuz").string();
        {
            // The stream lives in its own block, so it is flushed and closed before ImportFile
            // reads the file.
            std::ofstream out(file, std::ios::binary);
            for (int i = 1; i <= count; ++i) {
                out << "TY  - JOUR\r\nID  - " << PeerRefId("I", i) << "\r\n";
                // Gives one to four authors. Since a stays below 5, i * 5 + a never gives two
                // references the same author number.
                for (int a = 0; a <= i % 4; ++a)
                    out << "A1  - IAuthor" << (i * 5 + a) << ", A.\r\n";
                out << "T1  - " << PeerRefTitle("I", i) << "\r\nJF  - Journal " << i % 25 << "\r\nY1  - "
                    << 1900 + i % 120 << "///\r\nKW  - keyword " << i % 60 << "\r\nER  - \r\n\r\n";
            }
        }
        CCapService filter;
        std::string wrong;
        // The filter is found relative to this source file's path at compile time, so the source
        // tree must still be there when the program runs.
        if (filter.Load(
                (std::filesystem::path(__FILE__).parent_path() / "../../content/Import" / kVuzFilterFile)
                    .string()) != 0)
            wrong = "filter not loaded";
        auto db = wrong.empty() ? vlbench::NewNativeShared((s.dir / "Import").string()) : nullptr;
        if (wrong.empty() && !db)
            wrong = "open failed";
        CCapParse parse;
        if (wrong.empty() && parse.ImportFile(file, &filter, db.get()) != 0)
            wrong = "import failed";
        // Catches records that were left out although ImportFile answered 0.
        if (wrong.empty() && parse.Imported() != count)
            wrong = "imported " + std::to_string(parse.Imported());
        if (wrong.empty())
            wrong = CheckAll(*db, "I", count);
        if (!wrong.empty())
            state.SkipWithError(wrong.c_str());
    }
}

void TwoProcesses(benchmark::State &state) {
    const int count = int(state.range(0));
    for (auto _ : state) {
        Scratch s;
        std::string base = (s.dir / "Two").string();
        auto db = vlbench::NewNativeShared(base);
        std::string wrong = db ? std::string() : "open failed";
        // Stays -1 if the open failed, so neither the child branch nor the wait below is taken.
        pid_t child = wrong.empty() ? ::fork() : -1;
        if (child == 0) {
            // The child goes straight on to exec and does not use the database object it got
            // through the fork. It opens the database anew in Child.
            std::string n = std::to_string(count);
            ::execl(gSelf.c_str(), gSelf.c_str(), "--child", base.c_str(), "B", n.c_str(),
                    static_cast<char *>(nullptr));
            ::_exit(127);
        }
        if (wrong.empty())
            wrong = AddAll(*db, "A", count);
        // The wait comes even if the parent's own adds failed, so the child has ended before the
        // folder is removed.
        int status = 0;
        if (child > 0)
            ::waitpid(child, &status, 0);
        if (wrong.empty() && (!WIFEXITED(status) || WEXITSTATUS(status) != 0))
            wrong = "the second process failed";
        // Both prefixes are checked only after the child has ended: 2,000 references under A and
        // 2,000 under B in the same database.
        if (wrong.empty())
            wrong = CheckAll(*db, "A", count);
        if (wrong.empty())
            wrong = CheckAll(*db, "B", count);
        if (!wrong.empty())
            state.SkipWithError(wrong.c_str());
    }
}

// The second process: adds its references, checks them and the structure, answers by its
// exit code.
int Child(const std::string &base, const std::string &prefix, int count) {
    auto db = vlbench::OpenNativeShared(base);
    std::string wrong = db ? AddAll(*db, prefix, count) : "open failed";
    // The parent may still be adding its own references now, so this check can run beside another
    // writer.
    if (wrong.empty())
        wrong = CheckAll(*db, prefix, count);
    if (db)
        db->Close();
    if (!wrong.empty())
        std::fprintf(stderr, "second process: %s\n", wrong.c_str());
    return wrong.empty() ? 0 : 1;
}

} // namespace

// The argument arrives as state.range(0). One iteration is one complete run on a new database.
BENCHMARK(OneBracketEach)->Arg(10000)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(OneBracket)->Arg(10000)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(Import)->Arg(10000)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(TwoProcesses)->Arg(2000)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char **argv) {
    gSelf = argv[0];
    // Set before the branch so that it holds in both processes. 120,000 ms lets either one wait up
    // to two minutes for a lock.
    TZorlLockFile::SetWaitLimitMs(120000);
    // Must come before RunBenchmarks, or the second process would start the benchmarks instead of
    // adding its references. Five arguments are the program, "--child", base, prefix and count.
    if (argc == 5 && std::string(argv[1]) == "--child")
        return Child(argv[2], argv[3], std::atoi(argv[4]));
    return vlbench::RunBenchmarks(argc, argv, nullptr);
}
