// "Reference List Display" (command 40078): the user edits the four column layouts
// (Database, Retrieved, Imported, Duplicates) in a grid: row 0 numbers the columns,
// row 1 holds each column's header, row 2 its field chosen from the field labels of the
// generic reference type, and a hidden row 3 its width. Only the first n columns show,
// n being the column count (1 to 37). Save and OK store all four layouts and tell every
// list to reload its columns (0x8073).
//
// Ownership: modal, no parent; it owns its lists and the grid's definition for its life.
// Thread: user-interface thread.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "CColInfoLst.h"
#include "COGGrid.h"
#include "ui_dialog.h"

class IShellServices;
class TDBMDatabaseDef;

class CRefListGridWnd : public COGGridWnd {
public:
    static constexpr ROWCOL kColumns = 37;
    static constexpr ROWCOL kHeaderRow = 1, kFieldRow = 2, kWidthRow = 3;

    // Sets the grid up for a definition (the labels of its generic type's fields).
    void Init(const TDBMDatabaseDef &def, bool numbered);
    // The label shown for a field (with its number when field numbers are shown).
    std::string FieldLabel(int field) const;
    // The field whose label is the text, 0 for none.
    int FieldOfLabel(const std::string &label) const;
    void LoadList(const CColInfoLst &list, int count);
    void ReadList(CColInfoLst &list, int count);
    void ShowColumns(int count);
    void Renumber();

    BOOL OnValidateCell(ROWCOL row, ROWCOL col) override;
    void OnModifyCell(ROWCOL row, ROWCOL col) override;

private:
    const TDBMDatabaseDef *m_def = nullptr;
    bool m_numbered = false;
};

class CRefListSettingsDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 2350;
    static constexpr UINT kGridId = 2100, kCountId = 2101, kSpinId = 2102, kInsertId = 2104, kRemoveId = 2105,
                          kListId = 2106, kSaveId = 2107, kCopyAllId = 2108;
    // The lists in the order of the combo box.
    enum Which { kDatabase = 0, kRetrieved = 1, kImported = 2, kDuplicates = 3 };

    // activeListId: the id of the list window's active tab (the list edited first).
    // The services tell whether field numbers are shown (none: they are not).
    explicit CRefListSettingsDlg(uint16_t activeListId, const IShellServices *app = nullptr);
    ~CRefListSettingsDlg() override;
    static void RegisterTemplate();

    CRefListGridWnd &Grid() { return m_grid; }
    int GetCount() const { return m_count; }
    Which GetCurrent() const { return m_current; }
    const CColInfoLst &GetList(Which which) const { return m_lists[which]; }
    // Switches the edited list (what the combo box does).
    void SelectList(Which which);
    // The count typed into the edit (what its change does).
    void SetColumnCount(int count);
    void OnInsertColumn();
    void OnRemoveColumn();
    void OnCopyToAll(bool tell);
    void StoreAll();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    static uint16_t IdOf(Which which);
    static const char *LabelOf(Which which);
    void ReadBack();
    void LoadCurrent();

    uint16_t m_activeListId;
    const IShellServices *m_app;
    std::array<CColInfoLst, 4> m_lists;
    Which m_current = kDatabase;
    int m_count = 3;
    CRefListGridWnd m_grid;
};
