// Dialog templates: the layer's stand-in for the resource script. A template names
// the dialog (id, caption, size in dialog units, font, style) and lists its controls
// (kind, id, text, position and size in dialog units, style). Dialogs build their
// controls from it, and a screen backend draws it.
//
// Contract: templates are registered once (usually at start-up) in the process-wide
// registry and never change afterwards. Thread: user-interface thread.
#pragma once

#include "ui_types.h"

#include <map>
#include <string>
#include <vector>

// The window class of every dialog's window (child dialogs such as property pages too).
inline constexpr const char *kUiDialogClass = "#32770";

enum class UiControlKind {
    Static,
    Edit,
    PushButton,
    DefPushButton,
    CheckBox,
    RadioButton,
    GroupBox,
    ComboBox,
    ListBox,
    ListView,
    TreeView,
    Tab,
    Spin,
    Progress,
    DateTime,
    RichEdit,
    Grid,
    HotKey,
    Picture, // a static control showing the image its text names (ui_picture.h)
    Custom,  // any other window class, named in className
};

const char *UiControlKindName(UiControlKind kind);

struct UiDlgControl {
    UiControlKind kind = UiControlKind::Static;
    UINT id = 0;
    std::string text;
    int x = 0, y = 0, cx = 0, cy = 0; // dialog units
    DWORD style = 0;                  // control style bits besides WS_CHILD | WS_VISIBLE
    std::string className;            // for Custom
};

struct UiDlgTemplate {
    UINT id = 0;
    std::string caption;
    int cx = 0, cy = 0; // dialog units
    std::string fontFace = "MS Sans Serif";
    int fontSize = 8;
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    std::vector<UiDlgControl> controls;

    // Appends a control; returns *this so templates read like a resource script.
    UiDlgTemplate &Add(UiControlKind kind, UINT id, std::string text, int x, int y, int cx, int cy,
                       DWORD style = 0, std::string className = {});
    const UiDlgControl *FindControl(UINT id) const;
};

class UiDialogTemplates {
public:
    static UiDialogTemplates &Instance();
    // Adds or replaces the template with this id.
    void Register(UiDlgTemplate tpl);
    const UiDlgTemplate *Find(UINT id) const;
    void Clear() { m_templates.clear(); }

private:
    std::map<UINT, UiDlgTemplate> m_templates;
};

// Dialog base units of the layer's fixed metrics: 6 pixels wide, 13 high, so
// x pixels = dlu * 6 / 4 and y pixels = dlu * 13 / 8.
CSize GetDialogBaseUnits();
CRect DialogUnitsToPixels(int x, int y, int cx, int cy);
