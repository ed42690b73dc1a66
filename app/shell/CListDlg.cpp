// The word-list dialog and its three lists: the glossary file, the casing term
// dictionary and the periodical term dictionary.
#include "CListDlg.h"

#include "VlNameTable.h"
#include "ShellText.h"

#include <cctype>
#include <fstream>

#include "CapDictionaries.h"
#include "VlFiles.h"
#include "ui_app.h"
#include "ui_ddx.h"
#include "ui_listctrls.h"
#include "ui_newdlgtemplate.h"
#include "ui_strings.h"

// Lets the user view, add, replace, delete and pick the terms of a word list. CListDlg runs the
// controls and reaches the data through GetTerms, AddTerm, DeleteTerm, ReplaceTerm and SaveList,
// which the phrase file and the two dictionaries implement in their own ways. An edit goes to the
// list first and to the box only after it succeeded. Changes are saved when the dialog finishes,
// whether by Select or by Close.
VL_IMPLEMENT_DYNAMIC(CListDlg, CDialog)

namespace {

void RegisterTemplate() {
    RegisterDialogTemplate(IDD_TERM_LIST, "Term List", 220, 190, [&](UiDlgTemplate &t) {
        using K = UiControlKind;
        // SelectNearest depends on LBS_SORT: it takes the first entry not below the typed text.
        t.Add(K::Static, IDC_TL_TEXT_LABEL, "", 7, 7, 140, 10)
            .Add(K::Edit, IDC_TL_TEXT, "", 7, 19, 140, 12, WS_GROUP | WS_TABSTOP)
            .Add(K::Static, IDC_TL_LIST_LABEL, "", 7, 37, 140, 10)
            .Add(K::ListBox, IDC_TL_LIST, "", 7, 49, 140, 134, LBS_SORT | LBS_NOTIFY | WS_TABSTOP)
            .Add(K::DefPushButton, IDC_TL_ADD, "Add", 155, 19, 58, 14, WS_TABSTOP)
            .Add(K::PushButton, IDOK, "Select", 155, 36, 58, 14, WS_TABSTOP)
            .Add(K::PushButton, IDC_TL_DELETE, "Delete", 155, 53, 58, 14, WS_TABSTOP)
            .Add(K::PushButton, IDCANCEL, "Close", 155, 70, 58, 14, WS_TABSTOP)
            .Add(K::PushButton, 57670, "Help", 155, 87, 58, 14, WS_TABSTOP);
    });
}

} // namespace

// The codes come from failed edits in this dialog and from SaveList, whose dictionary versions
// pass on whatever Save returns.
std::string WordListMessage(int id) {
    static constexpr vl::os::CodeRow<const char *> kMessages[] = {
        {1212, "Cannot allocate memory"}, {1213, "Cannot open file"},    {1216, "Cannot write to file."},
        {1217, "Cannot add term"},        {1218, "Cannot delete term."}, {1219, "Cannot replace term."},
    };
    return vl::os::LookupCode(kMessages, id, "Cannot save the list.");
}

// ---- the dialog ----

CListDlg::CListDlg(CWnd *parent, UINT helpId) : CDialog(IDD_TERM_LIST, parent), m_helpId(helpId) {
    RegisterTemplate();
}

// The outcome is read from m_text because Finish ends the dialog with IDCANCEL in either case. The
// mode is reset afterwards, so a later plain DoModal hides Select again.
bool CListDlg::PickTerm(std::string &text) {
    m_selectMode = true;
    DoModal();
    m_selectMode = false;
    text = m_text;
    return !m_text.empty();
}

BOOL CListDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(m_caption);
    SetDlgItemText(IDC_TL_LIST_LABEL, m_listLabel);
    SetDlgItemText(IDC_TL_TEXT_LABEL, m_editLabel);
    GetDlgItem(IDOK)->ShowWindow(m_selectMode ? SW_SHOW : SW_HIDE);
    auto *list = DynamicDowncast<CListBox>(GetDlgItem(IDC_TL_LIST));
    for (const std::string &t : GetTerms())
        list->AddString(t);
    if (!m_initial.empty()) {
        // The edit box keeps the initial text itself even when the list only holds a neighbour of
        // it.
        SelectNearest(m_initial);
        SetDlgItemText(IDC_TL_TEXT, m_initial);
    } else if (list->GetCount() > 0) {
        list->SetCurSel(0);
        SetDlgItemText(IDC_TL_TEXT, list->GetText(0));
    }
    EnableButtons();
    return TRUE;
}

