// TRTERetrievalResults: the result set of a search. For every record of the searched
// database it keeps an entry: the record number and the record's 16-bit step set (bit 0
// scratch, bit n = search line n). Entries stand in ascending record-number order, 512
// to a 4096-byte page of a paged virtual array, so only the pages a search touches cost
// memory. Per-step hit counters and a per-step page index make the hits of one line
// quick to count and to reach by position.
//
// The entries of every record are listed only when something first needs them all (a
// visit of every entry, the entry count, the n-th entry, a record not held yet). Until
// then the set holds the records given to it (IncludeRecords, AddHit): an index search
// names its hits and needs no walk over the whole database, which at a million
// references costs more than the search. A record not held has an empty step set.
//
// Contract:
// - Codes: rte::kNoDatabase (Fill without a database), kPastLastEntry (iteration past
//   the end), kNoSuchLine (GetStepHit while the current step exceeds the line count),
//   kHitPastEnd (GetHit), kRecordNotPresent (empty set, or record not in the set).
// - Step numbers 0..15; other numbers are refused.
// - The database is not owned. User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "database/access/RTECodes.h"
#include "database/access/TRTEVirtArray.h"

class TDBMDataBase;

class TRTERetrievalResults {
public:
    static constexpr int kSteps = 16;
    static constexpr uint32_t kPageBytes = 4096;
    static constexpr uint32_t kEntriesPerPage = 512;
    static constexpr uint32_t kNoRecord = 0xFFFFFFFFu;
    static constexpr uint32_t kDefaultCapacity = 32000;

    explicit TRTERetrievalResults(int stepCount = kSteps, uint32_t capacity = kDefaultCapacity, int mode = 1);
    virtual ~TRTERetrievalResults();
    TRTERetrievalResults(const TRTERetrievalResults &) = delete;
    TRTERetrievalResults &operator=(const TRTERetrievalResults &) = delete;

    // Binds to a database; its records get their entries when first needed (see above).
    // The entries held before are dropped. With no database the entries stay as they were
    // and kNoDatabase is answered.
    int SetDatabase(TDBMDataBase *database);
    TDBMDataBase *GetDatabase() const { return fDatabase; }
    // One empty entry per record of the database now; the step sets and counters are cleared.
    int Fill();
    // True once every record of the database has its entry.
    bool IsComplete() const { return !fPending; }
    // Gives each of the records (ascending, no repeats) an empty entry unless it has one,
    // while the set is not complete; a complete set already holds every record.
    void IncludeRecords(const std::vector<uint32_t> &records);

    int GetStepCount() const { return fStepCount; }
    static uint32_t GetEntriesPerPage() { return kEntriesPerPage; }
    int GetMode() const { return fMode; }
    // The number of entries: every record of the database (completes the set).
    uint32_t GetHitCount() {
        Complete();
        return fHitCount;
    }
    // The number of entries held so far, without completing the set.
    uint32_t GetHeldCount() const { return fHitCount; }
    uint32_t GetPageCount() {
        Complete();
        return fPageCount;
    }
    uint32_t GetCapacity() {
        Complete();
        return fCapacity;
    }
    size_t GetCommittedPages() const { return fArray ? fArray->GetCommittedPages() : 0; }

    // The number of search lines, against which GetStepHit checks the current step.
    void SetLineCount(int lines) { fLineCount = lines; }
    int GetLineCount() const { return fLineCount; }

    bool SelectPage(uint32_t page);
    int GetFirst(uint32_t &recNum, uint16_t &steps);
    int GetFirst(uint32_t &recNum, uint16_t *&steps);
    int GetNext(uint32_t &recNum, uint16_t *&steps);
    int GetFirstInSet(uint32_t &recNum, int step);
    int GetNextInSet(uint32_t &recNum, int step);
    // The last entry; record number 0 and no step set when the set is empty.
    void GetLast(uint32_t &recNum, uint16_t *&steps);
    void Rewind();

