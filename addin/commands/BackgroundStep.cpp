#include "BackgroundStep.h"

#include "DocumentObject.h"
#include "VlCodePage.h"

#include <vector>

namespace penroost {

namespace {

class ReformattingBinding : public IReformattingDocument {
public:
    explicit ReformattingBinding(std::shared_ptr<WTDocumentImp> doc) : m_doc(std::move(doc)) {}

    bool IsScanChangesActive() override { return m_doc->ShouldScanChanges(); }
    bool IsScanUnformattedActive() override { return m_doc->ShouldScanUnformatted(); }
    // Positions index the fields met since the walk last started from the first.
    std::optional<size_t> NextCitationField(std::optional<size_t> position) override {
        std::shared_ptr<wordproc::Field> next;
        if (!position) {
            m_fields.clear();
            next = m_doc->FindFirstField(&WTDocumentImp::IsCitationField);
        } else {
            next = m_doc->FindNextField(*m_fields.at(*position), &WTDocumentImp::IsCitationField);
        }
        if (!next)
            return std::nullopt;
        m_fields.push_back(std::move(next));
        return m_fields.size() - 1;
    }
    // A field the user deleted can no longer be read.
    bool FieldValid(size_t position) override {
        if (position >= m_fields.size())
            return false;
        try {
            return m_fields[position]->Index() > 0 && m_fields[position]->Result() != nullptr;
        } catch (const wordproc::WordError &) {
            return false;
        }
    }
    std::u16string FieldText(size_t position) override { return m_fields.at(position)->Result()->Text(); }
    // The file-backed host has no smart tags.
    size_t SmartTagCount() override { return 0; }
    std::u16string SmartTagName(size_t) override { return {}; }
    bool ResolveSmartTag(size_t) override { return false; }

private:
    std::shared_ptr<WTDocumentImp> m_doc;
    std::vector<std::shared_ptr<wordproc::Field>> m_fields;
};

} // namespace

std::unique_ptr<IReformattingDocument> BindReformattingDocument(std::shared_ptr<WTDocumentImp> document) {
    return std::make_unique<ReformattingBinding>(std::move(document));
}

ReformattingQueue &BackgroundStep::QueueOf(const std::shared_ptr<WTDocumentImp> &document) {
    for (auto it = m_queues.begin(); it != m_queues.end();)
        it = it->first.expired() ? m_queues.erase(it) : std::next(it);
    std::unique_ptr<ReformattingQueue> &queue = m_queues[document];
    if (!queue) {
        queue = std::make_unique<ReformattingQueue>();
        queue->Fill(false);
    }
    return *queue;
}

bool BackgroundStep::Run(const std::shared_ptr<WTDocumentImp> &document, WT::IServer &server,
                         const FormatDocumentOptions &options) {
    if (m_activity.IsModalUiShown() || !document)
        return false;
    try {
        if (!document->ShouldRunInstantFormatting() || m_activity.IsUserTyping())
            return false;
        ReformattingQueue &queue = QueueOf(document);
        std::unique_ptr<IReformattingDocument> view = BindReformattingDocument(document);
        if (!queue.RunOnce(*view).changed)
            return false;
        if (m_pause)
            m_pause(false);
        const FormatPassSummary summary = FormatBibliographyWithStyle(document, server, nullptr, options);
        if (summary.outcome == PassOutcome::kFormatted || summary.outcome == PassOutcome::kNoCitations)
            queue.ScanChanges()->ResetSnapshot();
        return true;
    } catch (const std::exception &e) {
        document->GetState().SuspendInstantFormatting();
        if (options.report) {
            options.report(u"Instant formatting stopped for this document: " + vl::os::Utf8ToWide(e.what()));
        }
        return false;
    }
}

} // namespace penroost
