// External merge sort of fixed-length records: sorted in memory while they fit, otherwise
// written as sorted runs to work files and merged, at most `order` runs at a time, with early
// merges so that few runs stay on disk. Work files live in a private folder of the sort.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "kf_internal.h"
#include "kf_load.h"

namespace {

constexpr uint32_t kRunStart = 128; // records follow the work file's engine header

// A window of one block onto an open run: offset steps over whole records, and valid marks where
// the data read into the block ends.
struct Run {
    std::string name;
    int fileNo = -1;
    std::vector<uint8_t> block;
    uint32_t offset = 0;  // current record in the block
    uint32_t valid = 0;   // bytes of the block holding data
    uint32_t readPos = 0; // file position of the block's first byte
    bool last = false;
    bool done = false;
};

} // namespace

// Works in two phases. Adding fills the blocks and spills them as runs; the first KfSortNext ends
// that phase for good and then serves records either from memory or from a merge of the runs.
// Records are ordered by all their bytes, with no separate key.
struct KfSort {
    uint32_t recordLength = 0;
    int order = 5;
    uint32_t blockSize = 0;
    std::vector<std::vector<uint8_t>> blocks;
    std::vector<uint8_t> output;
    // The buffer and its fill level are shared by every Writer of the sort, so one Writer must be
    // flushed before another starts putting records.
    uint32_t outputFill = 0;
    size_t slots = 0;
    // Sorting rearranges these addresses, not the records. They point into blocks, so those
    // vectors must not be resized while records are held.
    std::vector<const uint8_t *> pointers;
    size_t currentBlock = 0;
    uint32_t blockUsed = 0;
    // A run's index here is also the number in its file name, so names freed by a merge are used
    // again.
    std::vector<std::string> runNames;
    int runsWritten = 0;
    int mergeStart = 0;
    std::string folder, base;
    bool reading = false, inMemory = false;
    size_t memoryNext = 0;
    std::vector<Run> runs; // open runs of the final merge
    int code = 0;
};

