// The zip package of a `.docx` file: every entry kept as its compressed bytes, so that parts
// nothing changed are written back exactly as they were read.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace wordproc {

struct PackageEntry {
    std::string name;
    std::string compressed; // the stored bytes of the entry
    int method = 0;         // 0 stored, 8 deflated
    int level = 0;
    uint32_t crc = 0;
    uint64_t size = 0; // uncompressed size
    uint32_t dosDate = 0;
    uint32_t internalAttr = 0, externalAttr = 0;
};

// The file:// URL of a local path (made absolute), every byte outside the unreserved set and
// "/" percent-encoded: it is safe in an XML attribute as it stands.
std::string FileUrlOf(const std::string &path);
// The local path of a file:// URL (percent escapes decoded), empty when it is no file URL or
// would decode to a NUL.
std::string PathOfFileUrl(const std::string &url);

class DocxPackage {
public:
    // Reads every entry of the zip file; false with `error` when it is not a readable zip.
    bool Read(const std::string &path, std::string &error);
    const std::vector<PackageEntry> &Entries() const { return m_entries; }
    bool Has(const std::string &name) const;
    // The uncompressed bytes of an entry, none when absent, damaged or larger than `maxSize`.
    std::optional<std::string> Part(const std::string &name, uint64_t maxSize = uint64_t(1) << 30) const;
    // The uncompressed size an entry gives for itself, none when absent.
    std::optional<uint64_t> PartSize(const std::string &name) const;

    // A member may hold at most this much, packed or unpacked: the package is held in memory,
    // and each member is written back in one piece.
    static constexpr uint64_t kMaxMemberSize = uint64_t(2) << 30;

private:
    std::string m_path;
    std::vector<PackageEntry> m_entries;
};

// Writes a package: the entries of `original` in their order (each replaced by the bytes of
// `parts` when given there, else copied as stored), then the parts that are new. A part
// mapped to an empty optional is left out. Written to a temporary file renamed into place;
// a write that fails (a full disk named as such) removes it and leaves the document as it
// was, saying so in the WordError.
void WritePackage(const std::string &path, const DocxPackage *original,
                  const std::vector<std::pair<std::string, std::optional<std::string>>> &parts);

// Removes the temporary copies that interrupted saves of the document at `path` left beside
// it: only files named as a save of that document names them, regular, the caller's own, and
// held by no save under way. Run by every save and open of a package.
void RemoveStaleTemporaries(const std::string &path);

} // namespace wordproc
