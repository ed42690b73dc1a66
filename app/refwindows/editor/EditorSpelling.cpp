// The Hunspell session of the reference editor and the row-by-row check with the person.
#include "EditorSpelling.h"

#include <hunspell.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "CRefEditDoc.h"
#include "CRefEditGrid.h"
#include "VlFolders.h"
#include "database/model/TDBMFieldValues.h"
#include "ui_app.h"
#include "ui_controls.h"
#include "ui_listctrls.h"
#include "ui_newdlgtemplate.h"

// Holds the Hunspell pointer behind a forward declaration, so the header doesn't need hunspell.h.
// A SpellSession either has no Handle or has one whose hun is valid; the methods rely on this and
// test only m_handle.
struct SpellSession::Handle {
    Hunhandle *hun = nullptr;
};

std::string DefaultUserWordsPath() {
    return vl::os::UserDataFolder() + "/userwords.txt";
}

// A missing or unloadable dictionary is not an error here: the session is left closed and IsOpen
// tells the caller. The path of the person's words is set in either case.
SpellSession::SpellSession(const std::string &folder, const std::string &language,
                           const std::string &userWords)
    : m_userWords(userWords.empty() ? DefaultUserWordsPath() : userWords) {
    const std::string aff = folder + "/" + language + ".aff";
    const std::string dic = folder + "/" + language + ".dic";
    std::error_code ec;
    // With the error code the tests don't throw; a file that can't be examined counts as missing.
    if (!std::filesystem::exists(aff, ec) || !std::filesystem::exists(dic, ec))
        return;
    m_handle = new Handle;
    m_handle->hun = Hunspell_create(aff.c_str(), dic.c_str());
    if (!m_handle->hun) {
        // Dropping the Handle keeps the rule that an open session has a valid Hunspell pointer.
        delete m_handle;
        m_handle = nullptr;
        return;
    }
    // The person's words are added to the loaded dictionary in memory. If the file doesn't exist
    // yet, the first getline fails and nothing is added.
    std::ifstream in(m_userWords);
    for (std::string word; std::getline(in, word);)
        if (!word.empty())
            Hunspell_add(m_handle->hun, word.c_str());
}

// The session owns both the Hunspell object and its Handle, which is why the class can't be
// copied: two copies would free them twice.
SpellSession::~SpellSession() {
    if (m_handle) {
        Hunspell_destroy(m_handle->hun);
        delete m_handle;
    }
}

// Without a dictionary each word counts as correct, so a closed session reports no problems.
bool SpellSession::IsCorrect(const std::string &word) const {
    return !m_handle || Hunspell_spell(m_handle->hun, word.c_str()) != 0;
}

// Cuts the text into words of letters and apostrophes and looks each one up. Positions are byte
// offsets into the text as passed in, and the problems come in ascending order, on which the shift
// in SpellCheckRows depends.
std::vector<SpellProblem> SpellSession::CheckBlock(const std::string &text) const {
    std::vector<SpellProblem> out;
    if (!m_handle)
        return out;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && !std::isalpha(static_cast<unsigned char>(text[i])))
            ++i;
        const size_t start = i;
        while (i < text.size() && (std::isalpha(static_cast<unsigned char>(text[i])) || text[i] == '\''))
            ++i;
        // Happens only at the end of the text, when no further letter was found; the outer loop
        // then stops.
        if (i == start)
            continue;
        std::string word = text.substr(start, i - start);
        // An apostrophe inside a word stays, one at its end is taken as a quotation mark. In "the
        // 'teh' cat" the scan reads "teh'" from 5 and checks "teh"; the position is still 5.
        while (!word.empty() && word.back() == '\'')
            word.pop_back();
        if (word.empty() || IsCorrect(word))
            continue;
        SpellProblem p{start, word, {}};
        char **list = nullptr;
        const int n = Hunspell_suggest(m_handle->hun, &list, word.c_str());
        // At most five suggestions are copied, but the list must be freed with the full count n,
        // after the copying.
        for (int k = 0; k < n && k < 5; ++k)
            p.suggestions.emplace_back(list[k]);
        Hunspell_free_list(m_handle->hun, &list, n);
        out.push_back(std::move(p));
    }
    return out;
}

// The word counts as correct for this session even when the file can't be written; false then says
// that it was not kept for later.
bool SpellSession::AddUserWord(const std::string &word) {
    // A line break would turn into two entries, as the file holds one word per line.
    if (!m_handle || word.empty() || word.find('\n') != std::string::npos)
        return false;
    Hunspell_add(m_handle->hun, word.c_str());
    std::error_code ec;
    // The error is not examined here: if the folder is missing, opening the file fails and the
    // result is false.
    std::filesystem::create_directories(std::filesystem::path(m_userWords).parent_path(), ec);
    std::ofstream out(m_userWords, std::ios::app);
    out << word << "\n";
    return static_cast<bool>(out);
}

