// Codes and fixed texts of output style files: the archive header words, the open
// flags of a style document, the special field codes of templates, the result codes
// of style loading and journal-format reading, and the message texts they show.
//
// Contract: constants only; StyleStatusText never fails (an unknown code gives "").
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// Archive header of a file-based document.
inline constexpr uint32_t kArchiveMagic1 = 0x005CF4B4;
inline constexpr uint32_t kArchiveMagic2 = 0x009AC10C;
// Output style document: application code, document type, kind, newest version.
inline constexpr uint16_t kStyleAppId = 0xFFFF;
inline constexpr uint16_t kStyleDocTypeId = 0xFFFF;
inline constexpr uint16_t kStyleFileKind = 0xC005;
inline constexpr uint16_t kStyleCurrentVersion = 6;
// A version that is read whatever its kind says, and converted on load.
inline constexpr uint16_t kStyleVersionAnyKind = 7;
// The version word of a record archived with no document behind it.
inline constexpr int kNoDocument = -1;

// Open flags of a file-based document.
enum StyleOpenFlags : unsigned {
    kOpenNoWindow = 0x01,
    kOpenCreateIfMissing = 0x02,
    kOpenNeedWrite = 0x04,
    kOpenReadOnly = 0x08,
    kOpenCreateNew = 0x10,
    // What callers without a window pass: no window, read only.
    kOpenForFormatting = kOpenNoWindow | kOpenReadOnly,
};

// Reference type of the generic templates.
inline constexpr uint16_t kGenericRefType = 0xFFFF;
// Largest encoded template: the entry length in the file is 16-bit.
inline constexpr size_t kMaxStyleBlob = 0xFFFF;

// Field codes of templates beyond the record fields 1 to 37.
enum StyleFieldCode : int {
    kFieldPageNumbers = 249,
    kFieldAnyAuthorTitle, // 250
    kFieldCitationNumber, // 251
    kFieldAnyDate = 253,
    kFieldAnyTitle,  // 254
    kFieldAnyAuthor, // 255
    // "No field" in style classification records and queries.
    kFieldNone = 9999,
};
// The codes are stored in templates: they never change.
static_assert(kFieldCitationNumber == 251 && kFieldAnyAuthor == 255);

// Result codes of style documents and journal formats (0 = success).
enum StyleStatus : int {
    kStyleOk = 0,
    kStyleCannotOpen = 2,        // the file cannot be opened
    kStyleBadJournalTags = 999,  // journal format: the header tags are not an accepted pair
    kStyleBadSchema = 7001,      // bad magic, application code, document type or record schema
    kStyleBadVersion,            // 7002: wrong kind, or a version newer than this program reads
    kStyleDamaged,               // 7003: the file ends early or a count runs past its end
    kStyleBlobTooLarge,          // 7004: a template's encoded form exceeds 65,535 bytes
    kStyleDamagedTemplate,       // 7005: a stored template cannot be decoded
    kStyleWriteFailed,           // 7006: the file cannot be written
    kStyleAccessDenied,          // 7007: the file is in use or not writable
    kStyleBadJournalType = 7009, // journal format: a reference-type index of 34 or more
    kStyleNotAFile = 7408,       // "Invalid file format. File is not a Vellicor file."
    kStyleFileTooLarge = 7010,   // the file is larger than kMaxStyleFileBytes, and is not read
};
static_assert(kStyleAccessDenied == 7007);

// The largest output style read: three maps of templates of at most 65,535 bytes each for the
// reference types make a few megabytes at most; a larger file is refused before it is read.
inline constexpr uint64_t kMaxStyleFileBytes = uint64_t(64) << 20;

std::string StyleStatusText(int code);

// Thrown inside loading and saving for failures that are not archive errors of the
// styled-text layer; caught at the document's open and save.
class StyleError : public std::runtime_error {
public:
    StyleError(int status, const char *what) : std::runtime_error(what), m_status(status) {}
    int Status() const { return m_status; }

private:
    int m_status;
};

// Texts the style code shows or stores.
inline constexpr const char *kNoCitationDefinition = "NO CITATION DEFINITION";
inline constexpr const char *kDefaultStyleExtension = ".os";
inline constexpr const char *kStyleFileFilter = "Output Styles (*.os)|*.os|All Files (*.*)|*.*||";
inline constexpr const char *kJournalReadError = "Error reading Journal Format file.";
inline constexpr const char *kJournalConverted = "Journal Format successfully converted to Output Style.";