    uint32_t FindPage(uint32_t recNum) const;
    // The entry's step set in the current page, or null.
    uint16_t *FindRecordData(uint32_t recNum);
    // The step set of any record (selects its page), or null when absent.
    uint16_t *Locate(uint32_t recNum);
    int GetStepSet(uint32_t recNum, uint16_t &steps);
    // As GetStepSet for a record the set holds, without completing it: a record not held
    // answers kRecordNotPresent (its step set is empty).
    int GetHeldStepSet(uint32_t recNum, uint16_t &steps);
    int SetStepSet(uint32_t recNum, uint16_t steps);
    int SetStepBit(uint32_t recNum, int bit, bool value = true);
    // Appends or inserts (in order) an entry with an empty step set; a record already
    // present is left as it is.
    void AddHit(uint32_t recNum);

    // Every step set becomes zero (or all ones); with keepBit15 bit 15 keeps its value.
    // The per-step counters are cleared.
    void Reset(bool fillWithOnes, bool keepBit15);

    int SetCurrentStep(int step);
    int GetCurrentStep() const { return fCurrentStep; }
    void ClearCurrentStep() { fCurrentStep = -1; }
    int GetStepHit(uint32_t n, uint32_t &recNum);
    int GetHit(uint32_t n, uint32_t &recNum);
    int CountStepHits(int step, uint32_t &count);
    // Counter of step 1..16 (counter step - 1).
    int GetStepHitCount(int step, uint32_t &count) const;
    int GetCurrentStepHitCount(uint32_t &count) const;
    int MarkHitsFrom(int step, uint32_t firstRecNum);

    void ClearStepCounters();
    void AddToStepCounter(int step, uint32_t n = 1);
    void SetStepCounter(int step, uint32_t n);

    // Calls f(recNum, steps) for every entry in order; f may change the steps. Stops and
    // answers f's first nonzero result.
    template <class F> int ForEachEntry(F &&f) {
        Complete();
        return ForEachHeld(f);
    }
    // As ForEachEntry over the entries held so far: a record the set does not hold yet is
    // not visited, so f must leave an empty step set empty (AND, OR, NOT and counting do).
    template <class F> int ForEachHeld(F &&f) {
        for (uint32_t p = 0; p < fPageCount; ++p) {
            Entry *page = PageAt(p);
            if (!page)
                return rte::kRecordNotPresent;
            const uint32_t n = p + 1 == fPageCount ? fEntriesInLastPage : kEntriesPerPage;
            for (uint32_t i = 0; i < n; ++i) {
                const uint16_t before = page[i].steps;
                const int rc = f(page[i].recNum, page[i].steps);
                if (page[i].steps != before)
                    fStepMapStale = true;
                if (rc != 0)
                    return rc;
            }
        }
        return 0;
    }

private:
    struct Entry {
        uint32_t recNum;
        uint16_t steps;
        uint16_t unused;
    };
    Entry *PageAt(uint32_t page);
    std::vector<Entry> Collect();
    void Load(const std::vector<Entry> &all);
    // The records of the database in ascending order, without repeats.
    std::vector<uint32_t> ListRecords();
    // Lists every record of the database, keeping the step sets of the entries held.
    void Complete() {
        if (fPending)
            CompleteNow();
    }
    void CompleteNow();
    uint32_t CursorRecord();
    void RestoreCursor(uint32_t rec);
    Entry *LastHeld();
    bool Grow();
    bool Full() const;
    bool Reserve(uint32_t capacity);
    void StartPage(uint32_t page);
    void BuildStepMap();
    bool ValidStep(int step) const { return step >= 0 && step < fStepCount; }

    TDBMDataBase *fDatabase = nullptr;
    bool fPending = false; // bound to a database whose records are not all held yet
    int fStepCount;
    int fMode;
    int fLineCount = 0;
    uint32_t fCapacity = 0;
    std::unique_ptr<TRTEVirtArray> fArray;
    uint32_t fPageCount = 1;
    uint32_t fHitCount = 0;
    uint32_t fEntriesInLastPage = 0;
    std::vector<uint32_t> fPageFirst;  // page -> record number of its first entry
    std::vector<uint32_t> fStepBefore; // page -> hits of the current step before it
    bool fStepMapStale = true;
    int fCurrentStep = 0;
    std::vector<uint32_t> fStepCounts;
    uint32_t fCurPage = 0;
    int64_t fCurIndex = -1; // -1: before the first entry of fCurPage
    Entry *fCurrent = nullptr;
    uint32_t fCurrentPageIndex = UINT32_MAX;
};
