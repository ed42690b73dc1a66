// "New Database Advanced Options": where a new database takes its definition and its
// periodical synonyms from, its author and subject, and its default sort order. The dialog
// edits a CNewDBOptions record the caller owns: Load before DoModal, Store after IDOK. The
// record's sort order is shown as it is, so OK never replaces the user's order with the
// dialog's own start values.
//
// Ownership: the caller owns the dialog and the record. Thread: user-interface thread.
#pragma once

#include "ui_dialog.h"

#include <cstdint>
#include <string>
#include <vector>

// What File > New Database applies to the database it creates.
struct CNewDBOptions {
    std::string author;
    std::string subject;
    // Empty: the built-in definition; a ".def" path: the user's default definition file;
    // anything else: the base path of a database whose definition is copied.
    std::string definitionSource;
    // Empty: none; a ".pst" path: a periodical term list; anything else: a database's base path.
    std::string periodicalSource;
    int32_t sortOrder[6] = {};
};

// Where the options dialog finds the user's default definition file ("Default.def" in the
// user data folder) and the program folder whose "Term Lists" hold the ".pst" files when the
// database file dialog opens it; the program sets them at start-up.
struct CNewDBOptionFolders {
    std::string userDefaultDefinition;
    std::string programFolder;
};
CNewDBOptionFolders &NewDatabaseOptionFolders();

class CNewDBOptionsDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 14510;
    static constexpr UINT kDefinitionChoice = 14781, kDefinitionLabel = 14780, kDefinitionPath = 1002,
                          kDefinitionBrowse = 1003;
    static constexpr UINT kPeriodicalChoice = 14779, kPeriodicalLabel = 14782, kPeriodicalPath = 1006,
                          kPeriodicalBrowse = 1014;
    static constexpr UINT kAuthor = 1015, kSubject = 1019;
    static constexpr UINT kField1 = 1048, kField2 = 1051, kField3 = 1057;
    static constexpr UINT kAsc1 = 1049, kDesc1 = 1050, kAsc2 = 1052, kDesc2 = 1053, kAsc3 = 1058,
                          kDesc3 = 1059;

    // The user's default definition file ("Default.def" in the user data folder) and the
    // program folder whose "Term Lists" hold the ".pst" files.
    CNewDBOptionsDlg(std::string userDefaultDefinition, std::string programFolder, CWnd *parent = nullptr);

    void Load(const CNewDBOptions &options);
    void Store(CNewDBOptions &options) const;

    // The ".pst" term lists of the program folder, without their extension.
    std::vector<std::string> TermLists() const;

    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void ApplyChoice(UINT choiceId);
    bool CheckDatabasePath(std::string &path);
    void Browse(UINT pathId);

    std::string m_userDefault, m_programFolder;
    CNewDBOptions m_values;
    std::string m_definitionChoice, m_periodicalChoice;
};
