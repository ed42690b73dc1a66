// The rich text model behind the rich edit control: Windows-1252 text in which '\r'
// ends a paragraph, a character format per character, a paragraph format per
// paragraph, and a fixed layout (no wrapping; a line per paragraph; every character
// half as wide as it is high) for character-from-position queries.
//
// Positions count characters, the paragraph mark as one. Formats follow the rich
// edit control's records: heights and offsets in twips, masks and effect bits below.
// Thread: user-interface thread.
#pragma once

#include "ui_types.h"

#include <string>
#include <vector>

inline constexpr DWORD CFM_BOLD = 0x00000001;
inline constexpr DWORD CFM_ITALIC = 0x00000002;
inline constexpr DWORD CFM_UNDERLINE = 0x00000004;
inline constexpr DWORD CFM_STRIKEOUT = 0x00000008;
inline constexpr DWORD CFM_PROTECTED = 0x00000010;
inline constexpr DWORD CFM_LINK = 0x00000020;
inline constexpr DWORD CFM_CHARSET = 0x08000000;
inline constexpr DWORD CFM_OFFSET = 0x10000000;
inline constexpr DWORD CFM_FACE = 0x20000000;
inline constexpr DWORD CFM_COLOR = 0x40000000;
inline constexpr DWORD CFM_SIZE = 0x80000000;
inline constexpr DWORD CFM_EFFECTS =
    CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_PROTECTED | CFM_LINK;
inline constexpr DWORD CFM_ALL = CFM_EFFECTS | CFM_CHARSET | CFM_OFFSET | CFM_FACE | CFM_COLOR | CFM_SIZE;
inline constexpr DWORD CFE_BOLD = 0x1;
inline constexpr DWORD CFE_ITALIC = 0x2;
inline constexpr DWORD CFE_UNDERLINE = 0x4;
inline constexpr DWORD CFE_STRIKEOUT = 0x8;
inline constexpr DWORD CFE_PROTECTED = 0x10;
inline constexpr DWORD CFE_LINK = 0x20;
inline constexpr DWORD CFE_AUTOCOLOR = 0x40000000;

inline constexpr DWORD PFM_STARTINDENT = 0x1;
inline constexpr DWORD PFM_RIGHTINDENT = 0x2;
inline constexpr DWORD PFM_OFFSET = 0x4;
inline constexpr DWORD PFM_ALIGNMENT = 0x8;
inline constexpr DWORD PFM_TABSTOPS = 0x10;
inline constexpr DWORD PFM_NUMBERING = 0x20;
inline constexpr DWORD PFM_ALL = 0x3F;
inline constexpr WORD PFA_LEFT = 1;
inline constexpr WORD PFA_RIGHT = 2;
inline constexpr WORD PFA_CENTER = 3;
inline constexpr WORD PFA_JUSTIFY = 4;
inline constexpr int MAX_TAB_STOPS = 32;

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
