// Result codes of the read-only foreign-database adapters, their term keys and
// the readers of the sibling products' files.
#pragma once

namespace foreign {

// Adapter and keys.
constexpr int kNotSupported = 12901; // every write on a read-only database or key
constexpr int kNoFirstRecord = 2001;
constexpr int kPastLastRecord = 2002;
constexpr int kBadPosition = 1; // GetRecNumAtPosition outside 0 .. count - 1
constexpr int kNoTerm = 12013;
constexpr int kNoMoreHits = 12016;
constexpr int kEmptySearchText = 12037;

// Readers (passed through the adapters unchanged).
constexpr int kReaderNotOpen = 1; // also: Open on a reader that is already open
constexpr int kFileNotFound = 2;
constexpr int kAccessDenied = 5;
constexpr int kReadFailed = 11;        // the file could not be read at an offset it names
constexpr int kNoMoreRecords = 14;     // no records, or no further record
constexpr int kBadHeader = 20;         // magic numbers, kind or version do not match
constexpr int kDamagedFile = 21;       // a length, count, offset or link in the file is out of bounds
constexpr int kMissingRecord = 22;     // a listed record id has no stored record
constexpr int kBadRecordPosition = 23; // a record position outside the record array
constexpr int kNoSuchRecord = 16385;   // ".qvl": the id index has no chunk for the id
constexpr int kIdOutOfRange = 16386;   // ".qvl": id below 1 or above the highest id

} // namespace foreign
