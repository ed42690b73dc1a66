// Retrieval tasks: search infos made from the lines, the index, sequential and word-index
// runs, the record-hit rule and the record tests.
#include "TRTETasks.h"

#include <algorithm>
#include <bit>
#include <functional>

#include "TRTEFieldGroups.h"
#include "TRTEMatching.h"
#include "TRTEResultType.h"
#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMFieldValues.h"
#include "database/model/TDBMRefWordIdx.h"

namespace {

// Walks of every record check for cancellation this often (a record test checks each time).
constexpr uint32_t kWalkCheckEvery = 512;
// Records read between leaving and re-entering the database's read bracket.
constexpr size_t kReadBracketRecords = 150;
// An AND or NOT line tests its operand's hits by reading them, instead of walking the
// word index, when they are fewer than this part of all records.
constexpr uint64_t kFewHitsDivisor = 32;

// The mask n & 15 keeps the shift inside the 16-bit step set: Bit(3) is 0x0008, and 16 would wrap
// round to bit 0, the scratch bit.
uint16_t Bit(int n) {
    return uint16_t(1u << (n & 15));
}

// The line's bit ANDed with the scratch bit, which is then cleared.
uint16_t AndScratchInto(uint16_t steps, uint16_t bit) {
    if (!(steps & 1))
        steps &= uint16_t(~bit);
    return uint16_t(steps & ~1u);
}

// The step set after an element info's outcome (0 and 2 OR, 1 AND, 3 AND NOT);
// false for a connector outside 0..3.
bool CombineElement(int connector, uint16_t bit, bool outcome, uint16_t &steps) {
    // OR can only set the bit and AND and NOT can only clear it, so the result depends on the
    // order in which a line's elements are combined. Connector 0 counts as OR, which on a clear
    // bit simply takes over the outcome.
    switch (connector) {
    case 0:
    case rte::kOr:
        if (outcome)
            steps |= bit;
        return true;
    case rte::kAnd:
        if (!outcome)
            steps &= uint16_t(~bit);
        return true;
    case rte::kNot:
        if (outcome)
            steps &= uint16_t(~bit);
        return true;
    default:
        return false;
    }
}

// Puts record numbers in ascending order without repeats: by a sort when they are few beside
// the highest of them, through a bit map of record numbers when many.
void InOrderOnce(std::vector<uint32_t> &recs) {
    if (recs.empty())
        return;
    // With greater_equal an equal pair also counts as out of order, so only a strictly ascending
    // list is returned untouched.
    if (std::adjacent_find(recs.begin(), recs.end(), std::greater_equal<uint32_t>()) == recs.end())
        return;
    const uint32_t highest = *std::max_element(recs.begin(), recs.end());
    // The bit map needs one 64-bit word per 64 record numbers up to the highest. With a highest
    // record of 64000 that is 1000 words: 200 records are sorted (1000 > 800), 300 go through the
    // map (1000 <= 1200).
    if (highest / 64 > recs.size() * 4) {
        std::sort(recs.begin(), recs.end());
        recs.erase(std::unique(recs.begin(), recs.end()), recs.end());
        return;
    }
    // The extra word gives the highest number a place: record 130 is bit 2 of word 2, so three
    // words are needed.
    std::vector<uint64_t> marks(size_t(highest / 64) + 1);
    for (uint32_t rec : recs)
        marks[rec / 64] |= uint64_t{1} << (rec % 64);
    recs.clear();
    // Words are read upwards, and within a word the lowest set bit is taken and then removed by
    // bits & (bits - 1), so the numbers come out ascending and once each.
    for (size_t w = 0; w < marks.size(); ++w)
        for (uint64_t bits = marks[w]; bits; bits &= bits - 1)
            recs.push_back(uint32_t(w * 64 + size_t(std::countr_zero(bits))));
}

} // namespace

