// The filter editor's confirmation, tag browser and copy dialogs.
#include "OstrelDialogs.h"

#include <algorithm>
#include <cctype>

#include "OstrelHiddenChars.h"
#include "OstrelLookups.h"
#include "OstrelPageTemplate.h"
#include "OstrelPreviewEdit.h"
#include "OstrelStrings.h"
#include "ui_doctemplate.h"

// Confirms deletions, lets a person pick a tag, and copies databases, reference types and tags
// into open filters. The constructors register their dialog template before CDialog receives its
// id; OnInitDialog then attaches the controls and fills them. In the copy dialogs the base class
// handles the buttons and calls the derived CopyItem, which works out the target from the current
// selection and calls a copy operation on m_doc. Source items carry document numbers from 1 as
// item data, so the label helpers must give one label per entry. The base OnInitDialog must run
// before a derived class fills m_source or m_target.
VL_IMPLEMENT_DYNAMIC(CConfirmDlg, CDialog)
VL_IMPLEMENT_DYNAMIC(CBrowseTagDlg, CDialog)
VL_IMPLEMENT_DYNAMIC(COstrelCopyDlg, CDialog)
VL_IMPLEMENT_DYNAMIC(CCopyDbDlg, COstrelCopyDlg)
VL_IMPLEMENT_DYNAMIC(CCopyRefTypeDlg, COstrelCopyDlg)
VL_IMPLEMENT_DYNAMIC(CCopyTagDlg, COstrelCopyDlg)

