// Layout faults of a dialog, from its controls' places in client coordinates.
#include "ui_dlglayout.h"

#include "ui_commonctrls.h"
#include "ui_controls.h"
#include "ui_dlgtemplate.h"
#include "ui_listctrls.h"
#include "ui_window.h"

#include <algorithm>

namespace {

struct Placed {
    CWnd *wnd;
    CRect rect;
    bool frame; // a group box or a tab control: others lie inside it
};

std::string Name(CWnd &c) {
    std::string text = c.GetWindowText();
    if (text.size() > 40)
        text = text.substr(0, 40) + "...";
    return "control " + std::to_string(c.GetDlgCtrlID()) + " \"" + text + "\"";
}

bool Contains(const CRect &outer, const CRect &inner) {
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}

bool Intersect(const CRect &a, const CRect &b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

} // namespace

CRect UiDrawnRect(CWnd &dialog, CWnd &c) {
    CRect r;
    c.GetWindowRect(&r);
    CPoint origin;
    dialog.ClientToScreen(&origin);
    r.Offset(-origin.x, -origin.y);
    if (DynamicDowncast<CComboBox>(&c)) {
        const int closed = DialogUnitsToPixels(0, 0, 0, 14).Height();
        r.bottom = std::min(r.bottom, r.top + closed);
    }
    return r;
}

std::vector<std::string> UiLayoutFaults(CWnd &dialog) {
    CRect client;
    dialog.GetClientRect(&client);
    std::vector<Placed> placed;
    for (CWnd *c : dialog.GetChildren()) {
        if (!(c->GetStyle() & WS_VISIBLE) || c->GetClassName() == kUiDialogClass ||
            DynamicDowncast<CSpinButtonCtrl>(c))
            continue;
        const CRect r = UiDrawnRect(dialog, *c);
        if (r.Width() <= 0 || r.Height() <= 0)
            continue;
        auto *button = DynamicDowncast<CButton>(c);
        const bool frame =
            DynamicDowncast<CTabCtrl>(c) || (button && button->GetButtonStyle() == BS_GROUPBOX);
        placed.push_back({c, r, frame});
    }
    std::vector<std::string> faults;
    for (size_t i = 0; i < placed.size(); ++i) {
        const Placed &a = placed[i];
        if (!Contains(client, a.rect))
            faults.push_back(Name(*a.wnd) + " reaches outside the dialog");
        for (size_t j = i + 1; j < placed.size(); ++j) {
            const Placed &b = placed[j];
            if (!Intersect(a.rect, b.rect))
                continue;
            // A frame holds what lies wholly inside it; anything else that meets is drawn over.
            if ((a.frame && Contains(a.rect, b.rect)) || (b.frame && Contains(b.rect, a.rect)))
                continue;
            faults.push_back(Name(*a.wnd) + " overlaps " + Name(*b.wnd));
        }
    }
    return faults;
}
