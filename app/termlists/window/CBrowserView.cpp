// The term list and synonym panes of the term browser.
#include "CBrowserView.h"

#include <algorithm>
#include <optional>

#include "ui_system.h"
#include <fstream>

#include "BrowserDialogs.h"
#include "BrowserIds.h"
#include "CBrowserDoc.h"
#include "CBrowserFrame.h"
#include "CGenericProgressDlg.h"
#include "ProgramHelpers.h"
#include "ShellServices.h"
#include "database/model/TDBMBracket.h"
#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMSimpKey.h"
#include "termlists/TTermListGrid.h"
#include "ui_app.h"
#include "ui_context.h"
#include "ui_dataobject.h"
#include "ui_print.h"
#include "ui_prompt.h"

namespace {

// Puts the values into the pattern's %s marks, a first and b second: "%s to %s" with "x" and "y"
// gives "x to y". A pattern with fewer marks ignores the rest, and with b left out a second mark
// becomes empty text.
std::string Format1(const char *pattern, const std::string &a, const std::string &b = {}) {
    std::string out = pattern;
    for (const std::string *v : {&a, &b}) {
        const size_t at = out.find("%s");
        if (at == std::string::npos)
            break;
        out.replace(at, 2, *v);
    }
    return out;
}

// The list shows Windows-1252 texts; the owner-data list takes UTF-16.
std::u16string Wide(const std::string &text) {
    // The index is the byte less 0x80, so 0x85 reads entry 5 and becomes 0x2026. Bytes outside
    // 0x80 to 0x9F equal their UTF-16 value and bypass the table: 0xE9 stays 0x00E9.
    static constexpr char16_t k80[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                         0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                         0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                         0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    std::u16string out;
    out.reserve(text.size());
    for (unsigned char c : text)
        out += c >= 0x80 && c < 0xA0 ? k80[c - 0x80] : char16_t(c);
    return out;
}

} // namespace

// ---- CTermListCtrl ----

VL_IMPLEMENT_DYNAMIC(CTermListCtrl, COwnerDataListCtrl)

void CTermListCtrl::Reset(int count) {
    // Rows are cached by position, and a changed list moves terms to other positions, so the cache
    // must be dropped whenever the count is set.
    m_rows.clear();
    SetItemCountEx(count, LVSICF_NOINVALIDATEALL);
    NotifyPeer(UiPeerChange::Content);
}

// Fills the cache for the rows first to last, both included, after clamping them to the list. Rows
// already cached are skipped unless their count is wanted and missing; a negative count marks a
// row whose references are not counted yet.
void CTermListCtrl::Read(int first, int last, bool counts) {
    TDBMSimpKey *key = m_view ? m_view->GetKey() : nullptr;
    first = std::max(first, 0);
    last = std::min(last, GetItemCount() - 1);
    if (first > last)
        return;
    // The test adds the whole range to the cached rows, even where they overlap: with rows 10 to
    // 19 cached, reading 15 to 24 counts as 20. Over the limit the whole cache goes, so a Row
    // reference from At must not be kept across another read.
    if (m_rows.size() + size_t(last - first + 1) > kCacheRows)
        m_rows.clear();
    std::optional<TDBMReadBracket> read;
    for (int i = first; i <= last; ++i) {
        auto [it, added] = m_rows.try_emplace(i);
        if (!added && (!counts || it->second.count >= 0))
            continue;
        Row &row = it->second;
        // Without a key the rows are stored as empty with a count of 0, which keeps them from
        // being asked for again until Reset.
        if (!key) {
            row.count = 0;
            continue;
        }
        // The bracket opens at the first row that really needs the database and then serves the
        // rest of the range. A range that is fully cached opens none.
        if (!read) {
            read.emplace(*m_view->GetDoc()->GetEngine());
            if (read->BeginResult() != 0) {
                // An unreadable database shows empty rows, which are read again when shown again.
                for (int j = first; j <= last; ++j)
                    m_rows.erase(j);
                return;
            }
        }
        if (added) {
            TDBMString text;
            TDBMRecNum number;
            ++m_termsRead;
            // On failure the count is set to 0, so the counting step below passes the row over and
            // no lookup is made with a number that was not read.
            if (key->GetTermTextAt(i, text, number) == 0) {
                row.text = std::string(text);
                row.number = number.Get();
            } else {
                row.count = 0; // an unreadable term: an empty row
            }
        }
        // The increment stands last in the condition so that it runs just for rows about to be
        // counted; its result is the new total, not a test of its own.
        if (counts && row.count < 0 && ++m_termsCounted)
            row.count = key->CountRecordsOfTermNumber(TDBMRecNum(row.number));
    }
}

// Gives the cached row, reading that single row first when it is missing or when its count is
// wanted and still negative.
CTermListCtrl::Row &CTermListCtrl::At(int row, bool count) {
    auto it = m_rows.find(row);
    if (it == m_rows.end() || (count && it->second.count < 0)) {
        Read(row, row, count);
        it = m_rows.find(row);
        // Read removes its rows again when the database cannot be read. Callers still need a
        // reference, so they get a shared empty row, set afresh each time.
        if (it == m_rows.end()) {
            static Row empty;
            empty = Row{{}, 0, 0};
            return empty;
        }
    }
    return it->second;
}

// Column 0 is the term, column 1 its number of references. The count is requested for column 1
// alone, because counting costs an extra lookup per term. A count that is still negative shows as
// 0.
std::string CTermListCtrl::GetItemText(int row, int column) {
    if (row < 0 || row >= GetItemCount() || column < 0 || column > 1)
        return {};
    const Row &r = At(row, column == 1);
    return column == 0 ? r.text : std::to_string(std::max(r.count, 0));
}

// Returns 0 for a position outside the list and for a row that could not be read. It asks for no
// count.
uint32_t CTermListCtrl::GetTermNumber(int row) {
    return row >= 0 && row < GetItemCount() ? At(row, false).number : 0;
}

std::u16string CTermListCtrl::OnGetItemText(int row, int column) {
    return Wide(GetItemText(row, column));
}

// Reading the announced rows together, counts included, lets one read bracket serve them all;
// otherwise At would open one for each row that is missing.
void CTermListCtrl::OnCacheHint(int first, int last) {
    Read(first, last, true);
}

int CTermListCtrl::OnFindItem(int start, const std::u16string &text) {
    // Typing goes to the search box, which finds the term through the index.
    return -1;
}

// ---- CBrowserView ----

VL_IMPLEMENT_DYNCREATE(CBrowserView, CView)

CBrowserView::CBrowserView() {
    MapCommand(kCmdPurge, [this] { Purge(); });
    // Synonym edits that wait keep the list as it is.
    auto editsWait = [this] { return GetFrame() && GetFrame()->SynonymsModified(); };
    // The handlers take editsWait by copy, because the local lambda is gone when the constructor
    // returns while they run later.
    MapUpdate(kCmdPurge,
              [=, this](CCmdUI *ui) { ui->Enable(GetDoc() && GetDoc()->IsWritable() && !editsWait()); });
    MapCommand(kCmdPrint, [this] { OnFilePrint(); });
    MapUpdate(kCmdPrint, [=, this](CCmdUI *ui) { ui->Enable(GetRowCount() > 0 && !editsWait()); });
    MapCommand(kCmdCopy, [this] { CopyTerms(); });
    MapUpdate(kCmdCopy, [this](CCmdUI *ui) { ui->Enable(m_list.GetSelectedCount() > 0); });
    // A term list's changes (renames, combined terms, purges) are not undone: Undo and Cut
    // stay disabled while the list is the active view; Global Edit back is the way back.
    MapUpdate(ID_EDIT_UNDO, [](CCmdUI *ui) { ui->Enable(FALSE); });
    MapUpdate(ID_EDIT_CUT, [](CCmdUI *ui) { ui->Enable(FALSE); });
    // This notification also comes for changes made by the code itself; OnSelectionChanged ignores
    // those made while m_suppressSettle is set.
    MapNotify(browser::kTermList, LVN_ITEMCHANGED, [this] { OnSelectionChanged(); });
    MapNotify(browser::kTermList, NM_DBLCLK, [this] { OnTermDoubleClick(); });
}

CBrowserView::~CBrowserView() = default;

CBrowserDoc *CBrowserView::GetDoc() const {
    return DynamicDowncast<CBrowserDoc>(GetDocument());
}

CBrowserFrame *CBrowserView::GetFrame() const {
    return DynamicDowncast<CBrowserFrame>(GetParentFrame());
}

// The frame's current tab decides which index the pane shows, so the key is looked up at each call
// and not stored. Null means there is no database, no frame, no chosen kind or no such index;
// callers must test for it, and ReloadList then shows an empty list.
TDBMSimpKey *CBrowserView::GetKey() const {
    CBrowserDoc *doc = GetDoc();
    CBrowserFrame *frame = GetFrame();
    TDBMDataBase *db = doc ? doc->GetEngine() : nullptr;
    if (!db || !frame || !frame->GetKind() || !db->HasKey(frame->GetKind()))
        return nullptr;
    return db->GetKey(frame->GetKind());
}

int CBrowserView::OnCreate() {
    // A result of -1 tells the framework to give up creating the window.
    if (CView::OnCreate() != 0)
        return -1;
    m_list.Attach(this);
    if (!m_list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, CRect{}, this,
                       browser::kTermList))
        return -1;
    // The column numbers are the ones CTermListCtrl::GetItemText answers for. The widths are
    // provisional, since OnSize sets them again.
    m_list.InsertColumn(0, "Term", LVCFMT_LEFT, 150);
    m_list.InsertColumn(1, "References", LVCFMT_RIGHT, 60);
    return 0;
}

