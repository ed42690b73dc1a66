// The Hunspell session of the reference editor and the row-by-row check with the person.
#include "EditorSpelling.h"

#include <hunspell.h>

#include <cctype>
#include <filesystem>
#include <fstream>

#include "CRefEditDoc.h"
#include "CRefEditGrid.h"
#include "VlFolders.h"
#include "database/model/TDBMFieldValues.h"
#include "ui_app.h"

struct SpellSession::Handle {
    Hunhandle *hun = nullptr;
};

std::string DefaultUserWordsPath() {
    return vl::os::UserDataFolder() + "/userwords.txt";
}

SpellSession::SpellSession(const std::string &folder, const std::string &language,
                           const std::string &userWords)
    : m_userWords(userWords.empty() ? DefaultUserWordsPath() : userWords) {
    const std::string aff = folder + "/" + language + ".aff";
    const std::string dic = folder + "/" + language + ".dic";
    std::error_code ec;
    if (!std::filesystem::exists(aff, ec) || !std::filesystem::exists(dic, ec))
        return;
    m_handle = new Handle;
    m_handle->hun = Hunspell_create(aff.c_str(), dic.c_str());
    if (!m_handle->hun) {
        delete m_handle;
        m_handle = nullptr;
        return;
    }
    std::ifstream in(m_userWords);
    for (std::string word; std::getline(in, word);)
        if (!word.empty())
            Hunspell_add(m_handle->hun, word.c_str());
}

SpellSession::~SpellSession() {
    if (m_handle) {
        Hunspell_destroy(m_handle->hun);
        delete m_handle;
    }
}

bool SpellSession::IsCorrect(const std::string &word) const {
    return !m_handle || Hunspell_spell(m_handle->hun, word.c_str()) != 0;
}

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
        if (i == start)
            continue;
        std::string word = text.substr(start, i - start);
        while (!word.empty() && word.back() == '\'')
            word.pop_back();
        if (word.empty() || IsCorrect(word))
            continue;
        SpellProblem p{start, word, {}};
        char **list = nullptr;
        const int n = Hunspell_suggest(m_handle->hun, &list, word.c_str());
        for (int k = 0; k < n && k < 5; ++k)
            p.suggestions.emplace_back(list[k]);
        Hunspell_free_list(m_handle->hun, &list, n);
        out.push_back(std::move(p));
    }
    return out;
}

bool SpellSession::AddUserWord(const std::string &word) {
    if (!m_handle || word.empty() || word.find('\n') != std::string::npos)
        return false;
    Hunspell_add(m_handle->hun, word.c_str());
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(m_userWords).parent_path(), ec);
    std::ofstream out(m_userWords, std::ios::app);
    out << word << "\n";
    return static_cast<bool>(out);
}

bool SpellCheckRows(CRefEditDoc &doc, CRefEditGrid &grid, int first, int last) {
    SpellSession session;
    if (!session.IsOpen()) {
        UiMessageBox("No spelling dictionary is installed.", MB_OK | MB_ICONEXCLAMATION);
        return true;
    }
    for (int row = std::max(0, first); row <= last && row < doc.GetRowCount(); ++row) {
        const EditorRow &r = doc.GetRow(row);
        if (r.kind != TDBMBaseRefFieldType::kKindString && r.kind != TDBMBaseRefFieldType::kKindFreeText &&
            r.field != 7)
            continue;
        TDBMString text(doc.GetCellText(row)), plain;
        const std::string words =
            text.IsRTF() ? text.GetPlainText(plain, 1, 0).GetString() : text.GetString();
        if (words.empty())
            continue;
        const std::vector<SpellProblem> problems = session.CheckBlock(words);
        if (problems.empty())
            continue;
        grid.SetCurrentCell(static_cast<ROWCOL>(row + 1), CRefEditGrid::kDataCol, 10);
        for (const SpellProblem &p : problems) {
            std::string suggest;
            for (const std::string &s : p.suggestions)
                suggest += (suggest.empty() ? "" : ", ") + s;
            const int answer = UiMessageBox(
                "\"" + p.word + "\" in " + doc.GetFieldLabel(row) + " is not in the dictionary." +
                    (suggest.empty() ? "" : " Suggestions: " + suggest + ".") + " Add it to your words?",
                MB_YESNOCANCEL | MB_ICONQUESTION);
            if (answer == IDCANCEL)
                return false;
            if (answer == IDYES)
                session.AddUserWord(p.word);
        }
    }
    return true;
}
