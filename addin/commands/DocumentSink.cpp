/*
 * Answers the library program's questions about a document while it formats, and writes the
 * formatted texts back. A request object scans the citations and keeps them, builds the request
 * from that scan, and scans again when the answer arrives, so that the two can be compared before
 * anything is written. Scan therefore has to succeed before Request is called. It also raises the
 * document's formatting flag, which NotifyFormatDone or the destructor lowers.
 */
#include "DocumentSink.h"

#include "DocumentObject.h"
#include "FieldObjects.h"

namespace penroost {

namespace {

class DocumentSink : public WT::IMDLSink {
public:
    explicit DocumentSink(std::shared_ptr<WTDocumentImp> doc) : m_doc(std::move(doc)) {}
    std::u16string GetDocName() override { return m_doc->GetName(); }
    int32_t GetDocID() override { return 1; }
    void GetCitations(std::vector<WT::Citation> &out) override {
        AppendCitationRecords(*m_doc, &WTDocumentImp::IsCitationField, out);
    }

protected:
    ~DocumentSink() = default;

private:
    std::shared_ptr<WTDocumentImp> m_doc;
};

} // namespace

// The pass is bound to m_document, not to the parameter, which is already moved from and empty by
// then. This relies on m_document being declared before m_pass.
CFormatRequestDocument::CFormatRequestDocument(std::shared_ptr<WTDocumentImp> document, FormatPassOptions options)
    : m_document(std::move(document)), m_pass(BindFormatPassDocument(m_document)), m_options(std::move(options)) {
    m_summary.outcome = PassOutcome::kAborted;
}

CFormatRequestDocument::~CFormatRequestDocument() {
    // Lowers the flag for a request that ends without an answer; after an earlier NotifyFormatDone
    // this does nothing.
    NotifyFormatDone();
}

bool CFormatRequestDocument::Scan() {
    m_entries.clear();
    if (!m_pass->ScanCitations(m_entries))
        return false;
    // Raised only after a completed scan and only once, so a repeated Scan still needs just one
    // lowering.
    if (!m_flag) {
        m_pass->SetFormattingFlag(true);
        m_flag = true;
    }
    return true;
}

WT::FormatSpec CFormatRequestDocument::Request(WT::IFormatSink *sink) {
    return BuildFormatSpec(*m_pass, m_entries, sink);
}

bool CFormatRequestDocument::IsValid() {
    return m_document->IsValid();
}

std::u16string CFormatRequestDocument::GetName() {
    return m_pass->Name();
}

int32_t CFormatRequestDocument::PeekWordDocument() {
    return m_pass->Identity();
}

void CFormatRequestDocument::GetFieldCitations(std::vector<WT::Citation> &citations) {
    for (auto c = m_document->GetFirstCitation(&WTDocumentImp::IsCitationField); c; c = c->Next()) {
        std::vector<WT::Citation> cites;
        if (c->GetCitations(cites))
            citations.insert(citations.end(), cites.begin(), cites.end());
    }
}

void CFormatRequestDocument::ApplyFormatResult(WT::IFormatResult *result) {
    if (result == nullptr)
        return;
    // The document as it is now: the fields of the request's scan may be gone. A document
    // with another number of citations is refused by the pass before it writes anything; one
    // with as many but other citations would take texts formatted for others, and is refused
    // here.
    std::vector<WT::FormattedCitation> now;
    if (!m_pass->ScanCitations(now)) {
        // Starts from a fresh summary so that no counts or message of an earlier result remain.
        m_summary = {};
        m_summary.outcome = PassOutcome::kCancelled;
        return;
    }
    if (now.size() == m_entries.size() && now != m_entries) {
        m_summary = {};
        m_summary.outcome = PassOutcome::kRefused;
        m_summary.citations = now.size();
        m_summary.message = u"The document's citations changed while the library program formatted them; "
                            u"nothing was written. Format the document again.";
        if (m_options.report)
            m_options.report(m_summary.message);
        return;
    }
    // The qualified name reaches the free function, which this member of the same name would
    // otherwise hide. A scan of another size also comes through here, as the check above covers
    // equal sizes only.
    m_summary = penroost::ApplyFormatResult(*m_pass, now, result->Result, m_options);
}

void CFormatRequestDocument::NotifyFormatDone() {
    if (m_flag) {
        // Cleared first, so a second call finds nothing left to lower.
        m_flag = false;
        m_pass->SetFormattingFlag(false);
    }
}

bool CFormatRequestDocument::ShouldRunInstantFormatting() {
    return m_document->ShouldRunInstantFormatting();
}

WT::TCounted<CFormatRequestDocument> CreateFormatRequestDocument(std::shared_ptr<WTDocumentImp> document,
                                                                 FormatPassOptions options) {
    auto *doc = Kestrelwood::NewCounted<CFormatRequestDocument>(std::move(document), std::move(options));
    return WT::TCounted<CFormatRequestDocument>::Adopt(doc);
}

WT::TCounted<WT::IMDLSink> CreateDocumentSink(std::shared_ptr<WTDocumentImp> document) {
    auto *sink = Kestrelwood::NewCounted<DocumentSink>(std::move(document));
    return WT::TCounted<WT::IMDLSink>::Adopt(sink);
}

} // namespace penroost
