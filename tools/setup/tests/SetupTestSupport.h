// Small archives and folders for the installer's tests.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <minizip/zip.h>

namespace setup_test {

// A zip archive at `path` holding `entries` (name, bytes); a name ending in "/" is a folder.
inline void WriteZip(const std::string &path, const std::vector<std::pair<std::string, std::string>> &entries) {
    zipFile z = zipOpen64(path.c_str(), 0);
    ASSERT_NE(z, nullptr);
    for (const auto &[name, data] : entries) {
        zip_fileinfo info{};
        info.tmz_date = {0, 30, 10, 14, 5, 2021}; // 14 June 2021, 10:30
        ASSERT_EQ(zipOpenNewFileInZip64(z, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                        Z_DEFAULT_COMPRESSION, 0),
                  ZIP_OK);
        if (!data.empty()) {
            ASSERT_EQ(zipWriteInFileInZip(z, data.data(), static_cast<unsigned>(data.size())), ZIP_OK);
        }
        ASSERT_EQ(zipCloseFileInZip(z), ZIP_OK);
    }
    ASSERT_EQ(zipClose(z, nullptr), ZIP_OK);
}

inline void WriteText(const std::string &path, const std::string &text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadText(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A fresh folder under the test's temporary root, removed afterwards.
class TempTree : public ::testing::Test {
protected:
    void SetUp() override {
        root = (std::filesystem::temp_directory_path() /
                ("vl-setup-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                   .string();
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    std::string root;
};

} // namespace setup_test
