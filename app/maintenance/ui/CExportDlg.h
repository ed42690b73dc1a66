// "Export References": the references of one database (the highlighted rows of its
// list, the marked or unmarked ones, or all of them) written to a new text file in
// one of the five export formats, with a progress bar and Cancel. An existing file is
// never overwritten. The last file, format and reference choice are remembered.
//
// Ownership: the caller owns the dialog and the open-database list.
// Thread: user-interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui_dialog.h"

class CDBHDatabaseList;

namespace exportdlg {
inline constexpr UINT kTemplateId = 14507;
inline constexpr UINT kFileName = 14760, kBrowse = 14731, kProgress = 14765, kRefId = 14767;
// Radio buttons of the formats 0 to 4 and of the reference choices 0 to 3.
inline constexpr UINT kFormats[5] = {14761, 14762, 14829, 14830, 14831};
inline constexpr UINT kChoices[4] = {14756, 14757, 14758, 14759};
} // namespace exportdlg

// The remembered choices ("ReferenceList": "ExportFileName", "ExportOutputFormat",
// "ExportReferenceOption").
struct CExportSettings {
    std::string fileName;
    int format = 0;
    int referenceOption = 0;
};

struct CExportHooks {
    std::function<CExportSettings()> read;
    std::function<void(const CExportSettings &)> write;
};

class CExportDlg : public CDialog {
public:
    // `highlighted`: the list positions of the rows selected in the database's tab.
    CExportDlg(CDBHDatabaseList &list, uint16_t databaseId, std::vector<int> highlighted, CExportHooks hooks,
               CWnd *parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // The record numbers a reference choice exports, in list order.
    std::vector<uint32_t> RecordsOf(int choice) const;

private:
    void OnBrowse();
    void EnableControls(bool running);
    int CheckedIndex(const UINT *ids, int count) const;

    CDBHDatabaseList &m_list;
    uint16_t m_id;
    std::vector<int> m_highlighted;
    CExportHooks m_hooks;
    CExportSettings m_settings;
    bool m_running = false;
    bool m_cancelPressed = false;
};
