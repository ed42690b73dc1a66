// The sort order dialogs. CDBSortGeneric ("Database Sort Order") edits a three-key sort
// order: six words, field and ascending flag for each key (field 0: no key, allowed for the
// second and third). With a database set, OK stores the order in it; without,
// it edits the program-wide defaults for new databases. CDBSortRebuildDlg adds the check box
// "Try to rebuild the database sort order": while it is checked the keys are left as given.
//
// Ownership: the caller owns the dialogs; the database (if any) is not owned.
// Thread: user-interface thread.
#pragma once

#include "ui_dialog.h"

#include <cstdint>

class TDBMDataBase;

namespace dbsort {
inline constexpr UINT kField1 = 1048, kField2 = 1051, kField3 = 1057;
inline constexpr UINT kAsc1 = 1049, kDesc1 = 1050, kAsc2 = 1052, kDesc2 = 1053, kAsc3 = 1058, kDesc3 = 1059;
inline constexpr UINT kGroupDefault = 1060, kGroupSortBy = 1061, kGroupThen1 = 1062, kGroupThen2 = 1063;
inline constexpr UINT kTryRebuild = 14805;
inline constexpr int kFields = 37;
inline constexpr int kGenericType = 33;
} // namespace dbsort

// The defaults new databases take: the sort order and the text sort.
struct CDBSortDefaults {
    int32_t order[6] = {4, 1, 5, 1, 0, 1};
    uint16_t textSortType = 0;
    uint16_t language = 0;
};
// The program-wide defaults (the shell loads them from and saves them to its settings).
CDBSortDefaults &DatabaseSortDefaults();

class CDBSortGeneric : public CDialog {
public:
    static constexpr UINT kTemplateId = 14790;

    explicit CDBSortGeneric(CWnd *parent = nullptr);

    // Copies the database's order, or the program-wide default order without a database.
    void LoadSortOrder();
    void SetDatabase(TDBMDataBase *db) { m_db = db; }
    TDBMDataBase *GetDatabase() const { return m_db; }

    virtual void FillSortFieldLists();
    virtual void ShowSortSettings();
    virtual void ReadSortSettings();

    BOOL OnInitDialog() override;
    void OnOK() override;

    int32_t m_sortOrder[6] = {4, 1, 5, 1, 0, 1};
    // Field labels with their numbers (the View > Field Numbers option).
    bool m_numbered = false;

protected:
    CDBSortGeneric(UINT templateId, CWnd *parent);
    TDBMDataBase *m_db = nullptr;
};

class CDBSortRebuildDlg : public CDBSortGeneric {
public:
    static constexpr UINT kTemplateId = 14791;

    explicit CDBSortRebuildDlg(CWnd *parent = nullptr);

    void ShowSortSettings() override;
    void ReadSortSettings() override;

    // "Try to rebuild the database sort order" (checked: the rebuild keeps the order it finds).
    int m_tryRebuild = 1;

private:
    void EnableSortControls(bool enable);
};