// A line kind outside the three cases keeps kText and ok = true, and Matches then compares text.
// When compiling fails, ok becomes false and Matches rejects the record before looking at a field.
TRTECompiledTerm::TRTECompiledTerm(TDBMDataBase *db, int kind, int code, const TRTETerm &term) {
    CRTEParamCheck check(db);
    if ((kind == rte::kKindGroup && code == rte::kGroupRefType) || (kind == rte::kKindField && code == 1)) {
        what = kRefType;
        ok = check.CompileRefType(term.text, value) == 0;
    } else if ((kind == rte::kKindGroup && code == rte::kGroupReprintStat) ||
               (kind == rte::kKindField && code == 8)) {
        what = kReprintStatus;
        ok = check.CompileReprintStatus(term.text, value) == 0;
    } else if (kind == rte::kKindGroup && code == rte::kGroupPendReprint) {
        what = kPendingReprint;
        ok = CRTEParamCheck::CompileDate(term.text, date) == 0;
    }
}

// Reads kind, code and term, so it must run after they are set and again whenever they change.
void TRTETaskSearchInfo::Prepare(TDBMDataBase *db) {
    anyValue = term.IsLoneAsterisk();
    upper = UpperText(term.text);
    compiled = TRTECompiledTerm(db, kind, code, term);
    // Info objects are reused after Clear, so a range left by an earlier term must go.
    ranges.reset();
    int mode = -1;
    if ((kind == rte::kKindGroup && code == rte::kGroupYear) || (kind == rte::kKindField && code == 5))
        mode = CRTERange::kNumeric;
    else if ((kind == rte::kKindGroup && code == rte::kGroupRefID) || (kind == rte::kKindField && code == 2))
        mode = CRTERange::kRefIDs;
    // A range is built only for year and RefID lines with plain, non-empty text. If the text
    // cannot be set as a range, the pointer goes back to null, so a non-null pointer means that a
    // usable range exists.
    if (mode >= 0 && !term.HasWildcard() && !term.text.empty()) {
        ranges = std::make_unique<CRTERange>();
        if (!ranges->Set(term.text, mode))
            ranges.reset();
    }
}

// Each operation sees the bits left by the ones before it, so the list order matters. NOT keeps
// the source without the target: with target 3 and source 2, steps 0x04 become 0x0C, and 0x0C
// becomes 0x04. An unknown kind leaves the target as it was.
uint16_t ApplyOperations(const TRTEOperList &ops, uint16_t steps) {
    for (const TRTEOperation &op : ops) {
        const uint16_t t = Bit(op.target);
        const bool target = steps & t, source = steps & Bit(op.source);
        bool out = target;
        if (op.kind == rte::kAnd)
            out = target && source;
        else if (op.kind == rte::kOr)
            out = target || source;
        else if (op.kind == rte::kNot)
            out = source && !target;
        steps = out ? uint16_t(steps | t) : uint16_t(steps & ~t);
    }
    return steps;
}

// ---- task node ----

TRTETaskNode::TRTETaskNode(TRTEResultType &driver, int mode, Tag tag)
    : fDriver(driver), fMode(mode), fTag(tag) {}

TRTETaskNode::~TRTETaskNode() = default;

// The info objects stay allocated for the next search; fCount alone says how many of them are in
// use.
void TRTETaskNode::Clear() {
    fCount = 0;
    fHits = 0;
}

int TRTETaskNode::AddSearchInfo(uint8_t slot, int connector, uint8_t target, int kind, uint8_t code,
                                int enabled, const TRTETerm &term, int element) {
    if (fCount >= kMaxInfos)
        return rte::kTooManySearchInfos;
    // A new object is made only when no earlier one can be reused. Since the vector holds
    // pointers, its growth does not move the infos themselves.
    if (fCount == fInfos.size())
        fInfos.push_back(std::make_unique<TRTETaskSearchInfo>());
    TRTETaskSearchInfo &info = *fInfos[fCount++];
    info.slot = slot;
    info.connector = connector;
    info.target = target;
    info.element = element;
    info.kind = kind;
    info.code = code;
    info.enabled = enabled;
    info.term = term;
    // Line and operand are not parameters: they come from the members that AddLine sets before it
    // adds anything.
    info.line = fAddingLine;
    info.operand = fAddingOperand;
    info.Prepare(fDriver.fDatabase);
    return 0;
}

