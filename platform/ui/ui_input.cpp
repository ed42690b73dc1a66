// Keyboard and mouse input delivered through the message filters.
#include "ui_input.h"

#include "ui_app.h"
#include "ui_docview.h"
#include "ui_frame.h"

namespace UiInput {

BOOL Deliver(CWnd *target, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!target || !target->IsWindow())
        return FALSE;
    UiMsg msg{target->GetSafeHwnd(), message, wParam, lParam, UiContext::Get().Now()};
    CWinApp *app = CWinApp::GetApp();
    if (app ? app->PreTranslateMessage(msg) : CWnd::WalkPreTranslateTree(msg))
        return TRUE;
    if (CWnd *w = CWnd::FromHandle(msg.hwnd))
        w->SendMessage(message, wParam, lParam);
    return FALSE;
}

void PressKey(UINT vk, UINT mods, CWnd *target) {
    UiContext &ctx = UiContext::Get();
    if (!target)
        target = ctx.GetFocus();
    if (!target)
        return;
    UINT old = ctx.Modifiers();
    ctx.SetModifiers(mods);
    HWND h = target->GetSafeHwnd();
    UINT down = (mods & UI_MOD_ALT) ? WM_SYSKEYDOWN : WM_KEYDOWN;
    BOOL consumed = Deliver(target, down, vk, 0);
    // The character the key produces, as key translation would send it.
    int ch = -1;
    if (!(mods & UI_MOD_ALT)) {
        if (vk == VK_RETURN || vk == VK_TAB || vk == VK_BACK || vk == VK_ESCAPE || vk == VK_SPACE)
            ch = static_cast<int>(vk == VK_RETURN ? '\r' : vk == VK_SPACE ? ' ' : vk);
        else if ((mods & UI_MOD_CONTROL) && vk >= 'A' && vk <= 'Z')
            ch = static_cast<int>(vk - 'A' + 1);
    }
    if (!consumed && ch >= 0)
        if (CWnd *w = CWnd::FromHandle(h))
            Deliver(w, WM_CHAR, static_cast<WPARAM>(ch), 0);
    if (CWnd *w = CWnd::FromHandle(h))
        Deliver(w, (mods & UI_MOD_ALT) ? WM_SYSKEYUP : WM_KEYUP, vk, 0);
    ctx.SetModifiers(old);
}

void TypeText(const std::string &text, CWnd *target) {
    if (!target)
        target = UiContext::Get().GetFocus();
    if (!target)
        return;
    HWND h = target->GetSafeHwnd();
    for (char c : text) {
        CWnd *w = CWnd::FromHandle(h);
        if (!w)
            return;
        Deliver(w, WM_CHAR, static_cast<unsigned char>(c), 0);
    }
}

void Click(CWnd *target, CPoint pt, UINT mods) {
    if (!target)
        return;
    UiContext &ctx = UiContext::Get();
    UINT old = ctx.Modifiers();
    ctx.SetModifiers(mods);
    WPARAM keys =
        MK_LBUTTON | (mods & UI_MOD_CONTROL ? MK_CONTROL : 0) | (mods & UI_MOD_SHIFT ? MK_SHIFT : 0);
    HWND h = target->GetSafeHwnd();
    ActivateViewAround(target);
    if (!CWnd::FromHandle(h))
        return;
    Deliver(target, WM_LBUTTONDOWN, keys, MakePointParam(pt));
    if (CWnd *w = CWnd::FromHandle(h))
        Deliver(w, WM_LBUTTONUP, keys & ~static_cast<WPARAM>(MK_LBUTTON), MakePointParam(pt));
    ctx.SetModifiers(old);
}

void ActivateViewAround(CWnd *w) {
    for (; w && !DynamicDowncast<CFrameWnd>(w); w = w->GetParent())
        if (auto *v = DynamicDowncast<CView>(w)) {
            if (CFrameWnd *f = v->GetParentFrame(); f && f->GetActiveView() != v)
                f->SetActiveView(v);
            return;
        }
}

void PostClick(CWnd *target, CPoint pt) {
    if (!target)
        return;
    target->PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MakePointParam(pt));
    target->PostMessage(WM_LBUTTONUP, 0, MakePointParam(pt));
}

void PostKey(CWnd *target, UINT vk) {
    if (!target)
        return;
    target->PostMessage(WM_KEYDOWN, vk, 0);
    target->PostMessage(WM_KEYUP, vk, 0);
}

} // namespace UiInput
