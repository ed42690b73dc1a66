// The reference types page of a database window: new, delete, set as default,
// copy, the preview and the way back to the filter window.
#include <set>

#include "OstrelDialogs.h"
#include "OstrelLookups.h"
#include "OstrelStrings.h"
#include "OstrelViews.h"

CRefTypesPropPage::CRefTypesPropPage(int database)
    : COstrelGridPage(kDlgRefTypesPage, m_refTypes), m_database(database) {
    m_refTypes.SetDatabase(database);
    MapNotify(kCtlPageNew, BN_CLICKED, [this] { OnNew(); });
    MapNotify(kCtlPageDelete, BN_CLICKED, [this] { OnDelete(); });
    MapNotify(kCtlPageSetDefault, BN_CLICKED, [this] { OnSetDefault(); });
    MapNotify(kCtlPageCopy, BN_CLICKED, [this] {
        CCopyRefTypeDlg copy(Doc(), m_database, this);
        copy.DoModal();
    });
    MapNotify(kCtlReturnToDatabases, BN_CLICKED, [this] { ShowFilterWindow(Doc()); });
    MapNotify(kCtlPreview, BN_CLICKED, [this] { OnPreview(); });
}

BOOL CRefTypesPropPage::OnSetActive() {
    COstrelGridPage::OnSetActive();
    if (IsWindow()) {
        CheckDlgButton(kCtlPreview, IsPreviewOn() ? 1 : 0);
        if (IsPreviewOn())
            ShowPreview();
    }
    return TRUE;
}

void CRefTypesPropPage::OnPreview() {
    const bool on = IsDlgButtonChecked(kCtlPreview) != 0;
    SetPreviewOn(on);
    if (auto *sheet = dynamic_cast<CDatabasePropSheet *>(GetSheet()))
        sheet->ShowPreviewPane(on);
    if (on)
        ShowPreview();
}

void CRefTypesPropPage::ShowPreview() {
    auto *sheet = dynamic_cast<CDatabasePropSheet *>(GetSheet());
    const ROWCOL row = CurrentRow();
    if (!sheet || row < 1 || m_database < 1)
        return;
    sheet->ShowPreviewPane(true);
    sheet->ShowPreview(CTagPosition{false, m_database - 1, static_cast<int>(row) - 1, 0});
}

void CRefTypesPropPage::UpdateButtons() {
    const bool rows = Grid().GetRowCount() > 0;
    EnableItem(kCtlPageDelete, rows);
    EnableItem(kCtlPageSetDefault, rows);
}

void CRefTypesPropPage::OnNew() {
    COstrelDoc *doc = EditableDoc();
    if (!doc)
        return;
    doc->AddRefType(m_database);
    const int added = doc->GetRefTypeCount(m_database);
    // The smallest reference-type number no other reference type imports into.
    std::set<int> used;
    for (int r = 1; r < added; ++r) {
        std::string id;
        int number = 0;
        doc->GetRefType(m_database, r, id, number);
        used.insert(number);
    }
    for (int number = 1; number <= kMaxRefType; ++number)
        if (!used.count(number)) {
            doc->SetRefTypeNumber(m_database, added, number);
            break;
        }
    if (auto *sheet = dynamic_cast<CDatabasePropSheet *>(GetSheet()))
        sheet->AddTagsPage();
    ReloadAtLastRow(1);
}

void CRefTypesPropPage::OnDelete() {
    COstrelDoc *doc = EditableDoc();
    if (!doc)
        return;
    auto *sheet = dynamic_cast<CDatabasePropSheet *>(GetSheet());
    DeleteRows(
        2, kStrLastRefType, kStrDeleteRefType,
        [this, doc](ROWCOL row) {
            std::string label;
            return doc->GetRefTypeLabel(m_database, static_cast<int>(row), label);
        },
        [this, doc, sheet](ROWCOL row) {
            doc->RemoveRefType(m_database, static_cast<int>(row));
            if (sheet)
                sheet->RemoveTagsPage(static_cast<int>(row));
        });
}

void CRefTypesPropPage::OnSetDefault() {
    COstrelDoc *doc = Doc();
    const int row = static_cast<int>(CurrentRow());
    if (doc && doc->IsEditable() && row > 0 && row != doc->GetDefaultRefType(m_database))
        doc->SetDefaultRefType(m_database, row);
}