int TRTETaskNode::AddLine(const TRTEParameterNode &node) {
    const uint8_t line = node.line, operand = node.operand;
    const int kind = node.kind;
    const uint8_t code = node.code;
    fAddingLine = line;
    fAddingOperand = operand;
    if (const auto *single = dynamic_cast<const TRTEPParamType *>(&node)) {
        if (fCount + 1 > kMaxInfos)
            return rte::kTooManySearchInfos;
        return AddSearchInfo(line < 2 ? line : operand, node.connector, line, kind, code, 1, single->term, 0);
    }
    const auto *list = dynamic_cast<const TRTEPSubParamType *>(&node);
    if (!list || list->elements.empty())
        return 0;
    // The count starts at one for the closing step, and an AND element takes two infos, a search
    // and a combining step. Three elements joined as a, OR b, AND c need 1 + 1 + 1 + 2 = 5.
    size_t need = 1;
    for (const CRTESubParamInfo &e : list->elements)
        need += e.connector == rte::kAnd ? 2 : 1;
    // Testing the whole need first keeps a line from being added in part, and is why the results
    // of the AddSearchInfo calls in the loop need no check.
    if (fCount + need > kMaxInfos)
        return rte::kTooManySearchInfos;
    // The terms of an AND collect in the scratch bit, which is then ANDed into the line.
    for (size_t i = 0; i < list->elements.size(); ++i) {
        const CRTESubParamInfo &e = list->elements[i];
        const bool last = i + 1 == list->elements.size();
        // The search puts its outcome in bit 0 (target 0) by OR, and the step after it ANDs that
        // bit into the line. These two must stay next to each other, or another AND term would mix
        // into the scratch bit.
        if (e.connector == rte::kAnd) {
            AddSearchInfo(TRTETaskSearchInfo::kSearchSlot, rte::kOr, 0, kind, code, 1, e.term, 1);
            AddSearchInfo(TRTETaskSearchInfo::kAndSlot, rte::kAnd, line, last ? 0 : kind, last ? 0 : code, 0,
                          last ? TRTETerm() : e.term, 1);
        } else {
            AddSearchInfo(TRTETaskSearchInfo::kSearchSlot, e.connector, line, kind, code, 1, e.term, 1);
        }
    }
    return AddSearchInfo(uint8_t(line > 1 ? line - 1 : 1), node.connector, line, 0, 0, 0, TRTETerm(), 1);
}

void TRTETaskNode::MarkEvaluated(int line) {
    fDriver.fParams.MarkEvaluated(line);
}

// Only retrieval mode combines lines this way; a duplicate check restricts later lines to their
// operand's records in ApplyHits instead.
int TRTETaskNode::PendingCombination() {
    if (fCount == 0 || fMode != rte::kModeRetrieval)
        return 0;
    TRTEOperList ops;
    fDriver.BuildOperations(LineOperand(), false, ops);
    return ops.empty() ? 0 : fDriver.ApplyToAll(ops);
}

int TRTETaskNode::ApplyHits(const TRTETaskSearchInfo &info, std::vector<uint32_t> &found) {
    // Only searches bring hits. Combining and closing steps have no records of their own to mark.
    if (found.empty() || (info.element && info.slot != TRTETaskSearchInfo::kSearchSlot))
        return 0;
    const uint16_t bit = Bit(info.target);
    // In a duplicate check a later line keeps only records of its operand line.
    const uint16_t operandBit =
        !info.element && fMode == rte::kModeDupCheck && info.target > 1 ? Bit(info.slot) : uint16_t(0);
    int rc = 0;
    // Shared by both ways of reaching the entries below. It changes only the steps passed in and
    // reports a bad connector through rc, which each path has to check. Only single-term lines
    // count hits here, not elements.
    auto apply = [&](uint16_t &steps) {
        if (!Passes(steps))
            return;
        if (info.element) {
            if (!CombineElement(info.connector, bit, true, steps))
                rc = rte::kBadConnector;
        } else if (!operandBit || (steps & operandBit)) {
            steps |= bit;
            ++fHits;
        }
    };
    TRTERetrievalResults &rs = *fDriver.fResults;
    // The merge walk below relies on ascending order, and removing repeats keeps a record from
    // being counted twice in fHits.
    InOrderOnce(found);
    // A set that lists only the records searches named gives the hits their entries.
    rs.IncludeRecords(found);
    // With 3200 entries held, 99 hits are looked up one by one (3168 < 3200), while 100 hits or
    // more take the walk.
    if (found.size() * kFewHitsDivisor < rs.GetHeldCount()) {
        // Few hits: reach each record's entry directly, once.
        // The first change goes through SetStepSet, which tells the result set that its
        // per-step index is out of date; later ones are written in place.
        bool told = false;
        for (uint32_t rec : found) {
            uint16_t *entry = rs.Locate(rec);
            if (!entry)
                continue;
            uint16_t steps = *entry;
            apply(steps);
            if (rc)
                return rc;
            // Unchanged entries are passed over, so a search that alters nothing does not put the
            // per-step index out of date.
            if (steps == *entry)
                continue;
            if (told)
                *entry = steps;
            else
                told = rs.SetStepSet(rec, steps) == 0;
        }
        return 0;
    }
    // Many hits: walk the entries once beside the hits, both in record order.
    size_t next = 0;
    // Both sequences ascend, so the position in the hits only moves forward and one pass is
    // enough.
    rs.ForEachHeld([&](uint32_t rec, uint16_t &steps) {
        while (next < found.size() && found[next] < rec)
            ++next;
        // The 1 only ends the walk once the hits are used up. The walk's own result is dropped and
        // rc is returned, so it does not reach the caller as an error.
        if (next == found.size())
            return 1;
        if (found[next] == rec)
            apply(steps);
        return rc;
    });
    return rc;
}

