// Walks over the references a user chose for output: every reference of a
// database, a reference list window's list (all, marked, unmarked or highlighted
// rows), the hits of a search step, or given record numbers. Each reference is
// read, loaded for formatting and handed on, with a progress model the windows
// show and the user may cancel.
//
// Contract: sources and the database stay the caller's and open. A reference that
// cannot be read is reported (its record number and the first error) and the walk
// goes on. Cancelling stops after the current reference. The database's read
// bracket is renewed every 51 references so that other work is not held up.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "RecordFeeding.h"
#include "database/model/VLDBRecord.h"

class CDBHResultSet;
class CEnhancedRefList;
class CFormatStream;
class CRefFormatter;
class COutputStyleDoc;
class TDBMDataBase;
class TDBMReference;
class TDBMRefRequest;

// The progress of a walk: how many references it will visit, how many it has
// visited, and whether the user asked to stop. A window derives from it and
// redraws (and lets the user press Cancel) in Changed.
class FormatProgress {
public:
    virtual ~FormatProgress() = default;
    void Start(int count);
    void Step();
    void Cancel() { m_cancelled = true; }
    bool IsCancelled() const { return m_cancelled; }
    int Count() const { return m_count; }
    int Done() const { return m_done; }

protected:
    virtual void Changed() {}

private:
    int m_count = 0;
    int m_done = 0;
    bool m_cancelled = false;
};

// The record numbers a walk visits, in order.
class RecordSource {
public:
    virtual ~RecordSource() = default;
    // The number of references the walk will visit (for the progress range).
    virtual int Count() = 0;
    // Starts over at the first reference.
    virtual void Reset() = 0;
    // The next record number; false after the last.
    virtual bool Next(uint32_t &recNum) = 0;
};

// Every reference of a database, in record-number order.
class DatabaseSource : public RecordSource {
public:
    explicit DatabaseSource(TDBMDataBase &db) : m_db(db) {}
    int Count() override;
    void Reset() override;
    bool Next(uint32_t &recNum) override;

private:
    void Load();
    TDBMDataBase &m_db;
    std::vector<uint32_t> m_numbers;
    bool m_loaded = false;
    size_t m_at = 0;
};

// Given record numbers, in the given order.
class RecNumSource : public RecordSource {
public:
    explicit RecNumSource(std::vector<uint32_t> numbers) : m_numbers(std::move(numbers)) {}
    int Count() override { return static_cast<int>(m_numbers.size()); }
    void Reset() override { m_at = 0; }
    bool Next(uint32_t &recNum) override;

private:
    std::vector<uint32_t> m_numbers;
    size_t m_at = 0;
};

// Which rows of a reference list a walk takes (the subject bibliography's
// "Create a Subject Bibliography for:" choices in their order).
enum class ListRows { kAll = 0, kHighlighted = 1, kMarked = 2, kUnmarked = 3 };

// The rows of a reference list in the list's order.
class RefListSource : public RecordSource {
public:
    // `highlighted`: the positions of the selected rows, for ListRows::kHighlighted.
    RefListSource(CEnhancedRefList &list, ListRows rows, std::vector<int> highlighted = {});
    int Count() override;
    void Reset() override { m_position = 0; }
    bool Next(uint32_t &recNum) override;

private:
    bool Takes(int position);
    CEnhancedRefList &m_list;
    ListRows m_rows;
    std::vector<int> m_highlighted; // sorted
    int m_position = 0;
};

// The hits of one step of a result set, in record-number order.
class ResultSetSource : public RecordSource {
public:
    // `step` -1: the result set's current step.
    explicit ResultSetSource(CDBHResultSet &results, int step = -1);
    int Count() override;
    void Reset() override { m_started = false; }
    bool Next(uint32_t &recNum) override;

private:
    CDBHResultSet &m_results;
    int m_step;
    bool m_started = false;
};

struct WalkResult {
    int visited = 0;                  // references read and handed on
    std::vector<uint32_t> unreadable; // record numbers that could not be read
    int firstError = 0;               // the first failed read's code
    bool cancelled = false;
};

// Reads each reference of the source (the fields asked for, all when null) and hands it, as
// stored, to `process`.
WalkResult WalkReferences(TDBMDataBase &db, RecordSource &source,
                          const std::function<void(const TDBMReference &)> &process,
                          FormatProgress *progress = nullptr, const TDBMRefRequest *fields = nullptr);
// Reads each reference of the source, loads it (for `style` when given, so that its
// periodical form is the style's) and hands it to `process`.
WalkResult WalkRecords(TDBMDataBase &db, RecordSource &source,
                       const std::function<void(VLDBRecord &)> &process, FormatProgress *progress = nullptr,
                       const COutputStyleDoc *style = nullptr);
struct RecordFeed {
    std::vector<VLDBRecord> records;
    std::vector<uint32_t> unreadable; // record numbers that could not be read
    int firstError = 0;               // the first read's error code, 0 when all were read
    bool cancelled = false;
};
// Every record of the database, in record-number order.
RecordFeed FeedDatabase(TDBMDataBase &db);
// The given records, in the given order.
RecordFeed FeedRecords(TDBMDataBase &db, const std::vector<uint32_t> &recNums);
// The references of the source, loaded, in the source's order.
RecordFeed FeedSource(TDBMDataBase &db, RecordSource &source, FormatProgress *progress = nullptr);

// Formats the references of the source one after another, in the source's order,
// through a formatter whose output stream is set: output begun, the reference
// list's title, each reference, and output ended when `endOutput`.
WalkResult FormatRecordWalk(TDBMDataBase &db, RecordSource &source, CRefFormatter &formatter,
                            const COutputStyleDoc &style, FormatProgress *progress = nullptr,
                            bool endOutput = true);
// The reference list's title, centred, then an empty line, when the formatter's
// options hold one.
// The formatter's bibliography title, centred, followed by two paragraph ends. A
// reference list writes it in a reset paragraph format (one empty line after it); a
// subject bibliography in the stream's default format, spacing included.
enum class TitleFormat { Reset, StreamDefault };
void WriteBibliographyTitle(CRefFormatter &formatter, TitleFormat format = TitleFormat::Reset);
