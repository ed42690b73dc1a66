// Double-buffered change log of one database.
#include "database/model/TDBMChangeLog.h"

// Gathers record, index and whole-database changes in the current buffer while the other one is
// being read; TakeBuffer swaps the two roles and ReleaseBuffer empties the buffer that was read.
TDBM_IMPLEMENT_CLASS(TDBMChangeLogType, TDBMObject)
TDBM_IMPLEMENT_CLASS(TDBMChangeLogMgr, TDBMObject)

void TDBMChangeLogType::Clear() {
    // The old entries stay in the array; the zero count puts them out of use until AddRecordChange
    // overwrites them.
    fCount = 0;
    fCategoryChanged.fill(0);
    fDatabaseChanged = 0;
    fOverflowed = false;
}

void TDBMChangeLogMgr::AddRecordChange(uint32_t recNum, int kind, uint32_t value) {
    if (!fLoggingOn)
        return;
    TDBMChangeLogType &b = fBuffers[fCurrentIndex];
    if (b.fCount < TDBMChangeLogType::kCapacity) {
        TDBMChangeLogType::Entry &e = b.fEntries[static_cast<size_t>(b.fCount)];
        e.kind = static_cast<uint8_t>(kind);
        e.recNum = recNum;
        e.value = value;
        // A reused slot may still hold the 1 that SetEntryLogged left there.
        e.spare = 0;
        ++b.fCount;
        return;
    }
    // No room: readers must refresh everything rather than miss this change.
    b.fOverflowed = true;
    b.fDatabaseChanged = 1;
}

void TDBMChangeLogMgr::MarkIndexChanged(int category) {
    if (!fLoggingOn || category < 0 || category >= TDBMChangeLogType::kCategories)
        return;
    fBuffers[fCurrentIndex].fCategoryChanged[static_cast<size_t>(category)] = 1;
}

void TDBMChangeLogMgr::MarkDatabaseChanged() {
    if (fLoggingOn)
        fBuffers[fCurrentIndex].fDatabaseChanged = 1;
}

TDBMChangeLogType *TDBMChangeLogMgr::TakeBuffer() {
    if (fBufferTaken)
        return nullptr;
    // Has to run before the swap, so that changes it logs land in the buffer about to be handed
    // out.
    BeforeTake();
    fTakenIndex = fCurrentIndex;
    fCurrentIndex = static_cast<uint8_t>(1 - fCurrentIndex);
    fBufferTaken = 1;
    return &fBuffers[fTakenIndex];
}

void TDBMChangeLogMgr::ReleaseBuffer() {
    if (!fBufferTaken)
        return;
    // The next take makes this buffer the current one, so it must be empty by then.
    fBuffers[fTakenIndex].Clear();
    fBufferTaken = 0;
}
