// Result-set handles: hits kept per step in record-number order, and the retrieval and
// duplicate-check handles that fill their reference list from the current step's hits.
#include "database/access/CDBHResultSet.h"

#include <algorithm>
#include <optional>

#include "ProcessHook.h"
#include "database/model/TDBMBracket.h"

namespace {
// Never defined, since it serves only as a template argument. The setter below and the
// CDBHDupCheckRet constructor must name the same pair of loader type and tag, or they would reach
// different slots.
struct DupLoaderTag;
} // namespace

// The slot is read only while a CDBHDupCheckRet is constructed, so a loader installed later has no
// effect on handles that already exist.
void SetDupCheckSettingsLoader(CDBHDupSettingsLoader loader) {
    ProcessSlot<CDBHDupSettingsLoader, DupLoaderTag>() = std::move(loader);
}

// ---- CDBHResultSet ----

CDBHResultSet::CDBHResultSet(std::string name, int kind)
    : fName(std::move(name)), fKind(kind),
      fResults(std::make_unique<TRTERetrievalResults>(kSteps, TRTERetrievalResults::kDefaultCapacity, kind)) {
}

CDBHResultSet::~CDBHResultSet() = default;

// A null db clears the handle's own pointer only; the result set is not called and keeps what it
// holds. The list of a CDBHRetrieval reads fDatabase through its address, so it sees the change at
// once.
void CDBHResultSet::SetDatabase(TDBMDataBase *db) {
    fDatabase = db;
    if (db)
        fResults->SetDatabase(db);
}

// A step outside 0..15 is ignored and the former step stays current.
void CDBHResultSet::SetCurrentStep(int step) {
    if (step >= 0 && step < kSteps)
        fResults->SetCurrentStep(step);
}

// A negative position is turned away before the cast to unsigned could make it a huge one. This
// test also comes before the empty test, so on an empty set position -1 answers kEnd and position
// 0 answers kEmpty. recNum may be null to ask only whether the position exists.
int CDBHResultSet::FindHitPosition(int position, int *recNum) {
    if (position < 0)
        return kEnd;
    if (fResults->GetHitCount() == 0)
        return kEmpty;
    uint32_t n = 0;
    const int code = fResults->GetStepHit(static_cast<uint32_t>(position), n);
    if (code != 0)
        return kEnd;
    if (recNum)
        *recNum = static_cast<int>(n);
    return 0;
}

int CDBHResultSet::GetStepHitCount(int step, int *count) {
    uint32_t n = 0;
    fResults->CountStepHits(step, n);
    if (count)
        *count = static_cast<int>(n);
    return 0;
}

int CDBHResultSet::GetLastStepHitCount(int *count) {
    // ORs the step masks of all entries, then takes the highest bit. Masks 0x0001 and 0x0005 give
    // 0x0005, so the last step is 2 and the count is 1, the hits of step 2 alone.
    uint16_t all = 0;
    fResults->ForEachEntry([&](uint32_t, uint16_t &steps) {
        all |= steps;
        return 0;
    });
    int last = -1;
    for (int s = 0; s < kSteps; ++s)
        if (all & (1u << s))
            last = s;
    if (last < 0) {
        if (count)
            *count = 0;
        return 0;
    }
    return GetStepHitCount(last, count);
}

int CDBHResultSet::GetFirstInSet(int &recNum, int step) {
    uint32_t n = 0;
    const int code = fResults->GetFirstInSet(n, step);
    // recNum changes only on a hit, so after the end of a walk it still holds the last record
    // found.
    if (code == 0)
        recNum = static_cast<int>(n);
    return code;
}

int CDBHResultSet::GetNextInSet(int &recNum, int step) {
    if (fResults->GetHitCount() == 0)
        return kEmpty;
    uint32_t n = 0;
    const int code = fResults->GetNextInSet(n, step);
    if (code == 0)
        recNum = static_cast<int>(n);
    return code;
}

void CDBHResultSet::AddHit(uint32_t recNum) {
    const int step = fResults->GetCurrentStep();
    fResults->AddHit(recNum);
    // The entry is made before its bit is set. A current step outside 0..15 falls back to step 0,
    // which keeps the bit inside the 16-bit mask.
    fResults->SetStepBit(recNum, step >= 0 && step < kSteps ? step : 0, true);
}

