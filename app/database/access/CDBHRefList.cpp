// The marked and ordered reference list: the mark set of database order, the entry
// array of a materialized list, its fills from the database, its sorts by display text
// and by mark, the progress display of long work and deferred removal.
#include "database/access/CDBHRefList.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include "database/model/TDBMBracket.h"

namespace {

// No display until the program installs one (the sort-progress dialog, installed by
// InstallSortProgressDialog at start-up): the wait cursor stands in.
std::unique_ptr<CDBHProgress> NoProgressDisplay(const std::string &) {
    return nullptr;
}

CDBHProgressFactory &ProgressFactory() {
    static CDBHProgressFactory factory = NoProgressDisplay;
    return factory;
}

int gWaitCursorDepth = 0;

constexpr const char *kSortingText = "Sorting the Reference List...";

} // namespace

void SetRefListProgressFactory(CDBHProgressFactory factory) {
    if (factory)
        ProgressFactory() = std::move(factory);
    else
        ProgressFactory() = NoProgressDisplay;
}

int GetRefListWaitCursorDepth() {
    return gWaitCursorDepth;
}

// ---- CMarkedList ----

int CMarkedList::GetCount(int marked) const {
    const int size = static_cast<int>(fSet.size());
    if ((fPolarity == 1 && marked) || (fPolarity == 0 && !marked))
        return size;
    TDBMDataBase *db = fDatabase ? *fDatabase : nullptr;
    const int total = db ? static_cast<int>(db->GetRecordCount()) : 0;
    return total - size;
}

int CMarkedList::IsMarked(uint32_t recNum) const {
    const bool in = fSet.count(recNum) != 0;
    return fPolarity == 1 ? in : !in;
}

int CMarkedList::SetMark(uint32_t recNum, int mark) {
    // Absence means "unmarked" with polarity 1 and "marked" with polarity 0.
    const bool absenceMeans = fPolarity == 0;
    if ((mark != 0) != absenceMeans)
        fSet.insert(recNum);
    else
        fSet.erase(recNum);
    return 0;
}

// ---- CEnhancedRefList ----

CEnhancedRefList::CEnhancedRefList(TDBMDataBase **database) : fDatabase(database), fMarks(database) {
    if (Db())
        Db()->ApplySortOrder(fSpec.data());
}

CEnhancedRefList::~CEnhancedRefList() {
    if (fProgress) {
        fProgress.reset();
    }
}

void CEnhancedRefList::Reset() {
    fCount = 0;
    fEntries.clear();
    fCancelled = fMaterialized = fInterrupted = fComplete = 0;
    fCursor = 0;
    fMarkedCount = 0;
    fHoles = 0;
}

void CEnhancedRefList::GrowStore(int capacity) {
    fStoreCapacity = capacity;
    fEntries.reserve(static_cast<size_t>(capacity));
}

void CEnhancedRefList::ReserveForCount(int n, const int32_t *sortOrder) {
    const int need = (std::max(n, 0) / kStoreStep) * kStoreStep + kStoreStep;
    if (fStoreCapacity == 0 || n >= fStoreCapacity)
        GrowStore(need);
    Reset();
    if (Db())
        SetSortSpec(sortOrder);
}

int CEnhancedRefList::SetSortSpec(const int32_t *sortOrder) {
    if (sortOrder)
        std::copy(sortOrder, sortOrder + 6, fSpec.begin());
    if (Db())
        Db()->ApplySortOrder(fSpec.data());
    return 0;
}

bool CEnhancedRefList::PollCancel() {
    if (!fCancelled && fProgress && fProgress->CheckCancel())
        fCancelled = 1;
    return Stopped();
}

int CEnhancedRefList::AddRecord(uint32_t recNum, int mark, int withText) {
    fComplete = 0;
    if (fCount >= fStoreCapacity)
        GrowStore(fStoreCapacity + kStoreStep);
    Entry e;
    e.recNum = recNum;
    e.mark = mark ? 1 : 0;
    if (withText && Db())
        Db()->GetListLine(recNum, e.line.data());
    fEntries.push_back(e);
    ++fCount;
    if (e.mark)
        ++fMarkedCount;
    int answer = 1;
    if (Stopped())
        answer = 0;
    else if (fProgress && fProgress->CheckCancel()) {
        fCancelled = 1;
        answer = 0;
    }
    fMaterialized = answer;
    return answer;
}

