// RTF writing: header with font table and margins, a page-number header or footer,
// and each paragraph with the control words of its changed formats.
#include "CRTFStream.h"

#include "VlNameTable.h"

#include <cstdio>
#include <strings.h>

const std::vector<CInstalledFont> &GetPrinterFontFamilies() {
    static const std::vector<CInstalledFont> fonts = {
        {"Times New Roman", 0x12},  {"Arial", 0x22},
        {"Courier New", 0x31},      {"Symbol", 0x52},
        {"Georgia", 0x12},          {"Verdana", 0x22},
        {"Tahoma", 0x22},           {"Garamond", 0x12},
        {"Helvetica", 0x22},        {"Times", 0x12},
        {"Courier", 0x31},          {"Liberation Serif", 0x12},
        {"Liberation Sans", 0x22},  {"Liberation Mono", 0x31},
        {"DejaVu Serif", 0x12},     {"DejaVu Sans", 0x22},
        {"DejaVu Sans Mono", 0x31},
    };
    return fonts;
}

namespace {
const char *const kFamilyWords[] = {"\\fnil",    "\\froman", "\\fswiss", "\\fmodern",
                                    "\\fscript", "\\fdecor", "\\ftech",  "\\fbidi"};
constexpr vl::os::CodeRow<const char *> kAlignWords[] = {
    {kAlignCenter, "\\qc"}, {kAlignRight, "\\qr"}, {kAlignJustify, "\\qj"}};
constexpr vl::os::CodeRow<const char *> kTabWords[] = {
    {kTabCenter, "\\tqc"}, {kTabRight, "\\tqr"}, {kTabDecimal, "\\tqd"}};
// Styles a character group turns on; super- and subscript exclude each other.
constexpr vl::os::CodeRow<const char *> kStyleWords[] = {
    {kFontBold, "\\b"}, {kFontItalic, "\\i"}, {kFontUnderline, "\\ul"}};
const char *AlignWord(int alignment) {
    return vl::os::LookupCode(kAlignWords, alignment, "");
}
const char *TabWord(int kind) {
    return vl::os::LookupCode(kTabWords, kind, "");
}
std::string EscapeChar(unsigned char c) {
    static constexpr vl::os::CodeRow<const char *> kEscapes[] = {{'\\', "\\\\"}, {'{', "\\{"}, {'}', "\\}"}};
    if (const char *escaped = vl::os::LookupCode(kEscapes, c, nullptr))
        return escaped;
    if (c >= 0x80) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\'%02x", c);
        return buf;
    }
    return std::string(1, static_cast<char>(c));
}
} // namespace

int CRTFStream::FontNumber(const std::string &face) const {
    for (size_t i = 0; i < m_fonts.size(); ++i)
        if (strcasecmp(m_fonts[i].face.c_str(), face.c_str()) == 0)
            return static_cast<int>(i) + 1;
    return 0;
}

void CRTFStream::LineBreak() {
    Output("\r\n", 2);
    m_budget = kLineWidth;
}

void CRTFStream::Control(const std::string &word) {
    if (word.empty())
        return;
    if (static_cast<int>(word.size()) > m_budget)
        LineBreak();
    Output(word);
    m_budget -= static_cast<int>(word.size());
    if (m_budget == 0)
        LineBreak();
}

void CRTFStream::Text(const std::string &text) {
    size_t p = 0;
    while (p < text.size()) {
        if (m_budget <= 0)
            LineBreak();
        size_t n = std::min(text.size() - p, static_cast<size_t>(m_budget));
        Output(text.data() + p, n);
        m_budget -= static_cast<int>(n);
        p += n;
        if (m_budget == 0)
            LineBreak();
    }
}

void CRTFStream::BeginDocument() {
    if (!m_fontsSet)
        m_fonts = GetPrinterFontFamilies();
    m_budget = kLineWidth;
    Control("{");
    Control("\\rtf1");
    Control("\\ansi");
    if (int f = FontNumber(m_setup.baseFace))
        Control("\\deff" + std::to_string(f));
    Control("\\deflang1033");
    Control("{\\fonttbl");
    for (size_t i = 0; i < m_fonts.size(); ++i) {
        std::string face;
        for (char c : m_fonts[i].face)
            face += EscapeChar(static_cast<unsigned char>(c));
        Control("{\\f" + std::to_string(i + 1) + kFamilyWords[(m_fonts[i].pitchAndFamily >> 4) & 7] + " " +
                face + ";}");
    }
    Control("}");
    LineBreak();
    LineBreak();
    Control("\\margl" + std::to_string(m_setup.leftMargin));
    Control("\\margr" + std::to_string(m_setup.rightMargin));
    Control("\\margt" + std::to_string(m_setup.topMargin));
    Control("\\margb" + std::to_string(m_setup.bottomMargin));
    Control("\\sectd");
    if (m_setup.titlePage)
        Control("\\titlepg");
    LineBreak();
    m_lastPara = m_setup.defaultPara;
    m_lastFont = m_font;
    m_firstPara = true;
    m_paraStart = true;
    m_groupOpen = false;
    m_pending.Empty();
}

