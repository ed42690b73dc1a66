// Save As of a temporary list (online search results and other type-7 databases): the
// database's files are renamed to a name the user chose and it is reopened there as a
// native database of its own, keeping its list id.
//
// Contract: answers 0 on success. On any failure the files are renamed back, the database
// is reopened where it was, and a code says what failed (below); nothing that was stored
// is lost. A name whose files already exist is refused, never overwritten.
#pragma once

#include <cstdint>
#include <string>

class CDBHDatabaseList;

enum SaveAsResult {
    kSaveAsOk = 0,
    kSaveAsNotTemporary = 1, // no such list, or not a temporary database
    kSaveAsExists = 2,       // a database of that name exists
    kSaveAsRenameFailed = 3, // the files could not be moved (rolled back)
    kSaveAsOpenFailed = 4,   // the renamed database could not be opened (rolled back)
};

// The base path of a chosen file: a trailing ".vld" (any case) is dropped, nothing else.
std::string StripDatabaseExtension(const std::string &path);

int SaveTempListAs(CDBHDatabaseList &list, uint16_t id, const std::string &chosenPath);
