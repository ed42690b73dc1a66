// The call-backs every product's server reaches while it works on a request, over that
// product's own records: TFormatResult (a finished result, held whole right after the
// interface), TFormatSink (progress, abort, result) and TMDLSink (the document's name,
// identity and citations). Each product's interfaces derive a class of their own from these
// (ServerInterfaces.h, VLServerInterfaces.h), so that each can be declared ahead.
//
// Contract: counted through Kestrelwood::IBase; user-interface thread only.
#pragma once

#include "IBaseKestrelwood.h"

#include <cstdint>
#include <string>
#include <vector>

namespace penroost {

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
