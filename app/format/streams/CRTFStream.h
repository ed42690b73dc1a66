// CRTFStream: formatted references as an RTF document. Each paragraph is buffered
// as a styled string and written with paragraph and character control words only
// where the formats change; the font table lists the installed font families; the
// output is broken into lines of about 80 characters, never inside a control word.
//
// Contract: see CFileBasedStream. Text is Windows-1252; bytes from 0x80 are written
// as \'hh escapes, so the output is 7-bit.
#pragma once

#include <vector>

#include "CFormatStream.h"

// One installed font family: its face and its pitch-and-family byte (the family
// in bits 4 to 6: 1 roman, 2 swiss, 3 modern, 4 script, 5 decorative).
struct CInstalledFont {
    std::string face;
    unsigned char pitchAndFamily = 0;
};

// The font families the printer offers (a fixed list: the printing device has no
// font enumeration of its own).
const std::vector<CInstalledFont> &GetPrinterFontFamilies();

class CRTFStream : public CFileBasedStream {
public:
    static constexpr int kLineWidth = 80;

    // flavour 1: tab stops relative to the left indent and the paragraph format
    // written for every paragraph.
    explicit CRTFStream(int flavour = 0) : m_flavour(flavour) {}

    void BeginDocument() override;
    void BeginBody() override;
    void WriteRaw(const char *piece, int length) override;
    void EndBody() override;
    void EndDocument() override;

    // Replaces the font table used from the next BeginDocument.
    void SetInstalledFonts(std::vector<CInstalledFont> fonts) {
        m_fonts = std::move(fonts);
        m_fontsSet = true;
    }
    // RTF number of a face (index + 1), 0 when it is not installed.
    int FontNumber(const std::string &face) const;

protected:
    void WriteStyledPiece(const std::string &text);
    void FlushParagraph();
    void Control(const std::string &word);
    void Text(const std::string &text);
    void LineBreak();
    void WriteParaFormat();
    void WriteCharFormat();
    int FontSizeHalfPoints() const;

    int m_flavour;
    int m_budget = kLineWidth;
    bool m_paraStart = true;
    bool m_firstPara = true;
    bool m_groupOpen = false;
    CStreamFont m_lastFont;
    CStreamParaFormat m_lastPara;
    std::vector<CInstalledFont> m_fonts;
    bool m_fontsSet = false;
    CStyledString m_pending;
};

// The RTF of a rich edit control: as CRTFStream, and every line feed is followed by
// a tab, so that a value's later lines stay in the column after the label's tab.
class CRichEditStream : public CRTFStream {
public:
    void WriteRaw(const char *piece, int length) override;
};
