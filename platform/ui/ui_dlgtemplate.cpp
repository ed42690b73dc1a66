// The dialog template registry and dialog-unit conversion.
#include "ui_dlgtemplate.h"

const char *UiControlKindName(UiControlKind kind) {
    switch (kind) {
    case UiControlKind::Static:
        return "Static";
    case UiControlKind::Edit:
        return "Edit";
    case UiControlKind::PushButton:
        return "PushButton";
    case UiControlKind::DefPushButton:
        return "DefPushButton";
    case UiControlKind::CheckBox:
        return "CheckBox";
    case UiControlKind::RadioButton:
        return "RadioButton";
    case UiControlKind::GroupBox:
        return "GroupBox";
    case UiControlKind::ComboBox:
        return "ComboBox";
    case UiControlKind::ListBox:
        return "ListBox";
    case UiControlKind::ListView:
        return "ListView";
    case UiControlKind::TreeView:
        return "TreeView";
    case UiControlKind::Tab:
        return "Tab";
    case UiControlKind::Spin:
        return "Spin";
    case UiControlKind::Progress:
        return "Progress";
    case UiControlKind::DateTime:
        return "DateTime";
    case UiControlKind::RichEdit:
        return "RichEdit";
    case UiControlKind::Grid:
        return "Grid";
    case UiControlKind::HotKey:
        return "HotKey";
    case UiControlKind::Picture:
        return "Picture";
    case UiControlKind::Custom:
        return "Custom";
    }
    return "?";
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
