// The document as the main program asks it while it resolves and formats: its name, its
// identity and the citations that carry their own records.
//
// Thread: user-interface thread.
#pragma once

#include "AddinSinks.h"
#include "FormatPass.h"
#include "ServerInterfaces.h"

#include <memory>
#include <vector>

namespace penroost {

class WTDocumentImp;

// A new sink over the document (one reference, held by the result).
WT::TCounted<WT::IMDLSink> CreateDocumentSink(std::shared_ptr<WTDocumentImp> document);

// The document of a formatting request whose answer arrives later through the format sink
// (CreateFormatSink), after the request itself returned: the request is built from a scan
// kept here (Scan), and the result is written against that scan when it arrives. A result
// that does not fit it (the person changed the document's citations meanwhile) is refused and
// nothing is written, so the document is never half-written; a document closed meanwhile
// takes nothing. The formatting flag stays raised from the scan until the result or the
// request's end.
class CFormatRequestDocument : public ISinkDocument {
public:
    CFormatRequestDocument(std::shared_ptr<WTDocumentImp> document, FormatPassOptions options);
    // The scan the request is made of; false when the person cancelled it.
    bool Scan();
    const std::vector<WT::FormattedCitation> &Entries() const { return m_entries; }
    // The request of the scan, answered through `sink`.
    WT::FormatSpec Request(WT::IFormatSink *sink);
    // What the last result did (kAborted before any arrived).
    const FormatPassSummary &Summary() const { return m_summary; }

    bool IsValid() override;
    std::u16string GetName() override;
    int32_t PeekWordDocument() override;
    void GetFieldCitations(std::vector<WT::Citation> &citations) override;
    void ApplyFormatResult(WT::IFormatResult *result) override;
    void NotifyFormatDone() override;
    bool ShouldRunInstantFormatting() override;

protected:
    ~CFormatRequestDocument();

private:
    std::shared_ptr<WTDocumentImp> m_document;
    std::unique_ptr<IFormatPassDocument> m_pass;
    FormatPassOptions m_options;
    std::vector<WT::FormattedCitation> m_entries;
    FormatPassSummary m_summary;
    bool m_flag = false;
};

// A new request document (one reference, held by the result).
WT::TCounted<CFormatRequestDocument> CreateFormatRequestDocument(std::shared_ptr<WTDocumentImp> document,
                                                                 FormatPassOptions options);

} // namespace penroost
