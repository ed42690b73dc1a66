// WireArchive: the byte codec under the exchanged records. Little-endian numbers, the
// counted string form (narrow, or UTF-16 marked by 0xFF 0xFFFE), the 16/32-bit element
// count and the styled-text form, written and read field by field.
//
// Contract: a WireReader never reads past its bytes and trusts no length or count it reads:
// a length or count larger than the bytes that remain could hold, or a negative count,
// throws WireError (kEndOfData or kBadCount) before anything is allocated. Text read in the
// UTF-16 form becomes record text (below), so no character is lost; record text that holds
// a character Windows-1252 lacks is written in the UTF-16 form. Single thread.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace WT {

// Windows-1252 text from UTF-16 (characters it lacks become '?') and back.
std::string ToAnsi(std::u16string_view wide);
std::u16string FromAnsi(std::string_view ansi);

// Record text: the narrow text of the exchanged records, kept whole. It is Windows-1252,
// except that a UTF-16 unit Windows-1252 lacks stands as the byte 0x81 (which Windows-1252
// leaves undefined) and four hex digits, so that a note or a title in any script passes
// through the main program's 8-bit strings and comes back as it went. A 0x81 not followed
// by four hex digits is the character U+0081 itself; the digits are read in either case.
// Nothing of this form is ever stored in a file: it lives only in the records of one call.
std::string ToRecordText(std::u16string_view wide);
std::u16string FromRecordText(std::string_view text);
// True when the text holds a unit that only the UTF-16 form can carry.
bool HoldsWideUnits(std::string_view text);

class WireError : public std::runtime_error {
public:
    enum Cause { kEndOfData = 1, kBadCount = 2 };
    WireError(Cause cause, const char *what) : std::runtime_error(what), m_cause(cause) {}
    Cause GetCause() const { return m_cause; }

private:
    Cause m_cause;
};

// One style run of a styled text: 38 bytes on the wire (length, flags, size, 32-byte face).
struct StyleRun {
    int32_t length = 0;
    uint16_t flags = 0;
    int16_t size = 0;
    std::string face; // at most 31 characters are kept

    bool IsPlain() const { return flags == 0 && size == 0 && face.empty(); }
    bool operator==(const StyleRun &) const = default;
};

// Text with style runs that cover it.
struct StyledText {
    std::string text;
    std::vector<StyleRun> runs;

    // A plain text with one default run.
    static StyledText Plain(std::string text);
    bool operator==(const StyledText &) const = default;
};

// The number of UTF-16 units of each run of `s` (runs count bytes of record text); a unit
// belongs to the run its first byte is in.
std::vector<int32_t> RunUnits(const StyledText &s);

class WireWriter {
public:
    // How String() writes record text: the 8-bit form (the main program's; text holding a
    // unit Windows-1252 lacks takes the UTF-16 form), or the UTF-16 form that the
    // word-processor add-in writes.
    enum class TextForm { kNarrow, kWide };
    explicit WireWriter(TextForm form = TextForm::kNarrow) : m_form(form) {}

    const std::string &Bytes() const { return m_bytes; }
    std::vector<uint8_t> TakeBytes() const { return {m_bytes.begin(), m_bytes.end()}; }

    void U8(uint8_t v) { m_bytes.push_back(static_cast<char>(v)); }
    void U16(uint16_t v);
    void I32(int32_t v);
    // Length prefix: one byte below 255; else 0xFF and a u16 below 0xFFFE; else 0xFF, 0xFFFF
    // and a 32-bit length. Then the bytes, without terminator. In the wide form, the
    // UTF-16 string below.
    void String(std::string_view narrow);
    // The UTF-16 form: 0xFF, 0xFFFE, the prefix counting units, the units.
    void WideString(std::u16string_view wide);
    // Class-library count: u16 below 0xFFFF, else 0xFFFF and a 32-bit count.
    void Count(uint32_t n);
    // Text, then 0 and the u16 length for one plain run covering it, else 1, a u16 run count
    // and the runs: the length (one short below 0x7FFF, else the high half with bit 0x8000
    // set and the low half), flags, size and the 32 face bytes.
    void Styled(const StyledText &s);

private:
    TextForm m_form;
    std::string m_bytes;
};

