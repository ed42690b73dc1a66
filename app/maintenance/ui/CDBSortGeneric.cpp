// The plain sort order dialog (template 14790) and its rebuild variant (template 14791).
#include "CDBSortGeneric.h"

#include "SortDialogTemplates.h"
#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMDefinition.h"
#include "database/native/TZorlDBMDbDef.h"
#include "ui_listctrls.h"

#include <algorithm>

using namespace dbsort;

namespace {
const UINT kFieldLists[3] = {kField1, kField2, kField3};
const UINT kAscending[3] = {kAsc1, kAsc2, kAsc3};
const UINT kDescending[3] = {kDesc1, kDesc2, kDesc3};
} // namespace

CDBSortDefaults &DatabaseSortDefaults() {
    static CDBSortDefaults defaults;
    return defaults;
}

CDBSortGeneric::CDBSortGeneric(CWnd *parent) : CDBSortGeneric(kTemplateId, parent) {}

CDBSortGeneric::CDBSortGeneric(UINT templateId, CWnd *parent) : CDialog(templateId, parent) {
    RegisterSortDialogTemplates();
    LoadSortOrder();
}

void CDBSortGeneric::LoadSortOrder() {
    if (m_db)
        m_db->GetStoredSortOrder(m_sortOrder);
    else
        std::copy(std::begin(DatabaseSortDefaults().order), std::end(DatabaseSortDefaults().order),
                  m_sortOrder);
}

BOOL CDBSortGeneric::OnInitDialog() {
    CDialog::OnInitDialog();
    FillSortFieldLists();
    ShowSortSettings();
    return TRUE;
}

void CDBSortGeneric::FillSortFieldLists() {
    const TDBMRefDefType *generic = GetDefaultDatabaseDef()->GetRefType(kGenericType);
    for (int key = 0; key < 3; ++key) {
        auto *list = DynamicDowncast<CComboBox>(GetDlgItem(kFieldLists[key]));
        if (!list)
            continue;
        list->ResetContent();
        if (key > 0)
            list->SetItemData(list->AddString("<None>"), 0);
        for (int f = 1; f <= kFields; ++f) {
            std::string label;
            if (const TDBMFieldDefType *def = generic ? generic->GetField(f) : nullptr)
                def->GetLabelText(f, m_numbered ? 1 : 0, label, 1);
            list->SetItemData(list->AddString(label), static_cast<std::uintptr_t>(f));
        }
    }
}

void CDBSortGeneric::ShowSortSettings() {
    for (int key = 0; key < 3; ++key) {
        if (auto *list = DynamicDowncast<CComboBox>(GetDlgItem(kFieldLists[key]))) {
            int at = 0;
            for (int i = 0; i < list->GetCount(); ++i)
                if (list->GetItemData(i) == static_cast<std::uintptr_t>(m_sortOrder[key * 2]))
                    at = i;
            list->SetCurSel(at);
        }
        CheckRadioButton(kAscending[key], kDescending[key],
                         m_sortOrder[key * 2 + 1] == 1 ? kAscending[key] : kDescending[key]);
    }
}

void CDBSortGeneric::ReadSortSettings() {
    for (int key = 0; key < 3; ++key) {
        if (auto *list = DynamicDowncast<CComboBox>(GetDlgItem(kFieldLists[key]));
            list && list->GetCurSel() >= 0)
            m_sortOrder[key * 2] = static_cast<int32_t>(list->GetItemData(list->GetCurSel()));
        m_sortOrder[key * 2 + 1] = IsDlgButtonChecked(kAscending[key]) ? 1 : 0;
    }
}

void CDBSortGeneric::OnOK() {
    ReadSortSettings();
    if (m_db)
        m_db->SetStoredSortOrder(m_sortOrder);
    EndDialog(IDOK);
}

CDBSortRebuildDlg::CDBSortRebuildDlg(CWnd *parent) : CDBSortGeneric(kTemplateId, parent) {
    MapCommand(kTryRebuild, [this] { EnableSortControls(!IsDlgButtonChecked(kTryRebuild)); });
}

void CDBSortRebuildDlg::EnableSortControls(bool enable) {
    for (UINT id : {kGroupDefault, kGroupSortBy, kGroupThen1, kGroupThen2, kField1, kField2, kField3, kAsc1,
                    kDesc1, kAsc2, kDesc2, kAsc3, kDesc3})
        if (CWnd *w = GetDlgItem(id))
            w->EnableWindow(enable ? TRUE : FALSE);
}

void CDBSortRebuildDlg::ShowSortSettings() {
    CDBSortGeneric::ShowSortSettings();
    CheckDlgButton(kTryRebuild, m_tryRebuild);
    EnableSortControls(!m_tryRebuild);
}

void CDBSortRebuildDlg::ReadSortSettings() {
    m_tryRebuild = IsDlgButtonChecked(kTryRebuild) ? 1 : 0;
    if (m_tryRebuild)
        return;
    CDBSortGeneric::ReadSortSettings();
}
