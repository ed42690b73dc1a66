// The memory the caches of the native databases may hold. Each open database's keys keep
// terms, term records and lookups they answered, its word index the word numbers it found,
// and the keyword scanner what it learnt of words; each of those holders may hold one share
// (an eighth) of the budget and forgets what it holds when it would go past its share.
//
// Setting: section "Database Defaults", value "CacheSizeMB" (megabytes, default 64), read by
// the shell at start-up with the other database defaults. 0 keeps nothing: every read goes
// to the files. Thread: user-interface thread; set before databases are opened.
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
