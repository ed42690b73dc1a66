// Record framing, scrambling and the read/write/add/delete helpers of the native data file,
// and the sort-key utilities that use the header's collation tables.
#include "database/native/ZorlRecords.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "CLanguageSort.h"
#include "database/native/ZorlCodes.h"
#include "database/native/ZorlFileSet.h"
#include "database/native/ZorlHeaderRecord.h"
#include "kf_errors.h"

namespace {

// 0, 1, ... 255, 0, 1, ... 255: from any start it holds 256 bytes of the scrambling sequence.
struct ScrambleRamp {
    uint8_t bytes[512];
    constexpr ScrambleRamp() : bytes{} {
        for (int j = 0; j < 512; ++j)
            bytes[j] = uint8_t(j);
    }
};
constinit const ScrambleRamp kRamp;

} // namespace

namespace {

// Byte i (from 5 on) of `from` XORed with s + i (mod 256) into `to` (which may be `from`),
// eight bytes at a time: every read and write of a record passes through here.
void ScrambleInto(const uint8_t *from, uint8_t *to, int length, uint8_t s) {
    for (int i = 5; i < length;) {
        const uint8_t *ramp = kRamp.bytes + uint8_t(s + i);
        const int n = length - i < 256 ? length - i : 256;
        int k = 0;
        for (; k + 8 <= n; k += 8) {
            uint64_t a, b;
            std::memcpy(&a, from + i + k, 8);
            std::memcpy(&b, ramp + k, 8);
            a ^= b;
            std::memcpy(to + i + k, &a, 8);
        }
        for (; k < n; ++k)
            to[i + k] = uint8_t(from[i + k] ^ ramp[k]);
        i += n;
    }
}

} // namespace

void ZorlScrambleWith(uint8_t *record, int length, uint8_t s) {
    ScrambleInto(record, record, length, s);
}

void ZorlScrambleCopy(const uint8_t *from, uint8_t *to, int length) {
    std::memcpy(to, from, size_t(length < 5 ? length : 5));
    if (length > 5)
        ScrambleInto(from, to, length, from[0]);
}

void ZorlScramble(uint8_t *record, int length) {
    if (length > 5)
        ZorlScrambleWith(record, length, record[0]);
}

int EnsureBuffer(char *&buffer, int &size, int wanted) {
    if (buffer && wanted <= size)
        return 0;
    delete[] buffer;
    buffer = nullptr;
    size = -1;
    buffer = new (std::nothrow) char[size_t(wanted > 0 ? wanted : 1)];
    if (!buffer)
        return kZorlNoBuffer;
    size = wanted;
    return 0;
}

// The index knows its data file.
int ReadDataRecord(int index, int /*data*/, uint32_t recNum, char *&buffer, int &bufferSize, int &length) {
    length = 0;
    // One read of the whole record; kept between calls so that reads reuse its room.
    thread_local std::vector<uint8_t> record;
    if (int rc = ZorlReadWholeRecord(index, recNum, record))
        return rc;
    if (record.size() > 0x7FFFFFFFu)
        return KF_VAR_RECORD_SHORT;
    if (EnsureBuffer(buffer, bufferSize, int(record.size())))
        return kZorlNoBuffer;
    length = int(record.size());
    ZorlScrambleCopy(record.data(), reinterpret_cast<uint8_t *>(buffer), length);
    return 0;
}

int WriteDataRecord(int index, int data, char *image, uint32_t recNum, int length) {
    uint8_t fixed[5];
    if (int rc = ZorlFindRecord(index, recNum, fixed))
        return rc + kDBMEngineBase;
    if (length > 5)
        ZorlScrambleWith(reinterpret_cast<uint8_t *>(image), length, fixed[0]);
    if (int rc = ZorlRewriteCurrent(data, reinterpret_cast<const uint8_t *>(image), uint32_t(length)))
        return rc + kDBMEngineBase;
    return 0;
}

int AddSerialRecord(int /*index*/, int data, uint32_t &recNum, uint8_t kind) {
    uint8_t image[8] = {0, 0, 0, 0, kind, 0, 0, 0};
    if (int rc = ZorlAddRecord(data, image, sizeof image, recNum))
        return rc;
    return recNum > kZorlMaxRecNum ? kZorlRecNumTooLarge : 0;
}

int RewriteAddedRecord(int data, char *image, uint32_t recNum, int length) {
    // Byte 0 of the stored record, which the scrambling starts from, is the number's low byte.
    if (length > 5)
        ZorlScrambleWith(reinterpret_cast<uint8_t *>(image), length, uint8_t(recNum));
    if (int rc = ZorlRewriteCurrent(data, reinterpret_cast<const uint8_t *>(image), uint32_t(length)))
        return rc + kDBMEngineBase;
    return 0;
}

int DeleteDataRecord(int index, int data, uint32_t recNum) {
    uint8_t fixed[5];
    if (int rc = ZorlFindRecord(index, recNum, fixed))
        return rc + kDBMEngineBase;
    if (int rc = ZorlDeleteCurrent(data))
        return rc + kDBMEngineBase;
    return 0;
}

uint32_t ByteSwap32(uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

int MakeSortKey(char *text, int size, const TZorlHeaderBlock &header) {
    int n =
        MakeCollationKey(text, size, header.setting1, header.setting2, header.collation, header.caseTable);
    if (header.setting1 != 0 && n == 0)
        n = int(strnlen(text, size_t(size)));
    return n;
}

uint8_t *BuildCollationTable(uint8_t table[256]) {
    // The locale tables are built on first use of the sort keys.
    char probe[1] = {0};
    MakeCollationKey(probe, 1, 0, 0, nullptr, nullptr);
    std::memcpy(table, gLocaleCollationRanks, 256);
    table[5] = 255;
    return table;
}

void BuildCaseTable(uint8_t table[256]) {
    char probe[1] = {0};
    MakeCollationKey(probe, 1, 0, 0, nullptr, nullptr);
    std::memcpy(table, gLocaleUpperCase, 256);
    table[0] = 0;
}
