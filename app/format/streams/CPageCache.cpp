// The page layout and the page file. Text is placed piece by piece into the cell
// being filled; a piece that does not fit wraps at its last group of blanks or
// slashes that does; full pages go to the file, with orphan and widow lines moved
// to the next page.
#include "CPageCache.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <unistd.h>

#include "VlFolders.h"
#include "ui_context.h"

namespace {
// Breaks styled text into lines and pages and keeps the finished pages in a temporary file.
// AddText fills the current cell of the open line, EndCell adds the cell to the line, EndLine adds
// the line to the page, and PageFull hands a full page to FinishPage for storing. The last stored
// page also stays in memory, so that CheckWidow can take lines back from it and have it rewritten.
// Begin comes first and FinishDocument after the last text; GetPage then reads pages back until
// End deletes the file.
bool IsControl(char c) {
    return c == '\t' || c == '\n' || c == '\f' || c == '\r';
}
bool IsWrap(char c) {
    return c == ' ' || c == '/';
}
} // namespace

CPageCache::~CPageCache() {
    End();
}

// Starts with End, so one object can lay out several documents in turn. m_rect must be set before
// StartPage, which takes the page's origin from it.
void CPageCache::Begin(CTwipsDC *dc, const CTwipsRect &pageRect) {
    End();
    m_dc = dc;
    m_rect = pageRect;
    StartPage(kLineFirst);
    std::string folder = vl::os::TempFolder();
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    std::string templ = folder + "tmpXXXXXX";
    // mkstemp overwrites the X characters in place, so it needs a writable buffer with a
    // terminating zero.
    std::vector<char> name(templ.begin(), templ.end());
    name.push_back(0);
    int fd = mkstemp(name.data());
    if (fd < 0) {
        // errno is copied at once, because building the message may change it.
        int cause = errno;
        throw CStreamFileException(cause, templ,
                                   "cannot create the page file \"" + templ + "\": " + std::strerror(cause));
    }
    m_path = name.data();
    m_file = fdopen(fd, "w+b");
    if (!m_file) {
        int cause = errno;
        // After a failed fdopen the descriptor still belongs to this code, so it is closed by
        // hand; on success fclose in End closes it.
        close(fd);
        unlink(m_path.c_str());
        throw CStreamFileException(cause, m_path, "cannot open the page file \"" + m_path + "\"");
    }
}

// The tests on m_file and m_path make a repeated call harmless. Clearing m_offsets brings
// GetPageCount back to 0.
void CPageCache::End() {
    m_page = CStyledPage();
    m_last = CStyledPage();
    m_hasLast = false;
    m_loaded = CStyledPage();
    m_loadedIndex = -1;
    m_pending.clear();
    m_offsets.clear();
    m_fonts.RemoveAll();
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    if (!m_path.empty()) {
        unlink(m_path.c_str());
        m_path.clear();
    }
}

// The page is serialised in memory first, then written in one go at the given offset. A failure is
// logged and not reported to the caller, so layout continues.
void CPageCache::StorePage(const CStyledPage &page, long offset) {
    VLArchive ar;
    page.Store(ar);
    const std::string &bytes = ar.Buffer();
    if (!m_file || std::fseek(m_file, offset, SEEK_SET) != 0 ||
        std::fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size() || std::fflush(m_file) != 0) {
        UiContext::Get().Log("page file \"" + m_path +
                             "\": a page could not be stored: " + std::strerror(errno));
    }
}

// Appends the current page at the end of the file and opens a new one. The state argument becomes
// the kind of the new page's first line: kLineFollowing when a paragraph runs on across the break.
void CPageCache::FinishPage(int state) {
    long offset = 0;
    if (m_file && std::fseek(m_file, 0, SEEK_END) == 0)
        offset = std::ftell(m_file);
    StorePage(m_page, offset);
    m_offsets.push_back(offset);
    if (m_loadedIndex == GetPageCount() - 1)
        m_loadedIndex = -1;
    m_last = m_page;
    m_hasLast = true;
    StartPage(state);
}

void CPageCache::StartPage(int state) {
    m_page = CStyledPage();
    m_page.m_rect = m_rect;
    m_page.m_x = m_rect.left;
    m_page.m_y = m_rect.top;
    m_page.m_state = state;
}

