// Seeds for the open-path fuzz target, and a replay of inputs through it without libFuzzer.
//   fuzz_database_replay --make-seeds <folder>   writes the seeds
//   fuzz_database_replay <file or folder>...     runs each input through the target
//   fuzz_database_replay --self-test              both, in a scratch folder
// The seeds are a small database the program makes (references with authors, keywords and a
// journal, so that every kind of record is there) and damaged copies of it: cut at several
// points, bytes changed with fixed seeds, zeroed headers, the header and definition records
// zeroed, an index from before the last additions, a missing index, single changed index
// bytes, a changed chunk mark and a changed record kind. Each seed holds both
// files as the target reads them: the data file's length (4 bytes, little-endian), the data
// file, then the index file.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "database/native/TZorlDataBase.h"
#include "database/testsupport/ZorlPeerRefs.h"
#include "kf_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

Bytes Read(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Write(const fs::path &path, const Bytes &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

Bytes Seed(const Bytes &data, const Bytes &index) {
    Bytes seed = {uint8_t(data.size()), uint8_t(data.size() >> 8), uint8_t(data.size() >> 16),
                  uint8_t(data.size() >> 24)};
    seed.insert(seed.end(), data.begin(), data.end());
    seed.insert(seed.end(), index.begin(), index.end());
    return seed;
}

// A database of `count` references in the folder; false when the engine refused.
bool MakeDatabase(const std::string &base, int first, int last) {
    TZorlDataBase db;
    db.SetPath(TDBMString(base));
    if ((first == 1 ? db.Create(1) : db.Open(1)) != 0)
        return false;
    for (int i = first; i <= last; ++i) {
        TDBMReference ref = PeerReference("S", i);
        TDBMRecNum rec;
        if (db.AddReference(rec, ref) != 0)
            return false;
    }
    return db.Close() == 0;
}

int MakeSeeds(const fs::path &folder) {
    SetSharingMode(1);
    fs::create_directories(folder);
    std::string templ = (fs::temp_directory_path() / "vlseeds-XXXXXX").string();
    if (!::mkdtemp(templ.data()))
        return 1;
    const std::string base = templ + "/Seeds";
    KfSetStatusLogPath(templ + "/status.log");
    bool made = MakeDatabase(base, 1, 3);
    const Bytes staleIndex = Read(base + ".vlx");
    made = made && MakeDatabase(base, 4, 12);
    const Bytes data = Read(base + ".vld"), index = Read(base + ".vlx");
    KfSetStatusLogPath("");
    fs::remove_all(templ);
    if (!made || data.empty() || index.empty()) {
        std::fprintf(stderr, "the seed database could not be made\n");
        return 1;
    }
    int written = 0;
    auto put = [&](const std::string &name, const Bytes &d, const Bytes &x) {
        Write(folder / name, Seed(d, x));
        ++written;
    };
    auto cut = [](Bytes b, double fraction) {
        b.resize(size_t(double(b.size()) * fraction));
        return b;
    };
    auto zero = [](Bytes b, size_t from, size_t to) {
        for (size_t i = from; i < to && i < b.size(); ++i)
            b[i] = 0;
        return b;
    };
    auto flip = [](Bytes b, unsigned seed, int count) {
        std::mt19937 random(seed);
        for (int i = 0; i < count && !b.empty(); ++i)
            b[random() % b.size()] ^= uint8_t(1 + random() % 255);
        return b;
    };
    put("whole", data, index);
    put("index-missing", data, {});
    put("index-stale", data, staleIndex);
    put("data-header-zeroed", zero(data, 0, 128), index);
    put("index-header-zeroed", data, zero(index, 0, 128));
    put("data-start-zeroed", zero(data, 0, 1024), index);
    for (double fraction : {0.1, 0.5, 0.9}) {
        std::string at = std::to_string(int(fraction * 100));
        put("data-cut-" + at, cut(data, fraction), index);
        put("index-cut-" + at, data, cut(index, fraction));
    }
    for (unsigned seed = 1; seed <= 4; ++seed) {
        put("data-flipped-" + std::to_string(seed), flip(data, seed, 4), index);
        put("index-flipped-" + std::to_string(seed), data, flip(index, seed, 4));
    }
    // Single changed bytes: index bytes (keys out of order), a record's kind byte and the mark
    // of a chunk (the first bytes of active chunks, found by their mark).
    for (unsigned seed = 5; seed <= 10; ++seed)
        put("index-byte-" + std::to_string(seed), data, flip(index, seed, 1));
    std::vector<size_t> marks;
    for (size_t i = 1024; i + 1 < data.size(); ++i)
        if (data[i] == 0xFA && data[i + 1] == 0xFA)
            marks.push_back(i);
    if (marks.size() > 6) {
        Bytes mark = data, kind = data;
        mark[marks[marks.size() / 2]] ^= 0x40;
        kind[marks[marks.size() / 3] + 14] ^= 0x01;
        put("chunk-mark-changed", mark, index);
        put("record-kind-changed", kind, index);
    }
    std::printf("%d seeds in %s\n", written, folder.c_str());
    return 0;
}

int Replay(const fs::path &path) {
    std::vector<fs::path> inputs;
    if (fs::is_directory(path)) {
        for (const auto &entry : fs::directory_iterator(path))
            if (entry.is_regular_file())
                inputs.push_back(entry.path());
    } else {
        inputs.push_back(path);
    }
    for (const fs::path &input : inputs) {
        Bytes bytes = Read(input);
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    std::printf("%zu input(s) replayed from %s\n", inputs.size(), path.c_str());
    return inputs.empty() ? 1 : 0;
}

} // namespace

int main(int argc, char **argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "--make-seeds")
        return MakeSeeds(args[1]);
    if (args.size() == 1 && args[0] == "--self-test") {
        std::string templ = (fs::temp_directory_path() / "vlreplay-XXXXXX").string();
        if (!::mkdtemp(templ.data()))
            return 1;
        int rc = MakeSeeds(fs::path(templ) / "seeds");
        if (rc == 0)
            rc = Replay(fs::path(templ) / "seeds");
        fs::remove_all(templ);
        return rc;
    }
    if (args.empty() || args[0].rfind("--", 0) == 0) {
        std::fprintf(stderr, "usage: %s --make-seeds <folder> | --self-test | <input>...\n", argv[0]);
        return 2;
    }
    for (const std::string &input : args)
        if (int rc = Replay(input))
            return rc;
    return 0;
}
