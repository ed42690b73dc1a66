// The byte codec of transfer index files (".TRF"): named reference indexes kept across
// runs. The file is checked in one place here; the transfer index system decides what the
// slots and references mean.
//
// Layout (all integers little-endian):
//
//   order  field        form                                   value
//   1      header text  archive string                         " YeS ThIs iS A TrAnSfEr iNdEx"
//   2      version      archive string                         " 8.00"
//   3      index name   archive string                         the user's name for the index
//   4      slot table   32 x { int32 referenced,               slot 0 first
//                              archive string database path,
//                              int32 database kind }
//   5      references   0..n x { uint8 slot, uint32 record }   up to the end of the file
//
// Archive string: a length byte below 255; else 0xFF and a 16-bit length below 0xFFFE;
// else 0xFF, 0xFFFF and a 32-bit length; then that many single-byte characters. A reader
// also accepts the wide form (0xFF, 0xFFFE, then a length prefix as above counting UTF-16
// units); the writer never produces it.
//
// Contract: pure functions over byte strings; no exceptions. Thread-compatible.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace trf {

inline constexpr const char *kHeaderText = " YeS ThIs iS A TrAnSfEr iNdEx";
inline constexpr const char *kVersionText = " 8.00";
inline constexpr int kSlotCount = 32;

struct SlotRecord {
    int32_t referenced = 0;
    std::string path;
    int32_t kind = 0;
};

struct Reference {
    uint8_t slot = 0;
    uint32_t recNum = 0;
};

struct FileImage {
    std::string name;
    std::array<SlotRecord, kSlotCount> slots;
    std::vector<Reference> references;
};

// How far a read got.
enum class ReadResult {
    kOk,         // header, slots and every whole reference were read
    kNotAnIndex, // the header text or the version differs: not a transfer index
    kTruncated,  // the file ends inside the header, the name or the slot table
};

void PutString(std::string &out, const std::string &text);
// Reads a string at `pos`; false (pos unchanged) when the bytes end first.
bool GetString(const std::string &in, size_t &pos, std::string &text);

std::string Encode(const FileImage &image);
// Reads a whole file image. References end with the file; a partial reference at the end
// is dropped. With `headerOnly` only fields 1 to 3 are read.
ReadResult Decode(const std::string &bytes, FileImage &image, bool headerOnly = false);

} // namespace trf
