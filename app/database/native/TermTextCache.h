// TermTextCache: the texts a key handed out for its terms, by term number and the attribute
// asked for, in two generations. Reading a reference resolves each of its terms here, so a
// hit must cost one table entry and its text, and a library's worth of terms must fit the
// key's share of the cache budget: each entry sits in the open-addressed table itself (no
// node, no string of its own), the texts lie end to end in one buffer, and an entry of either
// generation is held once (a generation is a mark on the entry, not a second table).
//
// Contract: Find answers a view that stays valid until the next Add, Forget, Age or Clear.
// A term found in the old generation becomes young again (the terms a library's references
// name most stay, however many it has). Age makes the young generation the old one and drops
// the old, giving back the room of what it dropped. MemoryBytes is all the room held.
// Thread: that of its key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class TermTextCache {
public:
    // The text and attribute `number` gave when `asked` was asked for, or false.
    bool Find(uint32_t number, int asked, std::string_view &text, int &attribute);
    void Add(uint32_t number, int asked, int attribute, std::string_view text);
    // Starts fetching the entries `number` would be found at, ahead of a Find.
    void Prefetch(uint32_t number) const {
        if (!fTable.empty())
            __builtin_prefetch(&fTable[Home(number)]);
    }
    // Every text of `number`, in both generations.
    void Forget(uint32_t number);
    void Age();
    void Clear();
    size_t MemoryBytes() const;
    size_t size() const { return fCount; }

private:
    // Number 0 (never a term's) marks a free entry. Sixteen bytes: attributes and texts
    // that do not fit are not kept.
    struct Entry {
        uint32_t number = 0;
        uint32_t offset = 0; // into the texts
        uint16_t length = 0;
        int16_t asked = 0;
        int16_t attribute = 0;
        uint8_t young = 0; // added or found since the last Age
    };
    static_assert(sizeof(Entry) == 16);
    Entry *FindEntry(uint32_t number, int asked);
    void Put(const Entry &e); // into a free place of a table with room
    void Grow();
    void RemoveAt(size_t hole);
    size_t Home(uint32_t number) const;
    std::string_view Text(const Entry &e) const { return {fTexts.data() + e.offset, e.length}; }

    std::vector<Entry> fTable; // a power of two in size, at most three quarters full
    std::vector<char> fTexts;
    size_t fCount = 0;
};
