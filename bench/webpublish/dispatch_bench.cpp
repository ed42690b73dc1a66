// SearchAndReturnIDs over a native database of 10,000 references: the whole internal
// request (reading the envelope, resolving the published name, the host's search and
// sort, filtering by database, writing the reply) against the same search made straight
// through the plug-in services (search, sort, the first record ids). Both sides must
// count the same hits; the dispatcher's run prints requests per second, the 95th
// percentile and its time relative to the direct search (the protocol's cost).
#include "BenchFolder.h"
#include "BenchTitledDb.h"
#include "CSOAPDispatch.h"
#include "database/access/CDBHDatabase.h"
#include "database/access/CDBHDatabaseKinds.h"
#include "plugins/ServiceRequest.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace KWServices;
using vl::wpplugin::Ref;

// Times one search by two routes over a shared fixture, which makes the database once and holds
// both an open database list for the service calls and a dispatcher with a ready-made envelope.
// The direct benchmark leaves its hit count and mean time in the fixture, and the request
// benchmark reads them back, so it has to run second to check its count and give a ratio. Each
// iteration is also timed by hand and kept, because a percentile needs the single times and not
// their sum.
constexpr int kReferences = 10000;
constexpr int kMaxRecords = 100;
constexpr char kQuery[] = "<query><term field=\"Authors\">Author1*</term></query>";
constexpr char kSort[] = "<recordlist_sort><key id=\"3\"/></recordlist_sort>";

struct Fixture {
    Fixture() : folder("wpdispatch") {
        RegisterNativeDatabaseAccess();
        SetDatabaseSharingMode(1);
        std::string path = folder.Path() + "/Refs";
        vlbench::MakeTitledNativeDatabase(path, kReferences);
        request = std::make_unique<CServiceRequestImp>(1, kHostServicesHelper);
        // The envelope asks for Refs, which is this path's file name without its extension, so the
        // two names have to change together.
        settings.instance["Published DB0"] = path + ".vld";
        vl::wpplugin::SoapEnvironment env;
        env.services.databases = static_cast<IDatabaseService *>(request->GetService(kDatabaseService));
        env.services.formats = static_cast<IFormatService *>(request->GetService(kFormatService));
        env.services.exports = static_cast<IExportService *>(request->GetService(kExportService));
        env.settings = &settings;
        dispatch = std::make_unique<vl::wpplugin::CSOAPDispatch>(env);
        env.services.databases->OpenDatabase(path.c_str(), 1, database.Out());
        env.services.databases->NewDatabaseList(list.Out());
        list->Add(database.Get());
        // The search and the sort repeat kQuery and kSort, escaped because they travel as text
        // inside the XML. A change to either constant has to be made here too, or the two
        // benchmarks time different searches; only maxRecords follows its constant by itself.
        envelope =
            "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>"
            "<m:SearchAndReturnIDs xmlns:m=\"urn:KWSoap1.0\"><version xsi:type=\"xsd:float\">1.0</version>"
            "<searchExpression>&lt;query&gt;&lt;term field=\"Authors\"&gt;Author1*&lt;/term&gt;&lt;/query&gt;"
            "</searchExpression><databaseCount>1</databaseCount><sortKey>&lt;recordlist_sort&gt;&lt;key "
            "id=\"3\"/&gt;&lt;/recordlist_sort&gt;</sortKey><maxRecords>" +
            std::to_string(kMaxRecords) +
            "</maxRecords><databaseArray><item>Refs</item></databaseArray></m:SearchAndReturnIDs>"
            "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
    }
    // The dispatcher goes first and the request last, because the request handed out the services
    // that the dispatcher holds and that opened the database and made the list. The folder,
    // declared first, is destroyed after all of them.
    ~Fixture() {
        dispatch.reset();
        list.Reset();
        database.Reset();
        request.reset();
    }

    vlbench::ScratchFolder folder;
    std::unique_ptr<CServiceRequestImp> request;
    vl::wpplugin::CMemoryPublishSettings settings;
    std::unique_ptr<vl::wpplugin::CSOAPDispatch> dispatch;
    Ref<IDatabase> database;
    Ref<IDatabaseList> list;
    std::string envelope;
    // Stays -1 until the direct benchmark has finished, so a run filtered to the request benchmark
    // alone skips the comparison, while 0 remains a count that can be compared.
    int directHits = -1;
    double directMean = 0;
};

Fixture &TheFixture() {
    static Fixture fixture;
    return fixture;
}

// Per-iteration times: the 95th percentile and the mean, in milliseconds.
struct Times {
    std::vector<double> ms;
    // Sorts the times in place and takes the one at 95% of their number: of 200 times that is
    // index 190, the 191st smallest. A single time gives index 0.
    double P95() {
        std::sort(ms.begin(), ms.end());
        return ms.empty() ? 0 : ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.95))];
    }
    double Mean() const {
        double sum = 0;
        for (double m : ms)
            sum += m;
        return ms.empty() ? 0 : sum / double(ms.size());
    }
};

double Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void Report(benchmark::State &state, Times &times, int hits) {
    state.counters["hits"] = hits;
    state.counters["requests_per_s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["p95_ms"] = times.P95();
}

void BM_SearchDirectThroughServices(benchmark::State &state) {
    Fixture &f = TheFixture();
    Times times;
    int hits = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        Ref<IRecordList> found;
        f.list->Search(kQuery, found.Out());
        hits = found->GetCount();
        found->Sort(kSort);
        for (int i = 0; i < std::min(hits, kMaxRecords); ++i) {
            Ref<IString> id;
            found->GetItemId(i, id.Out());
            benchmark::DoNotOptimize(id.Get());
        }
        times.ms.push_back(Since(start));
    }
    f.directHits = hits;
    f.directMean = times.Mean();
    Report(state, times, hits);
}
// Benchmarks run in the order they are registered, which puts this one ahead of the request that
// needs its figures.
BENCHMARK(BM_SearchDirectThroughServices)->Unit(benchmark::kMillisecond);

void BM_SearchAndReturnIDsRequest(benchmark::State &state) {
    Fixture &f = TheFixture();
    Times times;
    int hits = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        std::string reply = f.dispatch->SoapHandler(f.envelope);
        // The time is taken before the reply is searched for its count, so the check costs the
        // dispatcher nothing.
        times.ms.push_back(Since(start));
        size_t at = reply.find("<SOAPSDK4:count>");
        if (at == std::string::npos) {
            state.SkipWithError("the request failed");
            return;
        }
        // 16 is the length of the tag just found, so atoi starts right after it and stops at the
        // first character that is no digit.
        hits = std::atoi(reply.c_str() + at + 16);
    }
    if (f.directHits >= 0 && hits != f.directHits)
        state.SkipWithError("the request and the direct search count different hits");
    Report(state, times, hits);
    if (f.directMean > 0)
        state.counters["ratio_to_direct"] = times.Mean() / f.directMean;
}
BENCHMARK(BM_SearchAndReturnIDsRequest)->Unit(benchmark::kMillisecond);

} // namespace
