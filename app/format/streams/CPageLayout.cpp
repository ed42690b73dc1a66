// Fonts, cells, lines and pages of the page layout, with their stored forms and
// the drawing of a page.
#include "CPageLayout.h"

#include <strings.h>

// Holds the data side of the layout: fonts built from style runs, and cells, lines and pages that
// can be moved, stored and loaded. CStyledFontList creates a font on first request and hands it
// out again for matching runs. Store and Load nest from page to line to cell and must read and
// write the same fields in the same order. Draw works from the lines and cells of a finished page
// and selects a font for each run.
void CStyledFont::Create(const CStyleRun &run) {
    m_run = run;
    m_run.length = 0;
    // A size of zero or less is drawn as 12, while m_run keeps the original value so that Find
    // matches the same run again.
    const int size = run.size > 0 ? run.size : 12;
    if (run.flags & (kStyleSuperscript | kStyleSubscript))
        m_height = (500 - 11660 * size) / 1000;
    else
        m_height = -20 * size;
    m_weight = (run.flags & kStyleBold) ? 700 : 400;
    m_italic = (run.flags & kStyleItalic) != 0;
    m_underline = (run.flags & kStyleUnderline) != 0;
}

void CStyledFont::Select(CTwipsDC &dc) const {
    dc.SelectFont(m_run.GetFace(), m_height, m_weight, m_italic, m_underline);
}

const CStyledFont *CStyledFontList::Find(const CStyleRun &run) const {
    // The run length plays no part in the match, and face names compare without regard to case.
    for (const auto &f : m_fonts)
        if (f->m_run.flags == run.flags && f->m_run.size == run.size &&
            strcasecmp(f->m_run.GetFace().c_str(), run.GetFace().c_str()) == 0)
            return f.get();
    return nullptr;
}

const CStyledFont &CStyledFontList::Get(const CStyleRun &run) {
    if (const CStyledFont *f = Find(run))
        return *f;
    // Each font is its own heap object, so references handed out earlier stay valid as the list
    // grows.
    auto font = std::make_unique<CStyledFont>();
    font->Create(run);
    m_fonts.push_back(std::move(font));
    return *m_fonts.back();
}

namespace {
void StoreInt(VLArchive &ar, int v) {
    ar.WriteDWord(static_cast<uint32_t>(v));
}
int LoadInt(VLArchive &ar) {
    // Going through int32_t brings negative values back intact, such as an indent left of the
    // margin.
    return static_cast<int32_t>(ar.ReadDWord());
}
void StoreRect(VLArchive &ar, const CTwipsRect &r) {
    StoreInt(ar, r.left);
    StoreInt(ar, r.top);
    StoreInt(ar, r.right);
    StoreInt(ar, r.bottom);
}
void LoadRect(VLArchive &ar, CTwipsRect &r) {
    r.left = LoadInt(ar);
    r.top = LoadInt(ar);
    r.right = LoadInt(ar);
    r.bottom = LoadInt(ar);
}
// A count read back from a page file is checked against what is left of it.
uint32_t LoadCount(VLArchive &ar) {
    uint32_t n = ar.ReadDWord();
    // Each counted record takes more than one byte, so a count above the bytes left cannot be
    // right. Stopping here keeps assign from reserving memory for a damaged count.
    if (n > ar.Buffer().size() - ar.Position())
        throw VLArchiveException(VLArchiveException::kGeneric, "page record: bad count");
    return n;
}
} // namespace

void CPageCell::Move(int dx, int dy) {
    rect.left += dx;
    rect.right += dx;
    rect.top += dy;
    rect.bottom += dy;
    baseline += dy;
}

void CPageCell::Store(VLArchive &ar) const {
    StoreRect(ar, rect);
    StoreInt(ar, baseline);
    StoreInt(ar, alignment);
    ar << text;
}

void CPageCell::Load(VLArchive &ar) {
    LoadRect(ar, rect);
    baseline = LoadInt(ar);
    alignment = LoadInt(ar);
    ar >> text;
}

// The open cell moves along with the finished ones. Tab stops are horizontal positions and stay as
// they are.
void CPageLine::Move(int dy) {
    y += dy;
    rect.top += dy;
    rect.bottom += dy;
    baseline += dy;
    for (CPageCell &c : cells)
        c.Move(0, dy);
    current.Move(0, dy);
}

