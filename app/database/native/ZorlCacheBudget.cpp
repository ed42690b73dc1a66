// The process-wide cache budget of the native databases (see ZorlCacheBudget.h).
#include "database/native/ZorlCacheBudget.h"

#include <algorithm>

namespace {
size_t gBudget = kZorlDefaultCacheMB << 20;
}

size_t ZorlCacheBudget() {
    return gBudget;
}

void SetZorlCacheBudget(size_t bytes) {
    gBudget = bytes;
}

size_t ZorlKeyCacheShare(size_t terms) {
    const size_t share = ZorlCacheShare();
    if (share == 0)
        return 0;
    // A term's entry in the text cache (sixteen bytes at most three quarters full, in a table
    // of a power of two) and its text take about 48 bytes; the rest is room for the term
    // records and answers the key keeps beside them.
    // Half the budget at most: the two keys a library has most terms in (authors, keywords)
    // together stay within the budget.
    const size_t ceiling = std::max(share, ZorlCacheBudget() / 2);
    return std::clamp(terms * kZorlTermCacheBytesPerTerm, share, ceiling);
}