int CEnhancedRefList::RemoveRecord(uint32_t recNum) {
    if (!fMaterialized) {
        fMarks.Remove(recNum);
        return 1;
    }
    fInterrupted = 1;
    int pos = 0;
    if (FindPos(recNum, pos) != 0)
        return 1;
    Entry &e = fEntries[static_cast<size_t>(pos)];
    if (e.mark)
        --fMarkedCount;
    if (fDeferred) {
        e.recNum = 0;
        e.mark = 0;
        fHoles = 1;
    } else {
        fEntries.erase(fEntries.begin() + pos);
        --fCount;
    }
    return 1;
}

int CEnhancedRefList::FindPos(uint32_t recNum, int &position) const {
    for (int i = 0; i < fCount; ++i)
        if (fEntries[static_cast<size_t>(i)].recNum == recNum) {
            position = i;
            return 0;
        }
    position = fCount;
    return -1;
}

int CEnhancedRefList::RefreshEntryText(uint32_t recNum) {
    int pos = 0;
    if (FindPos(recNum, pos) == 0 && Db())
        Db()->GetListLine(recNum, fEntries[static_cast<size_t>(pos)].line.data());
    return 1;
}

int CEnhancedRefList::GetRecNum(int position, int *recNum) {
    if (fMaterialized) {
        if (position < 0 || position >= fCount)
            return -1;
        if (recNum)
            *recNum = static_cast<int>(fEntries[static_cast<size_t>(position)].recNum);
        return 0;
    }
    if (!Db() || position < 0)
        return -1;
    TDBMRecNum rec;
    const int code = Db()->GetRecNumAtPosition(static_cast<uint32_t>(position), rec, 1);
    if (code == 0 && recNum)
        *recNum = static_cast<int>(rec.Get());
    return code;
}

int CEnhancedRefList::GetMarkedCount(int marked) const {
    if (fMaterialized)
        return marked ? fMarkedCount : fCount - fMarkedCount;
    return fMarks.GetCount(marked);
}

int CEnhancedRefList::IsMarkedAt(int position) {
    if (fMaterialized)
        return position >= 0 && position < fCount ? fEntries[static_cast<size_t>(position)].mark : 0;
    int rec = 0;
    if (GetRecNum(position, &rec) != 0 || rec == 0)
        return 0;
    return fMarks.IsMarked(static_cast<uint32_t>(rec));
}

int CEnhancedRefList::SetMarkAt(int position, int mark) {
    if (fMaterialized) {
        if (position < 0 || position >= fCount)
            return -1;
        Entry &e = fEntries[static_cast<size_t>(position)];
        const int now = mark ? 1 : 0;
        fMarkedCount += now - e.mark;
        e.mark = now;
        return 0;
    }
    int rec = 0;
    const int code = GetRecNum(position, &rec);
    if (code != 0)
        return code;
    return fMarks.SetMark(static_cast<uint32_t>(rec), mark);
}

int CEnhancedRefList::MarkAll(int mark) {
    if (fMaterialized) {
        for (int i = 0; i < fCount; ++i)
            fEntries[static_cast<size_t>(i)].mark = mark ? 1 : 0;
        fMarkedCount = mark ? fCount : 0;
        return 0;
    }
    fMarks.SetPolarity(mark ? 0 : 1);
    fMarks.Clear();
    return 0;
}

int CEnhancedRefList::FindInEntries(int from, int &position, int wanted) {
    for (int i = from; i < fCount; ++i)
        if (fEntries[static_cast<size_t>(i)].mark == wanted) {
            position = i;
            fCursor = i + 1;
            return 0;
        }
    return -1;
}

