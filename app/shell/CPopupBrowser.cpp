// The popup term browser and its term grid: placement near the caret, the 100 ms scroll
// to the typed text, the keys it takes from the edit and the terms it hands back.
#include "CPopupBrowser.h"

#include <algorithm>

#include "COptionsPropSheet.h"
#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMSimpKey.h"
#include "ui_context.h"
#include "ui_system.h"

// Shows the terms of one index in a small window and keeps them in step with an edit. The edit's
// keys arrive through OnEditKey; a typed character stamps the time, and a later TimerStep reads
// the edit's text and has the grid select the matching row. Enter or a double click hands the
// selected terms back to the edit. CTermBrowserWnd holds the placement, the size and the link to
// the edit, CPopupBrowser the timing and the grid. The pending stamp and the target edit are the
// state these steps share.
VL_IMPLEMENT_DYNAMIC(CTermListGridWnd, CGXGridWnd)
VL_IMPLEMENT_DYNAMIC(CPopupBrowser, CWnd)

namespace {
constexpr int kCaptionHeight = 16; // small caption
constexpr int kFrame = 4;          // sizing frame
constexpr int kKeyKinds = 8;
} // namespace

// ---- the grid ----

void CTermListGridWnd::Setup() {
    SetRowCount(0);
    SetColCount(1);
    // A plain list of terms: no row numbers, no column title.
    SetColWidth(0, 0, 0);
    SetRowHeight(0, 0, 0);
    SetMultipleSelection(true);
}

// A failed load clears the key and the rows together, so a non-null m_key means that the grid
// shows that key's terms. A kind outside 1 to 8, a missing database and a missing index all end
// this way.
bool CTermListGridWnd::LoadListKind(int kind) {
    TDBMSimpKey *key = nullptr;
    if (m_db && kind >= 1 && kind <= kKeyKinds && m_db->HasKey(kind))
        key = m_db->GetKey(kind);
    if (!key) {
        m_kind = -1;
        m_key = nullptr;
        SetRowCount(0);
        return false;
    }
    m_kind = kind;
    m_key = key;
    SetRowCount(static_cast<ROWCOL>(std::max(0, key->GetTermCount())));
    return true;
}

std::string CTermListGridWnd::GetTermText(ROWCOL row) {
    TDBMString text;
    TDBMRecNum number;
    // Grid row 1 is term 0, because row 0 is the hidden header. A failed read gives an empty
    // string.
    if (!m_key || row < 1 || m_key->GetTermTextAt(static_cast<int>(row - 1), text, number) != 0)
        return {};
    return text;
}

BOOL CTermListGridWnd::GetStyleRowCol(ROWCOL row, ROWCOL col, CGXStyle &style, GXModifyType mode) {
    // Cell text is fetched from the index whenever the grid asks; no copy of the terms is kept.
    if (row >= 1 && col == 1 && m_key) {
        style.SetValue(GetTermText(row));
        return TRUE;
    }
    return CGXGridWnd::GetStyleRowCol(row, col, style, mode);
}

void CTermListGridWnd::ScrollToTerm(int kind, const std::string &text) {
    // Loading again before each search brings the row count up to date with the index.
    LoadListKind(kind);
    if (!m_key || GetRowCount() == 0) {
        Redraw();
        return;
    }
    int position = 0;
    if (m_key->FindTermText(TDBMString(text), position) != 0 && position <= 0)
        position = 0;
    // The row is kept within the list: among 5 terms, position 0 gives row 1, and position 5, past
    // the last term, gives row 5.
    const ROWCOL row = std::min<ROWCOL>(static_cast<ROWCOL>(std::max(0, position)) + 1, GetRowCount());
    ROWCOL curRow = 0, curCol = 0;
    // While the current row stays the same, the selection is left alone, so several rows a person
    // has selected survive.
    if (!GetCurrentCell(curRow, curCol) || curRow != row) {
        SetCurrentCell(row, 1);
        ClearSelection();
        SelectRange(CGXRange::RowRange(row, row));
    }
    Redraw();
}

// Appends to the vector without clearing it. With no row selected, the current one stands in.
void CTermListGridWnd::GetSelectedTerms(std::vector<std::string> &out) {
    if (GetRowCount() == 0)
        return;
    std::vector<ROWCOL> rows = GetSelectedRows();
    ROWCOL curRow = 0, curCol = 0;
    if (rows.empty() && GetCurrentCell(curRow, curCol))
        rows.push_back(curRow);
    for (ROWCOL r : rows)
        if (r >= 1)
            out.push_back(GetTermText(r));
}

bool CTermListGridWnd::SetMultipleSelection(bool on) {
    if (m_multiple == on)
        return m_multiple;
    m_multiple = on;
    return !on;
}

