// Shared helpers of the foreign-database tests: a private cache folder,
// temporary files, the hand-written hex fixtures and the dump of a database.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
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
    std::string fDir;
};

} // namespace foreigntest