namespace {

// Called from the constructor's initializer list, so the template is registered by the time
// CDialog is given the returned id. The text set here stays on screen when the caller passes an
// empty one.
UINT ConfirmTemplate() {
    UiDlgTemplate t{.id = kDlgConfirm, .caption = "Confirm", .cx = 250, .cy = 70};
    t.Add(UiControlKind::Static, kCtlConfirmText, "Are you sure?", 7, 7, 236, 30);
    t.Add(UiControlKind::DefPushButton, IDYES, "&Yes", 7, 48, 52, 14, WS_TABSTOP);
    t.Add(UiControlKind::PushButton, kCtlYesToAll, "Yes to &All", 66, 48, 52, 14, WS_TABSTOP);
    t.Add(UiControlKind::PushButton, IDNO, "&No", 125, 48, 52, 14, WS_TABSTOP);
    t.Add(UiControlKind::PushButton, IDCANCEL, "&Cancel", 184, 48, 52, 14, WS_TABSTOP);
    RegisterTemplateOnce(std::move(t));
    return kDlgConfirm;
}

UINT BrowseTemplate() {
    UiDlgTemplate t{.id = kDlgBrowseTag, .caption = "Select Tag", .cx = 160, .cy = 150};
    // LBS_SORT lets the list box choose the position, so the tags appear in sorted order and not
    // in the order of the filter.
    t.Add(UiControlKind::ListBox, kCtlBrowseList, "", 7, 7, 146, 114, WS_TABSTOP | WS_VSCROLL | LBS_SORT);
    t.Add(UiControlKind::DefPushButton, IDOK, "OK", 30, 128, 50, 14, WS_TABSTOP);
    t.Add(UiControlKind::PushButton, IDCANCEL, "Cancel", 90, 128, 50, 14, WS_TABSTOP);
    RegisterTemplateOnce(std::move(t));
    return kDlgBrowseTag;
}

void CopyButtons(UiDlgTemplate &t, int y) {
    t.Add(UiControlKind::DefPushButton, IDOK, "&Copy", 7, y, 50, 14, WS_TABSTOP);
    t.Add(UiControlKind::PushButton, kCtlCopyAll, "Copy &All", 62, y, 50, 14, WS_TABSTOP);
    t.Add(UiControlKind::PushButton, IDCANCEL, "Close", 117, y, 50, 14, WS_TABSTOP);
}

// Builds the template for one of the three copy dialogs; an id that is neither the database nor
// the reference type one gets the tag layout. The lists have no sort style, which keeps their
// items in document order.
UINT CopyTemplate(UINT id) {
    UiDlgTemplate t;
    t.id = id;
    t.cx = 300, t.cy = 180;
    const DWORD list = WS_TABSTOP | WS_VSCROLL | WS_BORDER;
    if (id == kDlgCopyDatabase) {
        t.caption = "Copy Database";
        // A label's mnemonic moves the focus to the next control that can take it, so each label
        // must be added directly before the control it names.
        t.Add(UiControlKind::Static, 0, "&Database to copy:", 7, 7, 140, 8);
        t.Add(UiControlKind::ListBox, kCtlCopyDbSource, "", 7, 18, 140, 130, list);
        t.Add(UiControlKind::Static, 0, "Copy &into", 153, 7, 140, 8);
        // The height of 80 includes the opened drop-down. Closed, the combo box takes up a single
        // line, so the target list can start at y = 36.
        t.Add(UiControlKind::ComboBox, kCtlCopyDbDocuments, "", 153, 18, 140, 80,
              WS_TABSTOP | CBS_DROPDOWNLIST);
        t.Add(UiControlKind::ListBox, kCtlCopyDbTarget, "", 153, 36, 140, 112, list);
    } else if (id == kDlgCopyRefType) {
        t.caption = "Copy Reference Type";
        t.Add(UiControlKind::Static, 0, "&Reference type to copy:", 7, 7, 140, 8);
        t.Add(UiControlKind::ListBox, kCtlCopyRefTypeSource, "", 7, 18, 140, 130, list);
        t.Add(UiControlKind::Static, 0, "Copy &into:", 153, 7, 140, 8);
        t.Add(UiControlKind::TreeView, kCtlCopyTree, "", 153, 18, 140, 60, WS_TABSTOP | WS_BORDER);
        t.Add(UiControlKind::ListBox, kCtlCopyRefTypeTarget, "", 153, 82, 140, 66, list);
    } else {
        t.caption = "Copy Tag";
        t.Add(UiControlKind::Static, 0, "&Tag to copy:", 7, 7, 140, 8);
        t.Add(UiControlKind::ListBox, kCtlCopyTagSource, "", 7, 18, 140, 130, list);
        t.Add(UiControlKind::Static, 0, "Copy &into:", 153, 7, 140, 8);
        t.Add(UiControlKind::TreeView, kCtlCopyTree, "", 153, 18, 140, 50, WS_TABSTOP | WS_BORDER);
        // WS_GROUP starts the radio group here, and the second button joins it by not having the
        // style. That button has no text because the combo box beside it shows the choice.
        t.Add(UiControlKind::RadioButton, kCtlCopyTagCommon, "Co&mmon", 153, 72, 60, 10,
              WS_TABSTOP | WS_GROUP);
        t.Add(UiControlKind::RadioButton, kCtlCopyTagRefType, "", 153, 86, 10, 10);
        t.Add(UiControlKind::ComboBox, kCtlCopyTagRefTypes, "", 166, 84, 127, 80,
              WS_TABSTOP | CBS_DROPDOWNLIST);
        t.Add(UiControlKind::ListBox, kCtlCopyTagTarget, "", 153, 100, 140, 48, list);
    }
    CopyButtons(t, 158);
    t.Add(UiControlKind::PushButton, ID_HELP, "Help", 243, 158, 50, 14, WS_TABSTOP);
    RegisterTemplateOnce(std::move(t));
    return id;
}

// Appends an item to a target list, its data being the list's new count.
void AppendCopied(CListBox &list, const std::string &text) {
    int index = list.AddString(text);
    list.SetItemData(index, static_cast<std::uintptr_t>(list.GetCount()));
}

std::string Lower(std::string s) {
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The documents of the tree's roots, one child per database (item data: number).
void FillDocumentTree(CTreeCtrl &tree, const std::vector<COstrelDoc *> &docs) {
    tree.DeleteAllItems();
    for (COstrelDoc *doc : docs) {
        HTREEITEM root = tree.InsertItem(doc->GetPathName().empty() ? doc->GetTitle() : doc->GetPathName());
        tree.SetItemData(root, reinterpret_cast<std::uintptr_t>(doc));
        std::uintptr_t n = 0;
        for (const std::string &label : DatabaseLabels(doc))
            tree.SetItemData(tree.InsertItem(label, root), ++n);
        tree.Expand(root, TVE_EXPAND);
    }
    tree.SelectItem(tree.GetRootItem());
}

// The document of a tree item and, for a database item, its number (else 0).
COstrelDoc *TreeTarget(const CTreeCtrl &tree, HTREEITEM item, int &database) {
    database = 0;
    if (!item)
        return nullptr;
    if (HTREEITEM parent = tree.GetParentItem(item)) {
        database = static_cast<int>(tree.GetItemData(item));
        item = parent;
    }
    return reinterpret_cast<COstrelDoc *>(tree.GetItemData(item));
}

} // namespace

// ---- CConfirmDlg ----

CConfirmDlg::CConfirmDlg(std::string text, std::string caption, bool severalRows, CWnd *parent)
    : CDialog(ConfirmTemplate(), parent), m_text(std::move(text)), m_caption(std::move(caption)),
      m_several(severalRows) {
    MapCommand(IDYES, [this] { EndDialog(IDYES); });
    MapCommand(kCtlYesToAll, [this] { EndDialog(kCtlYesToAll); });
    MapCommand(IDNO, [this] { EndDialog(IDNO); });
}

BOOL CConfirmDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (!m_text.empty())
        SetDlgItemText(kCtlConfirmText, m_text);
    if (!m_caption.empty())
        SetWindowText(m_caption);
    // With one row left, Yes to All and Cancel would mean the same as Yes and No, so both are
    // greyed.
    for (UINT id : {static_cast<UINT>(kCtlYesToAll), static_cast<UINT>(IDCANCEL)})
        if (CWnd *w = GetDlgItem(id))
            w->EnableWindow(m_several);
    return TRUE;
}

