// Dialog templates of the bibliography and subject bibliography set-ups.
#include "EditorIds.h"

#include "ui_controls.h"
#include "ui_dlgtemplate.h"
#include "ui_newdlgtemplate.h"

using K = UiControlKind;
using namespace osed;

namespace {
// Builds the pages of two set-ups, three for the bibliography and three for the subject
// bibliography, and registers each under its template id. Helpers add the blocks that both set-ups
// share, so a control has the same id and place in either one, and a change in a helper reaches
// both. RegisterEditorSetupTemplates adds the page-specific controls around those blocks, so their
// coordinates depend on the room the helpers leave. Controls are added in tab and group order,
// which makes the sequence of Add calls part of the behaviour.
constexpr DWORD kTab = WS_TABSTOP;
// The low bits are Windows combo box styles: 3 is a list to pick from, while 2 in kDropDown also
// lets the user type a value.
constexpr DWORD kDropList = 0x0003 | WS_VSCROLL | WS_TABSTOP;
constexpr DWORD kDropDown = 0x0002 | WS_VSCROLL | WS_TABSTOP;
// WS_GROUP opens a radio group. Radio buttons added later without it belong to the same group
// until another control carries the style.
constexpr DWORD kFirst = WS_GROUP | WS_TABSTOP;
constexpr DWORD kPage = WS_CHILD | WS_CAPTION;

// Every page gets the same 280 by 200 area, which its controls have to fit; the widest group box
// runs from 7 to 273.
UiDlgTemplate Page(UINT id, const char *caption) {
    return MakeDialogTemplate(id, caption, 280, 200, kPage);
}

// Needs 44 units below `y`, with rows at `y` + 12 and `y` + 26. Called with 100, it puts the boxes
// at 112 and 126 and ends its frame at 144.
void OptionalFields(UiDlgTemplate &t, int y) {
    t.Add(K::GroupBox, 0, "Optional fields", 7, y, 266, 44)
        .Add(K::CheckBox, 7072, "Reference ID", 12, y + 12, 80, 10, kTab)
        .Add(K::CheckBox, 7044, "Notes", 95, y + 12, 80, 10, kTab)
        .Add(K::CheckBox, 7073, "Abstract", 180, y + 12, 80, 10, kTab)
        .Add(K::CheckBox, 7029, "Reprint Status", 12, y + 26, 80, 10, kTab)
        .Add(K::CheckBox, 7046, "Keywords", 95, y + 26, 80, 10, kTab);
}

// A label on the row at `y` and its bold, italic and underline boxes, ids `first` to
// `first` + 2.
UiDlgTemplate &StyleChecks(UiDlgTemplate &t, const char *label, int y, UINT first) {
    // Returns the template so that a caller can chain further controls on the same row. Each call
    // takes three consecutive ids, which must stay free of other controls on the page.
    return t.Add(K::Static, 0, label, 7, y + 1, 80, 8)
        .Add(K::CheckBox, first, "B", 95, y, 20, 10, kTab)
        .Add(K::CheckBox, first + 1, "I", 120, y, 20, 10, kTab)
        .Add(K::CheckBox, first + 2, "U", 145, y, 20, 10, kTab);
}

// Takes up the top of a page down to about 39, so page-specific controls start below that; the
// callers begin at 44 and 46.
void FontAndStyle(UiDlgTemplate &t) {
    t.Add(K::Static, 0, "Output Style:", 7, 9, 60, 8)
        .Add(K::ComboBox, 7263, "", 70, 7, 180, 100, kDropDown)
        .Add(K::PushButton, 7264, "...", 254, 6, 20, 14, kTab)
        .Add(K::Static, 0, "Font:", 7, 27, 60, 8)
        .Add(K::ComboBox, 7066, "", 70, 25, 120, 100, kDropDown)
        .Add(K::Static, 0, "Size:", 195, 27, 20, 8)
        .Add(K::ComboBox, 7067, "", 218, 25, 40, 100, kDropDown);
}

void ReferenceLayout(UiDlgTemplate &t) {
    t.Add(K::Static, 0, "Title:", 7, 9, 60, 8)
        .Add(K::RichEdit, 7020, "", 70, 7, 200, 24, ES_MULTILINE | ES_WANTRETURN | kTab)
        .Add(K::Static, 0, "First Line Indent:", 7, 38, 70, 8)
        .Add(K::Edit, 7202, "", 80, 36, 60, 12, kTab)
        .Add(K::Static, 0, "Hanging Indent:", 145, 38, 60, 8)
        .Add(K::Edit, 7203, "", 210, 36, 60, 12, kTab)
        .Add(K::Static, 0, "Line Spacing:", 7, 56, 70, 8)
        .Add(K::ComboBox, 7068, "", 80, 54, 60, 60, kDropList)
        .Add(K::Static, 0, "Space After:", 145, 56, 60, 8)
        .Add(K::ComboBox, 7204, "", 210, 54, 60, 80, kDropList)
        .Add(K::CheckBox, 7069, "&Number References, Beginning With:", 7, 74, 140, 10, kTab)
        .Add(K::RichEdit, 7041, "", 150, 72, 40, 12, kTab)
        .Add(K::Static, 0, "Prefix:", 7, 92, 30, 8)
        .Add(K::RichEdit, 7021, "", 40, 90, 60, 12, kTab)
        .Add(K::Static, 0, "Suffix:", 110, 92, 30, 8)
        .Add(K::RichEdit, 7022, "", 140, 90, 60, 12, kTab)
        .Add(K::Static, 0, "Alignment:", 7, 110, 50, 8)
        .Add(K::ComboBox, 7212, "", 60, 108, 60, 60, kDropList)
        .Add(K::PushButton, kCmdResetFromStyle, "Reset from Output Style", 170, 176, 100, 14, kTab);
}
} // namespace

