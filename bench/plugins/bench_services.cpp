// The plug-in services over a native database of 10,000 references, called through the
// service request as a plug-in calls them: reading every record by its id, searching and
// exporting the hits.
#include <benchmark/benchmark.h>

#include "AutomationTestHost.h"
#include "BenchFolder.h"
#include "BenchTitledDb.h"
#include "plugins/ServiceRequest.h"

#include <memory>
#include <string>

namespace {

using namespace KWServices;

constexpr int kReferences = 10000;

// Owns one counted interface pointer and releases it when it goes out of scope. Copying a Held
// would make both copies release the same pointer, so pass the raw `p` or the address from Out()
// instead.
template <class T> struct Held {
    T *p = nullptr;
    ~Held() { Reset(); }
    void Reset() {
        if (p)
            p->Release();
        p = nullptr;
    }
    // Out() hands over the bare address without releasing what is held, so the Held must be empty
    // at the call; call Reset() first to reuse one.
    T **Out() { return &p; }
    T *operator->() const { return p; }
};

// The program with one native database of kReferences references, opened for a plug-in.
struct Fixture {
    Fixture() : folder("plugins") {
        RegisterNativeDatabaseAccess();
        SetDatabaseSharingMode(1);
        SetAutomationHost(&host);
        path = folder.Path() + "/Refs";
        vlbench::MakeTitledNativeDatabase(path, kReferences);
        request = std::make_unique<CServiceRequestImp>(1, kHostServicesHelper);
        service = static_cast<IDatabaseService *>(request->GetService(kDatabaseService));
        service->OpenDatabase(path.c_str(), 1, database.Out());
        service->NewDatabaseList(list.Out());
        list->Add(database.p);
    }
    // The list and the database go before the request whose service made them, and the host is
    // unregistered while the `host` member still exists. Reset() leaves null pointers, so the Held
    // members' own destructors, which run after this body, release nothing twice.
    ~Fixture() {
        list.Reset();
        database.Reset();
        request.reset();
        SetAutomationHost(nullptr);
    }

    // Members are destroyed in reverse order, so the folder, declared first, outlives everything
    // that uses the files in it.
    vlbench::ScratchFolder folder;
    AutomationTestHost host;
    std::string path;
    std::unique_ptr<CServiceRequestImp> request;
    IDatabaseService *service = nullptr;
    Held<IDatabase> database;
    Held<IDatabaseList> list;
};

// Built on the first call and shared by the benchmarks. Each calls it before its timing loop, so
// making the database is not measured.
Fixture &TheFixture() {
    static Fixture fixture;
    return fixture;
}

void BM_ReadEveryRecordById(benchmark::State &state) {
    Fixture &f = TheFixture();
    for (auto _ : state) {
        Held<IRecordList> all;
        f.database->GetAllRecords(all.Out());
        int count = all->GetCount();
        for (int i = 0; i < count; ++i) {
            // Declared inside the loop so that both are empty for Out() and released after each
            // record; the releases are part of the measured time.
            Held<IString> id;
            Held<IRecord> record;
            all->GetItemId(i, id.Out());
            f.database->ReadRecord(id->Get(), record.Out());
            benchmark::DoNotOptimize(record.p);
        }
        // Assigned rather than added up, so the counter shows the records of one pass, not of all
        // iterations.
        state.counters["records"] = count;
    }
}
BENCHMARK(BM_ReadEveryRecordById)->Unit(benchmark::kMillisecond);

void BM_SearchAuthorsWithWildcard(benchmark::State &state) {
    Fixture &f = TheFixture();
    for (auto _ : state) {
        Held<IRecordList> hits;
        f.list->Search("<query><term field=\"Authors\">Author1*</term></query>", hits.Out());
        state.counters["hits"] = hits->GetCount();
    }
}
BENCHMARK(BM_SearchAuthorsWithWildcard)->Unit(benchmark::kMillisecond);

void BM_ExportAllAsTaggedText(benchmark::State &state) {
    Fixture &f = TheFixture();
    auto *exporter = static_cast<IExportService *>(f.request->GetService(kExportService));
    // The search runs once, ahead of the loop, so only the export is timed.
    Held<IRecordList> all;
    f.list->Search("<query><term field=\"Titles\">Title</term></query>", all.Out());
    for (auto _ : state) {
        Held<IString> text;
        exporter->Export(f.list.p, all.p, "<export_reflist/>", text.Out());
        state.counters["bytes"] = text.p ? text->GetLength() : 0;
    }
}
BENCHMARK(BM_ExportAllAsTaggedText)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