int CEnhancedRefList::FindFirst(int &position, int wanted) {
    wanted = wanted ? 1 : 0;
    if (fMaterialized)
        return FindInEntries(0, position, wanted);
    TDBMDataBase *db = Db();
    if (!db || fMarks.GetCount(wanted) <= 0)
        return -1;
    fCursor = 0;
    TDBMReadBracket read(*db);
    if (!read.IsOpen())
        return -1;
    TDBMRecNum rec;
    int pos = 0;
    for (int code = db->GetFirstRecNum(rec, 1); code == 0; code = db->GetNextRecNum(rec, 1), ++pos) {
        if (fMarks.IsMarked(rec.Get()) == wanted) {
            position = pos;
            fCursor = pos;
            fLastFound = rec;
            return 0;
        }
    }
    return -1;
}

int CEnhancedRefList::FindNext(int &position, int wanted) {
    wanted = wanted ? 1 : 0;
    if (fMaterialized)
        return FindInEntries(std::max(fCursor, 0), position, wanted);
    TDBMDataBase *db = Db();
    if (!db)
        return -1;
    for (int pos = fCursor;; ++pos) {
        TDBMRecNum rec;
        if (db->GetRecNumAtPosition(static_cast<uint32_t>(pos), rec, 1) != 0 || rec.Get() == 0)
            return -1;
        if (rec.Get() == fLastFound.Get())
            continue;
        if (fMarks.IsMarked(rec.Get()) == wanted) {
            position = pos;
            fCursor = pos;
            fLastFound = rec;
            return 0;
        }
    }
}

int CEnhancedRefList::FindFirstRecNum(int &recNum, int wanted) {
    int pos = 0;
    if (FindFirst(pos, wanted) != 0)
        return -1;
    return GetRecNum(pos, &recNum);
}

int CEnhancedRefList::FindNextRecNum(int &recNum, int wanted) {
    int pos = 0;
    if (FindNext(pos, wanted) != 0)
        return -1;
    return GetRecNum(pos, &recNum);
}

int CEnhancedRefList::Rebuild(const int32_t *sortOrder, int withProgress) {
    const int previous = withProgress ? BeginProgress() : 0;
    TDBMDataBase *db = Db();
    const int total = db ? static_cast<int>(db->GetRecordCount()) : 0;
    fMarkedCount = 0;
    ReserveForCount(total, sortOrder); // clears the flags of the long operations
    TDBMRecNum probe;
    const bool positional = db && db->GetRecNumAtPosition(0, probe, 1) != TDBMDataBase::kNotSupported;
    std::optional<TDBMReadBracket> read;
    if (db)
        read.emplace(*db);
    if (read && read->IsOpen()) {
        TDBMRecNum rec;
        // A database without positions (the all-databases view) is walked in its order.
        int walk = positional ? 0 : db->GetFirstRecNum(rec, 1);
        for (int pos = 0; pos < total && walk == 0; ++pos) {
            if (pos > 0 && pos % kBracketBatch == 0) {
                read.reset(); // lets writers in between batches
                read.emplace(*db);
                if (!read->IsOpen())
                    break;
            }
            if (positional) {
                if (db->GetRecNumAtPosition(static_cast<uint32_t>(pos), rec, 1) != 0 || rec.Get() == 0)
                    continue;
            } else if (pos > 0 && (walk = db->GetNextRecNum(rec, 1)) != 0) {
                break;
            }
            if (!AddRecord(rec.Get(), fMarks.IsMarked(rec.Get()), 1))
                break;
        }
    }
    read.reset();
    if (fMaterialized) {
        fMarks.SetPolarity(1);
        fMarks.Clear();
    }
    if (withProgress)
        EndProgress(previous);
    if (!fInterrupted && !fCancelled) {
        fComplete = 1;
        return 0;
    }
    Reset();
    return 1;
}

