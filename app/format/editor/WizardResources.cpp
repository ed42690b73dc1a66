// Dialog templates of the new-style wizard and of the style search.
#include "EditorIds.h"

#include "ui_controls.h"
#include "ui_dlgtemplate.h"
#include "ui_newdlgtemplate.h"

using K = UiControlKind;
using namespace osed;

namespace {
// Builds the dialog templates of the output style wizard and of the style search and stores them
// in the shared UiDialogTemplates registry. A template is put together in a local variable through
// chained Add calls and then moved into the registry under its id. No window is made here, so the
// two registering functions have to run before a dialog is created from one of these ids.
constexpr DWORD kTab = WS_TABSTOP;
// Shared by the combo boxes of both functions; WS_VSCROLL lets a list longer than its dropped
// height scroll.
constexpr DWORD kDropList = 0x0003 | WS_VSCROLL | WS_TABSTOP;
// For the first button of a radio group. WS_GROUP opens the group, and the buttons after it carry
// neither flag, so Tab reaches the group at its first button and the arrow keys move inside it.
constexpr DWORD kFirst = WS_GROUP | WS_TABSTOP;

// A wizard page is a child window of 280 by 170 dialog units, and the coordinates below have to
// fit in that space. The Alignment box comes closest to the right edge, ending at 230 + 45 = 275.
UiDlgTemplate Page(UINT id, const char *caption) {
    return MakeDialogTemplate(id, caption, 280, 170, WS_CHILD | WS_CAPTION);
}

// The three delimiter rows the citation settings pages share: left and right
// delimiters side by side, the citation separator below them.
UiDlgTemplate &AddDelimiterRows(UiDlgTemplate &t, UiControlKind edit, UINT left, UINT right, UINT separator) {
    // t is changed in place and also returned, so a page can go on adding its own rows. These rows
    // end at y = 25 + 12 = 37, and the pages that continue start theirs at 43. Labels sit 2 units
    // lower than their fields so that the text lines up.
    return t.Add(K::Static, 0, "Left Delimiter:", 7, 9, 80, 8)
        .Add(edit, left, "", 90, 7, 40, 12, kTab)
        .Add(K::Static, 0, "Right Delimiter:", 140, 9, 80, 8)
        .Add(edit, right, "", 225, 7, 40, 12, kTab)
        .Add(K::Static, 0, "Citation Separator:", 7, 27, 80, 8)
        .Add(edit, separator, "", 90, 25, 40, 12, kTab);
}

void Register(UiDlgTemplate t) {
    UiDialogTemplates::Instance().Register(std::move(t));
}
} // namespace

