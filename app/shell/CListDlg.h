// The word-list dialog shared by the phrase list (the glossary), the casing term
// dictionary and the periodical term dictionary: add, replace, delete and pick terms.
// A subclass supplies the storage; the list box shows a term only once the storage has
// taken it, and closing saves a modified list (an emptied one too) and reports a
// failed save.
//
// Thread: user-interface thread. The dialog lives on its opener's stack.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "ui_dialog.h"

class CCasingDictionary;
class CPeriodicalDictionary;

enum : UINT {
    IDD_TERM_LIST = 170,
    IDC_TL_TEXT = 1075,
    IDC_TL_LIST = 1053,
    IDC_TL_ADD = 1109,
    IDC_TL_DELETE = 1110,
    IDC_TL_LIST_LABEL = 1119,
    IDC_TL_TEXT_LABEL = 1120,
};

class CListDlg : public CDialog {
    VL_DECLARE_DYNAMIC(CListDlg)
public:
    explicit CListDlg(CWnd *parent = nullptr, UINT helpId = 0);

    void SetInitialText(const std::string &text) { m_initial = text; }
    // Shows the dialog for choosing a term; true with the chosen text.
    bool PickTerm(std::string &text);
    // Adds a text without showing the dialog.
    bool AddPhrase(const std::string &text) { return AddTerm(text); }
    const std::string &GetText() const { return m_text; }
    bool IsModified() const { return m_modified; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // ---- the storage ----
    virtual bool DeleteTerm(const std::string &term) = 0;
    virtual bool AddTerm(const std::string &term) = 0;
    virtual bool ReplaceTerm(const std::string &oldTerm, const std::string &newTerm) = 0;
    // 0, or the id of the message that says why saving failed.
    virtual int SaveList() { return 0; }
    virtual std::vector<std::string> GetTerms() const = 0;

protected:
    std::string m_caption, m_listLabel, m_editLabel;
    bool m_modified = false;

private:
    void OnAdd();
    void OnDelete();
    void SelectNearest(const std::string &text);
    void Refill(const std::string &select);
    void EnableButtons();
    void Finish(bool select);
    std::string m_text, m_initial;
    bool m_selectMode = false;
    UINT m_helpId;
};

// The glossary: phrases kept in a text file, one a line (any line-end form read,
// CR LF written).
class CFileBasedPhraseList : public CListDlg {
public:
    // Loads the file when a name is given.
    explicit CFileBasedPhraseList(const std::string &fileName = {}, CWnd *parent = nullptr);
    // 0, or 1212 when the list cannot be made. A missing file is created empty.
    int LoadPhrases(const std::string &fileName);
    // Blanks at the ends removed, inner runs of blanks made one.
    static std::string NormalForm(const std::string &text);

    bool DeleteTerm(const std::string &term) override;
    bool AddTerm(const std::string &term) override;
    bool ReplaceTerm(const std::string &oldTerm, const std::string &newTerm) override;
    // Writes a modified list (also an empty one); 0, 1213 or 1216.
    int SaveList() override;
    std::vector<std::string> GetTerms() const override;
    void SetModified(bool modified) { m_modified = modified; }

private:
    std::string m_file;
    bool m_loaded = false;
    std::map<std::string, std::string> m_phrases;
};

// A list kept in one of the program's term dictionaries, which saves and lists the
// terms; the two dictionaries differ in how a term is added, removed and replaced.
template <class Dictionary> class CDictionaryListDlg : public CListDlg {
public:
    int SaveList() override; // a failed save is reported, not dropped
    std::vector<std::string> GetTerms() const override;

protected:
    CDictionaryListDlg(Dictionary &dict, CWnd *parent, UINT helpId)
        : CListDlg(parent, helpId), m_dict(dict) {}
    Dictionary &m_dict;
};

class CIgTermDlg : public CDictionaryListDlg<CCasingDictionary> {
public:
    explicit CIgTermDlg(CCasingDictionary &dict, CWnd *parent = nullptr);
    bool DeleteTerm(const std::string &term) override;
    bool AddTerm(const std::string &term) override;
    bool ReplaceTerm(const std::string &oldTerm, const std::string &newTerm) override;
};

class CPerDictDlg : public CDictionaryListDlg<CPeriodicalDictionary> {
public:
    explicit CPerDictDlg(CPeriodicalDictionary &dict, CWnd *parent = nullptr);
    bool DeleteTerm(const std::string &term) override;
    bool AddTerm(const std::string &term) override;
    bool ReplaceTerm(const std::string &oldTerm, const std::string &newTerm) override;
};

// The message of a word-list error id (1201 ... 1219).
std::string WordListMessage(int id);