void CPageCache::ReplaceLastPage(const CStyledPage &page) {
    if (m_offsets.empty())
        return;
    long offset = m_offsets.back();
    StorePage(page, offset);
    if (m_file) {
        // The new record may be shorter than the old one. ReadStored measures the last page up to
        // the end of the file, so the leftover bytes must go. The flush comes first because
        // ftruncate works below the stream's buffer.
        std::fflush(m_file);
        long end = std::ftell(m_file);
        if (end >= 0 && ftruncate(fileno(m_file), end) != 0)
            UiContext::Get().Log("page file \"" + m_path + "\": could not be cut after its last page");
    }
    m_last = page;
    // The copy GetPage holds is now out of date and has to be read again.
    if (m_loadedIndex == GetPageCount() - 1)
        m_loadedIndex = -1;
}

std::string CPageCache::ReadStored(int index) {
    // Record lengths are not stored but follow from the offsets. With offsets 0 and 900 in a file
    // of 1500 bytes, page 0 has 900 bytes and page 1 has 600.
    long from = m_offsets[static_cast<size_t>(index)];
    long to;
    if (index + 1 < GetPageCount()) {
        to = m_offsets[static_cast<size_t>(index + 1)];
    } else {
        std::fseek(m_file, 0, SEEK_END);
        to = std::ftell(m_file);
    }
    std::string bytes(static_cast<size_t>(std::max(0L, to - from)), '\0');
    if (std::fseek(m_file, from, SEEK_SET) != 0 ||
        std::fread(bytes.data(), 1, bytes.size(), m_file) != bytes.size())
        throw CStreamFileException(errno, m_path, "cannot read the page file \"" + m_path + "\"");
    return bytes;
}

// One page is kept loaded, so repeated calls for the same index skip the file. The returned
// reference points to that one copy and changes its content when another page is requested.
const CStyledPage &CPageCache::GetPage(int index) {
    if (index < 0 || index >= GetPageCount())
        throw std::out_of_range("page " + std::to_string(index) + " does not exist");
    if (index != m_loadedIndex) {
        VLArchive ar(ReadStored(index));
        m_loaded = CStyledPage();
        m_loaded.Load(ar);
        m_loadedIndex = index;
    }
    return m_loaded;
}

// --- Layout ---------------------------------------------------------------

void CPageCache::StartLine(const CStreamParaFormat &para) {
    CPageLine &line = m_page.m_line;
    line = CPageLine();
    line.kind = m_page.m_state;
    line.x = m_rect.left;
    line.y = m_page.m_y;
    line.rect = CTwipsRect{m_rect.left, line.y, m_rect.left, line.y};
    line.baseline = line.y;
    line.rightLimit = m_rect.right - para.rightIndent;
    line.bottomLimit = m_rect.bottom;
    // Paragraph tabs are relative to the left margin; the line holds them as page coordinates,
    // ready to compare with line.x.
    for (int i = 0; i < para.tabCount && i < CStreamParaFormat::kMaxTabs; ++i) {
        line.tabPositions[line.tabCount] = m_rect.left + para.tabs[i].position;
        line.tabKinds[line.tabCount++] = para.tabs[i].kind;
    }
    int lastTab = line.tabCount ? line.tabPositions[line.tabCount - 1] : m_rect.left;
    // The left indent acts as an extra tab stop when it lies beyond the paragraph's own tabs. In a
    // hanging indent of 720 with a first indent of -720, the first line starts at the margin and a
    // tab leads to the indent.
    if (para.leftIndent > 0 && line.tabCount < CPageLine::kMaxTabs &&
        m_rect.left + para.leftIndent > lastTab) {
        line.tabPositions[line.tabCount] = m_rect.left + para.leftIndent;
        line.tabKinds[line.tabCount++] = kTabLeft;
        lastTab = m_rect.left + para.leftIndent;
    }
    // Default stops follow every 720 twips, half an inch, strictly beyond the last stop so far. A
    // last stop at 1000 gives (1000 / 720 + 1) * 720 = 1440 as the next.
    int rel = lastTab - m_rect.left;
    for (int pos = (rel / 720 + 1) * 720;
         m_rect.left + pos <= m_rect.right && line.tabCount < CPageLine::kMaxTabs; pos += 720) {
        line.tabPositions[line.tabCount] = m_rect.left + pos;
        line.tabKinds[line.tabCount++] = kTabLeft;
    }
    // Lines with other alignments start at the margin, because EndLine shifts them by the free
    // width of the whole page rectangle.
    if (para.alignment == kAlignLeft) {
        line.x += para.leftIndent;
        if (line.kind == kLineFirst)
            line.x += para.firstIndent;
    }
    line.current = CPageCell();
    line.current.rect = CTwipsRect{line.x, line.y, line.x, line.y};
    line.current.alignment = para.alignment;
    m_page.m_lineOpen = true;
}

