// Index trees of the previous native format at 100,000 keys, and opening a database
// of 20,000 references followed by a walk that reads every one of them.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchFolder.h"
#include "foreign/legacy/LegacyCodes.h"
#include "foreign/legacy/Vl6Database.h"
#include "foreign/legacy/Vl6Index.h"

namespace {

constexpr int kKeys = 100000;

// 7919 shares no factor with 100,000, so n from 0 to 99,999 gives each number once, in scattered
// order: 1 gives 7919, 13 gives 102,947 % 100,000 = 2947. The largest product, about 792 million,
// still fits an int.
std::string KeyOf(int n) {
    return "AUTHOR " + std::to_string((n * 7919) % kKeys) + ", A.";
}

void BM_TreeInsert(benchmark::State &state) {
    vlbench::ScratchFolder folder("legacy-insert");
    for (auto _ : state) {
        // Declared before the index that is built on it, so it is destroyed after it. Being new in
        // each iteration, it carries no pages over from the last one.
        legacy::Vl6PageCache cache;
        legacy::Vl6Index index(cache);
        index.make(folder.Path() + "/keys.idx");
        std::uint16_t page = 0;
        index.makeTree(page);
        for (int n = 0; n < kKeys; ++n)
            index.addKey(static_cast<std::uint32_t>(n), KeyOf(n));
        // Closing is inside the timed part, so its cost counts towards the insert rate.
        index.close();
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_TreeInsert)->Unit(benchmark::kMillisecond);

// The full tree that the find, walk and delete benchmarks start from. The constructor closes the
// index, so each of them opens the file with a cache of its own.
struct FilledTree {
    vlbench::ScratchFolder folder{"legacy-tree"};
    // Members are initialised in declaration order, so folder must stay above path.
    std::string path = folder.Path() + "/keys.idx";
    FilledTree() {
        legacy::Vl6PageCache cache;
        legacy::Vl6Index index(cache);
        index.make(path);
        std::uint16_t page = 0;
        index.makeTree(page);
        for (int n = 0; n < kKeys; ++n)
            index.addKey(static_cast<std::uint32_t>(n), KeyOf(n));
        index.close();
    }
};

FilledTree &Tree() {
    // Filled on the first call. The callers make that call before their loop or while the timer is
    // paused, so the 100,000 inserts are not counted there.
    static FilledTree tree;
    return tree;
}

void BM_TreeFind(benchmark::State &state) {
    legacy::Vl6PageCache cache;
    legacy::Vl6Index index(cache);
    index.open(Tree().path);
    index.selectTree(1);
    int n = 0;
    for (auto _ : state) {
        std::uint32_t ref = 0;
        benchmark::DoNotOptimize(index.findKey(ref, KeyOf(n)));
        // Wraps from 99,999 to 0, so each lookup is for a key that was inserted, however many
        // iterations run. Making the key text is part of the time.
        n = (n + 1) % kKeys;
    }
    state.SetItemsProcessed(state.iterations());
    index.close();
}
BENCHMARK(BM_TreeFind);

void BM_TreeWalk(benchmark::State &state) {
    legacy::Vl6PageCache cache;
    legacy::Vl6Index index(cache);
    index.open(Tree().path);
    index.selectTree(1);
    for (auto _ : state) {
        std::uint32_t ref = 0;
        std::string key;
        // The previous pass ended at the last key, so the position has to be reset before walking
        // again.
        index.clearKey();
        while (index.nextKey(ref, key) == legacy::kOk) {
        }
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
    index.close();
}
BENCHMARK(BM_TreeWalk)->Unit(benchmark::kMillisecond);

void BM_TreeDeleteAndReinsert(benchmark::State &state) {
    vlbench::ScratchFolder folder("legacy-delete");
    for (auto _ : state) {
        // Copying and opening are not timed. The work is done on a copy because deleting changes
        // the file, and the shared tree must stay full for the other benchmarks.
        state.PauseTiming();
        std::filesystem::copy_file(Tree().path, folder.Path() + "/keys.idx",
                                   std::filesystem::copy_options::overwrite_existing);
        legacy::Vl6PageCache cache;
        legacy::Vl6Index index(cache);
        index.open(folder.Path() + "/keys.idx");
        index.selectTree(1);
        state.ResumeTiming();
        // Deletes the 50,000 keys of even n, then adds them back with the same reference numbers.
        // Together that is the 100,000 operations counted below.
        for (int n = 0; n < kKeys; n += 2) {
            std::uint32_t ref = 0;
            index.deleteKey(ref, KeyOf(n));
        }
        for (int n = 0; n < kKeys; n += 2)
            index.addKey(static_cast<std::uint32_t>(n), KeyOf(n));
        index.close();
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_TreeDeleteAndReinsert)->Unit(benchmark::kMillisecond);

// 20,000 references with a title, two authors, a journal, a year and an abstract,
// stored with their index entries as the engine writes them.
const std::string &Database() {
    // Static, like the path made from it, so the folder object lasts as long as the path that
    // later calls return.
    static vlbench::ScratchFolder folder("legacy-db");
    static const std::string path = [] {
        std::string p = legacy::Vl6Database::folderOf(folder.Path(), "Big");
        const legacy::Vl6Definitions defs = legacy::Vl6Definitions::standard();
        legacy::Vl6Database::create(p, &defs);
        legacy::Vl6Database db;
        db.open(p);
        for (int n = 0; n < 20000; ++n) {
            // A reference to the database's own current record. It is filled in place, and
            // addRecord below stores it without being handed a record.
            legacy::Vl6RefRecord &r = db.current();
            db.clearRecord();
            r.field(1) = legacy::allocValue(legacy::kKindType);
            // Has to come before the lines below, which write through fields that this function
            // does not allocate itself.
            db.completeRecord(r, 1);
            r.field(3)->text = "A study of item " + std::to_string(n) + " in its natural setting";
            // The remainders make names recur, as in a real collection: references 0, 3000 and
            // 6000 share Author 0, and each of the 200 journals gets 100 references.
            r.field(4)->terms = {{"Author " + std::to_string(n % 3000) + ", A.", legacy::kNilId, 1},
                                 {"Writer " + std::to_string(n % 700) + ", B.", legacy::kNilId, 2}};
            r.field(11)->journal.text = "Journal " + std::to_string(n % 200);
            // Years run from 1950 to 2019, well within 16 bits.
            r.field(5)->date.year = static_cast<std::int16_t>(1950 + n % 70);
            legacy::appendLine(*r.field(7), "An abstract that runs for a line of text about the item.");
            std::uint32_t id = 0;
            db.addRecord(id);
        }
        db.close();
        return p;
    }();
    return path;
}

void BM_OpenAndRead20000References(benchmark::State &state) {
    // Builds the database before the loop on first use, so only opening, reading and closing are
    // timed.
    const std::string &path = Database();
    for (auto _ : state) {
        legacy::Vl6Database db;
        db.open(path);
        std::vector<std::uint32_t> ids;
        db.recordIds(ids);
        legacy::Vl6RefRecord rec;
        for (std::uint32_t id : ids) {
            db.loadReference(rec, id);
            // The same record object serves every id, so it is released before the next load.
            db.releaseRecord(rec);
        }
        db.close();
    }
    state.SetItemsProcessed(state.iterations() * 20000);
}
BENCHMARK(BM_OpenAndRead20000References)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
