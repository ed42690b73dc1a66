// The "Customize Field Search List" dialog: a grid of the chosen fields (generic label,
// the label the user gives it and its shortcut letter) with buttons to add, remove and
// move fields and to go back to the defaults; OK checks every row and saves the list
// under "Retrieval\Custom". The "Add Field" dialog offers the fields not in the list.
//
// Ownership: the caller owns the dialogs; the dialog owns its field map. User-interface
// thread only.
#pragma once

#include <memory>
#include <vector>

#include "CCustomRefFieldsMap.h"
#include "ui_dialog.h"
#include "ui_gridwnd.h"

class CExcludedCustomFields : public CDialog {
public:
    static constexpr UINT kTemplateId = 4111;
    static constexpr UINT kList = 1005;

    CExcludedCustomFields(CCustomRefFieldsMap &map, CWnd *parent = nullptr);
    static void RegisterTemplate();
    BOOL OnInitDialog() override;
    void OnOK() override;
    CFieldInfo *GetChoice() const { return m_choice; }

private:
    CCustomRefFieldsMap &m_map;
    std::vector<CFieldInfo *> m_items;
    CFieldInfo *m_choice = nullptr;
};

class CCustomFieldsDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 4110;
    static constexpr UINT kGrid = 2100, kAdd = 1009, kRemove = 1010, kUp = 1007, kDown = 1008,
                          kDefault = 1011;

    CCustomFieldsDlg(const TDBMDatabaseDef *def, bool showNumbers, CWnd *parent = nullptr);
    ~CCustomFieldsDlg() override;
    static void RegisterTemplate();
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnAdd();
    void OnRemove();
    void OnMove(int delta);
    void OnDefault();
    CGXGridWnd &Grid() { return *m_grid; }
    CCustomRefFieldsMap &Map() { return m_map; }
    // The choices in row order (row i + 1).
    const std::vector<CFieldInfo *> &Rows() const { return m_rows; }

private:
    void Fill(unsigned currentRow);
    void TakeGridTexts();
    void UpdateButtons();

    CCustomRefFieldsMap m_map;
    std::unique_ptr<CGXGridWnd> m_grid;
    std::vector<CFieldInfo *> m_rows;
};
