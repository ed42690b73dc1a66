// Reading the second sibling product's database file (".tdt"): a header and
// 2048-byte pages holding B+-trees of variable-length entries. The records
// live in the id tree (objects cut into 200-byte pieces under one id and
// increasing sequence numbers), the record sets in the typed tree.
//
// Contract: read-only. Every offset, count, length and link read from the
// file is checked before use; a violation answers kDamagedFile (or
// kBadHeader for the header checks), never reads outside a page or the file,
// and never loops. Not thread-safe per object.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "CPFile.h"
#include "CStyledString.h"

namespace tdt {

constexpr uint32_t kMagic1 = 0x005CF4B4;
constexpr uint32_t kMagic2 = 0x009AC10C;
constexpr uint16_t kDatabaseKind = 0x8002;
constexpr uint16_t kDatabaseVersion = 0x406;
constexpr uint32_t kHeaderArea = 1024;
constexpr uint32_t kPageSize = 2048;
constexpr uint32_t kPieceBytes = 200;
constexpr uint32_t kTagRecordSet = 0x54455352; // "RSET"
constexpr uint32_t kTagStrings = 0x23525453;   // "STR#"
constexpr int kFieldCount = 45;
constexpr int kBlockBits = 1024;
constexpr int kBlockBytes = 128;
enum PageKind : uint8_t { kIndexPage = 1, kLeafPage = 2, kFreePage = 0x80 };

// Descriptor of one tree in the file header (22 bytes).
struct TreeDescriptor {
    uint32_t root = 0, firstLeaf = 0, lastLeaf = 0, entries = 0, objects = 0;
    uint16_t height = 0;
};

// Key of the id tree (a = id, b = 0) and of the typed tree (a = tag, b = id).
struct Key {
    uint32_t a = 0, b = 0;
    uint16_t sequence = 0;
    auto operator<=>(const Key &) const = default;
};

// One checked page.
struct Page {
    uint32_t offset = 0;
    uint8_t kind = 0;
    uint32_t next = 0, rightmost = 0;
    struct Entry {
        Key key;
        uint32_t child = 0;                      // index pages
        uint32_t dataOffset = 0, dataLength = 0; // leaves
    };
    std::vector<Entry> entries;
    std::array<uint8_t, kPageSize> bytes{};
};

// Run-length expansion of one record-set block; false for a malformed block.
bool ExpandBlock(const uint8_t *data, size_t length, std::array<uint8_t, kBlockBytes> &out);

// A named bitmap of record ids.
struct RecordSet {
    CStyledString name;
    uint32_t count = 0;
    std::vector<std::array<uint8_t, kBlockBytes>> blocks;
    // The next id after `after` (-1: from the start); -1 when there is none.
    int64_t NextRecordId(int64_t after) const;
};
// Parses an archived record set; false for a malformed one.
bool ParseRecordSet(const std::string &bytes, RecordSet &out);

// One record: a workform type and 45 styled fields.
struct Record {
    uint32_t id = 0xFFFFFFFF;
    uint16_t workformType = 0xFFFF;
    uint32_t serial = 0xFFFFFFFF;
    std::array<CStyledString, kFieldCount> fields;
    void Clear();
};
// Parses an archived record (the current or the older form); false when malformed.
bool ParseRecord(const std::string &bytes, Record &out);

// The paged file, a persistent file whose header its open hook reads and checks.
class PagedFile : public CPFile {
public:
    PagedFile() = default;
    ~PagedFile() override { Close(); }

    // Opens for reading and checks the header: 0, a file error code, kBadHeader or
    // kDamagedFile.
    int Open(const std::string &path);
    int Close() override { return CPFile::Close(); }
    const std::string &Path() const { return GetFilePath(); }
    uint16_t Version() const { return m_version; }
    const std::string &SummaryTitle() const { return m_summaryTitle; }
    const std::string &SummaryComments() const { return m_summaryComments; }
    // Tree 0 records by id, 1 named objects, 2 typed objects.
    const TreeDescriptor &Tree(int i) const { return fTrees.at(static_cast<size_t>(i)); }

    // Reads the whole object stored under (a, b) in tree `tree` (0 or 2): 0,
    // kMissingRecord when it has no entry, or an error code.
    int ReadObject(int tree, uint32_t a, uint32_t b, std::string &out);

protected:
    // Reads the header and the tree descriptors; a header that fails its checks
    // raises, which aborts the open.
    void OnOpen() override;
    void OnClose() override;

private:
    int ReadPage(uint32_t offset, bool typed, Page &page);
    uint64_t PageCount() const { return (fSize - kHeaderArea) / kPageSize; }

    uint64_t fSize = 0;
    int fOpenError = 0; // why the open hook refused the file
    std::array<TreeDescriptor, 3> fTrees{};
};

// The record reader over a ".tdt" file: open, first, next and by id, in the
// order of record set 0.
class CTandrelDatabase {
public:
    int Open(const std::string &path);
    int Close();
    bool IsOpen() const { return fFile.IsOpen(); }
    const PagedFile &File() const { return fFile; }
    uint32_t RecordCount() const { return IsOpen() ? fAll.count : 0; }
    int ReadRecord(uint32_t id, Record &record);
    int ReadFirst(Record &record);
    int ReadNext(Record &record);

private:
    PagedFile fFile;
    RecordSet fAll;
    int64_t fCurrent = -1;
};

} // namespace tdt
