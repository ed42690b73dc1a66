// WordNumberMap: the numbers of words a word index looked up, by the word's bytes. The words
// lie one after another in one text (each with its length and number in front); an
// open-addressed table of 8-byte slots (the word's hash and where it lies) finds them. An
// import looks up every distinct word of every reference: a lookup here costs the table slot
// and the word itself, where a node-based hash map reaches a bucket, a node and the string's
// own heap room, and each word costs about a third of the memory.
//
// Contract: numbers are not 0 (0 answers "absent"); words of at most 65,535 bytes. Memory is
// what the map holds. Thread: that of its word index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

class WordNumberMap {
public:
    // The hash the map files `word` under: a caller that looks a word up more than once (a
    // prefetch, then the lookup, then perhaps the insertion) takes it once and hands it on.
    static uint32_t Hash(std::string_view word) {
        const size_t h = std::hash<std::string_view>()(word);
        return uint32_t(h ^ (uint64_t(h) >> 32));
    }
    // The number of `word`, 0 when it is not held.
    uint32_t Find(std::string_view word) const { return Find(word, Hash(word)); }
    uint32_t Find(std::string_view word, uint32_t hash) const {
        if (fSlots.empty())
            return 0;
        for (size_t i = hash & fMask;; i = (i + 1) & fMask) {
            const Slot &s = fSlots[i];
            if (s.at == 0)
                return 0;
            if (s.hash == hash && WordAt(s.at) == word)
                return NumberAt(s.at);
        }
    }
    // Asks the memory for the table slot where a lookup of the word of `hash` begins (first
    // pass), then for the word that slot names (second pass, once the slot has arrived): a
    // caller about to look up many words looks them up without waiting on each one's memory
    // in turn.
    void PrefetchSlot(uint32_t hash) const {
        if (!fSlots.empty())
            __builtin_prefetch(&fSlots[hash & fMask]);
    }
    void PrefetchWord(uint32_t hash) const {
        if (fSlots.empty())
            return;
        const Slot &s = fSlots[hash & fMask];
        if (s.at != 0)
            __builtin_prefetch(fText.data() + s.at - 1);
    }
    // Keeps `number` for `word`; false (and nothing changed) when the word is held already or
    // cannot be kept.
    bool Insert(std::string_view word, uint32_t number) { return Insert(word, number, Hash(word)); }
    bool Insert(std::string_view word, uint32_t number, uint32_t hash) {
        if (number == 0 || word.size() > 0xFFFF || fText.size() + word.size() + kHead > 0xFFFFFFF0u)
            return false;
        if ((fCount + 1) * 2 > fSlots.size())
            Grow();
        size_t i = hash & fMask;
        for (; fSlots[i].at != 0; i = (i + 1) & fMask)
            if (fSlots[i].hash == hash && WordAt(fSlots[i].at) == word)
                return false;
        const uint32_t at = uint32_t(fText.size()) + 1; // 0 marks an empty slot
        char head[kHead];
        const uint16_t length = uint16_t(word.size());
        std::memcpy(head, &length, 2);
        std::memcpy(head + 2, &number, 4);
        fText.insert(fText.end(), head, head + kHead);
        fText.insert(fText.end(), word.begin(), word.end());
        fSlots[i] = {hash, at};
        ++fCount;
        return true;
    }
    void Clear() {
        std::vector<Slot>().swap(fSlots);
        std::vector<char>().swap(fText);
        fCount = 0;
        fMask = 0;
    }
    size_t Size() const { return fCount; }
    size_t MemoryBytes() const { return fSlots.capacity() * sizeof(Slot) + fText.capacity(); }

private:
    struct Slot {
        uint32_t hash = 0;
        uint32_t at = 0; // 1 + offset of the word's head in fText; 0 empty
    };
    static constexpr size_t kHead = 6; // length (2 bytes), number (4 bytes)

    std::string_view WordAt(uint32_t at) const {
        uint16_t length;
        std::memcpy(&length, fText.data() + at - 1, 2);
        return std::string_view(fText.data() + at - 1 + kHead, length);
    }
    uint32_t NumberAt(uint32_t at) const {
        uint32_t number;
        std::memcpy(&number, fText.data() + at - 1 + 2, 4);
        return number;
    }
    void Grow() {
        std::vector<Slot> old;
        old.swap(fSlots);
        fSlots.assign(old.empty() ? 64 : old.size() * 2, Slot{});
        fMask = fSlots.size() - 1;
        for (const Slot &s : old) {
            if (s.at == 0)
                continue;
            size_t i = s.hash & fMask;
            while (fSlots[i].at != 0)
                i = (i + 1) & fMask;
            fSlots[i] = s;
        }
    }

    std::vector<Slot> fSlots;
    std::vector<char> fText;
    size_t fCount = 0;
    size_t fMask = 0;
};
