// Folders of the tests' own below the system's temporary folder, and the fixture of the
// tests over the file host.
#pragma once

#include "WordModel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <unistd.h>

namespace wordproc::test {

// A fresh folder, removed with what is in it when the object goes.
class TestFolder {
public:
    TestFolder()
        : path(std::filesystem::temp_directory_path() /
               ("vl-wordproc-" + std::to_string(getpid()) + "-" + std::to_string(++Made()))) {
        std::filesystem::create_directories(path);
    }
    ~TestFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TestFolder(const TestFolder &) = delete;
    TestFolder &operator=(const TestFolder &) = delete;

    const std::filesystem::path path;

private:
    static int &Made() {
        static int made = 0;
        return made;
    }
};

// A test over the file host, with a folder of its own for the files it writes.
class FileHostTest : public ::testing::Test {
protected:
    TestFolder folder;
    const std::filesystem::path &dir = folder.path;
    std::shared_ptr<Application> app = CreateFileApplication();
};

} // namespace wordproc::test
