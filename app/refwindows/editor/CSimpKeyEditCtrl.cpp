// The keyed-field cell: terms between protected separators, their states and formats,
// the term keys, term lists from the browser and the clipboard.
#include "CSimpKeyEditCtrl.h"

#include <algorithm>
#include <memory>

#include "CPopupBrowser.h"
#include "EditorSettings.h"
#include "ShellClipboard.h"
#include "ui_context.h"

namespace {
// The browser all keyed cells share, and how many cells use it.
struct SharedBrowserState {
    // Stays null until a cell first gains focus; the destructor of the last cell empties it again.
    std::unique_ptr<CPopupBrowser> browser;
    // Raised by each cell's constructor and lowered by its destructor, so zero means no cell is
    // left that could use the browser.
    int users = 0;
    // At exit the window layer may be gone: a browser still held is left alone.
    ~SharedBrowserState() { (void)browser.release(); }
};
// A function-local static, so the state is made at the first call, whichever cell makes it.
SharedBrowserState &Shared() {
    static SharedBrowserState state;
    return state;
}

// Raises the redraw counter for a scope: the cell's own edits do not count as the
// person's selection changes.
class RedrawHold {
public:
    // A counter and not a flag, because holds nest: InsertTerm holds, then its call of Changed
    // reaches ClassifyTerms, which holds again. The count goes 1, 2, 1, 0, and selection events
    // count again only at 0.
    explicit RedrawHold(int &counter) : m_counter(counter) { ++m_counter; }
    ~RedrawHold() { --m_counter; }
    // A copy would lower the counter a second time and end an outer hold too early.
    RedrawHold(const RedrawHold &) = delete;
    RedrawHold &operator=(const RedrawHold &) = delete;

private:
    int &m_counter;
};
} // namespace

CSimpKeyEditCtrl::CSimpKeyEditCtrl(CGXGridCore *grid, UINT id) : COGRISEditCtrl(grid, id) {
    ++Shared().users;
    // The formats are read again with every new cell, so a changed setting shows in the
    // next editor.
    const KeyTermStateTexts texts = LoadKeyTermStateTexts();
    // The format for existing terms is the built-in default; the other three come from the
    // settings. The array is indexed by the value of TermState, so a new state needs a larger
    // m_formats.
    m_formats[static_cast<int>(TermState::Existing)] = DefaultTermFormat(TermState::Existing);
    m_formats[static_cast<int>(TermState::New)] = ParseTermFormat(texts.fresh, TermState::New);
    m_formats[static_cast<int>(TermState::Invalid)] = ParseTermFormat(texts.invalid, TermState::Invalid);
    m_formats[static_cast<int>(TermState::Active)] = ParseTermFormat(texts.active, TermState::Active);
    // The handler keeps this cell's pointer, so it is valid only as long as the cell. The list can
    // hold styled text, which is reduced to plain trimmed text before it becomes terms.
    Ext().SetTermListHandler([this](const std::vector<std::string> &list) {
        std::vector<std::string> plain;
        for (const std::string &t : list)
            plain.push_back(TrimTerm(RISPlainTextOf(t)));
        InsertTermList(plain);
    });
}

// The shared browser can outlive this cell, so it must first let go of the cell's edit control;
// otherwise it would hand terms to a destroyed control. Another cell's target is left as it is.
CSimpKeyEditCtrl::~CSimpKeyEditCtrl() {
    SharedBrowserState &s = Shared();
    if (s.browser && s.browser->GetTargetEdit() == &Ext())
        s.browser->SetTargetEdit(nullptr);
    // The last cell takes the browser with it: first the window, if there is one, then the object.
    if (--s.users == 0 && s.browser) {
        if (s.browser->IsWindow())
            s.browser->DestroyWindow();
        s.browser.reset();
    }
}

// Makes the browser on demand. If the window cannot be created, the new object is freed and the
// shared pointer stays null, so the next focus tries again. With no cell alive the result is null.
CPopupBrowser *CSimpKeyEditCtrl::SharedBrowser() {
    SharedBrowserState &s = Shared();
    if (!s.browser && s.users > 0) {
        auto browser = std::make_unique<CPopupBrowser>();
        if (!browser->Create(nullptr))
            return nullptr;
        s.browser = std::move(browser);
    }
    return s.browser.get();
}

