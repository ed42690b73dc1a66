// HTML writing, piece by piece: paragraph starts open lists and centring, format
// changes open spans, and the text between special characters goes through the
// link writer.
#include "CHTMLStream.h"

#include <cstring>

#include "AnsiMarkup.h"
#include "VlNameTable.h"

namespace {
// Turns styled text pieces into an HTML page between BeginBody and EndBody. WriteRaw settles lists
// and centring when a paragraph starts, WriteSpan then brings the open span in line with the
// current font, and WriteText splits off special characters and hands plain stretches to
// WriteLinks. The open span, the open list, a held-back tab and the paragraph-start flag carry
// over from piece to piece. SetTitle has to come before BeginBody, which writes the title out.
const CStreamFont kNoSpan{"", 0, 0};
const char *const kSchemes[] = {"http", "ftp", "file"};

} // namespace

std::string HtmlEscape(const std::string &text) {
    return EscapeAnsiMarkup(text, {});
}

void CHTMLStream::BeginBody() {
    m_inList = false;
    Output("<html>\r\n");
    Output("<head><meta charset=\"utf-8\"></head>\r\n");
    Output("\r\n<title>");
    Output(HtmlEscape(m_title));
    Output("</title>\r\n");
    Output("\r\n<body>\r\n");
}

void CHTMLStream::EndBody() {
    if (m_inList) {
        Output("\r\n</ol>\r\n");
        m_inList = false;
    }
    // An m_span with empty face, no style and size 0 means no span is open, the same test
    // WriteSpan makes.
    if (!m_span.face.empty() || m_span.style || m_span.size) {
        Output("</span>");
        m_span = kNoSpan;
    }
    Output("</body>\r\n");
    Output("</html>\r\n");
}

namespace {
// The declaration of each style a span turns on; super- and subscript exclude each other.
constexpr vl::os::CodeRow<const char *> kStyleDeclarations[] = {{kFontBold, "font-weight: bold; "},
                                                            {kFontItalic, "font-style: italic; "},
                                                            {kFontUnderline, "text-decoration: underline; "}};
} // namespace

void CHTMLStream::WriteSpan() {
    // m_span is the font the open span stands for. Spans do not nest: a change closes the old one
    // before the next opens.
    if (m_font == m_span)
        return;
    bool open = !m_span.face.empty() || m_span.style || m_span.size;
    if (open)
        Output("</span>");
    std::string decl;
    if (m_font.face != m_setup.baseFace)
        decl += "font-family: " + HtmlEscape(m_font.face) + "; ";
    const bool raised = (m_font.style & (kFontSuperscript | kFontSubscript)) != 0;
    // Sizes become whole percentages of the base size; a base size of 0 skips this and so avoids a
    // division by zero. With base 12, size 14 gives 1400 / 12 = 116%, and a superscript of size 12
    // gives 720 / 12 = 60%.
    if (m_setup.baseSize > 0 && (m_font.size != m_setup.baseSize || raised)) {
        int pct = raised ? m_font.size * 60 / m_setup.baseSize : m_font.size * 100 / m_setup.baseSize;
        decl += "font-size: " + std::to_string(pct) + "%; ";
    }
    vl::os::AppendFlagValues(decl, kStyleDeclarations, m_font.style);
    if (m_font.style & kFontSuperscript)
        decl += "vertical-align: super; ";
    else if (m_font.style & kFontSubscript)
        decl += "vertical-align: sub; ";
    // The font equals the base set-up, so no span is needed. Recording kNoSpan keeps a later
    // change from closing a span that was never opened.
    if (decl.empty()) {
        m_span = kNoSpan;
        return;
    }
    while (!decl.empty() && decl.back() == ' ')
        decl.pop_back();
    Output("<span style=\"" + decl + "\">");
    m_span = m_font;
}

void CHTMLStream::WriteRaw(const char *piece, int length) {
    if (length <= 0)
        return;
    const char last = piece[length - 1];
    bool began = false;
    if (m_paraStart) {
        // A lone tab at a paragraph start is held back, and m_paraStart stays true, because the
        // next piece decides whether this is a list entry.
        if (length == 1 && piece[0] == '\t') {
            m_pendingTab = true;
            return;
        }
        if (m_para.alignment == kAlignCenter)
            Output("<center>");
        m_paraStart = false;
        began = true;
        if (m_inList && m_pendingTab && last != '\t') {
            Output("\r\n</ol>\r\n");
            m_inList = false;
        }
        // A held tab followed by a piece ending in a tab marks a numbered entry: "\t" then "1.\t"
        // opens the list here.
        if (!m_inList && m_pendingTab && last == '\t') {
            Output("\r\n<ol>");
            m_inList = true;
        }
    }
    m_pendingTab = false;
    WriteSpan();
    // The piece with the number is dropped, since an ordered list numbers its own items.
    if (m_inList && began && last == '\t') {
        Output("\r\n<li>");
        return;
    }
    WriteText(piece, length);
}

void CHTMLStream::WriteText(const char *text, int length) {
    std::string run;
    auto flush = [&] {
        if (!run.empty())
            WriteLinks(run);
        run.clear();
    };
    for (int i = 0; i < length; ++i) {
        // Without the unsigned type, bytes from 0x80 could be negative and miss the test in the
        // default case.
        unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '\n':
            flush();
            Output("<br>\r\n");
            break;
        case '\f':
            flush();
            Output("<hr>\r\n");
            m_paraStart = true;
            break;
        case '\r':
            flush();
            if (m_para.alignment == kAlignCenter)
                Output("</center>\r\n");
            Output("<p>\r\n");
            if (m_para.spaceAfter == 2 || m_para.spaceAfter == 3)
                Output("<p>\r\n");
            m_paraStart = true;
            break;
        case '"':
        case '&':
        case '<':
        case '>':
            // The run is flushed first so that output keeps the order of the text. Markup
            // characters therefore never reach WriteLinks, which writes its text unescaped.
            flush();
            Output(HtmlEscape(std::string(1, static_cast<char>(c))));
            break;
        default:
            if (c >= 0x80) {
                flush();
                Output(HtmlEscape(std::string(1, static_cast<char>(c))));
            } else {
                run += static_cast<char>(c);
            }
        }
    }
    flush();
}

void CHTMLStream::WriteLinks(const std::string &text) {
    size_t from = 0;
    while (from < text.size()) {
        size_t colon = text.find(':', from);
        if (colon == std::string::npos || text.compare(colon + 1, 2, "//") != 0 || colon + 3 >= text.size()) {
            Output(text.substr(from));
            return;
        }
        size_t start = std::string::npos;
        for (const char *scheme : kSchemes) {
            size_t n = std::strlen(scheme);
            // The first test keeps the scheme inside the unwritten text and the subtraction from
            // wrapping below zero. With "http" at index 4 the colon is at 8, so start becomes 8 -
            // 4 = 4.
            if (colon >= from + n && text.compare(colon - n, n, scheme) == 0) {
                start = colon - n;
                break;
            }
        }
        if (start == std::string::npos) {
            Output(text.substr(from));
            return;
        }
        size_t end = text.find(' ', colon);
        if (end == std::string::npos)
            end = text.size();
        std::string address = text.substr(start, end - start);
        Output(text.substr(from, start - from));
        Output("<A HREF=\"" + address + "\">" + address + "</A>");
        // The blank that ended the address is not skipped; it goes out with the text that follows.
        from = end;
    }
}