// It has to visit the held entries and not just the hits of the AND term, because a record that
// the term did not find must lose its line bit.
int TRTETaskNode::AndCombine(const TRTETaskSearchInfo &info) {
    const uint16_t bit = Bit(info.target);
    uint32_t n = 0;
    return fDriver.fResults->ForEachHeld([&](uint32_t, uint16_t &steps) {
        if (Passes(steps))
            steps = AndScratchInto(steps, bit);
        // The counter also includes records that do not pass, so cancellation is noticed at the
        // 512th, 1024th and so on even when few records change.
        if (++n % kWalkCheckEvery == 0 && fDriver.Poll())
            return rte::kCancelled;
        return 0;
    });
}

int TRTETaskNode::IndexRun() {
    fDriver.fProgress.StartIndex();
    // The operand line must be complete before this task's own bits are set, so this comes ahead
    // of the first search.
    if (int rc = PendingCombination())
        return rc;
    int result = 0;
    bool failed = false;
    for (size_t i = 0; i < fCount; ++i) {
        const TRTETaskSearchInfo &info = *fInfos[i];
        if (info.IsSearch()) {
            // After a failed search the remaining element searches are skipped, but single-term
            // lines still run, and combining and closing steps are still carried out.
            if (info.element && failed)
                continue;
            std::vector<uint32_t> found;
            result = SearchInfo(info, found);
            if (result == 0)
                result = ApplyHits(info, found);
            // A line of one term is complete after its search. A line of several elements is
            // marked at its closing step, when its last element has been combined.
            if (!info.element)
                MarkEvaluated(info.target);
            // These two results end the task at once; other errors are remembered in failed and
            // the loop goes on.
            if (result == rte::kCancelled || result == rte::kBadConnector)
                return result;
            failed = failed || result != 0;
        } else if (info.IsAndCombine()) {
            if (int rc = AndCombine(info))
                return rc;
        } else {
            MarkEvaluated(info.target);
        }
    }
    return result;
}

// The request is filled by adding marks, so the caller must pass a fresh one. The same request
// later decides which fields ReadForTest loads for Matches.
bool TRTETaskNode::ReadMask(TDBMRefRequest &request) const {
    for (size_t i = 0; i < fCount; ++i)
        if (fInfos[i]->IsSearch())
            TRTEGeneralToSpecific::MarkFieldsToRead(fInfos[i]->kind, fInfos[i]->code, request);
    return TRTEGeneralToSpecific::AllMarkedFieldsWordIndexed(request);
}

