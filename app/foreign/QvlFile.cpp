// Reader of the first sibling product's library file.
#include "foreign/QvlFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foreign/ForeignCodes.h"
#include "foreign/ForeignFile.h"

namespace qvl {

namespace {

// Mac Roman 0x80..0xFF to the Windows code page, one to one: each character
// to its own position, the 25 that the code page lacks to the positions Mac
// Roman lacks, the currency sign to 164.
constexpr uint8_t kMacHigh[128] = {
    0xC4, 0xC5, 0xC7, 0xC9, 0xD1, 0xD6, 0xDC, 0xE1, 0xE0, 0xE2, 0xE4, 0xE3, 0xE5, 0xE7, 0xE9, 0xE8,
    0xEA, 0xEB, 0xED, 0xEC, 0xEE, 0xEF, 0xF1, 0xF3, 0xF2, 0xF4, 0xF6, 0xF5, 0xFA, 0xF9, 0xFB, 0xFC,
    0x86, 0xB0, 0xA2, 0xA3, 0xA7, 0x95, 0xB6, 0xDF, 0xAE, 0xA9, 0x99, 0xB4, 0xA8, 0x80, 0xC6, 0xD8,
    0x81, 0xB1, 0x8D, 0x8E, 0xA5, 0xB5, 0xF0, 0x8A, 0xDD, 0xFD, 0x9A, 0xAA, 0xBA, 0x8F, 0xE6, 0xF8,
    0xBF, 0xA1, 0xAC, 0xD7, 0x83, 0x90, 0xD0, 0xAB, 0xBB, 0x85, 0xA0, 0xC0, 0xC3, 0xD5, 0x8C, 0x9C,
    0x96, 0x97, 0x93, 0x94, 0x91, 0x92, 0xF7, 0x9D, 0xFF, 0x9F, 0xA6, 0xA4, 0x8B, 0x9B, 0xFE, 0xDE,
    0x87, 0xB7, 0x82, 0x84, 0x89, 0xC2, 0xCA, 0xC1, 0xCB, 0xC8, 0xCD, 0xCE, 0xCF, 0xCC, 0xD3, 0xD4,
    0x9E, 0xD2, 0xDA, 0xDB, 0xD9, 0xAD, 0x88, 0x98, 0xAF, 0xB9, 0xB2, 0xB3, 0xB8, 0xBC, 0xBD, 0xBE,
};

// Slot of field tags 2..39.
constexpr int8_t kTagSlots[38] = {0,  1,  2,  10, 4,  7,  9,  8,  3,  5,  6,  16, 13, 24, 15, 14, 25, 23, 27,
                                  12, 11, 26, 18, 19, 20, 21, 22, 17, 34, 33, 28, 35, 36, 29, 30, 31, 32, 37};

constexpr size_t kFieldHead = 6; // tag, field length, text length
constexpr size_t kRunBytes = 20;

uint16_t Be16(const uint8_t *p) {
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}
uint32_t Be32(const uint8_t *p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | static_cast<uint32_t>(p[3]);
}

uint16_t StyleFlags(uint8_t bits) {
    // A record's style byte bit by bit, as styled-text flags.
    static constexpr struct {
        uint8_t bit;
        uint16_t flag;
    } kBits[] = {{0x01, kStyleBold},
                 {0x02, kStyleItalic},
                 {0x04, kStyleUnderline},
                 {0x20, kStyleSuperscript},
                 {0x40, kStyleSubscript}};
    uint16_t flags = 0;
    for (const auto &row : kBits)
        if (bits & row.bit)
            flags |= row.flag;
    return flags;
}

// One field's text with its style runs; false when the runs do not fit.
bool ReadStyledText(const uint8_t *text, size_t length, const uint8_t *runs, size_t runBytes,
                    CStyledString &out) {
    std::string converted(length, '\0');
    for (size_t i = 0; i < length; ++i)
        converted[i] = static_cast<char>(MacToAnsi(text[i]));
    out = CStyledString();
    if (!runs) {
        out.AppendStyled(converted.data(), static_cast<int>(length), CStyleRun());
        return true;
    }
    if (runBytes < 2)
        return false;
    size_t count = Be16(runs);
    if (count > (runBytes - 2) / kRunBytes)
        return false;
    const uint8_t *run = runs + 2;
    // Run starts are taken in order and kept inside the text, so the runs
    // always partition it; text before the first run is plain.
    size_t covered = 0;
    auto startOf = [&](size_t i) {
        size_t s = Be16(run + i * kRunBytes + 2);
        return std::min(s, length);
    };
    if (count > 0 && startOf(0) > 0) {
        covered = startOf(0);
        out.AppendStyled(converted.data(), static_cast<int>(covered), CStyleRun());
    }
    for (size_t i = 0; i < count; ++i) {
        const uint8_t *r = run + i * kRunBytes;
        size_t end = i + 1 < count ? std::max(startOf(i + 1), covered) : length;
        if (end <= covered)
            continue;
        CStyleRun style;
        int size = Be16(r + 12);
        style.Set(StyleFlags(r[10]), static_cast<int16_t>(std::min(size, 255)), FaceOfMacFont(Be16(r + 8)),
                  0);
        out.AppendStyled(converted.data() + covered, static_cast<int>(end - covered), style);
        covered = end;
    }
    if (covered < length)
        out.AppendStyled(converted.data() + covered, static_cast<int>(length - covered), CStyleRun());
    return true;
}

} // namespace

void CQVReference::Clear() {
    id = -1;
    type = -1;
    for (CStyledString &s : slots)
        s = CStyledString();
}

int SlotOfTag(int tag) {
    return tag >= 2 && tag <= 39 ? kTagSlots[tag - 2] : -1;
}

uint8_t MacToAnsi(uint8_t c) {
    return c < 0x80 ? c : kMacHigh[c - 0x80];
}

const char *FaceOfMacFont(int font) {
    static constexpr struct {
        int font;
        const char *face;
    } kFaces[] = {{20, "Times New Roman"}, {21, "Arial"},       {22, "Courier New"},
                  {23, "Symbol"},          {11123, "MS Serif"}, {11125, "Wingdings"}};
    for (const auto &row : kFaces)
        if (row.font == font)
            return row.face;
    return "";
}

bool ParseRecord(const uint8_t *data, size_t length, CQVReference &out) {
    for (CStyledString &s : out.slots)
        s = CStyledString();
    if (length < 2)
        return false;
    out.type = Be16(data);
    size_t at = 2;
    while (at < length) {
        if (length - at < kFieldHead)
            return false;
        size_t tag = Be16(data + at), fieldLength = Be16(data + at + 2), textLength = Be16(data + at + 4);
        size_t textEnd = at + kFieldHead + textLength;
        size_t padded = textEnd + (textEnd & 1);
        // The field length covers at least its head and text and stays in the record.
        if (fieldLength < kFieldHead + textLength || fieldLength > length - at)
            return false;
        size_t fieldEnd = at + fieldLength;
        CStyledString text;
        bool hasRuns = padded < fieldEnd;
        if (!ReadStyledText(data + at + kFieldHead, textLength, hasRuns ? data + padded : nullptr,
                            hasRuns ? fieldEnd - padded : 0, text))
            return false;
        if (int slot = SlotOfTag(static_cast<int>(tag)); slot >= 0)
            out.slots[static_cast<size_t>(slot)] = std::move(text);
        at = std::max(fieldEnd, padded);
        at += at & 1;
    }
    return true;
}

// ---- the library ----

int CQVLibrary::ReadAt(uint64_t offset, size_t n, uint8_t *out) const {
    return foreign::ReadFully(fFd, fSize, offset, n, out);
}

int CQVLibrary::Open(const std::string &path) {
    if (IsOpen())
        return foreign::kReaderNotOpen;
    if (int rc = foreign::OpenReadOnly(path, fFd, fSize))
        return rc;
    fPath = path;
    auto fail = [this](int rc) {
        Close();
        return rc;
    };

    uint8_t header[kBlockSize];
    if (int rc = ReadAt(0, kBlockSize, header))
        return fail(rc);
    uint32_t mapBlock = Be16(header + 2), mapLength = Be16(header + 4);
    fMaxId = Be32(header + 12);
    uint32_t base = Be32(header + 16);
    // The count is kept whole; a base above the highest id is damage.
    if (base > fMaxId)
        return fail(foreign::kDamagedFile);
    fCount = fMaxId - base;

    std::vector<uint8_t> map(size_t{mapLength} * kBlockSize);
    if (int rc = ReadAt(uint64_t{mapBlock} * kBlockSize, map.size(), map.data()))
        return fail(rc);
    fMap.resize(map.size() / 6);
    for (size_t i = 0; i < fMap.size(); ++i) {
        const uint8_t *e = map.data() + i * 6;
        fMap[i] = {Be16(e), Be16(e + 2), e[4]};
    }

    // The id index has one entry per id 0 .. highest, gathered from the
    // kind-2 chunks in map order. It cannot be larger than the file.
    uint64_t entries = uint64_t{fMaxId} + 1;
    if (entries * 2 > fSize)
        return fail(foreign::kDamagedFile);
    fIdIndex.assign(static_cast<size_t>(entries), 0);
    uint64_t read = 0;
    bool sawIndex = false;
    for (const BlockMapEntry &e : fMap) {
        if (e.kind != kChunkIdIndex || read >= entries)
            continue;
        sawIndex = true;
        uint64_t n = std::min<uint64_t>(entries - read, uint64_t{e.blocks} * (kBlockSize / 2));
        std::vector<uint8_t> bytes(static_cast<size_t>(n * 2));
        if (int rc = ReadAt(uint64_t{e.first} * kBlockSize, bytes.size(), bytes.data()))
            return fail(rc);
        for (uint64_t i = 0; i < n; ++i)
            fIdIndex[static_cast<size_t>(read + i)] = Be16(bytes.data() + i * 2);
        read += n;
    }
    // A library without an id index has only the unused entry 0 left over.
    uint64_t missing = entries - read;
    if (missing > 1 || (missing == 1 && sawIndex))
        return fail(foreign::kDamagedFile);
    for (uint16_t entry : fIdIndex)
        if (entry >= fMap.size())
            return fail(foreign::kDamagedFile);
    fHasIndex = sawIndex;
    fCursor = -1;
    return 0;
}

int CQVLibrary::Close() {
    if (fFd >= 0)
        ::close(fFd);
    fFd = -1;
    fMap.clear();
    fIdIndex.clear();
    fChunk = Chunk();
    fCursor = -1;
    fRecordAt = 0;
    fMaxId = fCount = 0;
    fHasIndex = false;
    fSize = 0;
    return 0;
}

int CQVLibrary::LoadChunk(int mapIndex) {
    if (fChunk.mapIndex == mapIndex)
        return 0;
    fChunk = Chunk();
    const BlockMapEntry &e = fMap.at(static_cast<size_t>(mapIndex));
    uint64_t bytes = uint64_t{e.blocks} * kBlockSize;
    if (bytes < kBlockSize)
        return foreign::kDamagedFile; // a data chunk has at least its directory block
    Chunk chunk;
    chunk.bytes.resize(static_cast<size_t>(bytes));
    if (int rc = ReadAt(uint64_t{e.first} * kBlockSize, chunk.bytes.size(), chunk.bytes.data()))
        return rc;
    size_t count = Be16(chunk.bytes.data());
    // The directory lies in the chunk's first block.
    if (count > kMaxChunkRecords)
        return foreign::kDamagedFile;
    uint64_t start = bytes;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t *d = chunk.bytes.data() + 2 + i * 6;
        uint32_t id = Be32(d);
        uint16_t length = Be16(d + 4);
        // Records are packed backwards from the end and never reach the directory.
        if (length > start - (2 + count * 6))
            return foreign::kDamagedFile;
        start -= length;
        chunk.directory.emplace_back(id, static_cast<uint32_t>(start));
        chunk.lengths.push_back(length);
    }
    chunk.mapIndex = mapIndex;
    fChunk = std::move(chunk);
    return 0;
}