void CListDlg::EnableButtons() {
    auto *list = DynamicDowncast<CListBox>(GetDlgItem(IDC_TL_LIST));
    const bool any = list->GetCount() > 0;
    // Delete needs a current entry, and SelectNearest can leave none, so this has to run after
    // each change of selection or text.
    GetDlgItem(IDC_TL_DELETE)->EnableWindow(any && list->GetCurSel() >= 0);
    GetDlgItem(IDOK)->EnableWindow(any);
    GetDlgItem(IDC_TL_ADD)->EnableWindow(!GetDlgItemText(IDC_TL_TEXT).empty());
}

void CListDlg::SelectNearest(const std::string &text) {
    auto *list = DynamicDowncast<CListBox>(GetDlgItem(IDC_TL_LIST));
    if (list->GetCount() == 0)
        return;
    // Both sides are compared in lower case. With "alpha", "Delta" and "Omega" in the box, "c"
    // selects "Delta"; "z" is above them all, so found stays -1 and the selection is cleared.
    const std::string key = LowerAscii(text);
    int found = -1;
    for (int i = 0; i < list->GetCount() && found < 0; ++i)
        if (LowerAscii(list->GetText(i)) >= key)
            found = i;
    list->SetCurSel(found);
}

// The typed text is matched regardless of case, which gives three outcomes. With "dna" in the
// list, "rna" is added, "DNA" asks whether to replace "dna", and "dna" is reported as already
// there.
void CListDlg::OnAdd() {
    const std::string text = GetDlgItemText(IDC_TL_TEXT);
    if (text.empty())
        return;
    auto *list = DynamicDowncast<CListBox>(GetDlgItem(IDC_TL_LIST));
    int existing = -1;
    for (int i = 0; i < list->GetCount() && existing < 0; ++i)
        if (LowerAscii(list->GetText(i)) == LowerAscii(text))
            existing = i;
    if (existing < 0) {
        // The box shows the term only once the list holds it.
        if (!AddTerm(text)) {
            UiMessageBox(WordListMessage(1217), MB_OK | MB_ICONEXCLAMATION);
        } else {
            m_modified = true;
            Refill(text);
        }
    } else if (list->GetText(existing) != text) {
        // The spelling held by the list is copied before Refill empties the box; ReplaceTerm needs
        // it to find the old entry.
        const std::string old = list->GetText(existing);
        if (UiMessageBox(
                StringFormat("Do you want to replace \"%s\" with \"%s\" ?", old.c_str(), text.c_str()),
                MB_YESNO | MB_ICONQUESTION) == IDYES) {
            if (!ReplaceTerm(old, text)) {
                UiMessageBox(WordListMessage(1219), MB_OK | MB_ICONEXCLAMATION);
            } else {
                m_modified = true;
                Refill(text);
            }
        }
    } else {
        UiMessageBox(StringFormat("Term \"%s\" already exists.", text.c_str()), MB_OK | MB_ICONINFORMATION);
    }
    EnableButtons();
    GotoDlgCtrl(GetDlgItem(IDC_TL_TEXT));
}

void CListDlg::Refill(const std::string &select) {
    // The box shows the list as it holds the terms (in their stored form).
    auto *list = DynamicDowncast<CListBox>(GetDlgItem(IDC_TL_LIST));
    // The whole box is rebuilt because the stored term can differ from the typed one: the phrase
    // list turns "acid  rain" with two spaces into "acid rain" with one.
    list->ResetContent();
    for (const std::string &t : GetTerms())
        list->AddString(t);
    SelectNearest(select);
}

