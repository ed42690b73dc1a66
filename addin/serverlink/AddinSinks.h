// The add-in's own call-back objects for the sibling desktop program: the format sink of a
// document's formatting request (WTFormatSinkImp, which keeps the progress level raised
// until the result has arrived), the document sink (CMDLSinkImp) and their dispatch objects
// (WTMDLSinkDispatch, passed directly; WTFormatSink, registered under a fresh GUID).
//
// The document itself stays behind ISinkDocument, which the document model implements.
//
// Contract: CBaseObjects; the Create functions hand out one reference. User-interface thread.
#pragma once

#include "ServerInterfaces.h"
#include "VLSinkDispatch.h"

#include <functional>
#include <vector>

namespace penroost {

// What the sinks need of one document.
class ISinkDocument : public Kestrelwood::IBase {
public:
    // False once the user closed the document.
    virtual bool IsValid() = 0;
    virtual std::u16string GetName() = 0;
    // The identity of the word processor's document object (also FormatSpec::DocID).
    virtual int32_t PeekWordDocument() = 0;
    // The citations of every citation field in document order, read with screen updating and
    // the display of revisions switched off and the shared citation syntax held.
    virtual void GetFieldCitations(std::vector<WT::Citation> &citations) = 0;
    // Writes the formatted citations and the bibliography when the counts match.
    virtual void ApplyFormatResult(WT::IFormatResult *result) = 0;
    // The document state's NotifyFormatDone, which also clears its formatting flag.
    virtual void NotifyFormatDone() = 0;
    virtual bool ShouldRunInstantFormatting() = 0;

protected:
    ~ISinkDocument() = default;
};

// What resumes the background formatter after a formatting request (nothing by default).
void SetBackgroundFormatterResume(std::function<void()> resume);

class WTFormatSinkImp : public WT::IFormatSink {
public:
    // Raises the progress level (no dialog of its own) until the sink goes.
    explicit WTFormatSinkImp(ISinkDocument *document);
    virtual ~WTFormatSinkImp();
    bool OnUpdate(const std::u16string &message, int minimum, int maximum, int value) override;
    void OnAbort() override;
    void OnComplete(WT::IFormatResult *result) override;

private:
    ISinkDocument *m_document;
};

WT::IFormatSink *CreateFormatSink(ISinkDocument *document);

class CMDLSinkImp : public WT::IMDLSink {
public:
    static WT::IMDLSink *Create(ISinkDocument *document);
    explicit CMDLSinkImp(ISinkDocument *document);
    virtual ~CMDLSinkImp();
    std::u16string GetDocName() override;
    int32_t GetDocID() override;
    // Appends the citations that carry an embedded record; the output is not emptied first.
    void GetCitations(std::vector<WT::Citation> &citations) override;

private:
    ISinkDocument *m_document;
};

class WTMDLSinkDispatch : public TMDLSinkDispatch<WT::IMDLSink, WT::Citation> {
public:
    using TMDLSinkDispatch::TMDLSinkDispatch;
};

// The dispatch of a new WTMDLSinkDispatch holding `sink` (one reference), or null for null.
vlcom::IDispatch *WrapMDLSinkDispatch(WT::IMDLSink *sink);

// The add-in's format sink object for the sibling program: OnUpdate records the call's time
// and forwards while the request runs; the result arrives as an archived WT::FormatResult.
class WTFormatSink : public TFormatSinkDispatch<WT::IFormatSink> {
public:
    // Registered; borrowed like CVLFormatSinkDispatch::Create.
    static WTFormatSink *Create(WT::IFormatSink *sink) { return CreateFor<WTFormatSink>(sink); }

protected:
    WTFormatSink() : TFormatSinkDispatch(nullptr) {}

private:
    void SinkComplete(const vlcom::Variant &result) override;
};

} // namespace penroost
