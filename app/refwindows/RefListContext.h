// Where the reference list window finds the program's list of open databases and the
// document's grid parameters: a test's own when set, else the list of the services the
// window was given.
#pragma once

class CDBHDatabaseList;
class IShellServices;

CDBHDatabaseList *RefDatabases(const IShellServices *app);
// Null goes back to the application's list.
void SetRefDatabases(CDBHDatabaseList *list);

#include <cstdint>

class TDBMRecNum;

// The record number at a list position and the id of the database that holds it: the
// list's own id for an open database, the member id in the top 4 bits for the
// all-databases view, and for a result list the member bits or the database the results
// belong to. The record comes back without member bits. 0, or the list's code.
int ListRecordAt(CDBHDatabaseList &list, uint16_t id, int position, TDBMRecNum &rec, uint16_t &member);

#include <functional>
#include <string>

// Opens a reference's tagged text at the OpenURL resolver in the browser and tells the
// person what went wrong. The program installs the online services' opener; without one
// nothing opens.
using RecordLinkOpener = std::function<void(const std::string &taggedText)>;
void SetRecordLinkOpener(RecordLinkOpener opener);
const RecordLinkOpener &GetRecordLinkOpener();

class TDBMDataBase;
class TDBMReference;
// A reference written as tagged text (the format the record links read); empty when the
// export fails.
std::string TaggedTextOf(TDBMDataBase *db, TDBMReference &ref);
// Opens a reference's tagged text in the citation-index service's gateway and shows the
// service's error text when that fails.
void OpenCitationIndexRecord(const std::string &taggedText);
