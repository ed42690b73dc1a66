// The labels each reference type of the add-in's reference-type table gives the fields it
// uses, taken from the shared table of the same reference types (its types 1 to 24, in
// RefTypeTable.h). A type either uses a field under its own label, uses it under the
// generic label, or leaves it out.
#pragma once

namespace penroost {

// The label of a table field (by its field id) in a table type: the type's own label, the
// generic label given, or null when the type leaves the field out. Types without labels of
// their own (the generic type, types past 24) use every field under its generic label.
const char *TypeFieldLabel(int tableId, int fieldId, const char *genericLabel);

} // namespace penroost
