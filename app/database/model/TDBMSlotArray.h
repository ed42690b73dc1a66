// A fixed row of owned slots, null when free, for term lists and synonym lists.
// The row holds room for every slot but brings a slot to life only when it is first
// handed out, so creating, clearing, scanning and destroying a row cost the slots
// that were touched, not the whole row. A slot handed out keeps its address for the
// life of the row.
#pragma once

#include <memory>

template <class T, int N> class TDBMSlotArray {
public:
    TDBMSlotArray() {}
    ~TDBMSlotArray() { std::destroy(fRow.slots, fRow.slots + fEnd); }
    TDBMSlotArray(const TDBMSlotArray &) = delete;
    TDBMSlotArray &operator=(const TDBMSlotArray &) = delete;

    // The slot itself; index must be in [0, N).
    std::unique_ptr<T> &At(int index) {
        while (fEnd <= index) {
            std::construct_at(fRow.slots + fEnd);
            ++fEnd;
        }
        return fRow.slots[index];
    }
    // The slot's term, null for a free or untouched slot or a bad index.
    T *Get(int index) const { return index >= 0 && index < fEnd ? fRow.slots[index].get() : nullptr; }
    // One past the highest slot ever handed out: no slot at or above it is used.
    int End() const { return fEnd; }
    int LastUsed() const {
        for (int i = fEnd - 1; i >= 0; --i)
            if (fRow.slots[i])
                return i;
        return -1;
    }
    // Frees every term; the slots stay, empty.
    void ResetAll() {
        for (int i = 0; i < fEnd; ++i)
            fRow.slots[i].reset();
    }
    std::unique_ptr<T> *begin() { return fRow.slots; }
    std::unique_ptr<T> *end() { return fRow.slots + fEnd; }

private:
    union Row {
        Row() {}
        ~Row() {}
        std::unique_ptr<T> slots[N];
    } fRow;
    int fEnd = 0;
};