// Walks the row list from its end, so that deleting a row does not shift the numbers of rows still
// to come; this holds as long as the selection is listed in ascending order. For rows 2, 4 and 5
// the order is 5, 4, 2. Rows deleted before a Cancel stay deleted.
int DeleteGridRows(CGXGridWnd &grid, int minRows, int lastRowMessage,
                   const std::function<std::string(ROWCOL)> &question,
                   const std::function<bool(ROWCOL)> &remove, CWnd *parent) {
    std::vector<ROWCOL> rows = grid.GetSelectedRows();
    // Row 0 is the header and must not reach the remove callback. If it was the only selected row,
    // the list becomes empty and the current row is used instead.
    rows.erase(std::remove(rows.begin(), rows.end(), ROWCOL{0}), rows.end());
    if (rows.empty()) {
        ROWCOL row = 0, col = 0;
        if (grid.GetCurrentCell(row, col) && row > 0)
            rows.push_back(row);
    }
    int deleted = 0;
    bool all = false;
    for (size_t left = rows.size(); left > 0; --left) {
        const ROWCOL row = rows[left - 1];
        // The row count is read again on each pass, so the callback must also take the row out of
        // the grid. With minRows 2 and three rows selected out of three, two can go; at one row
        // the message appears and the loop ends. Yes to All does not bypass this test.
        if (minRows > 0 && grid.GetRowCount() < static_cast<ROWCOL>(minRows)) {
            OstrelMessageBox(OstrelString(lastRowMessage), MB_OK | MB_ICONINFORMATION);
            break;
        }
        // Once Yes to All was given, the question is neither worded nor shown again. The button is
        // offered while further rows follow this one.
        if (!all) {
            CConfirmDlg ask(question(row), OstrelString(kStrDelete), left > 1, parent);
            const std::intptr_t answer = ask.DoModal();
            if (answer == IDNO)
                continue;
            // Whatever is not a form of Yes ends the loop here, including a dialog that was closed
            // or failed to open.
            if (answer != IDYES && answer != kCtlYesToAll)
                break;
            all = answer == kCtlYesToAll;
        }
        if (remove(row))
            ++deleted;
    }
    return deleted;
}

// ---- CBrowseTagDlg ----

CBrowseTagDlg::CBrowseTagDlg(COstrelDoc *doc, std::string caption, CWnd *parent)
    : CDialog(BrowseTemplate(), parent), m_doc(doc), m_caption(std::move(caption)) {
    MapNotify(kCtlBrowseList, LBN_DBLCLK, [this] { OnOK(); });
}

BOOL CBrowseTagDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (!m_caption.empty())
        SetWindowText(m_caption);
    m_list.SubclassDlgItem(kCtlBrowseList, this);
    std::vector<std::string> seen;
    CTagPosition pos;
    if (m_doc && m_doc->FirstTagOverall(pos) >= 0) {
        std::string text;
        while (m_doc->NextTagOverall(pos, text) >= 0) {
            std::string shown = DisplayText(text);
            // Texts are compared in lower case but listed as first met, so of "Au" and "AU" the
            // earlier spelling stays. The comparison uses the visible form, and empty texts are
            // left out.
            if (shown.empty() || std::find(seen.begin(), seen.end(), Lower(shown)) != seen.end())
                continue;
            seen.push_back(Lower(shown));
            m_list.AddString(shown);
        }
    }
    // An empty list shows a placeholder, which is not a tag. List and OK button are disabled so
    // that it cannot be chosen.
    if (m_list.GetCount() == 0) {
        m_list.AddString(OstrelString(kStrNoneSpecified));
        m_list.EnableWindow(FALSE);
        if (CWnd *ok = GetDlgItem(IDOK))
            ok->EnableWindow(FALSE);
    } else {
        m_list.SetCurSel(0);
    }
    return TRUE;
}

