// Citation field codes: how a citation field of the word processor carries the citation
// XML of its citations, and how citation, data and bibliography fields are told apart.
//
// A citation field is an add-in field whose code is the ADDIN keyword text (whatever the
// word processor reports for an empty add-in field) followed by the active family's
// citation prefix. XML of up to 2048 bytes follows the prefix inline (as wide text); longer
// XML goes into data fields nested at the end of the code, one per 31,744-byte chunk, each
// holding its bytes in `Field.Data` as a binary string of even length (an odd last chunk
// takes one zero byte after it). Each family recognises only its own prefixes.
//
// Field.Data is modelled as what the word processor hands over: a string of UTF-16 units
// whose bytes (little-endian) are the stored data. Single thread (the word processor's).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace penroost {

// Field types of the word processor.
enum FieldType : int {
    kFieldQuote = 35,
    kFieldAddin = 81,
    kFieldWordCitation = 96,
    kFieldWordBibliography = 97,
};

constexpr size_t kInlineCitationXmlLimit = 2048;  // bytes kept in the code itself
constexpr size_t kCitationDataChunkBytes = 31744; // bytes per data field (0x7C00)

// The keyword texts the word processor reports for an empty add-in field and an empty
// quote field, found once and kept until the add-in unloads. `discover` is asked while
// nothing is kept; an empty answer is not kept, so the next use asks again.
const std::u16string &GetAddinKeyword(const std::function<std::u16string()> &discover);
const std::u16string &GetQuoteKeyword(const std::function<std::u16string()> &discover);
void ResetFieldKeywords();

// The code prefixes for a keyword text, for the family active at the call.
std::u16string CitationCodePrefix(std::u16string_view addinKeyword);
std::u16string CitationDataCodePrefix(std::u16string_view addinKeyword);
std::u16string ReferenceListCodePrefix(std::u16string_view addinKeyword);
std::u16string QuoteReferenceListCodePrefix(std::u16string_view quoteKeyword);
std::u16string FamilyCodePrefix(std::u16string_view addinKeyword);

// The code and data fields that carry one citation XML text.
struct EncodedCitationField {
    std::u16string code;           // the citation field's code text
    std::vector<std::string> data; // the bytes of each nested data field, in order
};
EncodedCitationField EncodeCitationXml(std::string_view utf8Xml, std::u16string_view citationPrefix);

// Field.Data from stored bytes (an odd count takes a zero byte) and back.
std::u16string DataBytesToUnits(std::string_view bytes);
std::string DataUnitsToBytes(std::u16string_view units);

// What one data field adds to the joined data: data held as text (more than two units, the
// first below 256) as Windows-1252 bytes, else its bytes up to the first zero byte.
// `heldAsText` tells which.
std::string DataFieldBytes(std::u16string_view fieldData, bool *heldAsText = nullptr);
// Joins the data of a citation's data fields in order (one trailing carriage return of
// text-held data dropped per field), repairs pair-swapped bytes and converts the UTF-8 to
// wide text; none when nothing is held.
std::optional<std::u16string> DecodeCitationData(const std::vector<std::u16string> &fieldData);
// The same over the stored bytes of each data field.
std::optional<std::u16string> DecodeCitationDataBytes(const std::vector<std::string> &fieldBytes);
// Exchanges the bytes of every pair when the data begins with a citation root ("<Quiverly>"
// or "<Vellicor>") stored pair-swapped, and closes it with ">" when its last byte is not.
void RepairSwappedCitationData(std::string &bytes);
// The inline XML after the prefix; none when the code does not begin with it.
std::optional<std::u16string> InlineCitationXml(std::u16string_view code, std::u16string_view citationPrefix);

// Whether a field of this type and code text is a citation field of the active family
// (case-sensitive prefix).
bool IsCitationCode(int fieldType, std::u16string_view code, std::u16string_view citationPrefix);
// Whether a nested field is a citation data field.
bool IsCitationDataCode(int fieldType, std::u16string_view code, std::u16string_view dataPrefix);
bool IsFamilyCode(int fieldType, std::u16string_view code, std::u16string_view familyPrefix);

// ---- over a citation field of the host ----

struct NestedField {
    int type = 0;
    std::u16string code;
    std::optional<std::u16string> data; // Field.Data; none when the field has none
};

// The members of a citation or bibliography field that the codes need; the word
// processor's host implements it over its Field object.
class ICitationFieldHost {
public:
    virtual ~ICitationFieldHost() = default;
    virtual int Type() = 0;
    virtual std::u16string CodeText() = 0; // the code range's text, empty when none
    // Replaces the whole code, nested fields included.
    virtual void SetCodeText(const std::u16string &code) = 0;
    // The fields nested in the code, in enumeration order.
    virtual std::vector<NestedField> CodeFields() = 0;
    // Adds an add-in field at the end of the code with this code and data; not updated.
    virtual void AddDataField(const std::u16string &code, const std::u16string &data) = 0;
    virtual int CodeAllCaps() = 0;
    virtual void SetCodeAllCaps(int value) = 0;
    virtual void Update() = 0;
};

struct FieldPrefixes {
    std::u16string addinKeyword, quoteKeyword;
};

// Writes the XML into the field: inline, or the prefix alone and one data field per chunk.
void StoreCitationXml(ICitationFieldHost &field, std::string_view utf8Xml, const FieldPrefixes &k);
// The citation XML of a field: its data fields first, the inline text when they hold
// nothing. A code returned in capitals because of all-caps formatting is read again with
// the formatting off, which is put back afterwards.
std::optional<std::u16string> ReadCitationXml(ICitationFieldHost &field, const FieldPrefixes &k);
// A bibliography field of the active family; an older quote-field bibliography is
// rewritten as an add-in field (code replaced, field updated) and reported as one.
bool IsReferenceListField(ICitationFieldHost &field, const FieldPrefixes &k);

} // namespace penroost