// Sees keys before they are dispatched; TRUE means the key is used up here. A message counts as
// the list's own when it is addressed to the list or to this view around it.
BOOL CBrowserView::PreTranslateMessage(const UiMsg &msg) {
    constexpr UINT kF2 = VK_F1 + 1;
    const bool inList = msg.hwnd == m_list.GetSafeHwnd() || msg.hwnd == GetSafeHwnd();
    const UINT mods = UiContext::Get().Modifiers();
    CBrowserFrame *frame = GetFrame();
    // Typing in the list starts a new search text: the character goes to the search box,
    // whose whole text it replaces, and the keyboard stays there.
    if (inList && frame && msg.message == WM_CHAR && msg.wParam >= 32 && msg.wParam != 127 &&
        !(mods & (UI_MOD_CONTROL | UI_MOD_ALT))) {
        CEdit &box = frame->SearchBox();
        box.SetFocus();
        box.SetSel(0, -1);
        box.SendMessage(WM_CHAR, msg.wParam, msg.lParam);
        return TRUE;
    }
    // Tab and Shift+Tab step through the rows (nothing at the ends).
    if (inList && msg.message == WM_KEYDOWN && msg.wParam == VK_TAB &&
        !(mods & (UI_MOD_CONTROL | UI_MOD_ALT))) {
        // With no current row GetCurrentRow gives -1, so Tab goes to row 0 while Shift+Tab
        // computes -2 and does nothing. The key is used up in either case, so it does not move the
        // focus.
        const int next = GetCurrentRow() + ((mods & UI_MOD_SHIFT) ? -1 : 1);
        if (next >= 0 && next < GetRowCount())
            SetCurrentRow(next);
        return TRUE;
    }
    if (msg.message != WM_KEYDOWN || msg.wParam != kF2 || UiContext::Get().Modifiers() != UI_MOD_NONE ||
        (msg.hwnd != m_list.GetSafeHwnd() && msg.hwnd != GetSafeHwnd()))
        return FALSE; // the list's keys may come through the view that holds it
    // A list that cannot be edited (read-only, several rows highlighted) takes the key too:
    // F2 on a term never switches windows.
    if (CBrowserFrame *frame = GetFrame(); frame && frame->GetCommandState(kCmdGlobalEdit).enabled)
        frame->OnGlobalEdit(true);
    return TRUE;
}

