// The editor's resource script: the dialog templates of the style window's pages and
// of every dialog of the editor, and the texts it shows.
#include "EditorIds.h"
#include "ui_newdlgtemplate.h"

#include "ui_controls.h"
#include "ui_dlgtemplate.h"
#include "ui_listctrls.h"
#include "ui_strings.h"

using K = UiControlKind;
using namespace osed;

namespace {

// Marks a control as a stop for the Tab key. The stops are visited in the order in which the
// controls were added to the template, so the order of the Add calls below is also the keyboard
// order.
constexpr DWORD kTab = WS_TABSTOP;
// ES_WANTRETURN makes Enter start a new line in the edit. Without it, Enter would press the
// dialog's default button.
constexpr DWORD kMulti = ES_MULTILINE | ES_WANTRETURN;
constexpr DWORD kDropList = 0x0003 | WS_VSCROLL | WS_TABSTOP; // CBS_DROPDOWNLIST
constexpr DWORD kDropDown = 0x0002 | WS_VSCROLL | WS_TABSTOP; // CBS_DROPDOWN
// WS_GROUP opens a radio group, which runs until the next control with that style. The buttons
// after the first therefore carry no style of their own; giving one of them WS_GROUP would split
// the set into two independent choices.
constexpr DWORD kRadioFirst = WS_GROUP | WS_TABSTOP;

// Style of templates used as child pages. They get no OK and Cancel buttons of their own, unlike
// the stand-alone dialogs, which omit this style and call OkCancel.
constexpr DWORD kPageStyle = WS_CHILD | WS_CAPTION;

// Places both buttons from the right edge, so the template's width must already be set. In a
// dialog 300 wide, OK covers 190 to 240 and Cancel 244 to 294, which leaves a gap of 4 and a
// margin of 6.
void OkCancel(UiDlgTemplate &t, int y) {
    t.Add(K::DefPushButton, IDOK, "OK", t.cx - 110, y, 50, 14, kTab)
        .Add(K::PushButton, IDCANCEL, "Cancel", t.cx - 56, y, 50, 14, kTab);
}

// A label and a styled edit on one line.
void LabelledEdit(UiDlgTemplate &t, UINT id, const char *label, int x, int y, int labelWidth, int editWidth) {
    // The text is 8 high and the edit 12, so the label sits 2 lower to look centred. The edit
    // starts where the label ends: with x 7 and label width 40 it begins at 47. The label is added
    // first because a mnemonic in a static text, as in "&Left Delimiter:", moves the focus to the
    // next control that can take it.
    t.Add(K::Static, 0, label, x, y + 2, labelWidth, 8)
        .Add(K::RichEdit, id, "", x + labelWidth, y, editWidth, 12, kTab);
}

// The source of a copy below a one-line heading: its name, read-only, the list of what
// it holds and the buttons that tick or clear the whole list.
UiDlgTemplate &CopySource(UiDlgTemplate &t) {
    // Shared by the simple and the field copy dialog. COSCopyBaseDialog works with these four ids:
    // it shows the source name in 7308, fills 7311 with the target types, and binds 7309 and 7310
    // to CheckAll. The advanced dialog places the same ids itself at other positions, so a changed
    // id must be changed there too.
    return t.Add(K::Static, 0, "From:", 7, 20, 30, 8)
        .Add(K::Edit, 7308, "", 40, 18, 150, 12, ES_READONLY)
        .Add(K::ListBox, 7311, "", 7, 34, 150, 110, kTab | WS_VSCROLL | 0x0008)
        .Add(K::PushButton, 7309, "Include all", 165, 34, 60, 14, kTab)
        .Add(K::PushButton, 7310, "Exclude all", 165, 52, 60, 14, kTab);
}

// Registers the two pages of the style window and two dialogs. Control ids need to be unique only
// within one template: 7027 is the sample on the Bibliography page and a check box in Citation
// Settings.
void TemplatePages() {
    // RegisterStyleEditorResources looks for this template's id to tell whether the editor's
    // templates are still registered, so it has to remain part of the set.
    UiDlgTemplate in = MakeDialogTemplate(kTplIntextPage, "In-Text Citations", 400, 240, kPageStyle);
    in.Add(K::GroupBox, 7366, "Reference Types", 6, 4, 120, 170)
        .Add(K::ListBox, 7359, "", 12, 16, 108, 140, kTab | WS_VSCROLL)
        .Add(K::Static, 7364, "* - have definitions (other types use the Generic definition)", 6, 176, 120,
             20)
        .Add(K::GroupBox, 7294, "Definition for", 132, 4, 262, 170)
        .Add(K::RichEdit, 7010, "", 138, 16, 250, 66, kMulti | kTab | WS_VSCROLL)
        .Add(K::Static, 7367, "Subsequent Citation:", 138, 84, 120, 8)
        .Add(K::RichEdit, 7012, "", 138, 94, 250, 66, kMulti | kTab | WS_VSCROLL)
        .Add(K::CheckBox, 7345, "Include a Bibliography at end of text", 138, 162, 160, 10, kTab)
        .Add(K::PushButton, 7363, "In-Text Citation Settings", 300, 160, 88, 14, kTab)
        .Add(K::GroupBox, 7365, "Sample", 6, 198, 388, 40)
        .Add(K::RichEdit, 7028, "", 12, 208, 376, 26, kMulti | ES_READONLY);
    // The template is moved into the registry, so the local variable must not be used after this
    // line. Anything derived from it has to be copied first, as FieldFormats does with the author
    // list.
    UiDialogTemplates::Instance().Register(std::move(in));

    // Same size and frame as the in-text page, with one definition edit of height 140 where the
    // other page stacks two of 66 for the first and the subsequent citation.
    UiDlgTemplate bib = MakeDialogTemplate(kTplBibliographyPage, "Bibliography", 400, 240, kPageStyle);
    bib.Add(K::GroupBox, 7295, "Reference Types", 6, 4, 120, 170)
        .Add(K::ListBox, 7250, "", 12, 16, 108, 140, kTab | WS_VSCROLL)
        .Add(K::Static, 7293, "* - have definitions (other types use the Generic definition)", 6, 176, 120,
             20)
        .Add(K::GroupBox, 7279, "Definition for", 132, 4, 262, 170)
        .Add(K::RichEdit, 7004, "", 138, 16, 250, 140, kMulti | kTab | WS_VSCROLL)
        .Add(K::PushButton, 7344, "Bibliography Settings", 300, 158, 88, 14, kTab)
        .Add(K::GroupBox, 7280, "Sample", 6, 198, 388, 40)
        .Add(K::RichEdit, 7027, "", 12, 208, 376, 26, kMulti | ES_READONLY);
    UiDialogTemplates::Instance().Register(std::move(bib));

    UiDlgTemplate ref = MakeDialogTemplate(kTplReferenceSettings, "Bibliography Settings", 300, 200);
    ref.Add(K::Static, 0, "Title:", 7, 9, 60, 8)
        .Add(K::RichEdit, 7020, "", 70, 7, 220, 24, kMulti | kTab)
        .Add(K::Static, 0, "Bibliography Sort Order:", 7, 36, 90, 8)
        .Add(K::ComboBox, 7000, "", 100, 34, 190, 100, kDropList)
        .Add(K::Static, 0, "First Line Indent:", 7, 54, 80, 8)
        .Add(K::Edit, 7202, "", 100, 52, 60, 12, kTab)
        .Add(K::Static, 0, "Hanging Indent:", 160, 54, 60, 8)
        .Add(K::Edit, 7203, "", 225, 52, 65, 12, kTab)
        .Add(K::Static, 0, "Line Spacing:", 7, 72, 80, 8)
        .Add(K::ComboBox, 7068, "", 100, 70, 60, 60, kDropList)
        .Add(K::Static, 0, "Space After:", 160, 72, 60, 8)
        .Add(K::ComboBox, 7204, "", 225, 70, 65, 80, kDropList)
        .Add(K::CheckBox, 7069, "&Number References, Beginning With:", 7, 92, 140, 10, kTab)
        .Add(K::RichEdit, 7041, "", 150, 90, 40, 12, kTab);
    // The chain of Add calls is broken here so that the prefix and suffix come after the starting
    // number and before the alignment in the Tab order. Prefix takes x 7 to 107 and suffix 115 to
    // 215 on the same line.
    LabelledEdit(ref, 7021, "Prefix:", 7, 108, 40, 60);
    LabelledEdit(ref, 7022, "Suffix:", 115, 108, 40, 60);
    ref.Add(K::Static, 0, "Alignment:", 7, 128, 50, 8)
        .Add(K::ComboBox, 7212, "", 60, 126, 60, 60, kDropList)
        .Add(K::CheckBox, 7345,
             "For grouped references, &drop the Author field for multiple citations by the same author", 7,
             146, 280, 10, WS_DISABLED);
    OkCancel(ref, 180);
    // Added after OK and Cancel, so it comes last in the Tab order although it stands at the left
    // of the button row. With a width of 300 the row is free up to x 190.
    ref.Add(K::PushButton, 57604, "Save As...", 7, 180, 50, 14, kTab);
    UiDialogTemplates::Instance().Register(std::move(ref));

    UiDlgTemplate ins = MakeDialogTemplate(kTplInsertField, "Insert Field", 200, 160);
    ins.Add(K::ListBox, 7222, "", 7, 7, 186, 124, kTab | WS_VSCROLL);
    OkCancel(ins, 140);
    UiDialogTemplates::Instance().Register(std::move(ins));
}

// Registers the pages and dialogs that edit the format of single fields. The author templates are
// pages of 280 by 170 without buttons, so they can share one sheet; title, periodical, date,
// keyword and page number formats are dialogs with their own OK and Cancel.
void FieldFormats() {
    // The order and number of these controls matter beyond the layout, since the citation variant
    // below is cut from this list by position.
    UiDlgTemplate list = MakeDialogTemplate(kTplAuthorList, "Author List", 280, 170, kPageStyle);
    list.Add(K::CheckBox, 7218, "Abbreviated Author &List", 7, 7, 120, 10, kTab)
        .Add(K::Static, 0, "I&f", 7, 22, 10, 8)
        .Add(K::Edit, 7200, "", 20, 20, 30, 12, kTab)
        .Add(K::Static, 0, "or more authors, list the first", 55, 22, 110, 8)
        .Add(K::Edit, 7201, "", 165, 20, 30, 12, kTab)
        .Add(K::Static, 0, "authors, then:", 200, 22, 60, 8)
        .Add(K::RichEdit, 7202, "", 20, 36, 150, 12, kTab)
        .Add(K::GroupBox, 0, "If the author field is empty", 7, 52, 266, 50)
        .Add(K::RadioButton, 7206, "&No Substitution", 12, 62, 200, 10, kRadioFirst)
        .Add(K::RadioButton, 7207, "&Move Corresponding Title to Author Position", 12, 74, 200, 10)
        .Add(K::RadioButton, 7208, "&Print Text:", 12, 86, 60, 10)
        .Add(K::RichEdit, 7203, "", 75, 85, 120, 12, kTab)
        .Add(K::GroupBox, 7300, "Subsequent works by the same author", 7, 106, 266, 50)
        .Add(K::RadioButton, 7209, "Print the &Author List as Defined Above", 12, 116, 200, 10, kRadioFirst)
        .Add(K::RadioButton, 7210, "Replace Repeated Authors &With:", 12, 128, 120, 10)
        .Add(K::RichEdit, 7204, "", 135, 127, 80, 12, kTab)
        .Add(K::RadioButton, 7211, "&Suppress the Author List", 12, 140, 200, 10);
    // Copied before the original is moved into the registry; after the move there would be nothing
    // dependable left to copy.
    UiDlgTemplate citeList = list;
    citeList.id = kTplAuthorListCitation;
    // Keeps controls 0 to 11, which end with the edit for the substitute text (7203), and drops
    // the last five, from group box 7300 on: the choices for subsequent works by the same author.
    // A control added above that group box shifts the cut, so the 12 has to change with it.
    citeList.controls.erase(citeList.controls.begin() + 12, citeList.controls.end());
    UiDialogTemplates::Instance().Register(std::move(list));
    UiDialogTemplates::Instance().Register(std::move(citeList));

    UiDlgTemplate sep = MakeDialogTemplate(kTplAuthorSeparators, "Separators", 280, 170, kPageStyle);
    LabelledEdit(sep, 7200, "Between two authors:", 7, 10, 110, 100);
    LabelledEdit(sep, 7201, "Between more than two:", 7, 30, 110, 100);
    LabelledEdit(sep, 7202, "Before the last author:", 7, 50, 110, 100);
    UiDialogTemplates::Instance().Register(std::move(sep));

    // Two blocks of the same shape, for the first author and for the others, the second 45 lower
    // than the first. Each has two combos and three radio buttons; the kRadioFirst on 7209 ends
    // the first group, so the two choices stay independent.
    UiDlgTemplate names = MakeDialogTemplate(kTplAuthorNames, "Names", 280, 170, kPageStyle);
    names.Add(K::Static, 0, "First Author:", 7, 7, 100, 8)
        .Add(K::ComboBox, 7212, "", 7, 18, 120, 80, kDropList)
        .Add(K::ComboBox, 7213, "", 135, 18, 138, 100, kDropList)
        .Add(K::RadioButton, 7206, "N&one", 7, 34, 50, 10, kRadioFirst)
        .Add(K::RadioButton, 7207, "&Last Name Only", 60, 34, 80, 10)
        .Add(K::RadioButton, 7208, "En&tire Name", 145, 34, 80, 10)
        .Add(K::Static, 0, "Other Authors:", 7, 52, 100, 8)
        .Add(K::ComboBox, 7214, "", 7, 63, 120, 80, kDropList)
        .Add(K::ComboBox, 7215, "", 135, 63, 138, 100, kDropList)
        .Add(K::RadioButton, 7209, "None", 7, 79, 50, 10, kRadioFirst)
        .Add(K::RadioButton, 7210, "Last Name Only", 60, 79, 80, 10)
        .Add(K::RadioButton, 7211, "Entire Name", 145, 79, 80, 10)
        .Add(K::Static, 7341, "", 7, 100, 266, 60);
    UiDialogTemplates::Instance().Register(std::move(names));

    // Each row holds a pair of texts. The first edit ends at 167, the "after:" label runs from 170
    // to 200, and the second edit ends at 260, within the page width of 280.
    UiDlgTemplate text = MakeDialogTemplate(kTplAuthorText, "Text", 280, 170, kPageStyle);
    LabelledEdit(text, 7200, "One author, before:", 7, 10, 100, 60);
    LabelledEdit(text, 7201, "after:", 170, 10, 30, 60);
    LabelledEdit(text, 7202, "Several, before:", 7, 30, 100, 60);
    LabelledEdit(text, 7203, "after:", 170, 30, 30, 60);
    UiDialogTemplates::Instance().Register(std::move(text));

    UiDlgTemplate title = MakeDialogTemplate(kTplTitle, "Title Formatting", 200, 60);
    title.Add(K::Static, 0, "Title Case:", 7, 9, 60, 8).Add(K::ComboBox, 7212, "", 70, 7, 120, 80, kDropList);
    OkCancel(title, 40);
    UiDialogTemplates::Instance().Register(std::move(title));

    UiDlgTemplate journal = MakeDialogTemplate(kTplJournal, "Periodical Formatting", 260, 100);
    journal.Add(K::Static, 0, "Periodical Name &Case:", 7, 9, 110, 8)
        .Add(K::ComboBox, 7212, "", 120, 7, 130, 80, kDropList)
        .Add(K::Static, 0, "&Synonym to use:", 7, 27, 110, 8)
        .Add(K::ComboBox, 7267, "", 120, 25, 130, 80, kDropList)
        .Add(K::Static, 0, "Second &choice, if first not available:", 7, 45, 110, 16)
        .Add(K::ComboBox, 7268, "", 120, 43, 130, 80, kDropList)
        .Add(K::ComboBox, 7301, "", 120, 61, 130, 80, kDropList);
    OkCancel(journal, 80);
    UiDialogTemplates::Instance().Register(std::move(journal));

    // The first row reads like the date itself: component, separator, component, separator,
    // component. Combos 7212, 7213 and 7214 hold the components, with edits 7200 and 7201 between
    // them, each 3 units from its neighbours.
    UiDlgTemplate date = MakeDialogTemplate(kTplDate, "Date Formatting", 300, 150);
    date.Add(K::CheckBox, 7218, "&Enable Date Formatting", 7, 7, 120, 10, kTab)
        .Add(K::ComboBox, 7212, "", 7, 22, 60, 60, kDropList)
        .Add(K::RichEdit, 7200, "", 70, 22, 20, 12, kTab)
        .Add(K::ComboBox, 7213, "", 93, 22, 60, 60, kDropList)
        .Add(K::RichEdit, 7201, "", 156, 22, 20, 12, kTab)
        .Add(K::ComboBox, 7214, "", 179, 22, 60, 60, kDropList)
        .Add(K::Static, 0, "Month:", 7, 42, 40, 8)
        .Add(K::ComboBox, 7215, "", 50, 40, 100, 80, kDropList)
        .Add(K::Static, 0, "Day:", 7, 58, 40, 8)
        .Add(K::ComboBox, 7216, "", 50, 56, 100, 60, kDropList)
        .Add(K::Static, 0, "Year:", 7, 74, 40, 8)
        .Add(K::ComboBox, 7217, "", 50, 72, 100, 60, kDropList)
        .Add(K::CheckBox, 7219, "&Pad Numeric Components with Leading Zeros", 7, 90, 200, 10, kTab)
        .Add(K::Static, 0, "Other information:", 7, 106, 70, 8)
        .Add(K::ComboBox, 7331, "", 80, 104, 130, 80, kDropList)
        .Add(K::RichEdit, 7202, "", 215, 104, 30, 12, kTab);
    OkCancel(date, 130);
    UiDialogTemplates::Instance().Register(std::move(date));

    UiDlgTemplate keyword = MakeDialogTemplate(kTplKeyword, "Keywords", 200, 60);
    LabelledEdit(keyword, 7200, "Keyword separator:", 7, 9, 80, 60);
    OkCancel(keyword, 40);
    UiDialogTemplates::Instance().Register(std::move(keyword));

    // The labels show each format on the same five ranges, so they must agree with what the
    // formatter prints. For 101-104, Full keeps 104, Abbreviated and Chicago leave 4, and MLA
    // leaves 04. Chicago differs from Abbreviated at 200-203, which it keeps whole, and at
    // 871-879, which becomes 871-79.
    UiDlgTemplate pages = MakeDialogTemplate(kTplPageNumber, "Page Numbers", 300, 150);
    LabelledEdit(pages, 7200, "Single page, before:", 7, 7, 80, 50);
    LabelledEdit(pages, 7201, "after:", 150, 7, 30, 50);
    LabelledEdit(pages, 7202, "Page range, before:", 7, 25, 80, 50);
    LabelledEdit(pages, 7203, "after:", 150, 25, 30, 50);
    pages
        .Add(K::RadioButton, 7206, "F&ull (52-53, 101-104, 200-203, 558-561, 871-879)", 7, 45, 280, 10,
             kRadioFirst)
        .Add(K::RadioButton, 7207, "&Abbreviated (52-3, 101-4, 200-3, 558-61, 871-9)", 7, 57, 280, 10)
        .Add(K::RadioButton, 7208, "&Chicago (52-53, 101-4, 200-203, 558-61, 871-79)", 7, 69, 280, 10)
        .Add(K::RadioButton, 7210, "&MLA (52-53, 101-04, 200-03, 558-61, 871-79)", 7, 81, 280, 10)
        .Add(K::RadioButton, 7209, "&Start Page Only (52, 101, 200, 558, 871)", 7, 93, 280, 10);
    OkCancel(pages, 130);
    UiDialogTemplates::Instance().Register(std::move(pages));
}

// Registers the templates behind the three copy dialogs. Each has its own pair of part boxes (7345
// and 7346, 7375 and 7376, 7373 and 7374), and these numbers must match the constants in
// CopyDialogs.cpp, which read the boxes and enable OK from them.
void CopyDialogs() {
    UiDlgTemplate simple = MakeDialogTemplate(kTplCopySimple, "Copy Definition", 260, 170);
    simple.Add(K::Static, 0, "Copy definition (includes all fields and field properties).", 7, 7, 246, 8);
    // The heading ends at y 15 and the shared block starts at 18, so no more than one line of text
    // fits above it. The block's list ends at 144, just above the buttons at 150.
    CopySource(simple)
        .Add(K::CheckBox, 7345, "Copy In-Text Citation definitions", 165, 74, 90, 20, kTab)
        .Add(K::CheckBox, 7346, "Copy Bibliography definitions", 165, 96, 90, 20, kTab)
        .Add(K::PushButton, 7329, "Advanced...", 165, 122, 60, 14, kTab);
    OkCancel(simple, 150);
    UiDialogTemplates::Instance().Register(std::move(simple));

    UiDlgTemplate adv = MakeDialogTemplate(kTplCopyAdvanced, "Copy Custom Definition", 320, 190);
    adv.Add(K::Static, 0, "From:", 7, 9, 30, 8)
        .Add(K::Edit, 7308, "", 40, 7, 150, 12, ES_READONLY)
        .Add(K::ListBox, 7311, "", 7, 24, 140, 120, kTab | WS_VSCROLL | 0x0008)
        .Add(K::PushButton, 7309, "Include all", 7, 148, 60, 14, kTab)
        .Add(K::PushButton, 7310, "Exclude all", 70, 148, 60, 14, kTab)
        .Add(K::CheckBox, 7312, "Copy all fields (not including field properties)", 155, 24, 160, 10, kTab)
        .Add(K::ListBox, 7316, "", 155, 38, 100, 104, kTab | WS_VSCROLL | 0x0008)
        .Add(K::PushButton, 7314, "Include all", 260, 38, 55, 14, kTab)
        .Add(K::PushButton, 7315, "Exclude all", 260, 56, 55, 14, kTab)
        .Add(K::CheckBox, 7375, "Copy In-Text Citation definitions", 155, 146, 160, 10, kTab)
        .Add(K::CheckBox, 7376, "Copy Bibliography definitions", 155, 158, 160, 10, kTab)
        .Add(K::PushButton, 7340, "Simple...", 7, 170, 50, 14, kTab);
    OkCancel(adv, 170);
    UiDialogTemplates::Instance().Register(std::move(adv));

    UiDlgTemplate field = MakeDialogTemplate(kTplCopyField, "Copy Field Properties", 260, 170);
    field.Add(K::Static, 0, "Copy properties for field:", 7, 7, 90, 8)
        .Add(K::Static, 7330, "", 100, 7, 150, 8);
    CopySource(field)
        .Add(K::CheckBox, 7373, "Copy In-Text Citation field properties", 165, 74, 90, 20, kTab)
        .Add(K::CheckBox, 7374, "Copy Bibliography field properties", 165, 96, 90, 20, kTab);
    OkCancel(field, 150);
    UiDialogTemplates::Instance().Register(std::move(field));
}

// Registers the two pages of the citation settings sheet at the same size. Box 7345 occurs on both
// with different meanings: grouped citations on the first page, author names on the second.
// Handlers therefore belong to a page and not to the sheet.
void CitationSettings() {
    UiDlgTemplate c = MakeDialogTemplate(kTplCitationSettings, "Citation Settings", 260, 170, kPageStyle);
    c.Add(K::Static, 0, "In-Text Citation Order", 7, 7, 100, 8)
        .Add(K::ComboBox, 7292, "", 110, 5, 140, 100, kDropList);
    LabelledEdit(c, 7006, "&Left Delimiter:", 7, 24, 70, 40);
    LabelledEdit(c, 7007, "&Right Delimiter:", 130, 24, 70, 40);
    LabelledEdit(c, 7008, "&Citation Separator:", 7, 42, 70, 40);
    c.Add(K::CheckBox, 7026, "&Use Number Ranges", 7, 60, 100, 10, kTab);
    // Added between the two check boxes so that Tab goes from "Use Number Ranges" to the range
    // separator beside it.
    LabelledEdit(c, 7009, "Range &Separator:", 130, 58, 70, 40);
    c.Add(K::CheckBox, 7027, "C&ited page numbers only", 7, 76, 120, 10, kTab)
        .Add(K::CheckBox, 7345, "Use &one number for references always cited together", 7, 92, 240, 10,
             WS_DISABLED)
        .Add(K::Static, 0, "Separate in bibliography with:", 7, 108, 110, 8)
        .Add(K::RichEdit, 7382, "", 120, 106, 60, 12, WS_DISABLED);
    UiDialogTemplates::Instance().Register(std::move(c));

    UiDlgTemplate a = MakeDialogTemplate(kTplAmbiguous, "Ambiguous Citations", 260, 170, kPageStyle);
    a.Add(K::CheckBox, 7345, "Include the author initials or full name in citation", 7, 7, 240, 10, kTab)
        .Add(K::Static, 0, "Name format:", 17, 22, 60, 8)
        .Add(K::ComboBox, 7383, "", 80, 20, 100, 80, kDropList)
        .Add(K::CheckBox, 7384, "Add more authors until the citation is unique", 7, 40, 240, 10, kTab)
        .Add(K::CheckBox, 7385, "Add the title for different works by the same author", 7, 56, 240, 10, kTab)
        .Add(K::CheckBox, 7386, "Add a letter after the year", 7, 72, 240, 10, kTab)
        .Add(K::Static, 0, "Letter format:", 17, 88, 60, 8)
        .Add(K::ComboBox, 7387, "", 80, 86, 100, 60, kDropList);
    UiDialogTemplates::Instance().Register(std::move(a));
}

// Fills the string table that the editor's windows read by id. Strings with %s or %.3f are format
// patterns: the number, type and order of the placeholders must fit the arguments of the code that
// formats them.
void Texts() {
    CStringTable &s = CStringTable::Instance();
    // A hex escape takes in each hex digit that follows it. The comma after \xAB ends the number;
    // a letter from a to f directly behind it would be read as part of the character code.
    s.Add(kStrMissingLeftGroup,
          "There is a missing \xAB, please correct this error. You must have both a beginning "
          "and ending grouping operator.");
    s.Add(kStrMissingRightGroup,
          "There is a missing \xBB, please correct this error. You must have both a beginning "
          "and ending grouping operator.");
    s.Add(kStrMissingSeparator,
          "There is a missing field separator, |, between fields %s and %s. You must have a "
          "field separator between fields.");
    s.Add(kStrSyntaxValid, "Definition syntax is valid.");
    // Four names separated by semicolons, each with the last name first and a comma before the
    // given names.
    s.Add(kStrSampleAuthors, "Adams, John Quincy;Lincoln, Abraham;van Buren, Martin;Truman, Harry S");
    s.Add(kStrNoStyles, "There are no output styles in %s");
    s.Add(kStrUpdatingIndex, "Updating search index...");
    s.Add(kStrWizardCaption, "New Output Style Wizard");
    s.Add(kStrCancelWizard, "All work will be lost. Cancel anyway?");
    s.Add(kStrMandatory, "Title and Filename are mandatory fields.");
    s.Add(kStrSameFormat, "Use same format for in-text citations and bibliography entries?");
    s.Add(kStrSubsequentDifferent, "Subsequent Citations Different from First?");
    s.Add(kStrIncludeBibliography, "Include Bibliography at end of text?");
    s.Add(kStrInvalidFileName, "Invalid file name. It contain any of these characters:  *?\\\"<>|");
    s.Add(kStrNoFolder, "Selected folder does not exist.");
    s.Add(kStrFileExists, "Selected file name already exists.");
    s.Add(kStrSaveChanges, "Do you want to save your changes?");
    // Expects two floating-point limits followed by the name of the unit, in that order.
    s.Add(kStrTwipsRange, "The value should be between %.3f and %.3f %s.");
    // Sheet captions, passed by number: CITSettingsPropSheet gives 7014 to its base class. The
    // same numbers also name dialog templates, which does no harm because strings and templates
    // are kept in separate tables.
    s.Add(7014, "In-Text Citation Settings");
    s.Add(7000, "Bibliography Setup");
    s.Add(7001, "Subject Bibliography Setup");
}

} // namespace

// Declared outside the unnamed namespace on purpose. Inside it, each name would mean a function
// private to this source file, and the calls below would not reach the shared ones.
void RegisterEditorSetupTemplates();
void RegisterEditorWizardTemplates();
void RegisterEditorSearchTemplates();

void RegisterStyleEditorResources() {
    static bool done = false;
    // A second call returns early only if the in-text page is still found in the registry. If the
    // registry has lost it, the whole set is registered again, not just that template. On the
    // first call the flag is false and the lookup is skipped.
    if (done && UiDialogTemplates::Instance().Find(kTplIntextPage))
        return;
    done = true;
    TemplatePages();
    FieldFormats();
    CopyDialogs();
    CitationSettings();
    // The setup, wizard and search templates come from their own functions but are registered in
    // this same pass, so a single call makes the whole editor's resources available.
    RegisterEditorSetupTemplates();
    RegisterEditorWizardTemplates();
    RegisterEditorSearchTemplates();
    Texts();
}
