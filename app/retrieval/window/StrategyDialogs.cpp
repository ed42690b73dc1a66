// Strategy dialog, name dialog, last-searches popup and value list dialog.
#include "StrategyDialogs.h"
#include "ui_newdlgtemplate.h"

#include "CRETRetrievalString.h"
#include "CRTEStrategiesLow.h"
#include "RetrieveIds.h"
#include "ShellText.h"
#include "database/model/TDBMBracket.h"
#include "database/model/TDBMSimpKey.h"
#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMDefinition.h"
#include "ui_app.h"
#include "ui_controls.h"
#include "ui_strings.h"

using namespace retwin;

// ---- CStrategyName ----

void CStrategyName::RegisterTemplate() {
    RegisterDialogTemplate(kTemplateId, "Save Search Strategy", 180, 60, [&](UiDlgTemplate &tpl) {
        tpl.Add(UiControlKind::GroupBox, 0xFFFF, "Search Strategy Name", 7, 7, 110, 40)
            .Add(UiControlKind::Edit, kNameEdit, "", 14, 22, 96, 12, WS_TABSTOP | ES_AUTOHSCROLL)
            .Add(UiControlKind::DefPushButton, IDOK, "OK", 124, 7, 50, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, IDCANCEL, "Cancel", 124, 25, 50, 14, WS_TABSTOP);
    });
}

// The base class receives just the template number; the template itself is registered in the body,
// ahead of any DoModal call on the object.
CStrategyName::CStrategyName(CWnd *parent) : CDialog(kTemplateId, parent) {
    RegisterTemplate();
}

// The base call comes first because the edit control is looked up right after it. Whatever the
// caller put into m_name before DoModal appears as the starting text.
BOOL CStrategyName::OnInitDialog() {
    CDialog::OnInitDialog();
    if (auto *edit = DynamicDowncast<CEdit>(GetDlgItem(kNameEdit)))
        edit->LimitText(static_cast<int>(kMaxChars));
    SetDlgItemText(kNameEdit, m_name);
    return TRUE;
}

void CStrategyName::OnOK() {
    // Cut to 20 characters (bytes of the string) regardless of the edit's own limit, so m_name is
    // never longer after OK. It is read before the base call ends the dialog; nothing here writes
    // m_name on Cancel.
    m_name = GetDlgItemText(kNameEdit).substr(0, kMaxChars);
    CDialog::OnOK();
}

// ---- CStrategyDlg ----

void CStrategyDlg::RegisterTemplate() {
    RegisterDialogTemplate(kTemplateId, "Search Strategy", 200, 120, [&](UiDlgTemplate &tpl) {
        // The list sorts itself, so a row's position says nothing about the store's order. The
        // handlers therefore pass the row's text, not its index, to the store.
        tpl.Add(UiControlKind::GroupBox, 0xFFFF, "Current Strategy", 7, 7, 130, 106)
            .Add(UiControlKind::ListBox, kList, "", 14, 20, 116, 88,
                 LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP)
            .Add(UiControlKind::DefPushButton, kLoad, "&Load", 144, 7, 50, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, kSave, "&Save", 144, 25, 50, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, kDelete, "&Delete", 144, 43, 50, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, IDCANCEL, "&Close", 144, 61, 50, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, 57670, "&Help", 144, 79, 50, 14, WS_TABSTOP);
    });
}

// SetStrategies has to be called before DoModal, since OnInitDialog fills the list from the store.
// With no store the list stays empty and Load, Save and Delete are disabled.
CStrategyDlg::CStrategyDlg(CWnd *parent) : CDialog(kTemplateId, parent) {
    RegisterTemplate();
    MapCommand(kLoad, [this] { OnLoad(); });
    MapCommand(kSave, [this] { OnSave(); });
    MapCommand(kDelete, [this] { OnDelete(); });
    MapNotify(kList, LBN_DBLCLK, [this] { OnLoad(); });
}

