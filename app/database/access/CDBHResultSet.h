// Result-set handles: the retrieval results (id 255) and the duplicate-check results
// (id 253) shown like a database. CDBHResultSet holds the result set of the searches run
// for it (TRTERetrievalResults: every record of the bound database with the 16-bit set of
// steps that found it) and the cancel flag that a running search polls; the retrieval
// engine drives its searches on these. CDBHRetrieval adds the reference list that it
// fills from the hits of the current step, so that windows can sort, mark and page
// through the results like any other list.
//
// Contract:
// - Hit walks answer 0 for a hit, kEmpty (10046) when the set has no entries, kEnd
//   (10006) after the last hit. Steps are 0..15.
// - The database the results belong to is not owned; the handle owns its result set
//   and its list.
// - User-interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "database/access/CDBHRefList.h"
#include "database/access/TRTERetrievalResults.h"

class CDBHResultSet {
public:
    static constexpr int kEmpty = 10046;
    static constexpr int kEnd = 10006;
    static constexpr int kSteps = 16;

    CDBHResultSet(std::string name, int kind);
    virtual ~CDBHResultSet();
    CDBHResultSet(const CDBHResultSet &) = delete;
    CDBHResultSet &operator=(const CDBHResultSet &) = delete;

    // Binds the handle and its result set to a database (the result set is refilled).
    virtual void SetDatabase(TDBMDataBase *db);
    TDBMDataBase *GetDatabase() const { return fDatabase; }
    virtual void SetCurrentStep(int step);
    int GetCurrentStep() const { return fResults->GetCurrentStep(); }
    // The record number at a position of the current step's hits.
    virtual int FindHitPosition(int position, int *recNum);
    virtual int GetStepHitCount(int step, int *count);
    // The hit count of the last step that has hits; 0 when there is none.
    virtual int GetLastStepHitCount(int *count);
    int GetFirstInSet(int &recNum, int step);
    int GetNextInSet(int &recNum, int step);
    // Makes a record a hit of the current step (an entry is added when it has none).
    void AddHit(uint32_t recNum);
    // Clears every step set.
    void ClearHits();
    TRTERetrievalResults &GetResults() { return *fResults; }
    // While set, a search running on these results stops at its next check.
    void SetCancel(int flag) { fCancel = flag; }
    int IsCancelled() const { return fCancel; }
    const std::string &GetName() const { return fName; }
    int GetKind() const { return fKind; }

protected:
    TDBMDataBase *fDatabase = nullptr;

private:
    std::string fName;
    int fKind;
    int fCancel = 0;
    std::unique_ptr<TRTERetrievalResults> fResults;
};

class CDBHRetrieval : public CDBHResultSet {
public:
    CDBHRetrieval(std::string name, int kind = 1);
    ~CDBHRetrieval() override;

    void SetDbId(uint16_t id) { fDbId = id; }
    uint16_t GetDbId() const { return fDbId; }
    CEnhancedRefList *GetRefList() const { return fList.get(); }
    // Answers false: the results are not a database of their own.
    virtual int IsDatabaseLike() const { return 0; }
    // The record number at a list position: from the list while it is materialized,
    // else from the hits of the current step.
    virtual int GetRecNumAtPos(int position, int *recNum);
    // Fills the list from the step's hits. 0 when complete, -1 when cancelled or
    // interrupted (the list is then empty and in database order).
    virtual int Refresh(int step);
    virtual int GetListRecNum(int position, int *recNum);
    virtual int Resort(const int32_t *sortOrder);
    virtual int SortMarkedFirst();
    virtual int SetSortSpec(const int32_t *sortOrder);
    // Forgets the database (after it was closed): the list empties, hits stay.
    void Unbind();

protected:
    // 1 when every hit was added, 0 when cancelled or interrupted.
    int FillFromResults();

private:
    uint16_t fDbId = 0xFFFF;
    std::unique_ptr<CEnhancedRefList> fList;
};

// Loads the program's duplicate-check field settings; the maintenance subsystem
// installs the real loader.
using CDBHDupSettingsLoader = std::function<void()>;
void SetDupCheckSettingsLoader(CDBHDupSettingsLoader loader);

class CDBHDupCheckRet : public CDBHRetrieval {
public:
    explicit CDBHDupCheckRet(std::string name);
};