void CBrowserView::OnSize(UINT, int cx, int cy) {
    m_list.MoveWindow(CRect{0, 0, cx, cy});
    // The term takes the width the count column, the scroll bar and the frame leave.
    constexpr int kCountWidth = 60, kFrame = 4;
    // For a width of 400 and a scroll bar of 17 the term column gets 400 - 60 - 17 - 4 = 319. A
    // very narrow pane still keeps 40 for the terms.
    const int bar = std::max(0, UiGetSystemMetrics(SM_CXVSCROLL));
    m_list.SetColumnWidth(1, kCountWidth);
    m_list.SetColumnWidth(0, std::max(40, cx - kCountWidth - bar - kFrame));
}

void CBrowserView::OnDestroy() {
    KillTimer(browser::kSettleTimer);
    CView::OnDestroy();
}

void CBrowserView::OnContextMenu(CWnd *, CPoint pt) {
    if (CBrowserFrame *frame = GetFrame())
        frame->ShowListMenu(pt);
}

void CBrowserView::OnInitialUpdate() {
    // ReloadList normally leaves a current row already. The check below covers a list that has
    // rows but no focus or selection, and chooses row 0 without starting the settle timer.
    ReloadList();
    if (GetRowCount() > 0 && GetCurrentRow() < 0)
        SetCurrentRow(0, false);
}

