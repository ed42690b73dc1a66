// The filter editor's filter sheet, views and frames, and the way between its windows.
#include "OstrelViews.h"

#include "OstrelSettings.h"
#include "OstrelStrings.h"
#include "ui_app.h"
#include "ui_doctemplate.h"

#include <algorithm>

VL_IMPLEMENT_DYNCREATE(COstrelView, CView)
VL_IMPLEMENT_DYNCREATE(COstrelDbView, CView)
VL_IMPLEMENT_DYNCREATE(COstrelChildFrame, CMDIChildWnd)

namespace {

int HintValue(CObject *hintObj) {
    auto *value = dynamic_cast<COstrelHintValue *>(hintObj);
    return value ? value->fValue : 0;
}

void FitSheet(CWnd &view, CPropertySheet &sheet, int cx, int cy) {
    if (sheet.IsWindow())
        sheet.MoveWindow(CRect(0, 0, cx, cy), FALSE);
}

// Creates the sheet in the view at its own size. The frame can then never be
// made smaller than the whole sheet (its minimum tracking size), and grows to
// hold it: to at least the size of `measure` (the frame itself for the filter
// view, the view for a database view).
void EmbedSheet(CView &view, CPropertySheet &sheet, CWnd *measure) {
    if (!sheet.IsWindow()) {
        sheet.Create(&view, WS_CHILD | WS_VISIBLE);
        auto *frame = dynamic_cast<COstrelChildFrame *>(view.GetParentFrame());
        CRect sheetRect, frameRect, client;
        sheet.GetWindowRect(&sheetRect);
        if (frame && sheetRect.Width() > 0 && sheetRect.Height() > 0) {
            // The frame's size for a client area as large as the sheet.
            frame->GetWindowRect(&frameRect);
            view.GetClientRect(&client);
            const CSize min{sheetRect.Width() + frameRect.Width() - client.Width(),
                            sheetRect.Height() + frameRect.Height() - client.Height()};
            frame->SetMinTrackSize(min);
            CRect current;
            (measure ? measure : frame)->GetWindowRect(&current);
            CPoint origin{frameRect.left, frameRect.top};
            int cx = current.Width(), cy = current.Height();
            if (CWnd *parent = frame->GetParent()) {
                parent->ScreenToClient(&origin);
                // The default size of a new window knows nothing of the main window:
                // the window stays inside the room the main window gives it.
                CRect area;
                parent->GetClientRect(&area);
                if (area.Width() > origin.x && area.Height() > origin.y)
                    cx = std::min(cx, area.Width() - origin.x), cy = std::min(cy, area.Height() - origin.y);
            }
            frame->MoveWindow(
                CRect{origin.x, origin.y, origin.x + std::max(cx, min.cx), origin.y + std::max(cy, min.cy)},
                FALSE);
        }
    }
    CRect rc;
    view.GetClientRect(&rc);
    FitSheet(view, sheet, rc.Width(), rc.Height());
}

} // namespace

CServicePropSheet::CServicePropSheet() : m_common(CTagPosition{}, kDlgCommonTagsPage) {
    AddPage(&m_databases);
    AddPage(&m_common);
    AddPage(&m_format);
    AddPage(&m_textStyle);
    AddPage(&m_properties);
}

void CServicePropSheet::Attach(COstrelDoc *doc) {
    m_databases.Attach(doc);
    m_common.Attach(doc);
    m_format.Attach(doc);
    m_textStyle.Attach(doc);
    m_properties.Attach(doc);
}

COstrelView::COstrelView() = default;

void COstrelView::OnInitialUpdate() {
    CView::OnInitialUpdate();
    m_sheet.Attach(Doc());
    EmbedSheet(*this, m_sheet, nullptr);
    if (CFrameWnd *frame = GetParentFrame())
        frame->SetWindowText(Doc()->GetTitle());
    m_sheet.DatabasesPage().MarkStale();
    m_sheet.DatabasesPage().OnSetActive();
}

void COstrelView::OnSize(UINT type, int cx, int cy) {
    CView::OnSize(type, cx, cy);
    FitSheet(*this, m_sheet, cx, cy);
}

void COstrelView::OnActivateView(BOOL activate, CView *activateView, CView *deactiveView) {
    if (activate)
        if (CPropertyPage *page = m_sheet.GetActivePage())
            page->OnSetActive();
    CView::OnActivateView(activate, activateView, deactiveView);
}

void COstrelView::OnUpdate(CView *, LPARAM hint, CObject *hintObj) {
    switch (hint) {
    case kHintUpdateTitle:
        if (CFrameWnd *frame = GetParentFrame())
            frame->SetWindowText(Doc()->GetTitle());
        break;
    case kHintCanSave:
        if (CPropertyPage *page = m_sheet.GetActivePage())
            page->UpdateData(TRUE);
        break;
    case kHintUpdateDatabases:
        m_sheet.DatabasesPage().MarkStale();
        break;
    case kHintFileSave:
        // The file information shown is the saved file's.
        if (m_sheet.GetActivePage() == &m_sheet.PropertiesPage())
            m_sheet.PropertiesPage().OnSetActive();
        break;
    case kHintUpdateTags:
        if (HintValue(hintObj) == -1)
            m_sheet.CommonTagsPage().MarkStale();
        break;
    default:
        break;
    }
}

COstrelDbView::COstrelDbView() = default;

void COstrelDbView::SetDatabase(int database) {
    m_database = database;
    if (Doc())
        m_sheet.Attach(Doc(), database);
}