void CPageCache::NoteFont(const CStyleRun &run) {
    CStyleRun normal = run;
    // Line height is taken from the font without raising or lowering, so a superscript does not
    // alter the line's metrics.
    normal.flags &= static_cast<uint16_t>(~(kStyleSuperscript | kStyleSubscript));
    m_fonts.Get(run); // the drawing font of the run itself
    m_fonts.Get(normal).Select(*m_dc);
    CTwipsMetrics tm = m_dc->GetTextMetrics();
    CPageLine &line = m_page.m_line;
    // The line is still filled as usual; EndLine later uses this mark to move it to the next page.
    if (line.y + tm.height > line.bottomLimit)
        line.overflow = 1;
    if (tm.ascent > line.ascent) {
        line.ascent = tm.ascent;
        line.baseline = line.y + tm.ascent;
    }
    if (line.y + tm.height > line.rect.bottom)
        line.rect.bottom = line.y + tm.height;
    line.leading = std::max(line.leading, tm.externalLeading);
}

// Width of text[from, to) in the fonts of its runs, without a trailing control
// character and the blanks before it.
int CPageCache::Measure(const CStyledString &text, int from, int to) {
    const std::string &t = text.GetText();
    if (to > from && IsControl(t[static_cast<size_t>(to - 1)])) {
        --to;
        while (to > from && t[static_cast<size_t>(to - 1)] == ' ')
            --to;
    }
    // p is the text index where the current run begins, and a to b is its overlap with the range.
    // For runs of 5 and 10 characters and the range 3 to 8, the measured parts are 3 to 5 and 5 to
    // 8.
    int width = 0, p = 0;
    const CStyleRunArray &runs = text.GetRuns();
    for (int i = 0; i < runs.GetSize() && p < to; ++i) {
        int a = std::max(p, from), b = std::min(p + runs[i].length, to);
        if (a < b) {
            m_fonts.Get(runs[i]).Select(*m_dc);
            width += m_dc->GetTextWidth(t.data() + a, b - a);
        }
        p += runs[i].length;
    }
    return width;
}

void CPageCache::Place(const CStyledString &text, int from, int to) {
    if (to <= from)
        return;
    int p = 0;
    const CStyleRunArray &runs = text.GetRuns();
    for (int i = 0; i < runs.GetSize() && p < to; ++i) {
        if (std::max(p, from) < std::min(p + runs[i].length, to))
            NoteFont(runs[i]);
        p += runs[i].length;
    }
    CPageLine &line = m_page.m_line;
    int w = Measure(text, from, to);
    // The stored text keeps its trailing control character although Measure leaves it out of the
    // width; CStyledPage::Draw strips it.
    line.current.text += text.Mid(from, to - from);
    line.x += w;
    line.current.rect.right = line.x;
}

void CPageCache::EndCell(const CStreamParaFormat &) {
    CPageLine &line = m_page.m_line;
    CPageCell &cell = line.current;
    // Text after a right tab was laid out from the position before the tab and is now pushed
    // against the stop. A cell from 1000 to 1500 with its stop at 4000 moves by 2500 and ends at
    // 4000. Text too wide for the gap stays where it is.
    if (line.currentTab >= 0 && line.tabKinds[line.currentTab] == kTabRight) {
        int tab = line.tabPositions[line.currentTab];
        int width = cell.rect.Width();
        if (line.xBeforeTab + width <= tab) {
            cell.Move(tab - cell.rect.right, 0);
            line.x = cell.rect.right;
        }
    }
    if (!cell.text.IsEmpty())
        line.cells.push_back(cell);
    line.rect.right = std::max(line.rect.right, cell.rect.right);
}