void CDBHResultSet::ClearHits() {
    fResults->Reset(false, false);
}

// ---- CDBHRetrieval ----

CDBHRetrieval::CDBHRetrieval(std::string name, int kind)
    : CDBHResultSet(std::move(name), kind), fList(std::make_unique<CEnhancedRefList>(&fDatabase)) {}

CDBHRetrieval::~CDBHRetrieval() = default;

int CDBHRetrieval::GetRecNumAtPos(int position, int *recNum) {
    if (fList->IsMaterialized())
        return fList->GetRecNum(position, recNum);
    return FindHitPosition(position, recNum);
}

// Appends the current step's hits in walk order. On 0 the entries added so far stay in the list;
// Refresh is the caller that empties it then.
int CDBHRetrieval::FillFromResults() {
    int n = 0;
    // The count of the last step with hits only sizes the list. The walk below follows the current
    // step, which may be another one.
    GetLastStepHitCount(&n);
    fList->ReserveForCount(n, nullptr);
    int rec = 0;
    int code = GetFirstInSet(rec, GetCurrentStep());
    // A step without hits counts as a complete fill, so Refresh answers 0 for it.
    if (code != 0)
        return 1;
    TDBMDataBase *db = fDatabase;
    std::optional<TDBMReadBracket> read;
    if (db) {
        read.emplace(*db);
        if (!read->IsOpen())
            return 0;
    }
    int added = 0;
    for (; code == 0; code = GetNextInSet(rec, GetCurrentStep())) {
        if (!fList->AddRecord(static_cast<uint32_t>(rec), 0, 1))
            return 0;
        // With 400 hits the bracket is reopened after the 150th and the 300th record. Without a
        // database no bracket is held and the entries are added all the same.
        if (++added % CEnhancedRefList::kBracketBatch == 0 && db) {
            read.reset(); // lets writers in between batches
            read.emplace(*db);
            if (!read->IsOpen())
                return 0;
        }
    }
    return 1;
}

int CDBHRetrieval::Refresh(int step) {
    SetCurrentStep(step);
    const int previous = fList->BeginProgress();
    const int filled = FillFromResults();
    // Only a complete fill is sorted; a partial one is emptied below, after the progress display
    // has ended.
    if (filled == 1 && fList->IsMaterialized() && fDatabase && fDatabase->GetCapabilityB())
        fList->SortByText();
    fList->EndProgress(previous);
    if (filled == 1)
        return 0;
    fList->Reset();
    return -1;
}

int CDBHRetrieval::GetListRecNum(int position, int *recNum) {
    return fList->GetRecNum(position, recNum);
}

int CDBHRetrieval::Resort(const int32_t *sortOrder) {
    const int previous = fList->BeginProgress();
    // A list in database order has no entries to sort, so they are filled in first, under the same
    // progress display as the sort.
    if (!fList->IsMaterialized())
        FillFromResults();
    const int answer = fList->Resort(sortOrder);
    fList->EndProgress(previous);
    return answer;
}

int CDBHRetrieval::SortMarkedFirst() {
    const int previous = fList->BeginProgress();
    if (!fList->IsMaterialized())
        FillFromResults();
    const int answer = fList->SortMarkedFirst();
    fList->EndProgress(previous);
    return answer;
}

int CDBHRetrieval::SetSortSpec(const int32_t *sortOrder) {
    const int answer = fList->SetSortSpec(sortOrder);
    int n = 0;
    GetLastStepHitCount(&n);
    // The fill comes after the new order is stored and is skipped when no step has hits or the
    // entries exist already.
    if (n > 0 && !fList->IsMaterialized()) {
        const int previous = fList->BeginProgress();
        FillFromResults();
        fList->EndProgress(previous);
    }
    return answer;
}

void CDBHRetrieval::Unbind() {
    // The list is emptied while fDatabase still points to the database, because the list reads it
    // through that member.
    fList->Reset();
    fDatabase = nullptr;
    fDbId = 0xFFFF;
}

// ---- CDBHDupCheckRet ----

CDBHDupCheckRet::CDBHDupCheckRet(std::string name) : CDBHRetrieval(std::move(name), 2) {
    // Runs for each handle constructed; with no loader installed the step is skipped.
    if (const auto &loader = ProcessSlot<CDBHDupSettingsLoader, DupLoaderTag>())
        loader();
}
