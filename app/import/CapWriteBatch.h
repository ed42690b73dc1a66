// Groups the references an import stores into write batches of the target database, so that
// the database brings a batch to disk once instead of once per reference, while processes
// sharing the database get their turn between batches. A batch ends after
// kBatchReferences references, and when the import ends for any reason: where batches end
// decides what the files hold (each end adds the queued keys and rewrites the header), so
// the same import writes the same files however fast it ran. Only references arriving over
// time from an automation client (StepIfOld) end a batch by its age.
//
// Contract: the object lives on the stack of one import; its destructor ends an open batch.
// Step and End answer 0 or the database's code for a batch that could not be stored. A
// target that refuses a batch is written reference by reference, as before.
#pragma once

#include <chrono>

#include "database/model/TDBMDataBase.h"

class CCapWriteBatch {
public:
    // About a second of an import on an ordinary machine.
    static constexpr int kBatchReferences = 1000;
    static constexpr std::chrono::milliseconds kBatchTime{1000};

    explicit CCapWriteBatch(TDBMDataBase *target) : fTarget(target) { Begin(); }
    ~CCapWriteBatch() { End(); }
    CCapWriteBatch(const CCapWriteBatch &) = delete;
    CCapWriteBatch &operator=(const CCapWriteBatch &) = delete;

    // After each reference: ends a full batch and starts the next.
    int Step() {
        if (!fOpen || ++fCount < kBatchReferences)
            return 0;
        int rc = End();
        Begin();
        return rc;
    }

    // Inside one long step (many references in one call): ends the batch and starts the next
    // once it has been open kBatchTime, without counting a reference.
    int StepIfOld() {
        if (!fOpen || Clock::now() - fStarted < kBatchTime)
            return 0;
        int rc = End();
        Begin();
        return rc;
    }

    int End() {
        if (!fOpen)
            return 0;
        fOpen = false;
        return fTarget->EndWriteBatch();
    }

private:
    using Clock = std::chrono::steady_clock;

    void Begin() {
        fOpen = fTarget && fTarget->BeginWriteBatch() == 0;
        fCount = 0;
        fStarted = Clock::now();
    }

    TDBMDataBase *fTarget;
    bool fOpen = false;
    int fCount = 0;
    Clock::time_point fStarted;
};
