// One database's sheet: the reference types page, a tags page per reference type
// and the sample-record preview under the pages.
#include "OstrelSettings.h"
#include "OstrelViews.h"

namespace {

// Keeps one tags page for each reference type of a database and, when the preview is on, gives it
// the lower third of the sheet. Attach stores the document and the database number that the other
// methods read, so it has to come before AddTagsPages. m_tags owns the tags pages while the sheet
// holds plain pointers to them, so adding and removing must touch both. Database and reference
// type numbers start at 1 in calls; the vector and CTagPosition count from 0.
constexpr UINT kPreviewPaneId = 2001;

} // namespace

bool IsPreviewOn() {
    return GetOstrelWindowInt(ostrelsettings::kPreview) != 0;
}

void SetPreviewOn(bool on) {
    WriteOstrelWindowInt(ostrelsettings::kPreview, on ? 1 : 0);
}

CDatabasePropSheet::CDatabasePropSheet() {
    AddPage(&m_refTypes);
}

void CDatabasePropSheet::Attach(COstrelDoc *doc, int database) {
    m_doc = doc;
    m_database = database;
    m_refTypes.Attach(doc);
    m_refTypes.SetDatabase(database);
}

void CDatabasePropSheet::AddTagsPage() {
    CTagPosition pos;
    pos.fCommon = false;
    pos.fDatabase = m_database - 1;
    // Read before the push, the count is the new page's index: with two pages present it gets 2
    // and is then titled as type 3.
    pos.fRefType = TagsPageCount();
    auto page = std::make_unique<CTagsPropPage>(pos);
    page->Attach(m_doc);
    AddPage(page.get());
    m_tags.push_back(std::move(page));
    SetTagsPageTitle(TagsPageCount());
}

void CDatabasePropSheet::AddTagsPages() {
    if (!m_doc)
        return;
    // Starting at the present count lets a repeated call add just the missing pages.
    for (int r = TagsPageCount(); r < m_doc->GetRefTypeCount(m_database); ++r)
        AddTagsPage();
}

void CDatabasePropSheet::RemoveTagsPage(int refType) {
    if (refType < 1 || refType > TagsPageCount())
        return;
    auto it = m_tags.begin() + (refType - 1);
    // The sheet must let go of the page before erase destroys it, or it would keep a dangling
    // pointer.
    RemovePage(it->get());
    m_tags.erase(it);
    // Later pages move down: after type 2 of 4 goes, old types 3 and 4 get indexes 1 and 2. Titles
    // are read from the document by the new number, so the document must have dropped its type
    // already.
    for (int i = refType - 1; i < TagsPageCount(); ++i) {
        m_tags[static_cast<size_t>(i)]->SetRefTypeIndex(i);
        SetTagsPageTitle(i + 1);
    }
}

void CDatabasePropSheet::RemoveAllTagsPages() {
    while (TagsPageCount() > 0)
        RemoveTagsPage(TagsPageCount());
}

void CDatabasePropSheet::SetTagsPageTitle(int refType) {
    if (!m_doc || refType < 1 || refType > TagsPageCount())
        return;
    std::string label;
    m_doc->GetRefTypeLabel(m_database, refType, label);
    m_tags[static_cast<size_t>(refType - 1)]->SetTitle(label + " Tags");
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
    // With cy = 300 the pages get 200 and the preview runs from 207 to 293, a margin of 7 on each
    // side.
    const int third = cy / 3;
    m_preview.MoveWindow(CRect{7, cy - third + 7, 7 + cx - 14, cy - third + 7 + third - 14}, FALSE);
    return cy - third;
}

void CDatabasePropSheet::ShowPreview(const CTagPosition &pos) {
    if (m_doc && m_doc->GetService() && m_preview.IsWindow())
        ShowTagListPreview(m_preview, *m_doc->GetService(), pos);
}