namespace {

int Fail(KfSort *s, int code) {
    if (s)
        s->code = code;
    KfSetError(code + KF_SORT_BASE);
    return code;
}

// std::sort is not stable, but records that compare equal are identical byte for byte, so their
// relative order cannot be noticed.
void SortMemory(KfSort *s) {
    uint32_t n = s->recordLength;
    std::sort(s->pointers.begin(), s->pointers.end(),
              [n](const uint8_t *a, const uint8_t *b) { return std::memcmp(a, b, n) < 0; });
}

void ResetMemory(KfSort *s) {
    s->pointers.clear();
    s->currentBlock = 0;
    s->blockUsed = 0;
}

std::string RunName(const KfSort *s, int n, bool side) {
    char ext[8];
    std::snprintf(ext, sizeof ext, "%03d", n);
    std::string e = ext;
    // The last digit gives way to X, so run 1 ("001") gets the side name "00X", which no numbered
    // run can have.
    if (side)
        e.back() = 'X';
    return s->folder + "/" + s->base + "." + e;
}

// Opens (or creates) a work file as an engine file; returns its number or -1.
int OpenWork(const std::string &name, bool create) {
    int no = KfFindFreeFileNumbers(-1, 0, 0);
    if (no < 0)
        return -1;
    if (create && !std::filesystem::exists(name)) {
        if (KfCreateDataFile(no, name.c_str(), 128, 0, 0x1800))
            return -1;
        return no;
    }
    return KfOpenFile(no, name.c_str(), 0x1000) ? -1 : no;
}

// Writes records through the output buffer to a work file from position 128 on.
struct Writer {
    KfSort *s;
    int fileNo;
    uint32_t pos = kRunStart;
    int Put(const uint8_t *rec) {
        if (s->recordLength > s->output.size())
            return 116;
        if (s->outputFill + s->recordLength > s->output.size()) {
            if (int rc = Flush())
                return rc;
        }
        std::memcpy(s->output.data() + s->outputFill, rec, s->recordLength);
        s->outputFill += s->recordLength;
        return 0;
    }
    int Flush() {
        if (!s->outputFill)
            return 0;
        uint32_t got = 0;
        KfFileControl *f = KfFileByNumber(fileNo);
        if (!f || KfFileIo(KF_IO_WRITE | KF_IO_BYPASS, f, pos, s->output.data(), s->outputFill, &got) ||
            got != s->outputFill)
            return 126;
        pos += s->outputFill;
        s->outputFill = 0;
        return 0;
    }
};

// Loads the block from readPos and restarts at its first record. A short read marks the run's last
// block; less than one whole record ends the run.
int Fill(KfSort *s, Run &r) {
    KfFileControl *f = KfFileByNumber(r.fileNo);
    if (!f)
        return 117;
    uint32_t got = 0;
    int rc = KfFileIo(KF_IO_READ | KF_IO_BYPASS, f, r.readPos, r.block.data(), s->blockSize, &got);
    if (rc && rc != KF_SHORT_READ)
        return 117;
    r.valid = got;
    r.offset = 0;
    r.last = got < s->blockSize;
    if (got < s->recordLength)
        r.done = true;
    return 0;
}

int OpenRuns(KfSort *s, int from, int to, std::vector<Run> &runs) {
    for (int i = from; i < to; ++i) {
        Run r;
        r.name = s->runNames[size_t(i)];
        r.fileNo = OpenWork(r.name, false);
        if (r.fileNo < 0)
            return 114;
        r.block.assign(s->blockSize, 0);
        r.readPos = kRunStart;
        // The run joins the list before its first read, so that the caller's CloseRuns also closes
        // it when that read fails.
        runs.push_back(std::move(r));
        if (int rc = Fill(s, runs.back()))
            return rc;
    }
    return 0;
}

// Records may straddle a block's end. With 100-byte records and a 250-byte block, offset 200
// leaves only 50 bytes, so readPos moves up by 200 and the third record is read again, whole, at
// offset 0.
int Advance(KfSort *s, Run &r) {
    r.offset += s->recordLength;
    if (r.offset + s->recordLength <= r.valid)
        return 0;
    if (r.last) {
        r.done = true;
        return 0;
    }
    r.readPos += r.offset; // the next read starts at the next record's first byte
    return Fill(s, r);
}

// Index of the run holding the smallest record; among equal records the later run wins.
int Pick(std::vector<Run> &runs, uint32_t n) {
    int best = -1;
    for (int i = 0; i < int(runs.size()); ++i) {
        if (runs[size_t(i)].done)
            continue;
        if (best < 0 || std::memcmp(runs[size_t(best)].block.data() + runs[size_t(best)].offset,
                                    runs[size_t(i)].block.data() + runs[size_t(i)].offset, n) >= 0)
            best = i;
    }
    return best;
}

void CloseRuns(std::vector<Run> &runs, bool remove) {
    for (Run &r : runs) {
        if (r.fileNo >= 0)
            KfCloseFile(r.fileNo, 0);
        r.fileNo = -1;
        if (remove)
            std::filesystem::remove(r.name);
    }
    runs.clear();
}

// Merges the runs from mergeStart to the end of the list into a side file, which then takes the
// name of the first of them.
int EarlyMerge(KfSort *s) {
    int start = s->mergeStart;
    std::vector<Run> runs;
    int rc = OpenRuns(s, start, int(s->runNames.size()), runs);
    std::string side = RunName(s, start, true);
    int sideNo = rc ? -1 : OpenWork(side, true);
    if (!rc && sideNo < 0)
        rc = 115;
    Writer w{s, sideNo};
    while (!rc) {
        int i = Pick(runs, s->recordLength);
        if (i < 0)
            break;
        rc = w.Put(runs[size_t(i)].block.data() + runs[size_t(i)].offset);
        if (!rc)
            rc = Advance(s, runs[size_t(i)]);
    }
    if (!rc)
        rc = w.Flush();
    if (sideNo >= 0 && KfCloseFile(sideNo, 0) && !rc)
        rc = 120;
    // The sources are deleted only once the side file is complete and closed; after an error they
    // stay listed in runNames for Release to remove.
    CloseRuns(runs, !rc);
    if (rc)
        return rc;
    if (std::rename(side.c_str(), s->runNames[size_t(start)].c_str()) != 0)
        return 123;
    s->runNames.resize(size_t(start) + 1);
    // With order 5, four runs merge into run 0, then runs 1 to 3 into run 1, then 2 and 3 into run
    // 2. The start then returns to 0, and the next new run causes a merge of all four.
    s->mergeStart = start + 1;
    if (s->mergeStart >= s->order - 2)
        s->mergeStart = 0;
    return 0;
}

int WriteRun(KfSort *s) {
    SortMemory(s);
    std::string name = RunName(s, int(s->runNames.size()), false);
    int no = OpenWork(name, true);
    if (no < 0)
        return 125;
    // Listed before any record is written, so that Release also deletes a partly written run.
    s->runNames.push_back(name);
    ++s->runsWritten;
    Writer w{s, no};
    int rc = 0;
    for (const uint8_t *p : s->pointers)
        if ((rc = w.Put(p)))
            break;
    if (!rc)
        rc = w.Flush();
    if (KfCloseFile(no, 0) && !rc)
        rc = 124;
    if (rc)
        return rc;
    ResetMemory(s);
    if (int(s->runNames.size()) >= s->order - 1)
        return EarlyMerge(s);
    return 0;
}

void Release(KfSort *s) {
    CloseRuns(s->runs, true);
    for (const std::string &n : s->runNames)
        std::filesystem::remove(n);
    // The folder can go only after its files. With an error code, a failed removal does not throw
    // and the sort is still freed.
    std::error_code ec;
    if (!s->folder.empty())
        std::filesystem::remove(s->folder, ec);
    delete s;
}

} // namespace

