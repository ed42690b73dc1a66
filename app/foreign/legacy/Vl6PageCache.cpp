/*
 * Keeps recently used pages of several index files in a fixed set of buffers, each identified by
 * its owner and page number. Both get and put go through find, which returns the matching buffer
 * or recycles the least recently used one, writing it to its own file first if it is dirty.
 * Callers work on copies, so a changed page reaches the cache through put, and the disk through
 * eviction or writeBack.
 */
#include "foreign/legacy/LegacyCodes.h"
#include "foreign/legacy/Vl6Index.h"

#include <algorithm>

namespace legacy {

Vl6PageCache::Vl6PageCache() {
    for (std::size_t i = 0; i < kBuffers; ++i)
        order_.push_back(static_cast<int>(i));
}

void Vl6PageCache::touch(int slot) {
    order_.erase(std::find(order_.begin(), order_.end(), slot));
    order_.push_back(slot);
}

int Vl6PageCache::writeBuffer(Buffer &b) {
    if (!b.owner || !b.dirty)
        return kOk;
    std::array<std::uint8_t, kPageBytes> bytes{};
    encodePage(b.page, bytes);
    if (int s = b.owner->file_.putRec(b.number, bytes))
        return s;
    b.dirty = false;
    return kOk;
}

// Returns a slot from 0 up, or a negated status on failure, which get and put turn back. Without
// read, a missed slot still holds an old page image, so the caller must overwrite it at once, as
// put does.
int Vl6PageCache::find(Vl6Index &index, std::uint16_t number, bool read) {
    for (std::size_t i = 0; i < kBuffers; ++i) {
        if (buffers_[i].owner == &index && buffers_[i].number == number) {
            touch(static_cast<int>(i));
            return static_cast<int>(i);
        }
    }
    int slot = order_.front();
    Buffer &b = buffers_[slot];
    if (int s = writeBuffer(b))
        return -s;
    // The buffer is disowned before loading, so a failed read or decode leaves it free instead of
    // passing off a half-decoded page as valid. It also stays first in line for reuse.
    b.owner = nullptr;
    if (read) {
        std::array<std::uint8_t, kPageBytes> bytes{};
        if (int s = index.file_.getRec(number, bytes))
            return -s;
        if (!decodePage(bytes, b.page))
            return -kMalformed;
    }
    b.owner = &index;
    b.number = number;
    b.dirty = false;
    touch(slot);
    return slot;
}

int Vl6PageCache::get(Vl6Index &index, std::uint16_t number, Vl6Page &out) {
    if (number == 0)
        return kMalformed;
    int slot = find(index, number, true);
    if (slot < 0)
        return -slot;
    out = buffers_[slot].page;
    return kOk;
}

int Vl6PageCache::put(Vl6Index &index, std::uint16_t number, const Vl6Page &page) {
    if (page.used() > kItemArea)
        return kInconsistent;
    int slot = find(index, number, false);
    if (slot < 0)
        return -slot;
    buffers_[slot].page = page;
    buffers_[slot].dirty = true;
    return kOk;
}

int Vl6PageCache::newPage(Vl6Index &index, std::uint16_t &number) {
    // The record is written at once as an empty leaf, so it decodes even before the caller puts
    // the real page.
    std::array<std::uint8_t, kPageBytes> bytes{};
    Vl6Page empty;
    encodePage(empty, bytes);
    std::uint32_t rec = 0;
    if (int s = index.file_.addRec(rec, bytes))
        return s;
    number = static_cast<std::uint16_t>(rec);
    // A record that was free may still sit in a buffer from before it was freed.
    for (auto &b : buffers_)
        if (b.owner == &index && b.number == number)
            b.owner = nullptr;
    return kOk;
}

int Vl6PageCache::release(Vl6Index &index, std::uint16_t number) {
    for (auto &b : buffers_) {
        if (b.owner == &index && b.number == number) {
            b.owner = nullptr;
            b.dirty = false;
        }
    }
    return index.file_.deleteRec(number);
}

int Vl6PageCache::writeBack(Vl6Index &index, bool drop) {
    int status = kOk;
    for (auto &b : buffers_) {
        if (b.owner != &index)
            continue;
        // A failed write does not stop the loop: the other buffers are still tried, and the first
        // error is returned.
        if (int s = writeBuffer(b); s && status == kOk)
            status = s;
        if (drop) {
            b.owner = nullptr;
            b.dirty = false;
        }
    }
    return status;
}

} // namespace legacy
