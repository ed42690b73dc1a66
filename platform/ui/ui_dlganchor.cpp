// Anchors worked out from a dialog's own layout: the span its lists and previews cover
// stretches, everything before it stays and everything after it moves.
#include "ui_dlganchor.h"

#include "ui_commonctrls.h"
#include "ui_context.h"
#include "ui_controls.h"
#include "ui_dlglayout.h"
#include "ui_gridwnd.h"
#include "ui_listctrls.h"
#include "ui_ownerdata.h"
#include "ui_richedit.h"
#include "ui_window.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// Lists and previews shown now; a one-line edit or rich edit is a field, not a preview.
bool Grows(CWnd &c) {
    if (!(c.GetStyle() & WS_VISIBLE))
        return false;
    if (DynamicDowncast<CEdit>(&c) || DynamicDowncast<CRichEditCtrl>(&c))
        return (c.GetStyle() & ES_MULTILINE) != 0;
    return DynamicDowncast<CListBox>(&c) || DynamicDowncast<CListCtrl>(&c) ||
           DynamicDowncast<CTreeCtrl>(&c) || DynamicDowncast<COwnerDataListCtrl>(&c) ||
           DynamicDowncast<CGXGridWnd>(&c);
}

bool IsButton(CWnd &c) {
    auto *b = DynamicDowncast<CButton>(&c);
    return b && b->GetButtonStyle() != BS_GROUPBOX;
}

bool IsFrame(CWnd &c) {
    auto *b = DynamicDowncast<CButton>(&c);
    return (b && b->GetButtonStyle() == BS_GROUPBOX) || DynamicDowncast<CTabCtrl>(&c);
}

bool Overlap(int a0, int a1, int b0, int b1) {
    return a0 < b1 && b0 < a1;
}

bool Contains(const CRect &outer, const CRect &inner) {
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}

} // namespace

bool UiDialogAnchors::HoldsGrowingControl(CWnd &dialog) {
    for (CWnd *c : dialog.GetChildren())
        if (Grows(*c))
            return true;
    return false;
}

UiDialogAnchors::UiDialogAnchors(CWnd &dialog) {
    CRect client, window;
    dialog.GetClientRect(&client);
    dialog.GetWindowRect(&window);
    m_client = CSize{client.Width(), client.Height()};
    m_minimum = CSize{window.Width(), window.Height()};
    bool first = true;
    for (CWnd *c : dialog.GetChildren()) {
        CRect window;
        c->GetWindowRect(&window);
        const CRect drawn = UiDrawnRect(dialog, *c);
        Item item{c->GetSafeHwnd(), drawn,        window.Height() - drawn.Height(),
                  Grows(*c),        IsButton(*c), IsFrame(*c)};
        if (item.grows) {
            m_left = first ? item.rect.left : std::min(m_left, item.rect.left);
            m_right = first ? item.rect.right : std::max(m_right, item.rect.right);
            m_top = first ? item.rect.top : std::min(m_top, item.rect.top);
            m_bottom = first ? item.rect.bottom : std::max(m_bottom, item.rect.bottom);
            first = false;
        }
        m_items.push_back(item);
    }
}

int UiDialogAnchors::Stretch(int v, int from, int to, int grow) {
    if (v <= from)
        return v;
    if (v >= to || to <= from)
        return v + grow;
    return from + static_cast<int>((static_cast<long long>(v - from) * (to - from + grow)) / (to - from));
}

bool UiDialogAnchors::Wide(const Item &item) const {
    const CRect &r = item.rect;
    return !item.button && r.left >= m_left && r.right <= m_right && 2 * r.Width() >= m_right - m_left;
}

