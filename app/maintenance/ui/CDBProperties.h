// "Database Properties" of the current database: its name, kind, times, access, sort order,
// text sort and index counts, with its author and subject texts to edit (stored on OK unless
// the database is read only).
//
// Ownership: the caller owns the dialog and the database. Thread: user-interface thread.
#pragma once

#include "ui_dialog.h"

#include <string>
#include <vector>

class TDBMDataBase;

class CDBProperties : public CDialog {
public:
    static constexpr UINT kTemplateId = 14505;
    static constexpr UINT kName = 14724, kType = 14718, kCreated = 14719, kModified = 14720, kAccess = 14721;
    static constexpr UINT kAuthor = 14725, kSubject = 14726, kSortLine = 14771, kTextSort = 14842;
    static constexpr UINT kCharacters = 14773;
    static constexpr UINT kReferences = 14722, kAuthors = 14727, kKeywords = 14728, kPeriodicals = 14729;
    static constexpr UINT kYears = 14730, kHighestId = 14723;

    explicit CDBProperties(TDBMDataBase *db, CWnd *parent = nullptr);

    // The texts the dialog shows for its database (also before it is shown).
    static std::string TypeText(TDBMDataBase &db);
    static std::string SortLine(TDBMDataBase &db);
    static std::string TextSortLine(TDBMDataBase &db);
    static std::string HighestReferenceId(TDBMDataBase &db);
    // The characters 32 to 255 in the database's sort order, a line of up to 32 each, with a
    // new line at "A" (its index in `lineOfA`); none for a database of another kind.
    static std::vector<std::string> CharacterLines(TDBMDataBase &db, int &lineOfA);
    // The list line that starts with "A": the one to bring into view.
    int GetLineOfA() const { return m_lineOfA; }

    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    TDBMDataBase *m_db;
    int m_lineOfA = 0;
};
