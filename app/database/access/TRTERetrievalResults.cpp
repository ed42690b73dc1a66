// The result set: entries in ascending record order in committed-on-touch pages, the
// iteration cursor, insertion in order, and the per-step counters and page index.
#include "database/access/TRTERetrievalResults.h"

#include <algorithm>

#include "database/model/TDBMBracket.h"
#include "database/model/TDBMDataBase.h"

// Keeps one entry per record, a record number with a 16-bit set of steps, in ascending order over
// pages of which only the last may be partly filled. SetDatabase just marks the set as pending;
// the records are read later, by Fill or when a lookup misses, and a lookup merges them with the
// entries held. fPageFirst leads a search to the right page, and fStepBefore does the same for the
// n-th hit of the current step. The walks share one cursor, fCurPage with fCurIndex, while
// fCurrent is simply the page selected last.
TRTERetrievalResults::TRTERetrievalResults(int stepCount, uint32_t capacity, int mode)
    : fStepCount(std::clamp(stepCount, 1, kSteps)), fMode(mode), fStepCounts(size_t(kSteps), 0) {
    Reserve(capacity);
    StartPage(0);
    fPageFirst.assign(1, kNoRecord);
}

TRTERetrievalResults::~TRTERetrievalResults() = default;

// One page more than the whole pages in the capacity, which covers a remainder and leaves at least
// one page for capacity 0. The selected page is forgotten first because resizing may invalidate
// its pointer. When the pages cannot be had, fCapacity becomes 0.
bool TRTERetrievalResults::Reserve(uint32_t capacity) {
    const uint32_t pages = capacity / kEntriesPerPage + 1;
    fCurrent = nullptr;
    fCurrentPageIndex = UINT32_MAX;
    if (!fArray)
        fArray = std::make_unique<TRTEVirtArray>(pages, kPageBytes);
    else
        fArray->Resize(pages, kPageBytes);
    fCapacity = fArray->GetCount() == pages ? capacity : 0;
    return fCapacity == capacity;
}

// Copies the entries out so that they outlive a Reserve or a rewrite of the pages; Load puts such
// a list back.
std::vector<TRTERetrievalResults::Entry> TRTERetrievalResults::Collect() {
    std::vector<Entry> all;
    all.reserve(fHitCount);
    for (uint32_t p = 0; p < fPageCount && fHitCount > 0; ++p) {
        Entry *e = PageAt(p);
        const uint32_t n = p + 1 == fPageCount ? fEntriesInLastPage : kEntriesPerPage;
        for (uint32_t i = 0; e && i < n; ++i)
            all.push_back(e[i]);
    }
    return all;
}

// Rewrites the pages from entries in ascending order.
void TRTERetrievalResults::Load(const std::vector<Entry> &all) {
    fHitCount = 0;
    // An empty set still counts one page, so fPageCount - 1 is a valid page index throughout.
    fPageCount = 1;
    fEntriesInLastPage = 0;
    fPageFirst.assign(1, all.empty() ? kNoRecord : all[0].recNum);
    StartPage(0);
    for (const Entry &x : all) {
        const uint32_t page = fHitCount / kEntriesPerPage;
        // Page 0 was started before the loop, so only the first entry of a later page opens a new
        // one.
        if (page > 0 && fHitCount % kEntriesPerPage == 0) {
            StartPage(page);
            fPageFirst.push_back(x.recNum);
        }
        Entry *e = PageAt(page);
        // If a page cannot be had, the rest is dropped, and the counts below cover just the
        // entries that were stored.
        if (!e)
            break;
        e[fHitCount % kEntriesPerPage] = x;
        ++fHitCount;
    }
    // Subtracting 1 first keeps an exactly full page from counting as two: with kEntriesPerPage
    // entries the result is one page holding kEntriesPerPage, not a second, empty one.
    fPageCount = fHitCount == 0 ? 1 : (fHitCount - 1) / kEntriesPerPage + 1;
    fEntriesInLastPage = fHitCount == 0 ? 0 : fHitCount - (fPageCount - 1) * kEntriesPerPage;
    fStepMapStale = true;
}

