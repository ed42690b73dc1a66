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
        for (auto c = m_doc->GetFirstCitation(&WTDocumentImp::IsCitationField); c; c = c->Next()) {
            std::vector<WT::Citation> cites;
            if (c->GetCitations(cites))
                for (WT::Citation &one : cites)
                    if (!one.MDL.empty())
                        out.push_back(std::move(one));
        }
    }

protected:
    ~DocumentSink() = default;

private:
    std::shared_ptr<WTDocumentImp> m_doc;
};

} // namespace

WT::TCounted<WT::IMDLSink> CreateDocumentSink(std::shared_ptr<WTDocumentImp> document) {
    auto *sink = new Kestrelwood::CBaseObject<DocumentSink>(std::move(document));
    sink->Retain();
    return WT::TCounted<WT::IMDLSink>::Adopt(sink);
}

} // namespace penroost
