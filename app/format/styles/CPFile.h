// CPFile: the file behind a file-based document, with the summary title and comments
// and the version word its archive header carries. The file stays open (and locked)
// while the document is open: read-write with an exclusive lock, or read-only with a
// shared lock that keeps writers out, as other programs and other windows expect.
//
// Contract: operations return false on failure and leave errno's cause in
// LastError(). Replace writes a temporary file in the same folder and renames it over
// the path, so a failed save never damages the file. Owned by its document; not
// thread-safe.
#pragma once

#include <cstdint>
#include <string>

class CPFile {
public:
    CPFile() = default;
    ~CPFile();
    CPFile(const CPFile &) = delete;
    CPFile &operator=(const CPFile &) = delete;

    void SetFilePath(const std::string &path) { m_path = path; }
    const std::string &GetFilePath() const { return m_path; }

    // Creates (or empties) the file at the path; the file is left closed.
    bool Create();
    // Opens read-write with an exclusive lock.
    bool OpenReadWrite();
    // Opens for reading with a shared lock (writers kept out).
    bool OpenReadOnly();
    void Close();
    // Closes without flushing (after a failure).
    void Abort() { Close(); }
    bool IsOpen() const { return m_fd >= 0; }
    bool IsReadOnly() const { return m_fd >= 0 && m_readOnly; }
    // False for an empty path, else whether the path's status can be read.
    bool Exists() const;
    // The whole contents of the open file.
    bool ReadAll(std::string &data) const;
    // Replaces the file at `path` by `data` (temporary file and rename) and keeps the
    // new file open read-write and locked in place of the old one.
    bool Replace(const std::string &path, const std::string &data);
    int LastError() const { return m_error; }

    std::string m_summaryTitle;
    std::string m_summaryComments;
    uint16_t m_version = 0;

private:
    bool OpenLocked(bool readOnly);

    std::string m_path;
    int m_fd = -1;
    bool m_readOnly = false;
    int m_error = 0;
};