// No nonzero control id occurs on two of these pages, so an id names one control in the whole
// wizard. Labels that are never addressed share id 0.
void RegisterEditorWizardTemplates() {
    UiDlgTemplate p1 = Page(7600, "Output Style Wizard - Properties");
    // ES_WANTRETURN lets Enter start a new line in the comments; without it Enter would go to the
    // dialog's default button. The folder is a Static with an id of its own: its text can be set,
    // but not typed.
    p1.Add(K::Static, 0, "Title:", 7, 9, 50, 8)
        .Add(K::Edit, 7618, "", 60, 7, 210, 12, kTab)
        .Add(K::Static, 0, "Comments:", 7, 27, 50, 8)
        .Add(K::Edit, 7619, "", 60, 25, 210, 40, kTab | ES_MULTILINE | ES_WANTRETURN)
        .Add(K::Static, 0, "File name:", 7, 74, 50, 8)
        .Add(K::Edit, 7620, "", 60, 72, 186, 12, kTab)
        .Add(K::PushButton, 7377, "...", 250, 71, 20, 14, kTab)
        .Add(K::Static, 0, "Folder:", 7, 92, 50, 8)
        .Add(K::Static, 7621, "", 60, 92, 210, 8);
    Register(std::move(p1));

    UiDlgTemplate p2 = Page(7601, "Output Style Wizard - Output Style Type");
    // The three types form one choice because only the first button has WS_GROUP. A button added
    // with WS_GROUP in between would split them into two independent choices.
    p2.Add(K::RadioButton, 7379, "&Numeric", 20, 20, 200, 10, kFirst)
        .Add(K::RadioButton, 7622, "&Author-Date", 20, 36, 200, 10)
        .Add(K::RadioButton, 7623, "&Documentary-Note", 20, 52, 200, 10);
    Register(std::move(p2));

    UiDlgTemplate p3 = Page(7602, "Output Style Wizard - Numeric In-text Citation Settings");
    // The delimiters are plain edits here, while pages 7612 and 7613 pass RichEdit to the same
    // helper, so that their delimiters can hold character formatting.
    AddDelimiterRows(p3, K::Edit, 7624, 7625, 7626)
        .Add(K::CheckBox, 7627, "&Use Number Ranges", 7, 45, 100, 10, kTab)
        .Add(K::Static, 0, "Range Separator:", 140, 45, 80, 8)
        .Add(K::Edit, 7628, "", 225, 43, 40, 12, kTab)
        .Add(K::CheckBox, 7027, "&Superscript numeric citation", 7, 63, 140, 10, kTab);
    Register(std::move(p3));

    UiDlgTemplate p4 = Page(7612, "Output Style Wizard - Author-Date In-Text Citation Settings");
    AddDelimiterRows(p4, K::RichEdit, 7629, 7630, 7631)
        .Add(K::Static, 0, "In-Text Citation Order:", 7, 45, 80, 8)
        .Add(K::ComboBox, 7632, "", 90, 43, 120, 100, kDropList);
    Register(std::move(p4));

    UiDlgTemplate p5 = Page(7613, "Output Style Wizard - Documentary-Note Citation Settings");
    AddDelimiterRows(p5, K::RichEdit, 7633, 7634, 7635);
    Register(std::move(p5));

    UiDlgTemplate p6 = Page(7614, "Output Style Wizard - Bibliography Settings");
    // The title field is 20 units high instead of 12, which pushes the next row down to 31. From
    // there the rows follow at steps of 18 (31, 49, 67, 85, 103), so a new row means moving the
    // ones below it.
    p6.Add(K::Static, 0, "Title:", 7, 9, 50, 8)
        .Add(K::RichEdit, 7636, "", 60, 7, 210, 20, kTab | ES_MULTILINE | ES_WANTRETURN)
        .Add(K::Static, 0, "Sort Order:", 7, 33, 50, 8)
        .Add(K::ComboBox, 7637, "", 60, 31, 150, 100, kDropList)
        .Add(K::CheckBox, 7638, "&Number References, Beginning With:", 7, 51, 140, 10, kTab)
        .Add(K::Edit, 7401, "", 150, 49, 40, 12, kTab)
        .Add(K::Static, 0, "Prefix:", 7, 69, 30, 8)
        .Add(K::RichEdit, 7402, "", 40, 67, 50, 12, kTab)
        .Add(K::Static, 0, "Suffix:", 100, 69, 30, 8)
        .Add(K::RichEdit, 7403, "", 130, 67, 50, 12, kTab)
        .Add(K::Static, 0, "Alignment:", 190, 69, 40, 8)
        .Add(K::ComboBox, 7404, "", 230, 67, 45, 60, kDropList)
        .Add(K::Static, 0, "First Line Indent:", 7, 87, 70, 8)
        .Add(K::Edit, 7405, "", 80, 85, 55, 12, kTab)
        .Add(K::Static, 0, "Hanging Indent:", 140, 87, 60, 8)
        .Add(K::Edit, 7406, "", 205, 85, 65, 12, kTab)
        .Add(K::Static, 0, "Line Spacing:", 7, 105, 70, 8)
        .Add(K::ComboBox, 7407, "", 80, 103, 55, 60, kDropList)
        .Add(K::Static, 0, "Space After:", 140, 105, 60, 8)
        .Add(K::ComboBox, 7408, "", 205, 103, 65, 80, kDropList);
    Register(std::move(p6));

    UiDlgTemplate p7 = Page(7615, "Output Style Wizard - Definition Entry");
    // The heading 7417 starts without text but has an id, so that it can be filled in while the
    // wizard runs.
    p7.Add(K::Static, 7417, "", 7, 7, 266, 8)
        .Add(K::RadioButton, 7409, "&Add Field", 7, 22, 100, 10, kFirst)
        .Add(K::RadioButton, 7410, "&Free Text", 7, 36, 100, 10)
        .Add(K::RadioButton, 7411, "&Done - no more additions", 7, 50, 120, 10)
        .Add(K::ListBox, 7412, "", 130, 22, 140, 140, kTab | WS_VSCROLL);
    Register(std::move(p7));

    UiDlgTemplate p8 = Page(7616, "Output Style Wizard - Add field to definition");
    // The field itself is a Static: this page shows it and lets only the text before and after it
    // be edited.
    p8.Add(K::Static, 0, "Text before the field:", 7, 9, 90, 8)
        .Add(K::Edit, 7414, "", 100, 7, 170, 12, kTab)
        .Add(K::Static, 0, "Field:", 7, 27, 90, 8)
        .Add(K::Static, 7415, "", 100, 27, 170, 8)
        .Add(K::Static, 0, "Text after the field:", 7, 45, 90, 8)
        .Add(K::Edit, 7639, "", 100, 43, 170, 12, kTab);
    Register(std::move(p8));

    UiDlgTemplate p9 = Page(7617, "Output Style Wizard - Add Free Text");
    p9.Add(K::Static, 0, "Free text:", 7, 9, 90, 8).Add(K::Edit, 7413, "", 7, 20, 266, 12, kTab);
    Register(std::move(p9));

    // Page 7067 has neither caption nor controls, but its id still needs a template to be created
    // from.
    Register(Page(7067, ""));
    UiDlgTemplate pb = Page(7068, "Output Style Wizard - Done");
    pb.Add(K::Static, 0, "The new output style is ready. Finish saves it and leaves its window open.", 7, 20,
           266, 20);
    Register(std::move(pb));
}

