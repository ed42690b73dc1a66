// The Copy Field and Move Field dialogs: the person chooses the reference list, which of
// its references (highlighted, marked, unmarked, all; Move from an editor: the edited
// reference) and whether texts overwrite or are appended; OK runs the batch (RefFieldBatch.h)
// with a question for each reference (Yes, Yes to All, No, No to All, Cancel) and shows
// the summary, which also names references that could not be read or written.
//
// Thread: user-interface thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "RefFieldBatch.h"
#include "ui_dialog.h"

class CDBHDatabaseList;
class CRefEditDoc;

// What both dialogs share: the reference list choice, the reference and field options.
class CFieldRunDlg : public CDialog {
public:
    static constexpr UINT kListId = 1031, kHighlightedId = 1020, kMarkedId = 1021, kUnmarkedId = 1022,
                          kAllId = 1023, kOverwriteId = 1032, kAppendId = 1033;
    const FieldRunCounts &Counts() const { return m_counts; }

protected:
    // listId: the reference list's combo box; firstScopeId: the first of the four
    // contiguous scope buttons (highlighted, marked, unmarked, all).
    // app: the program's services (its open editors and list window), null without them.
    CFieldRunDlg(UINT templateId, CDBHDatabaseList &list, IShellServices *app, CWnd *parent,
                 UINT listId = kListId, UINT firstScopeId = kHighlightedId);
    // Fills the reference list with the writable, non-empty databases (and with
    // withResults the result lists that hold references); false when it stays empty.
    bool FillLists(bool withResults = false);
    void UpdateReferenceOptions();
    uint16_t ChosenList();
    std::vector<ListEntry> ChosenEntries(bool firstHighlightedOnly);
    // The per-reference question of a run.
    FieldRunAsker Asker(const std::string &caption, std::function<std::string(const std::string &)> text);
    // The options of a run: a reference an open editor holds with unsaved edits changes there.
    FieldRunOptions RunOptions() const;

    CDBHDatabaseList &m_list;
    IShellServices *m_app;
    FieldRunCounts m_counts;
    UINT m_listId, m_firstScopeId;
};

class CFieldAssignDlg : public CFieldRunDlg {
public:
    static constexpr UINT kTemplateId = 1103, kDataId = 1026, kTargetId = 1045;
    // Takes the value; the editor it came from (or null) is skipped in the run.
    CFieldAssignDlg(int field, std::unique_ptr<TDBMBaseRefFieldType> value, CDBHDatabaseList &list,
                    IShellServices *app, CWnd *parent, CRefEditDoc *editing);
    static void RegisterTemplate();
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    int m_field;
    std::unique_ptr<TDBMBaseRefFieldType> m_value;
    CRefEditDoc *m_editing;
};

class CFieldMoveDlg : public CFieldRunDlg {
public:
    static constexpr UINT kTemplateId = 1104, kFromId = 1051, kToId = 1050;
    // With an editing document only the edited reference is changed.
    CFieldMoveDlg(int field, CDBHDatabaseList &list, IShellServices *app, CWnd *parent,
                  CRefEditDoc *editing = nullptr);
    static void RegisterTemplate();
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void FillTo();
    int m_field;
    CRefEditDoc *m_editing;
};

// The label of a field in the generic type of a database definition.
std::string GenericFieldLabel(TDBMDataBase &db, int field);
