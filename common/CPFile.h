// CPFile: a file that remembers its path, two summary texts and a format version,
// and opens and closes itself through hooks in which a subclass creates, reads and
// writes its header: Open runs OnCreate and WriteHeader (when it creates) and OnOpen;
// Save and Close of a writable file run WriteHeader; Close runs OnClose, Abort
// OnAbort. It also offers the whole-file operations (create, remove, copy, rename).
//
// The simple document use stays: OpenReadWrite (exclusive lock) or OpenReadOnly
// (shared lock, writers kept out), ReadAll, and Replace, which writes a temporary
// file in the same folder and renames it over the path, so a failed save never
// damages the file; these report failure by false and LastError().
//
// Contract: the whole-file operations and the I/O calls raise CFileException
// (cause and system error) on failure; Open answers 0 and fills the caller's
// exception object instead. A hook's CFileException during Open is copied into the
// caller's object, any other exception of a hook is not; both abort the file. A
// subclass whose hooks use its own members closes the file in its own destructor.
// Owned by its user; not thread-safe.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

// A failed file operation: what went wrong and the system's error number.
class CFileException : public std::runtime_error {
public:
    enum Cause {
        kNone = 0,
        kGeneric,
        kFileNotFound,
        kBadPath,
        kTooManyOpenFiles,
        kAccessDenied,
        kInvalidFile,
        kRemoveCurrentDir,
        kDirectoryFull,
        kBadSeek,
        kHardIO,
        kSharingViolation,
        kLockViolation,
        kDiskFull,
        kEndOfFile,
    };

    CFileException() : std::runtime_error("file error") {}
    CFileException(int cause, int osError, const std::string &path);
    // The cause that a system error number stands for.
    static int CauseOf(int osError);

    int m_cause = kNone;
    int m_osError = 0;
    std::string m_fileName;
};

class CPFile {
public:
    // Open flags (combinations of one access, one sharing mode and the create bits).
    enum : unsigned {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
    };

    CPFile() = default;
    virtual ~CPFile();
    CPFile(const CPFile &) = delete;
    CPFile &operator=(const CPFile &) = delete;

    void SetFilePath(const std::string &path) { m_path = path; }
    // A null text raises std::invalid_argument.
    void SetFilePath(const char *path);
    const std::string &GetFilePath() const { return m_path; }
    void SetPath(const std::string &path) { m_path = path; }

    // Creates the file new (exclusive, read-write), runs OnCreate, WriteHeader and
    // OnClose, and closes it.
    virtual void CreateNew();
    // Closes the file and removes it from the disk.
    virtual void RemoveFile();
    // Writes this open file's whole content into a new file at `path`.
    virtual void SaveCopyAs(const std::string &path);
    // Renames the file on the disk; the path follows it.
    virtual void RenameAndFollow(const std::string &newPath);
    // Renames the file on the disk; the path keeps naming the old name.
    virtual void RenameOnDisk(const std::string &newPath);
    // Opens the path with `flags` and runs the hooks: 1, or 0 with `error` filled.
    virtual int Open(unsigned flags, CFileException *error);
    // When open and writable: WriteHeader, then the data to the disk; 1, else 0.
    virtual int Save();
    virtual bool IsOpen() const { return m_fd >= 0; }
    // Not open, or open with read-write access.
    virtual bool IsWritable() const { return m_fd < 0 || (m_flags & modeReadWrite) != 0; }
    // The path is not empty and its status can be read.
    virtual bool FileExists() const;
    // 0 when not open; else WriteHeader when writable, close, OnClose, and 1.
    virtual int Close();
    // Closes without the header (after a failure), then OnAbort.
    virtual void Abort();

    // I/O on the open file; failures raise CFileException.
    size_t Read(void *buffer, size_t count);
    void Write(const void *buffer, size_t count);
    uint64_t Seek(int64_t offset, int from = SEEK_SET);
    uint64_t GetLength() const;
    void SetLength(uint64_t length);
    void Flush();
    // Copies the whole content of this file into `target` (emptied first), through
    // a buffer of the file's size, halved until it can be had.
    void CopyContentTo(CPFile &target);

    // The simple document use (see the header comment).
    bool Create();
    bool OpenReadWrite();
    bool OpenReadOnly();
    bool IsReadOnly() const { return m_fd >= 0 && !(m_flags & modeReadWrite); }
    bool Exists() const { return FileExists(); }
    bool ReadAll(std::string &data) const;
    bool Replace(const std::string &path, const std::string &data);
    int LastError() const { return m_error; }
    unsigned GetOpenFlags() const { return m_flags; }

    std::string m_summaryTitle;
    std::string m_summaryComments;
    uint16_t m_version = 0;

protected:
    // The open file's descriptor (-1 when closed), for a subclass's positioned reads.
    int Descriptor() const { return m_fd; }
    // Hooks; all do nothing here except OnAbort, which runs OnClose.
    virtual void OnCreate() {}
    virtual void OnOpen() {}
    virtual void OnClose() {}
    virtual void OnAbort() { OnClose(); }
    virtual void WriteHeader() {}
    // A copy buffer of `size` bytes, or null when it cannot be had.
    virtual std::unique_ptr<char[]> AllocateCopyBuffer(size_t size);

private:
    // Opens the descriptor by the flags: 0, or the system error.
    int OpenDescriptor(unsigned flags);
    void CloseDescriptor();
    [[noreturn]] void Fail(int osError) const;
    bool OpenLocked(bool readOnly);

    std::string m_path;
    int m_fd = -1;
    unsigned m_flags = 0;
    int m_error = 0;
};
