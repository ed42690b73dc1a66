// Result codes of the legacy engine that reads and writes databases of the
// previous native format. 0 is success throughout.
#pragma once

namespace legacy {

constexpr int kOk = 0;
constexpr int kNo = 1;            // key absent, key already present, or no further key
constexpr int kIoError = 100;     // a read, write or seek failed; lastErrno() has the cause
constexpr int kFileFull = 101;    // an index file already holds 32767 pages
constexpr int kNotOpen = 102;     // the file or index is not open
constexpr int kNoMemory = 203;    // a record longer than the memory that can be obtained
constexpr int kMalformed = 255;   // a length, count, link or page in a file is out of bounds
constexpr int kInconsistent = 256; // an internal invariant failed; the operation was not applied

} // namespace legacy
