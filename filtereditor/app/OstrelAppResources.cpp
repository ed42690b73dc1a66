// The dialog templates of the filter editor's pages and the texts of its templates.
#include "OstrelViews.h"
#include "ui_dlgtemplate.h"
#include "ui_strings.h"

namespace {

struct PageButton {
    UINT id;
    const char *text;
};

// A page with a grid and its buttons on the right; with `commonEntries` the
// lower part holds a second grid for a reference type's entries for the common tags.
void GridPage(UINT id, const char *caption, std::initializer_list<PageButton> buttons, bool preview = false,
              bool commonEntries = false) {
    UiDlgTemplate t;
    t.id = id;
    t.caption = caption;
    t.cx = 400, t.cy = 220;
    t.style = WS_CHILD | WS_CAPTION;
    if (commonEntries) {
        t.Add(UiControlKind::Grid, kCtlGrid, "", 6, 6, 320, 100, WS_TABSTOP | WS_VSCROLL);
        t.Add(UiControlKind::Static, kCtlCommonEntriesLabel, "Common tags:", 6, 110, 120, 8, 0);
        t.Add(UiControlKind::Grid, kCtlCommonEntriesGrid, "", 6, 120, 320, 94, WS_TABSTOP | WS_VSCROLL);
    } else {
        t.Add(UiControlKind::Grid, kCtlGrid, "", 6, 6, 320, 208, WS_TABSTOP | WS_VSCROLL);
    }
    int y = 6;
    for (const PageButton &b : buttons) {
        t.Add(UiControlKind::PushButton, b.id, b.text, 332, y, 62, 14, WS_TABSTOP);
        y += 18;
    }
    if (preview)
        t.Add(UiControlKind::CheckBox, kCtlPreview, "&Preview", 332, y + 4, 62, 10, WS_TABSTOP);
    UiDialogTemplates::Instance().Register(std::move(t));
}

} // namespace

void RegisterOstrelAppResources() {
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
    GridPage(kDlgTagsPage, "Tags",
             {{kCtlPageEdit, "&Edit"},
              {kCtlPageNew, "&New"},
              {kCtlPageDelete, "&Delete"},
              {kCtlPageCopy, "Copy..."},
              {kCtlReturnToDatabases, "&Return to Databases"}},
             true, true);
    CStringTable::Instance().Add(kTplFilterApp,
                                 "\nUntitled\nVL Import Filter\nVL Import Filters (*.cap)\n.cap\n"
                                 "OstrelCap.Document\nVellicor Import Filter");
    CStringTable::Instance().Add(kTplDatabaseView,
                                 "\nOstrelDatabase\n\n\n\nOstrelDatabase.Document\nOstrelDatabase Document");
}
