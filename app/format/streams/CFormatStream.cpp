// The format stream base, its three format records, the file-based stream and the
// text and styled-string streams, and the paragraph set-up of numbered lists.
#include "CFormatStream.h"

#include <cerrno>
#include <cstring>
#include <strings.h>

#include "CTwipsDC.h"
#include "VlNameTable.h"

bool CStreamFont::operator==(const CStreamFont &o) const {
    return strcasecmp(face.c_str(), o.face.c_str()) == 0 && style == o.style && size == o.size;
}

namespace {
// Bold, italic and underline are the same bits in both; super- and subscript are not.
constexpr vl::os::CodeRow<uint16_t> kRunFlagsOfStyle[] = {{kFontSuperscript, kStyleSuperscript},
                                                      {kFontSubscript, kStyleSubscript}};
} // namespace

// Bits outside bold, italic, underline, superscript and subscript are dropped. Bold superscript,
// 0x21, becomes 0x101.
uint16_t RunFlagsFromStyleBits(int style) {
    return static_cast<uint16_t>((style & 0x07) |
                                 vl::os::MapFlags(kRunFlagsOfStyle, static_cast<unsigned>(style)));
}

// Not an exact inverse of RunFlagsFromStyleBits: a stream style built here never holds both
// superscript and subscript.
int StyleBitsFromRunFlags(unsigned flags) {
    int style = static_cast<int>(flags & 0x07);
    if (flags & kStyleSuperscript)
        style |= kFontSuperscript;
    else if (flags & kStyleSubscript)
        style |= kFontSubscript;
    return style;
}

CStyleRun CStreamFont::ToStyleRun() const {
    CStyleRun run;
    run.Set(RunFlagsFromStyleBits(style), static_cast<int16_t>(size), face.c_str(), 0);
    return run;
}

void CStreamParaFormat::AddTabStop(int position, int kind) {
    // tabCount is also the index of the next free slot, so this check keeps the write inside the
    // array.
    if (tabCount >= kMaxTabs)
        return;
    tabs[tabCount++] = CStreamTabStop{position, kind};
}

bool CStreamParaFormat::operator==(const CStreamParaFormat &o) const {
    if (leftIndent != o.leftIndent || rightIndent != o.rightIndent || firstIndent != o.firstIndent ||
        alignment != o.alignment || lineSpacing != o.lineSpacing || spaceAfter != o.spaceAfter ||
        tabCount != o.tabCount)
        return false;
    // Only stops below tabCount count: setting it to 0 drops the stops but leaves their old values
    // in the array. The second bound guards the array, since tabCount is a public field.
    for (int i = 0; i < tabCount && i < kMaxTabs; ++i)
        if (!(tabs[i] == o.tabs[i]))
            return false;
    return true;
}

// "ab\tcd" gives "ab\t" and "cd", "\r\n" gives two pieces, and empty data gives none. Pieces point
// into the caller's data and are not null-terminated, so a writer must go by the length. The call
// through the member pointer is virtual and reaches the concrete stream's WriteRaw.
void CFormatStream::WriteLines(const char *data, int length, Writer writer) {
    int start = 0;
    for (int i = 0; i < length; ++i) {
        char c = data[i];
        if (c == '\t' || c == '\n' || c == '\f' || c == '\r') {
            (this->*writer)(data + start, i + 1 - start);
            start = i + 1;
        }
    }
    if (start < length)
        (this->*writer)(data + start, length - start);
}

// A failed close goes unreported here, as a destructor must not throw; EndDocument is the call
// that reports it.
CFileBasedStream::~CFileBasedStream() {
    if (m_owned && m_file)
        std::fclose(m_file);
}

void CFileBasedStream::SetFile(std::FILE *file) {
    CloseOwned();
    m_file = file;
    m_owned = false;
    // Output prefers the buffer to the file, so a buffer left set would take the text meant for
    // the file.
    m_buffer = nullptr;
}

void CFileBasedStream::SetBuffer(std::string *buffer) {
    CloseOwned();
    m_file = nullptr;
    m_buffer = buffer;
}

// The former output is given up before the new file is tried, so after a failure the stream has no
// destination and Output discards what it gets.
void CFileBasedStream::OpenFile(const std::string &path) {
    CloseOwned();
    m_buffer = nullptr;
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) {
        // Saved at once, because building the message may change errno.
        int cause = errno;
        throw CStreamFileException(cause, path, "cannot create \"" + path + "\": " + std::strerror(cause));
    }
    m_file = f;
    m_owned = true;
    m_path = path;
}

