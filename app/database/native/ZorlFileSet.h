// The native database's data file set: the variable-length data file of records and the
// record-number index on it, described by one file-set description and created, opened and
// closed together through the storage engine's ISAM layer; and the record operations the
// native database needs (add with a serial record number, find by number, read, rewrite,
// delete, walk in number order).
//
// Contract: every operation works on the current storage-engine instance and answers 0 or
// the engine's code (below 11000; callers add 11000). The engine keeps one current record per
// data file, set by add, find and walk. The record number lives in bytes 0..3 of every record
// (little-endian); the index keys it through the engine's serial-number segment. User-
// interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kf_isam.h"

// Fills the description: data file `dataName` (used unchanged) at `dataNo`, minimum record
// length 5, extension 32768, data mode 4, one index (`indexName`, key length 4, key type 4,
// no duplicates, empty character blank, one serial-number segment over bytes 0..3), index
// mode 0, open number -101.
void ZorlInitFileSet(IFIL &set, const std::string &dataName, int dataNo, const std::string &indexName);

int ZorlCreateFileSet(IFIL &set);
int ZorlOpenFileSet(IFIL &set);
int ZorlCloseFileSet(IFIL &set);
// Stores the record schema with the data file: three unnamed fields of type codes 51, 24 and
// 146 (record number, kind byte, the rest of the record).
int ZorlWriteSchema(int dataNo);

// Adds a record: the engine writes a new serial number into image bytes 0..3 (returned in
// recNum); the record becomes current.
int ZorlAddRecord(int dataNo, uint8_t *image, uint32_t length, uint32_t &recNum);
// Finds the record with this number through the index `indexNo` and reads its fixed part
// (5 bytes); it becomes current.
int ZorlFindRecord(int indexNo, uint32_t recNum, uint8_t fixed[5]);
// Finds the record with this number and reads it whole in one pass (the checks of a find
// followed by a read of the current record); it becomes current. Empty on failure.
int ZorlReadWholeRecord(int indexNo, uint32_t recNum, std::vector<uint8_t> &record);
// Length of the current record (0 with the engine's code in `code`).
uint32_t ZorlCurrentLength(int dataNo, int &code);
int ZorlReadCurrent(int dataNo, uint8_t *buffer, uint32_t bufferLength);
int ZorlRewriteCurrent(int dataNo, const uint8_t *image, uint32_t length);
int ZorlDeleteCurrent(int dataNo);
// The first record in number order, and the one after the current one (fixed parts).
int ZorlFirstRecord(int indexNo, uint8_t fixed[5]);
int ZorlNextRecord(int indexNo, uint8_t fixed[5]);
