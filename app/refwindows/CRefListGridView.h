// CRefListGridView: the grid of one tab of the reference list window. It lists the
// references of one list id (an open database 1..15, or the result lists 253 Duplicates,
// 254 Imported, 255 Retrieved) in the list's order: column 1 the mark check box, the other
// columns the fields of the column layout. Rows are read only when drawn and only with
// the fields of the visible columns. The current reference goes to the views that share
// the document as an update hint (CGXGridHint: m_id kind 1 with m_dwParam the record
// number and m_nRow1 its database id, or kind 38 when no single reference is current).
//
// Ownership: the frame creates one view per tab; the view deletes itself with its window.
// Thread: user-interface thread.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "CColInfoLst.h"
#include "COGGrid.h"
#include "ShellServices.h"
#include "database/model/TDBMReference.h"

class CDBHDatabase;
class CDBHDatabaseList;
class CRefListGridFrame;
class CRefListGridView;
struct BibliographyRequest;

// What a grid view asks of the list frame that holds it; the frame implements it.
class IRefListGridHost {
public:
    virtual CRefListGridView *GetActiveGridView() const = 0;
    // The status-bar panes "Reference %d of %d" and "%d Marked".
    virtual void SetStatusCounts(int current, int rows, int marked) = 0;
    // The label of the tab that shows a list id; empty when no tab shows it.
    virtual std::string GetTabLabel(uint16_t id) = 0;
    // Posts a message to the frame (it runs after the view's current work).
    virtual void PostToFrame(UINT message, WPARAM wParam, LPARAM lParam) = 0;

protected:
    ~IRefListGridHost() = default;
};

class CRefListGridView : public COGGridView {
    VL_DECLARE_DYNCREATE(CRefListGridView)
public:
    static constexpr int kMarkColumnWidth = 25;

    CRefListGridView();
    ~CRefListGridView() override;
    // The services of the list's document; null without them.
    IShellServices *Services() const { return ShellServicesOf(GetDocument()); }

    uint16_t GetListId() const { return m_id; }
    bool IsCurrentTab() const { return m_currentTab; }

    void OnInitialUpdate() override;
    void OnUpdate(CView *sender, LPARAM hint, CObject *hintObj) override;
    void OnActivateView(BOOL activate, CView *activateView, CView *deactiveView) override;
    BOOL GetStyleRowCol(ROWCOL row, ROWCOL col, CGXStyle &style, GXModifyType mode = gxCopy) override;
    BOOL OnLButtonClickedRowCol(ROWCOL row, ROWCOL col, UINT flags, CPoint pt) override;
    BOOL OnLButtonDblClkRowCol(ROWCOL row, ROWCOL col, UINT flags, CPoint pt) override;
    BOOL OnRButtonClickedRowCol(ROWCOL row, ROWCOL col, UINT flags, CPoint pt) override;
    // The list's context menu at a point of the view; its commands go to the frame window
    // that is not a child (the main window), which routes them back to the active list.
    void ShowContextMenu(CPoint at);
    void OnMovedCurrentCell(ROWCOL row, ROWCOL col) override;
    BOOL ProcessKeys(UINT message, UINT key, UINT repeat, UINT flags) override;
    BOOL StoreColWidth(ROWCOL col, int width) override;
    // Printing the list itself: no mark column, the field columns shared out by their kind
    // (1 unit for Ref IDs and dates, 8 for free text, 3 for the rest); the screen widths
    // come back afterwards.
    void OnBeginPrinting(CDC *dc, CPrintInfo *info) override;
    void OnEndPrinting(CDC *dc, CPrintInfo *info) override;
    void OnUserColWidthChanged(ROWCOL col) override;

    // ---- the current reference ----
    void ShowReferenceAtRow(int row, UINT hintKind);
    void ShowReferenceNow(int row, UINT hintKind);
    uint32_t GetCurrentRecord() const { return m_currentRecord; }
    int GetCurrentRow() const { return m_currentRow; }
    bool IsSingleRowSelected() const;
    // The selected data rows (1-based), the current row when nothing is selected.
    std::vector<int> GetSelectedDataRows() const;
    // Record numbers of the selected rows with the member id in the top 4 bits.
    std::vector<uint32_t> CollectSelectedRecords() const;
    void MoveCurrentRowDown() { MoveCurrentCell(GX_DOWN); }
    void MoveCurrentRowUp() { MoveCurrentCell(GX_UP); }

    // ---- sorting and marks ----
    // A click on a field column's header: sorts by it, reversing on a second click.
    void SortByColumn(ROWCOL col);
    void SortByMarks();
    void ToggleMarkAtRow(int row);
    void MarkAll();
    void ClearAllMarks();
    int GetMarkedCount() const { return m_markedCount; }
    int GetCachedRowCount() const { return m_rowCount; }
    const int32_t *GetSortOrder() const { return m_sortOrder; }
    const CColInfoLst &GetColumns() const { return m_columns; }
    int GetScrollTipField() const { return m_scrollTipField; }
    // The visible rows + 3, recomputed at every resize.
    int GetCacheLimit() const { return m_cacheLimit; }
    // References read to draw cells since the view was made (a measure for benchmarks).
    long GetRowReads() const { return m_rowReads; }

