// The Databases page's buttons: new, delete (confirmed row by row), set as
// default, edit (the database's window) and copy. Every change goes through the
// filter document.
#include "OstrelDialogs.h"
#include "OstrelStrings.h"
#include "OstrelViews.h"

CDatabasesPropPage::CDatabasesPropPage() : COstrelGridPage(kDlgDatabasesPage, m_databases) {
    MapNotify(kCtlPageEdit, BN_CLICKED, [this] { OnEdit(); });
    MapNotify(kCtlPageNew, BN_CLICKED, [this] { OnNew(); });
    MapNotify(kCtlPageDelete, BN_CLICKED, [this] { OnDelete(); });
    MapNotify(kCtlPageSetDefault, BN_CLICKED, [this] { OnSetDefault(); });
    MapNotify(kCtlPageCopy, BN_CLICKED, [this] {
        CCopyDbDlg copy(Doc(), this);
        copy.DoModal();
    });
}

void CDatabasesPropPage::OnEdit() {
    if (ROWCOL row = CurrentRow())
        OpenDatabaseView(Doc(), static_cast<int>(row));
}

void CDatabasesPropPage::OnNew() {
    COstrelDoc *doc = EditableDoc();
    if (!doc)
        return;
    doc->AddDatabase();
    // Every new database starts with one reference type; the only one is the default.
    doc->AddRefType(doc->GetDatabaseCount());
    if (doc->GetDatabaseCount() == 1)
        doc->SetDefaultDatabase(1);
    ReloadAtLastRow(1);
}

void CDatabasesPropPage::OnDelete() {
    COstrelDoc *doc = EditableDoc();
    if (!doc)
        return;
    DeleteRows(
        2, kStrLastDatabase, kStrDeleteDatabase,
        [doc](ROWCOL row) {
            std::string label;
            return doc->GetDatabaseLabel(static_cast<int>(row), label);
        },
        [doc](ROWCOL row) { doc->RemoveDatabase(static_cast<int>(row)); });
}

void CDatabasesPropPage::OnSetDefault() {
    COstrelDoc *doc = Doc();
    const int row = static_cast<int>(CurrentRow());
    if (doc && doc->IsEditable() && row > 0 && row != doc->GetDefaultDatabase())
        doc->SetDefaultDatabase(row);
}
