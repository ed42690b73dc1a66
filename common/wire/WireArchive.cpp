// WireArchive.cpp: the byte codec of the exchanged records; every read is bounded by the
// bytes that remain.
#include "WireArchive.h"

#include "VlCodePage.h"

namespace WT {

namespace {
constexpr size_t kRunBytes = 38;
constexpr size_t kFaceBytes = 32;
// Marks the first of the two shorts of a run length above 0x7FFF.
constexpr uint16_t kLongRunMark = 0x8000;
} // namespace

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
    if (m_form == TextForm::kWide) {
        WideString(FromAnsi(narrow));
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
    if (s.runs.size() == 1 && s.runs[0].IsPlain()) {
        U8(0);
        U16(static_cast<uint16_t>(s.text.size()));
        return;
    }
    U8(1);
    U16(static_cast<uint16_t>(s.runs.size()));
    for (const StyleRun &r : s.runs) {
        const uint32_t length = static_cast<uint32_t>(std::max<int32_t>(r.length, 0));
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
    return ToAnsi(units);
}

std::u16string WireReader::WideString() {
    bool wide = false;
    const uint32_t n = LengthPrefix(&wide);
    std::u16string units;
    if (!wide) {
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
    s.text = String();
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
    const size_t nul = s.text.find('\0');
    if (nul != std::string::npos)
        s.text.resize(nul);
    long covered = 0;
    bool sound = true;
    for (const StyleRun &r : s.runs) {
        if (r.length < 0)
            sound = false;
        covered += r.length;
    }
    if (!sound || covered != static_cast<long>(s.text.size()))
        s.runs = StyledText::Plain(s.text).runs;
    return s;
}

} // namespace WT