KfSort *KfSortOpen(int recordLength, int order) {
    KfEngineContext &c = KfCtx();
    auto *s = new (std::nothrow) KfSort;
    if (!s) {
        KfSetError(112 + KF_SORT_BASE);
        return nullptr;
    }
    s->recordLength = uint32_t(std::max(recordLength, 1));
    s->order = std::clamp(order, 2, 5);
    uint32_t b = std::min<uint32_t>(c.sortMemory, 1024000u / uint32_t(s->order + 5));
    if (b < s->recordLength) {
        Fail(nullptr, 112);
        delete s;
        return nullptr;
    }
    s->blockSize = b;
    s->output.assign(b, 0);
    // Caps the number of records in memory, whatever their length. With sortMemory 204800 and
    // order 5, b is 102400 and slots 51200, so 8-byte records reach this cap before the five
    // blocks, which could hold 64000.
    s->slots = std::min<size_t>(4 * size_t(b), c.sortMemory) / 4;
    s->blocks.assign(size_t(s->order), std::vector<uint8_t>(b));
    // Work files go to a folder of this sort alone, so that sorts of other processes or
    // other engines never meet.
    const char *tmp = std::getenv("TMPDIR");
    std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/vlsort-XXXXXX";
    std::vector<char> t(tmpl.begin(), tmpl.end());
    t.push_back(0);
    // mkdtemp overwrites the X characters in place, hence the writable, zero-terminated copy.
    if (!mkdtemp(t.data())) {
        Fail(nullptr, 125);
        delete s;
        return nullptr;
    }
    s->folder = t.data();
    char base[16];
    uint32_t now = KfNow();
    std::snprintf(base, sizeof base, "sw");
    for (int i = 0; i < 6; ++i) {
        static const char *hex = "0123456789ABCDEF";
        // Takes the low 24 bits, lowest hex digit first: 0x123456 gives "sw654321".
        base[2 + i] = hex[(now >> (4 * i)) & 15];
    }
    base[8] = 0;
    s->base = base;
    KfSetError(0);
    return s;
}

int KfSortAdd(KfSort *s, const uint8_t *record) {
    if (!s)
        return Fail(nullptr, 108);
    if (s->reading)
        return Fail(s, 109);
    if (s->recordLength > s->blockSize)
        return Fail(s, 110);
    // The first pass may find memory full and write it out as a run; the second then stores the
    // record in the emptied blocks.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // A record never spans two blocks; the unused tail of a block is skipped.
        if (s->blockUsed + s->recordLength > s->blockSize && s->currentBlock + 1 < s->blocks.size()) {
            ++s->currentBlock;
            s->blockUsed = 0;
        }
        bool room = s->pointers.size() < s->slots && s->blockUsed + s->recordLength <= s->blockSize;
        if (room) {
            uint8_t *at = s->blocks[s->currentBlock].data() + s->blockUsed;
            std::memcpy(at, record, s->recordLength);
            s->pointers.push_back(at);
            s->blockUsed += s->recordLength;
            return 0;
        }
        if (s->pointers.empty())
            return Fail(s, 110);
        if (int rc = WriteRun(s))
            return Fail(s, rc);
    }
    return Fail(s, 110);
}

// Returns 0 with a record, 1 at the end, or an error code. On 1 the sort has already been freed,
// so the caller must not use or close it again; after an error it still has to be closed. A sort
// without records returns 1 at once.
int KfSortNext(KfSort *s, uint8_t *buffer) {
    if (!s)
        return Fail(nullptr, 111);
    if (!s->reading) {
        s->reading = true;
        if (s->runNames.empty()) {
            SortMemory(s);
            s->inMemory = true;
        } else {
            if (!s->pointers.empty())
                if (int rc = WriteRun(s))
                    return Fail(s, rc);
            if (int rc = OpenRuns(s, 0, int(s->runNames.size()), s->runs))
                return Fail(s, rc);
        }
    }
    if (s->inMemory) {
        if (s->memoryNext < s->pointers.size()) {
            std::memcpy(buffer, s->pointers[s->memoryNext++], s->recordLength);
            return 0;
        }
        Release(s);
        return 1;
    }
    int i = Pick(s->runs, s->recordLength);
    if (i < 0) {
        Release(s);
        return 1;
    }
    Run &r = s->runs[size_t(i)];
    // Copied out before Advance, which may refill the block and overwrite this record.
    std::memcpy(buffer, r.block.data() + r.offset, s->recordLength);
    if (int rc = Advance(s, r))
        return Fail(s, rc);
    return 0;
}

int KfSortClose(KfSort *s) {
    if (!s)
        return 0;
    // Read first, because Release deletes the sort.
    int code = s->code;
    Release(s);
    return code;
}

std::string KfSortFolder(const KfSort *s) {
    return s ? s->folder : std::string();
}
// Counts the runs spilled from memory; early merges neither add to it nor lower it.
int KfSortRunsWritten(const KfSort *s) {
    return s ? s->runsWritten : 0;
}
