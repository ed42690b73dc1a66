// TZorlSorter: the sort order of a native database: the Canon sort keys and QuickSort
// entries kept for every reference, the list lines and sort-key texts of the view order,
// record counts, positions and walks in sort and record-number order, and the rebuild of the
// Canon member.
//
// Contract: the operations answer 0 or a code as the database's do (12030..12032 sort
// entries, 12022 no record at a position, 11069 an index a walk finds out of order); each
// runs inside a bracket of the database's transaction handler. User-interface thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "database/model/TDBMReference.h"
#include "database/native/TZorlFileTable.h"

class TZorlDBContext;
class TZorlKeySet;
class TZorlReferenceSource;

class TZorlSorter {
public:
    TZorlSorter(TZorlDBContext &database, const TZorlFileTable &files, TZorlKeySet &keys,
                TZorlReferenceSource &references);

    // ---- sort entries ----
    // The sort key of a reference into the key buffer (703 bytes); answers its length.
    int BuildSortKey(const TDBMReference &ref, int forListLine);
    const uint8_t *KeyBuffer() const { return fKeyBuffer; }
    int AddSortEntry(const TDBMReference &ref) { return EditSortEntry(ref, true); }
    int DeleteSortEntry(const TDBMReference &ref) { return EditSortEntry(ref, false); }
    int EditSortEntry(const TDBMReference &ref, bool add);
    // True when the reference's Canon entry is there as its fields give it now.
    bool HasSortEntry(const TDBMReference &ref);
    int AddQuickSortEntry(const TDBMReference &ref);
    int DeleteQuickSortEntry(const TDBMReference &ref);
    bool LoadQuickSortEntry(uint32_t recNum);

    // ---- view order and list lines ----
    void ApplySortOrder(const int32_t *order);
    char *GetListLine(uint32_t recNum, char *line);
    void SetSortKeyOptions(int32_t authorLimit, int32_t authorsUsed);
    TDBMString &GetSortKeyText(uint32_t recNum, TDBMString &out);

    // ---- counts, positions and walks ----
    uint32_t GetRecordCount();
    // Forgets the sort-order position and the term lists' positions.
    void ForgetCursor();
    void SeekSortPosition(int position, TDBMRecNum &out);
    int GetRecNumAtPosition(uint32_t position, TDBMRecNum &rec, int inSortOrder);
    int GetFirstRecNum(TDBMRecNum &rec, int inSortOrder);
    int GetNextRecNum(TDBMRecNum &rec, int inSortOrder);
    int GetAllRecNums(std::vector<uint32_t> &recs);

    // Makes the Canon member anew from every reference (collected first by record number);
    // counts the references whose entry could not be made in `failures`. `progress` (may be
    // null) is called every 100 references; a non-zero answer sets `cancelled`, and the walk
    // still finishes, so the order stays whole. Answers 0 or the engine's code.
    int RebuildCanon(int (*progress)(void *context, long done), void *context, int &failures,
                     bool &cancelled);

private:
    TZorlDBContext &fDb;
    const TZorlFileTable &fFiles;
    TZorlKeySet &fKeys;
    TZorlReferenceSource &fReferences;

    int32_t fViewSpec[6] = {};
    int fProducers[3] = {};
    bool fSlowLines = false;
    TDBMRefRequest fViewRequest;
    TDBMRefRequest fSortTextRequest;
    int fAuthorLimit = 255;
    int fAuthorsUsed = 255;
    bool fTitleWanted = false;
    uint8_t fKeyBuffer[704] = {};
    uint8_t fQuickEntry[256] = {};
    int32_t fSequentialPos = 0;
    int32_t fCursorPos = -1;
    uint8_t fCursorKey[256] = {};
    uint32_t fCursorRec = 0;
    // The walk of GetFirstRecNum/GetNextRecNum: the last key (sort order) or record number
    // (record-number order) handed out, and the steps made since the first.
    uint8_t fWalkKey[256] = {};
    uint32_t fWalkRec = 0;
    uint32_t fWalkSteps = 0;
    uint32_t fWalkStamp = 0;
    bool fWalkValid = false;
};