bool TRTETaskNode::Matches(const TRTETaskSearchInfo &info, const TDBMReference &ref) {
    if (!info.compiled.ok)
        return false;
    const TDBMString wanted(info.term.text);
    for (int f : TRTEGeneralToSpecific::Fields(info.kind, info.code)) {
        const TDBMBaseRefFieldType *v = ref.GetField(f);
        // An empty field cannot match, not even a lone asterisk: that term asks for a field with
        // some content.
        if (!v || v->IsEmpty())
            continue;
        if (info.anyValue)
            return true;
        std::string plain;
        switch (v->GetKind()) {
        case TDBMBaseRefFieldType::kKindFreeText:
            // In a duplicate check free text is compared by similarity, with a threshold for each
            // field. In retrieval it falls through to the plain substring search.
            if (fMode == rte::kModeDupCheck) {
                v->GetPlainText(plain);
                if (SimilarText(plain, info.term.text, DupCheckSettings().Threshold(f)))
                    return true;
                // This break leaves only the switch, so the other fields of a group still get
                // their turn.
                break;
            }
            [[fallthrough]];
        case TDBMBaseRefFieldType::kKindString:
            if (static_cast<const TDBMStrFieldType *>(v)->GetText().Find(wanted, 0, 0) >= 0)
                return true;
            break;
        case TDBMBaseRefFieldType::kKindRefType: {
            const int type = static_cast<const TDBMRefTypeFieldType *>(v)->GetRefType();
            // A reference-type line compares type numbers. Under another kind of line the type's
            // name is fetched and must equal the whole text, ignoring case; a part of the name is
            // not enough.
            if (info.compiled.what == TRTECompiledTerm::kRefType) {
                if (type == info.compiled.value)
                    return true;
                break;
            }
            TDBMString name;
            fDriver.fDatabase->GetRefTypeName(name, type);
            if (UpperText(name) == info.upper)
                return true;
            break;
        }
        case TDBMBaseRefFieldType::kKindReprint: {
            const auto *r = static_cast<const TDBMReprintType *>(v);
            // The compiled meaning chooses the test: a status by its value, a pending reprint by
            // status and request date, and anything else by the text of the field.
            if (info.compiled.what == TRTECompiledTerm::kReprintStatus) {
                if (r->GetStatus() == info.compiled.value)
                    return true;
                break;
            }
            if (info.compiled.what == TRTECompiledTerm::kPendingReprint) {
                // On request, asked for on or before the date given.
                if (r->GetStatus() == TDBMReprintType::kOnRequest && r->GetRequestDate().IsValid() &&
                    r->GetRequestDate() <= info.compiled.date)
                    return true;
                break;
            }
            v->GetPlainText(plain);
            if (ContainsText(UpperText(plain), info.upper))
                return true;
            break;
        }
        default:
            v->GetPlainText(plain);
            if (ContainsText(UpperText(plain), info.upper))
                return true;
            break;
        }
    }
    return false;
}

// Unlike ApplyHits, this also clears the bit of a single-term line when the record fails the test,
// so a bit from before does not survive. Matches of elements count as hits too.
int TRTETaskNode::ApplyOutcome(const TRTETaskSearchInfo &info, bool outcome, uint16_t &steps) {
    fHits += outcome;
    const uint16_t bit = Bit(info.target);
    if (!info.element)
        steps = outcome ? uint16_t(steps | bit) : uint16_t(steps & ~bit);
    else if (!CombineElement(info.connector, bit, outcome, steps))
        return rte::kBadConnector;
    return 0;
}

// Relies on fRequest, which Run must have filled through ReadMask. On false the callers skip the
// record, and its step set stays as it was.
bool TRTETaskNode::ReadForTest(TDBMDataBase &db, uint32_t rec, TDBMReference &ref) {
    TDBMRecNum n(rec);
    if (db.ReadReference(n, ref, fRequest, 0) == 0)
        return true;
    ++fDriver.fUnreadable;
    return false;
}

int TRTETaskNode::TestInfos(const TDBMReference &ref, uint16_t &steps) {
    for (size_t i = 0; i < fCount; ++i) {
        const TRTETaskSearchInfo &info = *fInfos[i];
        if (info.IsAndCombine()) {
            steps = AndScratchInto(steps, Bit(info.target));
        } else if (info.IsSearch()) {
            if (int rc = ApplyOutcome(info, Matches(info, ref), steps))
                return rc;
        }
        // A closing step only marks its line evaluated (after the run): the lines are
        // combined with their operands by the line operations alone, so that no line is
        // combined twice.
    }
    return 0;
}

// ---- sequential tasks ----

