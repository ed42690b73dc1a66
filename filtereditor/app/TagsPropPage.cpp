// A tags page: the common tags, or a reference type's own with its entries for
// the common tags below. Its buttons edit (the tag editor), add, delete and copy
// the own tags.
#include "OstrelDialogs.h"
#include "OstrelStrings.h"
#include "OstrelViews.h"
#include "TagEditSheet.h"

// Edits the tags at one position through a grid, and for a page with a database index of 0 or more
// keeps a second grid on the common tags in step with it. The second grid loads lazily: a changed
// position or reference type only marks it stale, and OnSetActive reloads it when the page is
// shown. Button handlers turn grid rows into tag positions, change the document through them and
// then reload the grid. The preview is updated only where the page sits in a database sheet.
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
        // The sheet is looked up at each call, as the page has none yet while it is being
        // constructed. In another kind of sheet the cast gives null and nothing is shown.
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

void CTagsPropPage::SetRefTypeIndex(int refType) {
    CTagPosition pos = m_tags.Position();
    pos.fRefType = refType;
    m_tags.SetPosition(pos);
    if (pos.fDatabase >= 0) {
        pos.fCommon = true;
        m_commonEntries.SetPosition(pos);
    }
    MarkCommonStale();
}

BOOL CTagsPropPage::OnInitDialog() {
    COstrelGridPage::OnInitDialog();
    // The template may lack this grid, so it is attached only when the control exists.
    if (Position().fDatabase >= 0 && GetDlgItem(kCtlCommonEntriesGrid))
        m_commonEntries.SubclassDlgItem(kCtlCommonEntriesGrid, this);
    m_commonStale = true;
    return TRUE;
}

void CTagsPropPage::ReloadCommonEntries() {
    if (Position().fDatabase < 0)
        return;
    m_commonEntries.Attach(Doc());
    m_commonEntries.Load();
}

BOOL CTagsPropPage::OnSetActive() {
    // The common entries show the reference type's number in their field names,
    // so any change to the page's reference type reloads them too.
    const bool common = m_commonStale || IsStale();
    m_commonStale = false;
    // Both stale states are read before this call, so the decision to reload does not depend on
    // what the base class does to them.
    COstrelGridPage::OnSetActive();
    if (common)
        ReloadCommonEntries();
    auto *sheet = dynamic_cast<CDatabasePropSheet *>(GetSheet());
    if (sheet && IsWindow()) {
        CheckDlgButton(kCtlPreview, IsPreviewOn() ? 1 : 0);
        if (IsPreviewOn()) {
            sheet->ShowPreviewPane(true);
            sheet->ShowPreview(Position());
        }
    }
    return TRUE;
}

void CTagsPropPage::OnPreview() {
    const bool on = IsDlgButtonChecked(kCtlPreview) != 0;
    // The state is stored apart from the check box, so OnSetActive can restore both the box and
    // the pane from it.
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
    // Grid rows count from 1 and tags from 0: row 3 is tag 2. A row below 1 is no tag and has
    // already been turned away.
    pos.fTag = static_cast<int>(row) - 1;
    CTagEditPropSheet sheet(pos, Doc(), RefTypeNumber(), this);
    // Reloading on each apply keeps the grid right even if the sheet is cancelled after changes
    // were applied.
    sheet.SetOnApplied([this] { Reload(); });
    sheet.DoModal();
    Grid().SetFocus();
}

void CTagsPropPage::OnNew() {
    COstrelDoc *doc = EditableDoc();
    if (!doc)
        return;
    doc->AddTag(Position());
    ReloadAtLastRow(m_tags.TagColumn());
}

void CTagsPropPage::OnDelete() {
    COstrelDoc *doc = EditableDoc();
    if (!doc)
        return;
    const bool common = Position().fDatabase < 0;
    const int refType = RefTypeNumber();
    // The position is built afresh for each row, so the label and the removal of a row address the
    // same tag.
    auto at = [this](ROWCOL row) {
        CTagPosition pos = Position();
        pos.fTag = static_cast<int>(row) - 1;
        return pos;
    };
    DeleteRows(
        common ? 2 : 0, kStrLastCommonTag, kStrDeleteTag,
        [doc, at, refType](ROWCOL row) {
            std::string label;
            return doc->GetTagLabel(at(row), label, refType);
        },
        [doc, at](ROWCOL row) { doc->RemoveTag(at(row)); });
}
