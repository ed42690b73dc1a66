/*
 * Applies an operation to the references whose IDs lie in a range and writes back those it
 * changed. RunBatch first has RecordsInIdRange collect and sort the record numbers, then reads,
 * changes and updates one reference at a time between BeginWrite and EndWrite. The keyword
 * operations are function objects whose nonzero answer is what triggers the write. The duplicate
 * search takes a path of its own through CDupCheckProcess and passes its groups to one
 * process-wide sink, which has to be set before the search to receive them.
 */
#include "BatchOps.h"

#include <strings.h>

#include <algorithm>
#include <memory>

#include "DupCheck.h"
#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMRecordWalk.h"
#include "database/model/TDBMReference.h"

namespace {
// Longer range texts are cut to this length for validation, not refused.
constexpr size_t kMaxIdChars = 20;

// A function-local static is built on first use, so a sink can be set even during static
// initialisation elsewhere.
DuplicateGroupsSink &Sink() {
    static DuplicateGroupsSink sink;
    return sink;
}
} // namespace

// One empty end is accepted as an open range, but two are refused here, although RecordsInIdRange
// would take them as the whole database. The comparison is textual, not numeric: start "9" with
// end "10" answers kStartAfterEnd.
BatchRangeCheck ValidateBatchRange(const std::string &start, const std::string &end) {
    const std::string s = start.substr(0, kMaxIdChars), e = end.substr(0, kMaxIdChars);
    if (s.empty() && e.empty())
        return BatchRangeCheck::kNoRange;
    if (!s.empty() && !e.empty() && strcasecmp(s.c_str(), e.c_str()) > 0)
        return BatchRangeCheck::kStartAfterEnd;
    return BatchRangeCheck::kOk;
}

std::string BatchRangeMessage(BatchRangeCheck check) {
    switch (check) {
    case BatchRangeCheck::kNoRange:
        return "No reference range specified.";
    case BatchRangeCheck::kStartAfterEnd:
        return "The starting reference number must be less than or the same as  the ending reference number.";
    default:
        return {};
    }
}

std::string BatchResultMessage(const BatchResult &r) {
    // A walk error is reported alone because RunBatch returns on it before any write begins.
    if (r.walkError)
        return "The references of the database could not all be read (error " + std::to_string(r.walkError) +
               "); nothing was changed.";
    std::string text =
        r.cancelled ? "Batch process canceled at user's request.  " : "Batch process completed.  ";
    text += std::to_string(r.modified) + " reference(s) modified.";
    if (r.readErrors || r.writeErrors)
        text += "  " + std::to_string(r.readErrors + r.writeErrors) + " reference(s) could not be " +
                (r.writeErrors ? "written" : "read") + " and were skipped.";
    return text;
}

// The count in readErrors is added to, never reset, while walkError is overwritten on each call,
// with 0 on success. After a failed walk the list is empty rather than partial.
std::vector<uint32_t> RecordsInIdRange(TDBMDataBase &db, const std::string &start, const std::string &end,
                                       int *readErrors, int *walkError) {
    std::vector<std::pair<std::string, uint32_t>> ids;
    TDBMRefRequest request(TDBMRefRequest::kIdOnly);
    std::vector<uint32_t> all;
    int walked = CollectRecordNumbers(db, 0, all);
    if (walkError)
        *walkError = walked;
    if (walked)
        return {};
    for (uint32_t number : all) {
        TDBMRecNum rec(number);
        TDBMReference ref;
        TDBMRecNum r(rec);
        if (db.ReadReference(r, ref, request, 0) != 0) {
            if (readErrors)
                ++*readErrors;
            continue;
        }
        // A reference without an ID keeps the empty text, which sorts before everything: it is
        // dropped when a start is given and kept when the start is open.
        std::string id;
        if (const TDBMBaseRefFieldType *v = ref.GetField(2))
            v->GetPlainText(id);
        if ((!start.empty() && strcasecmp(id.c_str(), start.c_str()) < 0) ||
            (!end.empty() && strcasecmp(id.c_str(), end.c_str()) > 0))
            continue;
        ids.emplace_back(id, rec.Get());
    }
    // A stable sort leaves IDs that differ only in case, or not at all, in the order of the walk.
    std::stable_sort(ids.begin(), ids.end(), [](const auto &a, const auto &b) {
        return strcasecmp(a.first.c_str(), b.first.c_str()) < 0;
    });
    std::vector<uint32_t> out;
    for (const auto &p : ids)
        out.push_back(p.second);
    return out;
}

