// Giving a database the definition of another database or of a ".def" definition file, with
// every failure told to the user: a missing source, a source that cannot be opened, a
// definition file that cannot be read (12039) and a definition that cannot be saved.
//
// Ownership: the caller owns the destination (open for writing) and the list of open
// databases (may be null); a source database opened here is closed here.
// Thread: user-interface thread.
#pragma once

#include <string>

class CDBHDatabaseList;
class TDBMDataBase;

// False after telling the user that the source cannot be found; else true, with `isDatabase`
// set when the source is a native database (a ".def" path is a definition file).
bool IsDefinitionSourceDatabase(const std::string &source, bool &isDatabase);

// 0 when the destination took the definition; else the code, after telling the user.
int ImportDefinitionFile(const std::string &source, TDBMDataBase &destination,
                         CDBHDatabaseList *openDatabases);

// Writes the database's definition to a ".def" file (the user's "Default.def"); 0 or the
// code (12040 when the file cannot be written), after telling the user.
int ExportDefinitionFile(TDBMDataBase &database, const std::string &path);