// Must run before the cell's text is loaded: the separator depends on the term limit, and text
// already in the control is not divided anew here. Without a database the key data stay empty and
// every term counts as new.
void CSimpKeyEditCtrl::BindKey(TDBMDataBase *db, int field, bool authorCheck, int maxTerms) {
    m_db = db;
    m_field = field;
    m_keyed = db ? KeyedFieldOf(*db, field) : KeyedField{};
    m_keyed.authors = authorCheck;
    // The limit is kept within 1 to 255, so 0 becomes 1 and 400 becomes 255. The separator is
    // chosen from the clamped value, which keeps it in step with IsSingleTerm.
    m_maxTerms = std::clamp(maxTerms, 1, kMaxListTerms);
    m_separator = m_maxTerms == 1 ? " " : "; ";
}

// ---- the grid-cell protocol ----

void CSimpKeyEditCtrl::Init(ROWCOL row, ROWCOL col) {
    COGRISEditCtrl::Init(row, col);
    RedrawHold hold(m_redraw);
    const UiRichText &model = Edit().Model();
    // One protected character is enough to show that the value already carries marked separators.
    // Its terms are then read by their marks; plain text without marks has to be split by its
    // characters.
    bool marked = false;
    for (LONG i = 0; i < model.Length() && !marked; ++i)
        marked = (model.CharAt(i).dwEffects & CFE_PROTECTED) != 0;
    std::vector<std::string> terms;
    if (marked)
        terms = TermTexts();
    else
        terms = SplitTerms(Edit().GetWindowText(), IsSingleTerm());
    // One empty term gives the text a separator, and so a run in which the caret can stand.
    if (terms.empty())
        terms.emplace_back();
    SetTerms(terms);
    m_rtf = false;
    Edit().SetSel(0, 0);
    // Loading rewrites the whole text but is no edit by the person, so the flag is cleared after
    // SetTerms.
    m_modified = false;
    ClassifyTerms();
}

// Empty terms are left out of the stored value: "A", "" and "B" in the cell are stored as two
// terms.
BOOL CSimpKeyEditCtrl::GetValue(std::string &text) const {
    std::vector<std::string> terms;
    for (std::string &t : TermTexts())
        if (!t.empty())
            terms.push_back(std::move(t));
    // The separators stay marked, so a ";" inside a term is still inside it when the
    // document divides the text.
    text = MarkedTermsText(terms, IsSingleTerm());
    return TRUE;
}

void CSimpKeyEditCtrl::SetValue(const std::string &text) {
    // The present terms are read here, before SetTerms empties the control, because they decide
    // which semicolons of the new text belong inside a term.
    std::vector<std::string> terms = TermsOfEditedText(text, IsSingleTerm(), TermTexts());
    if (terms.empty())
        terms.emplace_back();
    SetTerms(terms);
    m_modified = true;
}

// ---- terms ----

std::vector<TermRun> CSimpKeyEditCtrl::Runs() const {
    // Edit() is not const; the cast serves reading only, here and in the other const methods.
    const UiRichText &model = const_cast<CSimpKeyEditCtrl *>(this)->Edit().Model();
    // Terms are found by the protection of the characters, not by the characters themselves:
    // "Smith; Jones; " gives runs at 0 and 7, each of length 5 with a separator of 2. The
    // separator's length goes along because an empty term leaves two separators side by side, and
    // the protection alone does not show where one ends.
    return FindTermRuns(
        model.Text(),
        [&model](size_t i) { return (model.CharAt(static_cast<LONG>(i)).dwEffects & CFE_PROTECTED) != 0; },
        static_cast<long>(m_separator.size()));
}

