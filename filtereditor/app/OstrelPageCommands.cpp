// The buttons of the grid pages: new, delete (confirmed row by row), set as
// default, edit (a database's window or the tag editor), copy, and the way back
// to the filter window. Every change goes through the filter document.
#include <set>

#include "CapModel.h"
#include "OstrelDialogs.h"
#include "OstrelLookups.h"
#include "OstrelSettings.h"
#include "OstrelStrings.h"
#include "OstrelViews.h"
#include "TagEditSheet.h"

namespace {

// Brings the document's filter window forward with its Databases page.
void ShowFilterWindow(COstrelDoc *doc) {
    if (!doc)
        return;
    for (CView *v : doc->GetViews())
        if (auto *view = DynamicDowncast<COstrelView>(v)) {
            view->Sheet().SetActivePage(0);
            if (CFrameWnd *frame = view->GetParentFrame())
                frame->ActivateFrame();
        }
}

constexpr UINT kPreviewPaneId = 2001;

} // namespace

bool IsPreviewOn() {
    return GetOstrelWindowInt(ostrelsettings::kPreview) != 0;
}

void SetPreviewOn(bool on) {
    WriteOstrelWindowInt(ostrelsettings::kPreview, on ? 1 : 0);
}

void CDatabasePropSheet::ShowPreviewPane(bool show) {
    if (!IsWindow())
        return;
    if (!m_preview.IsWindow()) {
        m_preview.Create(WS_CHILD | WS_VSCROLL | WS_BORDER | ES_MULTILINE | ES_READONLY, CRect{0, 0, 0, 0},
                         this, kPreviewPaneId);
        SetFixedFont(m_preview);
    }
    m_previewShown = show;
    m_preview.ShowWindow(show ? SW_SHOW : SW_HIDE);
    Relayout();
}

int CDatabasePropSheet::PagesHeight(int cx, int cy) {
    if (!m_previewShown || !m_preview.IsWindow())
        return cy;
    const int third = cy / 3;
    m_preview.MoveWindow(CRect{7, cy - third + 7, 7 + cx - 14, cy - third + 7 + third - 14}, FALSE);
    return cy - third;
}

void CDatabasePropSheet::ShowPreview(const CTagPosition &pos) {
    if (m_doc && m_doc->GetService() && m_preview.IsWindow())
        ShowTagListPreview(m_preview, *m_doc->GetService(), pos);
}

// ---- COstrelGridPage ----

void COstrelGridPage::Reload() {
    ROWCOL row = 0, col = 0;
    const bool had = m_grid.GetCurrentCell(row, col);
    m_grid.Load();
    if (m_grid.GetRowCount() > 0) {
        if (!had || row < 1 || col < 1)
            row = 1, col = 1;
        if (row > m_grid.GetRowCount())
            row = m_grid.GetRowCount();
        if (col > m_grid.GetColCount())
            col = 1;
        m_grid.SetCurrentCell(row, col);
    }
    UpdateButtons();
}

ROWCOL COstrelGridPage::CurrentRow() {
    ROWCOL row = 0, col = 0;
    if (m_grid.GetCurrentCell(row, col) && row >= 1 && row <= m_grid.GetRowCount())
        return row;
    return m_grid.GetRowCount() > 0 ? 1 : 0;
}

void COstrelGridPage::EnableItem(UINT id, bool on) {
    if (CWnd *w = GetDlgItem(id))
        w->EnableWindow(on);
}

void COstrelGridPage::UpdateButtons() {
    const bool rows = m_grid.GetRowCount() > 0;
    for (UINT id : {kCtlPageEdit, kCtlPageDelete, kCtlPageSetDefault})
        EnableItem(id, rows);
}

// ---- Databases page ----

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
    COstrelDoc *doc = Doc();
    if (!doc || !doc->IsEditable())
        return;
    doc->AddDatabase();
    // Every new database starts with one reference type; the only one is the default.
    doc->AddRefType(doc->GetDatabaseCount());
    if (doc->GetDatabaseCount() == 1)
        doc->SetDefaultDatabase(1);
    Reload();
    Grid().SetCurrentCell(Grid().GetRowCount(), 1);
}

void CDatabasesPropPage::OnDelete() {
    COstrelDoc *doc = Doc();
    if (!doc || !doc->IsEditable())
        return;
    DeleteGridRows(
        Grid(), 2, kStrLastDatabase,
        [doc](ROWCOL row) {
            std::string label;
            return FormatOstrelString(
                kStrDeleteDatabase,
                {std::to_string(row), doc->GetDatabaseLabel(static_cast<int>(row), label)});
        },
        [this, doc](ROWCOL row) {
            doc->RemoveDatabase(static_cast<int>(row));
            Grid().Load();
            return true;
        },
        this);
    Reload();
}

void CDatabasesPropPage::OnSetDefault() {
    COstrelDoc *doc = Doc();
    const int row = static_cast<int>(CurrentRow());
    if (doc && doc->IsEditable() && row > 0 && row != doc->GetDefaultDatabase())
        doc->SetDefaultDatabase(row);
}

