// Retrieval tasks: a search runs as a list of tasks. Each task holds the search infos of
// one or more lines (one search, AND-combining or closing step each) and evaluates them
// either from the term keys (index tasks) or by testing records (sequential tasks, through
// the word index when every tested field is word-indexed). Every found record sets or
// combines bits of its step set: bit n says that the record satisfies line n, bit 0 is
// the scratch bit of a line's AND terms. The lines are combined with their operand lines
// by line operations (AND, OR, NOT), before a task that needs its operand complete and
// once more after all tasks.
//
// Contract:
// - Run answers 0, rte::kCancelled, rte::kBadConnector, or the first error of a search.
// - A task holds at most kMaxInfos infos; a line that would not fit is refused with
//   rte::kTooManySearchInfos before anything is added.
// - Tasks belong to their driver (TRTEResultType) and live as long as it does; the task
//   list does not own them. User-interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CRTEParamCheck.h"
#include "TRTEParameters.h"
#include "TVuzDate.h"
#include "database/model/TDBMReference.h"

class TRTEResultType;
class TDBMDataBase;
class TDBMSimpKey;
class TRTERetrievalResults;

namespace rte {
constexpr int kModeRetrieval = 1, kModeDupCheck = 2;
// Bit 15 of a record's step set in a duplicate check: already reported as a duplicate.
constexpr uint16_t kReportedBit = 0x8000;
} // namespace rte

// What a term of a reference-type, reprint-status or pending-reprint line means, compiled
// once when the search info is prepared. A name that does not compile matches no record.
struct TRTECompiledTerm {
    enum What { kText, kRefType, kReprintStatus, kPendingReprint } what = kText;
    bool ok = true;
    int value = 0;
    TVuzDate date;

    TRTECompiledTerm() = default;
    TRTECompiledTerm(TDBMDataBase *db, int kind, int code, const TRTETerm &term);
};

// One search, AND-combining or closing step of a task.
struct TRTETaskSearchInfo {
    static constexpr uint8_t kSearchSlot = 255, kAndSlot = 0;

    uint8_t slot = 0;
    int connector = 0;
    uint8_t target = 0;
    int element = 0;
    int kind = 0;
    uint8_t code = 0;
    int enabled = 0;
    TRTETerm term;
    TRTECompiledTerm compiled;
    std::unique_ptr<CRTERange> ranges;
    bool anyValue = false;
    // Upper-case form of the text for the record tests.
    std::string upper;
    // The line the info belongs to and that line's operand line.
    uint8_t line = 0;
    uint8_t operand = 0;

    bool IsSearch() const { return element == 0 || slot == kSearchSlot; }
    bool IsAndCombine() const { return element != 0 && slot == kAndSlot; }
    bool IsClosing() const { return element != 0 && slot != kAndSlot && slot != kSearchSlot; }
    // Prepares the compiled values of the text for the line kind and code.
    void Prepare(TDBMDataBase *db);
};

// A line operation: target = target <op> source (NOT: source AND NOT target).
struct TRTEOperation {
    int kind = rte::kOr;
    int target = 0;
    int source = 0;
};
using TRTEOperList = std::vector<TRTEOperation>;

// Applies the operations in order to one step set.
uint16_t ApplyOperations(const TRTEOperList &ops, uint16_t steps);

class TRTETaskNode {
public:
    enum Tag { kUntagged = 0, kSeqOnDB = 1, kSeqOnHits = 2, kIndexOnDB = 3, kIndexOnHits = 4 };
    static constexpr size_t kMaxInfos = 100;

    TRTETaskNode(TRTEResultType &driver, int mode, Tag tag = kUntagged);
    virtual ~TRTETaskNode();
    TRTETaskNode(const TRTETaskNode &) = delete;
    TRTETaskNode &operator=(const TRTETaskNode &) = delete;

    void Clear();
    // Adds the infos of one line (a single term, or terms joined within the line); refused
    // with rte::kTooManySearchInfos when they would not all fit.
    int AddLine(const TRTEParameterNode &node);
    int AddSearchInfo(uint8_t slot, int connector, uint8_t target, int kind, uint8_t code, int enabled,
                      const TRTETerm &term, int element);
    virtual int Run() { return 0; }
    virtual int RunAlternative() { return 0; }

    Tag GetTag() const { return fTag; }
    uint32_t GetHitCounter() const { return fHits; }
    size_t GetInfoCount() const { return fCount; }
    const TRTETaskSearchInfo &GetInfo(size_t i) const { return *fInfos.at(i); }
    // In a duplicate check a record takes part only while it is not reported yet.
    bool Passes(uint16_t steps) const { return fMode != rte::kModeDupCheck || !(steps & rte::kReportedBit); }

protected:
    // Builds and applies the operations of the evaluated lines up to the operand of the
    // task's (first) line, so that the operand is complete before the line runs.
    int PendingCombination();
    int LineOperand() const { return fCount ? fInfos[0]->operand : 0; }
    // Index searches of one info: the records found.
    int SearchInfo(const TRTETaskSearchInfo &info, std::vector<uint32_t> &found);
    // Applies the record-hit rule of an info to each found record (listed in any order,
    // maybe more than once).
    int ApplyHits(const TRTETaskSearchInfo &info, std::vector<uint32_t> &found);
    // Target = target AND scratch bit, scratch cleared, on every record.
    int AndCombine(const TRTETaskSearchInfo &info);
    // Tests one read record against every info (line combination stays with the
    // operations). Answers 0, rte::kCancelled or rte::kBadConnector.
    int TestInfos(const TDBMReference &ref, uint16_t &steps);
    // Reads record `rec` with the fields the infos test; an unreadable one is counted.
    bool ReadForTest(TDBMDataBase &db, uint32_t rec, TDBMReference &ref);
    // Sets a single line's bit to the outcome of a record test, or combines an element's
    // outcome by its connector (rte::kBadConnector for one outside 0..3). Counts a match.
    int ApplyOutcome(const TRTETaskSearchInfo &info, bool outcome, uint16_t &steps);
    // Tests a record against one search info: true when one of its fields matches.
    bool Matches(const TRTETaskSearchInfo &info, const TDBMReference &ref);
    // The fields that the infos test, as a read request; true when all are word-indexed.
    bool ReadMask(TDBMRefRequest &request) const;
    int IndexRun();
    void MarkEvaluated(int line);
    // Word-index candidates of an info; `several` when the text has more than one word.
    bool WordCandidates(const TRTETaskSearchInfo &info, std::vector<uint32_t> &records, bool &several);

