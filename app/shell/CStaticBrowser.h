// The static term browser of the retrieval window: a small tool window beside the caret
// with a fixed, sorted list (reference types, reprint states, connectors, fields,
// reference indexes, the search fields of an online service) whose entry matching the
// typed text is selected; Enter (with Ctrl) or a double click hands it to the edit.
//
// Thread: user-interface thread. The main frame owns one.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "CPopupBrowser.h"
#include "ui_listctrls.h"

class CStaticBrowser : public CTermBrowserWnd {
    VL_DECLARE_DYNAMIC(CStaticBrowser)
public:
    // List kinds.
    enum {
        kNone = 0,
        kRefTypes = 1,
        kReprints = 2,
        kConnectors = 3,
        kFields = 4,
        kIndexes = 5,
        kSearchFields = 6
    };
    static constexpr const char *kSeparator = "--------------------------------";

    CStaticBrowser();
    ~CStaticBrowser() override;
    BOOL Create(CWnd *owner);

    void SetDatabase(TDBMDataBase *db);
    void SetListKind(int kind);
    int GetListKind() const { return m_kind; }
    // Selects the entry for the typed text (switching to `kind` when not 0): 1 found
    // (with the unique flag: 1 only when the match is unambiguous, else 0), -1 not found
    // (the entry before the next larger one is selected).
    int SyncToText(const std::string &text, int kind = 0);
    void InsertSelection();
    // The selected entry ("" for none and for the separator).
    std::string GetSelection() const;
    void SetUniqueMatch(bool on) { m_unique = on; }
    CListBox &List() { return m_list; }

    void OnTypedChar() override;
    bool OnKeyDown(UINT key, bool ctrl) override;
    bool MoveInList(UINT key) override;

    // Where the lists the shell cannot read itself come from (fields, reference
    // indexes, online search fields): the retrieval window installs it.
    using ListProvider = std::function<std::vector<std::string>(int kind)>;
    static void SetListProvider(ListProvider provider);

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void LayOutContent() override;
    bool ContentExists() const override { return m_list.IsWindow(); }

private:
    TDBMDataBase *m_db = nullptr;
    CListBox m_list;
    int m_kind = kNone;
    bool m_unique = false;
};
