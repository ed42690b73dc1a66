// Paged virtual arrays: a whole array's address range is reserved at once and each page
// is committed (made readable and writable, zero-filled) the first time it is touched,
// so a large array costs only the pages in use. TRTEVirtArraySys keeps the display
// records of a reference list in such an array, five records to a 4096-byte page.
//
// Contract:
// - GetPage and GetAt refuse (answer null for) an index at or beyond the element count;
//   they never touch memory outside the reservation.
// - Resize drops every element (contents are lost) and reserves anew.
// - Not thread-safe; user-interface thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class SparseArrayBase {
public:
    SparseArrayBase(size_t count, size_t elementBytes);
    virtual ~SparseArrayBase();
    SparseArrayBase(const SparseArrayBase &) = delete;
    SparseArrayBase &operator=(const SparseArrayBase &) = delete;

    // Address of element i, committing its memory on first touch; null when i is outside
    // the array or the memory cannot be committed.
    void *GetPage(size_t i);
    // Drops the contents and reserves for `count` elements of `elementBytes`; false when
    // the reservation fails (the array is then empty).
    bool Resize(size_t count, size_t elementBytes);

    size_t GetCount() const { return fCount; }
    size_t GetElementBytes() const { return fElementBytes; }
    size_t GetSystemPageSize() const { return fSystemPage; }
    // System pages committed so far.
    size_t GetCommittedPages() const { return fCommittedCount; }

protected:
    // Called once for every system page that becomes committed.
    virtual void OnPageCommitted(void *page) = 0;

private:
    void Release();
    bool Reserve(size_t count, size_t elementBytes);

    size_t fSystemPage = 4096;
    size_t fCount = 0;
    size_t fElementBytes = 0;
    uint8_t *fBase = nullptr;
    size_t fReservedBytes = 0;
    std::vector<bool> fCommitted;
    size_t fCommittedCount = 0;
};

class TRTEVirtArray : public SparseArrayBase {
public:
    using SparseArrayBase::SparseArrayBase;

protected:
    void OnPageCommitted(void *) override {}
};

// A display record of a reference list: record number, mark flag and the record's list
// line as the database writes it (NUL-terminated).
struct TSortRecType {
    static constexpr size_t kLineSize = 703;
    uint32_t recNum = 0;
    int32_t mark = 0;
    char line[kLineSize] = {};
};

class TRTEVirtArraySys {
public:
    static constexpr size_t kPageBytes = 4096;
    static constexpr size_t kRecordsPerPage = kPageBytes / sizeof(TSortRecType);

    TRTEVirtArraySys() = default;
    virtual ~TRTEVirtArraySys() = default;

    // Room for n records (contents are lost); false when it cannot be reserved.
    bool SetCount(size_t n);
    // Record i, or null when i is not below the count given to SetCount.
    TSortRecType *GetAt(size_t i);
    size_t GetCount() const { return fRecordCount; }
    size_t GetPageCount() const { return fPageCount; }
    size_t GetCommittedPages() const { return fArray ? fArray->GetCommittedPages() : 0; }

private:
    std::unique_ptr<TRTEVirtArray> fArray;
    size_t fPageCount = 0;
    size_t fRecordCount = 0;
    size_t fCurrentPage = SIZE_MAX;
    uint8_t *fPage = nullptr;
};
