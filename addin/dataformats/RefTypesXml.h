// Reference types and embedded records in XML. The library program describes its
// reference types as REFTYPES > REFTYPE(name, id) > FIELD(tag, name); a citation carries
// its record as MDL > one element per field value. GetRefType serves a process-wide table
// filled once from the current server; MDLRecordToFields gives the label and value lines
// of a record preview.
#pragma once

#include "WideStyledString.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace penroost {

struct RefTypeField {
    std::u16string tag;  // the record element that holds the value ("Title_Primary")
    std::u16string name; // its display name in this type
    bool operator==(const RefTypeField &) const = default;
};

struct RefType {
    std::u16string name;
    int32_t id = 0;
    std::vector<RefTypeField> fields;
    bool operator==(const RefType &) const = default;
};

struct XMLRefTypes {
    std::map<std::u16string, RefType> types;
};

struct MDLRecord {
    std::map<std::u16string, CStyledString> fields;
    CStyledString listBuffer; // while a list field's element is read
};

// Fill the table or record; non-zero on success, and what was read before a fault stays.
int ParseRefTypes(std::string_view text, XMLRefTypes &out);
int ParseMDLRecord(std::string_view text, MDLRecord &out);

// The type of that name, else "Generic" (an empty one when the library sent none). The
// table is asked of the current server until it answers with types, then kept.
const RefType &GetRefType(const std::u16string &name);
// Forgets the process-wide table (tests, and a new connection).
void ResetRefTypes();

// For each field of the record's type that the record has: the field's name, then its
// value.
void MDLRecordToFields(const MDLRecord &record, std::vector<CStyledString> &out);

} // namespace penroost