// Gives null when the control is not there or is no list box, so the callers test the result
// before using it.
CListBox *CStrategyDlg::List() const {
    return DynamicDowncast<CListBox>(GetDlgItem(kList));
}

BOOL CStrategyDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CListBox *list = List();
    std::string name;
    if (m_store && list)
        for (bool ok = m_store->GetFirstName(name); ok; ok = m_store->GetNextName(name))
            list->AddString(name);
    // A first selection gives Load and Delete something to act on, as both return at once without
    // one.
    if (list && list->GetCount() > 0)
        list->SetCurSel(0);
    UpdateButtons();
    return TRUE;
}

// Closing gives the same result as a finished save. Only kLoaded tells the caller that the store's
// buffer holds a newly loaded strategy.
void CStrategyDlg::OnCancel() {
    EndDialog(kClosed);
}

// Load and Delete depend on the list having rows, Save on the store's buffer having a first line.
// The values read from that line are thrown away; only the success of the call counts.
void CStrategyDlg::UpdateButtons() {
    CListBox *list = List();
    const bool any = list && list->GetCount() > 0;
    if (CWnd *w = GetDlgItem(kLoad))
        w->EnableWindow(any);
    if (CWnd *w = GetDlgItem(kDelete))
        w->EnableWindow(any);
    int connector = 0, kind = 0, code = 0;
    std::string text;
    const bool lines = m_store && m_store->GetFirstLine(connector, kind, code, text);
    if (CWnd *w = GetDlgItem(kSave))
        w->EnableWindow(lines);
}

// Reached from the button and from a double click, hence the test for a selection. A failed load
// reports the name and leaves the dialog open for another choice.
void CStrategyDlg::OnLoad() {
    CListBox *list = List();
    if (!m_store || !list || list->GetCurSel() < 0)
        return;
    const std::string name = list->GetText(list->GetCurSel());
    if (!m_store->LoadStrategy(name)) {
        UiMessageBox(FormatPlaceholders(kMsgStrategyNotLoaded, {name}), MB_OK | MB_ICONERROR);
        return;
    }
    EndDialog(kLoaded);
}

