/*
 * Writes citation XML into field codes and reads it back. Storing splits long XML into chunks of
 * bytes and packs them into nested data fields; reading joins those fields, repairs them and
 * converts them to wide text, and turns to the inline code when they yield nothing. The citation
 * and reference list prefixes depend on the family active at each call, while the data prefix is
 * the same for both. The keywords that start the prefixes sit in one static cache without locking.
 */
#include "CitationFieldCodes.h"

#include "AddinPrefs.h"
#include "DocumentXml.h"
#include "VlCodePage.h"

#include <algorithm>
#include <vector>

namespace penroost {

namespace {

struct KeywordCache {
    std::u16string addin, quote;
};

KeywordCache &Keywords() {
    static KeywordCache cache;
    return cache;
}

// Discovery makes a field in a document of the host's, and the host's events for that
// document reach the add-in, whose handlers ask for the keyword again: a question asked while
// the discovery runs is answered with what the cache holds (empty) instead of discovering
// again, which would open one scratch document inside another without end.
const std::u16string &Cached(std::u16string &slot, const std::function<std::u16string()> &discover) {
    // Keeps slot addresses and not one flag, so discovering one keyword does not block the
    // discovery of the other.
    static std::vector<const std::u16string *> discovering; // the slots being discovered
    if (slot.empty() && discover &&
        std::find(discovering.begin(), discovering.end(), &slot) == discovering.end()) {
        discovering.push_back(&slot);
        struct Done {
            // Runs even when discover throws; otherwise the slot would stay marked and never be
            // discovered again. Nested discoveries end in reverse order, so the last entry is
            // always the one to remove.
            ~Done() { discovering.pop_back(); }
        } done;
        std::u16string found = discover();
        if (slot.empty())
            slot = std::move(found);
    }
    return slot;
}

bool StartsWith(std::u16string_view text, std::u16string_view prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// The ten bytes a citation XML text of either family begins with.
constexpr std::string_view kCitationStarts[] = {"<Quiverly>", "<Vellicor>"};

std::string SwappedPairs(std::string_view bytes) {
    // "<Qui" becomes "Q<iu"; with an odd count the last byte stays where it is.
    std::string out(bytes);
    for (size_t i = 0; i + 1 < out.size(); i += 2)
        std::swap(out[i], out[i + 1]);
    return out;
}

// Restores the all-caps formatting of a code range when it goes out of scope.
class AllCapsOff {
public:
    explicit AllCapsOff(ICitationFieldHost &field) : m_field(field) { m_field.SetCodeAllCaps(0); }
    ~AllCapsOff() { m_field.SetCodeAllCaps(1); }
    // A copy would switch capitals back on at its own end while the first object was still in use.
    AllCapsOff(const AllCapsOff &) = delete;
    AllCapsOff &operator=(const AllCapsOff &) = delete;

private:
    ICitationFieldHost &m_field;
};

} // namespace

const std::u16string &GetAddinKeyword(const std::function<std::u16string()> &discover) {
    return Cached(Keywords().addin, discover);
}

const std::u16string &GetQuoteKeyword(const std::function<std::u16string()> &discover) {
    return Cached(Keywords().quote, discover);
}

void ResetFieldKeywords() {
    // Assigns into the same object, so references handed out earlier stay valid but now read as
    // empty.
    Keywords() = KeywordCache();
}

std::u16string CitationCodePrefix(std::u16string_view addinKeyword) {
    // The trailing space is part of the prefix: it keeps "QV.CITE " from matching a code that
    // begins with "QV.CITE.DATA ".
    return std::u16string(addinKeyword) + (IsThisProductActive() ? u"TOLVEX.CITE " : u"QV.CITE ");
}

std::u16string CitationDataCodePrefix(std::u16string_view addinKeyword) {
    return std::u16string(addinKeyword) + u"QV.CITE.DATA ";
}

std::u16string ReferenceListCodePrefix(std::u16string_view addinKeyword) {
    return std::u16string(addinKeyword) + (IsThisProductActive() ? u"TOLVEX.REFLIST " : u"QV.REFLIST ");
}

std::u16string QuoteReferenceListCodePrefix(std::u16string_view quoteKeyword) {
    return ReferenceListCodePrefix(quoteKeyword);
}

std::u16string FamilyCodePrefix(std::u16string_view addinKeyword) {
    return std::u16string(addinKeyword) + u"QV.";
}

EncodedCitationField EncodeCitationXml(std::string_view utf8Xml, std::u16string_view citationPrefix) {
    EncodedCitationField out;
    out.code = citationPrefix;
    // The limit counts UTF-8 bytes, not characters: 2048 bytes still go inline, 2049 go into data
    // and leave the code as the bare prefix.
    if (utf8Xml.size() <= kInlineCitationXmlLimit) {
        out.code += vl::os::Utf8ToWide(utf8Xml);
        return out;
    }
    // 70,000 bytes give chunks of 31,744, 31,744 and 6,512. A cut may fall inside a multi-byte
    // character, so the chunks must be joined again before they are converted.
    for (size_t at = 0; at < utf8Xml.size(); at += kCitationDataChunkBytes)
        out.data.emplace_back(utf8Xml.substr(at, std::min(kCitationDataChunkBytes, utf8Xml.size() - at)));
    return out;
}

std::u16string DataBytesToUnits(std::string_view bytes) {
    std::u16string units((bytes.size() + 1) / 2, u'\0');
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Without the unsigned cast a byte of 0x80 or more would be sign-extended and spoil the
        // other half of the unit.
        const auto b = static_cast<uint8_t>(bytes[i]);
        // The first byte of a pair is the low half: the bytes 41 42 43 become the units 0x4241 and
        // 0x0043.
        units[i / 2] = static_cast<char16_t>(units[i / 2] | (i % 2 ? b << 8 : b));
    }
    return units;
}

std::string DataUnitsToBytes(std::u16string_view units) {
    std::string bytes;
    bytes.reserve(units.size() * 2);
    for (char16_t u : units) {
        bytes.push_back(static_cast<char>(u & 0xFF));
        bytes.push_back(static_cast<char>(u >> 8));
    }
    return bytes;
}

std::string DataFieldBytes(std::u16string_view fieldData, bool *heldAsText) {
    // Packed bytes fill both halves of a unit, so "<Q" reads as 0x513C, well above 255. A last
    // chunk of one byte also gives a small unit, but the length test keeps it on the byte path.
    const bool text = fieldData.size() > 2 && fieldData[0] < 256;
    if (heldAsText)
        *heldAsText = text;
    if (text) {
        std::string narrow;
        vl::os::WideToNarrow(vl::os::kCodePageAnsi, fieldData, narrow);
        return narrow;
    }
    std::string bytes = DataUnitsToBytes(fieldData);
    // Drops the zero byte that fills up an odd chunk; when there is none, find returns the largest
    // size_t and the length stays as it is.
    bytes.resize(std::min(bytes.size(), bytes.find('\0')));
    return bytes;
}

void RepairSwappedCitationData(std::string &bytes) {
    for (std::string_view start : kCitationStarts) {
        // Both roots are ten bytes long, an even count, so swapping the root alone gives the same
        // bytes as swapping the whole data.
        if (bytes.compare(0, start.size(), SwappedPairs(start)) != 0)
            continue;
        bytes = SwappedPairs(bytes);
        // In swapped data of odd length the final ">" sits behind its filler zero and is lost when
        // DataFieldBytes cuts there, so it is added again.
        if (bytes.empty() || bytes.back() != '>')
            bytes += '>';
        return;
    }
}

std::optional<std::u16string> DecodeCitationData(const std::vector<std::u16string> &fieldData) {
    std::string joined;
    for (const std::u16string &data : fieldData) {
        bool text = false;
        joined += DataFieldBytes(data, &text);
        if (text && !joined.empty() && joined.back() == '\r')
            joined.pop_back();
    }
    if (joined.empty())
        return std::nullopt;
    // Done on the joined bytes, because only the first field begins with the root, and before the
    // conversion, which needs the bytes in their right order.
    RepairSwappedCitationData(joined);
    return vl::os::Utf8ToWide(joined);
}

std::optional<std::u16string> DecodeCitationDataBytes(const std::vector<std::string> &fieldBytes) {
    std::vector<std::u16string> units;
    units.reserve(fieldBytes.size());
    // Going through units lets stored bytes pass the same text-or-bytes test as Field.Data.
    for (const std::string &bytes : fieldBytes)
        units.push_back(DataBytesToUnits(bytes));
    return DecodeCitationData(units);
}

std::optional<std::u16string> InlineCitationXml(std::u16string_view code,
                                                std::u16string_view citationPrefix) {
    if (!StartsWith(code, citationPrefix))
        return std::nullopt;
    return std::u16string(code.substr(citationPrefix.size()));
}

bool IsCitationCode(int fieldType, std::u16string_view code, std::u16string_view citationPrefix) {
    return fieldType == kFieldAddin && StartsWith(code, citationPrefix);
}

bool IsCitationDataCode(int fieldType, std::u16string_view code, std::u16string_view dataPrefix) {
    return fieldType == kFieldAddin && StartsWith(code, dataPrefix);
}

bool IsFamilyCode(int fieldType, std::u16string_view code, std::u16string_view familyPrefix) {
    return fieldType == kFieldAddin && StartsWith(code, familyPrefix);
}

void StoreCitationXml(ICitationFieldHost &field, std::string_view utf8Xml, const FieldPrefixes &k) {
    const EncodedCitationField encoded = EncodeCitationXml(utf8Xml, CitationCodePrefix(k.addinKeyword));
    // Must come before the data fields are added: replacing the code removes the nested fields,
    // which clears old data here but would wipe the new data if done later.
    field.SetCodeText(encoded.code);
    const std::u16string dataPrefix = CitationDataCodePrefix(k.addinKeyword);
    for (const std::string &chunk : encoded.data)
        field.AddDataField(dataPrefix, DataBytesToUnits(chunk));
}

std::optional<std::u16string> ReadCitationXml(ICitationFieldHost &field, const FieldPrefixes &k) {
    const std::u16string dataPrefix = CitationDataCodePrefix(k.addinKeyword);
    std::vector<std::u16string> data;
    for (const NestedField &nested : field.CodeFields()) {
        if (IsCitationDataCode(nested.type, nested.code, dataPrefix) && nested.data)
            data.push_back(*nested.data);
    }
    if (std::optional<std::u16string> xml = DecodeCitationData(data); xml && !xml->empty())
        return xml;

    const std::u16string prefix = CitationCodePrefix(k.addinKeyword);
    std::optional<std::u16string> xml = InlineCitationXml(field.CodeText(), prefix);
    // The family part of the prefix is itself in capitals, so an all-caps code can still match it
    // while its XML has lost its case.
    if (!xml || IsCitationXmlCasePreserved(&*xml) || field.CodeAllCaps() == 0)
        return xml;
    // The word processor reports an all-caps code in capitals: read it unformatted.
    AllCapsOff off(field);
    // The result is built before the guard's destructor runs, so the text is read while the
    // capitals are off.
    return InlineCitationXml(field.CodeText(), prefix).value_or(u"");
}

bool IsReferenceListField(ICitationFieldHost &field, const FieldPrefixes &k) {
    switch (field.Type()) {
    case kFieldAddin:
        return StartsWith(field.CodeText(), ReferenceListCodePrefix(k.addinKeyword));
    case kFieldQuote:
        if (!StartsWith(field.CodeText(), QuoteReferenceListCodePrefix(k.quoteKeyword)))
            return false;
        // Asking the question can therefore edit the document, which matters to a caller that is
        // walking its fields.
        field.SetCodeText(ReferenceListCodePrefix(k.addinKeyword));
        field.Update();
        return true;
    default:
        return false;
    }
}

} // namespace penroost
