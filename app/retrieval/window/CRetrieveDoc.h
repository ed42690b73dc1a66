// CRetrieveDoc: the document of the one retrieval window. It holds the search grid's
// cells (15 lines of connector, field, parameter and hit count), the field list of the
// field cells, the online service in online mode, the parameter template a service
// imposes and the histories of the last searches. It implements the grid's editing
// commands, running a search (CRetrieveDocSearch.cpp), the history and strategy commands
// (CRetrieveDocHistory.cpp) and the parameter text aids (CRetrieveDocAids.cpp).
//
// Contract: the document owns its cell store, field list, service, template and
// histories; the view shows the cell store (so cells survive the view). Search databases
// made for online searches are recorded and deleted by DeleteSearchTempDatabases. Every
// message goes through ShowRetrievalError or the prompt provider. User-interface thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "COnLineService.h"
#include "CRETRetrievalString.h"
#include "maintenance/ui/OnlineSearchState.h"
#include "ui_docview.h"
#include "ui_grid.h"

class CDBHDatabase;
class CDBHDatabaseList;
class CFieldTypeList;
class CRetrieveFrame;
class CRetrieveView;
class TDBMDataBase;
class TRTEResultType;

// One line of the grid as the engine takes it.
struct CRetSearchLine {
    int connector = 2; // 1 AND, 2 OR, 3 NOT
    int kind = 0;      // 0 online field, 1 group, 2 generic field
    int code = 0;
    std::string text;
};

class CRetrieveDoc : public CDocument, private COnlineSearchProbe {
    VL_DECLARE_DYNCREATE(CRetrieveDoc)
public:
    CRetrieveDoc();
    ~CRetrieveDoc() override;

    BOOL SaveModified() override { return TRUE; }

    // ---- cells ----
    CGXGridParam &GridParam() { return m_param; }
    // The grid the cells are shown in: the view when there is one, else the bare model.
    CGXGridCore &Grid();
    void AttachView(CRetrieveView *view);
    CRetrieveView *GetView() const { return m_view; }
    CRetrieveFrame *GetFrame() const;
    std::string GetCellValue(unsigned row, unsigned col);
    // The plain text of a cell trimmed on both sides.
    std::string GetCellPlain(unsigned row, unsigned col);
    void SetCellValue(unsigned row, unsigned col, const std::string &value);
    void SetCellEditable(unsigned row, unsigned col, bool editable);
    bool IsCellReadOnly(unsigned row, unsigned col);
    void SetEmphasis(unsigned row, bool on);
    bool GetEmphasis(unsigned row);
    bool IsLineEmpty(unsigned row);
    const std::string &OrText() const { return m_or; }
    const std::string &AndText() const { return m_and; }
    const std::string &NotText() const { return m_not; }
    std::string ConnectorText(int code) const;
    int ConnectorCode(const std::string &text) const;

    // ---- field list and database ----
    CFieldTypeList &GetFieldList() { return *m_fields; }
    void ReloadFieldList();
    // The database chosen in the frame's combo box (the current database until chosen).
    uint16_t GetSelectedDatabaseId() const;
    void SetSelectedDatabaseId(uint16_t id) { m_selectedId = id; }
    TDBMDataBase *GetSelectedDatabase() const;

    // ---- online service ----
    COnLineService *GetOnlineService() const { return m_service.get(); }
    bool IsOnlineMode() const { return m_service != nullptr; }
    bool SetOnlineService(const std::string &name, TDBMDataBase *db);
    bool ClearOnlineService();
    bool IsOnlineSearchBusy(bool showMessage);
    int GetOnlineSearchDatabaseId() const;

    // ---- parameter template ----
    void SetParameterTemplate(std::unique_ptr<std::vector<CRTEParameterTemplate>> tpl);
    void ApplyParameterTemplate();
    void ClearParameterTemplate();
    bool IsTemplateMode() const { return m_templateMode != 0; }
    CRETLastRetList &GetCurrentHistory() { return m_templateMode ? m_templateHistory : m_freeHistory; }

    // ---- commands ----
    void OnStartSearch();
    void OnStrategyFiles();
    void OnInsertParameter();
    void OnDeleteParameter();
    void OnClearAll();
    void OnPreviousSearch();
    void OnLastSearches();
    void LoadHistoryEntry(int position);
    bool IsBusy() const { return m_busy != 0; }

    // ---- search run ----
    bool CheckSearchLines(int &lastRow);
    bool ParseSearchLines();
    bool ReadSearchLine(int row, CRetSearchLine &line, CRETRetrievalString *history);
    bool BuildRetrieval();
    bool RunRetrieval();
    void ShowHitCounts();
    void ShowEngineError(int code);
    // Shows the hits of a line in the reference list window (Results cell).
    void ShowLineHits(int line);
    int GetLineCount() const { return m_lineCount; }
    TRTEResultType &Driver();
    CDBHDatabase *CreateSearchDatabase();

    // ---- messages ----
    void ShowRetrievalError(const std::string &text);
    const std::string &GetLastError() const { return m_lastError; }
    void RefreshSettings(int code);
    void FillDatabaseList();
    int RefreshDatabaseList(int code);

    // ---- parameter text aids ----
    void InsertSubParameterConnector(int type);
    void ChooseParameterValue();
    // The term around the caret of the current cell.
    std::string GetCurrentCellTerm();

private:
    // Closing every database asks this while the window exists.
    bool IsOnlineSearchRunning() const override;
    void LayTemplateLine(int i, const CRTEParameterTemplate &t);
    void RedrawAll();
    CDBHDatabaseList *List() const;

    CGXGridParam m_param;
    std::unique_ptr<CGXGridCore> m_model;
    CRetrieveView *m_view = nullptr;
    std::string m_or = "OR", m_and = "AND", m_not = "NOT";
    std::unique_ptr<CFieldTypeList> m_fields;
    std::unique_ptr<TRTEResultType> m_driver;
    CDBHDatabaseList *m_driverList = nullptr;
    int m_lineCount = 0;
    int m_busy = 0;
    std::unique_ptr<COnLineService> m_service;
    int m_templateMode = 0;
    std::unique_ptr<std::vector<CRTEParameterTemplate>> m_template;
    CRETLastRetList m_templateHistory{10};
    CRETLastRetList m_freeHistory{10};
    uint16_t m_selectedId = 0xFFFF;
    std::string m_lastError;
    COnlineSearchProbeRegistration m_probeRegistration{*this};
};

// Finds the retrieval document (the first document of the retrieval template), or null.
CRetrieveDoc *GetRetrieveDoc();
// Deletes every search database this run made (their files); called at exit.
void DeleteSearchTempDatabases();
// The paths (without extension) of the search databases made so far.
const std::vector<std::string> &GetSearchTempDatabases();