int CQVLibrary::ReadChunkRecord(size_t index, CQVReference &ref, bool walking) const {
    const auto &[id, start] = fChunk.directory.at(index);
    // A record met while walking must be the one its id finds later.
    if (walking && fHasIndex && (id < 1 || id > fMaxId || fIdIndex[id] != fChunk.mapIndex))
        return foreign::kDamagedFile;
    ref.Clear();
    if (!ParseRecord(fChunk.bytes.data() + start, fChunk.lengths.at(index), ref))
        return foreign::kDamagedFile;
    ref.id = id;
    return 0;
}

int CQVLibrary::ReadRecord(uint32_t id, CQVReference &ref) {
    if (!IsOpen())
        return foreign::kReaderNotOpen;
    if (id < 1 || id > fMaxId)
        return kIdOutOfRange;
    uint16_t entry = fIdIndex.at(id);
    if (entry == 0)
        return kNoSuchRecord;
    if (fMap.at(entry).kind != kChunkData)
        return foreign::kDamagedFile;
    if (int rc = LoadChunk(entry))
        return rc;
    for (size_t i = 0; i < fChunk.directory.size(); ++i)
        if (fChunk.directory[i].first == id)
            return ReadChunkRecord(i, ref, false);
    return foreign::kDamagedFile; // the index names a chunk that does not hold the record
}

