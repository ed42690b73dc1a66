// Files: existence, times, attributes, whole-file reads and atomic replacement.
// Paths are UTF-8 byte strings. Nothing here throws; failures return false and
// leave errno as the system set it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vl::os {

bool PathExists(const std::string &path);
bool IsFolder(const std::string &path);
bool IsRegularFile(const std::string &path);

// File attribute bits, numbered like the attributes stored files and callers use.
enum FileAttributes : uint32_t {
    kAttrReadOnly = 0x01,  // no write permission for the caller
    kAttrHidden = 0x02,    // name begins with '.'
    kAttrDirectory = 0x10, // a folder
    kAttrNormal = 0x80,    // a regular file with no other attribute
};

// Times are 100-nanosecond intervals since 1601-01-01 UTC (the stored-file
// convention), converted from and to the POSIX times of the file.
struct FileInfo {
    uint64_t size = 0;
    uint64_t modified = 0;
    uint64_t accessed = 0;
    uint64_t changed = 0; // status change; the nearest thing to a creation time
    uint32_t attributes = 0;
};

bool GetFileInfo(const std::string &path, FileInfo &info);
// Sets modification and access times (either may be 0 to keep it).
bool SetFileTimes(const std::string &path, uint64_t modified, uint64_t accessed);
// Sets or clears kAttrReadOnly by removing or restoring the owner's write bit.
bool SetReadOnly(const std::string &path, bool readOnly);

uint64_t UnixToFileTime(int64_t seconds, int64_t nanoseconds);
void FileTimeToUnix(uint64_t fileTime, int64_t &seconds, int64_t &nanoseconds);

// Reads a whole file into `data`. False when it cannot be opened or read.
bool ReadWholeFile(const std::string &path, std::string &data);

// Replaces `path` with `data` so that a crash at any moment leaves either the old
// or the new content: a temporary file in the same folder is written, flushed
// with fsync, given `mode`, renamed over `path`, and the folder is fsynced.
// The temporary file is named `path` + ".tmp." + a unique suffix; it is removed
// when any step fails.
bool WriteFileAtomic(const std::string &path, std::string_view data, unsigned mode = 0644);

// Prefix of the temporary files WriteFileAtomic leaves behind only when the
// process dies mid-write; owners of a file may remove stale ones.
std::string AtomicTempPrefix(const std::string &path);

bool RemoveFile(const std::string &path);

} // namespace vl::os
