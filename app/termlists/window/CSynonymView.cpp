// The synonym pane: a one-column grid of the current term's other forms, edited in place.
#include "CSynonymView.h"

#include <algorithm>
#include <array>

#include "BrowserIds.h"
#include "CBrowserDoc.h"
#include "CBrowserFrame.h"
#include "ProgramHelpers.h"
#include "database/model/TDBMBracket.h"
#include "database/model/TDBMDefinition.h"
#include "database/model/TDBMSimpKey.h"
#include "termlists/TGlobalEdit.h"
#include "termlists/TermListsCodes.h"
#include "ui_app.h"
#include "ui_context.h"
#include "ui_gridctrl.h"
#include "ui_strings.h"

using namespace browser;

namespace {

// Shows the forms stored with one term in a grid, notes which rows were typed over, and writes
// them to the database on request. LoadTerm reads the group in a read bracket and keeps a copy of
// the texts in m_loaded. The grid hands each cell being left to ValidateRow and each committed
// cell to OnRowEdited, which compares it with that copy and keeps m_changed. SaveSynonyms first
// commits the open cell, then applies the changed rows through TGlobalEdit, or passes periodicals
// to SaveJournalForms. A completed save tells the other windows and loads the term again, so the
// grid shows what is stored.
constexpr ROWCOL kCol = 1;
constexpr const char *kHeading = "Synonyms";
constexpr int kLabelWidth = 90;
constexpr const char *kMsgJournalInList =
    "Periodical already in Term List.  You may not add it as a synonym.";
constexpr const char *kMsgEmptyJournal =
    "Cannot save an empty synonym list.  Please input at least one synonym before saving.";
constexpr const char *kMsgDuplicate =
    "The synonym %s  is a duplicate synonym.  Please remove duplicate occurance before saving.";

// Strips blanks and tabs at both ends and keeps those inside. For two blanks, "mice" and a tab,
// the first kept position is 2 and the last is 5, so 5 - 2 + 1 = 4 characters remain. Text of
// blanks alone returns early, because substr throws when it starts at npos.
std::string Trimmed(const std::string &s) {
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos)
        return {};
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

} // namespace

// ---- the grid ----

void CSynonymGrid::OnModifyCell(ROWCOL row, ROWCOL) {
    m_pane.OnRowEdited(row);
}

BOOL CSynonymGrid::OnValidateCell(ROWCOL row, ROWCOL) {
    return m_pane.ValidateRow(row) ? TRUE : FALSE;
}

BOOL CSynonymGrid::ProcessKeys(UINT message, UINT key, UINT repeat, UINT flags) {
    // Tab moves down the one column, Shift+Tab up; neither leaves the rows.
    if (message == WM_KEYDOWN && key == VK_TAB) {
        // The open entry is committed before the move. When the commit is refused, the key is
        // still consumed and the current cell stays where it is.
        if (!TransferCurrentCell(TRUE))
            return TRUE;
        const bool up = (UiContext::Get().Modifiers() & UI_MOD_SHIFT) != 0;
        ROWCOL row = 0, col = 0;
        if (!GetCurrentCell(row, col)) {
            SetCurrentCell(1, kCol);
            return TRUE;
        }
        if (up ? row > 1 : row < GetRowCount())
            SetCurrentCell(up ? row - 1 : row + 1, kCol);
        return TRUE;
    }
    return CGXGridWnd::ProcessKeys(message, key, repeat, flags);
}

void CSynonymGrid::DumpState(std::string &out) const {
    CGXGridWnd::DumpState(out);
    out += " forms=" + std::to_string(m_pane.GetFormCount()) + (m_pane.IsModified() ? " modified" : "");
    auto &self = const_cast<CSynonymGrid &>(*this);
    // Column 0 has a width just while periodicals are shown, so other lists add no labels to the
    // dump.
    if (self.GetColWidth(0) > 0) {
        std::string labels;
        for (ROWCOL r = 1; r <= self.GetRowCount(); ++r)
            labels += (r > 1 ? "|" : "") + self.GetValueRowCol(r, 0);
        out += " labels=" + labels;
    }
}

// ---- the pane ----

VL_IMPLEMENT_DYNCREATE(CSynonymView, CView)

CSynonymView::CSynonymView() {
    // Unsaved synonym edits are taken back with Cancel Synonym Editing, not Undo.
    MapUpdate(ID_EDIT_UNDO, [](CCmdUI *ui) { ui->Enable(FALSE); });
}
CSynonymView::~CSynonymView() = default;

