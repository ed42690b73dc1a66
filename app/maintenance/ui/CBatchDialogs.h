// The batch dialogs of Tools > Batch Operations: "Batch Duplicate Search" (every
// reference of a reference-ID range checked for duplicates, the groups found shown in
// the Duplicates list), "Batch Keyword Scan" (keywords of the database's keyword list
// added where chosen free-text fields name them) and "Batch Keyword List Sort" (each
// reference's keywords put in order). The work itself is BatchOps'; the dialogs pick
// the database and the range, show the progress and report the result.
//
// The program's windows are reached through CBatchHooks: list updates are off while a
// batch runs and the windows hear of changed references afterwards.
//
// Ownership: the caller owns the dialog, the hooks and the open-database list.
// Thread: user-interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui_dialog.h"

class CDBHDatabaseList;
class TDBMDataBase;

namespace batchdlg {
inline constexpr UINT kDupTemplateId = 14600;
inline constexpr UINT kProcessTemplateId = 14792;
inline constexpr UINT kScanTemplateId = 14506;
// Batch duplicate search.
inline constexpr UINT kDupSource = 1007, kDupScope = 14777, kDupStart = 1002, kDupEnd = 1003;
inline constexpr UINT kDupProgress = 1004, kDupRefId = 1005, kDupChecked = 1008, kDupFound = 1006;
inline constexpr UINT kDupSearch = 1001, kDupOptions = 1000;
// Batch process and keyword scan.
inline constexpr UINT kDatabase = 14819, kStart = 14822, kEnd = 14824, kProgress = 14826, kStatus = 14828;
inline constexpr UINT kFields = 14750;
inline constexpr UINT kHelp = 57670;
} // namespace batchdlg

struct CBatchHooks {
    // Switches the reference lists' updates off (false) and on again (true).
    std::function<void(bool)> enableListUpdates;
    // After a run that changed references.
    std::function<void()> referencesChanged;
    // View > Field Numbers.
    std::function<bool()> showFieldNumbers;
    // Shows the Duplicates list after a duplicate search found groups; false when the
    // list could not be shown.
    std::function<bool()> showDuplicates;
    // Removes the Duplicates tab (before a new search fills it).
    std::function<void()> removeDuplicates;
    // The Duplicate Check page of the options (the search's Options button).
    std::function<void()> duplicateOptions;
    // "ReferenceList" / "BatchKeywordScanFields".
    std::function<std::string()> readScanFields;
    std::function<void(const std::string &)> writeScanFields;
};

// Makes the groups of a batch duplicate search the hits of the Duplicates results
// (list 253) of database `dbId`, replacing earlier hits. Answers the first reference
// of each group: the ones the Duplicates list keeps unmarked. Nothing happens (and
// nothing is answered) when the database is not open.
std::vector<uint32_t> FillDuplicateResults(CDBHDatabaseList &list, int dbId,
                                           const std::vector<std::vector<uint32_t>> &groups);

// The common dialog of the keyword batches: database, reference range, progress.
class CBatchProcessDlg : public CDialog {
public:
    CBatchProcessDlg(CDBHDatabaseList &list, CBatchHooks hooks, CWnd *parent = nullptr,
                     UINT templateId = batchdlg::kProcessTemplateId);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    // The database the combo box shows (null when none).
    TDBMDataBase *SelectedDatabase() const;

protected:
    // The operation of one run over the range.
    virtual std::function<int(TDBMDataBase &, class TDBMReference &)> MakeOperation() = 0;
    // Before a run: false keeps the dialog open (a scan without fields).
    virtual bool PrepareRun() { return true; }
    virtual void OnDatabaseChanged() {}
    void SetRunning(bool running);

    CDBHDatabaseList &m_list;
    CBatchHooks m_hooks;

private:
    void FillDatabases();
    void OnSelChangeDatabase();
    bool m_running = false;
    bool m_cancelPressed = false;
};

class CBatchKwScanDlg : public CBatchProcessDlg {
public:
    CBatchKwScanDlg(CDBHDatabaseList &list, CBatchHooks hooks, CWnd *parent = nullptr);
    // The free-text fields listed (field numbers, in list order).
    const std::vector<int> &ListedFields() const { return m_fields; }

protected:
    std::function<int(TDBMDataBase &, TDBMReference &)> MakeOperation() override;
    bool PrepareRun() override;
    void OnDatabaseChanged() override;

private:
    void UpdateScanButton();
    std::vector<int> CheckedFields() const;
    std::vector<int> m_fields;
};

class CBatchKwListSortDlg : public CBatchProcessDlg {
public:
    CBatchKwListSortDlg(CDBHDatabaseList &list, CBatchHooks hooks, CWnd *parent = nullptr);
    BOOL OnInitDialog() override;

protected:
    std::function<int(TDBMDataBase &, TDBMReference &)> MakeOperation() override;
};

class CDupCheckBatchDlg : public CDialog {
public:
    CDupCheckBatchDlg(CDBHDatabaseList &list, CBatchHooks hooks, CWnd *parent = nullptr);

    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnSearch();
    int DuplicatesFound() const { return m_found; }

private:
    void OnSelChangeSource();
    void SetRunning(bool running);
    uint16_t SelectedId() const;

    CDBHDatabaseList &m_list;
    CBatchHooks m_hooks;
    bool m_running = false;
    bool m_cancelPressed = false;
    int m_found = 0;
};
