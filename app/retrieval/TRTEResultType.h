// TRTEResultType: the retrieval driver, through which every caller runs a search: bind a
// database, add lines to the parameter tree, build the tasks, execute, then read the hits
// of the last line. BuildTasks turns the lines into tasks (TRTETasks.h): one scan of the
// records for the lines that no term index answers when any of them is an OR line, one
// index task per indexed line, one scan of the operand hits per other AND or NOT line.
// Execute runs them and combines the lines in line order with their operand lines.
// A driver in duplicate-check mode (rte::kModeDupCheck) compares texts by similarity,
// skips records already reported and reports the first record matching the last line
// (ExecuteWithCount).
//
// Contract: engine codes of RTECodes.h; rte::kCancelled when the cancel check says so
// (asked at most every 101 ms while a search runs; the message pump runs at every check).
// The driver owns its tasks and its result set, or uses the one of a result-set handle it
// is built on. Records that cannot be read during a scan are skipped and counted
// (GetUnreadable). User-interface thread only.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "TRTEParameters.h"
#include "TRTETasks.h"
#include "TRTEUIInformation.h"
#include "database/access/TRTERetrievalResults.h"

class TDBMDataBase;
class TDBMReference;
class CDBHResultSet;

class TRTEResultType {
public:
    static constexpr int kSteps = 16;

    explicit TRTEResultType(int mode = rte::kModeRetrieval);
    // A driver on a result-set handle's results and cancel flag.
    explicit TRTEResultType(CDBHResultSet &handle);
    virtual ~TRTEResultType();

    int SetDatabase(TDBMDataBase *database);
    TDBMDataBase *GetDatabase() const { return fDatabase; }
    TRTERetrievalParamType &Params() { return fParams; }
    TRTERetrievalResults &Results() { return *fResults; }

    int GetMode() const { return fMode; }

    // Turns the lines into tasks: 0, or rte::kTooManySearchInfos when the lines that share
    // one scan need more search infos than a task holds. Execute builds them again.
    int BuildTasks();
    const TRTETaskProcessType &Tasks() const { return fTasks; }
    int Execute();
    // Duplicate check: runs the tasks while each finds at least `minimum` records (1 when
    // one does not), combines, and gives the records matching the last line in `count`.
    // With `restart` 0 the records reported by earlier runs stay reported.
    int ExecuteWithCount(int restart, uint32_t &count, uint32_t minimum);

    virtual bool IsCancelled();
    void SetCancelCheck(std::function<bool()> check) { fCancelCheck = std::move(check); }
    // Called at every check of a running search so that a window can handle its waiting
    // messages (its cancel button among them).
    void SetMessagePump(std::function<void()> pump) { fPump = std::move(pump); }
    // What the running (or last) search shows: progress of a scan or the current term.
    const TRTEUIInformation &Progress() const { return fProgress; }

    int SetCurrentStep(int step) { return fResults->SetCurrentStep(step); }
    int GetStepHit(uint32_t n, uint32_t &recNum) { return fResults->GetStepHit(n, recNum); }
    int GetHit(uint32_t n, uint32_t &recNum) { return fResults->GetHit(n, recNum); }
    int GetStepHitCount(int step, uint32_t &count) { return fResults->GetStepHitCount(step, count); }
    int GetCurrentStepHitCount(uint32_t &count) { return fResults->GetCurrentStepHitCount(count); }
    int MarkHitsFrom(int step, uint32_t first) { return fResults->MarkHitsFrom(step, first); }

    // Marks where a shown record matched the lines up to `step` (CRTEHighLightRefHit).
    // Answers 1.
    int HighlightHitsInText(TDBMReference &ref, std::vector<uint8_t> &fieldFlags, int step);

    // Records that could not be read during the last search's record tests.
    uint32_t GetUnreadable() const { return fUnreadable; }

private:
    friend class TRTETaskNode;
    friend class TRTETaskSeq;
    friend class TRTETaskSeqOnDB;
    friend class TRTETaskSeqOnHits;

    int Run(bool withMinimum, uint32_t minimum);
    // The operations of the evaluated lines 1..upTo that have none yet. With `strict` a
    // line not evaluated stops the building with rte::kLineNotEvaluated.
    int BuildOperations(int upTo, bool strict, TRTEOperList &ops);
    // Applies `ops` to every record that passes `filter`.
    int ApplyToAll(const TRTEOperList &ops);
    // Combines all lines and counts every line's hits (in a duplicate check also reports
    // the first record matching the last line).
    int Combine();
    // Drains waiting messages and, at most every 101 ms, asks IsCancelled.
    bool Poll();
    // The line's task of a table, created on first use and cleared.
    template <class Task>
    TRTETaskNode &TableTask(std::array<std::unique_ptr<TRTETaskNode>, kSteps> &table, size_t &used);

    int fMode;
    TDBMDataBase *fDatabase = nullptr;
    TRTERetrievalParamType fParams;
    std::unique_ptr<TRTERetrievalResults> fOwned;
    TRTERetrievalResults *fResults = nullptr;
    CDBHResultSet *fHandle = nullptr;
    std::function<bool()> fCancelCheck;
    std::function<void()> fPump;
    TRTEUIInformation fProgress{this};
    bool fCancelled = false;
    uint32_t fUnreadable = 0;
    TRTETaskProcessType fTasks;
    std::unique_ptr<TRTETaskNode> fSeqOnDB;
    std::array<std::unique_ptr<TRTETaskNode>, kSteps> fIndexOnDB, fIndexOnHits, fSeqOnHits;
    // The record reported by the last duplicate-check search (none: kNoRecord).
    uint32_t fReported = TRTERetrievalResults::kNoRecord;
};