void CListDlg::OnDelete() {
    auto *list = DynamicDowncast<CListBox>(GetDlgItem(IDC_TL_LIST));
    const int sel = list->GetCurSel();
    if (sel < 0)
        return;
    const std::string term = list->GetText(sel);
    if (UiMessageBox(StringFormat("Delete \"%s\" term.  Are you sure?", term.c_str()),
                     MB_YESNO | MB_ICONQUESTION) == IDNO)
        return;
    // The list drops the term before the box does, so a refused deletion leaves both unchanged.
    if (!DeleteTerm(term)) {
        UiMessageBox(WordListMessage(1218), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_modified = true;
    list->DeleteString(sel);
    if (list->GetCount() == 0) {
        SetDlgItemText(IDC_TL_TEXT, "");
    } else {
        // The entry that moved into the gap is selected, or the new last one. Of five entries,
        // deleting index 1 selects 1 again, and deleting index 4 selects 3.
        const int next = sel < list->GetCount() ? sel : list->GetCount() - 1;
        list->SetCurSel(next);
        SetDlgItemText(IDC_TL_TEXT, list->GetText(next));
    }
    EnableButtons();
    GotoDlgCtrl(GetDlgItem(IDC_TL_ADD));
}

// Both ways out save pending edits, so Close does not discard them. A failed save is reported and
// leaves m_modified set, but the dialog still ends.
void CListDlg::Finish(bool select) {
    if (m_modified) {
        if (int error = SaveList(); error != 0)
            UiMessageBox(WordListMessage(error), MB_OK | MB_ICONEXCLAMATION);
        else
            m_modified = false;
    }
    auto *list = DynamicDowncast<CListBox>(GetDlgItem(IDC_TL_LIST));
    const int sel = list->GetCurSel();
    // An empty text means nothing was picked; PickTerm turns it into false.
    m_text = select && sel >= 0 ? list->GetText(sel) : std::string();
    EndDialog(IDCANCEL); // callers look at the text, not at the result
}

void CListDlg::OnOK() {
    Finish(true);
}

void CListDlg::OnCancel() {
    Finish(false);
}

BOOL CListDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LoWord(wParam);
    // The cast keeps the sign, since list boxes also send negative notification codes such as
    // LBN_ERRSPACE.
    const int code = static_cast<int16_t>(HiWord(wParam));
    auto *list = DynamicDowncast<CListBox>(GetDlgItem(IDC_TL_LIST));
    if (code == BN_CLICKED && id == IDC_TL_ADD) {
        OnAdd();
        return TRUE;
    }
    if (code == BN_CLICKED && id == IDC_TL_DELETE) {
        OnDelete();
        return TRUE;
    }
    if (id == IDC_TL_LIST && (code == LBN_SELCHANGE || code == LBN_DBLCLK)) {
        if (list->GetCurSel() >= 0)
            SetDlgItemText(IDC_TL_TEXT, list->GetText(list->GetCurSel()));
        EnableButtons();
        // A double click picks the term only in select mode; otherwise it acts like a single
        // click.
        if (code == LBN_DBLCLK && m_selectMode)
            Finish(true);
        return TRUE;
    }
    if (id == IDC_TL_TEXT && code == EN_CHANGE) {
        const std::string text = GetDlgItemText(IDC_TL_TEXT);
        // Every string is at or above an empty key, so without this test clearing the edit box
        // would jump to the first entry.
        if (!text.empty())
            SelectNearest(text);
        EnableButtons();
        return TRUE;
    }
    // The remaining buttons, Select, Close and Help, are left to the base class.
    return CDialog::OnCommand(wParam, lParam);
}

// ---- the glossary ----

CFileBasedPhraseList::CFileBasedPhraseList(const std::string &fileName, CWnd *parent)
    : CListDlg(parent, 172) {
    m_caption = m_listLabel = "Phrase List";
    m_editLabel = "New Phrase:";
    if (!fileName.empty())
        if (int error = LoadPhrases(fileName); error != 0)
            UiMessageBox(WordListMessage(error), MB_OK | MB_ICONEXCLAMATION);
}

// Drops leading and trailing spaces and shortens inner runs to one: "  acid   rain " becomes "acid
// rain". Text made only of spaces becomes empty, which AddTerm and ReplaceTerm refuse. Tabs are
// kept.
std::string CFileBasedPhraseList::NormalForm(const std::string &text) {
    std::string out;
    for (char c : text) {
        if (c == ' ' && (out.empty() || out.back() == ' '))
            continue;
        out += c;
    }
    // Runs are already shortened, so at most one space can be left at the end.
    if (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

int CFileBasedPhraseList::LoadPhrases(const std::string &fileName) {
    m_file = fileName;
    // Set before the file is opened, so a list whose file does not exist yet can be edited and
    // saved.
    m_loaded = true;
    m_phrases.clear();
    std::ifstream in(fileName, std::ios::binary);
    if (!in) {
        // Append mode creates the file without cutting off content, should the file exist but have
        // failed to open for reading.
        std::ofstream(fileName, std::ios::binary | std::ios::app); // a missing file is created empty
        return 0;
    }
    std::string line;
    char c;
    // Empty lines are skipped. This also handles "\r\n", where "\r" ends the phrase and "\n" then
    // finds nothing to store.
    auto flush = [&] {
        if (!line.empty())
            m_phrases[line] = line;
        line.clear();
    };
    while (in.get(c)) {
        if (c == '\r' || c == '\n')
            flush();
        else
            line += c;
    }
    // Stores a last line that has no line end.
    flush();
    return 0;
}

bool CFileBasedPhraseList::AddTerm(const std::string &term) {
    const std::string phrase = NormalForm(term);
    if (!m_loaded || phrase.empty())
        return false;
    m_phrases[phrase] = phrase;
    m_modified = true;
    return true;
}

bool CFileBasedPhraseList::DeleteTerm(const std::string &term) {
    // Erasing an unknown phrase removes nothing and counts as a failure, so the file is not marked
    // for rewriting.
    if (!m_loaded || term.empty() || !m_phrases.erase(term))
        return false;
    m_modified = true;
    return true;
}

bool CFileBasedPhraseList::ReplaceTerm(const std::string &oldTerm, const std::string &newTerm) {
    const std::string phrase = NormalForm(newTerm);
    // The erase stands last on purpose: an empty new phrase is refused before the old one is
    // touched. The old one goes before the new one is stored, so both may have the same normal
    // form.
    if (!m_loaded || oldTerm.empty() || phrase.empty() || !m_phrases.erase(oldTerm))
        return false;
    m_phrases[phrase] = phrase;
    m_modified = true;
    return true;
}

int CFileBasedPhraseList::SaveList() {
    // Without a loaded file or a change there is nothing to write, and that counts as success.
    if (!m_loaded || !m_modified)
        return 0;
    std::string data;
    for (const auto &[phrase, same] : m_phrases)
        data += phrase + "\r\n";
    // An emptied list is written too, so deleting every phrase lasts.
    if (!vl::os::WriteFileAtomic(m_file, data))
        return 1216;
    // Reached only after a successful write; after a failed one the flag stays set and the next
    // call tries again.
    m_modified = false;
    return 0;
}

std::vector<std::string> CFileBasedPhraseList::GetTerms() const {
    std::vector<std::string> out;
    for (const auto &[phrase, same] : m_phrases)
        out.push_back(phrase);
    return out;
}

// ---- the term dictionaries ----

template <class Dictionary> int CDictionaryListDlg<Dictionary>::SaveList() {
    // Finish treats any result other than 0 as an error code and shows its message.
    return m_dict.Save();
}

template <class Dictionary> std::vector<std::string> CDictionaryListDlg<Dictionary>::GetTerms() const {
    return {m_dict.Terms().begin(), m_dict.Terms().end()};
}

// The template's member bodies are in this source file, so other files can link only against the
// types instantiated here. A further dictionary type needs its own line.
template class CDictionaryListDlg<CCasingDictionary>;
template class CDictionaryListDlg<CPeriodicalDictionary>;

// ---- the casing term dictionary ----

CIgTermDlg::CIgTermDlg(CCasingDictionary &dict, CWnd *parent) : CDictionaryListDlg(dict, parent, 171) {
    m_caption = "Casing Term Dictionary";
    m_listLabel = "Casing Term List:";
    m_editLabel = "Casing Term:";
}

bool CIgTermDlg::DeleteTerm(const std::string &term) {
    return m_dict.RemoveTerm(term) != 0;
}

bool CIgTermDlg::AddTerm(const std::string &term) {
    return m_dict.AddTerm(term) != 0;
}

// Replaces by removing and adding. If the new term is refused, the old one is added back and false
// is returned, so OnAdd reports the failure and leaves the box as it was.
bool CIgTermDlg::ReplaceTerm(const std::string &oldTerm, const std::string &newTerm) {
    if (!m_dict.RemoveTerm(oldTerm))
        return false;
    if (m_dict.AddTerm(newTerm))
        return true;
    m_dict.AddTerm(oldTerm);
    return false;
}

// ---- the periodical term dictionary ----

CPerDictDlg::CPerDictDlg(CPeriodicalDictionary &dict, CWnd *parent) : CDictionaryListDlg(dict, parent, 170) {
    m_caption = "Periodical Term Dictionary";
    m_listLabel = "List of periodical terms:";
    m_editLabel = "Periodical term:";
    m_dict.Save();
}

bool CPerDictDlg::DeleteTerm(const std::string &term) {
    return m_dict.RemoveWord(term) != 0;
}

bool CPerDictDlg::AddTerm(const std::string &term) {
    // AddWord works on a copy, so a change it makes to its argument does not reach the caller;
    // Refill shows the stored form through GetTerms.
    std::string text = term;
    return m_dict.AddWord(text) != 0;
}

bool CPerDictDlg::ReplaceTerm(const std::string &oldTerm, const std::string &newTerm) {
    // The dictionary replaces the word in one call, so no step to restore the old one is needed
    // here, unlike in the casing list.
    return m_dict.ReplaceWord(oldTerm, newTerm) != 0;
}
