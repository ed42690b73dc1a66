/*
 * Manages fixed-length records in one file, with record 0 as the header and freed records linked
 * into a chain through their first two bytes. The chain head and counts live in memory while the
 * file is open; changes set a flag that makes flush or close write the header. Deleting pushes a
 * record on the chain and adding pops the latest one, so the file grows just when the chain is
 * empty.
 */
#include "foreign/legacy/Vl6PagedFile.h"

#include "foreign/legacy/LegacyCodes.h"
#include "foreign/legacy/Vl6Bytes.h"

#include <vector>

namespace legacy {

namespace {
constexpr std::size_t kHeaderBytes = 8;
}

Vl6PagedFile::~Vl6PagedFile() {
    if (isOpen())
        close();
}

// Maps a raw file result: a positive value is an errno and is kept for lastErrno, while a negative
// one means the file ended early and counts as malformed.
int Vl6PagedFile::status(int r) {
    if (r > 0)
        errno_ = r;
    return r == 0 ? kOk : (r < 0 ? kMalformed : kIoError);
}

int Vl6PagedFile::make(const std::string &path, std::size_t recordLength) {
    if (isOpen() || recordLength < kHeaderBytes)
        return kInconsistent;
    if (int r = file_.create(path))
        return status(r);
    path_ = path;
    recLen_ = recordLength;
    firstFree_ = -1;
    freeCount_ = 0;
    count_ = 1;
    changed_ = true;
    return writeHeader();
}

int Vl6PagedFile::open(const std::string &path, std::size_t recordLength) {
    if (isOpen() || recordLength < kHeaderBytes)
        return kInconsistent;
    if (int r = file_.open(path))
        return status(r);
    std::uint8_t head[kHeaderBytes];
    const std::int64_t size = file_.size();
    int r = size < 0 ? static_cast<int>(-size) : file_.readAt(0, head);
    if (r) {
        file_.close();
        return status(r);
    }
    // The division drops an incomplete record at the end: with records of 1007 bytes, a file of
    // 2500 bytes has 2. A file shorter than one record gives 0 and is refused below.
    const std::uint64_t records = static_cast<std::uint64_t>(size) / recordLength;
    const std::int32_t firstFree = getI16(head);
    // A free chain that starts outside the file would hand out pages nobody can read.
    if (records == 0 || records > kMaxRecords || firstFree == 0 || firstFree < -1 ||
        (firstFree > 0 && static_cast<std::uint64_t>(firstFree) >= records)) {
        file_.close();
        return kMalformed;
    }
    path_ = path;
    recLen_ = recordLength;
    firstFree_ = firstFree;
    freeCount_ = getU16(head + 2);
    count_ = static_cast<std::uint32_t>(records);
    changed_ = false;
    return kOk;
}

int Vl6PagedFile::writeHeader() {
    std::vector<std::uint8_t> rec(recLen_, 0);
    putI16(rec.data(), static_cast<std::int16_t>(firstFree_));
    putU16(rec.data() + 2, static_cast<std::uint16_t>(freeCount_));
    putU16(rec.data() + 4, 0);
    putU16(rec.data() + 6, static_cast<std::uint16_t>(count_));
    return status(file_.writeAt(0, rec));
}

int Vl6PagedFile::close() {
    if (!isOpen())
        return kNotOpen;
    int s = changed_ ? writeHeader() : kOk;
    if (int r = file_.close(); r && s == kOk)
        s = status(r);
    changed_ = false;
    return s;
}

int Vl6PagedFile::flush() {
    if (!isOpen())
        return kNotOpen;
    if (!changed_)
        return kOk;
    if (int s = writeHeader())
        return s;
    if (int r = file_.sync())
        return status(r);
    // Cleared after the sync succeeded, so that a failed flush is tried again by the next one.
    changed_ = false;
    return kOk;
}

int Vl6PagedFile::getRec(std::uint32_t number, std::span<std::uint8_t> out) {
    if (!isOpen())
        return kNotOpen;
    if (number >= count_ || out.size() != recLen_)
        return kMalformed;
    return status(file_.readAt(std::uint64_t{number} * recLen_, out));
}

int Vl6PagedFile::putRec(std::uint32_t number, std::span<const std::uint8_t> data) {
    if (!isOpen())
        return kNotOpen;
    // Record 0 is refused because it holds the header, which writeHeader writes directly.
    if (number == 0 || number >= count_ || data.size() != recLen_)
        return kInconsistent;
    if (int r = file_.writeAt(std::uint64_t{number} * recLen_, data))
        return status(r);
    changed_ = true;
    return kOk;
}

int Vl6PagedFile::addRec(std::uint32_t &number, std::span<const std::uint8_t> data) {
    if (!isOpen())
        return kNotOpen;
    if (firstFree_ == -1) {
        if (count_ >= kMaxRecords)
            return kFileFull;
        // The count grows before the write because putRec rejects numbers at or beyond it. The
        // limit keeps the highest number at 32767, which still fits a signed 16-bit link.
        number = count_++;
    } else {
        std::vector<std::uint8_t> rec(recLen_);
        std::uint32_t head = static_cast<std::uint32_t>(firstFree_);
        if (int s = getRec(head, rec))
            return s;
        std::int32_t next = getI16(rec.data());
        // The link comes from disk, so it is checked before it becomes the head: -1 ends the
        // chain, 0 would hand out the header, and a number past the end has no record.
        if (next == 0 || next < -1 || (next > 0 && static_cast<std::uint32_t>(next) >= count_))
            return kMalformed;
        firstFree_ = next;
        // The stored count may be lower than the real chain length; stopping at 0 keeps it from
        // wrapping round.
        if (freeCount_ > 0)
            --freeCount_;
        number = head;
    }
    changed_ = true;
    return putRec(number, data);
}

int Vl6PagedFile::deleteRec(std::uint32_t number) {
    if (!isOpen())
        return kNotOpen;
    if (number == 0 || number >= count_)
        return kInconsistent;
    std::vector<std::uint8_t> rec(recLen_, 0);
    // The record takes over the old head as its link. With the head at 5, deleting 9 writes 5 into
    // record 9 and makes 9 the head; the next addRec returns 9 and restores 5. The head moves
    // after the write succeeded, so a failure leaves the chain as it was.
    putI16(rec.data(), static_cast<std::int16_t>(firstFree_));
    if (int s = putRec(number, rec))
        return s;
    firstFree_ = static_cast<std::int32_t>(number);
    ++freeCount_;
    return kOk;
}

} // namespace legacy
