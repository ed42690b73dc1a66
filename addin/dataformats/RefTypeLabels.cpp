#include "RefTypeLabels.h"

#include "RefTypeTable.h"

#include <cstring>

namespace penroost {

namespace {

// The field id of the table for each of the 38 fields of the main program's type table, in
// its order (author, year, title, secondary author, secondary title, place published,
// publisher, volume, number of volumes, number, pages, tertiary author, tertiary title,
// edition, date, type of work, subsidiary author, alternate title, ISBN/ISSN, custom 1-4,
// label, keywords, abstract, notes, URL, short title, section, original publication,
// reprint edition, reviewed item, call number, accession number, custom 5-6, author
// address). Table fields without a place there (the newer ones) are used by every type.
constexpr int kSlotFieldIds[vl::reftypes::kSlotCount] = {2,  3,  4,  10, 6,  11, 12, 7,  9,  8,  5,  22, 21,
                                                         14, 17, 16, 13, 29, 24, 25, 26, 27, 28, 19, 15, 18,
                                                         23, 20, 32, 35, 36, 37, 38, 31, 30, 33, 34, 39};

int SlotOfField(int fieldId) {
    for (int s = 0; s < vl::reftypes::kSlotCount; ++s)
        if (kSlotFieldIds[s] == fieldId)
            return s;
    return -1;
}

} // namespace

const char *TypeFieldLabel(int tableId, int fieldId, const char *genericLabel) {
    if (tableId < 1 || tableId > 24)
        return genericLabel;
    const int slot = SlotOfField(fieldId);
    if (slot < 0)
        return genericLabel;
    const vl::reftypes::RefType &type = vl::reftypes::kTypes[tableId];
    for (const vl::reftypes::SlotLabel &own : type.own)
        if (own.slot == slot)
            return std::strcmp(own.label, vl::reftypes::kBlankLabel) == 0 ? nullptr : own.label;
    return vl::reftypes::SlotListed(type.unused, slot) ? nullptr : genericLabel;
}

} // namespace penroost
