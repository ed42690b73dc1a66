// Per-thread free lists of field value blocks, one list per 16-byte size class.
#include "database/model/TDBMFieldValuePool.h"

#include <cstdint>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define TDBM_VALUE_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TDBM_VALUE_POOL 0
#endif
#endif
#ifndef TDBM_VALUE_POOL
#define TDBM_VALUE_POOL 1
#endif

namespace {

constexpr std::size_t kGrain = 16;
// Large enough for a term list (its row of term slots), the largest value.
constexpr std::size_t kClasses = 160;
// Blocks kept per size class and thread: a few whole references' worth.
constexpr uint32_t kKeptPerClass = 512;

struct FreeBlock {
    FreeBlock *next;
};

struct FreeList {
    FreeBlock *head;
    uint32_t count;
};

// Trivially destructible, so that it stays usable while the thread's other objects are
// destroyed; `closed` sends every later block straight to the heap.
struct Pool {
    FreeList lists[kClasses];
    bool closed;
};

thread_local Pool tPool;

void Drain(Pool &pool) {
    for (FreeList &list : pool.lists) {
        while (FreeBlock *b = list.head) {
            list.head = b->next;
            ::operator delete(b);
        }
        list.count = 0;
    }
}

// Gives the thread's kept blocks back to the heap when the thread ends.
struct PoolCloser {
    ~PoolCloser() {
        Drain(tPool);
        tPool.closed = true;
    }
};

std::size_t ClassOf(std::size_t size) {
    return (size + kGrain - 1) / kGrain;
}

} // namespace

void *FieldValueAllocate(std::size_t size) {
    const std::size_t c = ClassOf(size);
    if (TDBM_VALUE_POOL && c < kClasses) {
        Pool &pool = tPool;
        FreeList &list = pool.lists[c];
        if (FreeBlock *b = list.head) {
            list.head = b->next;
            --list.count;
            return b;
        }
        // Every block of a class has the class's full size, so that any of them serves.
        return ::operator new(c * kGrain);
    }
    return ::operator new(size);
}

void FieldValueFree(void *block, std::size_t size) noexcept {
    if (!block)
        return;
    const std::size_t c = ClassOf(size);
    if (TDBM_VALUE_POOL && c < kClasses) {
        thread_local PoolCloser closer;
        (void)closer;
        Pool &pool = tPool;
        FreeList &list = pool.lists[c];
        if (!pool.closed && list.count < kKeptPerClass) {
            auto *b = static_cast<FreeBlock *>(block);
            b->next = list.head;
            list.head = b;
            ++list.count;
            return;
        }
    }
    ::operator delete(block);
}
