// Where the reference list window finds the program's list of open databases and the
// document's grid parameters: the application's by default, a test's own when set.
#pragma once

class CDBHDatabaseList;

CDBHDatabaseList *RefDatabases();
// Null goes back to the application's list.
void SetRefDatabases(CDBHDatabaseList *list);
