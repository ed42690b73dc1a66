// A file of fixed-size records as the previous native format keeps its indexes in:
// record 0 is a small header (first free record, free count, two reserved words),
// every other record is a page or a member of the free chain.
#pragma once

#include "foreign/legacy/Vl6RawFile.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace legacy {

// Page numbers are 16-bit and signed on disk, so a file holds at most this many records.
constexpr std::uint32_t kMaxRecords = 32768;

class Vl6PagedFile {
public:
    Vl6PagedFile() = default;
    ~Vl6PagedFile();
    Vl6PagedFile(const Vl6PagedFile &) = delete;
    Vl6PagedFile &operator=(const Vl6PagedFile &) = delete;

    // Creates (or truncates) the file with an empty header; the file counts as changed.
    int make(const std::string &path, std::size_t recordLength);
    // Opens an existing file; the record count comes from the file size, never from
    // the header, so a file whose last close did not happen still opens.
    int open(const std::string &path, std::size_t recordLength);
    // Writes the header when the file changed, then closes it.
    int close();
    // Writes the header when the file changed and commits the data to disk.
    int flush();

    int getRec(std::uint32_t number, std::span<std::uint8_t> out);
    int putRec(std::uint32_t number, std::span<const std::uint8_t> data);
    // Takes a record from the free chain, else appends one, and writes the data there.
    int addRec(std::uint32_t &number, std::span<const std::uint8_t> data);
    // Puts the record on the free chain.
    int deleteRec(std::uint32_t number);

    bool isOpen() const { return file_.isOpen(); }
    std::uint32_t recordCount() const { return count_; }
    std::uint32_t freeCount() const { return freeCount_; }
    int lastErrno() const { return errno_; }
    const std::string &path() const { return path_; }

private:
    int writeHeader();
    int status(int r);

    Vl6RawFile file_;
    std::string path_;
    std::size_t recLen_ = 0;
    bool changed_ = false;
    std::int32_t firstFree_ = -1;
    std::uint32_t freeCount_ = 0;
    std::uint32_t count_ = 0;
    int errno_ = 0;
};

} // namespace legacy