int CSynonymView::OnCreate() {
    if (CView::OnCreate() != 0)
        return -1;
    m_grid = std::make_unique<CSynonymGrid>(*this);
    if (!m_grid->CreateEx(0, "VellicorSynonymGrid", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL, CRect{}, this,
                          kSynonymList))
        return -1;
    m_grid->SetColCount(1);
    m_grid->SetRowCount(0);
    // The row header starts hidden at width 0; LoadTerm widens it for periodicals.
    m_grid->SetColWidth(0, 0, 0);
    m_grid->GetParam()->m_colStyles[kCol].SetControl(GRID_CTRL_EDIT);
    m_grid->StoreStyleRowCol(0, kCol, CGXStyle().SetValue(std::string(kHeading)), gxOverride);
    return 0;
}

void CSynonymView::OnSize(UINT, int cx, int cy) {
    if (!m_grid)
        return;
    m_grid->MoveWindow(CRect{0, 0, cx, cy});
    Relayout();
}

CBrowserFrame *CSynonymView::Frame() const {
    return DynamicDowncast<CBrowserFrame>(GetParentFrame());
}

// Each load starts from nothing: the edits and the loaded texts go before anything is read. If the
// term is empty, unknown or unreadable, `stored` stays false, and the grid ends with no rows and
// read-only.
void CSynonymView::LoadTerm(const std::string &term) {
    m_term = term;
    m_loaded.clear();
    m_changed.clear();
    m_editable = false;
    m_journal = false;
    if (!m_grid)
        return;
    m_grid->ResetCurrentCell();
    auto *doc = DynamicDowncast<CBrowserDoc>(GetDocument());
    CBrowserFrame *frame = Frame();
    TDBMDataBase *db = doc ? doc->GetEngine() : nullptr;
    const int kind = frame ? frame->GetKind() : 0;
    m_journal = kind == TDBMDataBase::kKeyPeriodicals;
    std::vector<std::string> forms;
    bool stored = false;
    if (!term.empty() && db && db->HasKey(kind)) {
        TDBMSimpKey *key = db->GetKey(kind);
        TDBMReadBracket read(*db);
        TDBMString text(term);
        TDBMRecNum number;
        TDBMSimpSynonyms group;
        // The term's text gives its record number, and the number gives its group. The first step
        // that fails ends the chain.
        if (read.BeginResult() == 0 && key->FindTermTextEqual(text, number) == 0 &&
            key->GetSynonymsOfNumber(number, group) == 0) {
            stored = true;
            if (m_journal) {
                // A periodical's names keep their places: row r is name form r - 1.
                for (int s = 0; s < kJournalForms; ++s)
                    forms.push_back(s < group.GetSlotEnd() && group.GetSlot(s)
                                        ? std::string(group.GetSlot(s)->GetText())
                                        : std::string());
            } else {
                // Empty slots and the term itself are skipped, so the other forms close up and a
                // row number says nothing about the slot. With the term in slot 0, slot 1 empty
                // and a form in slot 2, that form lands in row 1.
                for (int s = 0; s < group.GetSlotEnd(); ++s)
                    if (auto &slot = group.GetSlot(s)) {
                        // The term itself heads the column.
                        if (std::string form = slot->GetText(); form != term)
                            forms.push_back(form);
                    }
            }
        }
    }
    // `stored` can be true only when a database was reached through the document, so `doc` is not
    // null where it is used here.
    m_editable = stored && doc->IsWritable();
    m_loaded = forms;
    m_grid->SetRowCount(stored ? (m_journal ? ROWCOL(kJournalForms) : kRows) : 0);
    // Periodicals name their rows in the row header.
    m_grid->SetColWidth(0, 0, m_journal ? kLabelWidth : 0);
    // Every row is written, also those past the last form, so no text of the previous term
    // remains. With 3 forms, rows 1 to 3 take them and rows 4 to 255 become empty.
    for (ROWCOL r = 1; r <= m_grid->GetRowCount(); ++r) {
        m_grid->StoreStyleRowCol(
            r, kCol, CGXStyle().SetValue(r <= forms.size() ? forms[r - 1] : std::string()), gxOverride);
        std::string label;
        if (m_journal && db && db->GetDatabaseDef())
            db->GetDatabaseDef()->GetPeriodicalFormName(label, int(r) - 1, 1);
        m_grid->StoreStyleRowCol(r, 0, CGXStyle().SetValue(label), gxOverride);
    }
    m_grid->SetReadOnly(!m_editable);
    m_grid->StoreStyleRowCol(0, kCol, CGXStyle().SetValue(GetHeading()), gxOverride);
    Relayout();
    m_grid->Redraw();
}