// The result has one entry for each run, in the same order, empty terms included. Callers use an
// index from Runs or TermAt directly on this list, so nothing may be dropped here. Terms over the
// maximum length are cut.
std::vector<std::string> CSimpKeyEditCtrl::TermTexts() const {
    const std::string &text = const_cast<CSimpKeyEditCtrl *>(this)->Edit().Model().Text();
    std::vector<std::string> out;
    for (const TermRun &r : Runs()) {
        std::string t = TrimTerm(text.substr(static_cast<size_t>(r.start), static_cast<size_t>(r.length)));
        if (t == ";")
            t.clear(); // a lone ";" counts as empty
        out.push_back(t.size() > static_cast<size_t>(kMaxTermLength) ? t.substr(0, kMaxTermLength) : t);
    }
    return out;
}

// Empty text returns at once and leaves the selection where it was. Protection is set for
// unprotected text too, since inserted text could otherwise take it over from the separator beside
// it, and the term would be read as part of that separator.
void CSimpKeyEditCtrl::InsertAt(long pos, const std::string &text, bool protectedText) {
    if (text.empty())
        return;
    CRichEditCtrl &edit = Edit();
    edit.SetSel(pos, pos);
    edit.ReplaceSel(text);
    edit.SetSel(pos, pos + static_cast<long>(text.size()));
    CHARFORMAT cf;
    // The mask names protection alone, so colour and style of the inserted text stay as they are.
    cf.dwMask = CFM_PROTECTED;
    cf.dwEffects = protectedText ? CFE_PROTECTED : 0;
    edit.SetSelectionCharFormat(cf);
    edit.SetSel(pos + static_cast<long>(text.size()), pos + static_cast<long>(text.size()));
}

// Writes {"A", "B"} as "A; B; ": the last term gets its separator too. Terms beyond the limit are
// dropped without notice. An empty list leaves a text without any run, which is why callers put in
// one empty term first.
void CSimpKeyEditCtrl::SetTerms(const std::vector<std::string> &terms) {
    RedrawHold hold(m_redraw);
    Edit().SetWindowText("");
    const size_t count = std::min(terms.size(), static_cast<size_t>(m_maxTerms));
    for (size_t i = 0; i < count; ++i) {
        InsertAt(Edit().GetTextLength(), terms[i], false);
        InsertAt(Edit().GetTextLength(), m_separator, true);
    }
}

// With a selection, the term at its start counts as the current one.
int CSimpKeyEditCtrl::CurrentTerm() const {
    LONG start = 0, end = 0;
    const_cast<CSimpKeyEditCtrl *>(this)->Edit().GetSel(start, end);
    return TermAt(Runs(), start);
}

// Selects the term's text without its separator; an index outside the runs changes nothing.
void CSimpKeyEditCtrl::SelectTerm(int index) {
    const std::vector<TermRun> runs = Runs();
    if (index < 0 || index >= static_cast<int>(runs.size()))
        return;
    const TermRun &r = runs[static_cast<size_t>(index)];
    RedrawHold hold(m_redraw);
    Edit().SetSel(r.start, r.start + r.length);
}

// Edits made under a RedrawHold are ignored by OnEditorSelChange, so the states and formats must
// be brought up to date here.
void CSimpKeyEditCtrl::Changed() {
    m_modified = true;
    ClassifyTerms();
}

bool CSimpKeyEditCtrl::InsertTerm() {
    std::vector<TermRun> runs = Runs();
    if (static_cast<int>(runs.size()) >= m_maxTerms)
        return false;
    RedrawHold hold(m_redraw);
    const int current = CurrentTerm();
    // Without a current term the new one goes to the end of the text.
    long pos = Edit().GetTextLength();
    if (current >= 0) {
        const TermRun &r = runs[static_cast<size_t>(current)];
        if (r.separator == 0) // the unterminated tail gets its separator first
            InsertAt(r.start + r.length, m_separator, true);
        // The runs were read before the missing separator was added, so its length is counted by
        // hand. In "A; B" with the caret in B, a separator goes in at 4, and the new term starts
        // at 3 + 1 + 2 = 6.
        pos = r.start + r.length + (r.separator ? r.separator : static_cast<long>(m_separator.size()));
    }
    // An empty term consists of nothing but its separator, so the caret belongs in front of it.
    InsertAt(pos, m_separator, true);
    Edit().SetSel(pos, pos);
    Changed();
    return true;
}

