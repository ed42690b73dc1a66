// Shared helpers of the foreign-database tests: a private cache folder,
// temporary files, the hand-written hex fixtures and the dump of a database.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "foreign/ForeignDump.h"
#include "foreign/TAlienFrame.h"

namespace foreigntest {

// Reads a hex fixture: "@offset", "size N", hex bytes, "#" comments.
inline std::string ReadHexFixture(const std::string &path) {
    std::ifstream in(path);
    EXPECT_TRUE(in) << path;
    std::string out, line;
    size_t at = 0;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string w;
        while (words >> w) {
            if (w == "size") {
                words >> w;
                out.resize(std::stoul(w, nullptr, 0), '\0');
            } else if (w[0] == '@') {
                at = std::stoul(w.substr(1), nullptr, 0);
            } else {
                if (at >= out.size())
                    out.resize(at + 1, '\0');
                out[at++] = static_cast<char>(std::stoul(w, nullptr, 16));
            }
        }
    }
    return out;
}

// The whole dump of a sibling database (references, then keys), or "error N".
inline std::string Dump(const std::string &path, bool *fromCache = nullptr) {
    auto db = foreign::MakeForeignDatabase(path);
    EXPECT_TRUE(db);
    int rc = db->Open(TDBMDataBase::kReadOnly);
    if (rc != 0)
        return "error " + std::to_string(rc);
    if (fromCache)
        *fromCache = db->KeysFromCache();
    std::string out = foreign::DumpReferences(*db) + foreign::DumpKeys(*db);
    db->Close();
    return out;
}

// What opening the file through the adapter `Database` answers.
template <class Database> int OpenCode(const std::string &path) {
    Database db;
    db.SetPath(path);
    return db.Open(TDBMDataBase::kReadOnly);
}

// Dumps the file twice: the first dump indexes it, the second is read from the key
// cache and is the same. The first dump.
inline std::string ExpectSecondDumpFromCache(const std::string &path) {
    bool fromCache = true;
    std::string first = Dump(path, &fromCache);
    EXPECT_FALSE(fromCache);
    EXPECT_EQ(Dump(path, &fromCache), first);
    EXPECT_TRUE(fromCache);
    return first;
}

// The dump of a file whose key cache no longer fits it, so that it is indexed anew.
inline std::string DumpIndexedAnew(const std::string &path) {
    bool fromCache = true;
    std::string out = Dump(path, &fromCache);
    EXPECT_FALSE(fromCache);
    return out;
}

// A temporary folder for the files of one test, and XDG_CACHE_HOME inside it.
class TempFolder : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/vl-foreign-XXXXXX";
        fDir = ::mkdtemp(tmpl);
        ::setenv("XDG_CACHE_HOME", (fDir + "/cache").c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove_all(fDir); }
    std::string Write(const std::string &name, const std::string &bytes) {
        std::string path = fDir + "/" + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    // 300 copies of `good`, each with one to eight random bytes changed, written as
    // `name` and opened through `Database`: each opens (and is dumped whole) or fails
    // with an error, never crashes or hangs.
    template <class Database>
    void OpenRandomlyDamagedCopies(const std::string &good, const std::string &name, unsigned seed) {
        std::mt19937 rng(seed);
        for (int round = 0; round < 300; ++round) {
            std::string bad = good;
            int flips = 1 + static_cast<int>(rng() % 8);
            for (int k = 0; k < flips; ++k)
                bad[rng() % bad.size()] = static_cast<char>(rng());
            Database db;
            db.SetPath(Write(name, bad));
            if (db.Open(TDBMDataBase::kReadOnly) == 0) {
                foreign::DumpReferences(db);
                foreign::DumpKeys(db);
            }
            std::filesystem::remove_all(fDir + "/cache");
        }
    }

    std::string fDir;
};

} // namespace foreigntest
