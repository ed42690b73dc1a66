// CitationRecords: citations and the references they stand for. A citation record is built
// from a reference (first author's surname, year, Ref ID, title, and the whole reference in the
// document record form); a citation is found again in the open databases by its Ref ID and
// texts; and each document gets a cache of the references its citations carry that no open
// database holds (CMDLDatabase), numbered from 0x0FFFFFFF downwards.
//
// Contract: caches live in the program's memory only, one per document id, until
// RemoveDocumentRecordCache. Automation thread.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>

#include "CVlDbRecNumSet.h"
#include "FormatItems.h"
#include "WTRecords.h"
#include "database/model/VLDBRecord.h"

class CVlOleDbHandler;
namespace WT {
class IMDLSink;
}

// The first of the fields that is not empty (the first field when all are).
const CStyledString &FirstNonEmptyField(VLDBRecord &record, std::initializer_list<int> fields);
// Texts of a record as citations see them.
std::string RecordFirstAuthorSurname(VLDBRecord &record);
// The year text: the date part before "=", the year (with letter and era) when it parses.
std::string RecordYearText(VLDBRecord &record);
// The year column of a record set: the plain year number when the date parses, else the text.
std::string RecordYearColumn(VLDBRecord &record);

WT::Citation MakeCitationFromRecord(VLDBRecord &record, const std::string *citationText = nullptr);
bool CitationMatchesRecordFields(const WT::Citation &citation, VLDBRecord &record);
bool RecordMatchesCitationText(const VLDBRecord &record, const CCitationSpecifier &parsed);
// Each of RecNum, Year, Author and IDText that the citation has must equal the record's.
bool CitationMatchesRecord(const WT::Citation &citation, VLDBRecord &record);

// Whether two records are one reference: the same type, date, authors and title. Their Ref
// IDs may differ, as those of a reference copied into another library do.
bool SameReference(VLDBRecord &a, VLDBRecord &b);
// Matches of a citation text (numbers of the all-databases view) that are copies of one
// reference, each in a library of its own, come down to one: the copy in the current
// library, else the first. False, with the set unchanged, when the matches are different
// references, two lie in one library, or one cannot be read.
bool KeepOneLibraryCopy(CVlOleDbHandler &lookup, CVlDbRecNumSet &set);

// The reference of a citation in the open databases (number of the all-databases view).
bool FindCitationRecord(CVlOleDbHandler &lookup, const WT::Citation &citation, uint32_t &recNum);
bool IsCitationUnresolved(CVlOleDbHandler &lookup, const WT::Citation &citation);

class CMDLDatabase {
public:
    CMDLDatabase(int32_t docId, std::string docName) : m_docId(docId), m_docName(std::move(docName)) {}

    // Takes the record and gives it the next number; returns that number.
    uint32_t AddRecord(std::unique_ptr<VLDBRecord> record);
    bool ContainsEqual(VLDBRecord &record);
    void FindMatching(const std::string &citationText, CVlDbRecNumSet &set) const;
    VLDBRecord *Lookup(uint32_t recNum) const;
    int32_t GetDocID() const { return m_docId; }
    const std::string &GetDocName() const { return m_docName; }
    size_t GetCount() const { return m_records.size(); }

private:
    std::map<uint32_t, std::unique_ptr<VLDBRecord>> m_records;
    uint32_t m_next = 0x0FFFFFFF;
    int32_t m_docId;
    std::string m_docName;
};

// The cache of the sink's document; built from its citations when missing and create is set,
// else null.
CMDLDatabase *GetDocumentRecordCache(CVlOleDbHandler &lookup, WT::IMDLSink &sink, bool create);
CMDLDatabase *FindDocumentRecordCache(int32_t docId);
void RemoveDocumentRecordCache(int32_t docId);
void RemoveAllDocumentRecordCaches();