void RegisterEditorSetupTemplates() {
    UiDlgTemplate general = Page(kTplSetupGeneral, "General");
    FontAndStyle(general);
    // Each kFirst starts a separate choice, so picking a destination leaves the choice of
    // references alone. The optional fields go in at 100 because the destination box ends at 96.
    general.Add(K::GroupBox, 0, "References to include", 7, 44, 130, 40)
        .Add(K::RadioButton, 7277, "All references in &list", 12, 56, 120, 10, kFirst)
        .Add(K::RadioButton, 7276, "&Marked references in list", 12, 68, 120, 10)
        .Add(K::GroupBox, 0, "Destination", 143, 44, 130, 52)
        .Add(K::RadioButton, 7273, "&Printer", 148, 56, 100, 10, kFirst)
        .Add(K::RadioButton, 7274, "Print Pre&view", 148, 68, 100, 10)
        .Add(K::RadioButton, 7275, "&File", 148, 80, 100, 10);
    OptionalFields(general, 100);
    UiDialogTemplates::Instance().Register(std::move(general));

    UiDlgTemplate ref = Page(kTplSetupReference, "Bibliography");
    ReferenceLayout(ref);
    UiDialogTemplates::Instance().Register(ref);

    UiDlgTemplate page = Page(kTplSetupPage, "Page");
    page.Add(K::Static, 0, "Left margin:", 7, 9, 60, 8)
        .Add(K::Edit, 7075, "", 70, 7, 60, 12, kTab)
        .Add(K::Static, 0, "Right margin:", 140, 9, 60, 8)
        .Add(K::Edit, 7077, "", 205, 7, 60, 12, kTab)
        .Add(K::Static, 0, "Top margin:", 7, 27, 60, 8)
        .Add(K::Edit, 7076, "", 70, 25, 60, 12, kTab)
        .Add(K::Static, 0, "Bottom margin:", 140, 27, 60, 8)
        .Add(K::Edit, 7078, "", 205, 25, 60, 12, kTab)
        .Add(K::CheckBox, 7079, "&Number Pages, Beginning With:", 7, 48, 130, 10, kTab)
        .Add(K::Edit, 7080, "", 140, 46, 40, 12, kTab)
        .Add(K::CheckBox, 7038, "&Suppress First Page Number", 7, 64, 130, 10, kTab)
        .Add(K::Static, 0, "Alignment:", 7, 82, 50, 8)
        .Add(K::ComboBox, 7082, "", 60, 80, 60, 60, kDropList)
        .Add(K::Static, 0, "Location:", 140, 82, 50, 8)
        .Add(K::ComboBox, 7081, "", 190, 80, 60, 60, kDropList);
    UiDialogTemplates::Instance().Register(std::move(page));

    UiDlgTemplate sbGeneral = Page(kTplSBGeneral, "General");
    FontAndStyle(sbGeneral);
    sbGeneral.Add(K::Static, 0, "Create a Subject Bibliography for:", 7, 46, 130, 8)
        .Add(K::ComboBox, 7381, "", 140, 44, 130, 80, kDropList);
    OptionalFields(sbGeneral, 64);
    UiDialogTemplates::Instance().Register(std::move(sbGeneral));

    UiDlgTemplate sbRef = Page(kTplSBReference, "Bibliography");
    ReferenceLayout(sbRef);
    // Uses the band that ReferenceLayout leaves free between the alignment row, which starts at
    // 108, and the reset button at 176.
    sbRef.Add(K::ComboBox, 7000, "Bibliography Sort Order:", 7, 130, 100, 80, kDropList);
    UiDialogTemplates::Instance().Register(std::move(sbRef));

    UiDlgTemplate terms = Page(kTplSBSubject, "Subject");
    // The four order buttons form one group, opened by id 38. Their ids do not rise in screen
    // order, so code must not work out the chosen order from an id range.
    terms.Add(K::GroupBox, 0, "Order", 7, 4, 130, 58)
        .Add(K::RadioButton, 38, "By Term - Alphabetical", 12, 14, 120, 10, kFirst)
        .Add(K::RadioButton, 39, "By Term - Inverse Alphabetical", 12, 26, 120, 10)
        .Add(K::RadioButton, 18, "By Term Count - Ascending", 12, 38, 120, 10)
        .Add(K::RadioButton, 19, "By Term Count - Descending", 12, 50, 120, 10)
        .Add(K::Static, 0, "Prefix:", 143, 8, 30, 8)
        .Add(K::RichEdit, 7023, "", 175, 6, 95, 12, kTab)
        .Add(K::Static, 0, "Suffix:", 143, 24, 30, 8)
        .Add(K::RichEdit, 7024, "", 175, 22, 95, 12, kTab)
        .Add(K::Static, 0, "New Paragraph\t^p\rNew Line\t^l\rTab\t\t^t", 143, 38, 127, 26)
        .Add(K::RadioButton, 7047, "Su&bject Terms Only", 7, 68, 120, 10, kFirst)
        .Add(K::RadioButton, 7049, "Subj&ect Terms and Reference List", 7, 80, 140, 10)
        .Add(K::CheckBox, 7052, "Repeating Subject Ter&ms", 150, 68, 120, 10, kTab)
        .Add(K::CheckBox, 7053, "Re&cycling Reference Numbers", 150, 80, 120, 10, kTab);
    // The three calls take 7092 to 7094, 7088 to 7090 and 7095 to 7097. The extra "Upper" box has
    // 7091, the one id free between the first two ranges.
    StyleChecks(terms, "Subject Term Counts:", 97, 7092);
    StyleChecks(terms, "Subject Terms:", 111, 7088).Add(K::CheckBox, 7091, "Upper", 170, 111, 40, 10, kTab);
    // Button 7110 needs kFirst: without it, the two line choices would join the group opened by
    // 7047, and picking one would compete with the subject term choice.
    StyleChecks(terms, "Record Number List:", 125, 7095)
        .Add(K::CheckBox, 7111, "Subjec&t Term Counts", 7, 142, 120, 10, kTab)
        .Add(K::CheckBox, 7112, "Reference ID List", 7, 156, 120, 10, kTab)
        .Add(K::RadioButton, 7110, "On Same &Line", 150, 142, 80, 10, kFirst)
        .Add(K::RadioButton, 7014, "On Next Li&ne", 150, 156, 80, 10);
    UiDialogTemplates::Instance().Register(std::move(terms));
}
