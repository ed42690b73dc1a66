// The dialog templates of the Options pages (the stand-in for the resource script).
#include <mutex>

#include "OptionPages.h"
#include "ui_commonctrls.h"
#include "ui_dlgtemplate.h"
#include "ui_listctrls.h"

namespace {

using K = UiControlKind;
// WS_GROUP opens a group that runs until the next control carrying it. So the first radio button
// of each set below has G and the ones after it have no extra style; giving a later button G would
// split the set.
constexpr DWORD G = WS_GROUP | WS_TABSTOP;
// For a control that takes a tab stop but stays in the group before it, such as a "..." button
// beside its list.
constexpr DWORD T = WS_TABSTOP;

// The frame the pages share: WS_CHILD because a property page lives inside the sheet, and one size
// for all, so a page's controls have to fit into 280 by 210 dialog units.
UiDlgTemplate Page(UINT id, const char *caption) {
    UiDlgTemplate t;
    t.id = id;
    t.caption = caption;
    t.style = WS_CHILD;
    t.cx = 280, t.cy = 210;
    return t;
}

void General() {
    UiDlgTemplate t = Page(IDD_OPT_GENERAL, "General");
    t.Add(K::GroupBox, 0, "Display Font", 7, 5, 266, 50)
        .Add(K::ComboBox, IDC_GEN_FACE, "", 14, 17, 120, 100, CBS_DROPDOWNLIST | CBS_SORT | G)
        .Add(K::ComboBox, IDC_GEN_SIZE, "", 140, 17, 40, 100, CBS_DROPDOWN | T)
        .Add(K::Static, IDC_GEN_SAMPLE, "AaBbCcXxYyZz", 14, 35, 160, 14)
        .Add(K::Static, 0, "Copy/Paste Reference Output Style", 7, 60, 200, 10)
        .Add(K::ComboBox, IDC_GEN_CLIP_STYLE, "", 7, 72, 220, 100, CBS_DROPDOWN | CBS_SORT | G)
        .Add(K::PushButton, 7264, "...", 230, 72, 20, 13, T)
        .Add(K::RadioButton, IDC_GEN_EDITABLE, "Standard Display (Editable)", 7, 92, 200, 10, G)
        .Add(K::RadioButton, IDC_GEN_OS_DISPLAY, "Output Style Display (Read Only)", 7, 104, 200, 10)
        .Add(K::ComboBox, IDC_GEN_VIEW_STYLE, "", 20, 116, 207, 100, CBS_DROPDOWN | CBS_SORT | G)
        .Add(K::PushButton, 7265, "...", 230, 116, 20, 13, T)
        .Add(K::Static, 0, "Acess rights", 7, 138, 60, 10)
        .Add(K::ComboBox, IDC_GEN_ACCESS, "", 70, 136, 110, 60, CBS_DROPDOWNLIST | G)
        .Add(K::CheckBox, IDC_GEN_POPUP, "Automatic Popup &Browser", 7, 156, 150, 10, G);
    UiDialogTemplates::Instance().Register(t);
}

void Retrieval() {
    UiDlgTemplate t = Page(IDD_OPT_RETRIEVAL, "Retrieval");
    t.Add(K::GroupBox, 0, "Field Search List", 7, 5, 266, 30)
        .Add(K::RadioButton, IDC_RET_COMPLETE, "Co&mplete", 14, 17, 60, 10, G)
        .Add(K::RadioButton, IDC_RET_CUSTOM, "C&ustomized", 80, 17, 60, 10)
        .Add(K::PushButton, 1086, "&Customize...", 150, 15, 60, 14, G);
    const struct {
        const char *label;
        UINT list, asc, desc;
    } keys[] = {{"Sort By", IDC_RET_SORT1, IDC_RET_ASC1, IDC_RET_DESC1},
                {"Then By", IDC_RET_SORT2, IDC_RET_ASC2, IDC_RET_DESC2},
                {"Then By", IDC_RET_SORT3, IDC_RET_ASC3, IDC_RET_DESC3}};
    // The three rows start at 45, 65 and 85; the loop leaves y at 105, which puts the note below
    // them at 110.
    int y = 45;
    for (const auto &k : keys) {
        // Ascending opens a group in each row, so a row's two directions exclude each other
        // without touching the other rows. The 150 is the combo box's height with its list
        // dropped, which is how rows only 20 units apart can hold it.
        t.Add(K::Static, 0, k.label, 7, y + 2, 40, 10)
            .Add(K::ComboBox, k.list, "", 50, y, 130, 150, CBS_DROPDOWNLIST | G)
            .Add(K::RadioButton, k.asc, "Ascending", 185, y, 45, 10, G)
            .Add(K::RadioButton, k.desc, "Descending", 230, y, 45, 10);
        y += 20;
    }
    t.Add(K::Static, 0, "* Fast sorting", 7, y + 5, 100, 10);
    UiDialogTemplates::Instance().Register(t);
}

void Capture() {
    UiDlgTemplate t = Page(IDD_OPT_CAPTURE, "Import");
    // The page has two sets of three radio buttons. G on the first button of the second set closes
    // the first set, and G on the path field closes the second, so a choice about duplicates
    // leaves the choice about the previous session alone.
    t.Add(K::CheckBox, IDC_CAP_CONFIRM, "Confirm import of each &reference", 7, 7, 200, 10, G)
        .Add(K::GroupBox, 0, "Previous session", 7, 22, 266, 48)
        .Add(K::RadioButton, IDC_CAP_PROMPT, "&Prompt if Imported tab exists", 14, 33, 200, 10, G)
        .Add(K::RadioButton, IDC_CAP_CLEAR, "&Clear existing Imported tab", 14, 45, 200, 10)
        .Add(K::RadioButton, IDC_CAP_APPEND, "&Append to existing Imported tab", 14, 57, 200, 10)
        .Add(K::GroupBox, IDC_CAP_DUP_GROUP, "Duplicate references", 7, 76, 266, 70)
        .Add(K::RadioButton, IDC_CAP_DUP_IMPORT, "&Import", 14, 87, 200, 10, G)
        .Add(K::RadioButton, IDC_CAP_DUP_SKIP, "Do &not import", 14, 99, 200, 10)
        .Add(K::RadioButton, IDC_CAP_DUP_DB, "Pu&t in duplicates database:", 14, 111, 200, 10)
        .Add(K::Edit, IDC_CAP_DUP_PATH, "", 24, 125, 210, 12, G)
        .Add(K::PushButton, IDC_CAP_DUP_BROWSE, "...", 238, 124, 20, 14, T);
    UiDialogTemplates::Instance().Register(t);
}

void RefEdit() {
    UiDlgTemplate t = Page(IDD_OPT_REFEDIT, "Reference Edit");
    // The state and colour lists carry no CBS_SORT, since CRefEditPage works with their item
    // positions: state 1 is New, colour 0 is the automatic one. Numeric has to stay ahead of the
    // author-date button, because the data exchange counts the buttons from Numeric: 0, then 1.
    // The attribute buttons are selected by id, so their order on screen, with None first, may
    // differ from the order of their ids.
    t.Add(K::CheckBox, IDC_RE_AUTO_ID, "Assign Reference &ID", 7, 7, 200, 10, G)
        .Add(K::CheckBox, IDC_RE_CHECK_DUP, "Check for &Duplicate References", 7, 19, 200, 10, G)
        .Add(K::RadioButton, IDC_RE_OWN_DB, "In Se&lected Database", 20, 31, 100, 10, G)
        .Add(K::RadioButton, IDC_RE_ALL_DB, "In All Databas&es", 125, 31, 100, 10)
        .Add(K::CheckBox, IDC_RE_SCAN, "&Scan Titles, Notes, and Abstract for Keywords", 7, 45, 220, 10, G)
        .Add(K::CheckBox, IDC_RE_SORT_KW, "Sort &Keyword List", 7, 57, 200, 10, G)
        .Add(K::GroupBox, 0, "Reference ID", 7, 71, 266, 30)
        .Add(K::RadioButton, IDC_RE_NUMERIC, "&Numeric", 14, 83, 60, 10, G)
        .Add(K::RadioButton, IDC_RE_AUTHOR_DATE, "Authors, Primary + Date, Primary", 80, 83, 180, 10)
        .Add(K::GroupBox, 0, "Term Highlighting", 7, 107, 266, 62)
        .Add(K::Static, 0, "S&tate", 14, 121, 40, 10)
        .Add(K::ComboBox, IDC_RE_STATE, "", 55, 119, 140, 80, CBS_DROPDOWNLIST | G)
        .Add(K::Static, 0, "Colo&r", 14, 137, 40, 10)
        .Add(K::ComboBox, IDC_RE_COLOUR, "", 55, 135, 140, 120, CBS_DROPDOWNLIST | G)
        .Add(K::RadioButton, IDC_RE_NONE, "N&one", 14, 153, 50, 10, G)
        .Add(K::RadioButton, IDC_RE_BOLD, "&Bold", 70, 153, 50, 10)
        .Add(K::RadioButton, IDC_RE_ITALIC, "Itali&c", 126, 153, 50, 10)
        .Add(K::RadioButton, IDC_RE_UNDERLINE, "&Underline", 182, 153, 60, 10);
    UiDialogTemplates::Instance().Register(t);
}

void DupCheck() {
    UiDlgTemplate t = Page(IDD_OPT_DUPCHECK, "Duplicate Search");
    // The percent field, the Ignore Field If Empty box and the "No options available" text start
    // at the same spot, 152 by 19. ShowField sets which of them is visible, so a control added
    // there needs its line in ShowField too. LVS_REPORT gives the list the column that
    // OnInitDialog inserts, and LVS_SINGLESEL suits a page that shows one field's options at a
    // time.
    t.Add(K::Static, 0, "Fields to Compare : ", 7, 7, 120, 10)
        .Add(K::ListView, IDC_DUP_FIELDS, "", 7, 19, 130, 150, LVS_REPORT | LVS_SINGLESEL | G)
        .Add(K::Static, 0, "*Fast Search", 7, 172, 100, 10)
        .Add(K::GroupBox, IDC_DUP_GROUP, "Options", 145, 7, 128, 100)
        .Add(K::CheckBox, IDC_DUP_IGNORE_EMPTY, "Ignore Field If Empty", 152, 19, 110, 10, G)
        .Add(K::CheckBox, IDC_DUP_LAST_NAME, "Check Last Name Only", 152, 31, 110, 10, G)
        .Add(K::CheckBox, IDC_DUP_FIRST_INITIAL, "Include First Initial", 162, 43, 100, 10, G)
        .Add(K::CheckBox, IDC_DUP_PUNCT, "Ignore Punctuation", 152, 55, 110, 10, G)
        .Add(K::Edit, IDC_DUP_PERCENT, "", 152, 19, 30, 12, G)
        .Add(K::Spin, IDC_DUP_SPIN, "", 182, 19, 10, 12)
        .Add(K::Static, 0, "Percent", 196, 21, 40, 10)
        .Add(K::Static, IDC_DUP_NO_OPTIONS, "No options available", 152, 19, 110, 10)
        .Add(K::RadioButton, IDC_DUP_OWN_DB, "In Selected Database", 145, 120, 120, 10, G)
        .Add(K::RadioButton, IDC_DUP_ALL_DB, "In All Databases", 145, 132, 120, 10);
    UiDialogTemplates::Instance().Register(t);
}

void Attach() {
    UiDlgTemplate t = Page(IDD_OPT_ATTACH, "Attachments");
    // The folder field is read-only, so the user changes it through the browse button and not by
    // typing.
    t.Add(K::CheckBox, IDC_ATT_ENABLE,
          "Copy new file attachments to the default file attachment folder and create a relative link", 7, 7,
          266, 20, G)
        .Add(K::Edit, IDC_ATT_FOLDER, "", 7, 32, 240, 12, ES_READONLY | G)
        .Add(K::PushButton, IDC_ATT_BROWSE, "...", 250, 31, 20, 14, T);
    UiDialogTemplates::Instance().Register(t);
}

void Internet() {
    UiDlgTemplate t = Page(IDD_OPT_INTERNET, "Internet Search");
    t.Add(K::CheckBox, IDC_NET_ENABLE, "Enable OpenURL", 7, 7, 100, 10, G)
        .Add(K::Static, 0, "&OpenURL Path:", 7, 22, 60, 10)
        .Add(K::Edit, IDC_NET_PATH, "", 70, 20, 200, 24, ES_MULTILINE | G)
        .Add(K::Static, 0, "&Arguments:", 7, 50, 60, 10)
        .Add(K::Edit, IDC_NET_PARAMS, "", 70, 48, 200, 40, ES_MULTILINE | G)
        .Add(K::PushButton, IDC_NET_RESTORE, "Res&tore Defaults", 7, 95, 70, 14, G)
        .Add(K::GroupBox, 0, "Search Display", 7, 115, 266, 40)
        .Add(K::CheckBox, IDC_NET_AUTO, "Automatically Display", 14, 127, 100, 10, G)
        .Add(K::Edit, IDC_NET_COUNT, "", 120, 125, 40, 12, G)
        .Add(K::Static, 0, "results", 165, 127, 40, 10)
        .Add(K::Static, 0, "The search display setting applies to the PubMed and citation-index searches.", 7,
             160, 266, 20);
    UiDialogTemplates::Instance().Register(t);
}

} // namespace

void RegisterOptionPageTemplates() {
    // The flag makes repeated or simultaneous calls register the templates once. Pages name their
    // template by id alone, so this has to run before a page is built from one. If a registration
    // throws, the flag stays unset and the next call starts over from General.
    static std::once_flag once;
    std::call_once(once, [] {
        General();
        Retrieval();
        Capture();
        RefEdit();
        DupCheck();
        Attach();
        Internet();
    });
}