void CRTFStream::BeginBody() {
    Control("\\widowctrl");
    LineBreak();
    if (m_setup.pageNumbers) {
        int f = FontNumber(m_setup.baseFace);
        char buf[200];
        std::snprintf(buf, sizeof buf,
                      "{%s \\pard%s\\li0\\ri0\\fi0\\f%d\\fs%d{\\field{\\*\\fldinst PAGE}}\\par }",
                      m_setup.numberPlace == 0 ? "\\header" : "\\footer", AlignWord(m_setup.numberAlignment),
                      f ? f : 1, 2 * m_setup.baseSize);
        Control(buf);
        LineBreak();
    }
}

void CRTFStream::WriteRaw(const char *piece, int length) {
    if (length <= 0)
        return;
    CStyleRun run;
    run.Set(static_cast<uint16_t>(m_font.style), static_cast<int16_t>(m_font.size), m_font.face.c_str(), 0);
    m_pending.AppendStyled(piece, length, run);
    if (piece[length - 1] == '\r')
        FlushParagraph();
}

void CRichEditStream::WriteRaw(const char *piece, int length) {
    CRTFStream::WriteRaw(piece, length);
    if (length > 0 && piece[length - 1] == '\n')
        CRTFStream::WriteRaw("\t", 1);
}

void CRTFStream::FlushParagraph() {
    const CStyleRunArray &runs = m_pending.GetRuns();
    int p = 0;
    for (int i = 0; i < runs.GetSize(); ++i) {
        const CStyleRun &run = runs[i];
        m_font.face = run.GetFace();
        m_font.size = run.size;
        m_font.style = run.flags;
        WriteStyledPiece(m_pending.GetText().substr(static_cast<size_t>(p), static_cast<size_t>(run.length)));
        p += run.length;
    }
    m_pending.Empty();
}

int CRTFStream::FontSizeHalfPoints() const {
    bool raised = (m_font.style & (kFontSuperscript | kFontSubscript)) != 0;
    return 2 * (raised ? m_setup.baseSize : m_font.size);
}

void CRTFStream::WriteParaFormat() {
    Control("\\pard");
    Control(AlignWord(m_para.alignment));
    Control("\\li" + std::to_string(m_para.leftIndent));
    Control("\\ri" + std::to_string(m_para.rightIndent));
    Control("\\fi" + std::to_string(m_para.firstIndent));
    if (m_para.lineSpacing == 1 || m_para.lineSpacing == 2) {
        Control("\\sl" + std::to_string(m_para.lineSpacing == 1 ? 360 : 480));
        Control("\\slmult1");
    }
    if (m_para.spaceAfter > 0)
        Control("\\sa" + std::to_string(120 * (m_para.spaceAfter + 1)));
    for (int i = 0; i < m_para.tabCount && i < CStreamParaFormat::kMaxTabs; ++i) {
        Control(TabWord(m_para.tabs[i].kind));
        int pos = m_para.tabs[i].position - (m_flavour ? m_para.leftIndent : 0);
        Control("\\tx" + std::to_string(pos));
    }
    if (int f = FontNumber(m_font.face))
        Control("\\f" + std::to_string(f));
    Control("\\fs" + std::to_string(FontSizeHalfPoints()));
    LineBreak();
    m_lastPara = m_para;
}

void CRTFStream::WriteCharFormat() {
    if (m_groupOpen)
        Control("}");
    Control("{");
    m_groupOpen = true;
    if (int f = FontNumber(m_font.face))
        Control("\\f" + std::to_string(f));
    Control("\\fs" + std::to_string(FontSizeHalfPoints()));
    vl::os::ForEachFlagValue(kStyleWords, m_font.style, [this](const char *word) { Control(word); });
    if (m_font.style & kFontSuperscript)
        Control("\\super");
    else if (m_font.style & kFontSubscript)
        Control("\\sub");
    Control(" ");
    m_lastFont = m_font;
}

void CRTFStream::WriteStyledPiece(const std::string &text) {
    bool charFormat = m_font != m_lastFont;
    bool paraFormat = m_firstPara || (m_paraStart && (m_para != m_lastPara || m_flavour));
    if (m_paraStart) {
        if (m_groupOpen) {
            Control("}");
            m_groupOpen = false;
        }
        LineBreak();
        charFormat = true;
    }
    if (paraFormat) {
        WriteParaFormat();
        m_firstPara = false;
    }
    if (charFormat)
        WriteCharFormat();
    else if (paraFormat)
        Control(" ");
    std::string plain;
    auto flushPlain = [&] {
        Text(plain);
        plain.clear();
    };
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
        case '\t':
            flushPlain();
            Control("\\tab ");
            break;
        case '\n':
            flushPlain();
            Control("\\line ");
            break;
        case '\f':
            flushPlain();
            Control("\\page ");
            LineBreak();
            break;
        case '\r':
            flushPlain();
            Control("\\par ");
            break;
        default:
            if (c >= 0x80 || c == '\\' || c == '{' || c == '}') {
                flushPlain();
                Control(EscapeChar(c));
            } else {
                plain += ch;
            }
        }
    }
    flushPlain();
    m_paraStart = !text.empty() && text.back() == '\r';
}

void CRTFStream::EndBody() {
    // Text after the last paragraph end is written too, so that nothing a caller
    // wrote is lost.
    if (!m_pending.IsEmpty())
        FlushParagraph();
    if (m_groupOpen) {
        Control("}");
        m_groupOpen = false;
    }
}

void CRTFStream::EndDocument() {
    Control("}");
    CFileBasedStream::EndDocument();
}
