// "Change Database Sort Order": changes the default sort order and the text sort of a native
// database open for exclusive use and re-sorts it, or edits the defaults for new databases.
//
// A change of the sort keys alone rebuilds the sort-order index. A change of the text sort
// rebuilds every index from the data file: the index file (".vlx") is kept as a ".bkx" backup
// until the rebuild has succeeded. When the rebuild fails, the backup is put back and the
// database's previous sort keys and text sort are written back into its header, so the
// database is again exactly what it was; every failure is reported.
//
// Ownership: the caller owns the dialog and the database list. Thread: user-interface thread.
#pragma once

#include "CDBSortGeneric.h"

#include <memory>
#include <string>
#include <vector>

class CDBHDatabaseList;
class TZorlDataBase;
class TZorlDBRebuilder;

class CDBSort : public CDBSortGeneric {
public:
    static constexpr UINT kTemplateId = 14517;
    static constexpr UINT kDatabaseList = 1007;
    static constexpr UINT kCharacterSet = 14838, kSystemWord = 14839, kInternational = 14840;
    static constexpr UINT kLanguageList = 14841;
    static constexpr UINT kProgressId = 14801;
    static constexpr UINT kHelpId = 57670;
    static constexpr UINT kMsgProgress = 12024;
    static constexpr UINT kRebuildTimer = 1;
    static constexpr UINT kRebuildTimerMs = 2500;

    explicit CDBSort(CDBHDatabaseList &databases, CWnd *parent = nullptr);
    ~CDBSort() override;

    void FillSortFieldLists() override;
    void ShowSortSettings() override;

    virtual void FillLanguageList();
    virtual void ShowTextSort(int type, int language);
    virtual void ReadTextSort(int &type, int &language);
    virtual bool IsTextSortChanged(int type, int language);
    virtual void ApplyTextSort(int type, int language);
    // The default button with a database selected; answers the result (0 success).
    virtual int SortDatabase();
    virtual void SaveDefaults();
    // The full rebuild with the ".vlx" backup; answers 0 or the first failure's code.
    virtual int RebuildAllIndexes();

    void OnDefaultButton();
    void OnDatabaseChanged();
    BOOL OnInitDialog() override;
    void OnOK() override { OnDefaultButton(); }
    void OnTimer(UINT id) override;

    int GetSelectedEntry() const { return m_selected; }

protected:
    // Builds every index of the closed database at the base path anew (the rebuilder).
    virtual int RunIndexRebuild(const std::string &basePath);
    // Opens the database again after the full rebuild (or its rollback).
    virtual int ReopenDatabase(TZorlDataBase &db, const std::string &basePath, int mode);

private:
    struct Entry {
        std::string name;
        TDBMDataBase *db = nullptr;
    };
    void EnableButtons(bool enable);
    void SetProgress(int pos);
    void Notify();
    TZorlDataBase *Native() const;

    CDBHDatabaseList &m_databases;
    std::vector<Entry> m_entries;
    int m_selected = 0;
    std::unique_ptr<TZorlDBRebuilder> m_rebuilder;
    // What the database had before the sort, for putting it back after a failed rebuild.
    int32_t m_previousOrder[6] = {};
    int16_t m_previousText[3] = {};
    int m_previousLanguageSort = -1;
};