void RegisterEditorSearchTemplates() {
    UiDlgTemplate s = MakeDialogTemplate(kTplStyleSearch, "Search Dialog", 360, 240);
    // The four field boxes stand 88 units apart, and their ids do not follow the screen order:
    // from left to right they are 7348, 7349, 7351, 7350. Code that pairs boxes with field
    // positions has to keep that order. The progress bar (y 150 to 160) lies inside the area of
    // the style list (y 86 to 226). Search and Open start disabled and have to be enabled by the
    // dialog.
    s.Add(K::Static, 0, "In-Text Citation:", 7, 9, 70, 8)
        .Add(K::ComboBox, 7347, "", 80, 7, 140, 100, kDropList)
        .Add(K::Static, 0, "Field order in Journal Reference Type:", 7, 27, 200, 8)
        .Add(K::ComboBox, 7348, "", 7, 38, 84, 120, kDropList)
        .Add(K::ComboBox, 7349, "", 95, 38, 84, 120, kDropList)
        .Add(K::ComboBox, 7351, "", 183, 38, 84, 120, kDropList)
        .Add(K::ComboBox, 7350, "", 271, 38, 84, 120, kDropList)
        .Add(K::Static, 0, "Bibliography Sort Order:", 7, 58, 90, 8)
        .Add(K::ComboBox, 7352, "", 100, 56, 120, 80, kDropList)
        .Add(K::GroupBox, 7369, "Style List", 7, 74, 140, 160)
        .Add(K::ListBox, 7356, "", 12, 86, 130, 140, kTab | WS_VSCROLL)
        .Add(K::Progress, 7372, "", 12, 150, 130, 10)
        .Add(K::RichEdit, 7355, "", 152, 78, 200, 130, ES_MULTILINE | ES_READONLY)
        .Add(K::DefPushButton, 7354, "Search", 152, 216, 46, 14, kTab | WS_DISABLED)
        .Add(K::PushButton, 7353, "Open", 202, 216, 46, 14, kTab | WS_DISABLED)
        .Add(K::PushButton, IDCANCEL, "Cancel", 252, 216, 46, 14, kTab)
        .Add(K::PushButton, 57670, "Help", 302, 216, 46, 14, kTab);
    Register(std::move(s));
}