BOOL CTermListGridWnd::OnLButtonDblClkRowCol(ROWCOL, ROWCOL, UINT, CPoint) {
    if (onDoubleClick)
        onDoubleClick();
    return TRUE;
}

// ---- the browser window ----

namespace {

// Where a person sees the caret of an edit: a dialog's edit is shown at another place and
// scale than the layer's coordinates of its dialog.
CPoint CaretOnScreen(CRichEditCtrl &ctrl) {
    LONG start = 0, end = 0;
    // With text selected, the start of the selection counts as the caret.
    ctrl.GetSel(start, end);
    return UiClientToShownScreen(ctrl, ctrl.PosFromChar(static_cast<UINT>(start)));
}

} // namespace

bool PlaceNearCaret(CWnd &browser, CRichEditCtrl &ctrl, int width, int &height, bool mayShrink) {
    const CPoint caret = CaretOnScreen(ctrl);
    const int screenW = UiGetSystemMetrics(SM_CXSCREEN), screenH = UiGetSystemMetrics(SM_CYSCREEN);
    const int margin = 10; // about the display font's point size
    // Refused before anything is moved or changed; PlaceBesideCaret then hides the window.
    if (caret.x < 0 || caret.y < 0 || caret.y > screenH || caret.x >= screenW)
        return false;
    // Near the right edge the window shifts left: on a 1920 wide screen, a caret at 1800 and a
    // width of 200 give x = 1710.
    const int x = caret.x + width < screenW ? caret.x : screenW - width - 10;
    int h = height;
    int y = caret.y + margin + 7;
    // Tests the room below the caret. With screen height 1080, caret y 900 and height 300 the sum
    // is 1217, so the window goes above, at y = 900 - 8 - 300 - 16 - 2 = 574.
    if (margin + h + caret.y + 7 >= screenH) {
        y = caret.y - 2 * kFrame - h - kCaptionHeight - 2;
        if (y < 0 && mayShrink) {
            // Too tall for either side: cut to the larger room.
            if (caret.y < screenH / 2) {
                h = screenH - caret.y - 2 * kFrame - kCaptionHeight;
                y = caret.y + margin + 7;
            } else {
                // Frame and caption come off the height, so a window starting at y = 0 ends
                // exactly at the caret's y.
                h = caret.y - 2 * kFrame - kCaptionHeight;
                y = 0;
            }
            // The reference is the browser's own m_height, so the cut height also applies to the
            // layout and to later placements.
            height = h;
        }
    }
    // Width and height describe the client area; frame and caption are added here.
    browser.MoveWindow(CRect{x, y, x + width + 2 * kFrame, y + kCaptionHeight + h + 2 * kFrame});
    return true;
}

int CaretScreenY(CRichEditCtrl &ctrl) {
    return CaretOnScreen(ctrl).y;
}

CTermBrowserWnd::CTermBrowserWnd() {
    m_width = optset::GetInt("Desktop", "Popup Browser Default Width", 200);
    m_height = optset::GetInt("Desktop", "Popup Browser Default Height", 300);
}

void CTermBrowserWnd::CloseBrowser() {
    // Detaching comes first so that the edit does not keep a listener pointer to a browser that is
    // going away.
    SetTargetEdit(nullptr);
    optset::SetInt("Desktop", "Popup Browser Default Width", m_width);
    optset::SetInt("Desktop", "Popup Browser Default Height", m_height);
    if (IsWindow())
        DestroyWindow();
}

bool CTermBrowserWnd::EditUsable() const {
    return m_edit && m_edit->Ctrl().IsWindow() && IsWindow();
}

// The timer stops along with the window; OnShown starts it again.
void CTermBrowserWnd::Hide() {
    if (IsWindow()) {
        ShowWindow(SW_HIDE);
        KillTimer(kBrowserTimer);
    }
}

void CTermBrowserWnd::SetTargetEdit(CRISEditExt *edit) {
    // The old edit's listener is cleared only if it is still this browser; one set by somebody
    // else in the meantime stays.
    if (m_edit && m_edit != edit && m_edit->GetKeystrokeListener() == this)
        m_edit->SetKeystrokeListener(nullptr);
    m_edit = edit;
    if (edit)
        edit->SetKeystrokeListener(this);
    else
        Hide();
}

bool CTermBrowserWnd::PlaceBesideCaret(bool mayShrink) {
    // MoveWindow can lead to OnSize, which would otherwise store the placed size as one chosen by
    // a person.
    m_placing = true; // the size is ours, not a person's
    const bool placed = PlaceNearCaret(*this, m_edit->Ctrl(), m_width, m_height, mayShrink);
    m_placing = false;
    if (!placed)
        Hide();
    return placed;
}

bool CTermBrowserWnd::Place() {
    return PlaceBesideCaret(false);
}

