// The Edit Citation(s) dialog: every formatted citation of the document in one list,
// grouped by citation field, with the per-citation options (exclude author, exclude year,
// prefix, suffix, pages) or a note's text below it. Rows move within their group, are
// removed, and more references are added to a group through the find-citation dialog.
// The dialog works on a copy of the items; the opening command writes them back to the
// document only after OK.
//
// The two detail pages (citation, note) are sets of controls of the dialog shown one at a
// time; each moves its fields between its controls and the item shown.
//
// Thread: user-interface thread.
#pragma once

#include "AddinRecords.h"
#include "DialogState.h"
#include "LayoutManager.h"
#include "SearchDialog.h"
#include "ServerInterfaces.h"

#include "ui_ctrlbars.h"
#include "ui_dialog.h"

#include <functional>
#include <string>
#include <vector>

class CDataExchange;

namespace penroost {

// One row of the list: the citation, the text around its field ("words (...) words") and
// the number of its field; rows of one field are adjacent.
struct EditCitationItem {
    WT::Citation citation;
    std::u16string context;
    int32_t group = 0;
    bool IsNote() const { return !citation.Note.empty(); }
    bool operator==(const EditCitationItem &) const = default;
};

// A row opens its group when it is the first or its group differs from the row above; it
// then shows the context line above the citation.
bool IsGroupHead(const std::vector<EditCitationItem> &items, size_t row);
// The rows of row's group: first and one past the last.
std::pair<size_t, size_t> GroupBounds(const std::vector<EditCitationItem> &items, size_t row);

// Picks references to add to a group that holds groupCount citations; false when the
// person cancelled. The default runs the find-citation dialog.
using CitationPicker = std::function<bool(int groupCount, std::vector<WT::Citation> &chosen)>;

// The citation page: its fields between the controls and an item.
class CEditCite_Citation {
public:
    enum : UINT {
        kGroupId = 5109,
        kExcludeAuthorId = 5066,
        kExcludeYearId = 5067,
        kPrefixId = 5068,
        kSuffixId = 5038,
        kPagesId = 5040,
    };
    static constexpr int kMaxChars = 255;
    void Exchange(CDataExchange *pDX, EditCitationItem &item);
    static const std::vector<UINT> &Controls();
};

// The note page: the note text, which may not be empty.
class CEditCite_Note {
public:
    enum : UINT { kNoteLabelId = 5110, kNoteId = 5039 };
    void Exchange(CDataExchange *pDX, EditCitationItem &item);
    static const std::vector<UINT> &Controls();
};

class CEditCitationDlg : public CDialog {
public:
    enum : UINT {
        kTemplateId = 5004,
        kListId = 5045,
        kInsertId = 5069,
        kRemoveId = 5070,
        kMoveUpId = 5071,
        kMoveDownId = 5046,
        kPreviewId = 1041,
        kStatusId = 5083,
        kCountId = 5084,
        kHelpId = 57670,
    };
    static constexpr int kDefaultWidth = 538, kDefaultHeight = 374;

    CEditCitationDlg(std::vector<EditCitationItem> items, int initialIndex, CWnd *parent = nullptr);
    ~CEditCitationDlg() override;
    static void RegisterTemplate();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange *pDX) override;
    BOOL DestroyWindow() override;

    // The edited items (read after IDOK).
    const std::vector<EditCitationItem> &Items() const { return m_items; }
    std::vector<EditCitationItem> TakeItems() { return std::move(m_items); }
    // How Insert finds the references to add (tests give their own).
    void SetCitationPicker(CitationPicker picker) { m_picker = std::move(picker); }

    void SelectItem(int index);
    void RefillList();
    void UpdateButtons();
    void MoveUp() { Move(-1); }
    void MoveDown() { Move(+1); }
    void Remove();
    void Insert();

    int ShownItem() const { return m_shown; }
    CStatusLine &StatusBar() { return m_status; }
    // The list row's text: a group head's context on its own line above the citation.
    std::u16string RowText(size_t row) const;

protected:
    void OnSize(UINT type, int cx, int cy) override;

private:
    void Move(int step);
    int CurrentSelection() const;
    void ShowPages(bool citation, bool note);
    void RebuildPreview();

    std::vector<EditCitationItem> m_items;
    int m_shown = -1;
    int m_initial = 0;
    CEditCite_Citation m_citationPage;
    CEditCite_Note m_notePage;
    CStatusLine m_status;
    CLayoutManager m_layout;
    DialogStateKey m_windowKey{"EditCitations.Window"};
    std::u16string m_itemFormat, m_countFormat;
    CitationPicker m_picker;
    WT::IServer *m_server = nullptr;
    bool m_saved = false;
};

} // namespace penroost
