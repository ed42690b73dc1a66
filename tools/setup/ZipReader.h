// CZipReader: unpacks a zip archive below a folder (the content archives of the installer).
//
// Contract: every failure is a std::ios_base::failure whose text names the problem and, for
// archive errors, the archive ("\r(" path ")"). Entries extracted before a failure stay on
// disk. An entry whose name would leave the destination (an absolute name, a "..", a drive
// form such as "C:") is refused before anything of it is written. One thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

class CZipReader {
public:
    // `pump` (may be empty) runs before each entry, so a progress window can repaint.
    explicit CZipReader(std::function<void()> pump = {}) : m_pump(std::move(pump)) {}
    ~CZipReader();
    CZipReader(const CZipReader &) = delete;
    CZipReader &operator=(const CZipReader &) = delete;

    // True when the archive opened; a file that is not a zip archive raises.
    bool Open(const std::string &path);
    // Every entry below `destination`, folders made as needed. True.
    bool ExtractAll(const std::string &destination);
    void Close();

    // Each file extracted so far (its full path) with the CRC-32 of its entry, which the
    // reader checked against the bytes it wrote when it closed the entry.
    const std::map<std::string, uint32_t> &VerifiedCrcs() const { return m_verified; }

    // The text an archive error code raises with (without the archive's name).
    static std::string ErrorText(int code);
    // True when `name` (with "/" or "\" separators) stays below the folder it is unpacked into.
    static bool IsSafeEntryName(const std::string &name);

private:
    void Check(int result) const;
    void ExtractCurrent(const std::string &destination);

    std::function<void()> m_pump;
    void *m_zip = nullptr;
    std::string m_path;
    std::map<std::string, uint32_t> m_verified;
};
