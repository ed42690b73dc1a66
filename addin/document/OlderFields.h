// Citation and bibliography fields of the sibling's earlier format: add-in fields whose
// code names the kind ("QVRef ", "QVRfu " ...) or whose selection data carries a marker
// tag, with a binary record (big-endian unless a second pass reads it little-endian)
// holding the temporary-citation text. Everything here decodes bytes; the host behind
// IOlderFieldHost reads the field's data, its selection text and deletes marker groups.
//
// The record buffer is 65,032 bytes and the record proper starts at offset 6 of it. Every
// length read from a record is checked against the buffer before it is used.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace penroost {

enum OlderFieldKind : int {
    kOlderNone = 0,
    kOlderBibliography = 1,  // "QVBib "
    kOlderChecksummed = 2,   // "QVRef "
    kOlderChecksummed8 = 3,  // "QVRf8 "
    kOlderHex = 4,           // "QVRfu "
    kOlderBibliographyU = 5, // "QVBbu "
    kOlderMarkerCite = 6,    // tag "QVRF": opens a marker group
    kOlderMarkerCiteEnd = 7, // tag "QVR-"
    kOlderMarkerBib = 8,     // tag "QVBB": opens a marker group
    kOlderMarkerBibEnd = 9,  // tag "QVB-"
};

constexpr size_t kOlderRecordBuffer = 65032; // 0xFE08
constexpr size_t kOlderRecordOffset = 6;     // where the record proper starts
constexpr size_t kOlderRecordLimit = 65024;  // 0xFE00: record-relative reads stay below
constexpr uint32_t kOlderSignature1 = 0xA3685610;
constexpr uint32_t kOlderSignature2 = 0x000832CF;

using OlderRecordBuffer = std::array<uint8_t, kOlderRecordBuffer>;

// The field as the decoders see it.
class IOlderFieldHost {
public:
    virtual ~IOlderFieldHost() = default;
    virtual int Type() = 0;
    virtual std::u16string CodeText() = 0;
    virtual std::optional<std::u16string> Data() = 0;
    // Selects the field, asks the word processor's text command for the selection's bytes
    // (at most `capacity`) and puts the selection back; false when the command failed.
    virtual bool ReadSelectedBytes(uint8_t *buffer, size_t capacity) = 0;
    // The field after this one, none at the end.
    virtual std::unique_ptr<IOlderFieldHost> Next() = 0;
    virtual int32_t ResultEnd() = 0;
    // Deletes [start, end) of the document this field belongs to.
    virtual void DeleteRange(int32_t start, int32_t end) = 0;
};

// The exclusive-or of each byte rotated left by its index modulo 32.
uint32_t OlderFieldChecksum(const uint8_t *bytes, size_t count);

// The kind named by the six characters after the ADDIN keyword (1 to 5), else 0.
int ClassifyOlderCode(int fieldType, std::u16string_view code, size_t keywordLength);
// The marker kind (6 to 9) of a shifted record's tag, else 0.
int MarkerKindOfRecord(const OlderRecordBuffer &shifted);

// Checks of a buffer already read: 0 valid, -1 length too large, -2 checksum mismatch.
int CheckChecksummedRecord(const OlderRecordBuffer &buffer);
// Checks and decodes hex digits in place: 0 valid, 254 checksum mismatch or no payload,
// 255 length too large for the buffer.
int DecodeHexRecord(OlderRecordBuffer &buffer);
// Moves read bytes up by the record offset, zeroing the first six.
void ShiftRecord(OlderRecordBuffer &buffer);

// The text of a record (its length at 31, the text at 36), Windows-1252.
bool ExtractRecordText(const OlderRecordBuffer &buffer, std::u16string &text, bool bigEndian);
// The text of a marker record, walked with a cursor from record offset 12.
bool ParseMarkerRecord(const OlderRecordBuffer &buffer, std::u16string &text);

// Reads of the host's field into a cleared buffer.
int ReadChecksummedRecord(IOlderFieldHost &field, OlderRecordBuffer &buffer);
int ReadHexRecord(IOlderFieldHost &field, OlderRecordBuffer &buffer);
int ReadShiftedRecord(IOlderFieldHost &field, OlderRecordBuffer &buffer);

int ClassifyMarkerField(IOlderFieldHost &field);
int ClassifyOlderField(IOlderFieldHost &field, size_t keywordLength);
// Two passes (big-endian, then little-endian; marker records always little-endian).
bool DecodeOlderRecord(int kind, IOlderFieldHost &field, std::u16string &text);
// The temporary-citation text of an older citation; a marker citation also loses its
// picture and closing marker.
bool ReadOlderCitationText(IOlderFieldHost &field, size_t keywordLength, std::u16string &text);
bool IsOlderReferenceListField(IOlderFieldHost &field, size_t keywordLength);

bool IsEmbeddedPictureCode(std::u16string_view code);
// The closing marker of a marker group (marker, embedded picture, closing marker).
std::unique_ptr<IOlderFieldHost> FindMarkerGroupEnd(IOlderFieldHost &field, int closingKind);
bool RemoveMarkerGroup(IOlderFieldHost &field, int closingKind);

} // namespace penroost
