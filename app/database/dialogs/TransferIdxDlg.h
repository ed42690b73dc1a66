// The "Reference Index" dialog, in which the user creates, clears and deletes transfer
// indexes and adds references to them from any open list, and its child "New Reference
// Index", which asks for the name of a new index.
//
// Contract: both are modal dialogs of the window layer; the references come from the
// list of open databases and go to the transfer index system given at construction,
// which outlive the dialog. What the reference-list window shows (its tabs, the active
// pane, the selected rows) is read through ITransferIdxFrame. User-interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "database/access/CDBHDatabaseList.h"
#include "database/access/TransferIdxSys.h"
#include "ui_dialog.h"

class CComboBox;
class CListBox;

// What the dialog reads of the reference-list window.
class ITransferIdxFrame {
public:
    virtual ~ITransferIdxFrame() = default;
    // The id the active pane shows, 0xFFFF when none.
    virtual WORD_ID GetActiveId() = 0;
    // The tabs in tab order: 0 while a tab was delivered, -1 after the last.
    virtual int GetFirstDatabaseTab(WORD_ID &id, std::string &title) = 0;
    virtual int GetNextDatabaseTab(WORD_ID &id, std::string &title) = 0;
    // The selected grid rows (1-based; row 0 is the header) of the tab that shows an id.
    virtual std::vector<int> GetSelectedRows(WORD_ID id) = 0;
};

// The reference-list window's frame, or null when there is none; the window subsystem
// installs the source.
using TransferIdxFrameSource = std::function<ITransferIdxFrame *()>;
void SetTransferIdxFrameSource(TransferIdxFrameSource source);
ITransferIdxFrame *GetRefListFrameForTransferIdx();

class CDlgNewTransferIdx : public CDialog {
public:
    static constexpr UINT kTemplateId = 1177;
    static constexpr UINT kNameId = 1097;
    static constexpr int kMaxName = 20;

    CDlgNewTransferIdx(CTransferIdxSys &system, CWnd *parent = nullptr);
    const std::string &GetName() const { return m_name; }
    static void RegisterTemplate();

protected:
    void DoDataExchange(CDataExchange *pDX) override;
    void OnOK() override;

private:
    CTransferIdxSys &m_system;
    std::string m_name;
};

class CDlgTransferIndex : public CDialog {
public:
    static constexpr UINT kTemplateId = 163;
    static constexpr UINT kComboId = 14712;
    static constexpr UINT kListId = 1091;
    static constexpr UINT kNewId = 7257;
    static constexpr UINT kClearId = 1094;
    static constexpr UINT kDeleteId = 7258;
    static constexpr UINT kAddId = 1088;
    static constexpr UINT kHelpId = 57670;
    static constexpr UINT kHighlightedId = 1000;
    static constexpr UINT kMarkedId = 1001;
    static constexpr UINT kUnmarkedId = 1002;
    static constexpr UINT kAllId = 1003;

    CDlgTransferIndex(CDBHDatabaseList &list, CTransferIdxSys &system, CWnd *parent = nullptr);

    // Answers 0 without opening when no database has references to index.
    std::intptr_t DoModal() override;
    const std::string &GetSelectedName() const { return m_selected; }
    static void RegisterTemplate();

protected:
    BOOL OnInitDialog() override;

private:
    struct ComboEntry {
        std::string text;
        WORD_ID id;
    };
    // The databases that can give references (and the remembered active entry).
    std::vector<ComboEntry> CollectDatabases(int &remembered);
    CComboBox *Combo() const;
    CListBox *List() const;
    void OnComboSelection();
    void OnListSelection();
    void UpdateButtons();
    void OnNew();
    // The selected index's name, when there is one and the user answers yes to `question`.
    bool ConfirmForSelected(const char *question, std::string &name);
    void OnDelete();
    void OnClear();
    void OnAdd();
    // The records of the chosen list by the checked radio button.
    std::vector<uint32_t> CollectRecords(WORD_ID listId, UINT radio);

    CDBHDatabaseList &m_list;
    CTransferIdxSys &m_system;
    std::string m_selected;
    std::vector<ComboEntry> m_databases;
    int m_remembered = -1;
};