// Opens the empty term in front of all others: "A; " becomes "; A; " with the caret at 0. Like
// InsertTerm it changes nothing once the limit is reached.
bool CSimpKeyEditCtrl::InsertFirstTerm() {
    if (static_cast<int>(Runs().size()) >= m_maxTerms)
        return false;
    RedrawHold hold(m_redraw);
    InsertAt(0, m_separator, true);
    if (IsSingleTerm())
        InsertAt(0, " ", false);
    Edit().SetSel(0, 0);
    Changed();
    return true;
}

// False means the caret did not move: there is no term before the first, or a new term after the
// last would exceed the limit.
bool CSimpKeyEditCtrl::MoveToTerm(int delta) {
    const int count = static_cast<int>(Runs().size());
    const int next = CurrentTerm() + delta;
    if (next < 0)
        return false;
    if (next >= count)
        return delta > 0 && InsertTerm();
    SelectTerm(next);
    // SelectTerm works under a hold, so the selection event does nothing and the formats and the
    // browser are updated here.
    ClassifyTerms();
    ShowTermInBrowser();
    return true;
}

// False leaves the deletion to the control, which is right only when it stays inside one term's
// text. Whatever would touch a separator is done or swallowed here.
bool CSimpKeyEditCtrl::DeleteKey(bool backspace) {
    const std::vector<TermRun> runs = Runs();
    if (runs.empty())
        return false;
    LONG start = 0, end = 0;
    Edit().GetSel(start, end);
    const int first = TermAt(runs, start);
    // The end of a selection is exclusive, so the last selected character is at end - 1. In "A; B;
    // " a selection from 0 to 3 covers A and its separator but does not reach B.
    const int last = end > start ? TermAt(runs, end - 1) : first;
    if (first < 0)
        return false;
    const TermRun &f = runs[static_cast<size_t>(first)];
    RedrawHold hold(m_redraw);
    if (start <= runs.front().start && end >= Edit().GetTextLength() && end > start) {
        SetTerms({std::string()}); // everything: one empty term remains
        Edit().SetSel(0, 0);
        Changed();
        return true;
    }
    // A term that is only partly selected goes as a whole as well. The caret then stands at the
    // start of the term that moved up to the first removed place, or at the end of the text if
    // none did.
    if (first != last) {
        std::vector<std::string> terms = TermTexts();
        terms.erase(terms.begin() + first, terms.begin() + last + 1);
        if (terms.empty())
            terms.emplace_back();
        SetTerms(terms);
        const std::vector<TermRun> after = Runs();
        const long caret = first < static_cast<int>(after.size()) ? after[static_cast<size_t>(first)].start
                                                                  : Edit().GetTextLength();
        Edit().SetSel(caret, caret);
        Changed();
        return true;
    }
    // Inside one term: the key never takes away a separator.
    const long textEnd = f.start + f.length;
    if (start == end) {
        // Backspace at the start of a term and Delete at its end would eat into a separator and
        // join two terms, so the key is swallowed.
        if ((backspace && start <= f.start) || (!backspace && start >= textEnd))
            return true;
        return false;
    }
    if (end > textEnd || start < f.start) {
        // The selection is narrowed to the term's own text, so that text goes and its separator
        // stays.
        Edit().SetSel(std::max<long>(start, f.start), std::min<long>(end, textEnd));
        Edit().ReplaceSel("");
        Changed();
        return true;
    }
    return false;
}