// Doubles the reservation, keeping the entries.
bool TRTERetrievalResults::Grow() {
    std::vector<Entry> all = Collect();
    // The added page's worth lets the reservation grow even from a capacity of 0, where doubling
    // alone would stay at 0.
    if (!Reserve(fCapacity * 2 + kEntriesPerPage))
        return false;
    Load(all);
    return true;
}

// Room in the last page or a further reserved page is enough to take one more entry; AddHit asks
// this before it opens a page.
bool TRTERetrievalResults::Full() const {
    return fEntriesInLastPage == kEntriesPerPage && (!fArray || fPageCount >= fArray->GetCount());
}

// Leaves the selection alone, unlike SelectPage, so a pass over the pages does not disturb what
// FindRecordData searches. Can answer null.
TRTERetrievalResults::Entry *TRTERetrievalResults::PageAt(uint32_t page) {
    if (page == fCurrentPageIndex && fCurrent)
        return fCurrent;
    return static_cast<Entry *>(fArray ? fArray->GetPage(page) : nullptr);
}

bool TRTERetrievalResults::SelectPage(uint32_t page) {
    Entry *e = PageAt(page);
    if (!e)
        return false;
    fCurrent = e;
    fCurrentPageIndex = page;
    return true;
}

// Fills a page's entries with the filler record number.
void TRTERetrievalResults::StartPage(uint32_t page) {
    if (Entry *e = PageAt(page))
        for (uint32_t i = 0; i < kEntriesPerPage; ++i)
            e[i] = Entry{kNoRecord, 0, 0};
}

// Does not read the database. The old entries and counters go, and the set stays pending until
// something needs its records.
int TRTERetrievalResults::SetDatabase(TDBMDataBase *database) {
    if (!database)
        return rte::kNoDatabase;
    fDatabase = database;
    Load({});
    ClearStepCounters();
    Rewind();
    fPending = true;
    return 0;
}

// Needs fDatabase to be set, which both callers check. If the read bracket does not open, the list
// is empty.
std::vector<uint32_t> TRTERetrievalResults::ListRecords() {
    std::vector<uint32_t> recs;
    if (TDBMReadBracket read(*fDatabase); read.IsOpen()) {
        recs.reserve(fDatabase->GetRecordCount());
        fDatabase->GetAllRecNums(recs); // a walk ended early keeps what it found
    }
    // kNoRecord is the filler of unused entries and the mark for no cursor, so it must never
    // become an entry itself.
    recs.erase(std::remove(recs.begin(), recs.end(), kNoRecord), recs.end());
    // Entries must stand in ascending order for the page index and the binary search;
    // the physical order of a database usually is, but that is checked, not assumed.
    if (!std::is_sorted(recs.begin(), recs.end())) {
        std::sort(recs.begin(), recs.end());
        recs.erase(std::unique(recs.begin(), recs.end()), recs.end());
    } else if (std::adjacent_find(recs.begin(), recs.end()) != recs.end()) {
        recs.erase(std::unique(recs.begin(), recs.end()), recs.end());
    }
    return recs;
}

// Unlike CompleteNow, this throws away the entries held: each record starts with an empty step
// set, and the counters and cursor start over.
int TRTERetrievalResults::Fill() {
    if (!fDatabase)
        return rte::kNoDatabase;
    fPending = false;
    const std::vector<uint32_t> recs = ListRecords();
    std::vector<Entry> all;
    all.reserve(recs.size());
    for (uint32_t rec : recs)
        all.push_back(Entry{rec, 0, 0});
    // Taking the larger of the two sizes means a reservation is never reduced here.
    if (all.size() > fCapacity || !fArray || fArray->GetCount() == 0)
        Reserve(uint32_t(std::max<size_t>(all.size(), fCapacity)));
    Load(all);
    ClearStepCounters();
    Rewind();
    return 0;
}

