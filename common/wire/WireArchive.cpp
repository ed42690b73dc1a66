// WireArchive.cpp: the byte codec of the exchanged records; every read is bounded by the
// bytes that remain.
#include "WireArchive.h"

#include "VlCodePage.h"

#include <array>

namespace WT {

namespace {
constexpr size_t kRunBytes = 38;
constexpr size_t kFaceBytes = 32;
// Marks the first of the two shorts of a run length above 0x7FFF.
constexpr uint16_t kLongRunMark = 0x8000;
// Starts a UTF-16 unit written as four hex digits in record text.
constexpr char kWideMark = '\x81';
constexpr size_t kWideUnitBytes = 5;
// Windows-1252 holds no character above this one.
constexpr char16_t kLastAnsiChar = 0x2122;

// Windows-1252's character of each byte, and the byte of each character (-1: none).
struct AnsiTable {
    std::array<char16_t, 256> chars{};
    std::array<int16_t, kLastAnsiChar + 1> bytes{};
    AnsiTable() {
        bytes.fill(-1);
        for (int b = 0; b < 256; ++b) {
            std::u16string wide;
            vl::os::NarrowToWide(vl::os::kCodePageAnsi, std::string(1, static_cast<char>(b)), wide);
            chars[b] = wide.size() == 1 ? wide[0] : u'?';
            if (wide.size() == 1 && wide[0] <= kLastAnsiChar)
                bytes[wide[0]] = static_cast<int16_t>(b);
        }
    }
};
const AnsiTable &Ansi() {
    static const AnsiTable table;
    return table;
}

// The unit that the four hex digits at `p` give, or -1 when they are not four hex digits.
int32_t HexUnit(std::string_view text, size_t p) {
    if (p + 4 > text.size())
        return -1;
    int32_t unit = 0;
    for (size_t i = p; i < p + 4; ++i) {
        const int digit = vl::os::HexDigitValue(static_cast<unsigned char>(text[i]));
        if (digit < 0)
            return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

// Bytes of record text that the unit at text[p] takes: 5 for a written unit, else 1.
size_t UnitBytes(std::string_view text, size_t p) {
    return text[p] == kWideMark && HexUnit(text, p + 1) >= 0 ? kWideUnitBytes : 1;
}

bool HexDigits(std::u16string_view wide, size_t p) {
    if (p + 4 > wide.size())
        return false;
    for (size_t i = p; i < p + 4; ++i)
        if (vl::os::HexDigitValue(wide[i]) < 0)
            return false;
    return true;
}
} // namespace

std::string ToRecordText(std::u16string_view wide) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const AnsiTable &ansi = Ansi();
    std::string out;
    out.reserve(wide.size());
    for (size_t i = 0; i < wide.size(); ++i) {
        const char16_t c = wide[i];
        const int byte = c <= kLastAnsiChar ? ansi.bytes[c] : -1;
        // U+0081 itself before four hex digits is written too, so that it reads back as itself.
        if (byte >= 0 && !(byte == 0x81 && HexDigits(wide, i + 1))) {
            out += static_cast<char>(byte);
            continue;
        }
        out += kWideMark;
        for (int shift = 12; shift >= 0; shift -= 4)
            out += kHex[(c >> shift) & 0xF];
    }
    return out;
}

std::u16string FromRecordText(std::string_view text) {
    const AnsiTable &ansi = Ansi();
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (UnitBytes(text, i) == kWideUnitBytes) {
            out += static_cast<char16_t>(HexUnit(text, i + 1));
            i += kWideUnitBytes;
        } else {
            out += ansi.chars[static_cast<unsigned char>(text[i++])];
        }
    }
    return out;
}

bool HoldsWideUnits(std::string_view text) {
    for (size_t i = text.find(kWideMark); i != std::string_view::npos; i = text.find(kWideMark, i + 1))
        if (UnitBytes(text, i) == kWideUnitBytes)
            return true;
    return false;
}

std::vector<int32_t> RunUnits(const StyledText &s) {
    std::vector<int32_t> units;
    units.reserve(s.runs.size());
    const std::string_view text = s.text;
    size_t pos = 0;
    for (const StyleRun &r : s.runs) {
        const size_t end = std::min(text.size(), pos + static_cast<size_t>(std::max<int32_t>(r.length, 0)));
        int32_t n = 0;
        for (; pos < end; ++n)
            pos += UnitBytes(text, pos);
        units.push_back(n);
    }
    return units;
}

std::string ToAnsi(std::u16string_view wide) {
    std::string narrow;
    vl::os::WideToNarrow(vl::os::kCodePageAnsi, wide, narrow);
    return narrow;
}

std::u16string FromAnsi(std::string_view ansi) {
    std::u16string wide;
    vl::os::NarrowToWide(vl::os::kCodePageAnsi, ansi, wide);
    return wide;
}

StyledText StyledText::Plain(std::string text) {
    StyledText s;
    s.runs.push_back(StyleRun{static_cast<int16_t>(text.size() > 0x7FFF ? 0x7FFF : text.size()), 0, 0, {}});
    s.text = std::move(text);
    return s;
}

void WireWriter::U16(uint16_t v) {
    U8(static_cast<uint8_t>(v));
    U8(static_cast<uint8_t>(v >> 8));
}

void WireWriter::I32(int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int shift = 0; shift < 32; shift += 8)
        U8(static_cast<uint8_t>(u >> shift));
}

