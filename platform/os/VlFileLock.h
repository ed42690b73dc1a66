// Byte-range locks between processes with open-file-description locks
// (fcntl F_OFD_SETLK / F_OFD_SETLKW). The kernel drops them when the file is
// closed or the process dies, so a crash never leaves a stale lock.
#pragma once

#include <cstdint>
#include <string>

namespace vl::os {

enum class LockKind { Shared, Exclusive };

// Tries to take a lock on [offset, offset + length) of the open file `fd`
// (length 0: to the end of the file and beyond). Returns 0 on success, EAGAIN
// when another holder conflicts, or another errno value.
int TryLockRange(int fd, uint64_t offset, uint64_t length, LockKind kind);
// Waits for the lock. Returns 0 or an errno value.
int LockRange(int fd, uint64_t offset, uint64_t length, LockKind kind);
int UnlockRange(int fd, uint64_t offset, uint64_t length);

// A whole-file lock on a separate lock file, held for the object's lifetime.
// Used to serialise writers of a file that is replaced by rename.
class LockFile {
public:
    LockFile() = default;
    ~LockFile();
    LockFile(const LockFile &) = delete;
    LockFile &operator=(const LockFile &) = delete;

    // Opens (creating with `mode`) and locks `path` exclusively, waiting for
    // other holders. Returns 0 or an errno value.
    int Acquire(const std::string &path, unsigned mode = 0600);
    void Release();
    bool IsHeld() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

} // namespace vl::os
