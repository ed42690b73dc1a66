// The retrieval driver: building the tasks of the lines, running them, and combining the
// lines with their operand lines into the step sets of the result set.
#include "TRTEResultType.h"

#include <algorithm>
#include <bit>

#include "CRTEHighLightRefHit.h"
#include "CRTEParamCheck.h"
#include "TRTEFieldGroups.h"
#include "TRTEMatching.h"
#include "database/access/CDBHResultSet.h"
#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMRefWordIdx.h"
#include "database/model/TDBMSimpKey.h"

// Turns the numbered lines of a search into tasks, runs them against the bound database, and
// merges the hits line by line into one set of step bits per record, where bit n stands for line
// n. Execute and ExecuteWithCount share one sequence: BuildTasks, reset of the results, Run, then
// Combine. Run clears the per-line flags that Combine depends on, so neither step can be moved or
// skipped. A driver built from a mode owns its result set, and fResults points into fOwned.
TRTEResultType::TRTEResultType(int mode)
    : fMode(mode),
      fOwned(std::make_unique<TRTERetrievalResults>(kSteps, TRTERetrievalResults::kDefaultCapacity, mode)),
      fResults(fOwned.get()) {}

// fOwned stays empty here and fResults points into the handle, so the handle must outlive the
// driver. Any kind other than duplicate check runs as plain retrieval.
TRTEResultType::TRTEResultType(CDBHResultSet &handle)
    : fMode(handle.GetKind() == rte::kModeDupCheck ? rte::kModeDupCheck : rte::kModeRetrieval),
      fResults(&handle.GetResults()), fHandle(&handle) {
    fDatabase = handle.GetDatabase();
}

TRTEResultType::~TRTEResultType() = default;

int TRTEResultType::SetDatabase(TDBMDataBase *database) {
    if (!database)
        return rte::kNoDatabase;
    fDatabase = database;
    return fResults->SetDatabase(database);
}

bool TRTEResultType::IsCancelled() {
    if (fHandle && fHandle->IsCancelled())
        return true;
    return fCancelCheck && fCancelCheck();
}

// A cancel is sticky: once fCancelled is set the pump and the check are skipped until Run clears
// it. The pump goes first, so a cancel raised by a message it handles can be seen in the same
// call.
bool TRTEResultType::Poll() {
    if (fCancelled)
        return true;
    if (fPump)
        fPump();
    if (fProgress.PollDue())
        fCancelled = IsCancelled();
    return fCancelled;
}

template <class Task>
TRTETaskNode &TRTEResultType::TableTask(std::array<std::unique_ptr<TRTETaskNode>, kSteps> &table,
                                        size_t &used) {
    // Slots are filled from the front on each build and their task objects reused, hence the Clear
    // below. Line numbers stop at 15, so the 16 slots suffice.
    std::unique_ptr<TRTETaskNode> &task = table[used++];
    if (!task)
        task = std::make_unique<Task>(*this, fMode);
    task->Clear();
    return *task;
}

int TRTEResultType::BuildTasks() {
    fTasks.Clear();
    if (!fSeqOnDB)
        fSeqOnDB = std::make_unique<TRTETaskSeqOnDB>(*this, fMode);
    fSeqOnDB->Clear();
    const auto &lines = fParams.Lines();
    auto indexed = [](const TRTEParameterNode &n) { return IsIndexed(n.kind, n.code); };
    auto orLine = [](const TRTEParameterNode &n) { return n.connector == rte::kOr; };
    // One scan of every record for the lines no index answers, when any of them is an OR
    // line (its hits may lie anywhere).
    bool scan = false;
    for (const auto &[line, node] : lines)
        if (!indexed(*node) && orLine(*node)) {
            if (int rc = fSeqOnDB->AddLine(*node))
                return rc;
            scan = true;
        }
    if (scan) {
        // The scan reads every record anyway, so the unindexed AND and NOT lines are tested in it
        // too.
        for (const auto &[line, node] : lines)
            if (!indexed(*node) && !orLine(*node))
                if (int rc = fSeqOnDB->AddLine(*node)) {
                    fSeqOnDB->Clear();
                    return rc;
                }
        fTasks.Append(fSeqOnDB.get());
    }
    size_t indexOnDB = 0, indexOnHits = 0, seqOnHits = 0;
    for (const auto &[line, node] : lines) {
        TRTETaskNode *task = nullptr;
        if (indexed(*node))
            task = orLine(*node) ? &TableTask<TRTETaskIndexOnDB>(fIndexOnDB, indexOnDB)
                                 : &TableTask<TRTETaskIndexOnHits>(fIndexOnHits, indexOnHits);
        else if (!scan && !orLine(*node))
            task = &TableTask<TRTETaskSeqOnHits>(fSeqOnHits, seqOnHits);
        // An unindexed line that already belongs to the scan gets no task of its own.
        if (!task)
            continue;
        if (int rc = task->AddLine(*node)) {
            fTasks.Clear();
            return rc;
        }
        fTasks.Append(task);
    }
    return 0;
}

int TRTEResultType::Run(bool withMinimum, uint32_t minimum) {
    fResults->SetLineCount(fParams.LastLine());
    fCancelled = false;
    fUnreadable = 0;
    fProgress.ResetPoll();
    // Both flags must start at zero: a leftover operationCreated would make BuildOperations skip
    // the line, and a leftover evaluated would hide that its task never ran.
    for (const auto &[line, node] : fParams.Lines())
        node->evaluated = node->operationCreated = 0;
    if (withMinimum)
        return fTasks.RunWithMinimum(minimum);
    return fTasks.RunAll();
}

