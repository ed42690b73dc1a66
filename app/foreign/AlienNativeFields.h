// The fields of one sibling record as the sibling product itself names them:
// each non-empty field with its number, the field of this product that
// receives it, its label in the record's workform and its text. The list also
// names the workform, its type code and the reference type the record becomes.
#pragma once

#include <cstdint>
#include <vector>

#include "database/model/TDBMString.h"

struct TAlienNativeFieldType {
    int32_t field = 0;  // the sibling's field number (1 .. 45)
    int32_t target = 0; // the receiving field; fields kept in the notes give 6
    TDBMString label;
    TDBMString value;
};

struct TAlienNativeFieldList {
    static constexpr int32_t kKindTandrel = 6;

    int32_t kind = 0;
    TDBMString name;        // the workform's name
    int32_t typeCode = -1;  // the record's workform type code
    int32_t refType = 0;    // this product's reference type for the record
    std::vector<TAlienNativeFieldType> fields;

    void Clear() { *this = TAlienNativeFieldList(); }
};
