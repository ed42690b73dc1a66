// The marked and ordered reference list that a reference-list window shows for one id.
// In database order the list stores nothing per reference (positions are the database's
// sort positions, marks live in a CMarkedList set); materialized it holds an explicit
// array of entries (record number, mark, display line) that can be sorted by text or by
// mark. Long work shows a cancellable progress display and is interrupted by a removal.
//
// Contract:
// - The list reads the owner's engine database through a pointer to the owner's pointer,
//   so it always works on the database the owner holds now (which may be null).
// - Operations answer the codes listed at each; positions beyond the list answer -1
//   (GetRecNum, SetMarkAt) or 0 (IsMarkedAt).
// - User-interface thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "database/model/TDBMDataBase.h"

// A progress display a long list operation polls; the sort-progress dialog is one.
class CDBHProgress {
public:
    virtual ~CDBHProgress() = default;
    // True once the user asked to cancel.
    virtual bool CheckCancel() = 0;
};

// Makes the progress display of a list (text "Sorting the Reference List..."); null when
// none can be shown (the wait cursor stands in). The default shows none; the program
// installs the sort-progress dialog (InstallSortProgressDialog) at start-up.
using CDBHProgressFactory = std::function<std::unique_ptr<CDBHProgress>(const std::string &text)>;
void SetRefListProgressFactory(CDBHProgressFactory factory);
// The wait cursor the lists show for short work: a nesting count.
int GetRefListWaitCursorDepth();

// Sort order: three pairs of field number and ascending flag.
using CDBHSortSpec = std::array<int32_t, 6>;
inline constexpr CDBHSortSpec kDefaultSortSpec = {4, 1, 3, 1, 5, 1};

// The marks of a list in database order: a set of record numbers with a polarity.
class CMarkedList {
public:
    explicit CMarkedList(TDBMDataBase **database) : fDatabase(database) {}
    virtual ~CMarkedList() = default;

    int GetCount(int marked) const;
    int IsMarked(uint32_t recNum) const;
    int SetMark(uint32_t recNum, int mark);
    void SetPolarity(int polarity) { fPolarity = polarity; }
    int GetPolarity() const { return fPolarity; }
    void Clear() { fSet.clear(); }
    void Remove(uint32_t recNum) { fSet.erase(recNum); }
    size_t SetSize() const { return fSet.size(); }

private:
    int fPolarity = 1;
    std::unordered_set<uint32_t> fSet;
    TDBMDataBase **fDatabase;
};

class CEnhancedRefList {
public:
    static constexpr int kStoreStep = 1000;
    static constexpr int kBracketBatch = 150;
    static constexpr int kQuietLimit = 300;
    static constexpr int kLineSize = TDBMDataBase::kListLineSize;

    struct Entry {
        uint32_t recNum = 0;
        int32_t mark = 0;
        std::array<char, kLineSize> line{};
    };

    CEnhancedRefList() : fMarks(&fNoDatabase) {}
    explicit CEnhancedRefList(TDBMDataBase **database);
    virtual ~CEnhancedRefList();
    CEnhancedRefList(const CEnhancedRefList &) = delete;
    CEnhancedRefList &operator=(const CEnhancedRefList &) = delete;

    void Reset();
    void ReserveForCount(int n, const int32_t *sortOrder);
    int SetSortSpec(const int32_t *sortOrder);
    const CDBHSortSpec &GetSortOrder() const { return fSpec; }
    // Appends an entry; 0 when the work was cancelled or interrupted (the entry is kept).
    int AddRecord(uint32_t recNum, int mark, int withText);
    // Removes a record from the list (or from the mark set in database order). Answers 1.
    int RemoveRecord(uint32_t recNum);
    int FindPos(uint32_t recNum, int &position) const;
    int RefreshEntryText(uint32_t recNum);
    int GetRecNum(int position, int *recNum);
    int GetMarkedCount(int marked) const;
    int IsMarkedAt(int position);
    int SetMarkAt(int position, int mark);
    int MarkAll(int mark);
    int FindFirst(int &position, int wanted);
    int FindNext(int &position, int wanted);
    int FindFirstRecNum(int &recNum, int wanted);
    int FindNextRecNum(int &recNum, int wanted);
    // Fills the list from the database in its sort order. 0 when complete, 1 when
    // cancelled or interrupted (the list is then empty and in database order).
    int Rebuild(const int32_t *sortOrder, int withProgress);
    // Refreshes every display line and sorts by text. 0, or 1 when cancelled.
    int Resort(const int32_t *sortOrder);
    int SortByText();
    int SortByMarks();
    int SortMarkedFirst();
    // Shows the wait cursor or the progress display; answers whether one was shown already.
    int BeginProgress();
    void EndProgress(int previous);
    int BeginDeferredRemoval();
    int EndDeferredRemoval();

    int IsMaterialized() const { return fMaterialized; }
    int GetCount() const { return fCount; }
    int HasStore() const { return fStoreCapacity > 0; }
    int GetStoreCapacity() const { return fStoreCapacity; }
    const Entry &GetEntry(int i) const { return fEntries[static_cast<size_t>(i)]; }
    int IsComplete() const { return fComplete; }
    int IsCancelled() const { return fCancelled; }
    int IsInterrupted() const { return fInterrupted; }
    bool IsProgressShown() const { return fProgress != nullptr; }
    CMarkedList &Marks() { return fMarks; }

private:
    // The first materialized entry from `from` on whose mark is `wanted`; the cursor moves past it.
    int FindInEntries(int from, int &position, int wanted);
    TDBMDataBase *Db() const { return fDatabase ? *fDatabase : nullptr; }
    void GrowStore(int capacity);
    bool PollCancel();
    bool Stopped() const { return fCancelled || fInterrupted; }
    template <class Less> void QuickSort(int low, int high, const Less &less);
    void AfterSortClear();

    TDBMDataBase *fNoDatabase = nullptr;
    TDBMDataBase **fDatabase = &fNoDatabase;
    int fCount = 0;
    std::vector<Entry> fEntries;
    int fStoreCapacity = 0;
    CDBHSortSpec fSpec = kDefaultSortSpec;
    CMarkedList fMarks;
    std::unique_ptr<CDBHProgress> fProgress;
    int fCancelled = 0;
    int fMaterialized = 0;
    int fInterrupted = 0;
    int fComplete = 0;
    int fCursor = 0;
    int fMarkedCount = 0;
    int fHoles = 0;
    int fDeferred = 0;
    int fMarkOrder = 0;
    TDBMRecNum fLastFound;
};
