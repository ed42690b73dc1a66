// The least-recently-used list that the node cache and the data block cache both keep:
// a doubly linked list threaded through a vector of slots by index (lruPrev, lruNext),
// with head the most recently used and tail the least. Indexes, not pointers, so the
// vector may be resized without relinking. -1 ends the list.
#pragma once

#include <vector>

template <class Slot> void KfLruUnlink(std::vector<Slot> &slots, int &head, int &tail, int i) {
    Slot &s = slots[i];
    if (s.lruPrev >= 0)
        slots[s.lruPrev].lruNext = s.lruNext;
    else if (head == i)
        head = s.lruNext;
    if (s.lruNext >= 0)
        slots[s.lruNext].lruPrev = s.lruPrev;
    else if (tail == i)
        tail = s.lruPrev;
    s.lruPrev = s.lruNext = -1;
}

// Makes slot i the most recently used.
template <class Slot> void KfLruToFront(std::vector<Slot> &slots, int &head, int &tail, int i) {
    KfLruUnlink(slots, head, tail, i);
    Slot &s = slots[i];
    s.lruNext = head;
    if (head >= 0)
        slots[head].lruPrev = i;
    head = i;
    if (tail < 0)
        tail = i;
}

// Makes slot i the first to be reused.
template <class Slot> void KfLruToBack(std::vector<Slot> &slots, int &head, int &tail, int i) {
    KfLruUnlink(slots, head, tail, i);
    Slot &s = slots[i];
    s.lruPrev = tail;
    if (tail >= 0)
        slots[tail].lruNext = i;
    tail = i;
    if (head < 0)
        head = i;
}
