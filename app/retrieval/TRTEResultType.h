// TRTEResultType: the retrieval driver, through which every caller runs a search: bind a
// database, add lines to the parameter tree, execute, then read the hits of the last line.
// Each line is evaluated into its bit of the records' step sets, from the term keys
// (terms, prefixes, ends-with and contains forms, year and reference-ID ranges) or by
// testing records (through the word index when every tested field is word-indexed);
// the terms of one line combine by their connectors, and the lines combine in line order
// with the result of their operand line (AND, OR, NOT).
//
// Contract: engine codes of RTECodes.h; rte::kCancelled when the cancel check says so
// (asked at most every 101 ms while a search runs; the message pump runs at every check).
// The driver owns its result set, or uses the one of a result-set handle it is built on.
// Records that cannot be read during a scan are skipped and counted (GetUnreadable).
// User-interface thread only.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "TRTEParameters.h"
#include "TRTEUIInformation.h"
#include "database/access/TRTERetrievalResults.h"

class TDBMDataBase;
struct TRTECompiledTerm;
class TDBMReference;
class CDBHResultSet;

class TRTEResultType {
public:
    static constexpr int kSteps = 16;

    explicit TRTEResultType(int mode = 1);
    // A driver on a result-set handle's results and cancel flag.
    explicit TRTEResultType(CDBHResultSet &handle);
    virtual ~TRTEResultType();

    int SetDatabase(TDBMDataBase *database);
    TDBMDataBase *GetDatabase() const { return fDatabase; }
    TRTERetrievalParamType &Params() { return fParams; }
    TRTERetrievalResults &Results() { return *fResults; }

    int BuildTasks();
    int Execute();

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
    int EvaluateLine(TRTEParameterNode &node);
    // Evaluates one term of a line into `found`.
    int EvaluateTerm(const TRTEParameterNode &node, const TRTETerm &term, std::vector<uint32_t> &found);
    int SearchKeys(const TRTEParameterNode &node, const TRTETerm &term, std::vector<uint32_t> &found);
    int ScanRecords(const TRTEParameterNode &node, const TRTETerm &term, std::vector<uint32_t> &found);
    bool TestRecord(const TRTEParameterNode &node, const TRTETerm &term, const TRTECompiledTerm &compiled,
                    const TDBMReference &ref) const;
    bool Poll();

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
    // Hits of each line evaluated so far in this search.
    std::array<uint32_t, kSteps> fLineHits{};
    // When set, the records a record test is limited to (the operand hits of the line).
    const std::vector<uint32_t> *fOnly = nullptr;
    // An AND/NOT line tests only its operand's hits when they are fewer than this part
    // of all records.
    static constexpr uint32_t kFewHitsDivisor = 32;
};
