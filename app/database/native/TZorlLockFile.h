// TZorlLockFile: the lock file (base path + ".loc") through which program instances that
// share a native database keep out of each other's way. It exists exactly while some process
// has the database open in shared use.
//
// File content (16 bytes, 32-bit little-endian):
//   0  format value 800
//   4  stamp: low 32 bits of the header's modification time after the last finished write
//   8  number of processes inside a read bracket (kept for the format; see below)
//   12 0, or 1 while a writer holds the writer gate (in the mapping, see below)
//
// Exclusion between processes uses open-file-description byte-range locks (fcntl
// F_OFD_SETLK) on the open file; the kernel drops them when a process closes the file or
// dies, so a killed process never leaves a lock behind:
//   [8,12)  taken exclusively while the reader count is changed
//   [12,16) the writer gate: exclusive from BeginWriteGate to EndWriteGate; a reader takes it
//           with the count's range for a moment on its way in, so no reader enters while a
//           writer works
//   [16,17) held shared by every process inside a read bracket; a writer takes it
//           exclusively, so it never writes while a live reader is inside
//   [17,18) held shared by every process that has the database open; only a process that
//           can take it exclusively (nobody else has the database) deletes the file
// On a local file system the four numbers are read and written through a shared mapping of
// the file, and a reader changes the count there by atomic operations. A writer marks the
// word at 12 once it holds the gate and clears it before letting go; a reader takes its
// place shared, and when no writer is marked it is in (two lock calls a read bracket, with
// the one on its way out that lets go of its place after lowering the count). Else it lets
// go and waits at the gate as a reader does without a mapping, taking the gate's and the
// reader's ranges shared in one call and letting go of the gate's at once; holding the gate
// shared, it clears a mark left by a writer that died. The count is what the file shows,
// never what keeps a writer out; the reader's range alone does that. On a network file system,
// or when the file cannot be mapped, through reads and writes of the file under the count's
// range as above.
// Waits are bounded (WaitLimitMs, 30 s unless changed); a wait that runs out fails.
//
// Contract: operations answer 0 or the failure's cause (an errno value; ETIMEDOUT for a wait
// that ran out); CreateOrJoin answers 1 for a file that is not a lock file. One object per
// open database; user-interface thread only.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

class TZorlLockFile {
public:
    static constexpr uint32_t kFormat = 800;
    static constexpr int kFileSize = 16;

    TZorlLockFile() = default;
    ~TZorlLockFile();
    TZorlLockFile(const TZorlLockFile &) = delete;
    TZorlLockFile &operator=(const TZorlLockFile &) = delete;

    // How long a lock wait may take (milliseconds), for every lock file of the process.
    static void SetWaitLimitMs(int ms);
    static int WaitLimitMs();

    void SetPath(const std::string &path) { fPath = path; }
    const std::string &GetPath() const { return fPath; }
    bool IsOpen() const { return fFd >= 0; }

    int EnterRead(int &stamp);
    int LeaveRead();
    // `ownReader`: this process is itself inside a read bracket (it does not wait for itself).
    int BeginWriteGate(bool ownReader = false);
    int EndWriteGate(int stamp, bool ownReader = false);
    int Reset(const std::string &path);
    int Release();
    int CreateOrJoin(const std::string &path, int64_t stamp);
    int CloseAndDelete();

    // The three numbers of the file (for tests and diagnostics); -1 when unreadable.
    int ReadValue(int offset) const;

private:
    int OpenExisting(const std::string &path);
    int CreateNew(const std::string &path, int64_t stamp);
    void Close();
    void MapValues();
    void Unmap();
    int Read32(int offset, uint32_t &value) const;
    int Write32(int offset, uint32_t value);
    // Whether the reader count is changed in the mapping by atomic operations, without its
    // range's lock (a little-endian host with the file mapped).
    bool CountInPlace() const;
    std::atomic_ref<uint32_t> MappedCount();
    // The word at 12 in the mapping: 1 while a writer holds the gate (waiting for the
    // readers inside, or writing), else 0.
    std::atomic_ref<uint32_t> MappedWriterWaiting();
    // Lets go of the writer gate, the mark of a writer at it first.
    int CloseGate();

    int fFd = -1;
    uint8_t *fMap = nullptr; // the file's 16 bytes, shared, or null
    std::string fPath;
};
