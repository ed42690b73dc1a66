// TermTextCache: the texts a key handed out for its terms, by term number and the attribute
// asked for, in two generations. Reading a reference resolves each of its terms here, so a
// hit must cost one table entry and its text, and a library's worth of terms must fit the
// key's share of the cache budget: each entry sits in the open-addressed table itself (no
// node, no string of its own) and the texts lie end to end in one buffer per generation.
//
// Contract: Find answers a view that stays valid until the next Add, Forget, Age or Clear.
// A term found only in the old generation is copied into the young one (the terms a
// library's references name most stay, however many it has). Age makes the young
// generation the old one and drops the old. MemoryBytes is all the room held. Thread: that
// of its key.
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
    // Starts fetching the young entries `number` would be found at, ahead of a Find.
    void Prefetch(uint32_t number) const {
        if (!fYoung.table.empty())
            __builtin_prefetch(&fYoung.table[fYoung.Home(number)]);
    }
    // Every text of `number`, in both generations.
    void Forget(uint32_t number);
    void Age();
    void Clear();
    size_t MemoryBytes() const;
    size_t size() const { return fYoung.count + fOld.count; }

private:
    // Number 0 (never a term's) marks a free entry. Sixteen bytes: attributes and texts
    // that do not fit are not kept.
    struct Entry {
        uint32_t number = 0;
        uint32_t offset = 0; // into the generation's texts
        uint16_t length = 0;
        int16_t asked = 0;
        int16_t attribute = 0;
    };
    static_assert(sizeof(Entry) == 16);
    struct Generation {
        std::vector<Entry> table; // a power of two in size, at most three quarters full
        std::vector<char> texts;
        size_t count = 0;
        const Entry *Find(uint32_t number, int asked) const;
        void Add(uint32_t number, int asked, int attribute, std::string_view text);
        void Forget(uint32_t number);
        void Grow();
        void RemoveAt(size_t hole);
        size_t Home(uint32_t number) const;
        std::string_view Text(const Entry &e) const { return {texts.data() + e.offset, e.length}; }
    };
    Generation fYoung, fOld;
};