class WireReader {
public:
    explicit WireReader(std::string_view bytes) : m_bytes(bytes) {}

    size_t Remaining() const { return m_bytes.size() - m_pos; }
    bool AtEnd() const { return m_pos >= m_bytes.size(); }

    uint8_t U8();
    uint16_t U16();
    int32_t I32();
    std::string String();
    // The same string kept wide: UTF-16 as stored, or narrow Windows-1252 text converted.
    std::u16string WideString();
    // Either form as it stands: `wide` tells which one was read.
    std::u16string AnyString(bool *wide);
    uint32_t Count(size_t minElementBytes);
    // A plain int32 element count (vectors): negative or beyond the bytes left throws.
    uint32_t VectorCount(size_t minElementBytes);
    // Reads a run's length in either form; cuts the text at an embedded NUL; runs that do
    // not cover the text exactly become one default run.
    StyledText Styled();

private:
    void Need(size_t n) const;
    // Bounds a count by the bytes left, each element taking at least minElementBytes.
    void CheckCount(uint64_t n, size_t minElementBytes) const;
    uint32_t LengthPrefix(bool *wide);

    std::string_view m_bytes;
    size_t m_pos = 0;
};

// A 32-bit number as a vector element.
inline void Store(WireWriter &w, int32_t v) {
    w.I32(v);
}
inline void Load(WireReader &r, int32_t &v) {
    v = r.I32();
}

// vec: an int32 count, then the elements, each by the Store and Load of its type (found
// where the type is declared).
template <class T> void StoreVec(WireWriter &w, const std::vector<T> &v) {
    w.I32(static_cast<int32_t>(v.size()));
    for (const T &e : v)
        Store(w, e);
}
// Empties the vector, then appends each element as it is read, so that a failure part way
// keeps the elements read before it. minElementBytes bounds the count (see VectorCount).
template <class T> void LoadVec(WireReader &r, std::vector<T> &v, size_t minElementBytes) {
    v.clear();
    const uint32_t n = r.VectorCount(minElementBytes);
    for (uint32_t i = 0; i < n; ++i) {
        T e{};
        Load(r, e);
        v.push_back(std::move(e));
    }
}

// A formatted citation of either side's records: its citation (by the Store and Load of
// `Citation`), then the footnote flag, the contiguity and the note number.
template <class Citation, class Formatted> void StoreFormatted(WireWriter &w, const Formatted &v) {
    Store(w, static_cast<const Citation &>(v));
    w.I32(v.Footnote);
    w.I32(v.Contiguous);
    w.I32(v.NoteID);
}
template <class Citation, class Formatted> void LoadFormatted(WireReader &r, Formatted &v) {
    Load(r, static_cast<Citation &>(v));
    v.Footnote = r.I32();
    v.Contiguous = r.I32();
    v.NoteID = r.I32();
}

// Defines the Store and Load of std::vector<T> by StoreVec and LoadVec, each element
// taking at least minElementBytes (one line a vector kind in a records file).
#define WT_WIRE_VECTOR(T, minElementBytes)                                                                   \
    void Store(WireWriter &w, const std::vector<T> &v) {                                                     \
        StoreVec(w, v);                                                                                      \
    }                                                                                                        \
    void Load(WireReader &r, std::vector<T> &v) {                                                            \
        LoadVec(r, v, minElementBytes);                                                                      \
    }

// Defines the Store and Load of Formatted, a Citation with the note members, by
// StoreFormatted and LoadFormatted.
#define WT_WIRE_FORMATTED(Formatted, Citation)                                                               \
    void Store(WireWriter &w, const Formatted &v) {                                                          \
        StoreFormatted<Citation>(w, v);                                                                      \
    }                                                                                                        \
    void Load(WireReader &r, Formatted &v) {                                                                 \
        LoadFormatted<Citation>(r, v);                                                                       \
    }

} // namespace WT
