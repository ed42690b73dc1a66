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
    std::vector<CRect> places;
    places.reserve(m_items.size());
    for (const Item &item : m_items) {
        const CRect &r = item.rect;
        // A frame around a list stretches with it on both axes (a group box also holds what
        // moves inside it, below).
        bool frames = false;
        // A list to the left shares the growth with this control; with none, its left edge
        // stays where its label leaves it.
        bool listBefore = false;
        for (const Item &other : m_items) {
            listBefore = listBefore || (other.grows && other.rect.right <= r.left);
            if (&other == &item || !Contains(r, other.rect))
                continue;
            frames = frames || (other.grows && !item.grows);
        }
        CRect to = r;
        if (item.grows || frames || Wide(item)) {
            to.left = listBefore ? sx(r.left) : r.left;
            to.right = sx(r.right);
        } else {
            // Keeps its width: before or after the span it stays or moves with the growth;
            // under or over a list it keeps to the nearer side (OK and Cancel to the right).
            int left = sx(r.left);
            if (r.left > m_left && r.right < m_right)
                left = r.left - m_left <= m_right - r.right ? r.left : r.left + dx;
            to.left = left;
            to.right = left + r.Width();
        }
        if (item.grows || frames) {
            to.top = sy(r.top);
            to.bottom = sy(r.bottom);
        } else {
            // Beside a list the control keeps to the list's top or bottom, whichever is nearer;
            // over a list (its label) it keeps to the list's top; elsewhere it moves with its
            // middle.
            const Item *beside = nullptr, *under = nullptr;
            for (const Item &other : m_items) {
                if (!other.grows)
                    continue;
                const bool rows = Overlap(r.top, r.bottom, other.rect.top, other.rect.bottom);
                const bool columns = Overlap(r.left, r.right, other.rect.left, other.rect.right);
                if (rows && !columns)
                    beside = &other;
                if (columns && other.rect.top >= r.bottom && r.top > m_top &&
                    (!under || other.rect.top < under->rect.top))
                    under = &other;
            }
            int top = 0;
            if (beside)
                top = r.top - beside->rect.top <= beside->rect.bottom - r.bottom
                          ? sy(beside->rect.top) + (r.top - beside->rect.top)
                          : sy(beside->rect.bottom) - (beside->rect.bottom - r.top);
            else if (under)
                top = sy(under->rect.top) - (under->rect.top - r.top);
            else
                top = sy((r.top + r.bottom) / 2) - r.Height() / 2;
            to.top = top;
            to.bottom = top + r.Height();
        }
        places.push_back(to);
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
