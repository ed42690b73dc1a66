// The window-tree dump.
#include "ui_dump.h"

#include "ui_window.h"

#include "VlNameTable.h"

namespace {
// The words of the window states the dump shows beside its visibility.
constexpr vl::os::NamedValue<DWORD> kStateWords[] = {
    {WS_DISABLED, " disabled"},
    {WS_MAXIMIZE, " maximized"},
    {WS_MINIMIZE, " minimized"},
};

// Writes one window's line and then recurses into its children, so a parent comes before its
// children. Two spaces per level put a grandchild of the root at column 4.
void DumpOne(const CWnd *w, int depth, std::string &out) {
    out.append(static_cast<size_t>(depth) * 2, ' ');
    out += w->GetRuntimeClass()->m_lpszClassName;
    out += " id=" + std::to_string(w->GetDlgCtrlID());
    std::string text = w->GetWindowText();
    // Text of 41 bytes or more becomes 37 bytes plus three dots, 40 in all; text of exactly 40
    // stays whole.
    if (text.size() > 40)
        text = text.substr(0, 37) + "...";
    // A line break in the text would spread one window over two lines of the dump.
    for (char &c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    out += " \"" + text + "\"";
    DWORD st = w->GetStyle();
    // Tests the window's own style bit, so a child with WS_VISIBLE under a hidden parent still
    // prints as visible.
    out += (st & WS_VISIBLE) ? " visible" : " hidden";
    out += vl::os::FlagNames(kStateWords, st);
    if (CWnd::GetFocus() == w)
        out += " focus";
    if (w->GetFont().weight >= 600)
        out += " bold";
    if (!w->GetIcon(TRUE).empty() || !w->GetIcon(FALSE).empty())
        out += " icon=" + (w->GetIcon(TRUE).empty() ? w->GetIcon(FALSE) : w->GetIcon(TRUE));
    CRect r;
    w->GetWindowRect(&r);
    out += " [" + std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.Width()) +
           "x" + std::to_string(r.Height()) + "]";
    w->DumpState(out);
    out += '\n';
    for (const CWnd *c : w->GetChildren())
        DumpOne(c, depth + 1, out);
}
} // namespace

std::string UiDumpWindowTree(const CWnd *root) {
    std::string out;
    if (root)
        DumpOne(root, 0, out);
    return out;
}

std::string UiDumpAllWindows() {
    std::string out;
    for (const CWnd *w : UiContext::Get().TopLevelWindows())
        out += UiDumpWindowTree(w);
    return out;
}
