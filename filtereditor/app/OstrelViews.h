// The filter editor's windows: the pages and sheets that carry the grids, the
// filter view (its sheet: databases and common tags), the database view (its
// sheet: reference types and one tags page per reference type), the child frame
// and the main frame. Views follow the document through its update hints: a
// page whose contents changed elsewhere is marked stale and reloads the next
// time it becomes active.
//
// Ownership: frames, views and documents as the window layer gives them; a view
// owns its sheet, a sheet its pages. User-interface thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FilterPages.h"
#include "OstrelGrids.h"
#include "OstrelPreviewEdit.h"
#include "OstrelReport.h"
#include "OstrelResourceIds.h"
#include "OstrelSheet.h"
#include "ui_docview.h"
#include "ui_frame.h"
#include "ui_propsheet.h"

void RegisterOstrelAppResources();

// A page with one grid that reloads when it is marked stale, and the buttons
// beside it (those the page's template has).
class COstrelGridPage : public CPropertyPage {
public:
    COstrelGridPage(UINT templateId, COstrelGrid &grid) : CPropertyPage(templateId), m_grid(grid) {}
    void Attach(COstrelDoc *doc) { m_grid.Attach(doc); }
    COstrelDoc *Doc() const { return m_grid.Doc(); }
    COstrelGrid &Grid() { return m_grid; }
    void MarkStale() { m_stale = true; }
    bool IsStale() const { return m_stale; }
    // Reloads the grid from the document when the page is stale.
    BOOL OnSetActive() override;
    BOOL OnInitDialog() override;
    // Reloads the grid now, keeping the current cell where it can.
    void Reload();
    // Reloads the grid and makes column `col` of its last row current (a row just added).
    void ReloadAtLastRow(ROWCOL col);

protected:
    // The buttons keep 11 pixels from the right edge, the grid fills the rest
    // (a tags page splits it between its two grids).
    void OnSize(UINT type, int cx, int cy) override;
    // The grid's current row, else its first row, else 0.
    ROWCOL CurrentRow();
    // Enables the buttons that need a row (and whatever else the page says).
    virtual void UpdateButtons();
    void EnableItem(UINT id, bool on);
    // The document when it may be changed, else null.
    COstrelDoc *EditableDoc() const;
    // Deletes the chosen rows as DeleteGridRows does, each confirmed with the string
    // `questionId` filled with the row's number and label(row), removed from the document
    // with remove(row) and the grid read again; then the page reloads.
    void DeleteRows(int minRows, int lastRowMessage, int questionId,
                    const std::function<std::string(ROWCOL)> &label,
                    const std::function<void(ROWCOL)> &remove);

private:
    COstrelGrid &m_grid;
    bool m_stale = true;
};

class CDatabasesPropPage : public COstrelGridPage {
public:
    CDatabasesPropPage();

private:
    void OnEdit();
    void OnNew();
    void OnDelete();
    void OnSetDefault();
    CDatabasesGrid m_databases;
};

class CRefTypesPropPage : public COstrelGridPage {
public:
    explicit CRefTypesPropPage(int database);
    void SetDatabase(int database) { m_database = database, m_refTypes.SetDatabase(database), MarkStale(); }

    BOOL OnSetActive() override;

private:
    void OnNew();
    void OnDelete();
    void OnSetDefault();
    void UpdateButtons() override;
    void OnPreview();
    void ShowPreview();
    int m_database;
    CRefTypesGrid m_refTypes;
};

// The tags of one position: the filter's common tags, or a reference type's own.
// A reference type's page also shows, in a second grid, its entries for the
// common tags, where only whether the reference type uses each one can change;
// the buttons act on the own tags.
class CTagsPropPage : public COstrelGridPage {
public:
    explicit CTagsPropPage(const CTagPosition &pos, UINT templateId = kDlgTagsPage);
    BOOL OnInitDialog() override;
    // The reference type's entries for the common tags (empty on the common tags page).
    CTagsGrid &CommonEntriesGrid() { return m_commonEntries; }
    const CTagPosition &Position() const { return m_tags.Position(); }
    void SetRefTypeIndex(int refType);
    const std::string &Title() const { return m_title; }
    // The page's tab shows the title.
    void SetTitle(const std::string &title) { m_title = title, SetCaption(title); }
    // A tags page of a reference type also shows the common tags: either kind of
    // change makes it stale.
    void MarkCommonStale() { m_commonStale = true, MarkStale(); }
    bool IsCommonStale() const { return m_commonStale; }
    BOOL OnSetActive() override;
    // The reference-type number field names follow (33 for the common tags).
    int RefTypeNumber();
    // Opens the tag editor on the grid's current row.
    void OnEdit();

private:
    void OnNew();
    void OnDelete();
    void UpdateButtons() override;
    void OnPreview();
    void ReloadCommonEntries();
    CTagsGrid m_tags;
    CTagsGrid m_commonEntries;
    std::string m_title;
    bool m_commonStale = false;
};
// The filter's sheet: databases and common tags.
class CServicePropSheet : public COstrelSheet {
public:
    CServicePropSheet();
    void Attach(COstrelDoc *doc);
    CDatabasesPropPage &DatabasesPage() { return m_databases; }
    CTagsPropPage &CommonTagsPage() { return m_common; }
    CRefAndTagFormatPropPage &FormatPage() { return m_format; }
    CTextStylePropPage &TextStylePage() { return m_textStyle; }
    CServicePropPage &PropertiesPage() { return m_properties; }

private:
    CDatabasesPropPage m_databases;
    CTagsPropPage m_common;
    CRefAndTagFormatPropPage m_format;
    CTextStylePropPage m_textStyle;
    CServicePropPage m_properties;
};