void CSimpKeyEditCtrl::InsertTermList(const std::vector<std::string> &texts) {
    if (CPopupBrowser *b = Shared().browser.get(); b && b->IsWindow() && b->IsWindowVisible())
        b->ShowBrowser(false);
    RedrawHold hold(m_redraw);
    // Texts and runs are read from the same unchanged text, so the positions found in the runs fit
    // the term list edited below.
    std::vector<std::string> terms = TermTexts();
    const std::vector<TermRun> runs = Runs();
    LONG start = 0, end = 0;
    Edit().GetSel(start, end);
    int at = terms.empty() ? 0 : TermAt(runs, start);
    const int last = end > start ? TermAt(runs, end - 1) : at;
    if (at < 0)
        at = 0;
    // The selected terms give way to a single empty one, which the first incoming term fills.
    if (last > at) { // several terms selected: they go first
        terms.erase(terms.begin() + at, terms.begin() + last + 1);
        terms.insert(terms.begin() + at, std::string());
    }
    if (terms.empty())
        terms.emplace_back();
    for (const std::string &raw : texts) {
        const std::string text = TrimTerm(raw);
        if (text.empty())
            continue;
        // A current term that holds text is kept, and the incoming one goes behind it. With "A"
        // and an empty current term, the list "X", "Y" gives "A", "X", "Y" and an empty term,
        // where the caret ends.
        if (!terms[static_cast<size_t>(at)].empty()) {
            if (static_cast<int>(terms.size()) >= m_maxTerms)
                break;
            terms.insert(terms.begin() + ++at, std::string());
        }
        terms[static_cast<size_t>(at)] = text.substr(0, kMaxTermLength);
        // At the limit the rest of the list is dropped and no empty term follows, so the caret
        // goes to the term just filled.
        if (static_cast<int>(terms.size()) >= m_maxTerms)
            break;
        terms.insert(terms.begin() + ++at, std::string());
    }
    SetTerms(terms);
    const std::vector<TermRun> after = Runs();
    if (at < static_cast<int>(after.size()))
        Edit().SetSel(after[static_cast<size_t>(at)].start, after[static_cast<size_t>(at)].start);
    Changed();
}

bool CSimpKeyEditCtrl::PasteText(const std::string &text) {
    if (!CanPasteText(text))
        return false;
    InsertTermList({text});
    return true;
}

// ---- clipboard ----

bool CSimpKeyEditCtrl::CopyTerms() {
    const std::vector<TermRun> runs = Runs();
    LONG start = 0, end = 0;
    Edit().GetSel(start, end);
    if (runs.empty() || start == end)
        return false;
    const int first = TermAt(runs, start), last = TermAt(runs, end - 1);
    const TermRun &f = runs[static_cast<size_t>(first)];
    // Several touched terms are copied whole, even if the selection cuts into them: 2 to 9 in
    // "Smith; Jones; " copies both names. A single term needs its full text selected.
    const bool whole = first != last || (start <= f.start && end >= f.start + f.length);
    if (!whole)
        return false; // inside one term: copied as ordinary styled text
    const std::vector<std::string> texts = TermTexts();
    std::vector<std::string> terms;
    for (int i = first; i <= last; ++i)
        if (!texts[static_cast<size_t>(i)].empty())
            terms.push_back(texts[static_cast<size_t>(i)]);
    // If all selected terms are empty the clipboard keeps its contents, yet the command counts as
    // handled.
    if (!terms.empty())
        CopyIndexToClipboard(m_keyed.keyKind, terms);
    return true;
}

// TRUE means the command is dealt with, FALSE leaves it to the ordinary text handling. Copy comes
// before the check for a writable cell, so it works in a read-only one, while the other commands
// are swallowed there.
BOOL CSimpKeyEditCtrl::OnEditorClipboard(UINT command) {
    if (command == ID_EDIT_COPY)
        return CopyTerms() ? TRUE : FALSE;
    if (!CellWritable())
        return TRUE;
    if (command == ID_EDIT_CUT) {
        if (!CopyTerms())
            return FALSE;
        if (!DeleteKey(false)) { // one whole term: its text goes, the term stays
            Edit().ReplaceSel("", TRUE);
            Changed();
        }
        return TRUE;
    }
    if (command != ID_EDIT_PASTE)
        return FALSE;
    CVLOleDataObject data;
    if (!data.AttachClipboard())
        return TRUE;
    int kind = 0;
    std::vector<std::string> terms;
    std::string text;
    // The order matters, as one clipboard can offer several formats: term records keep their
    // division, a reference goes to the grid, and text is the last resort and becomes a single
    // term.
    if (data.IsDataAvailable(IndexClipFormat()) && data.GetIndexData(kind, terms)) {
        InsertTermList(terms);
    } else if (data.IsDataAvailable(RefClipFormat())) {
        // A whole reference is not a term: the grid offers to take it for the reference.
        if (auto *grid = dynamic_cast<IReferencePasteTarget *>(m_grid))
            grid->PasteReference(data);
    } else if (data.GetRtf(text) || data.GetText(text)) {
        text = TrimTerm(RISPlainTextOf(text));
        if (CanPasteText(text))
            InsertTermList({text});
        else
            UiContext::Get().Beep(0xFFFFFFFF); // empty or longer than a term may be
    }
    data.Release();
    return TRUE;
}