void CPageCache::EndLine(int reason, const CStreamParaFormat &para) {
    CPageLine &line = m_page.m_line;
    EndCell(para);
    if (!line.cells.empty() && (para.alignment == kAlignCenter || para.alignment == kAlignRight)) {
        // Needs the extent of line.current, which is why that cell is reset further down. With a
        // page width of 9000 and 5000 used, centring shifts the cells by 2000 and right alignment
        // by 4000.
        int used = line.current.rect.right - line.cells.front().rect.left;
        int free = m_rect.Width() - used;
        int dx = para.alignment == kAlignCenter ? free / 2 : free;
        if (dx > 0)
            for (CPageCell &c : line.cells)
                c.Move(dx, 0);
    }
    line.end = reason;
    const int height = line.rect.Height();
    // Spacing scales with the line height. With height 240 and leading 0, a spaceAfter of 1 adds
    // 240 at a paragraph end, and a lineSpacing of 1 adds 120 after a wrapped line.
    line.extra =
        line.leading + (reason == kEndParagraph ? height * para.spaceAfter : height * para.lineSpacing / 2);
    if (line.extra < 0)
        line.extra = line.leading;
    for (CPageCell &c : line.cells) {
        c.baseline = line.baseline;
        c.rect.top = line.rect.top;
        c.rect.bottom = line.rect.bottom;
    }
    line.current = CPageCell();
    m_page.m_lineOpen = false;
    m_page.m_state = reason == kEndParagraph ? kLineFirst : kLineFollowing;
    // A line too tall for an empty page is kept there, since moving it on would never find it more
    // room.
    if (line.overflow && !m_page.m_lines.empty()) {
        // The line reaches below the page: it starts the next page.
        m_page.m_carry = line;
        m_page.m_hasCarry = true;
        m_page.m_full = true;
        return;
    }
    m_page.m_lines.push_back(line);
    m_page.m_y = line.y + line.Height();
    if (m_page.m_y >= m_rect.bottom)
        m_page.m_full = true;
    if (reason == kEndParagraph && !m_page.m_full)
        CheckWidow();
}

void CPageCache::PlacePending() {
    if (m_pending.empty())
        return;
    int total = 0;
    // Pending lines precede the page's lines in the text, so those make room and the pending ones
    // go in at the top. Two lines of height 240 push the rest down by 480.
    for (const CPageLine &l : m_pending)
        total += l.Height();
    for (CPageLine &l : m_page.m_lines)
        l.Move(total);
    int y = m_rect.top;
    std::vector<CPageLine> moved;
    for (CPageLine &l : m_pending) {
        l.Move(y - l.y);
        y += l.Height();
        moved.push_back(std::move(l));
    }
    m_pending.clear();
    m_page.m_lines.insert(m_page.m_lines.begin(), moved.begin(), moved.end());
    m_page.m_y += total;
}

void CPageCache::PageFull() {
    std::vector<CPageLine> &lines = m_page.m_lines;
    // The size test leaves at least one line on the page, so storing it always makes progress.
    if (lines.size() > 1 && lines.back().kind == kLineFirst && lines.back().end == kEndWrap) {
        // Orphan: the first line of a paragraph that goes on moves to the next page.
        m_pending.push_back(lines.back());
        lines.pop_back();
    }
    // The carried line is copied before FinishPage, which replaces m_page with a new page.
    CPageLine carry = m_page.m_carry;
    bool hasCarry = m_page.m_hasCarry && !carry.cells.empty();
    FinishPage(m_page.m_state);
    if (hasCarry) {
        carry.Move(m_rect.top - carry.y);
        carry.overflow = 0;
        m_page.m_lines.push_back(carry);
        m_page.m_y = carry.y + carry.Height();
        if (m_pending.empty() && carry.end == kEndParagraph)
            CheckWidow();
    }
    PlacePending();
}

void CPageCache::CheckWidow() {
    if (!m_hasLast || !m_pending.empty() || m_page.m_lines.size() != 1)
        return;
    const CPageLine &only = m_page.m_lines.front();
    // A widow is the closing line of a paragraph standing alone at the top of a new page.
    if (only.kind != kLineFollowing || only.end != kEndParagraph)
        return;
    std::vector<CPageLine> &prev = m_last.m_lines;
    int count = 0;
    for (int i = static_cast<int>(prev.size()) - 1; i >= 0; --i) {
        ++count;
        if (prev[static_cast<size_t>(i)].kind == kLineFirst)
            break;
    }
    // With two lines of the paragraph at the foot of the previous page both move, as one left
    // behind would be an orphan. With five, one moves and four stay. The next test keeps the
    // previous page from being emptied.
    int take = count <= 2 ? count : 1;
    if (take >= static_cast<int>(prev.size()))
        take = static_cast<int>(prev.size()) - 1;
    if (take <= 0)
        return;
    m_pending.assign(prev.end() - take, prev.end());
    prev.erase(prev.end() - take, prev.end());
    ReplaceLastPage(m_last);
    PlacePending();
}