void CSynonymView::Relayout() {
    if (!m_grid)
        return;
    CRect client;
    GetClientRect(&client);
    const int label = m_grid->GetColWidth(0);
    // The form column gets what the row header leaves, less 4, but at least 40. A pane 300 wide
    // gives 300 - 90 - 4 = 206 for periodicals and 296 for other lists.
    m_grid->SetColWidth(kCol, kCol, std::max(40, client.Width() - label - 4));
}

bool CSynonymView::ValidateRow(ROWCOL row) {
    if (!m_journal || !m_grid)
        return true;
    std::string typed;
    // The text comes from the cell's control, since an entry still being checked need not have
    // reached the grid's stored value.
    if (CGXControl *c = m_grid->GetControl(row, kCol); !c || !c->GetValue(typed))
        return true;
    typed = Trimmed(typed);
    auto *doc = DynamicDowncast<CBrowserDoc>(GetDocument());
    TDBMDataBase *db = doc ? doc->GetEngine() : nullptr;
    if (typed.empty() || !db || !db->HasKey(TDBMDataBase::kKeyPeriodicals))
        return true;
    // A name of another periodical would make the two one: that is Global Edit's work.
    TDBMSimpKey *key = db->GetKey(TDBMDataBase::kKeyPeriodicals);
    TDBMReadBracket read(*db);
    TDBMString text(typed), mine(m_term);
    TDBMRecNum found, shown;
    if (read.BeginResult() != 0 || key->FindTermTextEqual(text, found) != 0)
        return true;
    // Both names lead to the same record when the typed name already belongs to the shown
    // periodical, so it is accepted.
    if (key->FindTermTextEqual(mine, shown) == 0 && found.Get() == shown.Get())
        return true;
    UiMessageBox(kMsgJournalInList, MB_OK | MB_ICONEXCLAMATION);
    return false;
}

std::string CSynonymView::GetHeading() const {
    if (m_term.empty() || m_journal)
        return kHeading;
    return std::string(kHeading) + ": " + m_term;
}

std::string CSynonymView::RowText(ROWCOL row) const {
    return m_grid && row >= 1 && row <= m_grid->GetRowCount() ? m_grid->GetValueRowCol(row, kCol)
                                                              : std::string();
}

// A row past the loaded forms gives an empty text, which is how the callers recognise a row that
// held no form.
std::string CSynonymView::LoadedText(ROWCOL row) const {
    return row >= 1 && row <= m_loaded.size() ? m_loaded[row - 1] : std::string();
}

int CSynonymView::GetFormCount() const {
    int n = 0;
    for (ROWCOL r = 1; m_grid && r <= m_grid->GetRowCount(); ++r)
        n += !Trimmed(RowText(r)).empty();
    return n;
}

std::string CSynonymView::GetForm(int row) const {
    // The n-th row with a text: typed rows may leave empty ones between.
    for (ROWCOL r = 1; m_grid && r <= m_grid->GetRowCount(); ++r)
        if (!Trimmed(RowText(r)).empty() && row-- == 0)
            return RowText(r);
    return {};
}

std::string CSynonymView::GetSelectedForm() const {
    ROWCOL row = 0, col = 0;
    if (!m_grid || !m_grid->GetCurrentCell(row, col))
        return {};
    return Trimmed(RowText(row));
}

// Keeps m_changed in step with the grid. If row 2 was loaded as "mouse", typing "mice" adds 2 to
// the list, and typing "mouse" again takes it out. A second change to a listed row keeps its first
// place in the order.
void CSynonymView::OnRowEdited(ROWCOL row) {
    const std::string now = Trimmed(RowText(row));
    // An emptied row is no change: the form stays in the group until it is extracted.
    const bool changed = !now.empty() && now != LoadedText(row);
    const auto at = std::find(m_changed.begin(), m_changed.end(), row);
    if (changed && at == m_changed.end())
        m_changed.push_back(row);
    else if (!changed && at != m_changed.end())
        m_changed.erase(at);
}

