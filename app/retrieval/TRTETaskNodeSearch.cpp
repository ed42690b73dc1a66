// The searches of one search info: terms of a key (exact, prefix, ends-with, contains,
// all terms; author terms without punctuation), ranges of the year and reference-ID keys,
// reference indexes, and the word-index candidates of a record test.
#include <algorithm>
#include <climits>

#include "TRTEFieldGroups.h"
#include "TRTEMatching.h"
#include "TRTEResultType.h"
#include "TRTETasks.h"
#include "TString.h"
#include "database/access/TransferIdxSys.h"
#include "database/model/TDBMBracket.h"
#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMRefWordIdx.h"
#include "database/model/TDBMSimpKey.h"

namespace {

void Normalise(std::vector<uint32_t> &h) {
    // Postings and key lists mostly arrive in record order already.
    if (!std::is_sorted(h.begin(), h.end()))
        std::sort(h.begin(), h.end());
    h.erase(std::unique(h.begin(), h.end()), h.end());
}

} // namespace

int TRTETaskNode::SearchInfo(const TRTETaskSearchInfo &info, std::vector<uint32_t> &found) {
    found.clear();
    TDBMDataBase &db = *fDriver.fDatabase;
    for (int kind : TRTEGeneralToSpecific::KeyKinds(&db, info.kind, info.code)) {
        int rc = 0;
        if (kind == 0)
            rc = SearchReferenceIndex(info, found);
        else if (kind == TDBMDataBase::kKeyYears || kind == TDBMDataBase::kKeyRefIDs)
            rc = SearchRanges(kind, info, found);
        else if (db.HasKey(kind))
            // One key for every author field: a line of one author field keeps the
            // records holding the term in that very field.
            rc = SearchTerms(kind, info,
                             info.kind == rte::kKindField && kind == TDBMDataBase::kKeyAllAuthors &&
                                 db.GetType() == TDBMDataBase::kKindNative,
                             found);
        if (rc)
            return rc;
    }
    // Several terms or keys may list a record more than once and out of order; the
    // record-hit rule is the same for every listing, so they are left as they are.
    return 0;
}

void TRTETaskNode::ShowLastTerm(TDBMSimpKey &key, const std::vector<uint32_t> &terms, size_t before) {
    TDBMString text;
    if (terms.size() > before && key.ReadTermText(text, TDBMRecNum(terms.back())) == 0)
        fDriver.fProgress.currentTerm = text;
}

int TRTETaskNode::CollectTerms(TDBMSimpKey &key, const TRTETaskSearchInfo &info,
                               std::vector<uint32_t> &terms) {
    const TRTEWildcards w = AnalyseWildcards(info.term);
    TRTEUIInformation &progress = fDriver.fProgress;
    switch (w.mode) {
    case TRTEWildcards::kNothing:
        return 0;
    case TRTEWildcards::kEndsWith:
    case TRTEWildcards::kContains: {
        TDBMSimpkeyContainsResult result;
        key.FindTermsContainingText(TDBMString(w.text), result, 1, w.mode == TRTEWildcards::kEndsWith,
                                    INT_MAX);
        terms = result.Numbers();
        return 0;
    }
    default:
        break;
    }
    const int length = w.mode == TRTEWildcards::kExact ? 255 : w.compareLength;
    TDBMString t(length < 1 ? std::string("0") : w.text);
    TDBMRecNum n;
    if (w.mode == TRTEWildcards::kExact) {
        if (key.FindTermTextEqual(t, n) == 0) {
            progress.currentTerm = t;
            terms.push_back(n.Get());
        }
        return 0;
    }
    // A key that walks its own index gives the terms without reading each one.
    const size_t before = terms.size();
    if (const int walked = key.CollectTermsBeginning(t, length, terms); walked != kDBMNotSupported) {
        ShowLastTerm(key, terms, before);
        return walked;
    }
    const TDBMString wanted(w.text);
    for (int rc = key.FindTermTextAtLeast(t, n); rc == 0; rc = key.FindTermTextGreater(t, n)) {
        if (length >= 1 && key.CompareTermTexts(wanted, t, length) != 0)
            break;
        if (fDriver.Poll())
            return rte::kCancelled;
        progress.currentTerm = t;
        terms.push_back(n.Get());
    }
    return 0;
}