// Merges the database's records into the entries held; the held ones keep their step sets
// (and stay even where the database does not list them, as AddHit leaves them).
void TRTERetrievalResults::CompleteNow() {
    // Cleared before anything else, so a later lookup of an unknown record does not read the whole
    // database again.
    fPending = false;
    if (!fDatabase)
        return;
    // The cursor is remembered by record number, because merging in new records shifts pages and
    // indexes.
    const uint32_t at = CursorRecord();
    const std::vector<uint32_t> recs = ListRecords();
    const std::vector<Entry> held = Collect();
    std::vector<Entry> all;
    all.reserve(recs.size() + held.size());
    size_t h = 0;
    // Merge of two ascending lists. With 3 and 7 held and 5, 7 and 9 listed, the result is 3, 5,
    // 7, 9, where 3 and 7 keep their step sets and 5 and 9 start empty.
    for (uint32_t rec : recs) {
        for (; h < held.size() && held[h].recNum < rec; ++h)
            all.push_back(held[h]);
        if (h < held.size() && held[h].recNum == rec)
            all.push_back(held[h++]);
        else
            all.push_back(Entry{rec, 0, 0});
    }
    all.insert(all.end(), held.begin() + long(h), held.end());
    if (all.size() > fCapacity || !fArray || fArray->GetCount() == 0)
        Reserve(uint32_t(std::max<size_t>(all.size(), fCapacity)));
    Load(all);
    RestoreCursor(at);
}

// The record the iteration cursor stands on; kNoRecord before the first entry.
uint32_t TRTERetrievalResults::CursorRecord() {
    if (fCurIndex < 0 || fCurPage >= fPageCount)
        return kNoRecord;
    const Entry *page = PageAt(fCurPage);
    return page ? page[fCurIndex].recNum : kNoRecord;
}

// Sets the cursor on the entry of `rec` again after the pages were rewritten, so that a walk
// that completed the set (or gave it more records) goes on where it was.
void TRTERetrievalResults::RestoreCursor(uint32_t rec) {
    // Rewinding first means that a record no longer found leaves the cursor before the first
    // entry.
    Rewind();
    if (rec == kNoRecord || fHitCount == 0)
        return;
    const uint32_t page = FindPage(rec);
    if (!SelectPage(page))
        return;
    const uint32_t n = page + 1 == fPageCount ? fEntriesInLastPage : kEntriesPerPage;
    const Entry *it = std::lower_bound(fCurrent, fCurrent + n, rec,
                                       [](const Entry &e, uint32_t r) { return e.recNum < r; });
    if (it == fCurrent + n || it->recNum != rec)
        return;
    fCurPage = page;
    fCurIndex = it - fCurrent;
}

// Adds entries for some records of a pending set without completing it. The records must come in
// ascending order, since both lists are passed through once.
void TRTERetrievalResults::IncludeRecords(const std::vector<uint32_t> &records) {
    if (!fPending || records.empty())
        return;
    const std::vector<Entry> held = Collect();
    std::vector<Entry> all;
    all.reserve(held.size() + records.size());
    size_t h = 0;
    for (uint32_t rec : records) {
        if (rec == kNoRecord)
            continue;
        for (; h < held.size() && held[h].recNum < rec; ++h)
            all.push_back(held[h]);
        if (h < held.size() && held[h].recNum == rec)
            all.push_back(held[h++]);
        else if (all.empty() || all.back().recNum < rec)
            all.push_back(Entry{rec, 0, 0});
    }
    // At this point the merged list contains h held entries plus the new ones. With 2, 4 and 6
    // held and only 4 given, both numbers are 2, so nothing is new and the pages stay untouched.
    if (all.size() == h)
        return; // every record was held
    all.insert(all.end(), held.begin() + long(h), held.end());
    const uint32_t at = CursorRecord();
    if (all.size() > fCapacity || !fArray || fArray->GetCount() == 0)
        Reserve(uint32_t(std::max<size_t>(all.size(), fCapacity)));
    Load(all);
    RestoreCursor(at);
}

