// The byte blocks of the program's three clipboard formats of references and term
// lists, written and read field by field (little-endian, nothing aligned). A text is an
// int32 length L and L bytes of the program's 8-bit character set, no terminating zero.
//
// "VL 8.00 Index Format":          int32 key kind, int32 count N, N texts.
// "VL 8.00 Reference List Format": int32 count N, N int32 record numbers.
// "VL 8.00 Reference Format":
//     0        int32 reserved (readers ignore it)
//     4*i      int32 offset of generic field i's value (i = 1..37), 0 when absent
//     152      the values of the present fields, by their field's value kind:
//                1 int32 reference type        2, 4, 5, 8 text
//                3 int32 key kind, int32 N, N texts
//                6 int16 day, int16 month, int16 year, text (free-text part)
//                7 no bytes
//                9 int32 status, int16 day, int16 month, int16 year, text
//     then     int32 record number with the source database id in the top 4 bits,
//              text: the source database's path
//
// Blocks may come from any program under the same format names, so every reader
// checks every count, length and offset against the block and refuses a damaged block
// as a whole (its outputs are then left unchanged). A block may be longer than its
// data when the slack is zero-filled (writers grow their blocks in zero-filled steps).
// Pasted data never chooses the record a caller writes: the reference reader leaves
// the reference's record number alone and hands the source's number out separately.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TDBMDataBase;
class TDBMReference;

namespace refclip {

using Bytes = std::vector<uint8_t>;

inline constexpr int kFieldSlots = 37;
inline constexpr uint32_t kValuesStart = 4 + 4 * kFieldSlots; // 152
// The most terms a repeating field holds; a longer list in a block is damage.
inline constexpr uint32_t kMaxFieldTerms = 256;

Bytes EncodeIndex(int32_t keyKind, const std::vector<std::string> &terms);
// Appends the terms to `terms` (callers pass an empty list).
bool DecodeIndex(const Bytes &block, int32_t &keyKind, std::vector<std::string> &terms);

Bytes EncodeRefList(const std::vector<uint32_t> &records);
// False (and an empty list) for a damaged block.
bool DecodeRefList(const Bytes &block, std::vector<uint32_t> &records);

// The reference by its database's definition: fields the reference type defines, in
// use and not empty; field 1 always. The trailer carries the reference's record number
// with the database's id and the database's path.
Bytes EncodeReference(const TDBMDataBase &db, const TDBMReference &ref);

// Where a pasted reference came from (as the block claims it).
struct RefSource {
    uint32_t recordNumber = 0; // with the source database id in the top 4 bits
    std::string path;
};

// Reads a block into `ref` (usually empty) by `db`'s definition: the reference type
// must be one the definition has; an existing Reference ID is kept. False for a damaged
// block or an unknown reference type, with `ref` unchanged.
bool DecodeReference(const Bytes &block, const TDBMDataBase &db, TDBMReference &ref,
                     RefSource *source = nullptr);

} // namespace refclip
