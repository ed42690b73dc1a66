/*
 * Turns styled text into RTF. Write cuts the text into pieces, WritePiece gathers them in a
 * pending styled string, and a carriage return or Flush sends the pending runs through WriteRun,
 * which compares them with the formats last written. Between BeginDocument and EndDocument the
 * output collects in a body string, because the font table that precedes it is complete only after
 * the text has been seen. The order needed is SetFile, BeginDocument, writes, Flush, EndDocument.
 */
#include "RtfStreams.h"

#include "VlNameTable.h"
#include "VlCodePage.h"

#include <algorithm>

namespace penroost {

namespace {

// Covers ASCII and the Latin-1 capitals, leaving out 0xD7, the multiplication sign, which has no
// case. Other characters come back unchanged, so Greek or Cyrillic face names match only when
// written in the same case.
char16_t Lower(char16_t c) {
    if (c >= u'A' && c <= u'Z')
        return static_cast<char16_t>(c + 32);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return static_cast<char16_t>(c + 32);
    return c;
}

char16_t Upper(char16_t c) {
    if (c >= u'a' && c <= u'z')
        return static_cast<char16_t>(c - 32);
    // 0xF7 is the division sign. 0xDF and 0xFF stay as they are, as neither has a capital within
    // Latin-1.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return static_cast<char16_t>(c - 32);
    return c;
}

bool SameIgnoringCase(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char16_t x, char16_t y) { return Lower(x) == Lower(y); });
}

std::string Num(long v) {
    return std::to_string(v);
}

// Paragraph alignments 1 to 3 (left is the default and has no word).
constexpr vl::os::CodeRow<const char *> kAlignmentWords[] = {{1, "\\qc"}, {2, "\\qr"}, {3, "\\qj"}};

const char *AlignmentControl(int a) {
    return vl::os::LookupCode(kAlignmentWords, a, "");
}

// Style flags a character group turns on; super- and subscript are written apart, as
// they exclude each other.
constexpr vl::os::CodeRow<const char *> kStyleWords[] = {
    {kStyleBold, "\\b"}, {kStyleItalic, "\\i"}, {kStyleUnderline, "\\ul"}};

// Characters written as control words.
constexpr vl::os::CodeRow<const char16_t *> kEscapedChars[] = {
    {9, u"\\tab "},   {10, u"\\line "}, {12, u"\\page \r\n"}, {13, u"\\par "},
    {u'\\', u"\\\\"}, {u'{', u"\\{"},   {u'}', u"\\}"}};

bool IsSuperOrSub(uint32_t flags) {
    return flags & (kStyleSuperscript | kStyleSubscript);
}

} // namespace

void CFontSpec::Set(std::u16string_view f, uint32_t fl, int32_t sz, uint8_t cs) {
    face = std::u16string(f.substr(0, 31));
    flags = fl;
    size = sz;
    charset = cs;
}

bool CFontSpec::Differs(const CFontSpec &o) const {
    return !SameIgnoringCase(face, o.face) || flags != o.flags || size != o.size || charset != o.charset;
}

void CStreamParaFormat::AddTabStop(int32_t position, int32_t type) {
    if (tabCount >= kMaxTabs)
        return;
    tabs[tabCount++] = Tab{position, type};
}

bool CStreamParaFormat::Differs(const CStreamParaFormat &o) const {
    if (leftIndent != o.leftIndent || rightIndent != o.rightIndent || firstLineIndent != o.firstLineIndent ||
        alignment != o.alignment || lineSpacing != o.lineSpacing || spaceAfter != o.spaceAfter ||
        tabCount != o.tabCount)
        return true;
    // The counts are equal here, so one bound serves both arrays; slots past tabCount are not
    // compared.
    for (int i = 0; i < tabCount; ++i) {
        if (!(tabs[i] == o.tabs[i]))
            return true;
    }
    return false;
}