static void WritePrefix(WireWriter &w, size_t n) {
    if (n < 0xFF) {
        w.U8(static_cast<uint8_t>(n));
    } else if (n < 0xFFFE) {
        w.U8(0xFF);
        w.U16(static_cast<uint16_t>(n));
    } else {
        w.U8(0xFF);
        w.U16(0xFFFF);
        w.I32(static_cast<int32_t>(n));
    }
}

void WireWriter::String(std::string_view narrow) {
    if (m_form == TextForm::kWide || HoldsWideUnits(narrow)) {
        WideString(FromRecordText(narrow));
        return;
    }
    WritePrefix(*this, narrow.size());
    m_bytes.append(narrow);
}

void WireWriter::WideString(std::u16string_view wide) {
    U8(0xFF);
    U16(0xFFFE);
    WritePrefix(*this, wide.size());
    for (char16_t c : wide)
        U16(static_cast<uint16_t>(c));
}

void WireWriter::Count(uint32_t n) {
    if (n < 0xFFFF) {
        U16(static_cast<uint16_t>(n));
    } else {
        U16(0xFFFF);
        I32(static_cast<int32_t>(n));
    }
}

void WireWriter::Styled(const StyledText &s) {
    String(s.text);
    // The runs count what the string form holds: units of the UTF-16 form, else bytes.
    const bool wide = m_form == TextForm::kWide || HoldsWideUnits(s.text);
    const std::vector<int32_t> units = wide ? RunUnits(s) : std::vector<int32_t>{};
    if (s.runs.size() == 1 && s.runs[0].IsPlain()) {
        U8(0);
        U16(static_cast<uint16_t>(wide ? units[0] : static_cast<int32_t>(s.text.size())));
        return;
    }
    U8(1);
    U16(static_cast<uint16_t>(s.runs.size()));
    for (size_t i = 0; i < s.runs.size(); ++i) {
        const StyleRun &r = s.runs[i];
        const uint32_t length = static_cast<uint32_t>(std::max<int32_t>(wide ? units[i] : r.length, 0));
        // Up to 0x7FFF in one short, which every reader takes.
        if (length < kLongRunMark) {
            U16(static_cast<uint16_t>(length));
        } else {
            U16(static_cast<uint16_t>(kLongRunMark | (length >> 16)));
            U16(static_cast<uint16_t>(length & 0xFFFF));
        }
        U16(r.flags);
        U16(static_cast<uint16_t>(r.size));
        std::string face = r.face.substr(0, kFaceBytes - 1);
        face.resize(kFaceBytes, '\0');
        m_bytes.append(face);
    }
}

void WireReader::Need(size_t n) const {
    if (n > Remaining())
        throw WireError(WireError::kEndOfData, "the archive ends before the record does");
}

void WireReader::CheckCount(uint64_t n, size_t minElementBytes) const {
    const uint64_t least = n * (minElementBytes == 0 ? 1 : minElementBytes);
    if (n > Remaining() || least > Remaining())
        throw WireError(WireError::kBadCount, "a count in the archive exceeds the bytes that follow it");
}

uint8_t WireReader::U8() {
    Need(1);
    return static_cast<uint8_t>(m_bytes[m_pos++]);
}

uint16_t WireReader::U16() {
    Need(2);
    const auto lo = static_cast<uint8_t>(m_bytes[m_pos]);
    const auto hi = static_cast<uint8_t>(m_bytes[m_pos + 1]);
    m_pos += 2;
    return static_cast<uint16_t>(lo | (hi << 8));
}

int32_t WireReader::I32() {
    Need(4);
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(static_cast<uint8_t>(m_bytes[m_pos + i])) << (8 * i);
    m_pos += 4;
    return static_cast<int32_t>(v);
}

