// "Rebuild Database": the user names a native database that is not open, confirms, and the
// rebuild worker makes it anew while the dialog shows the progress, the counts and the report
// of what was fixed. When the user chose a sort order (the sort dialog's "Try to rebuild the
// database sort order" unchecked), the sort-order index is rebuilt with it afterwards; a
// failure of that step is reported too, never hidden behind the rebuild's success.
//
// Ownership: the caller owns the dialog; the dialog owns its worker and sort dialog; the
// database list (may be null) is not owned. Thread: user-interface thread.
#pragma once

#include "ui_dialog.h"

#include <memory>
#include <string>

class CDBHDatabaseList;
class CDBSortRebuildDlg;
class TZorlDBRebuilder;
class TZorlDataBase;

namespace rebuilddlg {
inline constexpr UINT kTemplateId = 5500;
inline constexpr UINT kInfoTemplateId = 5501;
inline constexpr UINT kPathId = 1001, kBrowseId = 1002, kRebuildId = 1008, kSortOrderId = 1017;
inline constexpr UINT kProgressId = 1000, kRebuiltId = 1010, kDeletedId = 1011, kReportId = 1006;
inline constexpr UINT kProgressGroup = 1013, kRebuiltLabel = 1014, kDeletedLabel = 1015, kReportLabel = 1016;
inline constexpr UINT kHelpId = 57670;
inline constexpr UINT kTimer = 1;
inline constexpr UINT kTimerMs = 2500;
inline constexpr UINT kMsgSortProgress = 12024;
inline constexpr unsigned kBrowseHelpId = 5550;

// What a rebuild could not keep, for the message after it: the database of the references it
// removed (named so that the person can open it) and the recovery file of the rest; empty
// when both are.
std::string LossesText(const std::string &lostDatabase, const std::string &recoveryFile);
} // namespace rebuilddlg

class CZorlRebuild : public CDialog {
public:
    explicit CZorlRebuild(CDBHDatabaseList *openDatabases, CWnd *parent = nullptr);
    ~CZorlRebuild() override;

    CDBSortRebuildDlg &SortDialog() { return *m_sortDlg; }
    // Where "..." starts looking: the program's database folder.
    void SetDatabaseFolder(std::string folder) { m_databaseFolder = std::move(folder); }
    // The sort dialog names fields with their numbers (the View > Field Numbers option).
    void SetShowFieldNumbers(bool numbered) { m_numbered = numbered; }
    bool IsRunning() const { return m_running; }
    // The worker's result and the sort step's result of the last rebuild (-1: not run).
    int LastResult() const { return m_lastResult; }
    int LastSortResult() const { return m_lastSortResult; }

    BOOL OnInitDialog() override;
    void OnRebuild();
    void OnBrowse();
    void OnSortOrder();
    void OnTimer(UINT id) override;
    LRESULT OnSortProgress(long done);
    void OnCancel() override;

protected:
    // The worker's run on the path (tests put a failing one in its place).
    virtual int RunWorker(const std::string &path);

private:
    bool ValidateDatabasePath();
    bool ConfirmRebuild();
    void BeginRebuild();
    int ApplyChosenSortOrder();
    void EndRebuild(int result);
    void ResetProgress();
    void Refresh();
    void ShowResult(int result);
    void EnableRange(UINT first, UINT last, bool enable);

    CDBHDatabaseList *m_openDatabases;
    std::unique_ptr<TZorlDBRebuilder> m_worker;
    std::unique_ptr<CDBSortRebuildDlg> m_sortDlg;
    std::unique_ptr<CDialog> m_notice;
    TZorlDataBase *m_sorting = nullptr; // only during the sort-order step
    std::string m_path;
    std::string m_databaseFolder;
    bool m_numbered = false;
    bool m_running = false;
    size_t m_shownLines = 0;
    int m_lastResult = -1;
    int m_lastSortResult = -1;
};
