// Traveling-library records: the library records a document carries in its citations and
// the web edition exchanges, each an XML "record" element whose children are its fields.
// A record reads into a QVRecord (reference type and styled field texts by record code);
// the reference-type table turns it into the labelled field list of a preview.
#pragma once

#include "WideStyledString.h"
#include "XmlDocument.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace penroost {

class QVRecord {
public:
    int GetRefType() const { return m_refType; }
    void SetRefType(int t) { m_refType = t; }
    void SetField(int code, const CStyledString &value) { m_fields[code] = value; }
    // A copy; an absent field reads as empty text.
    CStyledString GetField(int code) const;
    const std::map<int, CStyledString> &Fields() const { return m_fields; }

private:
    int m_refType = 0;
    std::map<int, CStyledString> m_fields;
};

// The part of the first line before its first comma, else before its first blank, else
// the whole first line.
std::u16string FirstAuthorName(const std::u16string &text);
// The text up to its first carriage return or line feed.
std::u16string FirstLine(const std::u16string &text);

// The record code of a record element (containers 100 to 106, periodical names 200 to
// 203), -1 for an unknown name.
int LookupRecordElementCode(std::u16string_view name);
// Non-zero when the text is well-formed; the record keeps what was read before a fault.
int ParseTravelingLibraryRecord(std::string_view utf8, QVRecord &record);

// The reference-type table (RefTypes > RefType|RefTypeX(id, name) > Fields > Field(id,
// order) with the type's label as text), loaded once per process.
const CXmlDocument &RefTypeTable();
// The table's XML text, as the add-in carries it.
const std::string &RefTypeTableXml();
// The "RefType" or "RefTypeX" element of a table id, "Generic" (31) when none has it, an
// empty element when neither exists.
CXMLElement FindRefType(int tableId);
// The table id a record's reference-type number selects, -1 for none.
int TableIdOfRecordType(int recordType);
// "Reference Type", the type's name, then label and value of each field the record has.
void GetRecordFieldList(std::string_view utf8, std::vector<CStyledString> &out);

} // namespace penroost
