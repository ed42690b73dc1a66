// The sort order dialogs' templates: one place for the three keys' lists and radio pairs.
#include "SortDialogTemplates.h"
#include "ui_newdlgtemplate.h"

#include "CDBSort.h"
#include "CDBSortGeneric.h"
#include "ui_controls.h"
#include "ui_listctrls.h"

using namespace dbsort;

namespace {

// The three keys, placed from (x, y) down.
void AddSortKeys(UiDlgTemplate &tpl, int x, int y, bool groups) {
    const UINT lists[3] = {kField1, kField2, kField3};
    const UINT asc[3] = {kAsc1, kAsc2, kAsc3};
    const UINT desc[3] = {kDesc1, kDesc2, kDesc3};
    const UINT boxes[3] = {kGroupSortBy, kGroupThen1, kGroupThen2};
    for (int key = 0; key < 3; ++key) {
        const int top = y + key * 34;
        if (groups)
            tpl.Add(UiControlKind::GroupBox, boxes[key], key == 0 ? "Sort By" : "Then By", x, top, 200, 30);
        tpl.Add(UiControlKind::ComboBox, lists[key], "", x + 6, top + 11, 110, 120,
                CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP)
            .Add(UiControlKind::RadioButton, asc[key], "Ascending", x + 122, top + 8, 70, 10,
                 BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP)
            .Add(UiControlKind::RadioButton, desc[key], "Descending", x + 122, top + 18, 70, 10,
                 BS_AUTORADIOBUTTON);
    }
}

// OK above Cancel at the top right.
void AddOkCancel(UiDlgTemplate &tpl, int x) {
    tpl.Add(UiControlKind::DefPushButton, IDOK, "OK", x, 7, 50, 14, WS_TABSTOP)
        .Add(UiControlKind::PushButton, IDCANCEL, "Cancel", x, 24, 50, 14, WS_TABSTOP);
}

} // namespace

void RegisterSortDialogTemplates() {
    RegisterDialogTemplate(
        CDBSortGeneric::kTemplateId, "Database Sort Order", 280, 130, [&](UiDlgTemplate &tpl) {
            tpl.Add(UiControlKind::GroupBox, kGroupDefault, "Default Sort", 7, 7, 212, 116);
            AddSortKeys(tpl, 13, 18, true);
            AddOkCancel(tpl, 225);
        });
    RegisterDialogTemplate(
        CDBSortRebuildDlg::kTemplateId, "Database Sort Order", 280, 145, [&](UiDlgTemplate &tpl) {
            tpl.Add(UiControlKind::CheckBox, kTryRebuild, "Try to rebuild the database sort order", 7, 7, 212,
                    10, BS_AUTOCHECKBOX | WS_TABSTOP)
                .Add(UiControlKind::GroupBox, kGroupDefault, "Default Sort", 7, 22, 212, 116);
            AddSortKeys(tpl, 13, 33, true);
            AddOkCancel(tpl, 225);
        });
    RegisterDialogTemplate(
        CDBSort::kTemplateId, "Change Database Sort Order", 300, 250, [&](UiDlgTemplate &tpl) {
            tpl.Add(UiControlKind::Static, 0xFFFF, "Database to Change", 7, 7, 200, 10)
                .Add(UiControlKind::ComboBox, CDBSort::kDatabaseList, "", 7, 18, 220, 120,
                     CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP)
                .Add(UiControlKind::GroupBox, kGroupDefault, "Default Reference Sort", 7, 36, 220, 110);
            AddSortKeys(tpl, 13, 46, false);
            tpl.Add(UiControlKind::GroupBox, 0xFFFF, "Text Sort", 7, 150, 220, 60)
                .Add(UiControlKind::RadioButton, CDBSort::kCharacterSet,
                     "Character Set Sort  (VL 8 compatible) ", 13, 160, 200, 10,
                     BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP)
                .Add(UiControlKind::RadioButton, CDBSort::kSystemWord, "System-dependent Word Sort", 13, 172,
                     200, 10, BS_AUTORADIOBUTTON)
                .Add(UiControlKind::RadioButton, CDBSort::kInternational, "International Word Sort", 13, 184,
                     100, 10, BS_AUTORADIOBUTTON)
                .Add(UiControlKind::ComboBox, CDBSort::kLanguageList, "", 115, 183, 100, 100,
                     CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP)
                .Add(UiControlKind::Static, 0xFFFF, "Progress", 7, 216, 60, 10)
                .Add(UiControlKind::Progress, CDBSort::kProgressId, "", 7, 228, 220, 12)
                .Add(UiControlKind::DefPushButton, IDOK, "Sort", 240, 7, 50, 14, WS_TABSTOP)
                .Add(UiControlKind::PushButton, IDCANCEL, "Close", 240, 24, 50, 14, WS_TABSTOP)
                .Add(UiControlKind::PushButton, CDBSort::kHelpId, "Help", 240, 41, 50, 14, WS_TABSTOP);
        });
}