void COstrelDbView::UpdateTitle() {
    if (m_database < 1)
        return;
    if (CFrameWnd *frame = GetParentFrame())
        frame->SetWindowText(DatabaseWindowTitle(Doc(), m_database));
}

void COstrelDbView::OnInitialUpdate() {
    CView::OnInitialUpdate();
    m_sheet.Attach(Doc(), m_database);
    EmbedSheet(*this, m_sheet, this);
    m_sheet.ShowPreviewPane(IsPreviewOn());
    UpdateTitle();
    m_sheet.AddTagsPages();
    m_sheet.RefTypesPage().MarkStale();
    m_sheet.RefTypesPage().OnSetActive();
}

void COstrelDbView::OnSize(UINT type, int cx, int cy) {
    CView::OnSize(type, cx, cy);
    FitSheet(*this, m_sheet, cx, cy);
}

void COstrelDbView::OnUpdate(CView *, LPARAM hint, CObject *hintObj) {
    const int value = HintValue(hintObj);
    const int low = value & 0xFFFF;
    const int high = (value >> 16) & 0xFFFF;
    switch (hint) {
    case kHintDatabaseIdentifier:
    case kHintDatabaseDescription:
        if (value == m_database)
            UpdateTitle();
        break;
    case kHintRefTypeIdentifier:
    case kHintRefType:
        if (low == m_database && high >= 1 && high <= m_sheet.TagsPageCount()) {
            m_sheet.SetTagsPageTitle(high);
            m_sheet.TagsPage(high - 1).MarkStale();
        }
        break;
    case kHintUpdateTitle:
        UpdateTitle();
        break;
    case kHintCanSave:
        if (CPropertyPage *page = m_sheet.GetActivePage())
            page->UpdateData(TRUE);
        break;
    case kHintRefTypeMove:
        if (low == m_database) {
            m_sheet.RemoveAllTagsPages();
            m_sheet.AddTagsPages();
        }
        break;
    case kHintUpdateTags:
        if (value == -1) {
            for (int i = 0; i < m_sheet.TagsPageCount(); ++i)
                m_sheet.TagsPage(i).MarkCommonStale();
        } else if (low == m_database && high < m_sheet.TagsPageCount()) {
            m_sheet.TagsPage(high).MarkStale();
        }
        break;
    case kHintUpdateRefTypes:
        if (value == m_database)
            m_sheet.RefTypesPage().MarkStale();
        break;
    default:
        break;
    }
}

BOOL COstrelChildFrame::PreCreateWindow(CREATESTRUCT &cs) {
    cs.style &= ~FWS_ADDTOTITLE;
    return CMDIChildWnd::PreCreateWindow(cs);
}

void COstrelChildFrame::OnDestroy() {
    WriteOstrelWindowInt(ostrelsettings::kChildMaximized, IsZoomed() ? 1 : 0);
    CMDIChildWnd::OnDestroy();
}

void COstrelChildFrame::OnGetMinMaxInfo(MINMAXINFO *info) {
    info->ptMinTrackSize = CPoint{m_minTrack.cx, m_minTrack.cy};
    CMDIChildWnd::OnGetMinMaxInfo(info);
}

void COstrelChildFrame::ActivateFrame(int cmd) {
    // Only a window that is being shown for the first time while no other child
    // window is open follows the setting; one brought forward keeps its state.
    CMDIFrameWnd *main = GetMDIFrame();
    bool alone = main && !IsWindowVisible();
    if (alone)
        for (CMDIChildWnd *child : main->GetMDIChildren())
            alone = alone && child == this;
    if (alone && GetOstrelWindowInt(ostrelsettings::kChildMaximized) != 0)
        cmd = SW_SHOWMAXIMIZED;
    CMDIChildWnd::ActivateFrame(cmd);
}

std::string DatabaseWindowTitle(COstrelDoc *doc, int database) {
    std::string label;
    doc->GetDatabaseLabel(database, label);
    return doc->GetTitle() + ":" + label + " Database";
}

std::string AccessPaneText(COstrelDoc *doc) {
    const int id = doc->GetAccessStringId();
    return id == kStrAccessReadWrite ? std::string() : OstrelString(id);
}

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

COstrelDbView *OpenDatabaseView(COstrelDoc *doc, int database) {
    if (!doc || database < 1 || database > doc->GetDatabaseCount())
        return nullptr;
    for (CView *v : doc->GetViews())
        if (auto *view = DynamicDowncast<COstrelDbView>(v); view && view->Database() == database) {
            if (CFrameWnd *frame = view->GetParentFrame())
                frame->ActivateFrame();
            return view;
        }
    CWinApp *app = CWinApp::GetApp();
    if (!app)
        return nullptr;
    for (CDocTemplate *tpl : app->GetDocTemplates()) {
        if (tpl->GetResourceId() != kTplDatabaseView)
            continue;
        CFrameWnd *frame = tpl->CreateNewFrame(doc, nullptr);
        if (!frame)
            return nullptr;
        COstrelDbView *view = nullptr;
        for (CView *v : doc->GetViews())
            if (auto *dbView = DynamicDowncast<COstrelDbView>(v); dbView && dbView->Database() == 0)
                view = dbView;
        if (view)
            view->SetDatabase(database); // the number is set before the initial update
        tpl->InitialUpdateFrame(frame, doc, TRUE);
        return view;
    }
    return nullptr;
}