void TRTETaskNode::CollectTermsIgnoringPunctuation(TDBMSimpKey &key, const std::string &text,
                                                   std::vector<uint32_t> &terms) {
    const std::string wanted = StripAuthorPunctuation(text);
    if (wanted.empty())
        return;
    const TDBMString first(wanted.substr(0, 1)), full(wanted);
    TDBMString t(first);
    TDBMRecNum n;
    for (int rc = key.FindTermTextAtLeast(t, n); rc == 0; rc = key.FindTermTextGreater(t, n)) {
        if (key.CompareTermTexts(first, t, 1) != 0 || fDriver.Poll())
            break;
        fDriver.fProgress.currentTerm = t;
        const TDBMString stripped(StripAuthorPunctuation(t.GetString()));
        if (key.CompareTermTexts(full, stripped, int(wanted.size())) == 0)
            terms.push_back(n.Get());
    }
}

namespace {

// One read bracket over a term walk and the records it lists: each step of the walk would
// otherwise take the shared database's read lock (and check its stamp) again, and another
// process's commit between two steps could end it early.
class TReadHold {
public:
    explicit TReadHold(TDBMDataBase &db) : fDb(db), fRc(db.BeginRead()) {}
    ~TReadHold() {
        if (fRc == 0)
            fDb.EndRead();
    }
    TReadHold(const TReadHold &) = delete;
    TReadHold &operator=(const TReadHold &) = delete;
    int Result() const { return fRc; }

private:
    TDBMDataBase &fDb;
    int fRc;
};

enum class Holds { kNo, kYes, kUnreadable };

// Whether the record holds the term in the field (a list of key terms).
Holds HoldsTerm(TDBMDataBase &db, TDBMSimpKey &key, uint32_t rec, int field, const TDBMString &term) {
    TDBMRefRequest request;
    request.Set(field, rte::kReadIndexed);
    TDBMReference ref;
    TDBMRecNum n(rec);
    if (db.ReadReference(n, ref, request, 0) != 0)
        return Holds::kUnreadable;
    const auto *list = dynamic_cast<const TDBMRepeatingSimpKeyType *>(ref.GetField(field));
    if (!list)
        return Holds::kNo;
    for (int i = 0; i <= list->GetLastIndex(); ++i)
        if (const TDBMBasicSimpKeyType *t = list->GetTerm(i)) {
            TDBMString text = t->GetText();
            key.NormaliseTermText(text);
            if (key.CompareTermTexts(text, term, 255) == 0)
                return Holds::kYes;
        }
    return Holds::kNo;
}

} // namespace

int TRTETaskNode::SearchTerms(int keyKind, const TRTETaskSearchInfo &info, bool authorRestriction,
                              std::vector<uint32_t> &found) {
    return SearchKeyTerms(keyKind, authorRestriction ? info.code : 0, found,
                          [&](TDBMSimpKey &key, std::vector<uint32_t> &terms) -> int {
                              if (info.kind == rte::kKindGroup && info.code == rte::kGroupAuthors &&
                                  !info.term.HasWildcard() && DupCheckSettings().AuthorsIgnorePunctuation())
                                  CollectTermsIgnoringPunctuation(key, info.term.text, terms);
                              else if (int rc = CollectTerms(key, info, terms))
                                  return rc;
                              return fDriver.fCancelled ? rte::kCancelled : 0;
                          });
}

int TRTETaskNode::SearchKeyTerms(
    int keyKind, int restrictedField, std::vector<uint32_t> &found,
    const std::function<int(TDBMSimpKey &key, std::vector<uint32_t> &terms)> &collect) {
    TDBMDataBase &db = *fDriver.fDatabase;
    TDBMSimpKey *key = db.GetKey(keyKind);
    if (!key)
        return 0;
    const TReadHold hold(db);
    if (hold.Result())
        return hold.Result();
    std::vector<uint32_t> terms;
    if (int rc = collect(*key, terms))
        return rc;
    return ListRecords(*key, terms, restrictedField, found);
}

int TRTETaskNode::ListRecords(TDBMSimpKey &key, const std::vector<uint32_t> &terms, int restrictedField,
                              std::vector<uint32_t> &found) {
    if (terms.empty())
        return 0;
    TDBMDataBase &db = *fDriver.fDatabase;
    if (int rc = db.BeginRead())
        return rc;
    // Postings are kept by term number: terms in that order meet their postings' leaves in
    // file order, the next term's often in a leaf the last one read.
    std::vector<uint32_t> byNumber = terms;
    std::sort(byNumber.begin(), byNumber.end());
    std::vector<uint32_t> records;
    for (uint32_t number : byNumber) {
        const TDBMRecNum termNumber(number);
        TDBMString termText;
        if (restrictedField)
            key.ReadTermText(termText, termNumber);
        if (!restrictedField) {
            key.GetRecordsOfTermNumber(termNumber, found);
        } else {
            records.clear();
            key.GetRecordsOfTermNumber(termNumber, records);
            for (uint32_t rec : records) {
                const Holds holds = HoldsTerm(db, key, rec, restrictedField, termText);
                if (holds == Holds::kYes)
                    found.push_back(rec);
                else if (holds == Holds::kUnreadable)
                    ++fDriver.fUnreadable;
            }
        }
        if (fDriver.Poll())
            break;
    }
    db.EndRead();
    return fDriver.fCancelled ? rte::kCancelled : 0;
}