// The ascent, the overflow mark and the current tab serve the layout alone and are not stored.
void CPageLine::Store(VLArchive &ar) const {
    StoreInt(ar, kind);
    StoreInt(ar, end);
    ar.WriteDWord(static_cast<uint32_t>(cells.size()));
    for (const CPageCell &c : cells)
        c.Store(ar);
    StoreInt(ar, x);
    StoreInt(ar, y);
    StoreInt(ar, rightLimit);
    StoreInt(ar, bottomLimit);
    current.Store(ar);
    StoreRect(ar, rect);
    StoreInt(ar, baseline);
    StoreInt(ar, leading);
    StoreInt(ar, extra);
    StoreInt(ar, tabCount);
    // Both arrays are written in full whatever tabCount says, so Load can read a fixed number of
    // entries.
    for (int p : tabPositions)
        StoreInt(ar, p);
    for (int k : tabKinds)
        StoreInt(ar, k);
}

void CPageLine::Load(VLArchive &ar) {
    kind = LoadInt(ar);
    end = LoadInt(ar);
    uint32_t n = LoadCount(ar);
    cells.assign(n, CPageCell());
    for (CPageCell &c : cells)
        c.Load(ar);
    x = LoadInt(ar);
    y = LoadInt(ar);
    rightLimit = LoadInt(ar);
    bottomLimit = LoadInt(ar);
    current.Load(ar);
    LoadRect(ar, rect);
    baseline = LoadInt(ar);
    leading = LoadInt(ar);
    extra = LoadInt(ar);
    tabCount = LoadInt(ar);
    // tabCount bounds the loops over the tab arrays, so a value outside them is refused.
    if (tabCount < 0 || tabCount > kMaxTabs)
        throw VLArchiveException(VLArchiveException::kGeneric, "page record: bad tab count");
    for (int &p : tabPositions)
        p = LoadInt(ar);
    for (int &k : tabKinds)
        k = LoadInt(ar);
}

// The carried line and the full and open marks are not part of the record; a loaded page is meant
// for drawing.
void CStyledPage::Store(VLArchive &ar) const {
    ar.WriteDWord(static_cast<uint32_t>(m_lines.size()));
    for (const CPageLine &l : m_lines)
        l.Store(ar);
    StoreRect(ar, m_rect);
    StoreInt(ar, m_x);
    StoreInt(ar, m_y);
    StoreInt(ar, m_state);
    m_line.Store(ar);
}

void CStyledPage::Load(VLArchive &ar) {
    uint32_t n = LoadCount(ar);
    m_lines.assign(n, CPageLine());
    for (CPageLine &l : m_lines)
        l.Load(ar);
    LoadRect(ar, m_rect);
    m_x = LoadInt(ar);
    m_y = LoadInt(ar);
    m_state = LoadInt(ar);
    m_line.Load(ar);
}

void CStyledPage::Draw(CTwipsDC &dc, CStyledFontList &fonts, const CTwipsRect *clip) const {
    for (const CPageLine &line : m_lines) {
        // Lines outside the clip are skipped, but a line of height zero is still drawn.
        if (clip && !line.rect.Intersects(*clip) && line.rect.Height() > 0)
            continue;
        for (const CPageCell &cell : line.cells) {
            int x = cell.rect.left;
            const CStyleRunArray &runs = cell.text.GetRuns();
            int p = 0;
            const int cellHeight = cell.rect.Height();
            for (int i = 0; i < runs.GetSize(); ++i) {
                const CStyleRun &run = runs[i];
                std::string text =
                    cell.text.GetText().substr(static_cast<size_t>(p), static_cast<size_t>(run.length));
                p += run.length;
                // Control characters steer the layout and must neither be drawn nor add to the
                // width.
                while (!text.empty() && (text.back() == '\t' || text.back() == '\n' || text.back() == '\r' ||
                                         text.back() == '\f'))
                    text.pop_back();
                const CStyledFont &font = fonts.Get(run);
                font.Select(dc);
                // Raised and lowered text shifts by a share of the cell height: at 240,
                // superscript goes up 80 and subscript down 40.
                int base = cell.baseline;
                if (run.flags & kStyleSuperscript)
                    base -= cellHeight / 3;
                else if (run.flags & kStyleSubscript)
                    base += cellHeight / 6;
                if (!text.empty())
                    dc.TextOut(x, base - dc.GetTextMetrics().ascent, text);
                x += dc.GetTextWidth(text);
            }
        }
    }
}
