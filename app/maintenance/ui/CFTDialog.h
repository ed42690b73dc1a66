// "Field and Type Edit": the reference types of a database (one grid row each: included box
// and name) and the fields of the type chosen there (generic label, mandatory and included
// boxes and the type's own label, in the type's field order). Edits go to a working copy of
// the definition; OK, "Set Default" and the rules below write it into the database, and
// "Set Default" also into the user's default definition file, which "Get Default" reads back
// (or the built-in definition instead). Failures of those writes and reads are told.
//
// Rules the grids keep: the generic type (33) cannot be excluded, renamed or edited; a
// mandatory field is always included; fields 1 and 2 stay mandatory; names and labels are 1
// to 255 characters and unique within their list (case not matched).
//
// Ownership: the dialog owns its grids and both definitions it makes; the caller owns the
// database. Thread: user-interface thread.
#pragma once

#include "ui_dialog.h"
#include "ui_gridwnd.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CFTDialog;
class TDBMDataBase;
class TDBMDatabaseDef;

class CRefTypeGridWnd : public CGXGridWnd {
public:
    explicit CRefTypeGridWnd(CFTDialog &dlg) : m_dlg(dlg) {}
    void OnMovedCurrentCell(ROWCOL row, ROWCOL col) override;
    void OnModifyCell(ROWCOL row, ROWCOL col) override;
    BOOL OnValidateCell(ROWCOL row, ROWCOL col) override;
    bool m_modified = false;

private:
    CFTDialog &m_dlg;
};

class CFieldLabelGridWnd : public CGXGridWnd {
public:
    explicit CFieldLabelGridWnd(CFTDialog &dlg) : m_dlg(dlg) {}
    void OnModifyCell(ROWCOL row, ROWCOL col) override;
    BOOL OnValidateCell(ROWCOL row, ROWCOL col) override;
    // A person drags row `from` to the place of row `to`; the rows between move up or down.
    void MoveRow(ROWCOL from, ROWCOL to);
    bool m_modified = false;
    int m_type = 0;

private:
    CFTDialog &m_dlg;
};

class CFTDialog : public CDialog {
public:
    static constexpr UINT kTemplateId = 14000;
    static constexpr UINT kTypeGrid = 14202, kFieldGrid = 14203, kIncludeTypes = 14204, kExcludeTypes = 14205;
    static constexpr UINT kIncludeFields = 14206, kExcludeFields = 14207, kTypeCombo = 14218;
    static constexpr UINT kDefaultName = 14220, kUpdateAllTypes = 14219, kSetDefault = 3, kGetDefault = 14222;
    static constexpr UINT kPickTemplate = 14003, kPickUser = 14224, kPickStandard = 14223;
    static constexpr UINT kCopy = 14201, kCopyTemplate = 14001, kCopySource = 14211, kCopyTarget = 14212;
    // Grid columns.
    static constexpr ROWCOL kTypeNumberCol = 0, kTypeIncludedCol = 1, kTypeNameCol = 2;
    static constexpr ROWCOL kGenericCol = 0, kMandatoryCol = 1, kIncludedCol = 2, kLabelCol = 3;
    // The colour of labels that differ from the last applied state.
    static constexpr COLORREF kChangedColour = 0xFF0000; // blue (BGR)

    // `defaultDefinition` is the user's "Default.def"; `showNumbers` shows field numbers.
    CFTDialog(TDBMDataBase &db, std::string defaultDefinition, bool showNumbers = false,
              CWnd *parent = nullptr);
    ~CFTDialog() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnTimer(UINT id) override;

    CRefTypeGridWnd &TypeGrid() { return m_typeGrid; }
    CFieldLabelGridWnd &FieldGrid() { return m_fieldGrid; }
    TDBMDatabaseDef &Working() { return *m_working; }
    // How "Copy..." finds a database the program holds open (null: none is); a database it
    // does not find is opened for the copy and closed again.
    using OpenDatabaseFinder = std::function<TDBMDataBase *(const std::string &basePath)>;
    void SetOpenDatabaseFinder(OpenDatabaseFinder finder) { m_findOpen = std::move(finder); }
    bool IsModified() const { return m_modified; }

    // Grid callbacks.
    void OnTypeRowMoved(ROWCOL row);
    void OnTypeCellChanged(ROWCOL row, ROWCOL col);
    void OnFieldCellChanged(ROWCOL row, ROWCOL col);
    bool ValidateTypeName(ROWCOL row, const std::string &name);
    bool ValidateFieldLabel(ROWCOL row, const std::string &label);

    // Timer 1: a renamed type's row waits this long after the edit before it moves to its
    // place in name order.
    static constexpr UINT kMoveTimer = 1, kMoveTickMs = 100, kMoveDelayMs = 300;
    // Moves the renamed type's row to its place in name order now; the current row follows.
    void MoveRenamedType();

protected:
    // After the dialog's controls followed a new size, the grids' columns fill them again.
    LRESULT OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void FitColumns();
    void FillCombo(const TDBMDatabaseDef &def);
    void FillComboBox();
    void FillTypeGrid();
    void FillFieldGrid(int type, const TDBMDatabaseDef &def);
    void StoreGrids();
    int Apply(bool save);
    void IncludeTypes(bool include);
    void IncludeFields(bool include);
    void OnSetDefault();
    void OnGetDefault();
    void OnUpdateAllTypes();
    void OnCopy();
    int TypeOfRow(ROWCOL row);
    void Tell(const std::string &what, int code);

    TDBMDataBase &m_db;
    OpenDatabaseFinder m_findOpen;
    std::string m_defaultDefinition;
    bool m_showNumbers;
    CRefTypeGridWnd m_typeGrid;
    CFieldLabelGridWnd m_fieldGrid;
    std::unique_ptr<TDBMDatabaseDef> m_working, m_reference;
    std::vector<std::pair<std::string, int>> m_combo; // name and type number, in combo order
    ROWCOL m_typeRow = 0;
    ROWCOL m_renamedRow = 0;       // the row of a renamed type waiting to move (0: none)
    std::uint64_t m_renamedAt = 0; // clock time of that rename
    bool m_modified = false;
    bool m_filling = false;
};
