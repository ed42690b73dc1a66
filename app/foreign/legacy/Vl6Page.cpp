/*
 * Turns the decoded form of a tree page into its fixed disk image and back. Encoding trusts its
 * caller: keys must fit the one-byte length and the items must fit the item area, which the page
 * cache checks through used() before it accepts a page. Decoding trusts nothing and returns false
 * at the first broken rule, by which time the output page may be partly filled.
 */
#include "foreign/legacy/Vl6Page.h"

#include "foreign/legacy/Vl6Bytes.h"
#include "foreign/legacy/Vl6PagedFile.h"

#include <algorithm>
#include <cstring>

namespace legacy {

std::size_t Vl6Page::used() const {
    std::size_t n = 0;
    for (const auto &item : items)
        n += itemSize(item);
    return n;
}

int compareKeys(std::string_view a, std::string_view b) {
    std::size_t n = std::min(a.size(), b.size());
    int c = n ? std::memcmp(a.data(), b.data(), n) : 0;
    if (c != 0)
        return c < 0 ? -1 : 1;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

void encodePage(const Vl6Page &page, std::span<std::uint8_t, kPageBytes> out) {
    std::fill(out.begin(), out.end(), 0);
    putU16(out.data(), page.left);
    out[2] = page.leaf ? 1 : 0;
    std::size_t off = 7, last = 0;
    for (const auto &item : page.items) {
        // The last-item offset counts from 1 within the item area, so 0 can mean an empty page. On
        // a leaf, a first key of two bytes starts at 7 and takes 1 + 2 + 3 bytes; a second item
        // then starts at 13 and gives 7.
        last = off - 6;
        out[off] = static_cast<std::uint8_t>(item.key.size());
        std::memcpy(out.data() + off + 1, item.key.data(), item.key.size());
        off += 1 + item.key.size();
        putId3(out.data() + off, item.data);
        off += 3;
        if (!page.leaf) {
            putU16(out.data() + off, item.child);
            off += 2;
        }
    }
    putU16(out.data() + 3, static_cast<std::uint16_t>(off - 7));
    putU16(out.data() + 5, static_cast<std::uint16_t>(last));
}

bool decodePage(std::span<const std::uint8_t, kPageBytes> in, Vl6Page &page) {
    page.items.clear();
    page.left = getU16(in.data());
    page.leaf = in[2] != 0;
    std::size_t used = getU16(in.data() + 3);
    std::size_t last = getU16(in.data() + 5);
    if (used > kItemArea)
        return false;
    // A leaf must have no leftmost child, and an inner page must have one within the record range.
    if (page.leaf ? page.left != 0 : (page.left == 0 || page.left >= kMaxRecords))
        return false;
    const std::size_t h = page.leaf ? 3 : 5;
    std::size_t off = 0, lastStart = 0;
    while (off < used) {
        std::size_t len = in[7 + off];
        if (off + 1 + len + h > used)
            return false;
        Vl6TreeItem item;
        const auto *p = in.data() + 7 + off + 1;
        item.key.assign(reinterpret_cast<const char *>(p), len);
        item.data = getId3(p + len);
        if (!page.leaf) {
            item.child = getU16(p + len + 3);
            if (item.child == 0 || item.child >= kMaxRecords)
                return false;
        }
        // Equal neighbours fail too, so keys within a page are strictly ascending.
        if (!page.items.empty() && compareKeys(page.items.back().key, item.key) >= 0)
            return false;
        lastStart = off + 1;
        off += 1 + len + h;
        page.items.push_back(std::move(item));
    }
    return last == lastStart;
}

} // namespace legacy
