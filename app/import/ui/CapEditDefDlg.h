// The filter definition dialogs: CCapEditDefDlg (dialog 6003 "Filter") shows, for each of
// the filter's database definitions and reference types, every tag's inclusion, label and
// destination field in a grid (CCapDefTagGrid), saves the filter in place or under a new
// name, opens the filter's properties (CCapDefPropertiesDlg, dialog 6002) and starts the
// filter editing program on the filter ("Advanced...").
//
// Contract: DoModal answers IDOK (saved or closed), IDCANCEL (cancelled, or a save or the
// opening failed after its message) or 1101 (saved under the new path GetFilterPath).
// A failed save leaves the filter file as it was. User-interface thread.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "CapModel.h"
#include "database/model/TDBMDataBase.h"
#include "ui_dialog.h"
#include "ui_gridwnd.h"

class TDBMDataBase;

// The tag grid: header row, one row per tag of the shown reference type, the "Common
// Tags" row and one row per common tag. Columns: 0 number, 1 include, 2 tag text
// (carriage returns shown as pilcrows, spaces as middle dots), 3 destination field.
class CCapDefTagGrid : public CGXGridWnd {
public:
    CCapDefTagGrid(CCapService &filter, TDBMDataBase *db);
    void Load(int database, int refType);
    // Writes the grid back into the filter when it was modified.
    void CommitEdits();
    bool IsModified() const { return m_modified; }
    // Column 1 of every tag row to "1" or "0".
    void SetAllIncluded(bool on);
    // A person's change of one cell (the grid's editing ends here); false when refused.
    bool UserSetCell(int row, int col, const std::string &value);
    int RowCount() const;
    std::string CellText(int row, int col) const;

    // Tag text as the grid shows it and back.
    static std::string ToDisplay(const std::string &tag);
    static std::string FromDisplay(const std::string &shown);

private:
    CCapTagInfo *InfoOfRow(int row) const;
    void BuildDestinations();
    std::string DestinationText(int field) const;
    int FieldOfText(const std::string &text) const;

    CCapService &m_filter;
    TDBMDataBase *m_db;
    int m_database = -1;
    int m_refType = -1;
    int m_commonRow = 0;
    bool m_modified = false;
    std::map<std::string, int> m_fieldOfText;
    std::map<int, std::string> m_textOfField;
};

class CCapEditDefDlg : public CDialog {
public:
    CCapEditDefDlg(std::string filterPath, TDBMDataBase *db, CWnd *parent = nullptr);
    ~CCapEditDefDlg() override;
    static void RegisterTemplates();

    std::intptr_t DoModal() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    const std::string &GetFilterPath() const { return m_path; }
    CCapService &Filter() { return *m_filter; }
    CCapDefTagGrid *Grid() { return m_grid.get(); }

private:
    int Open();
    void FillRefTypes();
    void OnDataSource();
    void OnRefType();
    void OnSaveAs();
    int SaveTo(const std::string &path, bool asNew);
    void StampUserName();
    void OnAdvanced();
    void Fail(const std::string &text);

    std::string m_path;
    std::string m_caption;
    std::string m_fileName;
    std::unique_ptr<CCapService> m_filter;
    std::unique_ptr<TDBMDataBase> m_ownDb;
    TDBMDataBase *m_db;
    std::unique_ptr<CCapDefTagGrid> m_grid;
    int m_database = 0;
    int m_refType = 0;
    int m_openError = 0;
};

class CCapDefPropertiesDlg : public CDialog {
public:
    CCapDefPropertiesDlg(CCapService &filter, CWnd *parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
    // "2.01" for 201, ".05" for 5.
    static std::string VersionText(int version);

private:
    CCapService &m_filter;
    std::string m_service;
    std::string m_description;
};