bool TRTETaskSeq::WordIndexUsable(bool allWordIndexed) {
    if (!allWordIndexed || fMode != rte::kModeRetrieval || !fDriver.fDatabase->GetWordIndex())
        return false;
    // Both lists are indexed like fInfos, so steps that are no search keep an empty place.
    fCandidates.assign(fCount, {});
    fSeveral.assign(fCount, false);
    for (size_t i = 0; i < fCount; ++i) {
        const TRTETaskSearchInfo &info = *fInfos[i];
        if (!info.IsSearch())
            continue;
        bool several = false;
        // A lone asterisk offers no word to look up. One such info, or one without candidates to
        // offer, sends the whole task to the record scan.
        if (info.anyValue || !WordCandidates(info, fCandidates[i], several))
            return false;
        fSeveral[i] = several;
    }
    return true;
}

int TRTETaskSeq::Scan(const std::vector<uint32_t> &records) {
    TDBMDataBase &db = *fDriver.fDatabase;
    TRTERetrievalResults &rs = *fDriver.fResults;
    fDriver.fProgress.StartScan(uint32_t(records.size()));
    if (int rc = db.BeginRead())
        return rc;
    int rc = 0;
    size_t sinceBracket = 0;
    for (uint32_t rec : records) {
        if (fDriver.Poll()) {
            rc = rte::kCancelled;
            break;
        }
        fDriver.fProgress.Step();
        uint16_t steps = 0;
        // Records without a step set, and those already reported in a duplicate check, are skipped
        // before the costly read.
        if (rs.GetStepSet(rec, steps) != 0 || !Passes(steps))
            continue;
        TDBMReference ref;
        if (!ReadForTest(db, rec, ref))
            continue;
        const uint16_t before = steps;
        if ((rc = TestInfos(ref, steps)) != 0)
            break;
        if (steps != before)
            rs.SetStepSet(rec, steps);
        // Let other work on the database through now and then.
        if (++sinceBracket == kReadBracketRecords) {
            sinceBracket = 0;
            db.EndRead();
            // When the bracket cannot be entered again there is none to leave, so this returns
            // directly and does not pass the EndRead below.
            if ((rc = db.BeginRead()) != 0)
                return rc;
        }
    }
    // Cancellation and a bad connector leave the loop by break, so that the open bracket is closed
    // here.
    db.EndRead();
    return rc;
}

void TRTETaskSeq::MarkAllEvaluated() {
    for (size_t i = 0; i < fCount; ++i)
        MarkEvaluated(fInfos[i]->target);
}

int TRTETaskSeqOnDB::Run() {
    // ReadMask only adds marks, so those of an earlier run must be dropped first.
    fRequest = TDBMRefRequest();
    if (WordIndexUsable(ReadMask(fRequest)))
        return WordIndexRun(0);
    // The numbers are gathered before the scan, so step sets are not changed through the result
    // set while it is being walked.
    std::vector<uint32_t> records;
    records.reserve(fDriver.fResults->GetHitCount());
    fDriver.fResults->ForEachEntry([&](uint32_t rec, uint16_t &) {
        records.push_back(rec);
        return 0;
    });
    const int rc = Scan(records);
    // After an error or a cancellation the lines stay unmarked, as some records have not been
    // tested.
    if (rc == 0)
        MarkAllEvaluated();
    return rc;
}

