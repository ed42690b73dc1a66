// The two-generation cache of term texts (see TermTextCache.h).
#include "database/native/TermTextCache.h"

#include <cstring>
#include <limits>

size_t TermTextCache::Generation::Home(uint32_t number) const {
    // Serial numbers are dense: a multiplicative hash spreads neighbours over the table.
    return size_t((uint64_t(number) * 0x9E3779B97F4A7C15ull) >> 32) & (table.size() - 1);
}

const TermTextCache::Entry *TermTextCache::Generation::Find(uint32_t number, int asked) const {
    if (table.empty() || number == 0)
        return nullptr;
    const size_t mask = table.size() - 1;
    for (size_t i = Home(number);; i = (i + 1) & mask) {
        const Entry &e = table[i];
        if (e.number == 0)
            return nullptr;
        if (e.number == number && e.asked == asked)
            return &e;
    }
}

void TermTextCache::Generation::Grow() {
    std::vector<Entry> old = std::move(table);
    table.assign(old.empty() ? 64 : old.size() * 2, Entry{});
    const size_t mask = table.size() - 1;
    for (const Entry &e : old) {
        if (e.number == 0)
            continue;
        size_t i = Home(e.number);
        while (table[i].number != 0)
            i = (i + 1) & mask;
        table[i] = e;
    }
}

void TermTextCache::Generation::Add(uint32_t number, int asked, int attribute, std::string_view text) {
    if (number == 0 || texts.size() + text.size() > std::numeric_limits<uint32_t>::max() ||
        text.size() > std::numeric_limits<uint16_t>::max() || int16_t(asked) != asked ||
        int16_t(attribute) != attribute)
        return;
    // Linear probing stays short to three quarters full, and the entries of one probe lie
    // side by side.
    if ((count + 1) * 4 > table.size() * 3)
        Grow();
    const size_t mask = table.size() - 1;
    size_t i = Home(number);
    for (; table[i].number != 0; i = (i + 1) & mask) {
        if (table[i].number == number && table[i].asked == asked)
            break; // asked again: the newer text holds
    }
    Entry &e = table[i];
    if (e.number == 0)
        ++count;
    e.number = number;
    e.asked = int16_t(asked);
    e.attribute = int16_t(attribute);
    e.offset = uint32_t(texts.size());
    e.length = uint16_t(text.size());
    texts.insert(texts.end(), text.begin(), text.end());
}

// Linear probing without tombstones: the entries after the hole that probed past it move
// back, so every entry stays reachable from its home.
void TermTextCache::Generation::RemoveAt(size_t hole) {
    const size_t mask = table.size() - 1;
    table[hole] = Entry{};
    --count;
    for (size_t i = (hole + 1) & mask; table[i].number != 0; i = (i + 1) & mask) {
        const size_t home = Home(table[i].number);
        // The entry at i may fill the hole when its home is not cyclically in (hole, i].
        const bool between = hole <= i ? (home > hole && home <= i) : (home > hole || home <= i);
        if (!between) {
            table[hole] = table[i];
            table[i] = Entry{};
            hole = i;
        }
    }
}

void TermTextCache::Generation::Forget(uint32_t number) {
    if (table.empty() || number == 0)
        return;
    // Every entry of the number lies in the run of entries from its home on; a removal may
    // move a later one back, so the run is searched again from its start.
    const size_t mask = table.size() - 1;
    for (bool removed = true; removed;) {
        removed = false;
        for (size_t i = Home(number); table[i].number != 0; i = (i + 1) & mask) {
            if (table[i].number == number) {
                RemoveAt(i);
                removed = true;
                break;
            }
        }
    }
}

bool TermTextCache::Find(uint32_t number, int asked, std::string_view &text, int &attribute) {
    if (const Entry *e = fYoung.Find(number, asked)) {
        text = fYoung.Text(*e);
        attribute = e->attribute;
        return true;
    }
    const Entry *old = fOld.Find(number, asked);
    if (!old)
        return false;
    fYoung.Add(number, asked, old->attribute, fOld.Text(*old));
    const Entry *e = fYoung.Find(number, asked);
    if (!e) { // no room for its text: answered from the old generation
        text = fOld.Text(*old);
        attribute = old->attribute;
        return true;
    }
    text = fYoung.Text(*e);
    attribute = e->attribute;
    return true;
}

void TermTextCache::Add(uint32_t number, int asked, int attribute, std::string_view text) {
    fYoung.Add(number, asked, attribute, text);
}

void TermTextCache::Forget(uint32_t number) {
    fYoung.Forget(number);
    fOld.Forget(number);
}

void TermTextCache::Age() {
    fOld = std::move(fYoung);
    fYoung = Generation{};
}

void TermTextCache::Clear() {
    fYoung = Generation{};
    fOld = Generation{};
}

size_t TermTextCache::MemoryBytes() const {
    return (fYoung.table.capacity() + fOld.table.capacity()) * sizeof(Entry) + fYoung.texts.capacity() +
           fOld.texts.capacity();
}
