// Internal glue between the sort-table builder and the key builder; not part
// of the foundation's public interface.
#pragma once

#include <vector>

#include "CLanguageSort.h"

struct LanguageSortAccess {
    // The table object of a registered language number (the Null object for 254
    // and 255), or null when the number is not registered.
    static const CLanguageSortLow *Find(int number);
    static std::vector<std::vector<TSortEntry>> &Owned(CLanguageSortLow &low) { return low.fOwned; }
};