int TRTETaskSeqOnHits::Run() {
    if (fCount == 0)
        return 0;
    fRequest = TDBMRefRequest();
    const bool allWordIndexed = ReadMask(fRequest);
    // Complete the operand line, then gather its hits: only they can be hits of an AND or
    // NOT line.
    TRTEOperList ops;
    // In a duplicate check the list stays empty, and the operand bits are used as they stand.
    if (fMode == rte::kModeRetrieval)
        fDriver.BuildOperations(LineOperand(), false, ops);
    const int operand = LineOperand();
    const uint16_t operandBit = Bit(operand);
    std::vector<uint32_t> records;
    auto gather = [&](uint32_t rec, uint16_t &steps) {
        // The operations must be applied before the operand bit is read just below, since they may
        // set or clear it. Doing both in one walk saves a second pass.
        if (!ops.empty() && Passes(steps))
            steps = ApplyOperations(ops, steps);
        if (operand == 0 || (steps & operandBit))
            records.push_back(rec);
        return 0;
    };
    // Without an operand line every record is a candidate; with one, only its hits, which
    // the set holds.
    if (operand == 0)
        fDriver.fResults->ForEachEntry(gather);
    else
        fDriver.fResults->ForEachHeld(gather);
    // A complete set already knows the number of records; otherwise the database is asked, because
    // the set holds only a part of them.
    const uint64_t all = fDriver.fResults->IsComplete() ? fDriver.fResults->GetHitCount()
                                                        : fDriver.fDatabase->GetRecordCount();
    // With 32000 records, 1000 operand hits or more try the word index, while 999 are read
    // directly. The size test stands first because WordIndexUsable collects candidates for the
    // infos, which is wasted work for a short list.
    if (uint64_t(records.size()) * kFewHitsDivisor >= all && WordIndexUsable(allWordIndexed))
        return WordIndexRun(operand);
    const int rc = Scan(records);
    if (rc == 0)
        MarkAllEvaluated();
    return rc;
}

// Reads fCandidates and fSeveral by info index, so WordIndexUsable must have filled them for the
// present infos.
int TRTETaskSeq::WordIndexRun(int operand) {
    if (int rc = PendingCombination())
        return rc;
    TDBMDataBase &db = *fDriver.fDatabase;
    TRTERetrievalResults &rs = *fDriver.fResults;
    // Zero means that there is no operand line and the candidates are not restricted.
    const uint16_t operandBit = operand > 0 ? Bit(operand) : uint16_t(0);
    for (size_t i = 0; i < fCount; ++i) {
        const TRTETaskSearchInfo &info = *fInfos[i];
        if (info.IsAndCombine()) {
            if (int rc = AndCombine(info))
                return rc;
            continue;
        }
        if (!info.IsSearch()) {
            MarkEvaluated(info.target);
            continue;
        }
        if (fDriver.Poll())
            return rte::kCancelled;
        // In a partial set the candidates first need entries, or the lookup below would pass them
        // over. With an operand line this is not needed, as only its hits count and the set holds
        // those. A copy is sorted, so the candidate list keeps its own order.
        if (!rs.IsComplete() && !operandBit) {
            std::vector<uint32_t> sorted = fCandidates[i];
            InOrderOnce(sorted);
            rs.IncludeRecords(sorted);
        }
        // A bracket is opened only when records will be read; for a single word the index alone
        // settles the match.
        if (fSeveral[i] && db.BeginRead() != 0)
            return rte::kRecordNotPresent;
        int rc = 0;
        for (uint32_t rec : fCandidates[i]) {
            uint16_t steps = 0;
            // Cheap tests on the step set come first, so a text of several words reads only
            // records that can still become hits.
            if (rs.GetHeldStepSet(rec, steps) != 0 || !Passes(steps) || (operandBit && !(steps & operandBit)))
                continue;
            bool outcome = true;
            if (fSeveral[i]) {
                // Several words: the record must hold the whole text.
                if (fDriver.Poll()) {
                    rc = rte::kCancelled;
                    break;
                }
                TDBMReference ref;
                if (!ReadForTest(db, rec, ref))
                    continue;
                outcome = Matches(info, ref);
            }
            const uint16_t before = steps;
            // Leaves by break and not by return, so that the read bracket opened for this info is
            // closed below.
            if ((rc = ApplyOutcome(info, outcome, steps)) != 0)
                break;
            if (steps != before)
                rs.SetStepSet(rec, steps);
        }
        if (fSeveral[i])
            db.EndRead();
        if (rc)
            return rc;
        if (!info.element)
            MarkEvaluated(info.target);
    }
    return 0;
}

// ---- task list ----

int TRTETaskProcessType::RunAll() {
    // The tasks share one result set, so a later task builds on the step sets left by earlier
    // ones, and the first nonzero result keeps the rest from running.
    for (TRTETaskNode *task : fTasks)
        if (int rc = task->Run())
            return rc;
    return 0;
}

int TRTETaskProcessType::RunWithMinimum(uint32_t minimum) {
    if (fTasks.empty())
        return 1;
    for (TRTETaskNode *task : fTasks)
        if (task->Run() != 0 || task->GetHitCounter() < minimum)
            return 1;
    return 0;
}
