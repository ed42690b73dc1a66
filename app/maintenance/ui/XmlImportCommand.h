// Importing an XML records file into a database through the database file dialog in its XML
// mode, whose "Retain my Reference IDs" decides whether the records keep their numbers as
// reference IDs. The choice holds for one file: it is cleared once the file is read.
//
// Ownership: the caller owns the database (open for writing). Thread: user-interface thread.
#pragma once

#include "maintenance/XmlRecordImport.h"

class TDBMDataBase;

// Asks for the file and imports it; false when the person cancelled (`result` untouched),
// else true with what the import did.
bool ImportXmlRecordFile(TDBMDataBase &db, CXmlImportResult &result);