int TRTETaskNode::SearchRanges(int keyKind, const TRTETaskSearchInfo &info, std::vector<uint32_t> &found) {
    const CRTERange *ranges = info.ranges.get();
    // Lines of several keys (All Indexed Fields) read a range text only where it is one.
    CRTERange parsed;
    if (!ranges && !info.term.HasWildcard() && info.term.text.find('-', 1) != std::string::npos &&
        parsed.Set(info.term.text,
                   keyKind == TDBMDataBase::kKeyYears ? CRTERange::kNumeric : CRTERange::kRefIDs))
        ranges = &parsed;
    if (!ranges)
        return SearchTerms(keyKind, info, false, found);
    return SearchKeyTerms(keyKind, 0, found, [&](TDBMSimpKey &key, std::vector<uint32_t> &terms) -> int {
        for (const auto &[low, high] : ranges->Ranges()) {
            TDBMString t(low);
            const TDBMString last(high);
            const size_t before = terms.size();
            if (const int walked = key.CollectTermsBetween(t, last, terms); walked != kDBMNotSupported) {
                if (walked)
                    return walked;
                ShowLastTerm(key, terms, before);
                continue;
            }
            TDBMRecNum n;
            for (int rc = key.FindTermTextAtLeast(t, n); rc == 0; rc = key.FindTermTextGreater(t, n)) {
                if (key.CompareTermTexts(t, last, 255) > 0)
                    break;
                if (fDriver.Poll())
                    return rte::kCancelled;
                fDriver.fProgress.currentTerm = t;
                terms.push_back(n.Get());
            }
        }
        return 0;
    });
}

int TRTETaskNode::SearchReferenceIndex(const TRTETaskSearchInfo &info, std::vector<uint32_t> &found) {
    CTransferIdxSys &indexes = GetTransferIdxSys();
    std::vector<std::string> names;
    indexes.Enumerate(names);
    const auto name = std::find_if(names.begin(), names.end(),
                                   [&](const std::string &n) { return EqualsNoCase(n, info.term.text); });
    if (name == names.end())
        return 0;
    indexes.SelectIndex(*name);
    TDBMRecNum rec;
    for (int more = indexes.GetFirstRecNum(fDriver.fDatabase, rec); more; more = indexes.GetNextRecNum(rec)) {
        found.push_back(rec.Get());
        if (fDriver.Poll())
            return rte::kCancelled;
    }
    return 0;
}

bool TRTETaskNode::WordCandidates(const TRTETaskSearchInfo &info, std::vector<uint32_t> &records,
                                  bool &several) {
    records.clear();
    several = false;
    TDBMRefWordIdx *words = fDriver.fDatabase->GetWordIndex();
    if (!words || info.term.text.empty())
        return false;
    // One read bracket over the word search and every posting list it leads to: each would
    // otherwise take the shared database's read lock again.
    const TDBMReadBracket read(*fDriver.fDatabase);
    if (!read.IsOpen())
        return false;
    TDBMContainsResultArray lists;
    if (words->FindWordsContaining(TDBMString(info.term.text), lists, 1) != 0 || lists.empty())
        return false;
    several = lists.size() > 1;
    const uint64_t lineFields = TRTEGeneralToSpecific::FieldMask(info.kind, info.code);
    for (size_t w = 0; w < lists.size(); ++w) {
        std::vector<uint32_t> recs;
        for (uint32_t word : lists[w].Numbers()) {
            TDBMRecNum rec;
            uint64_t fields = 0;
            for (int rc = words->GetFirstPosting(word, rec, fields); rc == 0;
                 rc = words->GetNextPosting(word, rec, fields))
                if (fields & lineFields)
                    recs.push_back(rec.Get());
        }
        Normalise(recs);
        if (w == 0) {
            records = std::move(recs);
        } else {
            std::vector<uint32_t> both;
            std::set_intersection(records.begin(), records.end(), recs.begin(), recs.end(),
                                  std::back_inserter(both));
            records = std::move(both);
        }
    }
    return true;
}
