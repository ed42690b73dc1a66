// "Upgrading to Version 12": brings a native database of the previous generation up to date.
// On "Upgrade" it builds the word index from every reference, gives the older string fields
// the free-text attributes and field 34 its "File Attachments" label, saves the definition,
// closes the database and, when the indexes no longer match (a changed field kind, a word
// index left unfinished), rebuilds it completely.
//
// RunUpgrade answers 0 after a successful upgrade, -1 when the dialog closed without an
// upgrade, 12049 when the database is not open for exclusive use (then nothing was changed
// and nothing else ran), 12050 when the user stopped the word-index step, the definition
// save's code, or the rebuild's code when the rebuild failed. A word index that could not be
// built or was stopped never ends in success.
//
// Ownership: the caller owns the dialog and the database; the dialog closes the database
// (except after 12049). Thread: user-interface thread.
#pragma once

#include "ui_dialog.h"

#include <string>

class TDBMDataBase;
class TDBMDatabaseDef;

class CDoUpV9Upgrade : public CDialog {
public:
    static constexpr UINT kTemplateId = 14515;
    static constexpr UINT kNoteId = 14846;
    static constexpr UINT kDoneId = 14837;
    static constexpr UINT kOfId = 1007;
    static constexpr UINT kTotalId = 14836;
    static constexpr UINT kProgressId = 14801;
    static constexpr UINT kMsgProgress = 12024;
    static constexpr int kNotUpgraded = -1;

    explicit CDoUpV9Upgrade(CWnd *parent = nullptr);

    int RunUpgrade(TDBMDataBase &db, const std::string &path);
    // 1 after Cancel, before or during the upgrade.
    int WasCancelled() const { return m_cancel ? 1 : 0; }
    // Whether the last upgrade rebuilt the database, and the rebuild's code.
    bool RanRebuild() const { return m_rebuilt; }
    int GetRebuildResult() const { return m_rebuildResult; }

    // The definition step: string fields numbered below 33 take the free-text attributes of
    // the built-in definition (keeping their kind), field 34 is labelled "File Attachments".
    // Answers true when a field's attributes (more than its label) changed.
    static bool UpgradeDefinition(TDBMDatabaseDef &def);

    BOOL OnInitDialog() override;
    void OnUpgrade();
    void OnOK() override { OnUpgrade(); }
    void OnCancel() override;
    // Message 12024: the word-index step's progress; nonzero stops it.
    LRESULT OnProgress(long done);

private:
    void SetText(UINT id, const std::string &text);

    TDBMDataBase *m_db = nullptr;
    std::string m_path;
    int m_result = kNotUpgraded;
    bool m_running = false;
    bool m_cancel = false;
    bool m_rebuilt = false;
    int m_rebuildResult = 0;
};