void CStrategyDlg::OnDelete() {
    CListBox *list = List();
    if (!m_store || !list || list->GetCurSel() < 0)
        return;
    const int at = list->GetCurSel();
    const std::string name = list->GetText(at);
    if (UiMessageBox(FormatPlaceholders(kMsgDeleteStrategy, {name}), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (!m_store->DeleteStrategy(name)) {
        UiMessageBox(FormatPlaceholders(kMsgStrategyNotDeleted, {name}), MB_OK | MB_ICONERROR);
        return;
    }
    // The row goes only after the store has deleted the strategy, so a refusal or failure leaves
    // the list as it was.
    list->DeleteString(at);
    // Keeps the selection at the same place, or moves it to the new last row: deleting index 2 of
    // three rows selects index 1.
    if (list->GetCount() > 0)
        list->SetCurSel(at < list->GetCount() ? at : list->GetCount() - 1);
    UpdateButtons();
}

void CStrategyDlg::OnSave() {
    if (!m_store)
        return;
    CStrategyName ask(this);
    if (ask.DoModal() != IDOK || ask.m_name.empty())
        return;
    const std::string name = ask.m_name;
    // Asked before saving, because afterwards the name is in use in any case and the answer could
    // not tell whether an older strategy existed.
    const bool replace = !m_store->IsNameFree(name);
    if (replace &&
        UiMessageBox(FormatPlaceholders(kMsgOverwriteStrategy, {name}), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The new file is written first; only then does the old strategy of that name go, so
    // a failed save keeps what was there.
    if (!m_store->SaveStrategy(name)) {
        UiMessageBox(FormatPlaceholders(kMsgStrategyNotSaved, {name}), MB_OK | MB_ICONERROR);
        return;
    }
    // A failure here is reported but does not hold the dialog open, since the new strategy is
    // already saved.
    if (replace && !m_store->DeleteStrategy(name))
        UiMessageBox(FormatPlaceholders(kMsgStrategyNotDeleted, {name}), MB_OK | MB_ICONERROR);
    EndDialog(kClosed);
}

// ---- CRETPrevStrategyWnd ----

CRETPrevStrategyWnd::CRETPrevStrategyWnd() = default;
// Destroys the window while m_list still exists; members are released only after this body has
// run.
CRETPrevStrategyWnd::~CRETPrevStrategyWnd() {
    DestroyWindow();
}

// The list box is made in OnCreate as part of this call, so Fill and ListBox need a successful
// CreatePopup first.
BOOL CRETPrevStrategyWnd::CreatePopup(CWnd *owner) {
    if (!CreateEx(0, "LastSearches", "Last searches", WS_POPUP | WS_CAPTION, CRect{0, 0, 300, 100}, nullptr,
                  0))
        return FALSE;
    SetOwner(owner);
    return TRUE;
}

int CRETPrevStrategyWnd::OnCreate() {
    m_list = std::make_unique<CListBox>();
    CRect client;
    GetClientRect(&client);
    // Has no sort style, unlike the lists of the dialogs: a row's index must stay equal to the
    // entry's position in the history, because Pick hands that index on.
    if (!m_list->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY, client, this, kList))
        return -1;
    MapNotify(kList, LBN_DBLCLK, [this] { Pick(m_list->GetCurSel()); });
    return 0;
}

// Replaces the former rows completely and adds the entries in history order. An empty history
// still shows the window, with nothing selected.
void CRETPrevStrategyWnd::Fill(const CRETLastRetList &history) {
    m_list->ResetContent();
    for (const CRETRetrievalString &s : history.Entries())
        m_list->AddString(s.GetDisplayText());
    if (m_list->GetCount() > 0)
        m_list->SetCurSel(0);
    ShowWindow(SW_SHOW);
}

// Hides before calling onPick, so the popup is already gone while the callback works. An index of
// -1 (no selection) or an unset callback just hides the window.
void CRETPrevStrategyWnd::Pick(int index) {
    ShowWindow(SW_HIDE);
    if (index >= 0 && onPick)
        onPick(index);
}

// The window is hidden, not destroyed, so the next Fill can use it again.
void CRETPrevStrategyWnd::OnKillFocus(CWnd *) {
    ShowWindow(SW_HIDE);
}

// ---- CRETListDlg ----

void CRETListDlg::RegisterTemplate() {
    RegisterDialogTemplate(kTemplateId, "RefType", 180, 120, [&](UiDlgTemplate &tpl) {
        // Extended selection allows several rows, which is why this dialog works with SetSel and
        // GetSelItems instead of a single current row.
        tpl.Add(UiControlKind::ListBox, kList, "", 7, 7, 110, 106,
                LBS_SORT | LBS_NOTIFY | LBS_EXTENDEDSEL | WS_VSCROLL | WS_TABSTOP)
            .Add(UiControlKind::DefPushButton, IDOK, "OK", 124, 7, 50, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, IDCANCEL, "Cancel", 124, 25, 50, 14, WS_TABSTOP);
    });
}

CRETListDlg::CRETListDlg(CWnd *parent) : CDialog(kTemplateId, parent) {
    RegisterTemplate();
    MapNotify(kList, LBN_DBLCLK, [this] { OnOK(); });
}

CListBox *CRETListDlg::List() const {
    return DynamicDowncast<CListBox>(GetDlgItem(kList));
}

// The arguments are stored because OnInitDialog, run within DoModal, builds the list from them.
// m_count and m_result are set only in OnOK, so after a cancel they still hold the values of an
// earlier run.
std::intptr_t CRETListDlg::Run(TDBMDataBase *db, int kind) {
    m_db = db;
    m_kind = kind;
    return DoModal();
}

std::intptr_t CRETListDlg::RunTerms(TDBMDataBase *db, int keyKind, const std::string &at) {
    m_db = db;
    m_kind = kTerms;
    m_keyKind = keyKind;
    m_at = at;
    return DoModal();
}

BOOL CRETListDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(m_kind == kRefTypes ? "RefType" : m_kind == kReprintStates ? "Reprint Stat" : "");
    CListBox *list = List();
    const TDBMDatabaseDef *def = m_db ? m_db->GetDatabaseDef() : nullptr;
    if (list && m_kind == kTerms) {
        TDBMSimpKey *key = m_db && m_db->HasKey(m_keyKind) ? m_db->GetKey(m_keyKind) : nullptr;
        SetWindowText(m_db ? std::string(m_db->GetKeyLabel(m_keyKind)) : std::string());
        std::vector<std::string> terms;
        TDBMReadBracket read(*m_db);
        // The count is 0 when the key is missing or the read could not begin, which skips the
        // loop. A term that cannot be read is left out, so the list may be shorter than the count.
        for (int i = 0, n = key && read.BeginResult() == 0 ? key->GetTermCount() : 0; i < n; ++i) {
            TDBMString text;
            TDBMRecNum number;
            if (key->GetTermTextAt(i, text, number) == 0) {
                TDBMString plain;
                terms.push_back(text.GetPlainText(plain, 1, 0));
            }
        }
        for (const std::string &t : terms)
            list->AddString(t);
        // The first term at or after the typed text, as the term browser would show it.
        const std::string at = LowerAscii(m_at);
        // Both sides are compared in lower case: with the rows "Mouse", "Rat", "Zebra" and the
        // typed text "pi", row 1 is picked.
        int pick = -1;
        for (int i = 0; i < list->GetCount() && pick < 0; ++i)
            if (LowerAscii(list->GetText(i)) >= at)
                pick = i;
        // When every term sorts before the typed text, the last row is selected as the nearest
        // one.
        if (list->GetCount() > 0)
            list->SetSel(pick < 0 ? list->GetCount() - 1 : pick, TRUE);
        // Returns here so that the common ending does not select row 0 as well; in a
        // multiple-selection list that would add a second selected row.
        return TRUE;
    }
    if (list && def && m_kind == kRefTypes) {
        // Type numbers start at 1 and include kTypes. Types not in use or without a label are
        // passed over.
        for (int type = 1; type <= TDBMDatabaseDef::kTypes; ++type) {
            const TDBMRefDefType *t = def->GetRefType(type);
            if (t && t->GetInUse() && !t->GetLabel().empty())
                list->AddString(t->GetLabel());
        }
    } else if (list && m_kind == kReprintStates) {
        // The three status names come from the database definition when there is one, otherwise
        // from the fixed texts.
        for (int status = 1; status <= 3; ++status) {
            std::string name;
            if (def)
                def->GetReprintStatusText(name, status);
            else
                name = status == 1 ? "In File" : status == 2 ? "Not in File" : "On Request";
            list->AddString(name);
        }
    }
    if (list && list->GetCount() > 0)
        list->SetSel(0, TRUE);
    return TRUE;
}

// One selected row gives its bare text, several give a braced group each, as in "{Book} OR
// {Journal}", and none gives "{}" with a count of 0. The count lets the caller tell a bare text
// from a braced one.
void CRETListDlg::OnOK() {
    CListBox *list = List();
    const std::vector<int> sel = list ? list->GetSelItems() : std::vector<int>{};
    m_count = static_cast<int>(sel.size());
    if (m_count == 1) {
        m_result = list->GetText(sel[0]);
    } else {
        m_result.clear();
        for (size_t i = 0; i < sel.size(); ++i)
            m_result += (i ? " OR {" : "{") + list->GetText(sel[i]) + "}";
        if (sel.empty())
            m_result = "{}";
    }
    CDialog::OnOK();
}
