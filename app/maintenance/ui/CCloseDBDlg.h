// "Close Database": one entry per open database; closes the chosen one or all of
// them, or makes the chosen one current. The closing itself belongs to the program
// (it asks every window first); the dialog reaches it through CCloseDBOps.
//
// An entry leaves the list only when its database really closed: a window may refuse
// (a temporary list the user keeps, unsaved edits).
//
// Ownership: the caller owns the dialog and the operations. Thread: user-interface thread.
#pragma once

#include "ui_dialog.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace closedb {
inline constexpr UINT kTemplateId = 1100;
inline constexpr UINT kListId = 1110;
inline constexpr UINT kCloseId = 1111;
inline constexpr UINT kActivateId = 1112;
inline constexpr UINT kCloseAllId = 1113;
inline constexpr UINT kHelpId = 57670;
inline constexpr int kNothingLeft = -1; // the dialog's result when no database is left open
inline constexpr int kActivated = 0;
} // namespace closedb

struct CCloseDBEntry {
    uint16_t id = 0;
    std::string name;
};

struct CCloseDBOps {
    // The open databases in the open-database list's order.
    std::function<std::vector<CCloseDBEntry>()> listOpen;
    std::function<uint16_t()> currentId;
    // Asks the windows and closes one database (they may refuse).
    std::function<void(uint16_t)> closeOne;
    // Closes every database; false when a window refused.
    std::function<bool()> closeAll;
    // Makes the database current and tells the windows to show it.
    std::function<void(uint16_t)> activate;
};

class CCloseDBDlg : public CDialog {
public:
    explicit CCloseDBDlg(CCloseDBOps ops, CWnd *parent = nullptr);

    // Closes the database of this id as the Close Database button would, without
    // the dialog being shown. 0 when the id is not listed.
    int SelectDatabase(uint16_t id);

    // The listed entries (for callers that run the dialog hidden).
    const std::vector<CCloseDBEntry> &Entries() const { return m_entries; }
    int Selected() const { return m_sel; }

    BOOL OnInitDialog() override;
    void OnCloseDatabase();
    void OnCloseAll();
    void OnActivate();

private:
    bool IsOpen(uint16_t id) const;
    void SetSelection(int index);
    void SyncSelectionFromList();

    CCloseDBOps m_ops;
    std::vector<CCloseDBEntry> m_entries;
    int m_sel = -1;
};
