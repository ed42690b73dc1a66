// The shared part of the find-citation and find-figure dialogs: the search box with its
// recent searches, the search against the serving program, the result list (an owner-data
// record list under a splitter, with the preview below it), the status bar, the anchored
// layout and the window and column state kept between runs.
//
// The dialog keeps the rows selected in the list (a person's clicks and keys, or
// SelectRows), in list order; Insert takes them, as does a double click on a row.
//
// Contract: the dialog holds one server reference from construction to destruction; the
// server's refusal to search ends the dialog with IDCANCEL. Thread: user-interface thread.
#pragma once

#include "AddinRecords.h"
#include "AddinUtility.h"
#include "DialogSplitter.h"
#include "DialogState.h"
#include "LayoutManager.h"
#include "RecordList.h"
#include "ServerInterfaces.h"

#include "ui_ctrlbars.h"
#include "ui_dialog.h"
#include "ui_dlgtemplate.h"

#include <string>
#include <vector>

class CComboBox;
class CRichEditCtrl;

namespace penroost {

// The controls both search templates share.
enum SearchDialogId : UINT {
    kSearchButtonId = 1022,
    kSearchComboId = 5006,
    kSearchHintId = 5065,
    kSearchListId = 1019,
    kSearchStatusId = 5083,
    kSearchCountId = 5084, // the status bar's second part
    kSearchIgnoreId = 133,
    kSearchIgnoreAllId = 132,
    kSearchHelpId = 57670,
    kSearchListPaneId = 0xE900,         // the list inside the splitter (pane 0, 0)
    kSearchPreviewPaneId = 0xE900 + 16, // the preview inside the splitter (pane 1, 0)
};
inline constexpr int kSearchDefaultWidth = 760, kSearchDefaultHeight = 560;
inline constexpr unsigned kIdsNoMatches = 22000;

// A status bar of two parts along a dialog's bottom edge, made of the template's two status
// labels (the part ids given); the first part widens with the dialog.
class CStatusLine {
public:
    void Attach(CWnd *dialog, UINT firstPart, UINT secondPart) {
        m_dialog = dialog;
        m_ids[0] = firstPart;
        m_ids[1] = secondPart;
    }
    void SetPaneText(int part, const std::string &text);
    std::string GetPaneText(int part) const;

private:
    CWnd *m_dialog = nullptr;
    UINT m_ids[2] = {0, 0};
};

struct SearchColumn {
    const char *title;
    int percent; // of the list's usable width
};

// Texts with "%d" or "%s" filled in order, never used as a format string.
std::u16string FillPlaceholders(std::u16string pattern, const std::vector<std::u16string> &values);
std::u16string NumberText(long long n);
// The add-in's string with this number, or the given text when the table lacks it.
std::u16string StringOr(unsigned id, const char16_t *text);

class CSearchDlg : public CDialog {
public:
    // The one open search dialog, or null: the database-status notice re-runs its search.
    static CSearchDlg *OpenDialog() { return s_open; }

    ~CSearchDlg() override;

    // Set by the caller before DoModal.
    std::u16string m_searchText;
    int m_matchMode = 0;
    std::u16string m_hintRtf;
    // The active document's sink for the search (may be null).
    WT::IMDLSink *m_documentSink = nullptr;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange *pDX) override;
    BOOL DestroyWindow() override;
    // Enter in the search box searches (Search is the default button there); elsewhere it inserts.
    BOOL PreTranslateMessage(const UiMsg &msg) override;

    // Runs the search of the text in the box as the Search button does; false when the
    // dialog ended because the server refused.
    bool Search(bool fromButton = true);
    // The database-status notice: the search again, an empty result emptying the list.
    void RefreshSearch();

    // The rows selected in the list, ascending.
    const std::vector<int> &SelectedRows() const { return m_selected; }
    // Selects these rows (as a person's click or Ctrl+click would) and tells the dialog.
    void SelectRows(std::vector<int> rows);
    void SelectAllRows();
    CRecordListCtrl &List() { return m_list; }
    CStatusLine &StatusBar() { return m_status; }
    CDialogSplitterWnd &Splitter() { return m_splitter; }
    WT::IServer *Server() const { return m_server; }

protected:
    CSearchDlg(UINT templateId, std::vector<SearchColumn> columns, std::string windowValue,
               std::string gridValue, std::string recentSection, CWnd *parent);

    virtual void CreatePanes() {}
    virtual void InitPreview() {}
    virtual void ShowPreview(const WT::RecordID &) {}
    virtual void ClearPreview() {}
    // What the search looks for: 0 references, 1 figures.
    virtual int SearchKind() const = 0;
    // The preview window the subclass made for the lower pane.
    virtual CWnd *PreviewWindow() = 0;

    // Makes the splitter with the list above the preview over the placeholder area.
    void CreateSplitterPanes();
    void RefreshCount();
    void OnSelectionChanged();
    void OnSize(UINT type, int cx, int cy) override;

    CRecordListCtrl m_list;
    CDialogSplitterWnd m_splitter;
    CStatusLine m_status;
    CLayoutManager m_layout;
    WT::IServer *m_server = nullptr;
    WT::RecordID m_previewed{0};
    std::u16string m_countFormat, m_libraryFormat;

private:
    void SetupStatusTexts();
    void SetupHint();
    void SetupList();
    void RestoreState();
    void SaveState();
    void FirstSearch();
    void FillRecentCombo();
    bool RunSearch(const std::u16string &text, bool cachedOnly, WT::IRecordSet **result);
    void TakeResult(WT::IRecordSet *set, const std::u16string &text);
    // The rows the list shows selected, ascending.
    std::vector<int> ListSelection() const;

    std::vector<SearchColumn> m_columns;
    DialogStateKey m_windowKey, m_gridKey;
    CRecentStringList m_recent;
    std::vector<int> m_selected;
    std::vector<int> m_columnWidths; // pixels
    bool m_stateSaved = false;
    bool m_pushingSelection = false;
    bool m_textFromCaller = false; // the first search's text was the caller's, not a recent one

    static inline CSearchDlg *s_open = nullptr;
};

// The template pieces both dialogs share, with room for the hint when `withHint`.
UiDlgTemplate MakeSearchTemplate(UINT id, const std::string &caption, const std::string &statusText,
                                 bool withHint);
// The hint's RTF as the rich edit control reads it: the Unicode form ("{\\urtf1") as the plain
// one, characters past ASCII as Unicode escapes.
std::string HintRtfForControl(const std::u16string &rtf);
// The record's label and value pairs, one line each with the label in bold, into the preview.
void WriteRecordPreview(CRichEditCtrl &preview, const std::vector<CStyledString> &pairs);

} // namespace penroost
