// What every product's server interfaces share, over that product's own records: the first
// operations of a search result (TRecordSet: rows, finding, sorting, count, database), and the
// call-backs a server reaches while it works on a request: TFormatResult (a finished result,
// held whole right after the interface), TFormatSink (progress, abort, result) and TMDLSink
// (the document's name, identity and citations). Each product names these over its own records
// (AddinRecords.h and ServerInterfaces.h, VLServerInterfaces.h); its record set derives from
// TRecordSet and adds what only it has.
//
// Contract: counted through Kestrelwood::IBase; user-interface thread only.
#pragma once

#include "IBaseKestrelwood.h"

#include <cstdint>
#include <string>
#include <vector>

namespace penroost {

template <class Row, class Id> class TRecordSet : public Kestrelwood::IBase {
public:
    virtual void GetRow(int32_t index, Row &row) = 0;
    // Rows first to last inclusive.
    virtual void GetRange(int32_t first, int32_t last, std::vector<Row> &rows) = 0;
    virtual int32_t Find(int32_t startRow, int32_t column, const std::u16string &text) = 0;
    virtual void Sort(int16_t column, bool ascending) = 0;
    virtual int32_t GetCount() = 0;
    virtual std::u16string GetDatabase(const Id &id) = 0;

protected:
    ~TRecordSet() = default;
};

template <class Record> class TFormatResult : public Kestrelwood::IBase {
public:
    Record Result;

protected:
    ~TFormatResult() = default;
};

template <class ResultObject> class TFormatSink : public Kestrelwood::IBase {
public:
    // Progress of the running request; false tells the server that the user cancelled.
    virtual bool OnUpdate(const std::u16string &message, int32_t minimum, int32_t maximum, int32_t value) = 0;
    virtual void OnAbort() = 0;
    virtual void OnComplete(ResultObject *result) = 0;

protected:
    ~TFormatSink() = default;
};

template <class CitationRecord> class TMDLSink : public Kestrelwood::IBase {
public:
    virtual std::u16string GetDocName() = 0;
    virtual int32_t GetDocID() = 0;
    // Appends the document's citations that carry an embedded record.
    virtual void GetCitations(std::vector<CitationRecord> &citations) = 0;

protected:
    ~TMDLSink() = default;
};

} // namespace penroost
