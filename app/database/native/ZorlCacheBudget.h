// The memory the native databases may hold. The engine takes half of the budget: a quarter
// for its decoded index nodes (counted by the memory they hold) and a quarter for data blocks
// (the changes of a write bracket wait there; reads that no changed block covers copy from
// the files' mappings, that is from the kernel's page cache), and a write bracket a
// sixteenth for the additions it queues to each index; those are bounded whatever the work.
// The holders each may keep one share (an eighth): each open database's keys (terms, term
// records and lookups they answered), its word index (the word numbers it found and a copy
// of its vocabulary) and the keyword scanner (what it learnt of words); a holder forgets what
// it holds when it would go past its share, so a long import keeps what pays off without
// growing with the library. A key holding more terms than its share has room for may keep
// up to the room of all their texts, within half the budget (ZorlKeyCacheShare): reading a
// reference resolves each of its terms there.
//
// Setting: section "Database Defaults", value "CacheSizeMB" (megabytes, default 64), read by
// the shell at start-up with the other database defaults. 0 keeps nothing in the holders:
// every read goes to the files. Thread: user-interface thread; set before databases are
// opened (the engine sizes its node buffers when it starts).
#pragma once

#include <cstddef>

constexpr size_t kZorlDefaultCacheMB = 64;
constexpr size_t kZorlCacheShares = 8;

// The whole budget in bytes (kZorlDefaultCacheMB megabytes until set).
size_t ZorlCacheBudget();
void SetZorlCacheBudget(size_t bytes);
// What one holder may keep.
inline size_t ZorlCacheShare() {
    return ZorlCacheBudget() / kZorlCacheShares;
}
// What one key may keep when it holds `terms` terms: its share, or more when the texts of
// all its terms would not fit in it (at kZorlTermCacheBytesPerTerm each), so that a large
// library's references resolve their authors, keywords and journals from memory. Bounded
// by half the budget; 0 when the budget is 0 (nothing kept).
constexpr size_t kZorlTermCacheBytesPerTerm = 64;
size_t ZorlKeyCacheShare(size_t terms);
// What the engine's node buffers and data blocks may take.
inline size_t ZorlNodeBudget() {
    return ZorlCacheBudget() / 2;
}
// What the additions queued in a write bracket to one index may take.
inline size_t ZorlQueuedAddBudget() {
    return ZorlCacheBudget() / 16;
}
