// Output targets of the export: a growable memory buffer and a new disk file.
//
// Contract: Write answers false once any write failed and keeps failing; the
// disk file is created exclusively (an existing file is never touched) and,
// unless Commit() was called, removed again when the object goes away, so an
// interrupted or failed export leaves no partial file behind.
#pragma once

#include <cstddef>
#include <string>

class CExportOutput {
public:
    virtual ~CExportOutput() = default;
    // Appends `count` bytes; false when they could not all be written.
    virtual bool Write(const void *data, size_t count) = 0;
    bool Write(const std::string &text) { return Write(text.data(), text.size()); }
    bool Failed() const { return fFailed; }

protected:
    bool fFailed = false;
};

class CExportMemFile : public CExportOutput {
public:
    bool Write(const void *data, size_t count) override;
    const std::string &GetBytes() const { return fBytes; }

private:
    std::string fBytes;
};

class CExportDiskFile : public CExportOutput {
public:
    enum OpenResult { kOpened = 0, kExists = 1, kCannotCreate = 2 };

    CExportDiskFile() = default;
    ~CExportDiskFile() override;
    CExportDiskFile(const CExportDiskFile &) = delete;
    CExportDiskFile &operator=(const CExportDiskFile &) = delete;

    // Creates the file with O_EXCL: kExists when a file of that name is there.
    OpenResult Create(const std::string &path);
    // Bytes are gathered and written in blocks of kBlock, so an export of many small
    // fields costs few system calls; a failed block write fails this and later writes.
    bool Write(const void *data, size_t count) override;
    // Flushes and closes; true when every byte reached the file. The file stays.
    bool Commit();
    // Closes and deletes the file (a cancelled or failed export).
    void Discard();
    const std::string &GetPath() const { return fPath; }

private:
    static constexpr size_t kBlock = 64 * 1024;
    bool WriteThrough(const char *p, size_t count);
    bool Flush();

    int fFd = -1;
    std::string fPath;
    std::string fPending;
    bool fKeep = false;
};
