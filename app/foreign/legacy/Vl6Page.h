// One page of an index tree, decoded: the leftmost child, the leaf flag and the
// items in key order. On disk a page is 1007 bytes: leftmost child, leaf flag, used
// bytes, offset of the last item, then 1000 bytes of items (key length, key, 3-byte
// data reference and, on a non-leaf page, the 16-bit child page).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace legacy {

constexpr std::size_t kPageBytes = 1007;
constexpr std::size_t kItemArea = 1000;

struct Vl6TreeItem {
    std::string key;         // at most 255 bytes
    std::uint32_t data = 0;  // 24-bit data reference
    std::uint16_t child = 0; // page holding the keys after this item; 0 on a leaf
};

struct Vl6Page {
    std::uint16_t left = 0;
    bool leaf = true;
    std::vector<Vl6TreeItem> items;

    std::size_t itemSize(const Vl6TreeItem &item) const { return item.key.size() + (leaf ? 4 : 6); }
    std::size_t used() const;
};

// Keys compare as unsigned byte strings; a prefix sorts first.
int compareKeys(std::string_view a, std::string_view b);

void encodePage(const Vl6Page &page, std::span<std::uint8_t, kPageBytes> out);
// False when the used bytes, an item's length, the last-item offset, a child link or
// the key order is out of bounds.
bool decodePage(std::span<const std::uint8_t, kPageBytes> in, Vl6Page &page);

} // namespace legacy