// Reads the list again while keeping the person's place. The current row is kept by position, the
// other highlighted rows by text, because positions shift when terms come or go.
void CBrowserView::ReloadList() {
    const int current = GetCurrentRow();
    // The terms a person highlighted stay highlighted when the list is read again (a change
    // made elsewhere refreshes it, and must not undo a selection made meanwhile).
    std::vector<std::string> highlighted;
    for (int row : GetHighlightedRows())
        if (row != current)
            highlighted.push_back(GetRowText(row));
    // Covers the whole rebuild, so that none of the selection changes below starts the settle
    // timer. SetCurrentRow restores the value it found, so the flag stays set after that call.
    m_suppressSettle = true;
    // Only the count is read here: the rows are read as the list shows them.
    int count = 0;
    if (TDBMSimpKey *key = GetKey()) {
        // The count stays 0 when the bracket cannot be opened, which shows an empty list.
        TDBMReadBracket read(*GetDoc()->GetEngine());
        count = read.BeginResult() == 0 ? key->GetTermCount() : 0;
    }
    m_list.SetItemState(-1, 0, LVIS_SELECTED);
    m_list.Reset(count);
    // If row 12 was current and 10 rows remain, row 9 becomes current. This has to come before the
    // highlights are restored, since SetCurrentRow clears the selection.
    if (GetRowCount() > 0)
        SetCurrentRow(current < 0 ? 0 : std::min(current, GetRowCount() - 1), false);
    // A term that no longer exists gives -1 and is simply not highlighted again.
    for (const std::string &text : highlighted)
        if (const int row = FindRow(text); row >= 0)
            m_list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    m_suppressSettle = false;
}

// Finds the row whose text equals the given text exactly, or -1. Unlike SelectTerm it offers no
// nearby row, so a caller can use it to test whether a term is in the list.
int CBrowserView::FindRow(const std::string &text) const {
    TDBMSimpKey *key = GetKey();
    if (!key || text.empty())
        return -1;
    int position = -1;
    {
        TDBMReadBracket read(*GetDoc()->GetEngine());
        if (read.BeginResult() != 0 || key->FindTermText(TDBMString(text), position) != 0)
            return -1;
    }
    // The position comes from the index, while the list may still hold an older count, so the
    // range is checked before the row's text is compared.
    return position >= 0 && position < GetRowCount() && GetRowText(position) == text ? position : -1;
}

// The focused row wins over the selection, because several rows can be highlighted but one has the
// focus. Without a focus the first highlighted row is taken, and -1 means there is neither.
int CBrowserView::GetCurrentRow() const {
    const int focused = m_list.GetNextItem(-1, LVNI_FOCUSED);
    return focused >= 0 ? focused : m_list.GetNextItem(-1, LVNI_SELECTED);
}

// Makes one row current and drops other highlights; a position beyond the ends is moved to the
// nearest row. With settle false the panes do not follow, which suits callers that refresh them on
// their own.
void CBrowserView::SetCurrentRow(int row, bool settle) {
    if (GetRowCount() == 0)
        return;
    row = std::clamp(row, 0, GetRowCount() - 1);
    const bool old = m_suppressSettle;
    m_suppressSettle = !settle;
    // Item -1 addresses all rows at once.
    m_list.SetItemState(-1, 0, LVIS_SELECTED);
    m_list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.EnsureVisible(row, FALSE);
    // The earlier value is restored rather than cleared, so a caller that suppresses settling,
    // such as ReloadList, keeps its setting.
    m_suppressSettle = old;
    if (settle)
        OnSelectionChanged();
}

