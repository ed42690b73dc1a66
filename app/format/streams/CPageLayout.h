// Page layout of styled text: cells (text drawn from one left edge), lines and
// pages in twips, the fonts of a print job, and the stored form of a page that the
// page cache keeps in its file.
//
// Stored forms (little-endian, through VLArchive):
//   cell: rect (4 x int32), baseline, alignment (int32), text (styled-string form)
//   line: kind, end (int32), cell count (uint32) and cells, x, y, right limit,
//         bottom limit (int32), current cell, rect (4 x int32), baseline, leading,
//         extra, tab count (int32), 20 tab positions, 20 tab kinds (int32)
//   page: line count (uint32) and lines, page rect (4 x int32), x, y, state
//         (int32), the line being built
//
// Contract: value types; Load throws VLArchiveException on a short or bad record.
#pragma once

#include <memory>
#include <vector>

#include "CStyledString.h"
#include "CTwipsDC.h"

struct CTwipsRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Intersects(const CTwipsRect &o) const {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
};

// The font of one style (flags, size, face) for the whole job.
class CStyledFont {
public:
    // Character height in twips (negative), or about 58 % of it for superscript
    // and subscript; weight 700 when bold.
    void Create(const CStyleRun &run);
    void Select(CTwipsDC &dc) const;

    CStyleRun m_run;
    int m_height = 0;
    int m_weight = 400;
    bool m_italic = false, m_underline = false;
};

class CStyledFontList {
public:
    // The font with equal flags and size and a face equal but for case; null if none.
    const CStyledFont *Find(const CStyleRun &run) const;
    // Finds or creates the font of the run.
    const CStyledFont &Get(const CStyleRun &run);
    void RemoveAll() { m_fonts.clear(); }
    int GetCount() const { return static_cast<int>(m_fonts.size()); }

private:
    std::vector<std::unique_ptr<CStyledFont>> m_fonts;
};

enum : int { kLineFollowing = 1, kLineFirst = 2 };
enum : int { kEndWrap = 1, kEndParagraph = 2, kEndTab = 3, kEndPageFull = 4 };

struct CPageCell {
    CTwipsRect rect;
    int baseline = 0;
    int alignment = 0;
    CStyledString text;

    void Move(int dx, int dy);
    void Store(VLArchive &ar) const;
    void Load(VLArchive &ar);
};

struct CPageLine {
    static constexpr int kMaxTabs = 20;

    int kind = kLineFirst;
    int end = 0;
    std::vector<CPageCell> cells;
    int x = 0, y = 0;
    int rightLimit = 0, bottomLimit = 0;
    CPageCell current;
    CTwipsRect rect;
    int baseline = 0;
    int leading = 0;
    int extra = 0;
    int tabCount = 0;
    int tabPositions[kMaxTabs] = {};
    int tabKinds[kMaxTabs] = {};
    int overflow = 0;
    int currentTab = -1;
    int xBeforeTab = 0;
    int ascent = 0; // largest ascent so far (not stored: only used while building)

    int Height() const { return rect.Height() + extra; }
    void Move(int dy);
    void Store(VLArchive &ar) const;
    void Load(VLArchive &ar);
};

class CStyledPage {
public:
    // Draws the lines that meet the clip rect (all lines without one).
    void Draw(CTwipsDC &dc, CStyledFontList &fonts, const CTwipsRect *clip = nullptr) const;
    void Store(VLArchive &ar) const;
    void Load(VLArchive &ar);

    std::vector<CPageLine> m_lines;
    CTwipsRect m_rect;
    int m_x = 0, m_y = 0;
    int m_state = kLineFirst;
    CPageLine m_line;        // the line being built
    bool m_lineOpen = false; // m_line has been started (not stored)
    CPageLine m_carry;       // a line that moves to the next page (not stored)
    bool m_hasCarry = false;
    bool m_full = false;
};