void CPageCache::AddText(const CStyledString &text, const CStreamParaFormat &para) {
    if (!m_dc)
        return;
    const std::string &t = text.GetText();
    const int n = static_cast<int>(t.size());
    int pos = 0;
    while (pos < n) {
        // A full page is stored when more text arrives, not when it fills up; FinishDocument
        // handles a page that is full at the end.
        if (m_page.m_full)
            PageFull();
        if (!m_page.m_lineOpen)
            StartLine(para);
        CPageLine &line = m_page.m_line;
        // The piece: up to and including the next control character.
        int end = pos;
        while (end < n && !IsControl(t[static_cast<size_t>(end)]))
            ++end;
        if (end < n)
            ++end;
        const char last = t[static_cast<size_t>(end - 1)];
        int width = Measure(text, pos, end);
        if (line.x + width > line.rightLimit) {
            // Wrap at the last group of blanks or slashes whose text fits.
            int cut = -1;
            // The search runs backwards and tests the first character of each group. In "alpha
            // beta gamma" it tries index 11, then 5. A cut at 11 places "alpha  beta" and
            // continues at 12.
            for (int g = end - 1; g > pos; --g) {
                if (!IsWrap(t[static_cast<size_t>(g)]) || IsWrap(t[static_cast<size_t>(g - 1)]))
                    continue;
                if (line.x + Measure(text, pos, g + 1) <= line.rightLimit) {
                    cut = g;
                    break;
                }
            }
            if (cut >= 0) {
                // A slash stays at the end of the line; blanks are not placed.
                Place(text, pos, t[static_cast<size_t>(cut)] == '/' ? cut + 1 : cut);
                int next = cut;
                while (next < end && IsWrap(t[static_cast<size_t>(next)]))
                    ++next;
                EndLine(kEndWrap, para);
                pos = next;
                continue;
            }
            // The piece is tried again on a fresh line. An empty line must not take this path,
            // because pos would never advance.
            bool hasContent = !line.cells.empty() || !line.current.text.IsEmpty();
            if (hasContent) {
                EndLine(kEndWrap, para);
                continue;
            }
            // A word wider than the line is split between characters. At least one character is
            // taken even if it does not fit, which keeps the loop moving.
            int fit = pos + 1;
            while (fit < end && line.x + Measure(text, pos, fit + 1) <= line.rightLimit)
                ++fit;
            if (fit == end - 1 && IsControl(last))
                fit = end; // only the control character is left: it ends this line
            if (fit < end) {
                Place(text, pos, fit);
                EndLine(kEndWrap, para);
                pos = fit;
                continue;
            }
        }
        Place(text, pos, end);
        pos = end;
        switch (last) {
        case '\n':
            EndLine(kEndWrap, para);
            break;
        case '\r':
            EndLine(kEndParagraph, para);
            // A negative spaceAfter asks for a page break after the paragraph.
            if (para.spaceAfter < 0)
                m_page.m_full = true;
            break;
        case '\f':
            EndLine(kEndParagraph, para);
            m_page.m_full = true;
            break;
        case '\t': {
            EndCell(para);
            CPageLine &l = m_page.m_line;
            // The next stop is the first one strictly to the right of the text; without one, the
            // new cell follows directly. For a right tab x stays put, and EndCell aligns the cell
            // once its width is known.
            int tab = -1;
            for (int i = 0; i < l.tabCount; ++i)
                if (l.tabPositions[i] > l.x) {
                    tab = i;
                    break;
                }
            l.currentTab = tab;
            l.xBeforeTab = l.x;
            if (tab >= 0 && l.tabKinds[tab] != kTabRight)
                l.x = l.tabPositions[tab];
            l.current = CPageCell();
            l.current.rect = CTwipsRect{l.x, l.y, l.x, l.y};
            l.current.alignment = para.alignment;
            break;
        }
        default:
            break;
        }
    }
}

void CPageCache::FinishDocument() {
    // Text without a final control character leaves its line open, so it is closed here as a
    // paragraph end. This comes before the page test because EndLine can fill the page.
    if (m_page.m_lineOpen && (!m_page.m_line.current.text.IsEmpty() || !m_page.m_line.cells.empty()))
        EndLine(kEndParagraph, CStreamParaFormat());
    if (m_page.m_full)
        PageFull();
    // An empty document still gets one stored page.
    if (!m_page.m_lines.empty() || GetPageCount() == 0)
        FinishPage(kLineFirst);
}
