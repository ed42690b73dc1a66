// Shared helpers of the native database tests: a scratch folder per test and small file
// utilities.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "database/native/TZorlDataBase.h"

// Gives a test a new folder that is removed with all its contents when the ZorlScratch object goes
// out of scope. Path only joins a name to that folder and creates nothing. ReadAll and WriteAll
// move whole files as raw bytes, so a file can be read, changed and written back.
class ZorlScratch {
public:
    ZorlScratch() {
        std::string templ = (std::filesystem::temp_directory_path() / "zorl-XXXXXX").string();
        char *made = ::mkdtemp(templ.data());
        fDir = made ? made : templ;
    }
    ~ZorlScratch() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(fDir, ec);
    }
    const std::string &Dir() const { return fDir; }
    std::string Path(const std::string &name) const { return fDir + "/" + name; }

private:
    std::string fDir;
};

inline bool FileExists(const std::string &path) {
    return std::filesystem::exists(path);
}

inline std::vector<uint8_t> ReadAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Makes an empty native database at `base`, created for exclusive use and closed.
inline void CreateEmptyDatabase(const std::string &base) {
    TZorlDataBase made;
    made.SetPath(base);
    // A failed ASSERT_EQ leaves only this function; the calling test runs on unless it checks
    // HasFatalFailure.
    ASSERT_EQ(made.Create(TDBMDataBase::kReadWriteExclusive), 0);
    ASSERT_EQ(made.Close(), 0);
}

inline void WriteAll(const std::string &path, const std::vector<uint8_t> &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}
