// The add-in's own data-transfer records (namespace penroost::WT, so that they never meet
// the main program's records of the same names in ::WT). Value types with the defaults
// given here; fields are declared in archive order.
#pragma once

#include <cstdint>
#include <string>

namespace penroost::WT {

// One citation as a citation field stores it and a library resolves it. A non-empty Note
// makes it a note, not a reference. MDL is the embedded record's XML, kept verbatim.
struct Citation {
    std::u16string Author, Year, RecNum, IDText, Note;
    int32_t ExcludeAuth = 0, ExcludeYear = 0;
    std::u16string Prefix, Suffix, Pages, MDL;
    bool operator==(const Citation &) const = default;
};

} // namespace penroost::WT
