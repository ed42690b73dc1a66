// The strategy windows of the retrieval window: the "Search Strategy" dialog that loads,
// saves and deletes named strategies through the strategy store, the name dialog, the
// popup list of the last searches, and the list dialog from which reference types or
// reprint states are picked for a search text.
//
// Ownership: callers own the dialogs and the store; the popup belongs to the frame.
// User-interface thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui_dialog.h"
#include "ui_listctrls.h"

class CRTEStrategiesLow;
class CRETLastRetList;
class TDBMDataBase;

class CStrategyName : public CDialog {
public:
    static constexpr UINT kTemplateId = 4198;
    static constexpr UINT kNameEdit = 1006;
    static constexpr size_t kMaxChars = 20;

    explicit CStrategyName(CWnd *parent = nullptr);
    static void RegisterTemplate();
    BOOL OnInitDialog() override;
    void OnOK() override;
    std::string m_name;
};

class CStrategyDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 4199;
    static constexpr UINT kList = 1005, kLoad = 1000, kSave = 1001, kDelete = 1002;
    // Modal results: a strategy was loaded into the store's buffer, or saved / closed.
    static constexpr int kLoaded = 1, kClosed = 2;

    explicit CStrategyDlg(CWnd *parent = nullptr);
    static void RegisterTemplate();
    void SetStrategies(CRTEStrategiesLow *store) { m_store = store; }
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnLoad();
    void OnSave();
    void OnDelete();
    CListBox *List() const;

private:
    void UpdateButtons();
    CRTEStrategiesLow *m_store = nullptr;
};

class CRETPrevStrategyWnd : public CWnd {
public:
    static constexpr UINT kList = 111;

    CRETPrevStrategyWnd();
    ~CRETPrevStrategyWnd() override;
    BOOL CreatePopup(CWnd *owner);
    // Lists the searches (display texts), selects the first and shows the window.
    void Fill(const CRETLastRetList &history);
    // A double click on an entry: the window hides and the choice is handed on.
    void Pick(int index);
    CListBox &ListBox() { return *m_list; }
    // Called with the picked entry's position (the document loads it into the grid).
    std::function<void(int)> onPick;

protected:
    int OnCreate() override;
    void OnKillFocus(CWnd *newWnd) override;

private:
    std::unique_ptr<CListBox> m_list;
};

class CRETListDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 4200;
    static constexpr UINT kList = 4002;
    // kTerms: the terms of one term list of the database, for a field without a term
    // browser beside its cell.
    enum Kind { kRefTypes = 1, kReprintStates = 2, kTerms = 3 };

    explicit CRETListDlg(CWnd *parent = nullptr);
    static void RegisterTemplate();
    std::intptr_t Run(TDBMDataBase *db, int kind);
    // The terms of a term list, the first at or after `at` (case not matched) selected.
    std::intptr_t RunTerms(TDBMDataBase *db, int keyKind, const std::string &at);
    BOOL OnInitDialog() override;
    void OnOK() override;
    int GetSelectedCount() const { return m_count; }
    const std::string &GetResult() const { return m_result; }
    CListBox *List() const;

private:
    TDBMDataBase *m_db = nullptr;
    int m_kind = kRefTypes;
    int m_keyKind = 0;
    std::string m_at;
    int m_count = 0;
    std::string m_result;
};