int TRTEResultType::Execute() {
    if (!fDatabase)
        return rte::kNoDatabase;
    if (int rc = BuildTasks())
        return rc;
    // The old hits are dropped only after the tasks were built without error.
    fResults->Reset(false, false);
    if (int rc = Run(false, 0))
        return rc;
    return Combine();
}

int TRTEResultType::ExecuteWithCount(int restart, uint32_t &count, uint32_t minimum) {
    count = 0;
    if (!fDatabase)
        return rte::kNoDatabase;
    if (int rc = BuildTasks())
        return rc;
    fResults->Reset(false, restart == 0);
    // Every nonzero result, a cancel included, comes back as 1 with count still 0, and nothing is
    // combined.
    if (Run(true, minimum) != 0)
        return 1;
    const int rc = Combine();
    fResults->GetStepHitCount(15, count);
    return rc;
}

int TRTEResultType::BuildOperations(int upTo, bool strict, TRTEOperList &ops) {
    for (int l = 1; l <= upTo && l < kSteps; ++l) {
        TRTEParameterNode *node = fParams.Find(l);
        if (!node)
            continue;
        if (!node->evaluated) {
            if (strict)
                return rte::kLineNotEvaluated;
            continue;
        }
        if (node->operationCreated)
            continue;
        // Set even when no operation follows, so a second call does not handle the line again.
        node->operationCreated = 1;
        // Line 1, and a line standing on its own, keep their hits as they are.
        if (l > 1 && node->operand > 0)
            ops.push_back({node->connector, l, node->operand});
    }
    return 0;
}

int TRTEResultType::ApplyToAll(const TRTEOperList &ops) {
    const bool dupCheck = fMode == rte::kModeDupCheck;
    return fResults->ForEachHeld([&](uint32_t, uint16_t &steps) {
        if (!dupCheck || !(steps & rte::kReportedBit))
            steps = ApplyOperations(ops, steps);
        return 0;
    });
}

int TRTEResultType::Combine() {
    const int lines = std::min(fParams.LastLine(), kSteps - 1);
    TRTEOperList ops;
    if (int rc = BuildOperations(lines, true, ops))
        return rc;
    fResults->ClearStepCounters();
    std::array<uint32_t, kSteps> counts{};
    const bool dupCheck = fMode == rte::kModeDupCheck;
    const int countUpTo = dupCheck ? kSteps - 1 : lines;
    const uint16_t lastBit = lines > 0 ? uint16_t(1u << lines) : uint16_t(0);
    uint32_t reported = TRTERetrievalResults::kNoRecord;
    // Counts the lines of one step set.
    auto count = [&counts](uint32_t bits) {
        // Bit 0 is no line and is shifted out. For steps 0b1010 the loop sees 0b101 and raises
        // counts[1] and counts[3].
        for (bits >>= 1; bits; bits &= bits - 1)
            ++counts[size_t(std::countr_zero(bits)) + 1];
    };
    // Without operations the step sets are already final and only need counting.
    if (!dupCheck && ops.empty()) {
        fResults->ForEachHeld([&](uint32_t, uint16_t &steps) {
            count(steps);
            return 0;
        });
    } else {
        fResults->ForEachHeld([&](uint32_t rec, uint16_t &steps) {
            uint16_t s = ops.empty() ? steps : ApplyOperations(ops, steps);
            if (dupCheck && (s & lastBit)) {
                // Every record matching the last line ends up marked; the first in
                // record order is the one reported.
                if (reported != TRTERetrievalResults::kNoRecord)
                    s |= rte::kReportedBit;
                else
                    reported = rec;
            }
            if (s != steps)
                steps = s;
            count(s);
            return 0;
        });
    }
    for (int b = 1; b <= countUpTo; ++b)
        fResults->SetStepCounter(b, counts[size_t(b)]);
    fReported = reported;
    // If records 4, 7 and 9 match the last line, 7 and 9 were marked in the loop and 4 is marked
    // here. Its addition to counter 15 must follow the loop above, which would overwrite it.
    if (dupCheck && reported != TRTERetrievalResults::kNoRecord) {
        fResults->SetStepBit(reported, 15, true);
        fResults->AddToStepCounter(15, 1);
        TRTEDupCheckSettings &settings = DupCheckSettings();
        if (settings.collect)
            settings.reported.push_back(reported);
    }
    fResults->ClearCurrentStep();
    return 0;
}

int TRTEResultType::HighlightHitsInText(TDBMReference &ref, std::vector<uint8_t> &fieldFlags, int step) {
    CRTEHighLightRefHit marker(fDatabase, ref);
    for (const auto &[line, node] : fParams.Lines()) {
        // Lines come in ascending order, so the first one past step ends the work.
        if (line > step)
            break;
        if (const auto *single = dynamic_cast<const TRTEPParamType *>(node.get()))
            marker.Highlight(node->kind, node->code, single->term, fieldFlags);
        else if (const auto *list = dynamic_cast<const TRTEPSubParamType *>(node.get()))
            for (const CRTESubParamInfo &e : list->elements)
                marker.Highlight(node->kind, node->code, e.term, fieldFlags);
    }
    return 1;
}