void CBrowseTagDlg::OnOK() {
    const int sel = m_list.GetCurSel();
    // A double-click also leads here, not just the OK button, so the state of the list is tested
    // again. Without this the placeholder could be returned as a tag.
    if (sel < 0 || !m_list.IsWindowEnabled())
        return;
    m_result = StoredText(m_list.GetText(sel));
    CDialog::OnOK();
}

// ---- copy dialogs ----

std::vector<COstrelDoc *> OpenFilterDocuments(COstrelDoc *source) {
    std::vector<COstrelDoc *> docs;
    if (!source)
        return docs;
    if (CDocTemplate *tpl = source->GetDocTemplate())
        for (CDocument *d : tpl->GetDocuments())
            if (auto *doc = dynamic_cast<COstrelDoc *>(d))
                docs.push_back(doc);
    if (std::find(docs.begin(), docs.end(), source) == docs.end())
        docs.insert(docs.begin(), source);
    return docs;
}

// The position is taken by value, so the walk does not move the caller's own. An empty tag still
// yields a label, because skipping it would give the tags after it wrong numbers in FillSource.
std::vector<std::string> TagListLabels(COstrelDoc *doc, CTagPosition pos) {
    std::vector<std::string> labels;
    if (!doc || doc->FirstTag(pos) < 0)
        return labels;
    int include = 0, field = 0;
    std::string text;
    while (doc->NextTag(pos, include, text, field) >= 0)
        labels.push_back(text.empty() ? OstrelString(kStrNoneSpecified) : DisplayText(text));
    return labels;
}

std::vector<std::string> RefTypeNames(COstrelDoc *doc, int database) {
    std::vector<std::string> names;
    for (int r = 1; doc && r <= doc->GetRefTypeCount(database); ++r) {
        // Both strings are declared inside the loop, so a name cannot carry over from the previous
        // reference type. A type without a name still gets a label, which keeps positions and
        // numbers in step.
        std::string id, name;
        int number = 0;
        doc->GetRefType(database, r, id, number);
        GetRefTypeName(number, name);
        names.push_back(name.empty() ? OstrelString(kStrNoneSpecified) : name);
    }
    return names;
}

std::vector<std::string> DatabaseLabels(COstrelDoc *doc) {
    std::vector<std::string> labels;
    std::string label;
    // The null test sits in the loop condition, so a missing document gives an empty list.
    // CCopyDbDlg relies on this when no target is selected.
    for (int n = 1; doc && n <= doc->GetDatabaseCount(); ++n)
        labels.push_back(doc->GetDatabaseLabel(n, label));
    return labels;
}

COstrelCopyDlg::COstrelCopyDlg(UINT templateId, UINT sourceList, UINT targetList, COstrelDoc *source,
                               CWnd *parent)
    : CDialog(CopyTemplate(templateId), parent), m_doc(source), m_sourceId(sourceList),
      m_targetId(targetList) {
    // IDOK is mapped to a copy and not to closing, so several items can be copied in turn. With
    // nothing selected the index is -1, which Copy rejects.
    MapCommand(IDOK, [this] { Copy(m_source.GetCurSel()); });
    // Copies are added to the target list and never to m_source, so the loop ends after the
    // original items even when a filter is copied into itself.
    MapCommand(kCtlCopyAll, [this] {
        for (int i = 0; i < m_source.GetCount(); ++i)
            Copy(i);
    });
    MapCommand(ID_HELP, [] {});
}

BOOL COstrelCopyDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_source.SubclassDlgItem(m_sourceId, this);
    m_target.SubclassDlgItem(m_targetId, this);
    if (CWnd *help = GetDlgItem(ID_HELP))
        help->ShowWindow(SW_HIDE);
    return TRUE;
}

// Numbers the items from 1 in the order of the labels, and CopyItem reads these numbers back. An
// empty list gets the selection -1, meaning none.
void COstrelCopyDlg::FillSource(const std::vector<std::string> &labels) {
    m_source.ResetContent();
    std::uintptr_t n = 0;
    for (const std::string &label : labels)
        m_source.SetItemData(m_source.AddString(label), ++n);
    m_source.SetCurSel(m_source.GetCount() > 0 ? 0 : -1);
}