uint32_t WireReader::LengthPrefix(bool *wide) {
    *wide = false;
    for (;;) {
        const uint8_t b = U8();
        if (b < 0xFF)
            return b;
        const uint16_t w = U16();
        if (w == 0xFFFE) {
            if (*wide) // two markers in a row: not a string this codec wrote
                throw WireError(WireError::kBadCount, "a string in the archive has a damaged length");
            *wide = true;
            continue;
        }
        if (w < 0xFFFF)
            return w;
        return static_cast<uint32_t>(I32());
    }
}

std::string WireReader::String() {
    bool wide = false;
    const uint32_t n = LengthPrefix(&wide);
    if (!wide) {
        CheckCount(n, 1);
        std::string s(m_bytes.substr(m_pos, n));
        m_pos += n;
        return s;
    }
    CheckCount(n, 2);
    std::u16string units;
    units.reserve(n);
    for (uint32_t i = 0; i < n; ++i)
        units.push_back(static_cast<char16_t>(U16()));
    return ToRecordText(units);
}

std::u16string WireReader::AnyString(bool *wide) {
    const uint32_t n = LengthPrefix(wide);
    std::u16string units;
    if (!*wide) {
        CheckCount(n, 1);
        units = FromAnsi(m_bytes.substr(m_pos, n));
        m_pos += n;
        return units;
    }
    CheckCount(n, 2);
    units.reserve(n);
    for (uint32_t i = 0; i < n; ++i)
        units.push_back(static_cast<char16_t>(U16()));
    return units;
}

std::u16string WireReader::WideString() {
    bool wide = false;
    return AnyString(&wide);
}

uint32_t WireReader::Count(size_t minElementBytes) {
    uint32_t n = U16();
    if (n == 0xFFFF)
        n = static_cast<uint32_t>(I32());
    CheckCount(n, minElementBytes);
    return n;
}

uint32_t WireReader::VectorCount(size_t minElementBytes) {
    const int32_t n = I32();
    if (n < 0)
        throw WireError(WireError::kBadCount, "a negative count in the archive");
    CheckCount(static_cast<uint32_t>(n), minElementBytes);
    return static_cast<uint32_t>(n);
}

StyledText WireReader::Styled() {
    StyledText s;
    const size_t start = m_pos;
    bool wide = false;
    std::u16string units = AnyString(&wide);
    if (!wide) { // the bytes as they stand
        m_pos = start;
        s.text = String();
    }
    const uint8_t marker = U8();
    if (marker == 0) {
        const uint16_t length = U16();
        s.runs.push_back(StyleRun{static_cast<int32_t>(length), 0, 0, {}});
    } else {
        const uint32_t count = U16();
        CheckCount(count, kRunBytes);
        for (uint32_t i = 0; i < count; ++i) {
            StyleRun r;
            const uint16_t first = U16();
            // A long run's length takes two shorts, the first marked with the top bit.
            if (first & kLongRunMark)
                r.length = static_cast<int32_t>((uint32_t{first & 0x7FFFu} << 16) | U16());
            else
                r.length = first;
            r.flags = U16();
            r.size = static_cast<int16_t>(U16());
            Need(kFaceBytes);
            std::string_view face = m_bytes.substr(m_pos, kFaceBytes);
            m_pos += kFaceBytes;
            r.face = std::string(face.substr(0, std::min(face.find('\0'), kFaceBytes - 1)));
            s.runs.push_back(std::move(r));
        }
    }
    const size_t nul = wide ? units.find(u'\0') : s.text.find('\0');
    if (nul != std::string::npos)
        wide ? units.resize(nul) : s.text.resize(nul);
    long covered = 0;
    bool sound = true;
    for (const StyleRun &r : s.runs) {
        if (r.length < 0)
            sound = false;
        covered += r.length;
    }
    if (!sound || covered != static_cast<long>(wide ? units.size() : s.text.size())) {
        if (wide)
            s.text = ToRecordText(units);
        s.runs = StyledText::Plain(s.text).runs;
    } else if (wide) {
        // The runs counted units; in record text they count the bytes of their units.
        size_t pos = 0;
        for (StyleRun &r : s.runs) {
            const std::string slice = ToRecordText(std::u16string_view(units).substr(pos, r.length));
            pos += static_cast<size_t>(r.length);
            r.length = static_cast<int32_t>(slice.size());
            s.text += slice;
        }
    }
    return s;
}

} // namespace WT