BatchResult RunBatch(TDBMDataBase &db, const std::string &start, const std::string &end,
                     const BatchOperation &operation, const BatchCancel &cancel) {
    BatchResult result;
    // The list is complete before the first write, so what the operation changes cannot alter
    // which records are visited.
    std::vector<uint32_t> records = RecordsInIdRange(db, start, end, &result.readErrors, &result.walkError);
    if (result.walkError)
        return result;
    db.BeginWrite();
    for (uint32_t recNum : records) {
        TDBMReference ref;
        TDBMRecNum rec(recNum);
        std::string id;
        if (db.ReadWholeReference(rec, ref) != 0) {
            ++result.readErrors;
        } else {
            // UpdateReference is given nothing but the reference, so the record number has to
            // travel inside it.
            ref.GetRecNum() = rec;
            if (const TDBMBaseRefFieldType *v = ref.GetField(2))
                v->GetPlainText(id);
            if (operation(db, ref)) {
                if (db.UpdateReference(ref) == 0)
                    ++result.modified;
                else
                    ++result.writeErrors;
            }
        }
        // Unreadable references count as processed too, and cancel then sees an empty ID.
        // Cancelling only leaves the loop: EndWrite still runs.
        ++result.processed;
        if (cancel && cancel(result.processed, id)) {
            result.cancelled = true;
            break;
        }
    }
    db.EndWrite();
    return result;
}

// Character 0 is not looked at, and a short setting just ends the list: "0101" gives fields 1 and
// 3.
std::vector<int> ParseScanFields(const std::string &setting) {
    std::vector<int> fields;
    for (int f = 1; f <= 37 && f < static_cast<int>(setting.size()); ++f)
        if (setting[size_t(f)] == '1')
            fields.push_back(f);
    return fields;
}

// Numbers outside 1 to 37 are ignored and duplicates do no harm; fields 1 and 3 give "0101"
// followed by 34 zeros.
std::string FormatScanFields(const std::vector<int> &fields) {
    std::string text(38, '0');
    for (int f : fields)
        if (f >= 1 && f <= 37)
            text[size_t(f)] = '1';
    return text;
}

BatchOperation KeywordScanOperation(std::vector<int> fields, bool allFields) {
    return [fields = std::move(fields), allFields](TDBMDataBase &db, TDBMReference &ref) -> int {
        if (allFields)
            return db.ScanReferenceKeywords(ref) > 0;
        int added = 0;
        for (int f : fields) {
            TDBMBaseRefFieldType *value = ref.GetField(f);
            if (!value || value->IsEmpty())
                continue;
            // Field 7 is fetched again for each field, since an earlier round may have just
            // created the list. ScanFieldKeywords can hand back a new list through the pointer;
            // that one is owned here, and goes into the reference only if keywords were added. A
            // list already in the reference stays the reference's own.
            auto *keywords = dynamic_cast<TDBMRepeatingSimpKeyType *>(ref.GetField(7));
            const bool had = keywords != nullptr;
            int n = db.ScanFieldKeywords(*value, keywords);
            if (!had && keywords) {
                std::unique_ptr<TDBMBaseRefFieldType> owned(keywords);
                if (n > 0)
                    ref.SetField(7, std::move(owned));
            }
            added += n > 0 ? n : 0;
        }
        return added > 0;
    };
}

BatchOperation KeywordSortOperation() {
    return [](TDBMDataBase &db, TDBMReference &ref) -> int { return db.SortKeywordField(ref); };
}

void SetDuplicateGroupsSink(DuplicateGroupsSink sink) {
    Sink() = std::move(sink);
}

BatchDuplicateResult RunBatchDuplicateSearch(TDBMDataBase &db, int dbId, const std::string &start,
                                             const std::string &end, const std::function<bool(int)> &cancel) {
    BatchDuplicateResult result;
    CDupCheckProcess process;
    process.Setup(&db);
    CDupCheckProcess::RangeResult range;
    // CheckKeyRange answers false when cancelled; the groups it left in range are still returned
    // and handed to the sink.
    result.cancelled = !process.CheckKeyRange(start, end, range, cancel);
    result.groups = std::move(range.groups);
    result.checked = range.checked;
    result.readErrors = range.readErrors;
    if (Sink())
        Sink()(dbId, result.groups);
    return result;
}
