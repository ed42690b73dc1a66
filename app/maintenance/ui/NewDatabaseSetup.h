// What File > New Database does with its options once the database exists: the record it
// starts from, and the options applied to the new database (definition, periodicals,
// author and subject, default sort order).
//
// Ownership: the caller owns the database (open for writing) and the list of open databases
// (may be null). Thread: user-interface thread.
#pragma once

#include "CNewDBOptionsDlg.h"
#include "JournalCopy.h"

#include <cstdint>
#include <string>

class CDBHDatabaseList;
class TDBMDataBase;

// The options a new database starts from: the program's default sort order and, when the
// file exists, the user's default definition file.
CNewDBOptions NewDatabaseOptions(const int32_t defaultSort[6], const std::string &userDefaultDefinition);

// Applies every option to the newly created `db`: copies the definition from its source
// (a database or a ".def" file), the periodicals from theirs (a database or a ".pst" term
// list), stores the author and subject when given and, when the first sort field is set,
// the sort order. Every step is tried; each failure is told to the user by the step itself.
// `merger` answers the periodicals that differ from an entry already copied, `progress`
// follows the periodical copy. 0, or the code of the first step that failed.
int ApplyNewDatabaseOptions(const CNewDBOptions &options, TDBMDataBase &db, CDBHDatabaseList *openDatabases,
                            const journalcopy::Merger &merger = {},
                            const journalcopy::Progress &progress = {});
