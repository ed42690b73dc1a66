// The dialog templates of the filter editor's pages and the texts of its templates.
#include "OstrelViews.h"
#include "ui_dlgtemplate.h"
#include "ui_strings.h"

namespace {

void GridPage(UINT id, const char *caption) {
    UiDlgTemplate t;
    t.id = id;
    t.caption = caption;
    t.cx = 400, t.cy = 220;
    t.style = WS_CHILD | WS_CAPTION;
    t.Add(UiControlKind::Grid, kCtlGrid, "", 6, 6, 388, 208, WS_TABSTOP | WS_VSCROLL);
    UiDialogTemplates::Instance().Register(std::move(t));
}

} // namespace

void RegisterOstrelAppResources() {
    GridPage(kDlgDatabasesPage, "Databases");
    GridPage(kDlgCommonTagsPage, "Common Tags");
    GridPage(kDlgRefTypesPage, "Reference Types");
    GridPage(kDlgTagsPage, "Tags");
    CStringTable::Instance().Add(kTplFilterApp,
                                 "\nUntitled\nVL Import Filter\nVL Import Filters (*.cap)\n.cap\n"
                                 "OstrelCap.Document\nVellicor Import Filter");
    CStringTable::Instance().Add(kTplDatabaseView,
                                 "\nOstrelDatabase\n\n\n\nOstrelDatabase.Document\nOstrelDatabase Document");
}