int CQVLibrary::ReadFromChunk(int mapIndex, CQVReference &ref) {
    // Chunks without records (left by deletions) are passed over.
    for (int i = mapIndex; i < static_cast<int>(fMap.size()); ++i) {
        if (fMap[static_cast<size_t>(i)].kind != kChunkData)
            continue;
        if (int rc = LoadChunk(i)) {
            fCursor = -1;
            return rc;
        }
        fCursor = i;
        if (!fChunk.directory.empty()) {
            fRecordAt = 1;
            return ReadChunkRecord(0, ref, true);
        }
    }
    fCursor = -1;
    return foreign::kNoMoreRecords;
}

int CQVLibrary::ReadFirst(CQVReference &ref) {
    if (!IsOpen())
        return foreign::kReaderNotOpen;
    fCursor = -1;
    if (fCount == 0)
        return foreign::kNoMoreRecords;
    return ReadFromChunk(0, ref);
}

int CQVLibrary::ReadNext(CQVReference &ref) {
    if (!IsOpen() || fCursor < 0 || fCursor >= static_cast<int>(fMap.size()))
        return foreign::kReaderNotOpen;
    if (int rc = LoadChunk(fCursor)) {
        fCursor = -1;
        return rc;
    }
    if (fRecordAt < fChunk.directory.size())
        return ReadChunkRecord(fRecordAt++, ref, true);
    return ReadFromChunk(fCursor + 1, ref);
}

} // namespace qvl