void CFormatStream::Write(std::u16string_view text) {
    WriteLines(text, [this](std::u16string_view piece) { WritePiece(piece); });
}

void CFormatStream::WriteLines(std::u16string_view text, const PieceWriter &piece) {
    if (text.empty())
        return;
    std::u16string upper;
    if (font.flags & kStyleSmallCaps) {
        upper.assign(text);
        for (char16_t &c : upper)
            c = Upper(c);
        // text now views the local copy, which has to outlive the loop below.
        text = upper;
        // Both changes stay in font after the call, so a second Write does not shrink 12 points to
        // 9 and then to 6. A caller wanting small capitals again sets the flag and size anew.
        font.flags &= ~static_cast<uint32_t>(kStyleSmallCaps);
        font.size = font.size * 3 / 4;
    }
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == 9 || c == 10 || c == 12 || c == 13) {
            // The separator stays at the end of its piece: "a", tab, "b", return gives "a" with
            // the tab and "b" with the return. WritePiece relies on this when it looks for a
            // paragraph end in the last character.
            piece(text.substr(start, i + 1 - start));
            start = i + 1;
        }
    }
    if (start < text.size())
        piece(text.substr(start));
}

void WriteStyledText(CFormatStream &stream, const CStyledString &s) {
    s.ForEachRun([&](const CWideStyleRun &run, std::u16string_view slice) {
        uint32_t flags = run.flags & (kStyleBold | kStyleItalic | kStyleUnderline);
        const uint32_t script = run.flags & (kStyleSuperscript | kStyleSubscript);
        if (script == kStyleSuperscript || script == kStyleSubscript)
            flags |= script;
        const std::u16string face = run.Face();
        stream.font.Set(face.empty() ? stream.page.defaultFont.face : face, flags,
                        run.size ? run.size : stream.page.defaultFont.size, run.charset);
        stream.Write(slice);
    });
}

CRTFStream::CRTFStream(int flavour) : m_flavour(flavour) {
    m_lastFont = page.defaultFont;
}

void CRTFStream::Emit(std::string_view bytes) {
    if (m_inBody)
        m_body.append(bytes);
    else if (m_out)
        m_out->append(bytes);
}

// Numbers start at 1 in order of first use. The body already holds them when the table is written,
// so entries must not be reordered or removed in between.
int CRTFStream::FontNumber(const CFontSpec &f) {
    for (size_t i = 0; i < m_fonts.size(); ++i) {
        if (SameIgnoringCase(m_fonts[i].face, f.face) && m_fonts[i].charset == f.charset)
            return static_cast<int>(i) + 1;
    }
    m_fonts.push_back({f.face, f.charset, 0});
    return static_cast<int>(m_fonts.size());
}

// RTF gives font sizes in half-points, so 12 points become 24. Superscript and subscript take the
// default font's size instead of their own: a 9-point superscript under a 12-point default also
// gives 24.
int CRTFStream::FontSizeControl(const CFontSpec &f) const {
    return 2 * (IsSuperOrSub(f.flags) ? page.defaultFont.size : f.size);
}

void CRTFStream::BeginDocument() {
    Emit("{");
    Emit(m_flavour == 1 ? "\\urtf1" : "\\rtf1");
    Emit("\\ansi\\ansicpg1252");
    // The words above went straight to the output; from here Emit collects in m_body.
    m_inBody = true;
    m_body.clear();
    Emit("\\margl" + Num(page.marginLeft) + "\\margr" + Num(page.marginRight) + "\\margt" +
         Num(page.marginTop) + "\\margb" + Num(page.marginBottom) + "\\sectd");
    if (page.titlePage)
        Emit("\\titlepg");
    m_paraPending = true;
    m_atParagraphStart = true;
    m_lastPara = page.defaultPara;
    m_lastFont = font;
    m_groupOpen = false;
}