// ---- states ----

void CSimpKeyEditCtrl::ApplyFormat(long start, long end, const TermFormat &format) {
    // With an empty range the format would apply to what is typed next at the caret instead of to
    // existing text.
    if (end <= start)
        return;
    CHARFORMAT cf;
    // Protection is kept out of the mask, so no format from the settings can alter the marks by
    // which terms are found. The selection is moved, and the caller has to restore it.
    cf.dwMask = format.mask & (CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_COLOR);
    cf.dwEffects = format.effects & (CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_AUTOCOLOR);
    cf.crTextColor = format.colour;
    Edit().SetSel(start, end);
    Edit().SetSelectionCharFormat(cf);
}

// The formats can only be set through the selection, so it is saved and put back at the end.
// Without the hold each of these moves would come back through OnEditorSelChange and start the
// classification again.
void CSimpKeyEditCtrl::ClassifyTerms() {
    RedrawHold hold(m_redraw);
    const std::vector<TermRun> runs = Runs();
    const std::vector<std::string> texts = TermTexts();
    LONG start = 0, end = 0;
    Edit().GetSel(start, end);
    const int first = TermAt(runs, start), last = end > start ? TermAt(runs, end - 1) : first;
    m_states.assign(runs.size(), TermState::New);
    for (size_t i = 0; i < runs.size(); ++i) {
        TermState state = TermState::New;
        // An empty term, or any term without a database, stays new without a lookup.
        if (!texts[i].empty() && m_db)
            state = ClassifyTerm(*m_db, m_keyed, texts[i]);
        m_states[i] = state;
        const bool active = static_cast<int>(i) >= first && static_cast<int>(i) <= last;
        // A single term would be under the caret all the time, so it shows its real state instead
        // of the active format. In lists m_states still keeps the real state behind the active
        // format.
        const TermState shown = active && !IsSingleTerm() ? TermState::Active : state;
        ApplyFormat(runs[i].start, runs[i].start + runs[i].length, m_formats[static_cast<int>(shown)]);
    }
    Edit().SetSel(start, end);
}

TermState CSimpKeyEditCtrl::StateOf(int term) const {
    return term >= 0 && term < static_cast<int>(m_states.size()) ? m_states[static_cast<size_t>(term)]
                                                                 : TermState::New;
}

void CSimpKeyEditCtrl::ShowTermInBrowser() {
    // Reads the shared pointer directly, because SharedBrowser could create a window, and
    // following the caret must not do that.
    CPopupBrowser *browser = Shared().browser.get();
    if (!browser || !browser->IsWindow() || browser->GetTargetEdit() != &Ext() || m_keyed.keyKind <= 0 ||
        !CPopupBrowser::IsFollowingEditor())
        return;
    const int current = CurrentTerm();
    const std::vector<std::string> texts = TermTexts();
    const std::string text = current >= 0 ? texts[static_cast<size_t>(current)] : std::string();
    // Skips setting the same list and text again, since this runs at every change of the
    // selection.
    if (browser->GetListKind() == m_keyed.keyKind && text == m_shownText)
        return;
    m_shownText = text;
    browser->SetListKindAndText(m_keyed.keyKind, text);
    browser->Grid().SetMultipleSelection(!IsSingleTerm());
}

// ---- keys, selection, focus ----

bool CSimpKeyEditCtrl::CaretInSeparator() const {
    LONG start = 0, end = 0;
    const_cast<CSimpKeyEditCtrl *>(this)->Edit().GetSel(start, end);
    const std::vector<TermRun> runs = Runs();
    const int i = TermAt(runs, start);
    if (i < 0)
        return false;
    const TermRun &r = runs[static_cast<size_t>(i)];
    // Both edges belong to terms: in "Smith; " position 5 ends the name and 7 starts the next
    // term, so only 6 lies inside. The one-character separator has no inside.
    return start > r.start + r.length && start < r.start + r.length + r.separator;
}