// ---- the spelling dialog ----

void CSpellCheckDlg::RegisterTemplate() {
    // The four answer buttons use their command ids as the values DoModal returns, so these ids
    // must differ from each other and from IDCANCEL.
    RegisterDialogTemplate(kTemplateId, "Check Spelling", 280, 150, [&](UiDlgTemplate &tpl) {
        tpl.Add(UiControlKind::Static, kFieldId, "Not in dictionary:", 7, 7, 200, 10)
            .Add(UiControlKind::Edit, kWordId, "", 7, 19, 200, 14, ES_READONLY | WS_TABSTOP)
            .Add(UiControlKind::Static, 0, "Change &to:", 7, 39, 200, 10)
            .Add(UiControlKind::Edit, kChangeToId, "", 7, 51, 200, 14, ES_AUTOHSCROLL | WS_TABSTOP)
            .Add(UiControlKind::Static, 0, "Suggestio&ns:", 7, 71, 200, 10)
            .Add(UiControlKind::ListBox, kSuggestionsId, "", 7, 83, 200, 60,
                 LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP)
            .Add(UiControlKind::PushButton, kIgnore, "&Ignore", 216, 19, 57, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, kIgnoreAll, "I&gnore All", 216, 37, 57, 14, WS_TABSTOP)
            .Add(UiControlKind::DefPushButton, kChange, "&Change", 216, 59, 57, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, kAdd, "&Add", 216, 77, 57, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, IDCANCEL, "Cancel", 216, 129, 57, 14, WS_TABSTOP);
    });
}

// Keeps copies of the problem and label, so the dialog doesn't depend on the caller's objects. The
// template is registered here, before DoModal can need it.
CSpellCheckDlg::CSpellCheckDlg(const SpellProblem &problem, const std::string &fieldLabel, CWnd *parent)
    : CDialog(kTemplateId, parent), m_problem(problem), m_field(fieldLabel) {
    RegisterTemplate();
    for (UINT id : {kIgnore, kIgnoreAll, kChange, kAdd})
        MapCommand(id, [this, id] { Answer(id); });
    // Picking a suggestion copies it into the edit field, and Change reads only that field, so a
    // suggestion can still be edited.
    MapNotify(kSuggestionsId, LBN_SELCHANGE, [this] {
        auto *list = dynamic_cast<CListBox *>(GetDlgItem(kSuggestionsId));
        if (list && list->GetCurSel() >= 0)
            SetDlgItemText(kChangeToId, list->GetText(list->GetCurSel()));
    });
}

BOOL CSpellCheckDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(kFieldId, "Not in dictionary (" + m_field + "):");
    SetDlgItemText(kWordId, m_problem.word);
    if (auto *list = dynamic_cast<CListBox *>(GetDlgItem(kSuggestionsId))) {
        for (const std::string &s : m_problem.suggestions)
            list->AddString(s);
        if (list->GetCount() > 0)
            list->SetCurSel(0);
    }
    // Without suggestions the field starts with the word itself, ready for editing; pressing
    // Change right away then counts as Ignore.
    SetDlgItemText(kChangeToId,
                   m_problem.suggestions.empty() ? m_problem.word : m_problem.suggestions.front());
    if (CWnd *change = GetDlgItem(kChangeToId))
        change->SetFocus();
    // FALSE tells the dialog code that the focus has been set here and should not be moved to the
    // first control.
    return FALSE;
}

// The replacement is read before EndDialog, while the controls still exist. It has a meaning for
// the caller only when the dialog's result is kChange.
void CSpellCheckDlg::Answer(UINT id) {
    if (id == kChange) {
        m_replacement = GetDlgItemText(kChangeToId);
        // Changing a word into nothing or into itself is only an Ignore.
        if (m_replacement.empty() || m_replacement == m_problem.word)
            id = kIgnore;
    }
    EndDialog(static_cast<int>(id));
}

// ---- the check of the rows ----

namespace {

bool IsWordChar(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

// Words the person chose to ignore everywhere, for the rest of the program's run.
std::vector<std::string> &IgnoredWords() {
    // Static, so the list outlives the single SpellSession and is shared by later checks.
    static std::vector<std::string> words;
    return words;
}

// Ignore All holds for the word in any case ("Zqxwv" and "zqxwv").
bool IsIgnored(const std::string &word) {
    const auto &words = IgnoredWords();
    return std::any_of(words.begin(), words.end(), [&word](const std::string &w) {
        // The sizes are compared first, because std::equal reads as many characters of word as w
        // has.
        return w.size() == word.size() && std::equal(w.begin(), w.end(), word.begin(), [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a)) ==
                          std::tolower(static_cast<unsigned char>(b));
               });
    });
}

