// Export throughput per format (references per second, peak memory), the
// comma-delimited export against the same rows read from SQLite and written the same
// way (median ratio over repetitions), and the batch duplicate search, over a scratch
// native database of generated references.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "BatchOps.h"
#include "BenchFolder.h"
#include "BenchMain.h"
#include "CExportLo.h"
#include "ExportOutput.h"
#include "GeneratedReference.h"
#include "database/native/TZorlDataBase.h"

namespace {

long PeakRssKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

TDBMReference MakeRef(int i) {
    TDBMReference ref = vlbench::MakeGeneratedRef(
        i, "Study number " + std::to_string(i) + " of \"things\"\tand more things",
        {"Author" + std::to_string(i % 997) + ", John R", "Second, Anne"}, 1 + i % 12);
    ref.SetField(25, std::make_unique<TDBMFreeTextType>(TDBMString(std::string(400, 'a' + i % 26))));
    return ref;
}

struct Fixture {
    vlbench::ScratchFolder folder{"maintenance"};
    std::unique_ptr<TZorlDataBase> db = std::make_unique<TZorlDataBase>();
    std::vector<TDBMReference> refs;
    std::vector<uint32_t> recNums;
    explicit Fixture(int count) {
        SetSharingMode(1);
        db->SetPath(folder.Path() + "/Bench");
        if (db->Create(1) != 0)
            return;
        db->BeginWrite();
        for (int i = 0; i < count; ++i) {
            TDBMReference ref = MakeRef(i);
            TDBMRecNum rec;
            db->AddReference(rec, ref);
            refs.push_back(ref);
            recNums.push_back(rec.Get());
        }
        db->EndWrite();
    }
};

std::unique_ptr<Fixture> &SharedSlot() {
    static std::unique_ptr<Fixture> fixture;
    return fixture;
}

Fixture &Shared(int count) {
    std::unique_ptr<Fixture> &fixture = SharedSlot();
    if (!fixture || static_cast<int>(fixture->refs.size()) != count)
        fixture = std::make_unique<Fixture>(count);
    return *fixture;
}

// Exports every reference of the database in one format into memory; returns the bytes.
std::string ExportAll(Fixture &f, int format) {
    CExportMemFile out;
    CExportLo exporter;
    exporter.Init(f.db.get(), &out, format);
    // Every reference is read from the database, as an export does.
    int n = 0;
    f.db->BeginRead();
    for (uint32_t recNum : f.recNums) {
        TDBMRecNum rec(recNum);
        TDBMReference ref;
        if (f.db->ReadWholeReference(rec, ref) == 0)
            exporter.ExportReference(ref, ++n);
    }
    f.db->EndRead();
    exporter.Finish();
    const auto &bytes = out.GetBytes();
    return std::string(bytes.begin(), bytes.end());
}

void BM_Export(benchmark::State &state) {
    const int format = static_cast<int>(state.range(0));
    const int count = static_cast<int>(state.range(1));
    Fixture &f = Shared(count);
    size_t bytes = 0;
    for (auto _ : state) {
        bytes = ExportAll(f, format).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["refs/s"] =
        benchmark::Counter(double(count) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["bytes"] = double(bytes);
    state.counters["peak_rss_kb"] = double(PeakRssKb());
}
BENCHMARK(BM_Export)->ArgsProduct({{0, 1, 2, 3, 4}, {100000}})->Unit(benchmark::kMillisecond)->Iterations(1);

// The same references as rows of an SQLite table (WAL, synchronous=NORMAL) holding what the
// native database holds, typed as a program on SQLite would keep them: the type's number,
// the ID, the title, the authors one per line, year and month, the abstract. Both sides read
// every row from their database and write it as quoted CSV into memory in this process,
// the SQLite side formatting each value as the export does (the type's name, authors with
// initials, the date's month name, quotes turned to apostrophes, line breaks to blanks) into
// the same 40 columns; the two texts must be the same, else the benchmark fails. Each
// repetition times both, and the median of "ratio" (native rate / SQLite rate; above 1
// means the native export is faster) is the figure to read.
class SqliteRows {
public:
    SqliteRows(Fixture &f) {
        const std::string path = f.folder.Path() + "/rows.sqlite";
        std::remove(path.c_str());
        if (sqlite3_open(path.c_str(), &m_db) != SQLITE_OK)
            return;
        sqlite3_exec(m_db,
                     "PRAGMA journal_mode=WAL;PRAGMA synchronous=NORMAL;"
                     "CREATE TABLE refs(rec INTEGER PRIMARY KEY, type INTEGER, refid TEXT, title TEXT,"
                     " authors TEXT, year INTEGER, month INTEGER, abstract TEXT);BEGIN",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt *add = nullptr;
        sqlite3_prepare_v2(m_db,
                           "INSERT INTO refs(type, refid, title, authors, year, month, abstract)"
                           " VALUES(?,?,?,?,?,?,?)",
                           -1, &add, nullptr);
        for (const TDBMReference &ref : f.refs) {
            std::string id, title, abstract, authors;
            if (const TDBMBaseRefFieldType *v = ref.GetField(2))
                v->GetPlainText(id);
            if (const TDBMBaseRefFieldType *v = ref.GetField(3))
                v->GetPlainText(title);
            if (const TDBMBaseRefFieldType *v = ref.GetField(25))
                v->GetPlainText(abstract);
            if (const auto *list = dynamic_cast<const TDBMRepeatingSimpKeyType *>(ref.GetField(4)))
                for (int i = 0; i <= list->GetLastIndex(); ++i)
                    if (const TDBMBasicSimpKeyType *term = list->GetTerm(i))
                        authors += (authors.empty() ? "" : "\n") + std::string(term->GetText());
            int year = 0, month = 0;
            if (const auto *date = dynamic_cast<const TDBMPubDateType *>(ref.GetField(5))) {
                year = date->GetDate().GetYear();
                month = date->GetDate().GetMonth();
            }
            sqlite3_bind_int(add, 1, ref.GetRefType());
            sqlite3_bind_text(add, 2, id.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(add, 3, title.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(add, 4, authors.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(add, 5, year);
            sqlite3_bind_int(add, 6, month);
            sqlite3_bind_text(add, 7, abstract.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(add);
            sqlite3_reset(add);
        }
        sqlite3_finalize(add);
        sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(m_db,
                           "SELECT type, refid, title, authors, year, month, abstract FROM refs ORDER BY rec",
                           -1, &m_select, nullptr);
    }
    ~SqliteRows() {
        sqlite3_finalize(m_select);
        sqlite3_close(m_db);
    }
    bool Ready() const { return m_select != nullptr; }

    std::string Csv() {
        std::string csv;
        std::string value;
        auto text = [&](int column) {
            const unsigned char *t = sqlite3_column_text(m_select, column);
            return std::string_view(t ? reinterpret_cast<const char *>(t) : "",
                                    size_t(sqlite3_column_bytes(m_select, column)));
        };
        // One quoted column: quotes become apostrophes, each line break one blank.
        auto put = [&](std::string_view v, bool last) {
            csv += '"';
            for (size_t i = 0; i < v.size(); ++i) {
                const char c = v[i];
                if (c == '\r' || c == '\n') {
                    if (c == '\r' && i + 1 < v.size() && v[i + 1] == '\n')
                        ++i;
                    csv += ' ';
                } else {
                    csv += c == '"' ? '\'' : c;
                }
            }
            csv += last ? "\"" : "\",";
        };
        while (sqlite3_step(m_select) == SQLITE_ROW) {
            put(CExportLo::GetVUZTypeName(sqlite3_column_int(m_select, 0)), false);
            put(text(1), false);
            put(text(2), false);
            value.clear();
            for (std::string_view authors = text(3); !authors.empty();) {
                const size_t end = std::min(authors.find('\n'), authors.size());
                value += CExportLo::FormatAuthorInitials(TDBMString(std::string(authors.substr(0, end))));
                value += ';';
                authors.remove_prefix(std::min(authors.size(), end + 1));
            }
            put(value, false);
            value.clear();
            if (const int year = sqlite3_column_int(m_select, 4))
                value = std::to_string(year);
            if (const int month = sqlite3_column_int(m_select, 5); month >= 1 && month <= 12)
                value += std::string(" ") + TVuzDate::GetMonthName(int16_t(month), 0).c_str();
            put(value, false);
            for (int c = 5; c < kColumns; ++c)
                put(c == kAbstractColumn ? text(6) : std::string_view(), c == kColumns - 1);
            csv += "\r\n";
        }
        sqlite3_reset(m_select);
        return csv;
    }

    // The comma-delimited export's columns, and where it writes the abstract.
    static constexpr int kColumns = 40, kAbstractColumn = 27;

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_select = nullptr;
};

// Where two texts first differ, with a little of each, for the failure's message.
std::string FirstDifference(const std::string &a, const std::string &b) {
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    const size_t from = at > 40 ? at - 40 : 0;
    return "at byte " + std::to_string(at) + ": native \"" + a.substr(from, 100) + "\", SQLite \"" +
           b.substr(from, 100) + "\"";
}

void BM_CommaDelimitedAgainstSqlite(benchmark::State &state) {
    const int count = static_cast<int>(state.range(0));
    Fixture &f = Shared(count);
    SqliteRows rows(f);
    if (!rows.Ready()) {
        state.SkipWithError("SQLite table not made");
        return;
    }
    using Clock = std::chrono::steady_clock;
    double nativeSeconds = 0, sqliteSeconds = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        const std::string native = ExportAll(f, CExportLo::kCommaDelimited);
        auto t1 = Clock::now();
        const std::string sqlite = rows.Csv();
        auto t2 = Clock::now();
        if (native != sqlite) {
            const std::string what =
                "comma-delimited export: the two texts differ " + FirstDifference(native, sqlite);
            vlbench::Disagree(state, what);
            return;
        }
        nativeSeconds += std::chrono::duration<double>(t1 - t0).count();
        sqliteSeconds += std::chrono::duration<double>(t2 - t1).count();
        vlbench::RecordRatio("comma-delimited export of " + std::to_string(count) + " references",
                             std::chrono::duration<double>(t2 - t1).count() /
                                 std::chrono::duration<double>(t1 - t0).count());
    }
    const double n = double(count) * double(state.iterations());
    state.counters["native_refs/s"] = n / nativeSeconds;
    state.counters["sqlite_rows/s"] = n / sqliteSeconds;
    state.counters["ratio"] = sqliteSeconds / nativeSeconds;
}
BENCHMARK(BM_CommaDelimitedAgainstSqlite)
    ->Arg(std::getenv("VL_BENCH_REFS") ? std::max(1, std::atoi(std::getenv("VL_BENCH_REFS"))) : 100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_BatchDuplicateSearch(benchmark::State &state) {
    Fixture &f = Shared(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        BatchDuplicateResult r = RunBatchDuplicateSearch(*f.db, 1, "", "");
        benchmark::DoNotOptimize(r.groups.size());
    }
    state.counters["refs"] = double(state.range(0));
    state.counters["peak_rss_kb"] = double(PeakRssKb());
}
BENCHMARK(BM_BatchDuplicateSearch)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

// The database is closed before the program's own statics go away.
int main(int argc, char **argv) {
    const int rc = vlbench::RunBenchmarks(argc, argv, "SQLite");
    SharedSlot().reset();
    return rc;
}