int CEnhancedRefList::Resort(const int32_t *sortOrder) {
    TDBMDataBase *db = Db();
    if (sortOrder && db)
        db->ApplySortOrder(sortOrder);
    fCancelled = fInterrupted = 0;
    if (db) {
        std::optional<TDBMReadBracket> read(std::in_place, *db);
        for (int i = 0; read->IsOpen() && i < fCount && !Stopped(); ++i) {
            if (i > 0 && i % kBracketBatch == 0) {
                read.reset(); // lets writers in between batches
                read.emplace(*db);
                if (!read->IsOpen())
                    return 1;
            }
            Entry &e = fEntries[static_cast<size_t>(i)];
            db->GetListLine(e.recNum, e.line.data());
            PollCancel();
        }
    }
    if (fCancelled)
        return 1;
    SortByText();
    return 0;
}

template <class Less> void CEnhancedRefList::QuickSort(int low, int high, const Less &less) {
    while (low < high) {
        if (PollCancel())
            return;
        const Entry pivot = fEntries[static_cast<size_t>((low + high) / 2)];
        int i = low, j = high;
        while (i <= j) {
            while (less(fEntries[static_cast<size_t>(i)], pivot))
                ++i;
            while (less(pivot, fEntries[static_cast<size_t>(j)]))
                --j;
            if (i <= j) {
                std::swap(fEntries[static_cast<size_t>(i)], fEntries[static_cast<size_t>(j)]);
                ++i;
                --j;
            }
        }
        // Recurse into the smaller part so that the depth stays logarithmic.
        if (j - low < high - i) {
            if (low < j)
                QuickSort(low, j, less);
            low = i;
        } else {
            if (i < high)
                QuickSort(i, high, less);
            high = j;
        }
    }
}

void CEnhancedRefList::AfterSortClear() {
    if (fComplete && fInterrupted)
        Reset();
}

int CEnhancedRefList::SortByText() {
    if (fCount < 2)
        return 0;
    fCancelled = 0;
    QuickSort(0, fCount - 1, [](const Entry &a, const Entry &b) {
        return std::memcmp(a.line.data(), b.line.data(), kLineSize) < 0;
    });
    AfterSortClear();
    return 0;
}

int CEnhancedRefList::SortByMarks() {
    if (fCount < 2)
        return 0;
    fMarkOrder = !fMarkOrder;
    const bool invert = fMarkOrder != 0;
    auto key = [invert](const Entry &e) { return invert ? (e.mark ? 0 : 1) : e.mark; };
    fCancelled = 0;
    QuickSort(0, fCount - 1, [&key](const Entry &a, const Entry &b) {
        const int ka = key(a), kb = key(b);
        if (ka != kb)
            return ka < kb;
        return std::memcmp(a.line.data(), b.line.data(), kLineSize) < 0;
    });
    AfterSortClear();
    return 0;
}

int CEnhancedRefList::SortMarkedFirst() {
    fCancelled = fInterrupted = 0;
    if (GetMarkedCount(1) > 0)
        SortByMarks();
    return 0;
}

int CEnhancedRefList::BeginProgress() {
    const int previous = fProgress != nullptr;
    if (previous || (HasStore() && fMaterialized && fCount <= kQuietLimit)) {
        ++gWaitCursorDepth;
        return previous;
    }
    fProgress = ProgressFactory()(kSortingText);
    if (!fProgress)
        ++gWaitCursorDepth; // nothing to show: the wait cursor stands in
    return 0;
}

void CEnhancedRefList::EndProgress(int previous) {
    if (previous) {
        if (gWaitCursorDepth > 0)
            --gWaitCursorDepth;
        return;
    }
    if (fProgress)
        fProgress.reset();
    else if (gWaitCursorDepth > 0)
        --gWaitCursorDepth;
}

int CEnhancedRefList::BeginDeferredRemoval() {
    if (fDeferred)
        return 1;
    fDeferred = 1;
    return 0;
}

int CEnhancedRefList::EndDeferredRemoval() {
    if (!fDeferred)
        return 0;
    fDeferred = 0;
    if (fHoles) {
        fEntries.erase(
            std::remove_if(fEntries.begin(), fEntries.end(), [](const Entry &e) { return e.recNum == 0; }),
            fEntries.end());
        fCount = static_cast<int>(fEntries.size());
    }
    fHoles = 0;
    return 1;
}
