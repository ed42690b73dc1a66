// The filter editor's small dialogs: the delete confirmation with its Yes to All
// answer and the row-deletion loop every delete command shares, the tag browser,
// and the three copy dialogs (databases, reference types, tags) that copy into
// any open filter through the source document's copy operations.
//
// Ownership: the caller owns each dialog (modal, on the stack). The copy dialogs
// read their lists when they open and when the target changes. User-interface
// thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "OstrelDoc.h"
#include "OstrelResourceIds.h"
#include "ui_commonctrls.h"
#include "ui_dialog.h"
#include "ui_gridwnd.h"
#include "ui_listctrls.h"

// "Are you sure?" with Yes, Yes to All, No and Cancel; the last two of the four
// (Yes to All, Cancel) only while several rows remain. Ends with IDYES,
// kCtlYesToAll, IDNO or IDCANCEL.
class CConfirmDlg : public CDialog {
    VL_DECLARE_DYNAMIC(CConfirmDlg)
public:
    CConfirmDlg(std::string text, std::string caption, bool severalRows, CWnd *parent = nullptr);
    BOOL OnInitDialog() override;

private:
    std::string m_text, m_caption;
    bool m_several;
};

// The delete loop of the pages: the grid's selected rows (the current row when
// none is selected) from the last to the first, each confirmed unless Yes to All
// was given; No keeps a row, Cancel stops. With `minRows` > 0 the loop stops with
// `lastRowMessage` once fewer rows than that remain. `remove` deletes one row
// (from 1) and answers whether it did; `question` words the confirmation.
// Returns the number of rows deleted.
int DeleteGridRows(CGXGridWnd &grid, int minRows, int lastRowMessage,
                   const std::function<std::string(ROWCOL)> &question,
                   const std::function<bool(ROWCOL)> &remove, CWnd *parent);

// "Select Tag": every tag text of a filter once (letter case ignored), in
// visible form; the choice comes back in stored form.
class CBrowseTagDlg : public CDialog {
    VL_DECLARE_DYNAMIC(CBrowseTagDlg)
public:
    CBrowseTagDlg(COstrelDoc *doc, std::string caption, CWnd *parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
    const std::string &Result() const { return m_result; }

private:
    COstrelDoc *m_doc;
    std::string m_caption, m_result;
    CListBox m_list;
};

// The open filter documents a copy can go to: the source's template's documents.
std::vector<COstrelDoc *> OpenFilterDocuments(COstrelDoc *source);

// What the three copy dialogs share: the list of what can be copied (item data:
// its number, from 1), the list of what the chosen target holds, to which each
// copy is added, "&Copy" (the selected item), "Copy &All" (every item), "Close",
// and a Help button that is hidden. The dialog stays open after a copy.
class COstrelCopyDlg : public CDialog {
    VL_DECLARE_DYNAMIC(COstrelCopyDlg)
public:
    BOOL OnInitDialog() override;

protected:
    COstrelCopyDlg(UINT templateId, UINT sourceList, UINT targetList, COstrelDoc *source, CWnd *parent);
    // Copies source item `item` to the chosen target; false when none is chosen.
    virtual bool CopyItem(int item) = 0;
    // Fills the source list (the first item selected).
    void FillSource(const std::vector<std::string> &labels);
    // Fills the target list with what the target holds.
    void FillTarget(const std::vector<std::string> &labels);
    void EnableCopy(bool on);
    COstrelDoc *m_doc;
    CListBox m_source, m_target;

private:
    void Copy(int item);
    UINT m_sourceId, m_targetId;
};

// Copies databases of `source` into an open filter.
class CCopyDbDlg : public COstrelCopyDlg {
    VL_DECLARE_DYNAMIC(CCopyDbDlg)
public:
    explicit CCopyDbDlg(COstrelDoc *source, CWnd *parent = nullptr);
    BOOL OnInitDialog() override;

private:
    COstrelDoc *Target();
    bool CopyItem(int item) override;
    std::vector<COstrelDoc *> m_targets;
    CComboBox m_documents;
};

// Copies reference types of database `database` (from 1) of `source`.
class CCopyRefTypeDlg : public COstrelCopyDlg {
    VL_DECLARE_DYNAMIC(CCopyRefTypeDlg)
public:
    CCopyRefTypeDlg(COstrelDoc *source, int database, CWnd *parent = nullptr);
    BOOL OnInitDialog() override;

private:
    void OnTreeSelection();
    bool CopyItem(int item) override;
    int m_database;
    CTreeCtrl m_tree;
};

// Copies tags of the list at `pos` (common tags, or one reference type's own).
class CCopyTagDlg : public COstrelCopyDlg {
    VL_DECLARE_DYNAMIC(CCopyTagDlg)
public:
    CCopyTagDlg(COstrelDoc *source, const CTagPosition &pos, CWnd *parent = nullptr);
    BOOL OnInitDialog() override;

private:
    void OnTreeSelection();
    void ShowTarget();
    // The chosen target document and tag list; null when none is chosen.
    COstrelDoc *Target(CTagPosition &list);
    bool CopyItem(int item) override;
    CTagPosition m_pos;
    bool m_common = true;
    CTreeCtrl m_tree;
    CComboBox m_refTypes;
};

// The tag texts of the list at `pos`, each in visible form (the none text
// for an empty one).
std::vector<std::string> TagListLabels(COstrelDoc *doc, CTagPosition pos);
// The names of the reference types of database `database` (from 1) of `doc`.
std::vector<std::string> RefTypeNames(COstrelDoc *doc, int database);
// The labels of the databases of `doc`.
std::vector<std::string> DatabaseLabels(COstrelDoc *doc);