BOOL CSimpKeyEditCtrl::OnEditorKey(UINT message, UINT key) {
    if (m_redraw > 0 || !CellWritable())
        return FALSE;
    const UINT mods = UiContext::Get().Modifiers();
    const bool ctrl = (mods & UI_MOD_CONTROL) != 0, shift = (mods & UI_MOD_SHIFT) != 0;
    if (message == WM_CHAR) {
        // The semicolon is swallowed even when the limit prevents a new term, so it does not end
        // up in the text.
        if (key == ';' && !IsSingleTerm()) {
            InsertTerm();
            return TRUE;
        }
        if (key == '\n' || key == '\r')
            return TRUE; // Enter moved between terms on its key press
        if (key == VK_BACK)
            return DeleteKey(true) ? TRUE : FALSE;
        if (key < 32)
            return FALSE;
        // The check also acts: a character typed inside a separator opens a new term, and the
        // caret is there when the control inserts the character.
        if (CaretInSeparator() && !InsertTerm())
            return TRUE; // the maximum is reached: nothing is typed
        const int current = CurrentTerm();
        LONG start = 0, end = 0;
        Edit().GetSel(start, end);
        const std::vector<TermRun> runs = Runs();
        // The length limit applies to a bare caret only, since typing over a selection replaces
        // text.
        if (current >= 0 && start == end && runs[static_cast<size_t>(current)].length >= kMaxTermLength)
            return TRUE;
        // What is typed belongs to the term, never to the separator before it.
        CHARFORMAT cf;
        cf.dwMask = CFM_PROTECTED;
        Edit().SetSelectionCharFormat(cf);
        // The control inserts the character after this returns FALSE, so Changed is not called and
        // the flag is set here.
        m_modified = true;
        return FALSE;
    }
    if (message != WM_KEYDOWN)
        return FALSE;
    switch (key) {
    case VK_RETURN: {
        CPopupBrowser *b = Shared().browser.get();
        if (b && b->IsWindow() && b->IsWindowVisible() && b->GetTargetEdit() == &Ext())
            return FALSE; // the browser hands its chosen terms
        MoveToTerm(shift ? -1 : 1);
        return TRUE;
    }
    case VK_RIGHT:
    case VK_LEFT:
        if (!ctrl)
            return FALSE;
        MoveToTerm(key == VK_RIGHT ? 1 : -1);
        return TRUE;
    case VK_INSERT:
        // Ctrl+Insert and Shift+Insert are copy and paste and pass through; plain Insert, which
        // toggles overtyping, is swallowed.
        return ctrl || shift ? FALSE : TRUE;
    case VK_DELETE:
        return DeleteKey(false) ? TRUE : FALSE;
    default:
        return FALSE;
    }
}

void CSimpKeyEditCtrl::OnEditorSelChange() {
    if (m_redraw > 0)
        return;
    LONG start = 0, end = 0;
    Edit().GetSel(start, end);
    const std::vector<TermRun> runs = Runs();
    if (start == end && start == Edit().GetTextLength() && !runs.empty() && runs.back().separator > 0) {
        // Behind the last separator: the last term, or a new one after it.
        const TermRun &last = runs.back();
        RedrawHold hold(m_redraw);
        // In "Smith; " with the caret at 7, a new empty term opens at 7. If the last term is
        // already empty, or the limit is reached, the caret goes back to the end of that term,
        // here 5.
        if (last.length == 0 || !InsertTerm())
            Edit().SetSel(last.start + last.length, last.start + last.length);
    }
    ClassifyTerms();
    ShowTermInBrowser();
}

// Losing the focus leaves the browser's target alone; it stays until another cell gains the focus
// or this one is destroyed.
void CSimpKeyEditCtrl::OnEditorFocus(bool gained) {
    if (!gained)
        return;
    if (CPopupBrowser *browser = SharedBrowser()) {
        browser->SetDatabase(m_db);
        // Must come before ShowTermInBrowser, which does nothing unless this cell's control is the
        // target.
        browser->SetTargetEdit(&Ext());
    }
    ClassifyTerms();
    ShowTermInBrowser();
}
