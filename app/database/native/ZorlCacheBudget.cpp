// The process-wide cache budget of the native databases (see ZorlCacheBudget.h).
#include "database/native/ZorlCacheBudget.h"

namespace {
size_t gBudget = kZorlDefaultCacheMB << 20;
}

size_t ZorlCacheBudget() {
    return gBudget;
}

void SetZorlCacheBudget(size_t bytes) {
    gBudget = bytes;
}