// Index -1 stands before the first entry, so the next GetNext lands on entry 0.
void TRTERetrievalResults::Rewind() {
    fCurPage = 0;
    fCurIndex = -1;
    SelectPage(0);
}

// Works out the next position in locals and moves the cursor only on success. At the end it stays
// on the last entry, so a hit appended later is still reached. The steps pointer leads into the
// page itself: writing through it changes the entry, and it must not be kept across a rewrite of
// the pages.
int TRTERetrievalResults::GetNext(uint32_t &recNum, uint16_t *&steps) {
    if (fHitCount == 0)
        return rte::kPastLastEntry;
    uint32_t page = fCurPage;
    int64_t index = fCurIndex;
    if (index < int64_t(kEntriesPerPage) - 1) {
        ++index;
    } else {
        if (page + 1 >= fPageCount)
            return rte::kPastLastEntry;
        ++page;
        index = 0;
    }
    // Only the last page can be partly filled; beyond its used entries there is just filler.
    if (page + 1 == fPageCount && index >= int64_t(fEntriesInLastPage))
        return rte::kPastLastEntry;
    if (page >= fPageCount || !SelectPage(page))
        return rte::kPastLastEntry;
    fCurPage = page;
    fCurIndex = index;
    recNum = fCurrent[index].recNum;
    steps = &fCurrent[index].steps;
    return 0;
}

// An empty set answers kRecordNotPresent, whereas the end of a walk answers kPastLastEntry.
int TRTERetrievalResults::GetFirst(uint32_t &recNum, uint16_t *&steps) {
    Complete();
    Rewind();
    if (fHitCount == 0)
        return rte::kRecordNotPresent;
    return GetNext(recNum, steps);
}

int TRTERetrievalResults::GetFirst(uint32_t &recNum, uint16_t &steps) {
    uint16_t *p = nullptr;
    const int rc = GetFirst(recNum, p);
    if (rc == 0)
        steps = *p;
    return rc;
}

int TRTERetrievalResults::GetNextInSet(uint32_t &recNum, int step) {
    if (!ValidStep(step))
        return rte::kPastLastEntry;
    // The step number is the bit position: step 3 tests mask 0x0008.
    const uint16_t bit = uint16_t(1u << step);
    uint16_t *steps = nullptr;
    for (int rc = GetNext(recNum, steps);; rc = GetNext(recNum, steps)) {
        if (rc != 0)
            return rc;
        if (*steps & bit)
            return 0;
    }
}

// A pending set is not completed first: records without an entry would come in with an empty step
// set, so none of them could match.
int TRTERetrievalResults::GetFirstInSet(uint32_t &recNum, int step) {
    Rewind();
    if (fHitCount == 0)
        return rte::kRecordNotPresent;
    return GetNextInSet(recNum, step);
}

void TRTERetrievalResults::GetLast(uint32_t &recNum, uint16_t *&steps) {
    Complete();
    recNum = 0;
    steps = nullptr;
    if (Entry *e = LastHeld()) {
        recNum = e->recNum;
        steps = &e->steps;
    }
}

// Selects the last page as a side effect; the walk's cursor is not moved.
TRTERetrievalResults::Entry *TRTERetrievalResults::LastHeld() {
    if (fHitCount == 0 || !SelectPage(fPageCount - 1))
        return nullptr;
    return &fCurrent[fEntriesInLastPage - 1];
}

// With first records 10, 50 and 90, record 60 leads to page 1 and record 5 to page 0. The page is
// only where the record would stand; whether it is there is for FindRecordData to tell.
uint32_t TRTERetrievalResults::FindPage(uint32_t recNum) const {
    // The last page whose first record is not above the wanted one (0 when none).
    auto it = std::upper_bound(fPageFirst.begin(), fPageFirst.begin() + fPageCount, recNum);
    return it == fPageFirst.begin() ? 0 : uint32_t(it - fPageFirst.begin() - 1);
}

