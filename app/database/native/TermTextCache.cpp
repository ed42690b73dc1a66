// The two-generation cache of term texts (see TermTextCache.h).
#include "database/native/TermTextCache.h"

#include <algorithm>
#include <limits>

size_t TermTextCache::Home(uint32_t number) const {
    // Serial numbers are dense: a multiplicative hash spreads neighbours over the table.
    return size_t((uint64_t(number) * 0x9E3779B97F4A7C15ull) >> 32) & (fTable.size() - 1);
}

TermTextCache::Entry *TermTextCache::FindEntry(uint32_t number, int asked) {
    if (fTable.empty() || number == 0)
        return nullptr;
    const size_t mask = fTable.size() - 1;
    for (size_t i = Home(number);; i = (i + 1) & mask) {
        Entry &e = fTable[i];
        if (e.number == 0)
            return nullptr;
        if (e.number == number && e.asked == asked)
            return &e;
    }
}

void TermTextCache::Put(const Entry &e) {
    const size_t mask = fTable.size() - 1;
    size_t i = Home(e.number);
    while (fTable[i].number != 0)
        i = (i + 1) & mask;
    fTable[i] = e;
}

void TermTextCache::Grow() {
    std::vector<Entry> old = std::move(fTable);
    fTable.assign(old.empty() ? 64 : old.size() * 2, Entry{});
    for (const Entry &e : old)
        if (e.number != 0)
            Put(e);
}

void TermTextCache::Add(uint32_t number, int asked, int attribute, std::string_view text) {
    if (number == 0 || fTexts.size() + text.size() > std::numeric_limits<uint32_t>::max() ||
        text.size() > std::numeric_limits<uint16_t>::max() || int16_t(asked) != asked ||
        int16_t(attribute) != attribute)
        return;
    // Linear probing stays short to three quarters full, and the entries of one probe lie
    // side by side.
    if ((fCount + 1) * 4 > fTable.size() * 3)
        Grow();
    const size_t mask = fTable.size() - 1;
    size_t i = Home(number);
    for (; fTable[i].number != 0; i = (i + 1) & mask) {
        if (fTable[i].number == number && fTable[i].asked == asked)
            break; // asked again: the newer text holds
    }
    Entry &e = fTable[i];
    if (e.number == 0)
        ++fCount;
    e.number = number;
    e.asked = int16_t(asked);
    e.attribute = int16_t(attribute);
    e.young = 1;
    e.offset = uint32_t(fTexts.size());
    e.length = uint16_t(text.size());
    // The buffer grows by an eighth, not by doubling: its room is what the key's share is
    // measured by, and a doubling would take up to half of it empty.
    if (fTexts.capacity() - fTexts.size() < text.size())
        fTexts.reserve(fTexts.size() + std::max(text.size(), fTexts.size() / 8 + 1024));
    fTexts.insert(fTexts.end(), text.begin(), text.end());
}

// Linear probing without tombstones: the entries after the hole that probed past it move
// back, so every entry stays reachable from its home.
void TermTextCache::RemoveAt(size_t hole) {
    const size_t mask = fTable.size() - 1;
    fTable[hole] = Entry{};
    --fCount;
    for (size_t i = (hole + 1) & mask; fTable[i].number != 0; i = (i + 1) & mask) {
        const size_t home = Home(fTable[i].number);
        // The entry at i may fill the hole when its home is not cyclically in (hole, i].
        const bool between = hole <= i ? (home > hole && home <= i) : (home > hole || home <= i);
        if (!between) {
            fTable[hole] = fTable[i];
            fTable[i] = Entry{};
            hole = i;
        }
    }
}

void TermTextCache::Forget(uint32_t number) {
    if (fTable.empty() || number == 0)
        return;
    // Every entry of the number lies in the run of entries from its home on; a removal may
    // move a later one back, so the run is searched again from its start.
    const size_t mask = fTable.size() - 1;
    for (bool removed = true; removed;) {
        removed = false;
        for (size_t i = Home(number); fTable[i].number != 0; i = (i + 1) & mask) {
            if (fTable[i].number == number) {
                RemoveAt(i);
                removed = true;
                break;
            }
        }
    }
}

bool TermTextCache::Find(uint32_t number, int asked, std::string_view &text, int &attribute) {
    Entry *e = FindEntry(number, asked);
    if (!e)
        return false;
    e->young = 1;
    text = Text(*e);
    attribute = e->attribute;
    return true;
}

void TermTextCache::Age() {
    // The young entries stay, now old, in a table and a text buffer made to their size; the
    // old ones go with the room they held (and the texts that newer ones replaced).
    size_t kept = 0, bytes = 0;
    for (const Entry &e : fTable) {
        if (e.number != 0 && e.young) {
            ++kept;
            bytes += e.length;
        }
    }
    if (kept == 0) {
        Clear();
        return;
    }
    size_t size = 64;
    while (kept * 4 > size * 3)
        size *= 2;
    std::vector<Entry> table(size, Entry{});
    std::vector<char> texts;
    texts.reserve(bytes);
    table.swap(fTable);
    for (const Entry &e : table) {
        if (e.number == 0 || !e.young)
            continue;
        Entry moved = e;
        moved.young = 0;
        moved.offset = uint32_t(texts.size());
        texts.insert(texts.end(), fTexts.begin() + e.offset, fTexts.begin() + e.offset + e.length);
        Put(moved);
    }
    fTexts = std::move(texts);
    fCount = kept;
}

void TermTextCache::Clear() {
    // Assigned new vectors, not emptied ones: the room goes too.
    fTable = std::vector<Entry>();
    fTexts = std::vector<char>();
    fCount = 0;
}

size_t TermTextCache::MemoryBytes() const {
    return fTable.capacity() * sizeof(Entry) + fTexts.capacity();
}
