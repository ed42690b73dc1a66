/*
 * Visits references one by one and hands them to a callback. A RecordSource supplies record
 * numbers, and WalkReferences is the one loop that reads them, keeps the read bracket, collects
 * failures and heeds cancelling. WalkRecords wraps that loop to load a VLDBRecord from each
 * reference; FeedSource collects those records in memory, while FormatRecordWalk sends them to a
 * formatter. Because the loop resets its source first, a source can be used for several walks.
 */
#include "RecordWalk.h"

#include <algorithm>
#include <optional>

#include "CRefFormatter.h"
#include "database/access/CDBHRefList.h"
#include "database/access/CDBHResultSet.h"
#include "database/model/TDBMBracket.h"
#include "database/model/TDBMReference.h"

// ---- progress ------------------------------------------------------------------

void FormatProgress::Start(int count) {
    // Start clears an earlier Cancel, so only a request made from here on counts. One made inside
    // this first Changed stops the walk before it reads anything.
    m_count = count;
    m_done = 0;
    m_cancelled = false;
    Changed();
}

void FormatProgress::Step() {
    ++m_done;
    Changed();
}

// ---- sources -------------------------------------------------------------------

void DatabaseSource::Load() {
    if (m_loaded)
        return;
    // Set before the walk, so that an empty database is not searched again on each call.
    m_loaded = true;
    // The numbers are gathered under one bracket, which closes when Load returns; the references
    // themselves are read later under the walk's own bracket.
    TDBMReadBracket bracket(m_db);
    TDBMRecNum rec;
    for (int rc = m_db.GetFirstRecNum(rec, 0); rc == 0; rc = m_db.GetNextRecNum(rec, 0)) {
        // Numbers must rise strictly: after 7, another 7 or a 5 ends the list, so no reference is
        // visited twice.
        if (!m_numbers.empty() && rec.Get() <= m_numbers.back())
            break; // a walk that stops advancing ends here
        m_numbers.push_back(rec.Get());
    }
}

int DatabaseSource::Count() {
    Load();
    return static_cast<int>(m_numbers.size());
}

// Dropping the numbers makes the next Count or Next list the database afresh, so records added
// since the last walk are found.
void DatabaseSource::Reset() {
    m_loaded = false;
    m_numbers.clear();
    m_at = 0;
}

bool DatabaseSource::Next(uint32_t &recNum) {
    Load();
    if (m_at >= m_numbers.size())
        return false;
    recNum = m_numbers[m_at++];
    return true;
}

bool RecNumSource::Next(uint32_t &recNum) {
    if (m_at >= m_numbers.size())
        return false;
    recNum = m_numbers[m_at++];
    return true;
}

RefListSource::RefListSource(CEnhancedRefList &list, ListRows rows, std::vector<int> highlighted)
    : m_list(list), m_rows(rows), m_highlighted(std::move(highlighted)) {
    // Takes looks positions up with a binary search, which needs them sorted. The walk follows the
    // list's order, not the order of selection.
    std::sort(m_highlighted.begin(), m_highlighted.end());
}

int RefListSource::Count() {
    switch (m_rows) {
    case ListRows::kMarked:
        return m_list.GetMarkedCount(1);
    case ListRows::kUnmarked:
        return m_list.GetMarkedCount(0);
    case ListRows::kHighlighted:
        // Positions outside the list are not counted, since Next never reaches them.
        return static_cast<int>(std::count_if(m_highlighted.begin(), m_highlighted.end(),
                                              [&](int p) { return p >= 0 && p < m_list.GetCount(); }));
    default:
        return m_list.GetCount();
    }
}

bool RefListSource::Takes(int position) {
    switch (m_rows) {
    case ListRows::kMarked:
        return m_list.IsMarkedAt(position) != 0;
    case ListRows::kUnmarked:
        return m_list.IsMarkedAt(position) == 0;
    case ListRows::kHighlighted:
        return std::binary_search(m_highlighted.begin(), m_highlighted.end(), position);
    default:
        return true;
    }
}

// Rows whose record number cannot be had, or is not positive, are passed over, so a walk may
// deliver fewer references than Count gave.
bool RefListSource::Next(uint32_t &recNum) {
    for (; m_position < m_list.GetCount(); ++m_position) {
        if (!Takes(m_position))
            continue;
        int rec = 0;
        if (m_list.GetRecNum(m_position, &rec) != 0 || rec <= 0)
            continue;
        // The return skips the loop's own increment; without this line the same row would come
        // back on every call.
        ++m_position;
        recNum = static_cast<uint32_t>(rec);
        return true;
    }
    return false;
}

// A negative step is resolved here, once, so a later change of the current step does not affect
// this source.
ResultSetSource::ResultSetSource(CDBHResultSet &results, int step)
    : m_results(results), m_step(step < 0 ? results.GetCurrentStep() : step) {}

int ResultSetSource::Count() {
    int count = 0;
    return m_results.GetStepHitCount(m_step, &count) == 0 ? count : 0;
}

