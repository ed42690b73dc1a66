// The fixture of the tests over the file host: the host, and a folder of the test's own for
// the files it writes, removed after the test.
#pragma once

#include "VlTestSupport.h"
#include "WordModel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace wordproc::test {

class FileHostTest : public ::testing::Test {
protected:
    vltest::TempDir folder;
    const std::filesystem::path dir{folder.path()};
    std::shared_ptr<Application> app = CreateFileApplication();
};

} // namespace wordproc::test