// ---- Reference types page ----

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
    COstrelDoc *doc = Doc();
    if (!doc || !doc->IsEditable())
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
    Reload();
    Grid().SetCurrentCell(Grid().GetRowCount(), 1);
}

void CRefTypesPropPage::OnDelete() {
    COstrelDoc *doc = Doc();
    if (!doc || !doc->IsEditable())
        return;
    auto *sheet = dynamic_cast<CDatabasePropSheet *>(GetSheet());
    DeleteGridRows(
        Grid(), 2, kStrLastRefType,
        [this, doc](ROWCOL row) {
            std::string label;
            return FormatOstrelString(
                kStrDeleteRefType,
                {std::to_string(row), doc->GetRefTypeLabel(m_database, static_cast<int>(row), label)});
        },
        [this, doc, sheet](ROWCOL row) {
            doc->RemoveRefType(m_database, static_cast<int>(row));
            if (sheet)
                sheet->RemoveTagsPage(static_cast<int>(row));
            Grid().Load();
            return true;
        },
        this);
    Reload();
}

void CRefTypesPropPage::OnSetDefault() {
    COstrelDoc *doc = Doc();
    const int row = static_cast<int>(CurrentRow());
    if (doc && doc->IsEditable() && row > 0 && row != doc->GetDefaultRefType(m_database))
        doc->SetDefaultRefType(m_database, row);
}

// ---- Tags pages (common tags, and a reference type's own) ----

CTagsPropPage::CTagsPropPage(const CTagPosition &pos, UINT templateId) : COstrelGridPage(templateId, m_tags) {
    m_tags.SetPosition(pos);
    if (pos.fDatabase >= 0) {
        CTagPosition common = pos;
        common.fCommon = true;
        m_commonEntries.SetPosition(common);
        m_commonStale = true;
    }
    // What the reference type reads changes with the tags it uses: the preview follows.
    auto preview = [this] {
        auto *sheet = dynamic_cast<CDatabasePropSheet *>(GetSheet());
        if (sheet && IsPreviewOn())
            sheet->ShowPreview(Position());
    };
    m_tags.SetOnIncludeChanged(preview);
    m_commonEntries.SetOnIncludeChanged(preview);
    MapNotify(kCtlPageEdit, BN_CLICKED, [this] { OnEdit(); });
    MapNotify(kCtlPageNew, BN_CLICKED, [this] { OnNew(); });
    MapNotify(kCtlPageDelete, BN_CLICKED, [this] { OnDelete(); });
    MapNotify(kCtlPageCopy, BN_CLICKED, [this] {
        CCopyTagDlg copy(Doc(), Position(), this);
        copy.DoModal();
    });
    MapNotify(kCtlReturnToDatabases, BN_CLICKED, [this] { ShowFilterWindow(Doc()); });
    MapNotify(kCtlPreview, BN_CLICKED, [this] { OnPreview(); });
}

void CTagsPropPage::OnPreview() {
    const bool on = IsDlgButtonChecked(kCtlPreview) != 0;
    SetPreviewOn(on);
    if (auto *sheet = dynamic_cast<CDatabasePropSheet *>(GetSheet())) {
        sheet->ShowPreviewPane(on);
        if (on)
            sheet->ShowPreview(Position());
    }
}

void CTagsPropPage::UpdateButtons() {
    const bool rows = Grid().GetRowCount() > 0;
    EnableItem(kCtlPageEdit, rows);
    EnableItem(kCtlPageDelete, rows);
}

int CTagsPropPage::RefTypeNumber() {
    return m_tags.RefTypeNumber();
}

void CTagsPropPage::OnEdit() {
    const ROWCOL row = CurrentRow();
    if (!Doc() || row < 1)
        return;
    CTagPosition pos = Position();
    pos.fTag = static_cast<int>(row) - 1;
    CTagEditPropSheet sheet(pos, Doc(), RefTypeNumber(), this);
    sheet.SetOnApplied([this] { Reload(); });
    sheet.DoModal();
    Grid().SetFocus();
}

void CTagsPropPage::OnNew() {
    COstrelDoc *doc = Doc();
    if (!doc || !doc->IsEditable())
        return;
    doc->AddTag(Position());
    Reload();
    Grid().SetCurrentCell(Grid().GetRowCount(), m_tags.TagColumn());
}

void CTagsPropPage::OnDelete() {
    COstrelDoc *doc = Doc();
    if (!doc || !doc->IsEditable())
        return;
    const bool common = Position().fDatabase < 0;
    const int refType = RefTypeNumber();
    auto at = [this](ROWCOL row) {
        CTagPosition pos = Position();
        pos.fTag = static_cast<int>(row) - 1;
        return pos;
    };
    DeleteGridRows(
        Grid(), common ? 2 : 0, kStrLastCommonTag,
        [doc, at, refType](ROWCOL row) {
            std::string label;
            return FormatOstrelString(kStrDeleteTag,
                                      {std::to_string(row), doc->GetTagLabel(at(row), label, refType)});
        },
        [this, doc, at](ROWCOL row) {
            doc->RemoveTag(at(row));
            Grid().Load();
            return true;
        },
        this);
    Reload();
}