// Searches the selected page only, so the page from FindPage has to be selected first.
uint16_t *TRTERetrievalResults::FindRecordData(uint32_t recNum) {
    if (!fCurrent)
        return nullptr;
    const uint32_t n = fCurrentPageIndex + 1 == fPageCount ? fEntriesInLastPage : kEntriesPerPage;
    Entry *end = fCurrent + n;
    Entry *it =
        std::lower_bound(fCurrent, end, recNum, [](const Entry &e, uint32_t r) { return e.recNum < r; });
    return it != end && it->recNum == recNum ? &it->steps : nullptr;
}

// Tries the entries held first, so the database is read only when a record is missing and the set
// is still pending.
uint16_t *TRTERetrievalResults::Locate(uint32_t recNum) {
    uint16_t *p = fHitCount > 0 && SelectPage(FindPage(recNum)) ? FindRecordData(recNum) : nullptr;
    if (p || !fPending)
        return p;
    // Not held yet: the record has its entry once every record has one.
    CompleteNow();
    return fHitCount > 0 && SelectPage(FindPage(recNum)) ? FindRecordData(recNum) : nullptr;
}

int TRTERetrievalResults::GetStepSet(uint32_t recNum, uint16_t &steps) {
    uint16_t *p = Locate(recNum);
    if (!p)
        return rte::kRecordNotPresent;
    steps = *p;
    return 0;
}

// Never reads the database, so on a pending set kRecordNotPresent may just mean that the record
// has no entry yet.
int TRTERetrievalResults::GetHeldStepSet(uint32_t recNum, uint16_t &steps) {
    uint16_t *p = fHitCount > 0 && SelectPage(FindPage(recNum)) ? FindRecordData(recNum) : nullptr;
    if (!p)
        return rte::kRecordNotPresent;
    steps = *p;
    return 0;
}

int TRTERetrievalResults::SetStepSet(uint32_t recNum, uint16_t steps) {
    uint16_t *p = Locate(recNum);
    if (!p)
        return rte::kRecordNotPresent;
    // Only a real change makes the page index stale, which spares a rebuild when the same value is
    // written again. The step counters are separate and are not adjusted.
    if (*p != steps)
        fStepMapStale = true;
    *p = steps;
    return 0;
}

int TRTERetrievalResults::SetStepBit(uint32_t recNum, int bit, bool value) {
    if (!ValidStep(bit))
        return rte::kNoSuchLine;
    uint16_t *p = Locate(recNum);
    if (!p)
        return rte::kRecordNotPresent;
    const uint16_t mask = uint16_t(1u << bit);
    const uint16_t now = value ? uint16_t(*p | mask) : uint16_t(*p & ~mask);
    if (now != *p)
        fStepMapStale = true;
    *p = now;
    return 0;
}