void UiDialogAnchors::Apply(CWnd &dialog, int cx, int cy) const {
    const int dx = std::max(0, cx - m_client.cx), dy = std::max(0, cy - m_client.cy);
    auto sx = [&](int v) { return Stretch(v, m_left, m_right, dx); };
    auto sy = [&](int v) { return Stretch(v, m_top, m_bottom, dy); };
    // An edge with a list beyond it shares the growth with that list; one with none beyond
    // it stays (left, top) or takes the whole growth (right, bottom).
    auto stretched = [&](const CRect &r) {
        bool left = false, right = false, above = false, below = false;
        for (const Item &g : m_items) {
            if (!g.grows)
                continue;
            left = left || g.rect.right <= r.left;
            right = right || g.rect.left >= r.right;
            above = above || g.rect.bottom <= r.top;
            below = below || g.rect.top >= r.bottom;
        }
        return CRect{left ? sx(r.left) : r.left, above ? sy(r.top) : r.top,
                     right ? sx(r.right) : r.right + dx, below ? sy(r.bottom) : r.bottom + dy};
    };
    // A label and the field it names (controls in one row next to each other) keep together:
    // the row they make decides which side of a list they keep to.
    constexpr int kTouching = 5; // pixels between a label and its field
    std::vector<CRect> rows(m_items.size());
    for (size_t i = 0; i < m_items.size(); ++i)
        rows[i] = m_items[i].rect;
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < m_items.size(); ++i)
            for (size_t j = 0; j < m_items.size(); ++j) {
                const Item &a = m_items[i], &b = m_items[j];
                if (i == j || a.grows || b.grows || a.frame || b.frame ||
                    !Overlap(a.rect.top, a.rect.bottom, b.rect.top, b.rect.bottom) ||
                    std::max(a.rect.left, b.rect.left) - std::min(a.rect.right, b.rect.right) > kTouching)
                    continue;
                const CRect both{std::min(rows[i].left, rows[j].left), rows[i].top,
                                 std::max(rows[i].right, rows[j].right), rows[i].bottom};
                if (!(both == rows[i])) {
                    rows[i] = both;
                    joined = true;
                }
            }
    }
    std::vector<CRect> places(m_items.size());
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].grows)
            places[i] = stretched(m_items[i].rect);
    for (size_t i = 0; i < m_items.size(); ++i) {
        const Item &item = m_items[i];
        if (item.grows)
            continue;
        const CRect &r = item.rect;
        // A frame around a list (a group box) stretches with it on both axes (and below it
        // is also placed around all it holds).
        bool frames = false;
        for (const Item &other : m_items)
            frames = frames || (other.grows && Contains(r, other.rect));
        const CRect edges = stretched(r);
        if (frames) {
            places[i] = edges;
            continue;
        }
        // The lists beside it (sharing its rows), over or under it (sharing its columns): it
        // keeps to the nearer edge of the nearest one.
        size_t beside = SIZE_MAX, column = SIZE_MAX, under = SIZE_MAX, over = SIZE_MAX;
        for (size_t j = 0; j < m_items.size(); ++j) {
            const CRect &g = m_items[j].rect;
            if (!m_items[j].grows)
                continue;
            const bool rows = Overlap(r.top, r.bottom, g.top, g.bottom);
            const bool columns = Overlap(r.left, r.right, g.left, g.right);
            if (rows && !columns) {
                const int gap = std::max(g.left - r.right, r.left - g.right);
                if (beside == SIZE_MAX ||
                    gap < std::max(m_items[beside].rect.left - r.right, r.left - m_items[beside].rect.right))
                    beside = j;
            }
            if (columns && column == SIZE_MAX)
                column = j;
            if (columns && g.top >= r.bottom && (under == SIZE_MAX || g.top < m_items[under].rect.top))
                under = j;
            if (columns && g.bottom <= r.top && (over == SIZE_MAX || g.bottom > m_items[over].rect.bottom))
                over = j;
        }
        CRect to = r;
        if (Wide(item)) {
            to.left = edges.left;
            to.right = edges.right;
        } else {
            int left = sx(r.left);
            if (column != SIZE_MAX) {
                // Under or over a list: to its nearer side (OK and Cancel to the right).
                const CRect &g = m_items[column].rect, &now = places[column], &row = rows[i];
                left = std::abs(row.left - g.left) <= std::abs(g.right - row.right)
                           ? now.left + (r.left - g.left)
                           : now.right - (g.right - r.left);
            }
            to.left = left;
            to.right = left + r.Width();
        }
        int top = 0;
        if (beside != SIZE_MAX) {
            const CRect &g = m_items[beside].rect, &now = places[beside];
            top = r.top - g.top <= g.bottom - r.bottom ? now.top + (r.top - g.top)
                                                       : now.bottom - (g.bottom - r.top);
        } else if (under != SIZE_MAX && r.top > m_top) {
            // A label over a list stays over it.
            top = places[under].top - (m_items[under].rect.top - r.top);
        } else if (over != SIZE_MAX) {
            top = places[over].bottom + (r.top - m_items[over].rect.bottom);
        } else {
            top = sy((r.top + r.bottom) / 2) - r.Height() / 2;
        }
        to.top = top;
        to.bottom = top + r.Height();
        places[i] = to;
    }
    // A frame is placed around what it holds, with the margins it had (inner frames first).
    std::vector<size_t> frames;
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].frame)
            frames.push_back(i);
    std::sort(frames.begin(), frames.end(), [&](size_t a, size_t b) {
        const CRect &ra = m_items[a].rect, &rb = m_items[b].rect;
        return ra.Width() * ra.Height() < rb.Width() * rb.Height();
    });
    for (size_t i : frames) {
        const CRect &r = m_items[i].rect;
        bool first = true;
        CRect around;
        for (size_t j = 0; j < m_items.size(); ++j) {
            const CRect &inner = m_items[j].rect;
            if (j == i || !Contains(r, inner) || inner == r)
                continue;
            const CRect want{places[j].left - (inner.left - r.left), places[j].top - (inner.top - r.top),
                             places[j].right + (r.right - inner.right),
                             places[j].bottom + (r.bottom - inner.bottom)};
            around = first ? want
                           : CRect{std::min(around.left, want.left), std::min(around.top, want.top),
                                   std::max(around.right, want.right), std::max(around.bottom, want.bottom)};
            first = false;
        }
        if (!first)
            places[i] = around;
    }
    for (size_t i = 0; i < m_items.size(); ++i) {
        const Item &item = m_items[i];
        CWnd *c = UiContext::Get().FromHandle(item.hwnd);
        if (!c || c->GetParent() != &dialog)
            continue;
        CRect to = places[i];
        to.bottom += item.dropped;
        CRect now;
        c->GetWindowRect(&now);
        const CRect drawn = UiDrawnRect(dialog, *c);
        if (!(CRect{drawn.left, drawn.top, drawn.right, drawn.top + now.Height()} == to))
            c->MoveWindow(to);
    }
}
