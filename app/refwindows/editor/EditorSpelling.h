// The spelling check of the reference editor: one session over a Hunspell dictionary
// ("en_US" from the system's dictionary folder unless another folder is given) with the
// person's own words, kept one per line in "userwords.txt" of the user data folder.
// CheckBlock answers the misspelled words of a text with their positions;
// SpellCheckRows walks the text and keyword rows and shows each word in the spelling
// dialog (CSpellCheckDlg): Ignore skips it, Ignore All skips it for the rest of the
// program's run, Add keeps it in the person's words, Change puts the chosen word in its
// place (the cell is stored when its row is done), Cancel stops the whole check.
//
// Thread: user-interface thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui_dialog.h"

class CRefEditDoc;
class CRefEditGrid;

struct SpellProblem {
    size_t position = 0;
    std::string word;
    std::vector<std::string> suggestions;
};

class SpellSession {
public:
    // False from IsOpen when no dictionary could be loaded.
    explicit SpellSession(const std::string &dictionaryFolder = "/usr/share/hunspell",
                          const std::string &language = "en_US", const std::string &userWordsPath = "");
    ~SpellSession();
    SpellSession(const SpellSession &) = delete;
    SpellSession &operator=(const SpellSession &) = delete;

    bool IsOpen() const { return m_handle != nullptr; }
    bool IsCorrect(const std::string &word) const;
    std::vector<SpellProblem> CheckBlock(const std::string &text) const;
    // Adds a word to the person's words (kept in the file at once).
    bool AddUserWord(const std::string &word);
    const std::string &UserWordsPath() const { return m_userWords; }

private:
    struct Handle;
    Handle *m_handle = nullptr;
    std::string m_userWords;
};

// The spelling dialog for one word: the field it is in, the word, the suggestions and
// the word to change it to (the first suggestion to begin with). DoModal answers the
// button: kIgnore, kIgnoreAll, kChange, kAdd or IDCANCEL.
class CSpellCheckDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 1196, kFieldId = 1201, kWordId = 1202, kChangeToId = 1203,
                          kSuggestionsId = 1204;
    static constexpr UINT kIgnore = 1205, kIgnoreAll = 1206, kChange = 1207, kAdd = 1208;

    CSpellCheckDlg(const SpellProblem &problem, const std::string &fieldLabel, CWnd *parent);
    static void RegisterTemplate();
    // The word Change puts in place of the misspelled one.
    const std::string &GetReplacement() const { return m_replacement; }

protected:
    BOOL OnInitDialog() override;

private:
    void Answer(UINT id);

    SpellProblem m_problem;
    std::string m_field;
    std::string m_replacement;
};

// The text with the word at position (of its plain form) replaced. For rich text the
// first whole occurrence of the word outside the control words at or after the
// position's share of the text is replaced; false when it is not found.
bool ReplaceMisspelledWord(std::string &text, bool rich, size_t position, const std::string &word,
                           const std::string &replacement);

// The default file of the person's words.
std::string DefaultUserWordsPath();
// Checks rows first..last (0-based) of the editor; false when the person cancelled.
bool SpellCheckRows(CRefEditDoc &doc, CRefEditGrid &grid, int first, int last);