void TRTERetrievalResults::AddHit(uint32_t recNum) {
    if (recNum == kNoRecord)
        return;
    const Entry *last = LastHeld();
    // Hits arriving in ascending order take this short path and append to the last page without a
    // search.
    if (fHitCount == 0 || !last || recNum > last->recNum) {
        if (Full() && !Grow())
            return;
        if (fHitCount > 0 && fEntriesInLastPage == kEntriesPerPage) {
            StartPage(fPageCount);
            // Trimmed to the pages in use first, so that the new first record lands at index
            // fPageCount, the page being opened.
            fPageFirst.resize(fPageCount);
            fPageFirst.push_back(recNum);
            ++fPageCount;
            fEntriesInLastPage = 0;
        }
        Entry *e = PageAt(fPageCount - 1);
        if (!e)
            return;
        e[fEntriesInLastPage] = Entry{recNum, 0, 0};
        if (fHitCount == 0)
            fPageFirst.assign(1, recNum);
        ++fEntriesInLastPage;
        ++fHitCount;
        fStepMapStale = true;
        return;
    }
    // A record already held keeps its entry and its step set.
    if (SelectPage(FindPage(recNum)) && FindRecordData(recNum))
        return;
    if (Full() && !Grow())
        return;
    // Insert in order: shift the rest of the page up and carry each page's last entry
    // into the next page.
    uint32_t page = FindPage(recNum);
    Entry carry{recNum, 0, 0};
    Entry *e = PageAt(page);
    const uint32_t used = page + 1 == fPageCount ? fEntriesInLastPage : kEntriesPerPage;
    // Searched only after a possible Grow, which rewrites the pages; positions found earlier might
    // no longer hold.
    uint32_t pos = uint32_t(
        std::upper_bound(e, e + used, recNum, [](uint32_t r, const Entry &x) { return r < x.recNum; }) - e);
    for (;;) {
        e = PageAt(page);
        const uint32_t n = page + 1 == fPageCount ? fEntriesInLastPage : kEntriesPerPage;
        if (n < kEntriesPerPage) {
            std::move_backward(e + pos, e + n, e + n + 1);
            e[pos] = carry;
            if (pos == 0)
                fPageFirst[page] = carry.recNum;
            ++fEntriesInLastPage;
            break;
        }
        // If a page held four entries, putting 25 into 10, 20, 30, 40 would leave 10, 20, 25, 30
        // and carry 40 to the front of the next page. The last entry is saved before the shift
        // overwrites it.
        Entry out = e[kEntriesPerPage - 1];
        std::move_backward(e + pos, e + kEntriesPerPage - 1, e + kEntriesPerPage);
        e[pos] = carry;
        if (pos == 0)
            fPageFirst[page] = carry.recNum;
        carry = out;
        pos = 0;
        // The last page was full as well, so the carried entry opens a new page; the Full check
        // above made sure one is reserved.
        if (page + 1 == fPageCount) {
            StartPage(fPageCount);
            fPageFirst.resize(fPageCount);
            fPageFirst.push_back(carry.recNum);
            ++fPageCount;
            PageAt(fPageCount - 1)[0] = carry;
            fEntriesInLastPage = 1;
            break;
        }
        ++page;
    }
    ++fHitCount;
    fStepMapStale = true;
}

void TRTERetrievalResults::Reset(bool fillWithOnes, bool keepBit15) {
    const uint16_t fill = fillWithOnes ? 0xFFFF : 0;
    // Filling with ones must reach each record, so the set is completed first. Clearing need not,
    // since entries added later start with an empty set anyway.
    if (fillWithOnes)
        Complete();
    ForEachHeld([&](uint32_t, uint16_t &steps) {
        // Filling with ones while keeping bit 15 turns 0x0004 into 0x7FFF and 0x8004 into 0xFFFF;
        // clearing while keeping it turns 0x8004 into 0x8000.
        steps = keepBit15 ? uint16_t((fill & 0x7FFF) | (steps & 0x8000)) : fill;
        return 0;
    });
    ClearStepCounters();
    fStepMapStale = true;
    SelectPage(fPageCount - 1);
}

void TRTERetrievalResults::ClearStepCounters() {
    std::fill(fStepCounts.begin(), fStepCounts.end(), 0);
}

// Counters are stored from index 0 for step 1, while the step bits use the step number itself.
// Steps outside the range are ignored.
void TRTERetrievalResults::AddToStepCounter(int step, uint32_t n) {
    if (step >= 1 && step <= kSteps)
        fStepCounts[size_t(step - 1)] += n;
}

void TRTERetrievalResults::SetStepCounter(int step, uint32_t n) {
    if (step >= 1 && step <= kSteps)
        fStepCounts[size_t(step - 1)] = n;
}

int TRTERetrievalResults::GetStepHitCount(int step, uint32_t &count) const {
    count = step >= 1 && step <= kSteps ? fStepCounts[size_t(step - 1)] : 0;
    return 0;
}

int TRTERetrievalResults::GetCurrentStepHitCount(uint32_t &count) const {
    count = 0;
    if (fCurrentStep > 0)
        GetStepHitCount(fCurrentStep, count);
    return 0;
}