// Text still in m_pending is not written here, so Flush has to come first.
void CRTFStream::EndDocument() {
    // The brace closing the document belongs after the text, so it is emitted while Emit still
    // adds to the body.
    Emit("}");
    m_inBody = false;
    // Looking up the default font may add it to m_fonts, so this comes before the loop that writes
    // the entries.
    std::string table = "\\deff" + Num(FontNumber(page.defaultFont)) + "\\deflang1033{\\fonttbl";
    static const char *kFamilies[] = {"\\fnil",    "\\froman", "\\fswiss", "\\fmodern",
                                      "\\fscript", "\\fdecor", "\\ftech",  "\\fbidi"};
    for (size_t i = 0; i < m_fonts.size(); ++i) {
        const FontEntry &f = m_fonts[i];
        // Bits 4 to 6 pick one of the eight family words and the two low bits the pitch.
        // FontNumber stores 0, which gives \fnil and \fprq0.
        table += "{\\f" + Num(static_cast<long>(i) + 1) + kFamilies[(f.pitchAndFamily >> 4) & 7] +
                 "\\fcharset" + Num(f.charset) + "\\fprq" + Num(f.pitchAndFamily & 3) + " ";
        table += Escaped(f.face) + ";}";
    }
    table += "}";
    Emit(table);
    Emit(m_body);
    m_body.clear();
}

void CRTFStream::WritePiece(std::u16string_view text) {
    CWideStyleRun run;
    run.flags = static_cast<uint16_t>(font.flags);
    // A run holds its size in 16 bits; without the clamp 65537 would wrap to 1.
    run.size = static_cast<uint16_t>(std::clamp(font.size, 0, 0xFFFF));
    run.charset = font.charset;
    run.SetFace(font.face, CWideStyleRun::kFontFaceChars);
    m_pending.AppendStyled(text, static_cast<int32_t>(text.size()), run);
    if (!text.empty() && text.back() == u'\r') {
        WritePendingRuns();
    }
}

void CRTFStream::Flush() {
    WritePendingRuns();
    if (m_groupOpen) {
        Emit("}");
        m_groupOpen = false;
    }
}

// The paragraph format is not buffered with the text: para as it stands at this moment applies,
// even if it was changed after the first piece arrived.
void CRTFStream::WritePendingRuns() {
    const CStyledString pending = std::move(m_pending);
    m_pending = CStyledString();
    // WriteRun and its helpers read the format from font, so each run is loaded into it and the
    // caller's format is put back afterwards.
    const CFontSpec saved = font;
    pending.ForEachRun([&](const CWideStyleRun &run, std::u16string_view slice) {
        font.Set(run.Face(), run.flags, run.size, run.charset);
        WriteRun(slice);
    });
    font = saved;
}

void CRTFStream::WriteRun(std::u16string_view text) {
    bool fontChange = font.Differs(m_lastFont);
    const bool paraChange = m_paraPending || (m_atParagraphStart && para.Differs(m_lastPara));
    if (m_atParagraphStart) {
        // A closing group restores the paragraph properties in force at its start, so the old
        // group ends before \pard is written outside it.
        if (m_groupOpen) {
            Emit("}");
            m_groupOpen = false;
        }
        Emit("\r\n");
        m_lastFont = page.defaultFont;
        fontChange = true;
    }
    if (paraChange) {
        WriteParaFormat();
        m_lastPara = para;
        m_paraPending = false;
    }
    if (fontChange) {
        WriteCharGroup();
        m_lastFont = font;
        // The space ends the last control word and is not shown. Without it, text "5" after \fs24
        // would read as \fs245.
        Emit(" ");
    } else if (paraChange) {
        Emit(" ");
    }
    WriteEscaped(text);
    m_atParagraphStart = !text.empty() && text.back() == u'\r';
}

