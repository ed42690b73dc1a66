// The retrieval driver: evaluating lines from term keys, the word index and record tests,
// and combining terms and lines into the step sets of the result set.
#include "TRTEResultType.h"

#include <algorithm>
#include <cctype>
#include <climits>

#include "CRTEHighLightRefHit.h"
#include "CRTEParamCheck.h"
#include "TRTEFieldGroups.h"
#include "TVuzDate.h"
#include "database/access/CDBHResultSet.h"
#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMRefWordIdx.h"
#include "database/model/TDBMSimpKey.h"

namespace {

using Hits = std::vector<uint32_t>;

void Normalise(Hits &h) {
    // Postings and key lists mostly arrive in record order already.
    if (!std::is_sorted(h.begin(), h.end()))
        std::sort(h.begin(), h.end());
    h.erase(std::unique(h.begin(), h.end()), h.end());
}

Hits Combine(const Hits &a, const Hits &b, int connector) {
    Hits out;
    if (connector == rte::kAnd)
        std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    else if (connector == rte::kNot)
        std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    else
        std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    return out;
}

} // namespace

// What a term of a reference-type, reprint-status or pending-reprint line means, compiled
// once per search. A name that does not compile matches no record.
struct TRTECompiledTerm {
    enum What { kText, kRefType, kReprintStatus, kPendingReprint } what = kText;
    bool ok = true;
    int value = 0;
    TVuzDate date;

    TRTECompiledTerm(TDBMDataBase *db, const TRTEParameterNode &node, const TRTETerm &term) {
        CRTEParamCheck check(db);
        if ((node.kind == 1 && node.code == rte::kGroupRefType) || (node.kind == 2 && node.code == 1)) {
            what = kRefType;
            ok = check.CompileRefType(term.text, value) == 0;
        } else if ((node.kind == 1 && node.code == rte::kGroupReprintStat) ||
                   (node.kind == 2 && node.code == 8)) {
            what = kReprintStatus;
            ok = check.CompileReprintStatus(term.text, value) == 0;
        } else if (node.kind == 1 && node.code == rte::kGroupPendReprint) {
            what = kPendingReprint;
            ok = CRTEParamCheck::CompileDate(term.text, date) == 0;
        }
    }
};

TRTEResultType::TRTEResultType(int mode)
    : fOwned(std::make_unique<TRTERetrievalResults>(kSteps, TRTERetrievalResults::kDefaultCapacity, mode)),
      fResults(fOwned.get()) {}

