// RefTypeTable.h: the table of reference types the first sibling product's files use, kept once.
//
// The 25 types with the labels each gives the 38 slots of a record, and the slots it leaves
// out; the generic type labels every slot. The sibling's file reader shows records in these
// types, and the add-in labels the fields of its types 1 to 24, the same types, from it.
#pragma once

#include <initializer_list>

namespace vl::reftypes {

constexpr int kTypeCount = 25;
constexpr int kSlotCount = 38;

struct SlotLabel {
    int slot;
    const char *label;
};

struct RefType {
    const char *name;
    std::initializer_list<SlotLabel> own; // the labels of the type's own
    const char *unused;                   // slots the type leaves out: "3, 5, 11-16"
};

// A slot the type keeps without a label of its own; the add-in shows no field for it.
inline constexpr const char *kBlankLabel = " ";

extern const char *const kGenericLabels[kSlotCount];
extern const RefType kTypes[kTypeCount];

// Whether a list like "3, 5, 11-16" names the slot.
bool SlotListed(const char *list, int slot);

} // namespace vl::reftypes
