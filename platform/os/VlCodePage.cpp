// Code-page conversion through iconv, with the replacement rules of VlCodePage.h.
// iconv descriptors are cached per thread, since one descriptor must not be used
// by two threads at once.
#include "VlCodePage.h"

#include "VlNameTable.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <map>
#include <utility>

namespace vl::os {
namespace {

// The iconv names of the code pages whose names do not follow from their numbers.
constexpr NamedValue<unsigned> kIconvNames[] = {
    {kCodePageUtf8, "UTF-8"}, {kCodePageMac, "MACINTOSH"}, {10007, "MAC-CYRILLIC"}, {20127, "ASCII"},
    {20866, "KOI8-R"},        {21866, "KOI8-U"},           {28603, "ISO-8859-13"},  {28605, "ISO-8859-15"},
    {51932, "EUC-JP"},        {54936, "GB18030"},          {65000, "UTF-7"},
};

// The iconv name of a code page.
std::string IconvName(unsigned cp) {
    if (const char *name = NameOf(kIconvNames, cp))
        return name;
    if (cp >= 28591 && cp <= 28599)
        return "ISO-8859-" + std::to_string(cp - 28590);
    return "CP" + std::to_string(cp);
}

// Windows-1252 leaves five bytes undefined; they travel as the C1 controls.
bool IsCp1252Hole(unsigned v) {
    return v == 0x81 || v == 0x8D || v == 0x8F || v == 0x90 || v == 0x9D;
}

struct Descriptors {
    iconv_t toWide = reinterpret_cast<iconv_t>(-1);
    iconv_t toNarrow = reinterpret_cast<iconv_t>(-1);
};

class DescriptorCache {
public:
    ~DescriptorCache() {
        for (auto &[cp, d] : m_map) {
            if (d.toWide != reinterpret_cast<iconv_t>(-1))
                iconv_close(d.toWide);
            if (d.toNarrow != reinterpret_cast<iconv_t>(-1))
                iconv_close(d.toNarrow);
        }
    }
    // Returns null when iconv does not know the code page.
    Descriptors *Get(unsigned cp) {
        auto it = m_map.find(cp);
        if (it != m_map.end())
            return it->second.toWide == reinterpret_cast<iconv_t>(-1) ? nullptr : &it->second;
        Descriptors d;
        std::string name = IconvName(cp);
        d.toWide = iconv_open("UTF-16LE", name.c_str());
        if (d.toWide != reinterpret_cast<iconv_t>(-1)) {
            d.toNarrow = iconv_open(name.c_str(), "UTF-16LE");
            if (d.toNarrow == reinterpret_cast<iconv_t>(-1)) {
                iconv_close(d.toWide);
                d.toWide = reinterpret_cast<iconv_t>(-1);
            }
        }
        auto [pos, inserted] = m_map.emplace(cp, d);
        return pos->second.toWide == reinterpret_cast<iconv_t>(-1) ? nullptr : &pos->second;
    }

private:
    std::map<unsigned, Descriptors> m_map;
};

Descriptors *GetDescriptors(unsigned cp) {
    thread_local DescriptorCache cache;
    return cache.Get(cp);
}

void AppendUtf16LeBytes(const char *bytes, size_t count, std::u16string &out) {
    for (size_t i = 0; i + 1 < count; i += 2)
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                            (static_cast<unsigned char>(bytes[i + 1]) << 8)));
}

bool SymbolToWide(std::string_view in, std::u16string &out) {
    out.clear();
    out.reserve(in.size());
    for (unsigned char b : in)
        out.push_back(b < 0x20 ? char16_t(b) : char16_t(0xF000 + b));
    return true;
}

bool WideToSymbol(std::u16string_view in, std::string &out, bool *lossy) {
    out.clear();
    for (char16_t c : in) {
        if (c <= 0xFF)
            out.push_back(static_cast<char>(c));
        else if (c >= 0xF020 && c <= 0xF0FF)
            out.push_back(static_cast<char>(c - 0xF000));
        else {
            out.push_back('?');
            if (lossy)
                *lossy = true;
        }
    }
    return true;
}