BOOL CTermBrowserWnd::WantsEditKey(UINT vk) const {
    return (vk == VK_RETURN || vk == VK_ESCAPE) && IsWindow() && IsWindowVisible();
}

bool CTermBrowserWnd::ShowBrowser(bool show) {
    if (!EditUsable())
        return false;
    if (!show) {
        Hide();
        return true;
    }
    // OnShown runs only on the change from hidden to visible. The window is shown without
    // activation, and the focus goes back to the edit even when placing failed.
    if (Place() && !IsWindowVisible()) {
        ShowWindow(SW_SHOWNOACTIVATE);
        OnShown();
    }
    m_edit->Ctrl().SetFocus();
    return true;
}

bool CTermBrowserWnd::OnEditKey(UINT message, UINT key, UINT, UINT) {
    if (!EditUsable())
        return false;
    const bool ctrl = (UiContext::Get().Modifiers() & UI_MOD_CONTROL) != 0;
    if (message == WM_CHAR) {
        // Control characters such as Backspace (8) do not count as typing. Apart from the line
        // feed of Ctrl+Enter, characters are reported as not consumed, so the edit still gets
        // them.
        if (key > 31)
            OnTypedChar();
        return key == 10 && ctrl;
    }
    return message == WM_KEYDOWN && OnKeyDown(key, ctrl);
}

bool CTermBrowserWnd::OnCommonKey(UINT key) {
    switch (key) {
    case VK_ESCAPE:
        Hide();
        return true;
    case kVkPageUp:
    case kVkPageDown:
    case VK_END:
    case VK_HOME:
    case VK_UP:
    case VK_DOWN: {
        // While hidden, the movement keys are left to the edit.
        if (!IsWindowVisible())
            return false;
        const bool taken = MoveInList(key);
        m_edit->Ctrl().SetFocus();
        return taken;
    }
    case kVkF3:
        if (!IsWindowVisible())
            ShowBrowser(true);
        return true;
    default:
        return false;
    }
}

void CTermBrowserWnd::OnSize(UINT, int cx, int cy) {
    // Sizes that arrive before the list exists, or from the browser's own placing, are ignored.
    if (!ContentExists() || m_placing)
        return;
    // A person resized the window: the list keeps that size from now on.
    m_width = std::max(1, cx);
    // At least 1, so that a collapsed window does not store a zero or negative size.
    m_height = std::max(1, cy);
    LayOutContent();
}

// ---- the popup ----

namespace {

// The edit takes styled text: plain terms are converted first.
void HandTermsTo(CRISEditExt &edit, const std::vector<std::string> &terms) {
    std::vector<std::string> styled;
    for (const std::string &t : terms) {
        TDBMString s(t);
        if (!s.IsRTF())
            s.ConvertToRTF();
        styled.push_back(s);
    }
    // With nothing selected the edit is not touched.
    if (!styled.empty())
        edit.SetRecordText(styled);
}

} // namespace

CPopupBrowser::CPopupBrowser() = default;

CPopupBrowser::~CPopupBrowser() {
    // Has to run in this destructor: the grid member still exists here, and virtual calls still
    // reach this class.
    CloseBrowser();
}

bool CPopupBrowser::IsFollowingEditor() {
    return optset::GetInt("Term Manager", "BrowserDynaLinkEnabled", 1) != 0;
}

BOOL CPopupBrowser::Create(CWnd *owner) {
    // Created without WS_VISIBLE, so the window stays hidden until ShowBrowser. The outer size
    // adds frame and caption to the client size.
    if (!CreateEx(0, "VellicorPopupBrowser", "", WS_POPUP | WS_CAPTION,
                  CRect{0, 0, m_width + 2 * kFrame, m_height + kCaptionHeight + 2 * kFrame}, owner, 0))
        return FALSE;
    if (!m_grid.CreateEx(0, "VellicorTermGrid", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL,
                         CRect{0, 0, m_width, m_height}, this, kBrowserGridId))
        return FALSE;
    m_grid.Setup();
    // Capturing this is sound because the grid is a member and cannot outlive the browser.
    m_grid.onDoubleClick = [this] {
        std::vector<std::string> terms;
        m_grid.GetSelectedTerms(terms);
        if (EditUsable())
            HandTermsTo(*m_edit, terms);
        // Asked again because the edit may have been detached or closed while it took the terms.
        if (EditUsable())
            m_edit->Ctrl().SetFocus();
    };
    return TRUE;
}

void CPopupBrowser::SetTargetEdit(CRISEditExt *edit) {
    CTermBrowserWnd::SetTargetEdit(edit);
    if (!edit) {
        // Drops pending text so that it cannot scroll the list for the next edit.
        m_typed.clear();
        m_stamp = 0;
    }
}