std::vector<int> CBrowserView::GetHighlightedRows() const {
    std::vector<int> rows;
    for (int i = m_list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = m_list.GetNextItem(i, LVNI_SELECTED))
        rows.push_back(i);
    return rows;
}

// Moves to the term, or to an end of the list when the search fails. Nothing happens when the row
// is already current, so the settle delay is not started again.
void CBrowserView::SelectTerm(const std::string &text) {
    TDBMSimpKey *key = GetKey();
    if (!key || GetRowCount() == 0)
        return;
    int position = 0;
    {
        TDBMReadBracket read(*GetDoc()->GetEngine());
        if (read.BeginResult() != 0)
            return;
        if (key->FindTermText(TDBMString(text), position) != 0) {
            // Not found: past the last term the last row, else the first.
            const std::string last = GetRowText(GetRowCount() - 1);
            position = !last.empty() && key->CompareTermTexts(TDBMString(text), TDBMString(last), 255) > 0
                           ? GetRowCount() - 1
                           : 0;
        }
    }
    position = std::min(position, GetRowCount() - 1);
    if (position != GetCurrentRow())
        SetCurrentRow(position);
}

// Setting a timer that is already running starts its delay anew, so the panes are updated once
// after the last of a run of moves.
void CBrowserView::OnSelectionChanged() {
    if (m_suppressSettle)
        return;
    // The panes follow once the list has stood still for a moment, so that holding an
    // arrow key does not read every group on the way.
    SetTimer(browser::kSettleTimer, browser::kSettleMs);
    m_settling = true;
    // Whether the search box follows is noted at the moment of the move, and OnTimer uses this
    // value, not the box's state when the delay ends.
    m_settleShowsTerm = !GetFrame() || GetFrame()->SearchBoxFollowsList();
}

void CBrowserView::OnTimer(UINT id) {
    if (id != browser::kSettleTimer)
        return;
    // The timer would repeat, so it is stopped at its first tick. A tick that was already waiting
    // when the move had been handled finds m_settling false and does nothing.
    KillTimer(browser::kSettleTimer);
    if (!m_settling)
        return;
    m_settling = false;
    if (CBrowserFrame *frame = GetFrame())
        frame->OnListSettled(m_settleShowsTerm);
}

void CBrowserView::OnTermDoubleClick() {
    CBrowserDoc *doc = GetDoc();
    const std::string term = GetCurrentTermText();
    if (doc && !term.empty())
        doc->HandTerm(term);
}

// Joins the highlighted terms in list order, as in "Adams; Baker". When there is no text to copy
// the clipboard keeps what it had.
void CBrowserView::CopyTerms() {
    std::string text;
    for (int row : GetHighlightedRows()) {
        const std::string term = GetRowText(row);
        if (!term.empty())
            text += (text.empty() ? "" : "; ") + term;
    }
    if (!text.empty())
        UiContext::Get().Clipboard().SetText(text);
}