bool ResultSetSource::Next(uint32_t &recNum) {
    int rec = 0;
    // The source keeps no position of its own, only whether the first hit was asked for; Reset
    // makes the next call start with GetFirstInSet again.
    int rc = m_started ? m_results.GetNextInSet(rec, m_step) : m_results.GetFirstInSet(rec, m_step);
    m_started = true;
    if (rc != 0 || rec <= 0)
        return false;
    recNum = static_cast<uint32_t>(rec);
    return true;
}

// ---- walks ---------------------------------------------------------------------

WalkResult WalkReferences(TDBMDataBase &db, RecordSource &source,
                          const std::function<void(const TDBMReference &)> &process, FormatProgress *progress,
                          const TDBMRefRequest *fields) {
    WalkResult result;
    // Reset must come before Count, or a DatabaseSource would count the numbers of an earlier
    // walk.
    source.Reset();
    if (progress)
        progress->Start(source.Count());
    // The read bracket is renewed every 51 references so that others may write.
    constexpr int kRenewAfter = 50;
    // Held in an optional so that the loop can close and reopen it; it also closes if the callback
    // throws.
    std::optional<TDBMReadBracket> bracket(std::in_place, db);
    int passes = 0;
    uint32_t recNum = 0;
    TDBMReference ref;
    while (!(progress && progress->IsCancelled()) && source.Next(recNum)) {
        // The renewal comes before reads 51, 102, 153 and so on, never in the middle of a read.
        if (++passes > kRenewAfter) {
            passes = 0;
            bracket.reset();
            bracket.emplace(db);
        }
        if (int rc = ReadStoredReference(db, recNum, ref, fields); rc != 0) {
            result.unreadable.push_back(recNum);
            if (!result.firstError)
                result.firstError = rc;
        } else {
            // The same ref is filled again for the next number, so the callback must copy what it
            // wants to keep. It runs while the read bracket is open.
            process(ref);
            ++result.visited;
        }
        if (progress)
            progress->Step();
    }
    // Also true when Cancel came during the last reference, so it does not prove that any were
    // left out.
    result.cancelled = progress && progress->IsCancelled();
    return result;
}

WalkResult WalkRecords(TDBMDataBase &db, RecordSource &source,
                       const std::function<void(VLDBRecord &)> &process, FormatProgress *progress,
                       const COutputStyleDoc *style) {
    return WalkReferences(
        db, source,
        [&](const TDBMReference &ref) {
            VLDBRecord record;
            // The periodical's name forms must be loaded before the style can choose among them.
            // Each call has a record of its own, which the callback may change or move from.
            LoadStyledRecord(db, ref, record);
            if (style)
                ChooseStylePeriodical(*style, record);
            process(record);
        },
        progress);
}

RecordFeed FeedSource(TDBMDataBase &db, RecordSource &source, FormatProgress *progress) {
    RecordFeed feed;
    // No style is passed, so the records keep the periodical's own text in field 11.
    WalkResult walk = WalkRecords(
        db, source, [&](VLDBRecord &record) { feed.records.push_back(std::move(record)); }, progress);
    feed.unreadable = std::move(walk.unreadable);
    feed.firstError = walk.firstError;
    feed.cancelled = walk.cancelled;
    return feed;
}

RecordFeed FeedDatabase(TDBMDataBase &db) {
    DatabaseSource source(db);
    return FeedSource(db, source);
}

// A number given twice is read twice and gives two records.
RecordFeed FeedRecords(TDBMDataBase &db, const std::vector<uint32_t> &recNums) {
    RecNumSource source(recNums);
    return FeedSource(db, source);
}

void WriteBibliographyTitle(CRefFormatter &formatter, TitleFormat format) {
    const CStyledString &title = formatter.Options().m_referenceLayout.m_title;
    CFormatStream *stream = formatter.Core().m_stream;
    if (title.IsEmpty() || !stream || !formatter.Core().m_writer)
        return;
    // A reference list's title has a paragraph of its own: no indents, tabs or space after,
    // so that one empty line stands between it and the first reference.
    CStreamParaFormat saved = stream->m_para;
    if (format == TitleFormat::Reset) {
        stream->m_para.Reset();
    } else {
        // The stream's default format is taken whole except for its indents, which would push the
        // centred title aside.
        stream->m_para = stream->m_setup.defaultPara;
        stream->m_para.leftIndent = stream->m_para.firstIndent = 0;
    }
    stream->m_para.alignment = kAlignCenter;
    formatter.Core().m_writer->SetText(title + "\r\r", nullptr);
    // The flush must come before the old paragraph format is put back, so that the title goes out
    // while the centred one holds.
    formatter.Core().m_writer->Flush();
    stream->m_para = saved;
}

// The title needs the stream and writer in place, so it follows BeginOutput. Cancelling still ends
// the output; with endOutput false the caller can add more and must call EndOutput itself.
WalkResult FormatRecordWalk(TDBMDataBase &db, RecordSource &source, CRefFormatter &formatter,
                            const COutputStyleDoc &style, FormatProgress *progress, bool endOutput) {
    formatter.BeginOutput();
    WriteBibliographyTitle(formatter);
    WalkResult result = WalkRecords(
        db, source, [&](VLDBRecord &record) { formatter.FormatRecord(record); }, progress, &style);
    if (endOutput)
        formatter.EndOutput();
    return result;
}