void CPopupBrowser::SetDatabase(TDBMDataBase *db) {
    if (m_grid.GetDatabase() == db)
        return;
    Hide();
    m_grid.SetDatabase(db);
    // Loading again replaces the grid's key pointer, which still belongs to the previous database.
    m_grid.LoadListKind(m_kind);
}

bool CPopupBrowser::SetListKind(int kind) {
    m_typed.clear();
    m_kind = kind;
    // Only a kind outside 1 to 8 fails. A valid kind without an index gives an empty list and
    // returns true.
    if (!m_grid.LoadListKind(kind) && (kind < 1 || kind > kKeyKinds)) {
        Hide();
        m_stamp = 0;
        return false;
    }
    m_stamp = 1; // scroll at the next timer step
    if (EditUsable())
        TimerStep();
    return true;
}

void CPopupBrowser::SetTypedText(const std::string &text) {
    m_typed = text;
    // The step must use the text given here instead of reading the edit.
    m_readEdit = false;
    m_stamp = UiContext::Get().Now();
    if (IsFollowingEditor() && EditUsable())
        SetTimer(kBrowserTimer, kBrowserTimer);
}

void CPopupBrowser::SetListKindAndText(int kind, const std::string &text) {
    m_kind = kind;
    m_grid.LoadListKind(kind);
    SetTypedText(text);
}

bool CPopupBrowser::Place() {
    if (!PlaceBesideCaret(true))
        return false;
    // OnSize ignores the browser's own moves, so the grid has to be laid out here.
    LayOutContent();
    m_lastCaretY = CaretScreenY(m_edit->Ctrl());
    TDBMString name;
    if (TDBMDataBase *db = m_grid.GetDatabase()) {
        db->GetDisplayName(name);
        SetWindowText(name + " - " + db->GetKeyLabel(m_kind));
    }
    return true;
}

void CPopupBrowser::OnShown() {
    SetTimer(kBrowserTimer, kBrowserTimer);
}

void CPopupBrowser::TimerStep() {
    const std::uint64_t now = UiContext::Get().Now();
    // A stamp of 1 means due at once. Text stamped at 5000 waits at 5060 and scrolls at 5100 or
    // later; another character at 5090 moves that to 5190.
    if (m_stamp == 1 || (m_stamp != 0 && now - m_stamp >= kBrowserTimer)) {
        // Cleared so that one change scrolls the list once, not at each timer tick.
        m_stamp = 0;
        if (m_readEdit && EditUsable())
            m_typed = m_edit->Ctrl().GetWindowText();
        m_grid.ScrollToTerm(m_kind, m_typed);
    }
    // The window follows the caret when its line changes; movement within a line leaves it in
    // place.
    if (EditUsable() && IsWindowVisible() && CaretScreenY(m_edit->Ctrl()) != m_lastCaretY)
        Place();
}

void CPopupBrowser::OnTimer(UINT id) {
    if (id == kBrowserTimer)
        TimerStep();
}

void CPopupBrowser::LayOutContent() {
    // The column is at least 20 wide, however narrow the window gets.
    m_grid.MoveWindow(CRect{0, 0, m_width, m_height});
    // The terms take the width beside the scroll bar.
    m_grid.SetColWidth(1, 1, std::max(20, m_width - UiGetSystemMetrics(SM_CXVSCROLL) - 2));
}

void CPopupBrowser::RefreshFont() {
    m_grid.Redraw();
}

void CPopupBrowser::OnTypedChar() {
    if (!IsFollowingEditor())
        return;
    // The edit takes the character after this; the step reads its text.
    m_readEdit = true;
    m_stamp = UiContext::Get().Now();
    // Showing the browser also starts the timer that will act on the stamp.
    if (!IsWindowVisible())
        ShowBrowser(true);
}

bool CPopupBrowser::OnKeyDown(UINT key, bool) {
    switch (key) {
    case VK_RETURN:
        if (IsWindowVisible()) {
            // Enter may come before the delay has passed. Running the pending step first makes the
            // selection match the text typed so far, not the term found earlier.
            if (m_stamp != 0) {
                m_stamp = 1;
                TimerStep();
            }
            std::vector<std::string> terms;
            m_grid.GetSelectedTerms(terms);
            HandTermsTo(*m_edit, terms);
        }
        return true; // Enter never reaches an edit the browser follows
    default:
        return OnCommonKey(key);
    }
}

bool CPopupBrowser::MoveInList(UINT key) {
    const BOOL taken = m_grid.ProcessKeys(WM_KEYDOWN, key, 1, 0);
    // The selection moves with the current row, as in a list.
    ROWCOL row = 0, col = 0;
    // Without this the row selected earlier would stay selected, and Enter would hand over that
    // term instead of the one moved to.
    if (m_grid.GetCurrentCell(row, col)) {
        m_grid.ClearSelection();
        m_grid.SelectRange(CGXRange::RowRange(row, row));
    }
    return taken != FALSE;
}
