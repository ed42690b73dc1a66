// The rich text model behind the rich edit control: Windows-1252 text in which '\r'
// ends a paragraph, a character format per character, a paragraph format per
// paragraph, and a fixed layout (no wrapping; a line per paragraph; every character
// half as wide as it is high) for character-from-position queries.
//
// Positions count characters, the paragraph mark as one. Formats follow the rich
// edit control's records: heights and offsets in twips, masks and effect bits below.
// Thread: user-interface thread.
#pragma once

#include "ui_codes.h"
#include "ui_types.h"

#include <string>
#include <vector>

struct CHARFORMAT {
    DWORD dwMask = 0;
    DWORD dwEffects = 0;
    LONG yHeight = 200; // twips
    LONG yOffset = 0;   // twips, positive raises
    COLORREF crTextColor = 0;
    BYTE bCharSet = 0;
    BYTE bPitchAndFamily = 0;
    std::string szFaceName = "Arial"; // at most 31 characters
};

struct PARAFORMAT {
    DWORD dwMask = 0;
    WORD wNumbering = 0;
    LONG dxStartIndent = 0; // twips, first line
    LONG dxRightIndent = 0;
    LONG dxOffset = 0; // later lines, relative to the first
    WORD wAlignment = PFA_LEFT;
    short cTabCount = 0;
    LONG rgxTabs[MAX_TAB_STOPS] = {};
};

struct CHARRANGE {
    LONG cpMin = 0, cpMax = 0;
};

// Whether two formats agree on every attribute in mask.
bool SameCharAttributes(const CHARFORMAT &a, const CHARFORMAT &b, DWORD mask);
// Copies the attributes in mask (effect bits: those of the mask) from src into dst.
void ApplyCharAttributes(CHARFORMAT &dst, const CHARFORMAT &src, DWORD mask);
void ApplyParaAttributes(PARAFORMAT &dst, const PARAFORMAT &src, DWORD mask);

class UiRichText {
public:
    UiRichText();

    const std::string &Text() const { return m_text; }
    LONG Length() const { return static_cast<LONG>(m_text.size()); }
    // Replaces everything by plain text in the default character format.
    void SetText(const std::string &text);
    // Replaces [start, end) by text whose characters take the given formats (one per
    // character, or one for all). Positions are clamped to the text.
    void Replace(LONG start, LONG end, const std::string &text, const std::vector<CHARFORMAT> &formats);
    void Replace(LONG start, LONG end, const std::string &text, const CHARFORMAT &format) {
        Replace(start, end, text, std::vector<CHARFORMAT>{format});
    }
    std::string GetRange(LONG start, LONG end) const;

    const CHARFORMAT &CharAt(LONG pos) const { return m_chars[static_cast<size_t>(pos)]; }
    // The format of [start, end): dwMask holds the attributes that are the same over
    // the whole range. An empty range gives the format typing there would use.
    CHARFORMAT GetCharFormat(LONG start, LONG end) const;
    void SetCharFormat(LONG start, LONG end, const CHARFORMAT &cf);
    // The format a character typed at pos takes (the character before it).
    CHARFORMAT InsertionFormat(LONG pos) const;
    const CHARFORMAT &DefaultFormat() const { return m_default; }
    void SetDefaultFormat(const CHARFORMAT &cf, DWORD mask);

    int ParagraphCount() const { return static_cast<int>(m_paras.size()); }
    int ParagraphAt(LONG pos) const;
    // First position of a paragraph.
    LONG ParagraphStart(int para) const;
    const PARAFORMAT &Paragraph(int para) const { return m_paras[static_cast<size_t>(para)]; }
    PARAFORMAT GetParaFormat(LONG start, LONG end) const;
    void SetParaFormat(LONG start, LONG end, const PARAFORMAT &pf);

    // Fixed layout: line = paragraph; pixels at 96 dpi.
    int LineHeightPx(int para) const;
    int CharWidthPx(LONG pos) const;
    LONG CharFromPos(CPoint pt) const;
    CPoint PosFromChar(LONG pos) const;

private:
    std::string m_text;
    std::vector<CHARFORMAT> m_chars;
    std::vector<PARAFORMAT> m_paras;
    CHARFORMAT m_default;
};