// Runs `cd` over `srcLeft` bytes at `src` a buffer at a time, handing each converted piece to
// `emit`. Where the input does not convert, `bad(at, err)` (err EILSEQ or EINVAL) writes what
// stands for it and answers how many input bytes to step over, 0 to stop.
template <class Emit, class Bad>
void RunConversion(iconv_t cd, char *src, size_t srcLeft, Emit emit, Bad bad) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char buffer[1024];
    while (srcLeft > 0) {
        char *dst = buffer;
        size_t dstLeft = sizeof buffer;
        size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        const int err = errno;
        emit(buffer, static_cast<size_t>(dst - buffer));
        if (r != static_cast<size_t>(-1) || err == E2BIG)
            continue;
        size_t step = bad(src, err);
        if (step == 0)
            break;
        src += step;
        srcLeft -= std::min(srcLeft, step);
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
}

} // namespace

bool IsCodePageSupported(unsigned codePage) {
    return codePage == kCodePageSymbol || GetDescriptors(codePage) != nullptr;
}

bool NarrowToWide(unsigned codePage, std::string_view in, std::u16string &out) {
    out.clear();
    if (codePage == kCodePageSymbol)
        return SymbolToWide(in, out);
    Descriptors *d = GetDescriptors(codePage);
    if (!d)
        return false;
    out.reserve(in.size());
    RunConversion(
        d->toWide, const_cast<char *>(in.data()), in.size(),
        [&](const char *bytes, size_t n) { AppendUtf16LeBytes(bytes, n, out); },
        [&](const char *at, int err) -> size_t {
            // EILSEQ: one undecodable byte; EINVAL: a sequence cut off at the end.
            unsigned char b = static_cast<unsigned char>(*at);
            if (err == EILSEQ && codePage == kCodePageAnsi && IsCp1252Hole(b))
                out.push_back(char16_t(b));
            else
                out.push_back(u'\xFFFD');
            return err == EINVAL ? 0 : 1;
        });
    return true;
}

bool WideToNarrow(unsigned codePage, std::u16string_view in, std::string &out, bool *lossy) {
    out.clear();
    if (lossy)
        *lossy = false;
    if (codePage == kCodePageSymbol)
        return WideToSymbol(in, out, lossy);
    Descriptors *d = GetDescriptors(codePage);
    if (!d)
        return false;
    std::string bytes;
    bytes.reserve(in.size() * 2);
    for (char16_t c : in) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    out.reserve(in.size());
    RunConversion(
        d->toNarrow, bytes.data(), bytes.size(), [&](const char *piece, size_t n) { out.append(piece, n); },
        [&](const char *at, int) -> size_t {
            size_t index = static_cast<size_t>(at - bytes.data()) / 2;
            char16_t c = in[index];
            size_t units = 1;
            bool pair = c >= 0xD800 && c <= 0xDBFF && index + 1 < in.size() && in[index + 1] >= 0xDC00 &&
                        in[index + 1] <= 0xDFFF;
            if (pair)
                units = 2;
            if (codePage == kCodePageAnsi && !pair && IsCp1252Hole(c)) {
                out.push_back(static_cast<char>(c));
            } else {
                if (codePage == kCodePageUtf8)
                    out.append("\xEF\xBF\xBD");
                else
                    out.push_back('?');
                if (lossy)
                    *lossy = true;
            }
            return units * 2;
        });
    return true;
}

std::u16string Utf8ToWide(std::string_view utf8) {
    std::u16string out;
    NarrowToWide(kCodePageUtf8, utf8, out);
    return out;
}

std::string WideToUtf8(std::u16string_view wide) {
    std::string out;
    WideToNarrow(kCodePageUtf8, wide, out);
    return out;
}

} // namespace vl::os