// One database's sheet: its reference types and a tags page per reference type.
class CDatabasePropSheet : public COstrelSheet {
public:
    CDatabasePropSheet();
    void Attach(COstrelDoc *doc, int database);
    CRefTypesPropPage &RefTypesPage() { return m_refTypes; }
    int TagsPageCount() const { return static_cast<int>(m_tags.size()); }
    CTagsPropPage &TagsPage(int index) { return *m_tags[static_cast<size_t>(index)]; }
    void AddTagsPage();
    void AddTagsPages();
    // Removes the page of reference type `refType` (from 1); later pages move up.
    void RemoveTagsPage(int refType);
    void RemoveAllTagsPages();
    // "<label> Tags" for reference type `refType` (from 1).
    void SetTagsPageTitle(int refType);
    // The sample-record preview under the pages: shown or hidden, and what it shows.
    void ShowPreviewPane(bool show);
    void ShowPreview(const CTagPosition &pos);
    CPreviewEdit &PreviewPane() { return m_preview; }

protected:
    // With the preview shown, its pane takes the lower third of the sheet.
    int PagesHeight(int cx, int cy) override;

private:
    COstrelDoc *m_doc = nullptr;
    CPreviewEdit m_preview;
    bool m_previewShown = false;
    int m_database = 0;
    CRefTypesPropPage m_refTypes{1};
    std::vector<std::unique_ptr<CTagsPropPage>> m_tags;
};

class COstrelView : public CView {
    VL_DECLARE_DYNCREATE(COstrelView)
public:
    COstrelDoc *Doc() const { return static_cast<COstrelDoc *>(GetDocument()); }
    CServicePropSheet &Sheet() { return m_sheet; }
    void OnInitialUpdate() override;
    void OnUpdate(CView *sender, LPARAM hint, CObject *hintObj) override;
    void OnActivateView(BOOL activate, CView *activateView, CView *deactiveView) override;

protected:
    COstrelView();
    void OnSize(UINT type, int cx, int cy) override;

private:
    CServicePropSheet m_sheet;
};

// The filter view prints the filter report (with the database of the Databases
// page's current row), one fixed-pitch page after another.
class COstrelCapView : public COstrelView {
    VL_DECLARE_DYNCREATE(COstrelCapView)
public:
    COstrelCapView();
    // Print and Print Preview work from the Databases page only.
    bool CanPrint();
    BOOL OnPreparePrinting(CPrintInfo *info) override;
    void OnBeginPrinting(CDC *dc, CPrintInfo *info) override;
    void OnPrepareDC(CDC *dc, CPrintInfo *info) override;
    void OnPrint(CDC *dc, CPrintInfo *info) override;
    void OnEndPrinting(CDC *dc, CPrintInfo *info) override;

private:
    std::vector<OstrelReportLine> m_report;
    std::vector<std::string> m_rows;
    int m_columns = 80;
    int m_pageRows = 60;
    int m_lineHeight = 1;
    int m_lastPage = 0;
};

class COstrelDbView : public CView {
    VL_DECLARE_DYNCREATE(COstrelDbView)
public:
    COstrelDbView();
    COstrelDoc *Doc() const { return static_cast<COstrelDoc *>(GetDocument()); }
    CDatabasePropSheet &Sheet() { return m_sheet; }
    int Database() const { return m_database; }
    void SetDatabase(int database);
    void OnInitialUpdate() override;
    void OnUpdate(CView *sender, LPARAM hint, CObject *hintObj) override;
    void AddRefTypePage() { m_sheet.AddTagsPage(); }
    void RemoveRefTypePage(int refType) { m_sheet.RemoveTagsPage(refType); }

protected:
    void OnSize(UINT type, int cx, int cy) override;

private:
    void UpdateTitle();
    CDatabasePropSheet m_sheet;
    int m_database = 0;
};

// A filter or database window. The views set its title themselves and its
// minimum size (that of their whole sheet). A child window that opens while no
// other is open takes the maximized state of the last one closed ("Child Window
// Maximized").
class COstrelChildFrame : public CMDIChildWnd {
    VL_DECLARE_DYNCREATE(COstrelChildFrame)
public:
    void ActivateFrame(int cmd = -1) override;
    // The smallest size a person can give the frame (0 by 0 until a view sets it).
    void SetMinTrackSize(CSize size) { m_minTrack = size; }

protected:
    BOOL PreCreateWindow(CREATESTRUCT &cs) override;
    void OnDestroy() override;
    void OnGetMinMaxInfo(MINMAXINFO *info) override;

private:
    CSize m_minTrack{0, 0};
};

// The "Preview" setting: whether database windows show the sample-record preview.
bool IsPreviewOn();
void SetPreviewOn(bool on);

// Brings the filter window of `doc` forward with its Databases page.
void ShowFilterWindow(COstrelDoc *doc);
// Opens (or brings forward) the window of database `database` (from 1) of `doc`.
COstrelDbView *OpenDatabaseView(COstrelDoc *doc, int database);
// The text of the access pane for `doc`: empty for a writable filter, else
// "READ ONLY" or the maker's name.
std::string AccessPaneText(COstrelDoc *doc);
// The title of a database window: "<filter>:<database label> Database".
std::string DatabaseWindowTitle(COstrelDoc *doc, int database);
