// RecordBuilder: a formatting record (as a document carries it) turned back into a database
// reference, each field as the value kind its definition gives it, and stored with a Ref ID
// that the database does not use yet.
//
// Contract: fields of kinds that cannot be built from text (reprint status) are left out.
// Returns the database's status. Automation thread.
#pragma once

class TDBMDataBase;
class TDBMReference;
class VLDBRecord;

void BuildReferenceFromRecord(const VLDBRecord &record, const TDBMDataBase &db, TDBMReference &ref);
int StoreRecordAsReference(const VLDBRecord &record, TDBMDataBase &db);
