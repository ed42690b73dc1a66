// A reference of an old database in memory (31 field values and the ids of its up
// to four stored parts) and the codec between one stored part's bytes and the
// record's values, by the part's layout.
#pragma once

#include "foreign/legacy/Vl6Bytes.h"
#include "foreign/legacy/Vl6Definitions.h"
#include "foreign/legacy/Vl6Text.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace legacy {

constexpr std::size_t kLineChars = 90;
constexpr std::size_t kMaxText = 255;
extern const char *const kNoPeriodicalName; // shown for a journal without a name
extern const char *const kUnreadableTerm;   // "XXXXXXXX"

struct Vl6TermNode {
    std::string text;
    std::uint32_t termId = kNilId;
    std::uint8_t position = 0; // 1-based place in the list when read
};

struct Vl6JournalNode {
    std::string text;
    std::uint32_t periodicalId = kNilId;
    std::uint8_t position = 1; // 1 for a new value, 0 for one read from disk
};

// One field's value. Which member holds it is given by `form`; the value is freed
// with the form it was made in, whatever the field's kind is now.
struct Vl6FieldValue {
    enum class Form { Bytes, Text, Terms, Lines, Date, Journal };
    Form form = Form::Bytes;
    std::vector<std::uint8_t> bytes; // type byte, number block, reprint, three-byte values, raw parts
    std::string text;                // reference id, text
    std::vector<Vl6TermNode> terms;
    std::vector<std::string> lines; // each exactly 90 characters, blank-padded
    Vl6DateValue date;
    Vl6JournalNode journal;

    // The text of a text value; a raw block is read as a length-prefixed text.
    std::string asText() const;
    // The first 16 bits of a raw block (number fields), 0 otherwise.
    std::int16_t asNumber() const;
    // The value as the block the field's kind allocates (text: length byte and
    // characters; date: year, month, day, length byte, text).
    std::vector<std::uint8_t> rawBlock() const;
};

struct Vl6RefRecord {
    std::array<std::optional<Vl6FieldValue>, kFields + 1> fields{}; // 1..31
    std::array<std::uint32_t, 4> parts{kNilId, kNilId, kNilId, kNilId};

    std::uint8_t type() const;
    std::optional<Vl6FieldValue> &field(int f) { return fields[static_cast<std::size_t>(f)]; }
    const std::optional<Vl6FieldValue> &field(int f) const { return fields[static_cast<std::size_t>(f)]; }
    void clear() { *this = Vl6RefRecord{}; }
};

// The allocated, not yet initialised, form of a kind's value; none for kinds
// outside 1 to 11.
std::optional<Vl6FieldValue> allocValue(std::uint8_t kind);
// The empty rule of each kind (a missing value is empty).
bool valueEmpty(const std::optional<Vl6FieldValue> &value, std::uint8_t kind);

// Free-text lines: a line is held blank-padded to 90 characters.
void appendLine(Vl6FieldValue &value, std::string_view text);
std::string lineText(const std::string &line); // without trailing blanks
// Joined for display: lines with one blank after each, an empty line as a carriage
// return, the last separator dropped.
std::string joinLines(const Vl6FieldValue &value);
// Split at blanks into lines of at most 90 characters; a carriage return ends a line
// and adds an empty one. Appends to the lines already held.
void splitIntoLines(Vl6FieldValue &value, std::string_view text);

// One byte per field 1 to 31 (index 0 unused): 0 not read, else read; for a term
// list the most terms read.
using Vl6Selection = std::array<std::uint8_t, kFields + 1>;

// Lookups a part conversion needs from the open database.
class Vl6PartResolver {
public:
    virtual ~Vl6PartResolver() = default;
    virtual int termText(std::uint32_t termId, std::string &text) = 0;
    // The name shown for a periodical: abbreviation, else full name, else a user form.
    virtual int periodicalName(std::uint32_t periodicalId, std::string &text) = 0;
};

// The state of reading one reference's parts.
struct Vl6ReadState {
    bool marker = false;       // a kind-14 value began with FF FF
    bool olderAllowed = false; // part 0 was written in the older, shorter form
    bool olderForm = false;    // the database keeps the old ID format
};

struct Vl6ParsedPart {
    struct Place {
        std::size_t start = 0, length = 0;
    };
    std::vector<Place> places; // one per parsed entry
    std::size_t failedAt = 0;  // 1-based index of the first failing entry, 0 for none
};

// Finds each entry's bytes in the part. Updates the marker.
Vl6ParsedPart parsePart(const Vl6Layout &layout, const std::vector<std::uint8_t> &bytes, Vl6ReadState &state);

// Builds the values of the parsed entries into the record: selection[f] 0 skips
// field f; for a term list it is the most terms read.
void convertPart(const Vl6Layout &layout, const std::vector<std::uint8_t> &bytes, const Vl6ParsedPart &parsed,
                 const Vl6ReadState &state, const Vl6Selection &selection, Vl6RefRecord &record,
                 Vl6PartResolver &resolver);

// Whether a parsed part counts as damaged.
bool partDamaged(const Vl6Layout &layout, const Vl6ParsedPart &parsed, const Vl6ReadState &state);

// The bytes of one part. `olderForm` writes the form of the old ID format;
// `padOlder` appends the older form's extra 0 byte when the part is short.
std::vector<std::uint8_t> buildPart(const Vl6Layout &layout, const Vl6RefRecord &record, bool olderForm,
                                    bool padOlder);

// The year's term of an indexed date: four-digit text, or in the oldest versions
// two bytes holding the year, low byte first.
std::string yearTerm(std::int16_t year, bool twoByteForm);

} // namespace legacy
