#include "RtfReader.h"

#include "VlCodePage.h"

#include <algorithm>
#include <climits>
#include <unordered_map>
#include <utility>

namespace penroost {

namespace {

constexpr size_t kMaxWordLetters = 31; // longer control words are cut, their letters dropped
constexpr uint32_t kUtf8StreamFormat = 0xFDE90022;

enum Kind { kChar, kUnicode, kDestination, kProperty, kSpecial, kFontProp, kDefaultFont, kColor, kCodePage };
enum Prop {
    pBold,
    pItalic,
    pUnderline,
    pSuper,
    pSub,
    pProtect,
    pSize,
    pPlain, // character
    pLeft,
    pRight,
    pFirst,
    pJustify,
    pPard, // paragraph
    pSection,
    pDocument, // kept but not used by styled text
    pFont,
    pCharset,
    pPitch,
    pFamily, // font table
    pColorSelect,
    pRed,
    pGreen,
    pBlue, // colours
    pNone
};

struct KeywordEntry {
    Kind kind;
    int index; // character code, destination (kSkip / kFontTable / kColorTable) or Prop
    long def = 0;
    bool useDefault = false;
};

const std::unordered_map<std::string, KeywordEntry> &Keywords() {
    static const std::unordered_map<std::string, KeywordEntry> table = [] {
        std::unordered_map<std::string, KeywordEntry> t = {
            {"par", {kChar, 13}},
            {"\n", {kChar, 10}},
            {"\r", {kChar, 13}},
            {"~", {kChar, 160}},
            {"line", {kChar, 10}},
            {"tab", {kChar, 9}},
            {"ldblquote", {kChar, 8220}},
            {"rdblquote", {kChar, 8221}},
            {"lquote", {kChar, 8216}},
            {"rquote", {kChar, 8217}},
            {"{", {kChar, 123}},
            {"}", {kChar, 125}},
            {"\\", {kChar, 92}},
            {"endash", {kChar, 8211}},
            {"emdash", {kChar, 8212}},
            {"bullet", {kChar, 8226}},
            {"u", {kUnicode, 0}},
            {"fonttbl", {kDestination, 2}},
            {"colortbl", {kDestination, 3}},
            {"b", {kProperty, pBold, 1}},
            {"i", {kProperty, pItalic, 1}},
            {"ul", {kProperty, pUnderline, 1}},
            {"ulnone", {kProperty, pUnderline, 0, true}},
            {"super", {kProperty, pSuper, 1}},
            {"up", {kProperty, pSuper, 1}},
            {"nosupersub", {kProperty, pSuper, 0, true}},
            {"sub", {kProperty, pSub, 1}},
            {"dn", {kProperty, pSub, 1}},
            {"protect", {kProperty, pProtect, 1}},
            {"fs", {kProperty, pSize, 24}},
            {"plain", {kProperty, pPlain}},
            {"li", {kProperty, pLeft}},
            {"ri", {kProperty, pRight}},
            {"fi", {kProperty, pFirst}},
            {"ql", {kProperty, pJustify, 0, true}},
            {"qr", {kProperty, pJustify, 1, true}},
            {"qc", {kProperty, pJustify, 2, true}},
            {"qj", {kProperty, pJustify, 3, true}},
            {"pard", {kProperty, pPard}},
            {"bin", {kSpecial, 0}},
            {"'", {kSpecial, 1}},
            {"*", {kSpecial, 2}},
            {"f", {kFontProp, pFont}},
            {"fcharset", {kFontProp, pCharset}},
            {"fprq", {kFontProp, pPitch}},
            {"fnil", {kFontProp, pFamily, 0}},
            {"froman", {kFontProp, pFamily, 16}},
            {"fswiss", {kFontProp, pFamily, 32}},
            {"fmodern", {kFontProp, pFamily, 48}},
            {"fscript", {kFontProp, pFamily, 64}},
            {"fdecor", {kFontProp, pFamily, 80}},
            {"deff", {kDefaultFont, 0}},
            {"cf", {kColor, pColorSelect}},
            {"red", {kColor, pRed}},
            {"green", {kColor, pGreen}},
            {"blue", {kColor, pBlue}},
            {"ansicpg", {kCodePage, 0}},
        };
        for (const char *w : {"cols", "sbknone", "sbkcol", "sbkeven", "sbkodd", "sbkpage", "pgnx", "pgny",
                              "pgndec", "pgnucrm", "pgnlcrm", "pgnucltr", "pgnlcltr"})
            t.emplace(w, KeywordEntry{kProperty, pSection});
        for (const char *w :
             {"paperw", "paperh", "margl", "margr", "margt", "margb", "pgnstart", "facingp", "landscape"})
            t.emplace(w, KeywordEntry{kProperty, pDocument});
        for (const char *w :
             {"author",  "buptim",     "comment",  "creatim",  "doccomm", "footer",  "footerf",  "footerl",
              "footerr", "footnote",   "ftncn",    "ftnsep",   "ftnsepc", "header",  "headerf",  "headerl",
              "headerr", "info",       "keywords", "operator", "pict",    "printim", "private1", "revtim",
              "rxe",     "stylesheet", "subject",  "tc",       "title",   "txe",     "xe"})
            t.emplace(w, KeywordEntry{kDestination, 1});
        return t;
    }();
    return table;
}

} // namespace

CRTFOutput::CRTFOutput(CStyledString &target, const CFontSpec &defaultFont)
    : m_target(target), m_defaultFace(defaultFont.face), m_defaultSize(defaultFont.size) {
    m_target = CStyledString();
}

CRTFOutput::~CRTFOutput() {
    if (!m_target.IsEmpty() && m_target.Text().back() == u'\r')
        m_target = m_target.Left(m_target.GetLength() - 1);
}

void CRTFOutput::Put(char16_t c, const RtfCharProps &p) {
    // The character properties and the run flag each sets; super- and subscript exclude
    // each other, superscript first.
    static constexpr std::pair<uint8_t RtfCharProps::*, uint16_t> kPropFlags[] = {
        {&RtfCharProps::bold, kStyleBold},
        {&RtfCharProps::italic, kStyleItalic},
        {&RtfCharProps::underline, kStyleUnderline}};
    CWideStyleRun run;
    for (const auto &[prop, flag] : kPropFlags)
        if (p.*prop)
            run.flags |= flag;
    if (p.superscript)
        run.flags |= kStyleSuperscript;
    else if (p.subscript)
        run.flags |= kStyleSubscript;
    const int32_t points = p.halfPoints / 2;
    run.size = points == m_defaultSize ? 0 : static_cast<uint16_t>(std::clamp(points, 0, 0xFFFF));
    if (p.font.face != m_defaultFace)
        run.SetFace(p.font.face, CWideStyleRun::kFontFaceChars);
    run.charset = p.font.charset;
    m_target.AppendStyled(std::u16string_view(&c, 1), 1, run);
}

char16_t CRTFReader::FromCodePage(uint8_t byte) const {
    if (byte < 0x80)
        return byte;
    std::u16string wide;
    const char b = static_cast<char>(byte);
    if (m_codePage != 65001 && vl::os::NarrowToWide(m_codePage, std::string_view(&b, 1), wide) &&
        wide.size() == 1)
        return wide[0];
    vl::os::NarrowToWide(vl::os::kCodePageAnsi, std::string_view(&b, 1), wide);
    return wide.empty() ? u'?' : wide[0];
}

int CRTFReader::Parse() {
    for (;;) {
        const uint32_t c = m_in.Get();
        if (c == 0)
            break;
        if (m_inState == kInBinary) {
            if (--m_binCount <= 0)
                m_inState = kInNormal;
            continue;
        }
        int rc = kRtfOk;
        if (c == '\r' || c == '\n')
            continue;
        if (c == '\\')
            rc = ControlWord();
        else if (c == '{')
            rc = PushState();
        else if (c == '}')
            rc = PopState();
        else if (m_inState == kInHex) {
            const int v = vl::os::HexDigitValue(c);
            if (v < 0)
                return kRtfInvalidHex;
            m_hexValue = static_cast<uint8_t>(m_hexValue * 16 + v);
            if (++m_hexDigits == 2) {
                m_inState = kInNormal;
                rc = Char(FromCodePage(m_hexValue));
            }
        } else if (m_skipChars > 0) {
            --m_skipChars;
        } else {
            rc = Char(c);
        }
        if (rc != kRtfOk)
            return rc;
    }
    if (m_depth < 0)
        return kRtfStackUnderflow;
    if (m_depth > 0)
        return kRtfUnmatchedBrace;
    return kRtfOk;
}

int CRTFReader::ControlWord() {
    uint32_t c = m_in.Get();
    if (c == 0)
        return kRtfEndOfFile;
    std::string word;
    if (!(c >= 'a' && c <= 'z')) {
        word.push_back(static_cast<char>(c < 0x80 ? c : '?'));
        return Keyword(word, false, 0);
    }
    while (c >= 'a' && c <= 'z') {
        if (word.size() < kMaxWordLetters)
            word.push_back(static_cast<char>(c));
        c = m_in.Get();
    }
    bool negative = false, hasParam = false;
    long param = 0;
    if (c == '-') {
        negative = true;
        c = m_in.Get();
        if (c == 0)
            return kRtfEndOfFile;
    }
    while (c >= '0' && c <= '9') {
        hasParam = true;
        if (param < LONG_MAX / 10 - 10)
            param = param * 10 + static_cast<long>(c - '0');
        c = m_in.Get();
    }
    if (negative)
        param = -param;
    if (c != ' ' && c != 0)
        m_in.Unget();
    return Keyword(word, hasParam, param);
}

int CRTFReader::Keyword(const std::string &word, bool hasParam, long param) {
    if (word == "uc") {
        m_ucStack.back() = static_cast<int>(std::clamp(param, 0L, 64L));
        return kRtfOk;
    }
    const auto &table = Keywords();
    const auto it = table.find(word);
    if (it == table.end()) {
        if (m_skipUnknown)
            m_dest = kSkip;
        m_skipUnknown = false;
        return kRtfOk;
    }
    m_skipUnknown = false;
    const KeywordEntry &k = it->second;
    const long value = (k.useDefault || !hasParam) ? k.def : param;
    switch (k.kind) {
    case kChar:
        return Char(static_cast<uint32_t>(k.index));
    case kUnicode:
        m_skipChars = m_ucStack.back();
        return Char(static_cast<uint16_t>(static_cast<int16_t>(param)));
    case kDestination:
        if (m_dest != kSkip) {
            m_dest = static_cast<Dest>(k.index);
            if (m_dest == kFontTable) {
                m_building = RtfFontEntry();
                m_buildingNumber = 0;
            }
        }
        return kRtfOk;
    case kSpecial:
        if (k.index == 0) {
            if (param > 0) {
                m_inState = kInBinary;
                m_binCount = param;
            }
        } else if (m_dest != kSkip) {
            if (k.index == 1) {
                m_inState = kInHex;
                m_hexDigits = 0;
                m_hexValue = 0;
            } else {
                m_skipUnknown = true;
            }
        }
        return kRtfOk;
    case kFontProp:
        if (m_dest == kFontTable) {
            if (k.index == pFont) {
                StoreFont();
                m_building = RtfFontEntry();
                m_buildingNumber = param;
            } else if (k.index == pCharset) {
                m_building.charset = static_cast<uint8_t>(param);
            } else if (k.index == pPitch) {
                m_building.pitch = static_cast<uint8_t>(param);
            } else {
                m_building.family = static_cast<uint8_t>(k.def);
            }
        } else if (m_dest != kSkip && k.index == pFont) {
            m_chp.font = FontOf(param);
        }
        return kRtfOk;
    case kDefaultFont:
        m_defaultFont = param;
        return kRtfOk;
    case kCodePage:
        if (hasParam && param > 0 && param < 100000)
            m_codePage = static_cast<unsigned>(param);
        return kRtfOk;
    case kColor:
        if (m_dest == kColorTable) {
            const uint8_t low = static_cast<uint8_t>(param);
            if (k.index == pRed)
                m_color.r = low;
            else if (k.index == pGreen)
                m_color.g = low;
            else if (k.index == pBlue)
                m_color.b = low;
            return kRtfOk;
        }
        if (m_dest == kSkip)
            return kRtfOk;
        if (k.index != pColorSelect)
            return kRtfBadTable;
        if (param >= 0 && static_cast<size_t>(param) < m_colors.size()) {
            m_chp.red = m_colors[param].r;
            m_chp.green = m_colors[param].g;
            m_chp.blue = m_colors[param].b;
        } else {
            m_chp.red = m_chp.green = m_chp.blue = 0;
        }
        return kRtfOk;
    case kProperty: {
        if (m_dest == kSkip)
            return kRtfOk;
        // The character switches and the paragraph lengths a word sets, one member each.
        static constexpr std::pair<int, uint8_t RtfCharProps::*> kSwitches[] = {
            {pBold, &RtfCharProps::bold},
            {pItalic, &RtfCharProps::italic},
            {pUnderline, &RtfCharProps::underline},
            {pProtect, &RtfCharProps::protect}};
        static constexpr std::pair<int, int32_t Para::*> kLengths[] = {
            {pLeft, &Para::left}, {pRight, &Para::right}, {pFirst, &Para::first}};
        for (const auto &[index, prop] : kSwitches)
            if (k.index == index) {
                m_chp.*prop = static_cast<uint8_t>(value != 0);
                return kRtfOk;
            }
        for (const auto &[index, prop] : kLengths)
            if (k.index == index) {
                m_pap.*prop = static_cast<int32_t>(value);
                return kRtfOk;
            }
        switch (k.index) {
        case pSuper:
            m_chp.superscript = static_cast<uint8_t>(value != 0);
            if (value == 0)
                m_chp.subscript = 0;
            break;
        case pSub:
            m_chp.subscript = static_cast<uint8_t>(value != 0);
            if (value == 0)
                m_chp.superscript = 0;
            break;
        case pSize:
            m_chp.halfPoints = static_cast<int32_t>(std::clamp(value, 0L, 0x1FFFEL));
            break;
        case pPlain:
            m_chp = RtfCharProps();
            m_chp.font = FontOf(m_defaultFont);
            break;
        case pJustify:
            m_pap.justify = static_cast<uint8_t>(value);
            break;
        case pPard:
            m_pap = Para();
            break;
        default:
            break; // section and document properties do not reach styled text
        }
        return kRtfOk;
    }
    }
    return kRtfAssertion;
}

int CRTFReader::Char(uint32_t c) {
    switch (m_dest) {
    case kNormal:
        m_out.Put(static_cast<char16_t>(c), m_chp);
        return kRtfOk;
    case kFontTable:
        if (c != ';' && m_building.face.size() < 31)
            m_building.face.push_back(static_cast<char16_t>(c));
        return kRtfOk;
    case kColorTable:
        if (c == ';') {
            m_colors.push_back(m_color);
            m_color = Color();
        }
        return kRtfOk;
    default:
        return kRtfOk;
    }
}

void CRTFReader::StoreFont() {
    if (!m_building.face.empty())
        m_fonts[m_buildingNumber] = m_building;
}

RtfFontEntry CRTFReader::FontOf(long number) const {
    const auto it = m_fonts.find(number);
    return it == m_fonts.end() ? RtfFontEntry() : it->second;
}

int CRTFReader::PushState() {
    try {
        m_stack.push_back({m_chp, m_pap, m_dest, m_inState});
        m_ucStack.push_back(m_ucStack.back());
    } catch (const std::bad_alloc &) {
        return kRtfStackOverflow;
    }
    ++m_depth;
    m_inState = kInNormal;
    return kRtfOk;
}

void CRTFReader::EndDestination(Dest leaving) {
    if (leaving != kFontTable)
        return;
    StoreFont();
    m_building = RtfFontEntry();
    m_chp.font = FontOf(m_defaultFont);
}

int CRTFReader::PopState() {
    if (m_stack.empty()) {
        m_depth = -1;
        return kRtfStackUnderflow;
    }
    const Saved saved = m_stack.back();
    m_stack.pop_back();
    const Dest leaving = m_dest;
    if (saved.dest != leaving)
        EndDestination(leaving);
    if (leaving != kFontTable)
        m_chp = saved.chp;
    m_pap = saved.pap;
    m_dest = saved.dest;
    m_inState = saved.in;
    --m_depth;
    if (m_ucStack.size() > 1)
        m_ucStack.pop_back();
    return kRtfOk;
}

int RtfToStyledString(std::string_view rtf, uint32_t streamFormat, const CFontSpec &defaultFont,
                      CStyledString &target) {
    CRTFOutput out(target, defaultFont);
    if (streamFormat == kUtf8StreamFormat) {
        const std::u16string wide = vl::os::Utf8ToWide(rtf);
        CRTFWideStringInput in(wide);
        return CRTFReader(in, out).Parse();
    }
    CRTFStringInput in(rtf);
    return CRTFReader(in, out).Parse();
}

} // namespace penroost