TRTEResultType::TRTEResultType(CDBHResultSet &handle) : fResults(&handle.GetResults()), fHandle(&handle) {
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

bool TRTEResultType::Poll() {
    if (fCancelled)
        return true;
    if (fPump)
        fPump();
    if (fProgress.PollDue())
        fCancelled = IsCancelled();
    return fCancelled;
}

int TRTEResultType::BuildTasks() {
    return 0;
}

int TRTEResultType::Execute() {
    if (!fDatabase)
        return rte::kNoDatabase;
    fResults->Reset(false, false);
    fResults->SetLineCount(fParams.LastLine());
    fCancelled = false;
    fUnreadable = 0;
    fProgress.ResetPoll();
    fLineHits.fill(0);
    for (auto &[line, node] : fParams.Lines()) {
        if (int rc = EvaluateLine(*node))
            return rc;
    }
    // A line's bit is final once the line is evaluated: its count is known already.
    fResults->ClearStepCounters();
    for (int l = 1; l <= fParams.LastLine() && l < kSteps; ++l)
        fResults->SetStepCounter(l, fLineHits[size_t(l)]);
    fResults->ClearCurrentStep();
    return 0;
}

int TRTEResultType::EvaluateLine(TRTEParameterNode &node) {
    // An AND or NOT line keeps nothing outside its operand line's hits. When those are few,
    // reading and testing just them beats walking the word index's postings for every
    // record holding the word.
    Hits operandHits;
    fOnly = nullptr;
    if (node.operand > 0 && node.operand < kSteps &&
        (node.connector == rte::kAnd || node.connector == rte::kNot) && !IsIndexed(node.kind, node.code) &&
        uint64_t(fLineHits[size_t(node.operand)]) * kFewHitsDivisor < fResults->GetHitCount()) {
        const uint16_t operandBit = uint16_t(1u << node.operand);
        fResults->ForEachEntry([&](uint32_t rec, uint16_t &steps) {
            if (steps & operandBit)
                operandHits.push_back(rec);
            return 0;
        });
        fOnly = &operandHits;
    }
    Hits hits;
    if (auto *single = dynamic_cast<TRTEPParamType *>(&node)) {
        if (int rc = EvaluateTerm(node, single->term, hits))
            return rc;
    } else if (auto *list = dynamic_cast<TRTEPSubParamType *>(&node)) {
        bool first = true;
        for (const CRTESubParamInfo &e : list->elements) {
            Hits one;
            if (int rc = EvaluateTerm(node, e.term, one))
                return rc;
            if (e.connector < 0 || e.connector > 3)
                return rte::kBadConnector;
            hits = first ? one : Combine(hits, one, e.connector);
            first = false;
        }
    }
    if (fCancelled)
        return rte::kCancelled;
    const int line = node.line, operand = node.operand;
    if (node.connector < 0 || node.connector > 3)
        return rte::kBadConnector;
    fOnly = nullptr;
    const uint16_t bit = uint16_t(1u << line), from = uint16_t(operand > 0 ? 1u << operand : 0);
    uint32_t lineHits = 0;
    size_t at = 0;
    fResults->ForEachEntry([&](uint32_t rec, uint16_t &steps) {
        while (at < hits.size() && hits[at] < rec)
            ++at;
        bool mine = at < hits.size() && hits[at] == rec;
        if (from) {
            const bool other = steps & from;
            mine = node.connector == rte::kAnd   ? mine && other
                   : node.connector == rte::kNot ? other && !mine
                                                 : mine || other;
        }
        steps = mine ? uint16_t(steps | bit) : uint16_t(steps & ~bit);
        lineHits += mine;
        return 0;
    });
    if (line >= 0 && line < kSteps)
        fLineHits[size_t(line)] = lineHits;
    node.evaluated = 1;
    node.operationCreated = 1;
    return 0;
}

int TRTEResultType::EvaluateTerm(const TRTEParameterNode &node, const TRTETerm &term, Hits &found) {
    found.clear();
    const int rc =
        IsIndexed(node.kind, node.code) ? SearchKeys(node, term, found) : ScanRecords(node, term, found);
    Normalise(found);
    return rc;
}

int TRTEResultType::SearchKeys(const TRTEParameterNode &node, const TRTETerm &term, Hits &found) {
    const TRTEWildcards w = AnalyseWildcards(term);
    if (w.mode == TRTEWildcards::kNothing)
        return 0;
    fProgress.StartIndex();
    for (int kind : TRTEGeneralToSpecific::KeyKinds(fDatabase, node.kind, node.code)) {
        TDBMSimpKey *key = kind > 0 ? fDatabase->GetKey(kind) : nullptr;
        if (!key)
            continue; // reference indexes and missing keys
        std::vector<uint32_t> terms;
        const bool ranges = (kind == TDBMDataBase::kKeyYears || kind == TDBMDataBase::kKeyRefIDs) &&
                            w.mode == TRTEWildcards::kExact && term.text.find('-', 1) != std::string::npos;
        CRTERange bounds;
        if (ranges && bounds.Set(term.text, kind == TDBMDataBase::kKeyYears ? CRTERange::kNumeric
                                                                            : CRTERange::kRefIDs)) {
            for (const auto &[low, high] : bounds.Ranges()) {
                TDBMString t(low);
                TDBMRecNum n;
                for (int rc = key->FindTermTextAtLeast(t, n); rc == 0 && !Poll();
                     rc = key->FindTermTextGreater(t, n)) {
                    if (key->CompareTermTexts(t, TDBMString(high), 255) > 0)
                        break;
                    fProgress.currentTerm = t;
                    terms.push_back(n.Get());
                }
            }
        } else if (w.mode == TRTEWildcards::kEndsWith || w.mode == TRTEWildcards::kContains) {
            TDBMSimpkeyContainsResult result;
            key->FindTermsContainingText(TDBMString(w.text), result, 1, w.mode == TRTEWildcards::kEndsWith,
                                         INT_MAX);
            terms = result.Numbers();
        } else {
            const int length = w.mode == TRTEWildcards::kExact ? 255 : w.compareLength;
            TDBMString t(length < 1 ? std::string("0") : w.text);
            TDBMRecNum n;
            for (int rc = key->FindTermTextAtLeast(t, n); rc == 0 && !Poll();
                 rc = key->FindTermTextGreater(t, n)) {
                if (length >= 1 && key->CompareTermTexts(TDBMString(w.text), t, length) != 0)
                    break;
                fProgress.currentTerm = t;
                terms.push_back(n.Get());
                if (w.mode == TRTEWildcards::kExact)
                    break;
            }
        }
        if (fDatabase->BeginRead() != 0)
            continue;
        for (uint32_t number : terms) {
            TDBMRecNum rec;
            for (int rc = key->GetFirstRecordOfTermNumber(TDBMRecNum(number), rec); rc == 0;
                 rc = key->GetNextRecordOfTermNumber(TDBMRecNum(number), rec))
                found.push_back(rec.Get());
            if (Poll())
                break;
        }
        fDatabase->EndRead();
    }
    return fCancelled ? rte::kCancelled : 0;
}

bool TRTEResultType::TestRecord(const TRTEParameterNode &node, const TRTETerm &term,
                                const TRTECompiledTerm &compiled, const TDBMReference &ref) const {
    if (!compiled.ok)
        return false;
    const bool any = term.IsLoneAsterisk();
    TDBMString wanted(term.text);
    const std::string upper = UpperText(term.text);
    for (int f : TRTEGeneralToSpecific::Fields(node.kind, node.code)) {
        const TDBMBaseRefFieldType *v = ref.GetField(f);
        if (!v || v->IsEmpty())
            continue;
        if (any)
            return true;
        std::string plain;
        switch (v->GetKind()) {
        case TDBMBaseRefFieldType::kKindString:
        case TDBMBaseRefFieldType::kKindFreeText:
            if (static_cast<const TDBMStrFieldType *>(v)->GetText().Find(wanted, 0, 0) >= 0)
                return true;
            break;
        case TDBMBaseRefFieldType::kKindRefType: {
            if (compiled.what == TRTECompiledTerm::kRefType) {
                if (static_cast<const TDBMRefTypeFieldType *>(v)->GetRefType() == compiled.value)
                    return true;
                break;
            }
            TDBMString name;
            fDatabase->GetRefTypeName(name, static_cast<const TDBMRefTypeFieldType *>(v)->GetRefType());
            if (UpperText(name) == upper)
                return true;
            break;
        }
        case TDBMBaseRefFieldType::kKindReprint: {
            const auto *r = static_cast<const TDBMReprintType *>(v);
            if (compiled.what == TRTECompiledTerm::kReprintStatus) {
                if (r->GetStatus() == compiled.value)
                    return true;
                break;
            }
            if (compiled.what == TRTECompiledTerm::kPendingReprint) {
                // On request, asked for on or before the date given.
                if (r->GetStatus() == TDBMReprintType::kOnRequest && r->GetRequestDate().IsValid() &&
                    r->GetRequestDate() <= compiled.date)
                    return true;
                break;
            }
            v->GetPlainText(plain);
            if (UpperText(plain).find(upper) != std::string::npos)
                return true;
            break;
        }
        default:
            v->GetPlainText(plain);
            if (UpperText(plain).find(upper) != std::string::npos)
                return true;
            break;
        }
    }
    return false;
}

int TRTEResultType::ScanRecords(const TRTEParameterNode &node, const TRTETerm &term, Hits &found) {
    TDBMRefRequest request;
    TRTEGeneralToSpecific::MarkFieldsToRead(node.kind, node.code, request);
    TDBMRefWordIdx *words = fDatabase->GetWordIndex();
    std::vector<uint32_t> candidates;
    bool useWords = !fOnly && words && !term.IsLoneAsterisk() && !term.text.empty() &&
                    TRTEGeneralToSpecific::AllMarkedFieldsWordIndexed(request);
    size_t wordCount = 0;
    if (useWords) {
        TDBMContainsResultArray lists;
        if (words->FindWordsContaining(TDBMString(term.text), lists, 1) != 0 || lists.empty()) {
            useWords = false;
        } else {
            wordCount = lists.size();
            std::vector<uint32_t> common;
            for (size_t w = 0; w < lists.size(); ++w) {
                std::vector<uint32_t> recs;
                for (uint32_t word : lists[w].Numbers()) {
                    TDBMRecNum rec;
                    uint64_t fields = 0;
                    for (int rc = words->GetFirstPosting(word, rec, fields); rc == 0;
                         rc = words->GetNextPosting(word, rec, fields))
                        if (TRTEGeneralToSpecific::FieldsIntersect(node.kind, node.code, fields))
                            recs.push_back(rec.Get());
                }
                Normalise(recs);
                common = w == 0 ? recs : Combine(common, recs, rte::kAnd);
            }
            candidates = std::move(common);
        }
    }
    if (useWords && wordCount == 1) {
        found = candidates;
        return 0;
    }
    if (fOnly)
        candidates = *fOnly;
    else if (!useWords)
        fResults->ForEachEntry([&](uint32_t rec, uint16_t &) {
            candidates.push_back(rec);
            return 0;
        });
    if (fDatabase->BeginRead() != 0)
        return 0;
    const TRTECompiledTerm compiled(fDatabase, node, term);
    fProgress.StartScan(uint32_t(candidates.size()));
    size_t sinceBracket = 0;
    for (uint32_t rec : candidates) {
        if (Poll())
            break;
        fProgress.Step();
        TDBMReference ref;
        TDBMRecNum n(rec);
        if (fDatabase->ReadReference(n, ref, request, 0) != 0) {
            ++fUnreadable;
            continue;
        }
        if (TestRecord(node, term, compiled, ref))
            found.push_back(rec);
        // Let other work on the database through now and then.
        if (++sinceBracket == 150) {
            sinceBracket = 0;
            fDatabase->EndRead();
            if (fDatabase->BeginRead() != 0)
                return 0;
        }
    }
    fDatabase->EndRead();
    return fCancelled ? rte::kCancelled : 0;
}

int TRTEResultType::HighlightHitsInText(TDBMReference &ref, std::vector<uint8_t> &fieldFlags, int step) {
    CRTEHighLightRefHit marker(fDatabase, ref);
    for (const auto &[line, node] : fParams.Lines()) {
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