// Notes for each page how many hits of the current step lie before it. Pages with 3, 0 and 2 hits
// give 0, 3, 3. A step that is not valid leaves zeros.
void TRTERetrievalResults::BuildStepMap() {
    fStepBefore.assign(fPageCount, 0);
    if (ValidStep(fCurrentStep)) {
        const uint16_t bit = uint16_t(1u << fCurrentStep);
        uint32_t seen = 0;
        for (uint32_t p = 0; p < fPageCount; ++p) {
            fStepBefore[p] = seen;
            Entry *e = PageAt(p);
            const uint32_t n = p + 1 == fPageCount ? fEntriesInLastPage : kEntriesPerPage;
            for (uint32_t i = 0; e && i < n; ++i)
                if (e[i].steps & bit)
                    ++seen;
        }
    }
    fStepMapStale = false;
}

int TRTERetrievalResults::SetCurrentStep(int step) {
    // Setting the same step again costs nothing unless entries or bits have changed since the last
    // build.
    if (step == fCurrentStep && !fStepMapStale)
        return 0;
    fCurrentStep = step;
    BuildStepMap();
    return 0;
}

int TRTERetrievalResults::GetStepHit(uint32_t n, uint32_t &recNum) {
    if (fCurrentStep > fLineCount && fCurrentStep > 0)
        return rte::kNoSuchLine;
    if (!ValidStep(fCurrentStep))
        return rte::kPastLastEntry;
    if (fStepMapStale)
        BuildStepMap();
    if (fHitCount == 0)
        return rte::kRecordNotPresent;
    // n counts from 0. Picks the last page with no more than n hits before it, which also passes
    // over pages without hits: with 0, 3, 3 in the index, hit 3 is looked for on page 2 and hit 2
    // on page 0.
    auto it = std::upper_bound(fStepBefore.begin(), fStepBefore.end(), n);
    uint32_t page = it == fStepBefore.begin() ? 0 : uint32_t(it - fStepBefore.begin() - 1);
    uint32_t seen = fStepBefore[page];
    const uint16_t bit = uint16_t(1u << fCurrentStep);
    // Uses the shared cursor, so a walk in progress loses its place; on success the cursor stands
    // on the hit found.
    fCurPage = page;
    fCurIndex = -1;
    uint16_t *steps = nullptr;
    for (int rc = GetNext(recNum, steps); rc == 0; rc = GetNext(recNum, steps)) {
        if (*steps & bit) {
            if (seen == n)
                return 0;
            ++seen;
        }
    }
    return rte::kPastLastEntry;
}

int TRTERetrievalResults::GetHit(uint32_t n, uint32_t &recNum) {
    Complete();
    if (n >= fHitCount)
        return rte::kHitPastEnd;
    // Plain division finds the entry because each page before the last is full. The walk's cursor
    // is left where it is.
    const uint32_t page = n / kEntriesPerPage;
    if (!SelectPage(page))
        return rte::kHitPastEnd;
    recNum = fCurrent[n % kEntriesPerPage].recNum;
    return 0;
}

// Counts from the step bits themselves and leaves the stored step counter as it is.
int TRTERetrievalResults::CountStepHits(int step, uint32_t &count) {
    count = 0;
    if (!ValidStep(step))
        return 0;
    const uint16_t bit = uint16_t(1u << step);
    ForEachHeld([&](uint32_t, uint16_t &steps) {
        if (steps & bit)
            ++count;
        return 0;
    });
    return 0;
}

int TRTERetrievalResults::MarkHitsFrom(int step, uint32_t firstRecNum) {
    if (!ValidStep(step))
        return rte::kNoSuchLine;
    const uint16_t bit = uint16_t(1u << step);
    uint32_t marked = 0;
    ForEachEntry([&](uint32_t n, uint16_t &steps) {
        // Compares record numbers, not positions: starting at 50 with records 10, 50 and 60 marks
        // two entries and sets the counter to 2. Entries below the start are left unchanged.
        if (n >= firstRecNum) {
            steps |= bit;
            ++marked;
        }
        return 0;
    });
    SetStepCounter(step, marked);
    return 0;
}
