// An open file read and written at byte offsets; closed by its destructor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace legacy {

class Vl6RawFile {
public:
    Vl6RawFile() = default;
    ~Vl6RawFile() { close(); }
    Vl6RawFile(const Vl6RawFile &) = delete;
    Vl6RawFile &operator=(const Vl6RawFile &) = delete;

    // Both return 0 or the errno of the failure.
    int create(const std::string &path);
    int open(const std::string &path);
    int close();

    // 0, the errno, or -1 when the file ends before the range does.
    int readAt(std::uint64_t offset, std::span<std::uint8_t> out) const;
    int writeAt(std::uint64_t offset, std::span<const std::uint8_t> data);
    int sync();
    // The size in bytes, or -errno.
    std::int64_t size() const;
    bool isOpen() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

} // namespace legacy
