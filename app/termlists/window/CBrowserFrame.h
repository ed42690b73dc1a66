// The term browser window: a search box and the database box above a tab strip with one
// tab per term list of the shown database (authors, keywords, periodicals), the term list
// on the left and the synonym pane on the right. Its commands: quick retrieval of the
// highlighted terms, global edit, combining terms and extracting a synonym (one undoable
// transaction each), purging unused terms, printing and exporting the list, copying
// periodicals from another database or term-list file and merging journal names.
//
// The frame follows the program's messages: a term list or reference changed (the list
// is read again), a database closing (the database box is filled again), a setting changed.
//
// Ownership: the frame deletes itself with its window. User-interface thread only.
#pragma once

#include <string>
#include <vector>

#include "CBrowseSplitter.h"
#include "ShellDocuments.h"
#include "termlists/TTermBrowserModel.h"
#include "ui_commonctrls.h"
#include "ui_controls.h"
#include "ui_ctrlbars.h"
#include "ui_listctrls.h"

class CBrowserDoc;
class CDBHDatabase;
class CBrowserView;
class CSynonymView;

class CBrowserFrame : public CZorlMDIChildWnd {
    VL_DECLARE_DYNCREATE(CBrowserFrame)
public:
    CBrowserFrame();

    BOOL GetDefaultRect(CRect &rect) override;
    CBrowserDoc *GetDoc() const;
    CBrowserView *GetListView() const { return m_listView; }
    CSynonymView *GetSynonymView() const { return m_synonymView; }

    int GetKind() const { return m_model.GetKind(); }
    // Tabs, list and synonyms again (after the database changed).
    void ReloadAll();
    // The user (or code) chose the tab at a position.
    void OnTabChanged();
    // Chooses the database with this id in the database box and shows it.
    void SelectDatabaseById(uint16_t id);
    void FillDatabaseBox();
    // The database box lists the open databases again and shows the program's current one.
    void SyncToActive();

    // The current term in the search box (while the box follows the list).
    void ShowCurrentTermInSearchBox();
    void LoadSynonymsOfCurrentTerm();
    // After a change of the terms: the windows reread their references, the list shows
    // `term` and the synonym pane follows it.
    void ShowEditedTerm(const std::string &term);
    // The list settled on a row: the synonym pane follows, and the search box unless the
    // move came from typing in it.
    void OnListSettled(bool showInSearchBox = true);
    bool SearchBoxFollowsList() const { return m_searchFollowsList; }

    bool IsSynonymPaneShown() const { return m_synonymsShown; }
    void ToggleSynonymPane();
    // The term list's context menu at a screen point; its commands come to this frame.
    void ShowListMenu(CPoint at);

    // Commands.
    void OnQuickRetrieval();
    // editTerm: F2 on the list, the current term offered for editing as the replacement.
    void OnGlobalEdit(bool editTerm = false);
    void OnCombineTerms();
    void OnAddSynonym();
    // A new term without references (its synonyms can then be added).
    void OnAddTerm();
    void OnExtractSynonym();
    // Synonym edits of the pane: written, or dropped (the stored group shown again).
    void OnSaveSynonyms();
    void OnCancelSynonymEditing();
    // Edits not saved: asks whether to save them (Yes, No and, with `mayCancel`, Cancel);
    // false when the person cancelled or the save was refused, so that nothing moves on.
    bool AskSaveSynonyms(bool mayCancel);
    bool SynonymsModified() const;
    // Runs one term-list change and reports its error; true when it was made.
    bool Report(int code, const std::string &what);
    void OnCopyPeriodicals();
    // The highlighted terms as the value of their field, handed to the field-assign dialog.
    void OnCopyField();

    CTabCtrl &Tabs() { return m_tabs; }
    CEdit &SearchBox() { return m_search; }
    CComboBox &DatabaseBox() { return m_databases; }
    CBrowseSplitter &Splitter() { return m_splitter; }
    const std::vector<int> &TabKinds() const { return m_tabKinds; }

protected:
    int OnCreate() override;
    BOOL OnCreateClient(CCreateContext *context) override;
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnTimer(UINT id) override;
    void OnMDIActivate(BOOL activate, CWnd *activateWnd, CWnd *deactivateWnd) override;

private:
    void BuildTabs();
    void Layout();
    void OnSearchChanged();
    void OnDatabaseSelected();
    // Shows the box's choice when it is not the database shown before.
    void OnDatabaseSelectedIfChanged(uint16_t shown, const CDBHDatabase *shownHandle);
    // The list, its current row and the synonyms after a change of terms.
    void Refresh();
    bool CanEditTerms() const;
    void MapCommands();

    TTermBrowserModel m_model;
    CBrowserView *m_listView = nullptr;
    CSynonymView *m_synonymView = nullptr;
    CToolBar m_toolBar;
    CEdit m_search;
    CComboBox m_databases;
    CTabCtrl m_tabs;
    CBrowseSplitter m_splitter;
    std::vector<int> m_tabKinds;
    bool m_synonymsShown = true;
    bool m_searchFollowsList = true;
    bool m_editTracking = true;
    // Set while the list is moved back to the term whose synonyms are being edited.
    bool m_keepingEdits = false;
    int m_listWidth = 190;
    int m_synonymWidth = 190;
};