void COstrelCopyDlg::FillTarget(const std::vector<std::string> &labels) {
    m_target.ResetContent();
    for (const std::string &label : labels)
        AppendCopied(m_target, label);
}

void COstrelCopyDlg::EnableCopy(bool on) {
    for (UINT id : {static_cast<UINT>(IDOK), static_cast<UINT>(kCtlCopyAll)})
        if (CWnd *w = GetDlgItem(id))
            w->EnableWindow(on);
}

// The target list gains the source item's text only when CopyItem reports success. It is extended,
// not read again from the target document.
void COstrelCopyDlg::Copy(int item) {
    if (item >= 0 && item < m_source.GetCount() && CopyItem(item))
        AppendCopied(m_target, m_source.GetText(item));
}

CCopyDbDlg::CCopyDbDlg(COstrelDoc *source, CWnd *parent)
    : COstrelCopyDlg(kDlgCopyDatabase, kCtlCopyDbSource, kCtlCopyDbTarget, source, parent) {
    MapNotify(kCtlCopyDbDocuments, CBN_SELCHANGE, [this] { FillTarget(DatabaseLabels(Target())); });
}

BOOL CCopyDbDlg::OnInitDialog() {
    COstrelCopyDlg::OnInitDialog();
    m_documents.SubclassDlgItem(kCtlCopyDbDocuments, this);
    FillSource(DatabaseLabels(m_doc));
    m_targets = OpenFilterDocuments(m_doc);
    for (COstrelDoc *doc : m_targets)
        m_documents.AddString(doc->GetPathName().empty() ? doc->GetTitle() : doc->GetPathName());
    // Setting the selection from code sends no CBN_SELCHANGE, so the target list is filled by hand
    // below. That must come after this line, because Target reads the selection.
    m_documents.SetCurSel(m_targets.empty() ? -1 : 0);
    FillTarget(DatabaseLabels(Target()));
    EnableCopy(m_source.GetCount() > 0 && m_documents.GetCount() > 0);
    return TRUE;
}

// The combo box index is used directly as an index into m_targets. Both are filled in the same
// order and the combo box has no sort style; sorting it would send copies to the wrong document.
COstrelDoc *CCopyDbDlg::Target() {
    const int sel = m_documents.GetCurSel();
    return sel >= 0 && static_cast<size_t>(sel) < m_targets.size() ? m_targets[static_cast<size_t>(sel)]
                                                                   : nullptr;
}

bool CCopyDbDlg::CopyItem(int item) {
    COstrelDoc *target = Target();
    if (!target)
        return false;
    m_doc->CopyDatabase(static_cast<int>(m_source.GetItemData(item)), target);
    return true;
}

CCopyRefTypeDlg::CCopyRefTypeDlg(COstrelDoc *source, int database, CWnd *parent)
    : COstrelCopyDlg(kDlgCopyRefType, kCtlCopyRefTypeSource, kCtlCopyRefTypeTarget, source, parent),
      m_database(database) {
    MapNotify(kCtlCopyTree, TVN_SELCHANGED, [this] { OnTreeSelection(); });
}

BOOL CCopyRefTypeDlg::OnInitDialog() {
    COstrelCopyDlg::OnInitDialog();
    m_tree.SubclassDlgItem(kCtlCopyTree, this);
    FillSource(RefTypeNames(m_doc, m_database));
    FillDocumentTree(m_tree, OpenFilterDocuments(m_doc));
    OnTreeSelection();
    return TRUE;
}

// A reference type needs a database to go into, so selecting a document root empties the target
// list and disables both copy buttons. That is also the state when the dialog opens.
void CCopyRefTypeDlg::OnTreeSelection() {
    int database = 0;
    COstrelDoc *doc = TreeTarget(m_tree, m_tree.GetSelectedItem(), database);
    const bool chosen = doc && database > 0;
    FillTarget(chosen ? RefTypeNames(doc, database) : std::vector<std::string>{});
    EnableCopy(chosen);
}

bool CCopyRefTypeDlg::CopyItem(int item) {
    int database = 0;
    COstrelDoc *doc = TreeTarget(m_tree, m_tree.GetSelectedItem(), database);
    if (!doc || database < 1)
        return false;
    m_doc->CopyRefType(m_database, static_cast<int>(m_source.GetItemData(item)), doc, database);
    return true;
}

