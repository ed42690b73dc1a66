// CFormatStream: the abstract writer every formatter writes to. It holds the
// current character format, paragraph format and page set-up; concrete streams
// (text, styled string, RTF, HTML, print) turn pieces of text into their output.
// Every write is cut into pieces that end with at most one control character
// (tab, line feed, form feed, carriage return) before it reaches WriteRaw.
//
// Contract: single-threaded. File streams raise CStreamFileException when their
// file cannot be opened or written; nothing else throws except std::bad_alloc.
#pragma once

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "CStyledString.h"

// Character-format style bits of a stream (style runs use kStyle... instead).
enum : int {
    kFontBold = 0x01,
    kFontItalic = 0x02,
    kFontUnderline = 0x04,
    kFontSuperscript = 0x20,
    kFontSubscript = 0x40,
};

enum : int { kAlignLeft = 0, kAlignCenter = 1, kAlignRight = 2, kAlignJustify = 3 };
enum : int { kTabLeft = 0, kTabCenter = 1, kTabRight = 2, kTabDecimal = 3 };

inline constexpr int kTwipsPerInch = 1440;

struct CStreamFont {
    std::string face = "Times New Roman"; // at most 31 characters
    int style = 0;
    int size = 12; // points

    // Faces compare without regard to case.
    bool operator==(const CStreamFont &o) const;
    bool operator!=(const CStreamFont &o) const { return !(*this == o); }
    // The style run of this format: bits 0x07 kept, superscript 0x100, subscript 0x200.
    CStyleRun ToStyleRun() const;
};

// Run flags to stream style bits (superscript wins over subscript).
int StyleBitsFromRunFlags(unsigned flags);
// Stream style bits to run flags.
uint16_t RunFlagsFromStyleBits(int style);

struct CStreamTabStop {
    int position = 0;
    int kind = kTabLeft;
    bool operator==(const CStreamTabStop &) const = default;
};

// Paragraph format; all distances in twips.
struct CStreamParaFormat {
    static constexpr int kMaxTabs = 20;

    int leftIndent = 0;
    int rightIndent = 0;
    int firstIndent = 0; // relative to the left indent
    int alignment = kAlignLeft;
    int lineSpacing = 0; // 0 single, 1 one and a half, 2 double
    int spaceAfter = 0;  // blank lines after a paragraph
    int tabCount = 0;
    CStreamTabStop tabs[kMaxTabs];

    void Reset() { *this = CStreamParaFormat(); }
    // Ignored once 20 stops are set.
    void AddTabStop(int position, int kind);
    bool operator==(const CStreamParaFormat &o) const;
    bool operator!=(const CStreamParaFormat &o) const { return !(*this == o); }
};

struct CStreamPageSetup {
    int leftMargin = 1800, topMargin = 1440, rightMargin = 1800, bottomMargin = 1440;
    int pageNumbers = 0;
    int firstPageNumber = 1;
    int titlePage = 0;   // 1: no number on the first page
    int numberPlace = 0; // 0 header, 1 footer
    int numberAlignment = kAlignCenter;
    std::string baseFace = "Times New Roman";
    int baseStyle = 0;
    int baseSize = 12;
    CStreamParaFormat defaultPara;
};

class CFormatStream {
public:
    using Writer = void (CFormatStream::*)(const char *piece, int length);

    virtual ~CFormatStream() = default;

    virtual void BeginDocument() {}
    virtual void EndDocument() {}
    virtual void BeginBody() {}
    virtual void Write(const char *data, int length) { WriteLines(data, length, &CFormatStream::WriteRaw); }
    void Write(const std::string &text) { Write(text.data(), static_cast<int>(text.size())); }
    void WriteChar(char c) { Write(&c, 1); }
    virtual void EndBody() {}
    // Cuts the data after every tab, line feed, form feed and carriage return and
    // hands each piece to the writer; the rest is the last piece.
    virtual void WriteLines(const char *data, int length, Writer writer);
    virtual void WriteRaw(const char *, int) {}

    CStreamFont m_font;
    CStreamParaFormat m_para;
    CStreamPageSetup m_setup;
};

class CStreamFileException : public std::runtime_error {
public:
    CStreamFileException(int cause, const std::string &path, const std::string &what)
        : std::runtime_error(what), m_cause(cause), m_path(path) {}
    int GetCause() const { return m_cause; } // errno of the failure
    const std::string &GetPath() const { return m_path; }

private:
    int m_cause;
    std::string m_path;
};

// A stream whose output goes to a file (owned or the caller's) or to a string the
// caller holds.
class CFileBasedStream : public CFormatStream {
public:
    ~CFileBasedStream() override;
    // Writes to a file opened by the caller; it is not closed by the stream.
    void SetFile(std::FILE *file);
    // Writes into a string the caller holds (the clipboard, tests).
    void SetBuffer(std::string *buffer);
    // Creates (or truncates) the file and owns it; CStreamFileException on failure.
    void OpenFile(const std::string &path);
    // Closes an owned file; a failed write or close raises CStreamFileException.
    void EndDocument() override;

protected:
    void Output(const char *data, size_t length);
    void Output(const std::string &s) { Output(s.data(), s.size()); }

private:
    void CloseOwned();

    std::FILE *m_file = nullptr;
    bool m_owned = false;
    std::string *m_buffer = nullptr;
    std::string m_path;
};

// Plain text: line feeds and paragraph ends become CR LF, with the paragraph's
// space after as further blank lines.
class CTextStream : public CFileBasedStream {
public:
    void WriteRaw(const char *piece, int length) override;
};

// Collects everything written into a styled string.
class CStyledStringStream : public CFormatStream {
public:
    void WriteRaw(const char *piece, int length) override;
    CStyledString m_text;
};

// What a reference list's layout says about its numbers and indents.
struct CNumberedListLayout {
    int firstIndent = 0; // F: first line, twips
    int hangIndent = 0;  // H: following lines, twips
    bool numbered = false;
    int firstNumber = 1;
    std::string textBefore, textAfter;
    int numberMode = 0; // 0 number and left tab, 1 number and right tab, 2 no tab
};

// Sets the left and first-line indents and the tab stops of the stream's default
// paragraph for a reference list of `recordCount` entries, measuring the widest
// number in the given face and size on the fixed-metrics printer.
void SetupNumberedParagraphFormat(const std::string &face, int size, const CNumberedListLayout &layout,
                                  CFormatStream &stream, int recordCount);