int CSynonymView::SaveSynonyms() {
    // This comes before the test for changes: committing the open cell can itself add its row to
    // m_changed, and an entry just typed would otherwise be missed.
    if (m_grid && m_grid->IsActiveCurrentCell() && !m_grid->TransferCurrentCell(TRUE))
        return kRefused;
    if (m_changed.empty())
        return kSaved;
    auto *doc = DynamicDowncast<CBrowserDoc>(GetDocument());
    CBrowserFrame *frame = Frame();
    TDBMDataBase *db = doc ? doc->GetEngine() : nullptr;
    if (!db || !frame || !db->HasKey(frame->GetKind()))
        return kRefused;
    TDBMSimpKey &key = *db->GetKey(frame->GetKind());
    // Two rows of one text would make one form twice.
    for (ROWCOL a = 1; a <= m_grid->GetRowCount(); ++a) {
        const std::string ta = Trimmed(RowText(a));
        if (ta.empty())
            continue;
        // Starting at a + 1 compares each pair once. Unchanged rows take part too, so a new text
        // is also checked against forms already shown. The key's own comparison decides what
        // counts as the same text.
        for (ROWCOL b = a + 1; b <= m_grid->GetRowCount(); ++b) {
            const std::string tb = Trimmed(RowText(b));
            if (!tb.empty() && key.CompareTermTexts(TDBMString(ta), TDBMString(tb), 255) == 0) {
                std::string text = kMsgDuplicate;
                text.replace(text.find("%s"), 2, ta);
                UiMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
                return kRefused;
            }
        }
    }
    TGlobalEdit edit(*db, frame->GetKind());
    if (m_journal)
        return SaveJournalForms(edit);
    const std::vector<ROWCOL> rows = m_changed;
    for (ROWCOL row : rows) {
        const std::string text = Trimmed(RowText(row));
        if (text.empty())
            continue;
        // The form the row showed becomes a term of its own; its references keep it.
        if (const std::string was = LoadedText(row); !was.empty())
            frame->Report(edit.Extract(was), std::string(kCaptionSynonyms) + ": " + was);
        std::vector<std::string> group;
        const int found = edit.ReadGroup(text, group);
        int rc = 0;
        // Typing "mice" under the term "mouse" adds it when no such term is stored, and combines
        // the two groups when "mice" is stored in a group without "mouse". If its group already
        // holds "mouse", `found` is 0 and nothing is written. Another code from ReadGroup is
        // passed on to the report.
        if (found == termlists::kSourceNotFound)
            rc = edit.AddSynonym(m_term, text);
        else if (found == 0 && std::find(group.begin(), group.end(), m_term) == group.end())
            rc = edit.Combine(m_term, text);
        else
            rc = found;
        frame->Report(rc, std::string(kCaptionSynonyms) + ": " + text);
    }
    // Cleared before the broadcast, so whatever asks IsModified during it finds no waiting edits.
    m_changed.clear();
    BroadcastReferenceChanged(0, 0);
    LoadTerm(m_term);
    return kSaved;
}

int CSynonymView::SaveJournalForms(TGlobalEdit &edit) {
    // An emptied row is no change: the name it had stays.
    std::array<std::string, kJournalForms> forms;
    bool any = false;
    for (ROWCOL r = 1; r <= ROWCOL(kJournalForms); ++r) {
        const std::string typed = Trimmed(RowText(r));
        // All four forms are handed over together, so unchanged rows must be filled in as well. If
        // row 2 was loaded with a name and then emptied, forms[1] takes the loaded name again.
        forms[r - 1] = typed.empty() ? LoadedText(r) : typed;
        any |= !forms[r - 1].empty();
    }
    if (!any) {
        UiMessageBox(kMsgEmptyJournal, MB_OK | MB_ICONEXCLAMATION);
        return kRefused;
    }
    std::string shown;
    const int rc = edit.SetJournalForms(m_term, forms, shown);
    if (rc == termlists::kTextInUse) {
        UiMessageBox(kMsgJournalInList, MB_OK | MB_ICONEXCLAMATION);
        return kRefused;
    }
    if (CBrowserFrame *frame = Frame())
        frame->Report(rc, std::string(kCaptionSynonyms) + ": " + m_term);
    if (rc != 0)
        return kRefused;
    m_changed.clear();
    BroadcastReferenceChanged(0, 0);
    // The name that led here may itself have been typed over, so the pane loads the one
    // SetJournalForms put in `shown` instead of m_term.
    LoadTerm(shown);
    return kSaved;
}