CCopyTagDlg::CCopyTagDlg(COstrelDoc *source, const CTagPosition &pos, CWnd *parent)
    : COstrelCopyDlg(kDlgCopyTag, kCtlCopyTagSource, kCtlCopyTagTarget, source, parent), m_pos(pos) {
    MapNotify(kCtlCopyTree, TVN_SELCHANGED, [this] { OnTreeSelection(); });
    // Target reads m_common and not the radio buttons, so the flag must be set before the list is
    // shown.
    MapCommand(kCtlCopyTagCommon, [this] {
        m_common = true;
        ShowTarget();
    });
    MapCommand(kCtlCopyTagRefType, [this] {
        m_common = false;
        ShowTarget();
    });
    MapNotify(kCtlCopyTagRefTypes, CBN_SELCHANGE, [this] {
        // While common tags are the target, the chosen reference type has no effect on the list,
        // so nothing is read again.
        if (!m_common)
            ShowTarget();
    });
}

BOOL CCopyTagDlg::OnInitDialog() {
    COstrelCopyDlg::OnInitDialog();
    m_tree.SubclassDlgItem(kCtlCopyTree, this);
    m_refTypes.SubclassDlgItem(kCtlCopyTagRefTypes, this);
    SetFixedFont(m_source);
    SetFixedFont(m_target);
    FillSource(TagListLabels(m_doc, m_pos));
    FillDocumentTree(m_tree, OpenFilterDocuments(m_doc));
    OnTreeSelection();
    // Unlike for reference types, a document root is enough here, because common tags are reached
    // without a database. The buttons therefore depend on there being tags and documents, not on
    // the selected level.
    EnableCopy(m_source.GetCount() > 0 && m_tree.GetCount() > 0);
    return TRUE;
}

// Rebuilds the reference type choices for the selected database and then refreshes the target
// list. A document root forces the common list, while moving between databases keeps the person's
// choice of list.
void CCopyTagDlg::OnTreeSelection() {
    int database = 0;
    COstrelDoc *doc = TreeTarget(m_tree, m_tree.GetSelectedItem(), database);
    m_refTypes.ResetContent();
    if (doc && database > 0) {
        std::uintptr_t r = 0;
        for (const std::string &name : RefTypeNames(doc, database))
            m_refTypes.SetItemData(m_refTypes.AddString(name), ++r);
        m_refTypes.SetCurSel(m_refTypes.GetCount() > 0 ? 0 : -1);
    } else {
        m_common = true;
    }
    // CheckRadioButton clears the ids in the range and sets one, so the two ids must stay next to
    // each other in value. The buttons are brought in line with m_common here, as the branch above
    // may have changed it.
    CheckRadioButton(kCtlCopyTagCommon, kCtlCopyTagRefType,
                     m_common ? kCtlCopyTagCommon : kCtlCopyTagRefType);
    for (UINT id : {static_cast<UINT>(kCtlCopyTagRefType), static_cast<UINT>(kCtlCopyTagRefTypes)})
        if (CWnd *w = GetDlgItem(id))
            w->EnableWindow(database > 0);
    ShowTarget();
}

COstrelDoc *CCopyTagDlg::Target(CTagPosition &list) {
    int database = 0;
    COstrelDoc *doc = TreeTarget(m_tree, m_tree.GetSelectedItem(), database);
    // The default position stands for the common tags, and it is set before the first return so
    // the caller never reads an old value.
    list = CTagPosition{};
    if (!doc || m_common)
        return doc;
    const int sel = m_refTypes.GetCurSel();
    if (database < 1 || sel < 0)
        return nullptr;
    // A tag position counts from 0, while the tree and the combo box hold numbers from 1. Database
    // 2 with its third reference type becomes {false, 1, 2, 0}.
    list = CTagPosition{false, database - 1, static_cast<int>(m_refTypes.GetItemData(sel)) - 1, 0};
    return doc;
}

void CCopyTagDlg::ShowTarget() {
    CTagPosition list;
    COstrelDoc *doc = Target(list);
    FillTarget(doc ? TagListLabels(doc, list) : std::vector<std::string>{});
}

bool CCopyTagDlg::CopyItem(int item) {
    CTagPosition list;
    COstrelDoc *doc = Target(list);
    if (!doc)
        return false;
    CTagPosition source = m_pos;
    // Starts from the list the dialog was opened for and changes only the tag index, again from 1
    // to 0 based: the second item holds 2 and gives fTag 1.
    source.fTag = static_cast<int>(m_source.GetItemData(item)) - 1;
    m_doc->CopyTag(source, doc, list);
    return true;
}