    TRTEResultType &fDriver;
    int fMode;
    Tag fTag;
    uint32_t fHits = 0;
    size_t fCount = 0;
    std::vector<std::unique_ptr<TRTETaskSearchInfo>> fInfos;
    TDBMRefRequest fRequest;
    // The line whose infos AddSearchInfo is adding.
    uint8_t fAddingLine = 0, fAddingOperand = 0;

private:
    int SearchTerms(int keyKind, const TRTETaskSearchInfo &info, bool authorRestriction,
                    std::vector<uint32_t> &found);
    // Under a read hold on the database, `collect` gathers term numbers of the key of
    // `keyKind` (0 or a code to return) and the records of those terms are listed; no
    // such key finds nothing.
    int SearchKeyTerms(int keyKind, int restrictedField, std::vector<uint32_t> &found,
                       const std::function<int(TDBMSimpKey &key, std::vector<uint32_t> &terms)> &collect);
    // The records of the key's terms; with a field, only records holding the term there.
    int ListRecords(TDBMSimpKey &key, const std::vector<uint32_t> &terms, int restrictedField,
                    std::vector<uint32_t> &found);
    int SearchRanges(int keyKind, const TRTETaskSearchInfo &info, std::vector<uint32_t> &found);
    int SearchReferenceIndex(const TRTETaskSearchInfo &info, std::vector<uint32_t> &found);
    // Term entry numbers of a term walk (exact, prefix, all terms) or contains search.
    int CollectTerms(TDBMSimpKey &key, const TRTETaskSearchInfo &info, std::vector<uint32_t> &terms);
    // The progress shows the last term a key's own walk appended past `before`.
    void ShowLastTerm(TDBMSimpKey &key, const std::vector<uint32_t> &terms, size_t before);
    // Author terms compared without punctuation (duplicate-check setting).
    void CollectTermsIgnoringPunctuation(TDBMSimpKey &key, const std::string &text,
                                         std::vector<uint32_t> &terms);
};

class TRTETaskSeq : public TRTETaskNode {
public:
    using TRTETaskNode::TRTETaskNode;
    int RunAlternative() override { return WordIndexRun(fTag == kSeqOnHits ? LineOperand() : 0); }

protected:
    // Reads and tests the records (in ascending order) against every info.
    int Scan(const std::vector<uint32_t> &records);
    // True when the word index can give the candidates of every info (they are then
    // collected): retrieval mode, every tested field word-indexed, every text has words.
    bool WordIndexUsable(bool allWordIndexed);
    // Tests the word-index candidates of each info (of the operand line's hits only when
    // `operand` is not 0); a text of several words is verified by reading the record.
    int WordIndexRun(int operand);
    void MarkAllEvaluated();

    std::vector<std::vector<uint32_t>> fCandidates;
    std::vector<bool> fSeveral;
};

class TRTETaskSeqOnDB : public TRTETaskSeq {
public:
    explicit TRTETaskSeqOnDB(TRTEResultType &driver, int mode) : TRTETaskSeq(driver, mode, kSeqOnDB) {}
    int Run() override;
};

class TRTETaskSeqOnHits : public TRTETaskSeq {
public:
    explicit TRTETaskSeqOnHits(TRTEResultType &driver, int mode) : TRTETaskSeq(driver, mode, kSeqOnHits) {}
    int Run() override;
};

class TRTETaskIndex : public TRTETaskNode {
public:
    using TRTETaskNode::TRTETaskNode;
    int RunAlternative() override { return IndexRun(); }
};

class TRTETaskIndexOnDB : public TRTETaskIndex {
public:
    explicit TRTETaskIndexOnDB(TRTEResultType &driver, int mode) : TRTETaskIndex(driver, mode, kIndexOnDB) {}
    int Run() override { return RunAlternative(); }
};

class TRTETaskIndexOnHits : public TRTETaskIndex {
public:
    explicit TRTETaskIndexOnHits(TRTEResultType &driver, int mode)
        : TRTETaskIndex(driver, mode, kIndexOnHits) {}
    int Run() override { return RunAlternative(); }
};

// The tasks of one search in running order (not owned).
class TRTETaskProcessType {
public:
    void Clear() { fTasks.clear(); }
    void Append(TRTETaskNode *task) { fTasks.push_back(task); }
    const std::vector<TRTETaskNode *> &Tasks() const { return fTasks; }
    // The first nonzero result, else 0.
    int RunAll();
    // Runs the tasks while each finds at least `minimum` records: 1 as soon as a task
    // fails or finds fewer, or when there is no task; else 0.
    int RunWithMinimum(uint32_t minimum);

private:
    std::vector<TRTETaskNode *> fTasks;
};