void CRTFStream::WriteParaFormat() {
    std::string s = "\\pard";
    s += AlignmentControl(para.alignment);
    s += "\\li" + Num(para.leftIndent) + "\\ri" + Num(para.rightIndent) + "\\fi" + Num(para.firstLineIndent);
    // With \slmult1 a single line is 240, so 360 is one and a half lines and 480 is two.
    if (para.lineSpacing == 1 || para.lineSpacing == 2)
        s += "\\sl" + Num(para.lineSpacing == 1 ? 360 : 480) + "\\slmult1";
    // Steps 1, 2 and 3 give 240, 360 and 480 twips; other values write nothing and leave the zero
    // set by \pard.
    if (para.spaceAfter >= 1 && para.spaceAfter <= 3)
        s += "\\sa" + Num(120 * (para.spaceAfter + 1));
    for (int i = 0; i < para.tabCount; ++i) {
        static const char *kTypes[] = {"", "\\tqc", "\\tqr", "\\tqd"};
        const int type = para.tabs[i].type;
        // The alignment word has to stand before the \tx it applies to. A type outside 0 to 3 gets
        // no word and so becomes a left tab.
        s += (type >= 0 && type <= 3) ? kTypes[type] : "";
        s += "\\tx" + Num(para.tabs[i].position);
    }
    if (!font.face.empty())
        s += "\\f" + Num(FontNumber(font));
    s += "\\fs" + Num(FontSizeControl(font)) + "\r\n";
    Emit(s);
}

// Ending the previous group drops its bold, italic and other settings, so the new one names just
// what is on and needs no words to turn styles off.
void CRTFStream::WriteCharGroup() {
    std::string s;
    if (m_groupOpen)
        s += "}";
    s += "{";
    m_groupOpen = true;
    if (!font.face.empty())
        s += "\\f" + Num(FontNumber(font));
    s += "\\fs" + Num(FontSizeControl(font));
    vl::os::AppendFlagValues(s, kStyleWords, font.flags);
    if (font.flags & kStyleSuperscript)
        s += "\\super";
    else if (font.flags & kStyleSubscript)
        s += "\\sub";
    Emit(s);
}

void CRTFStream::WriteEscaped(std::u16string_view text) {
    Emit(Escaped(text));
}

std::string CRTFStream::Escaped(std::u16string_view text) const {
    std::u16string out;
    out.reserve(text.size());
    for (char16_t c : text) {
        if (const char16_t *word = vl::os::LookupCode(kEscapedChars, c, nullptr)) {
            out += word;
        } else if (m_flavour == 0 && c > 0x7F) {
            const std::string n = "\\u" + Num(static_cast<unsigned>(c)) + "?";
            out.append(n.begin(), n.end());
        } else {
            out.push_back(c);
        }
    }
    return vl::os::WideToUtf8(out);
}

void CRTFStream::WriteHeader() {
    WritePageNumber("header", 0);
}

void CRTFStream::WriteFooter() {
    WritePageNumber("footer", 1);
}

// Has to run between BeginDocument and EndDocument, so that the group lands in the body and its
// font in the table. It is emitted at once, ahead of text still pending.
void CRTFStream::WritePageNumber(const char *destination, int position) {
    if (!page.pageNumbers || page.pageNumberPosition != position)
        return;
    Emit(std::string("{\\") + destination + " \\pard" + AlignmentControl(page.pageNumberAlignment) +
         "\\li0\\ri0\\fi0\\f" + Num(FontNumber(page.defaultFont)) + "\\fs" + Num(2 * page.defaultFont.size) +
         "{\\field{\\*\\fldinst PAGE}}\\par }");
}

std::string StyledStringToRtf(const CStyledString &s, const CFontSpec &defaultFont) {
    std::string out;
    CRTFStream stream(1);
    stream.SetFile(&out);
    stream.page.defaultFont = defaultFont;
    stream.font = defaultFont;
    stream.BeginDocument();
    WriteStyledText(stream, s);
    // The return ends the paragraph and makes WritePiece write out the pending runs; Flush then
    // closes the character group before EndDocument adds the last brace.
    stream.WriteChar(u'\r');
    stream.Flush();
    stream.EndDocument();
    return out;
}

} // namespace penroost
