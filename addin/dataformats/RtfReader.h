// The add-in's RTF reader: a table-driven parser that hands every text character, with the
// character properties in force, to an output. CRTFOutput fills a styled string with what
// it can hold (bold, italic, underline, superscript, subscript, face, character set,
// size). "\'hh" bytes are read through the document's "\ansicpg" code page (Windows-1252
// when none is given), so "\'80" is the euro sign.
//
// Parse answers 0 or a code: 1 an unmatched "}", 2 out of memory, 3 the input ended inside
// a group, 4 a bad hexadecimal digit, 5 a keyword where it cannot act, 7 the input ended
// inside a control word. On an error the output keeps what it received.
#pragma once

#include "RtfStreams.h"
#include "WideStyledString.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace penroost {

enum RtfReadResult {
    kRtfOk = 0,
    kRtfStackUnderflow = 1,
    kRtfStackOverflow = 2,
    kRtfUnmatchedBrace = 3,
    kRtfInvalidHex = 4,
    kRtfBadTable = 5,
    kRtfAssertion = 6,
    kRtfEndOfFile = 7,
};

class IRTFInput {
public:
    virtual ~IRTFInput() = default;
    virtual uint32_t Get() = 0; // 0 at the end
    virtual void Unget() = 0;
};

// The units of a string: bytes of a narrow one (0 to 255), UTF-16 code units of a wide one;
// 0 past its end.
template <class Char> class TRTFStringInput : public IRTFInput {
public:
    explicit TRTFStringInput(std::basic_string_view<Char> s) : m_s(s) {}
    uint32_t Get() override {
        if (m_pos >= m_s.size())
            return 0;
        return static_cast<std::make_unsigned_t<Char>>(m_s[m_pos++]);
    }
    void Unget() override {
        if (m_pos > 0)
            --m_pos;
    }

private:
    std::basic_string_view<Char> m_s;
    size_t m_pos = 0;
};
using CRTFStringInput = TRTFStringInput<char>;
using CRTFWideStringInput = TRTFStringInput<char16_t>;

struct RtfFontEntry {
    uint8_t charset = 0, family = 0, pitch = 0;
    std::u16string face; // at most 31 characters
};

struct RtfCharProps {
    uint8_t bold = 0, underline = 0, italic = 0, superscript = 0, subscript = 0, protect = 0;
    int32_t halfPoints = 0;
    uint8_t red = 0, green = 0, blue = 0;
    RtfFontEntry font;
};

class IRTFOutput {
public:
    virtual ~IRTFOutput() = default;
    virtual void Put(char16_t c, const RtfCharProps &props) = 0;
};

// Fills a styled string; a final carriage return is removed when the output ends.
class CRTFOutput : public IRTFOutput {
public:
    CRTFOutput(CStyledString &target, const CFontSpec &defaultFont);
    ~CRTFOutput() override;
    void Put(char16_t c, const RtfCharProps &props) override;

private:
    CStyledString &m_target;
    std::u16string m_defaultFace;
    int32_t m_defaultSize;
};

class CRTFReader {
public:
    CRTFReader(IRTFInput &in, IRTFOutput &out) : m_in(in), m_out(out) {}
    int Parse();

private:
    enum Dest { kNormal = 0, kSkip = 1, kFontTable = 2, kColorTable = 3 };
    enum InState { kInNormal = 0, kInBinary = 1, kInHex = 2 };
    struct Para {
        int32_t left = 0, right = 0, first = 0;
        uint8_t justify = 0;
    };
    struct Saved {
        RtfCharProps chp;
        Para pap;
        Dest dest;
        InState in;
    };

    int ControlWord();
    int Keyword(const std::string &word, bool hasParam, long param);
    int Char(uint32_t c);
    int PushState();
    int PopState();
    void EndDestination(Dest leaving);
    void StoreFont();
    RtfFontEntry FontOf(long number) const;
    char16_t FromCodePage(uint8_t byte) const;

    IRTFInput &m_in;
    IRTFOutput &m_out;
    RtfCharProps m_chp;
    Para m_pap;
    Dest m_dest = kNormal;
    InState m_inState = kInNormal;
    std::vector<Saved> m_stack;
    std::vector<int> m_ucStack{1};
    int m_depth = 0;
    long m_binCount = 0;
    int m_hexDigits = 0;
    uint8_t m_hexValue = 0;
    bool m_skipUnknown = false;
    long m_skipChars = 0;
    unsigned m_codePage = 1252;
    std::map<long, RtfFontEntry> m_fonts;
    RtfFontEntry m_building;
    long m_buildingNumber = 0;
    long m_defaultFont = 0;
    struct Color {
        uint8_t r = 0, g = 0, b = 0;
    };
    std::vector<Color> m_colors;
    Color m_color;
};

// Parses RTF into a styled string. With the stream format 0xFDE90022 the bytes are UTF-8
// text; otherwise they are read byte by byte. Answers the parse result.
int RtfToStyledString(std::string_view rtf, uint32_t streamFormat, const CFontSpec &defaultFont,
                      CStyledString &target);

} // namespace penroost