// Whether position at of rich text is inside a control word ("\b", "\par", "\fs20").
bool InControlWord(const std::string &rtf, size_t at) {
    // Steps back over letters and digits to the start of the run. In "\par par" the run at 1 has a
    // backslash before it and is a control word; the one at 5 follows a blank and is text.
    size_t i = at;
    while (i > 0 && (IsWordChar(rtf[i - 1]) || std::isdigit(static_cast<unsigned char>(rtf[i - 1]))))
        --i;
    return i > 0 && rtf[i - 1] == '\\';
}

} // namespace

// Plain text is replaced exactly at position; for rich text position isn't used, since offsets of
// the plain form don't fit the marked-up string, and the word is searched for instead. On false
// the text is unchanged.
bool ReplaceMisspelledWord(std::string &text, bool rich, size_t position, const std::string &word,
                           const std::string &replacement) {
    if (word.empty())
        return false;
    if (!rich) {
        // Confirms that the word really stands at the position before anything is overwritten.
        if (position + word.size() > text.size() || text.compare(position, word.size(), word) != 0)
            return false;
        text.replace(position, word.size(), replacement);
        return true;
    }
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        // Only whole words count: "art" is not replaced inside "part".
        const bool starts = at == 0 || !IsWordChar(text[at - 1]);
        const bool ends = at + word.size() >= text.size() || !IsWordChar(text[at + word.size()]);
        if (starts && ends && !InControlWord(text, at)) {
            text.replace(at, word.size(), replacement);
            return true;
        }
    }
    return false;
}

bool SpellCheckRows(CRefEditDoc &doc, CRefEditGrid &grid, int first, int last) {
    SpellSession session;
    if (!session.IsOpen()) {
        UiMessageBox("No spelling dictionary is installed.", MB_OK | MB_ICONEXCLAMATION);
        // True means only that the person didn't cancel; without a dictionary no row is checked.
        return true;
    }
    for (int row = std::max(0, first); row <= last && row < doc.GetRowCount(); ++row) {
        const EditorRow &r = doc.GetRow(row);
        // Rows of other kinds are skipped, except field 7, which is checked whatever its kind.
        if (r.kind != TDBMBaseRefFieldType::kKindString && r.kind != TDBMBaseRefFieldType::kKindFreeText &&
            r.field != 7)
            continue;
        std::string cell = doc.GetCellText(row);
        TDBMString text(cell), plain;
        const bool rich = text.IsRTF() != 0;
        // Rich text is checked in its plain form, so that control words aren't reported, while
        // changes go into cell, which keeps the markup.
        const std::string words = rich ? text.GetPlainText(plain, 1, 0).GetString() : text.GetString();
        if (words.empty())
            continue;
        const std::vector<SpellProblem> problems = session.CheckBlock(words);
        bool changed = false, cancelled = false;
        long shift = 0; // how far the changes so far moved the plain text's positions
        for (const SpellProblem &p : problems) {
            // Tested for each problem rather than once per row, so Ignore All also covers later
            // occurrences in the same cell.
            if (IsIgnored(p.word))
                continue;
            // Shows the person the cell in question behind the dialog; grid rows are numbered one
            // higher than document rows.
            grid.SetCurrentCell(static_cast<ROWCOL>(row + 1), CRefEditGrid::kDataCol, 10);
            CSpellCheckDlg dlg(p, doc.GetFieldLabel(row), &grid);
            const auto answer = static_cast<UINT>(dlg.DoModal());
            if (answer == IDCANCEL) {
                cancelled = true; // the changes made in this cell so far are kept
                break;
            }
            if (answer == CSpellCheckDlg::kIgnoreAll)
                IgnoredWords().push_back(p.word);
            else if (answer == CSpellCheckDlg::kAdd)
                session.AddUserWord(p.word);
            else if (answer == CSpellCheckDlg::kChange &&
                     ReplaceMisspelledWord(cell, rich,
                                           static_cast<size_t>(static_cast<long>(p.position) + shift), p.word,
                                           dlg.GetReplacement())) {
                // The problems hold positions from before any change. If "teh cta" becomes "the
                // one cta", shift is 4 and the second word, found at 4, is replaced at 8. A
                // shorter replacement makes shift negative, hence the signed type.
                shift += static_cast<long>(dlg.GetReplacement().size()) - static_cast<long>(p.word.size());
                changed = true;
            }
        }
        if (changed) {
            int message = 0, converted = 0;
            // The cell is stored once, after all its words. Only a successful store marks the row
            // and the document as changed and redraws the row.
            if (doc.StoreCellText(row, static_cast<int>(CRefEditGrid::kDataCol), cell, message, converted)) {
                doc.SetRowChanged(row);
                doc.SetModified(true);
                grid.RefreshRow(row);
            }
        }
        // Tested after the store, since returning earlier would lose the changes already made in
        // this cell.
        if (cancelled)
            return false;
    }
    return true;
}
