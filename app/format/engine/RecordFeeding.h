// Feeding records to the formatters: a stored reference loaded into a VLDBRecord
// (styled field texts, type, record number), and walks over a list of record
// numbers or a whole database that report every record they could not read.
//
// Contract: the database stays the caller's and open. A failed read is counted and
// its record number kept; the walk goes on and its result says so. User-interface
// thread only.
#pragma once

#include <cstdint>
#include <vector>

class TDBMDataBase;
class TDBMReference;
class VLDBRecord;

// Fills `out` from a reference already read (the record number from the reference).
void LoadStyledRecord(const TDBMReference &ref, VLDBRecord &out);
// Reads one record; 0 or the database's error code (`out` then holds nothing).
int LoadStyledRecord(TDBMDataBase &db, uint32_t recNum, VLDBRecord &out);

struct RecordFeed {
    std::vector<VLDBRecord> records;
    std::vector<uint32_t> unreadable; // record numbers that could not be read
    int firstError = 0;               // the first read's error code, 0 when all were read
};
// Every record of the database, in record-number order.
RecordFeed FeedDatabase(TDBMDataBase &db);
// The given records, in the given order.
RecordFeed FeedRecords(TDBMDataBase &db, const std::vector<uint32_t> &recNums);
