// The spelling check of the reference editor: one session over a Hunspell dictionary
// ("en_US" from the system's dictionary folder unless another folder is given) with the
// person's own words, kept one per line in "userwords.txt" of the user data folder.
// CheckBlock answers the misspelled words of a text with their positions;
// SpellCheckRows walks the text and keyword rows and asks the person about each word:
// Yes adds it to the person's words, No ignores it, Cancel stops the whole check.
//
// Thread: user-interface thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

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

// The default file of the person's words.
std::string DefaultUserWordsPath();
// Checks rows first..last (0-based) of the editor; false when the person cancelled.
bool SpellCheckRows(CRefEditDoc &doc, CRefEditGrid &grid, int first, int last);
