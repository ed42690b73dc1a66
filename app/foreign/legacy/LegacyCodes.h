// Result codes of the legacy engine that reads and writes databases of the
// previous native format. 0 is success throughout.
#pragma once

namespace legacy {

constexpr int kOk = 0;
constexpr int kNo = 1;             // key absent, key already present, or no further key
constexpr int kIoError = 100;      // a read, write or seek failed; lastErrno() has the cause
constexpr int kFileFull = 101;     // an index file already holds 32767 pages
constexpr int kNotOpen = 102;      // the file or index is not open
constexpr int kNoMemory = 203;     // a record longer than the memory that can be obtained
constexpr int kMalformed = 255;    // a length, count, link or page in a file is out of bounds
constexpr int kInconsistent = 256; // an internal invariant failed; the operation was not applied

} // namespace legacy

namespace legacy {

// Database-level results; the numbers are the engine's message numbers where one exists.
constexpr int kAlreadyOpen = 20000;
constexpr int kNoPosting = 20001;     // a term's first posting record is empty
constexpr int kPostingsEnd = 20002;   // no further record number in a posting walk
constexpr int kNoKeyTerm = 32767;     // no entry at the asked ordinal
constexpr int kBadKeyNumber = 0xFFFF; // a key outside 1 to 6
constexpr int kFilesMissing = 22106;
constexpr int kFilesInUse = 22107;
constexpr int kBadHeadKey = 22108;
constexpr int kCannotCreate = 22109;
constexpr int kBadVersion = 22110;
constexpr int kOpenFailed = 999; // an open refused or a flush that did not reach the disk
constexpr int kHeaderWriteFailed = 994;
constexpr int kStoreCloseFailed = 995;
constexpr int kNotPosted = 20003;
constexpr int kAltSetPresent = 301; // the folder holds the alternate set and it may not be used
constexpr int kAltSetUnreadable = 302;
constexpr int kRealOutOfRange = 207;         // a six-byte real of the alternate header beyond 32 bits
constexpr int kOldIdsCurrentVersion = 22111; // six-character IDs with a version "1993a" header // the record
                                             // number is not among the term's postings

} // namespace legacy