void CFileBasedStream::CloseOwned() {
    if (m_owned && m_file)
        std::fclose(m_file);
    m_file = nullptr;
    m_owned = false;
}

// Does nothing for a buffer or a caller's file; flushing the latter is left to the caller.
void CFileBasedStream::EndDocument() {
    if (!m_owned || !m_file)
        return;
    bool failed = std::ferror(m_file) != 0;
    int cause = errno;
    if (std::fclose(m_file) != 0 && !failed) {
        failed = true;
        cause = errno;
    }
    // Cleared before the throw, since the handle is gone even when fclose fails and the destructor
    // would otherwise close it again.
    m_file = nullptr;
    m_owned = false;
    if (failed)
        throw CStreamFileException(cause, m_path, "cannot write \"" + m_path + "\": " + std::strerror(cause));
}

void CFileBasedStream::Output(const char *data, size_t length) {
    if (m_buffer) {
        m_buffer->append(data, length);
        return;
    }
    if (!m_file || length == 0)
        return;
    // The C library buffers writes, so a full disk may show up only at the close in EndDocument.
    if (std::fwrite(data, 1, length, m_file) != length) {
        int cause = errno;
        throw CStreamFileException(cause, m_path, "cannot write \"" + m_path + "\": " + std::strerror(cause));
    }
}

void CTextStream::WriteRaw(const char *piece, int length) {
    if (length <= 0)
        return;
    // WriteLines leaves a control character only at the end of a piece, so testing the last byte
    // is enough. With spaceAfter 1, "abc\r" gives "abc" and two CR LF, "abc\n" only one; tabs and
    // form feeds pass unchanged.
    char last = piece[length - 1];
    if (last != '\n' && last != '\r') {
        Output(piece, static_cast<size_t>(length));
        return;
    }
    Output(piece, static_cast<size_t>(length - 1));
    Output("\r\n", 2);
    if (last == '\r')
        for (int i = 0; i < m_para.spaceAfter; ++i)
            Output("\r\n", 2);
}

void CStyledStringStream::WriteRaw(const char *piece, int length) {
    // The font is read for each piece, so a change of m_font affects only later writes.
    if (length > 0)
        m_text.AppendStyled(piece, length, m_font.ToStyleRun());
}

// Changes the set-up's default paragraph, not the current m_para. In every branch leftIndent +
// firstIndent equals F, so the first line starts there.
void SetupNumberedParagraphFormat(const std::string &face, int size, const CNumberedListLayout &layout,
                                  CFormatStream &stream, int recordCount) {
    CStreamParaFormat &para = stream.m_setup.defaultPara;
    const int F = layout.firstIndent, H = layout.hangIndent;
    para.tabCount = 0;
    para.rightIndent = 0;
    if (layout.numbered && layout.numberMode != 2) {
        // Zeros stand in for the digits, so the width depends on how many there are: first number
        // 5 with 120 records ends at 124 and is measured as "000".
        std::string digits = std::to_string(layout.firstNumber + recordCount - 1);
        for (char &c : digits)
            if (c >= '0' && c <= '9')
                c = '0';
        std::string widest = layout.textBefore + digits + layout.textAfter;
        CDC printer(CDC::Printer);
        CTwipsDC dc(printer);
        dc.SelectFont(face, size * 1440 / 72, 400, false, false);
        int w = dc.GetTextWidth(widest);
        // Rounds up to a multiple of 180 twips: 400 becomes 540, while 540 stays.
        int W = (w + 179) / 180 * 180;
        if (layout.numberMode == 0) {
            para.AddTabStop(W + F, kTabLeft);
        } else {
            para.AddTabStop(W + F, kTabRight);
            para.AddTabStop(W + F + 180, kTabLeft);
        }
        if (H < F) {
            para.leftIndent = H;
            para.firstIndent = F - H;
        } else {
            // Here H counts from the last tab stop. With F 0, H 360, W 540 and mode 1 the stops
            // are 540 and 720, giving a left indent of 1080 and a first-line indent of -1080.
            int last = para.tabs[para.tabCount - 1].position;
            para.leftIndent = H + last;
            para.firstIndent = F - last - H;
        }
    } else {
        para.leftIndent = H;
        para.firstIndent = F - H;
    }
}
