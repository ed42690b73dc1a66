// The dialog templates of the filter editor's pages and the texts of its templates.
#include "OstrelPageTemplate.h"
#include "OstrelViews.h"
#include "ui_dlgtemplate.h"
#include "ui_menu.h"
#include "ui_strings.h"

namespace {

// Fills the shared registries for menus, dialog templates and strings with what the editor later
// looks up by id. RegisterOstrelAppResources is the entry point and must run before a window, page
// or document template asks for one of these ids. It first has RegisterMenus nest the results of
// Popup under two menu bars, then has GridPage lay out a grid page from a list of PageButton
// entries, and last adds the strings. No state is kept here, because finished objects are moved or
// copied into the registries.
struct PageButton {
    UINT id;
    const char *text;
};

// A page with a grid and its buttons on the right; with `commonEntries` the
// lower part holds a second grid for a reference type's entries for the common tags.
void GridPage(UINT id, const char *caption, std::initializer_list<PageButton> buttons, bool preview = false,
              bool commonEntries = false) {
    UiDlgTemplate t = ChildPageTemplate(id, caption, 400, 220);
    // Both layouts cover the same area, from y = 6 to y = 214. With common entries it is split
    // into a grid down to 106, a label from 110 to 118 and a second grid from 120 to 214, so a
    // changed height must be balanced in the other parts.
    if (commonEntries) {
        t.Add(UiControlKind::Grid, kCtlGrid, "", 6, 6, 302, 100, WS_TABSTOP | WS_VSCROLL);
        t.Add(UiControlKind::Static, kCtlCommonEntriesLabel, "Common tags:", 6, 110, 120, 8, 0);
        t.Add(UiControlKind::Grid, kCtlCommonEntriesGrid, "", 6, 120, 302, 94, WS_TABSTOP | WS_VSCROLL);
    } else {
        t.Add(UiControlKind::Grid, kCtlGrid, "", 6, 6, 302, 208, WS_TABSTOP | WS_VSCROLL);
    }
    // The buttons form a column right of the grid, which ends at x = 308. Each is 14 high and the
    // step is 18, which leaves a gap of 4.
    int y = 6;
    for (const PageButton &b : buttons) {
        t.Add(UiControlKind::PushButton, b.id, b.text, 314, y, 80, 14, WS_TABSTOP);
        y += 18;
    }
    // Here y is already one step below the last button. After five buttons it is 6 + 5 * 18 = 96,
    // so the check box lands at 100.
    if (preview)
        t.Add(UiControlKind::CheckBox, kCtlPreview, "&Preview", 314, y + 4, 80, 10, WS_TABSTOP);
    UiDialogTemplates::Instance().Register(std::move(t));
}

// Builds one drop-down from pairs of command id and text, in the order given. The id 0 is reserved
// for a separator and its text is ignored, so a real command cannot use 0.
CMenu Popup(std::initializer_list<std::pair<UINT, const char *>> items) {
    CMenu menu;
    for (const auto &[id, text] : items) {
        if (id == 0)
            menu.AppendMenu(MF_SEPARATOR);
        else
            menu.AppendMenu(MF_STRING, id, text);
    }
    return menu;
}

// Builds a new menu on each call, so that both menu bars get a Help menu of their own to take
// over.
CMenu HelpMenu() {
    return Popup({{ID_HELP_FINDER, "&Help Topics"}, {0, ""}, {ID_APP_ABOUT, "&About Ostrel..."}});
}

// The main window's menus: 128 while no filter window is open, 129 while one is.
void RegisterMenus() {
    CMenu idle;
    idle.AppendPopup("&File", Popup({{ID_FILE_NEW, "&New\tCtrl+N"},
                                     {ID_FILE_OPEN, "&Open...\tCtrl+O"},
                                     {0, ""},
                                     {ID_APP_EXIT, "E&xit"}}));
    idle.AppendPopup("&Help", HelpMenu());
    UiMenuTemplates::Instance().Register(kMenuMain, std::move(idle));

    CMenu filter;
    filter.AppendPopup("&File", Popup({{ID_FILE_NEW, "&New\tCtrl+N"},
                                       {ID_FILE_OPEN, "&Open...\tCtrl+O"},
                                       {ID_FILE_CLOSE, "&Close"},
                                       {ID_FILE_SAVE, "&Save\tCtrl+S"},
                                       {ID_FILE_SAVE_AS, "Save &As..."},
                                       {0, ""},
                                       {ID_FILE_PRINT, "&Print...\tCtrl+P"},
                                       {ID_FILE_PRINT_PREVIEW, "Print Pre&view"},
                                       {0, ""},
                                       {ID_APP_EXIT, "E&xit"}}));
    filter.AppendPopup("&Help", HelpMenu());
    // The same bar is registered under two ids. The first call must copy and only the second may
    // move, because after the move the local menu no longer holds its items.
    UiMenuTemplates::Instance().Register(kTplFilterApp, filter);
    UiMenuTemplates::Instance().Register(kTplDatabaseView, std::move(filter));
}

} // namespace

void RegisterOstrelAppResources() {
    RegisterMenus();
    GridPage(kDlgDatabasesPage, "Databases",
             {{kCtlPageEdit, "&Edit..."},
              {kCtlPageNew, "&New"},
              {kCtlPageDelete, "&Delete"},
              {kCtlPageSetDefault, "&Set As Default"},
              {kCtlPageCopy, "Copy..."}});
    GridPage(kDlgCommonTagsPage, "Common Tags",
             {{kCtlPageEdit, "&Edit..."},
              {kCtlPageNew, "&New"},
              {kCtlPageDelete, "&Delete"},
              {kCtlPageCopy, "Copy..."}});
    GridPage(kDlgRefTypesPage, "Reference Types",
             {{kCtlPageNew, "&New"},
              {kCtlPageDelete, "&Delete"},
              {kCtlPageSetDefault, "&Set As Default"},
              {kCtlPageCopy, "Copy..."},
              {kCtlReturnToDatabases, "&Return to Databases"}},
             true);
    // The trailing arguments are preview and commonEntries. This is the one page that sets both,
    // so its main grid is 100 units high instead of 208.
    GridPage(kDlgTagsPage, "Tags",
             {{kCtlPageEdit, "&Edit"},
              {kCtlPageNew, "&New"},
              {kCtlPageDelete, "&Delete"},
              {kCtlPageCopy, "Copy..."},
              {kCtlReturnToDatabases, "&Return to Databases"}},
             true, true);
    // The text is a list of fields split by newlines, and a field is known by its position. An
    // added or dropped newline would shift the fields after it, such as the .cap extension.
    CStringTable::Instance().Add(kTplFilterApp,
                                 "\nUntitled\nVL Import Filter\nVL Import Filters (*.cap)\n.cap\n"
                                 "OstrelCap.Document\nVellicor Import Filter");
    // The run of four newlines keeps three unused fields in place, so the last two names stay
    // sixth and seventh, as in the string above.
    CStringTable::Instance().Add(kTplDatabaseView,
                                 "\nOstrelDatabase\n\n\n\nOstrelDatabase.Document\nOstrelDatabase Document");
}