    // ---- clipboard and drag and drop ----
    // A data source with the selection: one reference in the reference format, or the
    // list format for several rows. Null when nothing could be read.
    std::shared_ptr<COleDataSource> RenderSelection();
    // The selection into a source: the list format and one line of text per reference,
    // with the references formatted by the clipboard style when asked (RTF, HTML, text).
    bool RenderSelectionTo(COleDataSource &source, bool formatted);
    BOOL Copy() override;
    // A drag of the selection carries what Copy puts on the clipboard; it does not start
    // while the docked editor holds unsaved changes.
    BOOL OnGridStartDrag() override;
    BOOL CacheDragData(COleDataSource &source, const CGXRangeList &ranges) override;
    DWORD QueryDropEffect(const COleDataObject &data, DWORD keyState);
    DWORD OnGridDragOver(COleDataObject *data, DWORD keyState, CPoint pt) override;
    BOOL OnGridDrop(COleDataObject *data, DWORD effect, CPoint pt) override;
    // Copies or moves the references of a data object into this view's database.
    BOOL DropReferences(const COleDataObject &data, DWORD effect);

    // ---- bibliographies (CRefListGridViewBibliography.cpp) ----
    // The bibliography set-up sheet, then the references printed, previewed or saved as
    // its destination says (0 printer, 1 preview, 2 file; -1 keeps the saved one).
    void GenerateBibliography(int destination = -1);
    void PrintBibliography() { GenerateBibliography(0); }
    void PreviewBibliography() { GenerateBibliography(1); }
    // Runs a bibliography of this list with a request (the sheet's, or a test's).
    void RunBibliography(const BibliographyRequest &request, int destination);

    // ---- commands ----
    void OnDelete();
    void OnExport();
    // True when the list was saved under a name of its own.
    bool OnSaveAs();
    // User message 0x8066 for this list's database: a temporary list with references
    // warns before it closes (Save As, Close or Cancel). False refuses the close.
    bool MayCloseDatabase();
    void OnConvertLinks();
    // The spelling check of every reference of the list in the docked editor, from the
    // first row down; each reference is saved after its check; Cancel stops the run.
    void OnSpellCheck();
    // Files dropped on the list attach to the current reference (into the repository when
    // it is on); at most 45 files a reference.
    void OnDropFiles(const std::vector<std::string> &paths);

    // The database the list shows (for a result list, the database behind it).
    CDBHDatabase *GetListDatabase() const;

protected:
    std::string GetItemText(int item, ROWCOL col) override;
    std::string GetColumnTitle(ROWCOL col) override;
    void OnTimer(UINT id) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;

private:
    void RegisterHandlers();
    void RegisterBibliographyHandlers();
    void RegisterLinkHandlers();
    void RegisterEditorHandlers();
    // The current reference in the tagged export form (empty when none can be read).
    std::string CurrentTaggedText();
    CRefListGridFrame *GetListFrame() const;
    IRefListGridHost *GetGridHost() const;
    bool IsActiveTabView() const;
    void LoadColumns();
    void ApplyWidths();
    void FitLastColumn();
    void SetRowCountLocked(int rows);
    void RereadCounts();
    // Reads the row's reference with the request of the visible columns (null on failure).
    const TDBMReference *ReadRow(int item);
    std::string FieldText(const TDBMReference &ref, int field, int kind);
    void RememberDrawn(uint32_t record);
    bool IsRecentlyDrawn(uint32_t record) const;
    bool IsOnScreen(uint32_t record);
    void OnReferenceChanged(WPARAM sender);
    void OnRecordAdded(WPARAM wParam, LPARAM record);
    void OnRecordDeleted(WPARAM wParam, LPARAM record);
    void OnRecordUpdated(WPARAM wParam, LPARAM record);
    // A stored reference moved in the list's order: the current row follows the reference
    // the docked views show, so that the highlight and the pane agree.
    void FollowCurrentRecord();
    void ReselectAfterCountChange();
    void SendHint(UINT kind, uint32_t record, uint16_t databaseId);
    void UpdateStatusPanes();

    uint16_t m_id = 0;
    bool m_activated = false;
    bool m_currentTab = false;
    uint64_t m_rowChangeTime = 0;
    int m_currentRow = -1;
    int m_rowCount = 0;
    int m_markedCount = 0;
    CColInfoLst m_columns;
    TDBMRefRequest m_request;
    int32_t m_sortOrder[6] = {0, 0, 0, 0, 0, 0};
    int m_firstSortField = -1;
    bool m_layoutChanged = false;
    bool m_firstSize = true;
    uint32_t m_currentRecord = 0;
    int m_scrollTipField = 4;
    int m_cacheLimit = 0;
    std::deque<uint32_t> m_recentlyDrawn;
    std::vector<uint32_t> m_dragList;
    TDBMReference m_rowRef;
    int m_rowRefItem = -1;
    bool m_rowRefOk = false;
    long m_rowReads = 0;
};
