// Native database rates: definition images parsed and written, header records encoded and
// decoded, the header written to disk through a write bracket, records added and read back
// by number through the record-number index, and a database opened and closed.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "BenchMedian.h"
#include "database/native/TZorlDBMDbDef.h"
#include "database/native/TZorlDataBase.h"
#include "database/native/ZorlHeaderRecord.h"
#include "database/native/ZorlRecords.h"

namespace {

// The scratch folder of this run, removed when the program ends.
const vlbench::ScratchFolder gScratch{"db"};

// The names passed here differ from benchmark to benchmark, so their databases lie side by side in
// the one folder without sharing files.
std::string ScratchBase(const char *name) {
    return gScratch.Path() + "/" + name;
}

// Makes `db` a new empty database of the scratch folder; false (the benchmark skipped)
// when it cannot be made.
bool CreateScratch(TZorlDataBase &db, const char *name, benchmark::State &state) {
    // Set through a free function and not on `db`, so it stays in force after this call:
    // BM_OpenClose opens its second database without setting it again.
    SetSharingMode(1);
    db.SetPath(ScratchBase(name));
    // Google Benchmark may call a benchmark function several times while it looks for an iteration
    // count, each time with the same name, so the files of the earlier call go first.
    db.DeleteFiles();
    if (db.Create(4) == 0)
        return true;
    // SkipWithError does not leave the benchmark function, so a caller must return when it gets
    // false.
    state.SkipWithError("create failed");
    return false;
}

void BM_ParseDefinitionImage(benchmark::State &state) {
    TZorlDBMDbDef def(nullptr, nullptr);
    const std::vector<uint8_t> &image = ZorlBuiltInDefinitionImage();
    for (auto _ : state) {
        int code = 0;
        def.ParseImage(image.data(), image.size(), code);
        benchmark::DoNotOptimize(code);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(image.size()));
}
BENCHMARK(BM_ParseDefinitionImage);

void BM_WriteDefinitionImage(benchmark::State &state) {
    TZorlDBMDbDef def(nullptr, nullptr);
    def.LoadBuiltIn();
    std::vector<uint8_t> image;
    for (auto _ : state) {
        int code = 0;
        def.WriteImage(image, code);
        benchmark::DoNotOptimize(image.data());
    }
    // Read after the loop, since the image is empty until the first write; the size of the last
    // image stands for every iteration.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(image.size()));
}
BENCHMARK(BM_WriteDefinitionImage);

void BM_HeaderCodec(benchmark::State &state) {
    TZorlHeaderBlock h;
    h.author = "Author";
    h.subject = "Subject";
    h.fonts = {RTFFontEntry{2, 0x10, 2, "Symbol"}, RTFFontEntry{0, 0x20, 2, "Arial"}};
    for (uint32_t i = 1; i <= 100; ++i) {
        TZorlChangeLogEntry e;
        e.sequence = i;
        e.recNum = i;
        h.changes.AddTail(e);
    }
    std::vector<uint8_t> image;
    for (auto _ : state) {
        EncodeZorlHeader(h, 1, image);
        // A new block for each pass, so nothing decoded earlier is in it; making and destroying it
        // is part of the time, and one item is an encode and a decode together.
        TZorlHeaderBlock back;
        benchmark::DoNotOptimize(DecodeZorlHeader(image.data(), image.size(), 1, back));
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_HeaderCodec);

void BM_HeaderWriteBracket(benchmark::State &state) {
    TZorlDataBase db;
    if (!CreateScratch(db, "HeaderWrites", state))
        return;
    for (auto _ : state) {
        // Nothing is changed inside the bracket, so the time is that of the bracket alone.
        db.BeginWrite();
        db.EndWrite();
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_HeaderWriteBracket);

void BM_AddAndReadRecords(benchmark::State &state) {
    TZorlDataBase db;
    if (!CreateScratch(db, "Records", state))
        return;
    int seq = db.GetFileNumber(TZorlDataBase::kSeqIndex);
    int data = db.GetFileNumber(TZorlDataBase::kDataFile);
    std::vector<char> image(200, 'x');
    // Kept across iterations, so that each read is handed the buffer and size the last one left.
    char *buffer = nullptr;
    int size = -1, length = 0;
    for (auto _ : state) {
        uint32_t rec = 0;
        AddSerialRecord(seq, data, rec, kZorlRecReference);
        // The record number goes in the first four bytes, lowest byte first: record 258 gives 2,
        // 1, 0, 0. It can only be filled in once AddSerialRecord has run.
        for (int i = 0; i < 4; ++i)
            image[size_t(i)] = char(rec >> (8 * i));
        image[4] = char(kZorlRecReference);
        WriteDataRecord(seq, data, image.data(), rec, int(image.size()));
        ReadDataRecord(seq, data, rec, buffer, size, length);
    }
    delete[] buffer;
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_AddAndReadRecords);

void BM_OpenClose(benchmark::State &state) {
    {
        // The block ends this object's life before the loop opens the same files through another
        // one.
        TZorlDataBase made;
        if (!CreateScratch(made, "OpenClose", state))
            return;
    }
    TZorlDataBase db;
    db.SetPath(ScratchBase("OpenClose"));
    for (auto _ : state) {
        db.Open(4);
        db.Close();
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_OpenClose);

} // namespace

// Closes the databases references_bench.cpp holds, while everything they call on is alive.
void ReleaseReferencePairs();

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    ReleaseReferencePairs();
    // The ratios are recorded while the benchmarks run, so they can be printed only after them.
    vlbench::PrintMedianRatios("SQLite");
    benchmark::Shutdown();
    return vlbench::ExitStatus();
}
