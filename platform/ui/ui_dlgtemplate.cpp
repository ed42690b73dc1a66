// The dialog template registry and dialog-unit conversion.
#include "ui_dlgtemplate.h"

#include <iterator>

namespace {
// The kinds' names, in the order of UiControlKind.
constexpr const char *kControlKindNames[] = {
    "Static",   "Edit",     "PushButton", "DefPushButton", "CheckBox", "RadioButton", "GroupBox",
    "ComboBox", "ListBox",  "ListView",   "TreeView",      "Tab",      "Spin",        "Progress",
    "DateTime", "RichEdit", "Grid",       "HotKey",        "Picture",  "Custom"};
static_assert(std::size(kControlKindNames) == static_cast<size_t>(UiControlKind::Custom) + 1,
              "every control kind has a name");
} // namespace

const char *UiControlKindName(UiControlKind kind) {
    const auto index = static_cast<size_t>(kind);
    return index < std::size(kControlKindNames) ? kControlKindNames[index] : "?";
}

UiDlgTemplate &UiDlgTemplate::Add(UiControlKind kind, UINT cid, std::string text, int x, int y, int w, int h,
                                  DWORD st, std::string cls) {
    controls.push_back(UiDlgControl{kind, cid, std::move(text), x, y, w, h, st, std::move(cls)});
    return *this;
}

const UiDlgControl *UiDlgTemplate::FindControl(UINT cid) const {
    for (const auto &c : controls)
        if (c.id == cid)
            return &c;
    return nullptr;
}

UiDialogTemplates &UiDialogTemplates::Instance() {
    static UiDialogTemplates reg;
    return reg;
}

void UiDialogTemplates::Register(UiDlgTemplate tpl) {
    m_templates[tpl.id] = std::move(tpl);
}

const UiDlgTemplate *UiDialogTemplates::Find(UINT id) const {
    auto it = m_templates.find(id);
    return it == m_templates.end() ? nullptr : &it->second;
}

CSize GetDialogBaseUnits() {
    return CSize{6, 13};
}

CRect DialogUnitsToPixels(int x, int y, int cx, int cy) {
    CSize b = GetDialogBaseUnits();
    int l = x * b.cx / 4, t = y * b.cy / 8;
    return CRect{l, t, l + cx * b.cx / 4, t + cy * b.cy / 8};
}
