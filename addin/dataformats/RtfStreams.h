// Formatted-output streams and the RTF writer of the add-in's styled text (its rich edit
// controls show reference previews and take styled strings this way).
//
// A stream receives text under a current character format and paragraph format. The RTF
// stream buffers text by paragraph, writes format changes only where they differ from what
// is in force, keeps the body in memory and writes the font table (only the fonts used)
// before it. Flavour 0 writes "\rtf1" with non-ASCII characters as "\uN?"; flavour 1
// writes "\urtf1" with them as UTF-8.
#pragma once

#include "WideStyledString.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace penroost {

struct CFontSpec {
    std::u16string face; // at most 31 characters
    uint32_t flags = 0;  // the styled-text run bits
    int32_t size = 12;   // points
    uint8_t charset = 0;

    void Set(std::u16string_view f, uint32_t fl, int32_t sz, uint8_t cs);
    // Faces compared ignoring letter case.
    bool Differs(const CFontSpec &o) const;
};

struct CStreamParaFormat {
    static constexpr int kMaxTabs = 20;
    enum TabType { kLeft = 0, kCentred = 1, kRight = 2, kDecimal = 3 };
    struct Tab {
        int32_t position = 0;
        int32_t type = kLeft;
        bool operator==(const Tab &) const = default;
    };
    int32_t leftIndent = 0, rightIndent = 0, firstLineIndent = 0;
    int32_t alignment = 0;   // 0 left, 1 centred, 2 right, 3 justified
    int32_t lineSpacing = 0; // 0 single, 1 one and a half, 2 double
    int32_t spaceAfter = 0;  // 0 to 3 steps
    int tabCount = 0;
    Tab tabs[kMaxTabs];

    // Nothing when twenty are set.
    void AddTabStop(int32_t position, int32_t type);
    bool Differs(const CStreamParaFormat &o) const;
};

struct CStreamPageSetup {
    int32_t marginLeft = 1800, marginTop = 1440, marginRight = 1800, marginBottom = 1440;
    int pageNumbers = 0, titlePage = 0;
    int pageNumberPosition = 0;  // 0 header, 1 footer
    int pageNumberAlignment = 1; // 0 to 3
    CFontSpec defaultFont{u"Times New Roman", 0, 12, 0};
    CStreamParaFormat defaultPara;
};

class CFormatStream {
public:
    using PieceWriter = std::function<void(std::u16string_view)>;
    virtual ~CFormatStream() = default;

    virtual void BeginDocument() {}
    virtual void EndDocument() {}
    virtual void BeginBody() {}
    void Write(std::u16string_view text);
    void WriteString(const char16_t *text) {
        Write(text ? std::u16string_view(text) : std::u16string_view());
    }
    void WriteChar(char16_t c) { Write(std::u16string_view(&c, 1)); }
    virtual void EndItem(int) {}
    virtual void Flush() {}
    // Small capitals upper-case the text and take three quarters of the size (once); the
    // text is cut after every tab, line feed, form feed and carriage return.
    void WriteLines(std::u16string_view text, const PieceWriter &piece);
    virtual void WritePiece(std::u16string_view) {}

    CFontSpec font{u"Times New Roman", 0, 12, 0};
    CStreamParaFormat para;
    CStreamPageSetup page;
};

// A stream whose output is a byte string it does not own.
class CFileBasedStream : public CFormatStream {
public:
    void SetFile(std::string *out) { m_out = out; }

protected:
    std::string *m_out = nullptr;
};

class CRTFStream : public CFileBasedStream {
public:
    explicit CRTFStream(int flavour);
    void BeginDocument() override;
    void EndDocument() override;
    void Flush() override;
    void WritePiece(std::u16string_view text) override;
    void WriteHeader();
    void WriteFooter();

private:
    // The page number in the header (position 0) or the footer (1), when the page asks there.
    void WritePageNumber(const char *destination, int position);
    void WritePendingRuns();
    void WriteRun(std::u16string_view text);
    void WriteParaFormat();
    void WriteCharGroup();
    void WriteEscaped(std::u16string_view text);
    std::string Escaped(std::u16string_view text) const;
    void Emit(std::string_view bytes);
    int FontNumber(const CFontSpec &f);
    int FontSizeControl(const CFontSpec &f) const;

    struct FontEntry {
        std::u16string face;
        uint8_t charset = 0;
        uint8_t pitchAndFamily = 0;
    };
    int m_flavour;
    bool m_atParagraphStart = true;
    CFontSpec m_lastFont;
    CStreamParaFormat m_lastPara;
    bool m_paraPending = true, m_groupOpen = false;
    std::vector<FontEntry> m_fonts;
    CStyledString m_pending;
    std::string m_body;
    bool m_inBody = false;
};

// Writes a styled string run by run: bold, italic and underline as they are, superscript
// or subscript when exactly one of them is set, the run's face and size or the defaults.
void WriteStyledText(CFormatStream &stream, const CStyledString &s);
// A whole RTF document (flavour 1) holding the styled string as one paragraph.
std::string StyledStringToRtf(const CStyledString &s, const CFontSpec &defaultFont);

} // namespace penroost
