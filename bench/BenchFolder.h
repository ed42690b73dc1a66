// A private scratch folder for one benchmark program's files, made on first use and
// removed with everything in it when the program ends.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace vlbench {

class ScratchFolder {
public:
    explicit ScratchFolder(const std::string &tag)
        : fPath(
              (std::filesystem::temp_directory_path() / ("vl-bench-" + tag + "-" + std::to_string(getpid())))
                  .string()) {
        std::filesystem::create_directories(fPath);
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(fPath, ec);
    }
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;
    const std::string &Path() const { return fPath; }

private:
    std::string fPath;
};

} // namespace vlbench
