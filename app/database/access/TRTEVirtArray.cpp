// Paged virtual arrays over an anonymous mapping: the range is mapped without access and
// pages gain read and write access when first touched.
#include "database/access/TRTEVirtArray.h"

#include <sys/mman.h>
#include <unistd.h>

#include <new>

namespace {
// Below the system page size an element grows to the next power of two, so a whole number of them
// fills a page and none straddles two; with 4096-byte pages, 712 becomes 1024. From a page upwards
// it takes whole pages: 5000 becomes 8192.
size_t RoundElement(size_t bytes, size_t page) {
    if (bytes >= page)
        return (bytes + page - 1) / page * page;
    size_t r = 1;
    while (r < bytes)
        r <<= 1;
    return r;
}
} // namespace

SparseArrayBase::SparseArrayBase(size_t count, size_t elementBytes) {
    const long page = ::sysconf(_SC_PAGESIZE);
    fSystemPage = page > 0 ? static_cast<size_t>(page) : 4096;
    Reserve(count, elementBytes);
}

SparseArrayBase::~SparseArrayBase() {
    Release();
}

void SparseArrayBase::Release() {
    if (fBase)
        ::munmap(fBase, fReservedBytes);
    fBase = nullptr;
    fReservedBytes = 0;
    fCount = 0;
    fCommitted.clear();
    fCommittedCount = 0;
}

bool SparseArrayBase::Reserve(size_t count, size_t elementBytes) {
    fElementBytes = RoundElement(elementBytes == 0 ? 1 : elementBytes, fSystemPage);
    // Zero elements is a success that leaves the array empty, while too large a count answers
    // false. The bound is found by division, with a page subtracted, so neither the product nor
    // the rounding below can overflow.
    if (count == 0 || count > SIZE_MAX / fElementBytes - fSystemPage)
        return count == 0;
    const size_t bytes = (count * fElementBytes + fSystemPage - 1) / fSystemPage * fSystemPage;
    void *p = ::mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED)
        return false;
    fBase = static_cast<uint8_t *>(p);
    fReservedBytes = bytes;
    fCount = count;
    fCommitted.assign(bytes / fSystemPage, false);
    return true;
}

bool SparseArrayBase::Resize(size_t count, size_t elementBytes) {
    Release();
    return Reserve(count, elementBytes);
}

void *SparseArrayBase::GetPage(size_t i) {
    if (!fBase || i >= fCount)
        return nullptr;
    const size_t offset = i * fElementBytes;
    const size_t first = offset / fSystemPage;
    const size_t last = (offset + fElementBytes - 1) / fSystemPage;
    for (size_t p = first; p <= last; ++p) {
        if (fCommitted[p])
            continue;
        uint8_t *page = fBase + p * fSystemPage;
        // A failure partway leaves the earlier pages marked as committed, so a later call goes on
        // with those still closed.
        if (::mprotect(page, fSystemPage, PROT_READ | PROT_WRITE) != 0)
            return nullptr;
        fCommitted[p] = true;
        ++fCommittedCount;
        OnPageCommitted(page);
    }
    return fBase + offset;
}

// ---- TRTEVirtArraySys ----

bool TRTEVirtArraySys::SetCount(size_t n) {
    // Ten records take 10 / 5 + 1 = 3 pages, the last one spare; the added page also keeps an
    // empty list from asking for zero pages.
    fPageCount = n / kRecordsPerPage + 1;
    fRecordCount = n;
    // Resize unmaps the old range, so the cached page address has to go with it.
    fCurrentPage = SIZE_MAX;
    fPage = nullptr;
    if (fArray)
        return fArray->Resize(fPageCount, kPageBytes);
    fArray = std::make_unique<TRTEVirtArray>(fPageCount, kPageBytes);
    return fArray->GetCount() == fPageCount;
}

TSortRecType *TRTEVirtArraySys::GetAt(size_t i) {
    if (!fArray || i >= fRecordCount)
        return nullptr;
    const size_t page = i / kRecordsPerPage;
    if (page != fCurrentPage) {
        fPage = static_cast<uint8_t *>(fArray->GetPage(page));
        if (!fPage) {
            // Without this, a later request for the page cached before would match fCurrentPage
            // and use the null fPage.
            fCurrentPage = SIZE_MAX;
            return nullptr;
        }
        fCurrentPage = page;
    }
    void *at = fPage + (i % kRecordsPerPage) * sizeof(TSortRecType);
    return std::launder(reinterpret_cast<TSortRecType *>(at));
}