// Works in two passes: the unused groups are collected under one read bracket, then confirmed and
// deleted one at a time. Candidates are held by term number, because each deletion can shift the
// positions in the list, and the read bracket is closed before a dialog waits for the person.
void CBrowserView::Purge() {
    CBrowserDoc *doc = GetDoc();
    TDBMSimpKey *key = GetKey();
    CBrowserFrame *frame = GetFrame();
    if (!doc || !key || !frame || !doc->IsWritable())
        return;
    TDBMDataBase &db = *doc->GetEngine();
    // The unused groups in index order, each once, with their forms.
    struct Candidate {
        uint32_t number;
        std::string term, synonyms;
    };
    std::vector<Candidate> candidates;
    {
        TDBMReadBracket read(db);
        if (read.BeginResult() != 0)
            return;
        std::vector<uint32_t> seen;
        for (int i = 0, n = key->GetTermCount(); i < n; ++i) {
            TDBMString text;
            TDBMRecNum number;
            if (key->GetTermTextAt(i, text, number) != 0 || key->TermNumberHasRecords(number) > 0)
                continue;
            // Several rows can carry the same term number, one for each form of a group. If rows 3
            // and 8 both have number 7, row 3 supplies the term and row 8 is skipped; its text is
            // picked up from the group below.
            if (std::find(seen.begin(), seen.end(), number.Get()) != seen.end())
                continue;
            seen.push_back(number.Get());
            Candidate c{number.Get(), std::string(text), {}};
            TDBMSimpSynonyms group;
            // Slots can be empty, so each is tested before its text is used. The form already
            // shown as the term is left out of the synonyms.
            if (key->GetSynonymsOfNumber(number, group) == 0)
                for (int s = 0; s < group.GetSlotEnd(); ++s)
                    if (auto &slot = group.GetSlot(s); slot && std::string(slot->GetText()) != c.term)
                        c.synonyms += (c.synonyms.empty() ? "" : ", ") + std::string(slot->GetText());
            candidates.push_back(std::move(c));
        }
    }
    const std::string label = std::string(db.GetKeyLabel(frame->GetKind()));
    if (candidates.empty()) {
        UiMessageBox(Format1(browser::kMsgNothingToPurge, label), MB_OK | MB_ICONINFORMATION);
        return;
    }
    bool all = false;
    int deleted = 0;
    for (const Candidate &c : candidates) {
        if (!all) {
            CPurgeTermDlg ask(this);
            ask.m_term = c.term;
            ask.m_synonyms = c.synonyms;
            const auto answer = ask.DoModal();
            // Cancel ends the purge but keeps the deletions already made; No skips just this
            // group. After Yes to All the remaining groups are deleted without a question.
            if (answer == IDCANCEL)
                break;
            if (answer == IDNO)
                continue;
            all = answer == CPurgeTermDlg::kYesToAll;
        }
        // Each group has a write bracket of its own, so a failure is reported for that term and
        // the loop goes on with the next. End is called only after the deletion succeeded.
        TDBMWriteBracket write(db);
        int rc = write.BeginResult();
        if (rc == 0)
            rc = key->DeleteTermNumber(TDBMRecNum(c.number));
        if (rc == 0)
            rc = write.End();
        if (rc != 0)
            UiMessageBox("The term " + c.term + " could not be removed (error " + std::to_string(rc) + ").",
                         MB_OK | MB_ICONERROR);
        else
            ++deleted;
    }
    // Sent once after the loop, also when it was cancelled partway, so the windows reread one time
    // and not after each term.
    if (deleted > 0)
        BroadcastReferenceChanged(0, 0);
}

// Builds the table that both printing and export use, from the choices in m_choices, so those must
// be set first. The caller owns the result; null means there is no key or frame.
std::unique_ptr<TTermListGrid> CBrowserView::MakeGrid() {
    TDBMSimpKey *key = GetKey();
    CBrowserFrame *frame = GetFrame();
    if (!key || !frame)
        return nullptr;
    std::vector<int> rows;
    // The grid numbers its rows from 1 and the list from 0, so list row 0 is passed as 1.
    if (m_choices.highlightedOnly)
        for (int r : GetHighlightedRows())
            rows.push_back(r + 1);
    return std::make_unique<TTermListGrid>(*key, frame->GetKind(), m_choices.withCounts, rows);
}

void CBrowserView::OnFilePrint() {
    if (GetRowCount() == 0)
        return;
    CListPrintOptions options(GetFrame());
    options.m_highlightedOnly = m_choices.highlightedOnly;
    options.m_withCounts = m_choices.withCounts;
    options.m_toFile = m_choices.toFile;
    const IShellServices *app = ShellServicesOf(GetDocument());
    // The font and size last chosen here come first, then the program's display font, then Arial
    // at 10 points.
    options.m_font = !m_choices.font.empty() ? m_choices.font : app ? app->GetDisplayFontName() : "Arial";
    options.m_size = m_choices.size > 0 ? m_choices.size : app ? app->GetDisplayFontSize() : 10;
    if (options.DoModal() != IDOK)
        return;
    // The values are assigned by position and the first three are all flags, so their order must
    // match the struct's fields; a swap would still compile. They are stored before printing or
    // saving starts, because MakeGrid and SelectPrintFont read them.
    m_choices = {options.m_highlightedOnly, options.m_toFile, options.m_withCounts, options.m_font,
                 options.m_size};
    if (m_choices.toFile)
        SaveListToFile();
    else
        CView::OnFilePrint();
}

bool CBrowserView::SaveListToFile() {
    CBrowserDoc *doc = GetDoc();
    CBrowserFrame *frame = GetFrame();
    std::unique_ptr<TTermListGrid> grid = MakeGrid();
    if (!grid)
        return false;
    UiFileRequest req;
    req.kind = UiFileRequest::Save;
    req.title = "Save Term List";
    req.filter = TTermListGrid::kExportFilter;
    req.defaultExt = TTermListGrid::kExportExtension;
    req.owner = GetSafeHwnd();
    const UiFileAnswer answer = UiContext::Get().Prompts().ChooseFile(req);
    if (!answer.ok || answer.paths.empty())
        return false;
    const std::string path = answer.paths.front();
    // An existing file is emptied here, before the list has been read.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        UiMessageBox(Format1(browser::kMsgCannotOpen, path), MB_OK | MB_ICONERROR);
        return false;
    }
    const std::string label = std::string(doc->GetEngine()->GetKeyLabel(frame->GetKind()));
    CGenericProgressDlg progress(Format1(browser::kMsgWriting, label, path));
    const bool shown = progress.Create(frame) != FALSE;
    if (shown) {
        // The maximum is at least 1, so that the range is not empty for a grid without items.
        progress.SetRange(0, std::max(1, grid->GetItemCount()));
        progress.SetStep(1);
    }
    std::string text;
    {
        TDBMReadBracket read(*doc->GetEngine());
        // The callback answers whether to go on: false once the person cancels. If the progress
        // window could not be created there is nothing to cancel with, so it answers true.
        text = grid->ExportText([&](int) {
            if (!shown)
                return true;
            progress.StepIt();
            return progress.CheckCancelled() == 0;
        });
    }
    if (shown)
        progress.DestroyWindow();
    out << text << '\n';
    // Closing writes out what is still buffered, so the test after it also catches a disk that
    // filled up during the last write.
    out.close();
    if (!out) {
        UiMessageBox(Format1(browser::kMsgCannotOpen, path), MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

BOOL CBrowserView::OnPreparePrinting(CPrintInfo *info) {
    return DoPreparePrinting(info);
}

// Selects the print font into the device and returns the height of one line there. The result is
// at least 1, since OnBeginPrinting divides by it.
int CBrowserView::SelectPrintFont(CDC &dc, UiTextMetrics &tm) const {
    const IShellServices *app = ShellServicesOf(GetDocument());
    UiFont font = dc.GetCurrentFont();
    font.face = !m_choices.font.empty() ? m_choices.font : app ? app->GetDisplayFontName() : font.face;
    const int points = m_choices.size > 0 ? m_choices.size : app ? app->GetDisplayFontSize() : 10;
    // A negative height asks for the size of the characters without the internal leading. There
    // are 72 points to the inch: 10 points at 600 dots per inch give -6000 / 72 = -83.
    font.height = -(points * std::max(1, dc.GetDeviceCaps(LOGPIXELSY))) / 72;
    dc.SelectFont(font);
    tm = {};
    dc.GetTextMetrics(&tm);
    return std::max(1, tm.tmHeight + tm.tmExternalLeading);
}

// Lays out the pages once for the whole job. The grid, m_rowsPerPage and m_columnsPerPage set here
// are what OnPrint uses for each page.
void CBrowserView::OnBeginPrinting(CDC *dc, CPrintInfo *info) {
    m_grid = MakeGrid();
    if (!m_grid)
        return;
    // Lines and columns are measured in the font the terms are printed in.
    UiTextMetrics tm{};
    const int line = SelectPrintFont(*dc, tm);
    const int height = dc->GetDeviceCaps(VERTRES), width = dc->GetDeviceCaps(HORZRES);
    m_rowsPerPage = height / line;
    TDBMReadBracket read(*GetDoc()->GetEngine());
    if (m_rowsPerPage < 2 || !m_grid->LayoutForPrint(m_rowsPerPage)) {
        // Without a grid OnPrint returns at once, so the single page set below carries no text.
        m_grid.reset();
        UiMessageBox(browser::kMsgNotEnoughRoom, MB_OK | MB_ICONEXCLAMATION);
        info->SetMaxPage(1);
        return;
    }
    // Term columns are 25 characters wide (a count column 6); periodicals take the page width.
    const int charWidth = std::max(1, tm.tmAveCharWidth);
    const int columnWidth = (m_choices.withCounts ? 31 : 25) * charWidth;
    const bool journals = GetFrame()->GetKind() == TDBMDataBase::kKeyPeriodicals;
    // With 50 units a character and a page width of 4800, a term column takes 1250 and 3 fit. With
    // counts a pair takes 1550 and 3 pairs fit, which the next step turns into 6 grid columns.
    m_columnsPerPage = journals ? m_grid->GetColumnCount() : std::max(1, width / columnWidth);
    if (m_choices.withCounts && !journals)
        m_columnsPerPage *= 2;
    int pages = 1;
    // Both divisions round up. Journals lose two lines a page to the title and header row: at 52
    // lines, 101 journals need (101 + 49) / 50 = 3 pages. Other lists are split by columns: 14
    // columns at 6 a page need (14 + 5) / 6 = 3.
    if (journals)
        pages = std::max(1, (m_grid->GetRowCount() + m_rowsPerPage - 3) / (m_rowsPerPage - 2));
    else
        pages = std::max(1, (m_grid->GetColumnCount() + m_columnsPerPage - 1) / m_columnsPerPage);
    info->SetMaxPage(UINT(pages));
}

void CBrowserView::OnPrint(CDC *dc, CPrintInfo *info) {
    if (!m_grid)
        return;
    UiTextMetrics tm{};
    // The font is selected for each page from the same choices as in OnBeginPrinting, so that the
    // line height fits the layout measured there.
    const int line = SelectPrintFont(*dc, tm);
    const int width = info->m_rectDraw.Width();
    CBrowserDoc *doc = GetDoc();
    dc->TextOut(0, 0,
                doc->GetTitle() + " - " + std::string(doc->GetEngine()->GetKeyLabel(GetFrame()->GetKind())));
    TDBMReadBracket read(*doc->GetEngine());
    // The framework numbers pages from 1; the calculations below need them from 0.
    const int page = int(info->m_nCurPage) - 1;
    if (GetFrame()->GetKind() == TDBMDataBase::kKeyPeriodicals) {
        // One journal a row; the header row repeats on every page.
        const int columns = m_grid->GetColumnCount(), perPage = m_rowsPerPage - 2;
        const int cellWidth = width / std::max(1, columns);
        for (int c = 1; c <= columns; ++c)
            dc->TextOut((c - 1) * cellWidth, line, m_grid->GetHeaderText(c));
        for (int r = 0; r < perPage; ++r) {
            const int row = page * perPage + r + 1;
            if (row > m_grid->GetRowCount())
                break;
            for (int c = 1; c <= columns; ++c)
                dc->TextOut((c - 1) * cellWidth, (r + 2) * line, m_grid->GetCellText(row, c));
        }
        return;
    }
    // Terms flow down the columns; each page takes the next columns.
    const int first = page * m_columnsPerPage + 1;
    const int last = std::min(m_grid->GetColumnCount(), first + m_columnsPerPage - 1);
    const int cellWidth = width / std::max(1, m_columnsPerPage);
    for (int c = first; c <= last; ++c)
        for (int r = 1; r <= m_grid->GetRowCount(); ++r) {
            const std::string text = m_grid->GetCellText(r, c);
            if (!text.empty())
                dc->TextOut((c - first) * cellWidth, r * line, text);
        }
}

void CBrowserView::OnEndPrinting(CDC *, CPrintInfo *) {
    // The grid was built on the key of the list shown at the start, so it is released with the job
    // and the next one builds its own.
    m_grid.reset();
}
