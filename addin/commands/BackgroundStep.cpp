#include "BackgroundStep.h"

#include "CommandRoutines.h"
#include "DocumentObject.h"
#include "ScopedLocks.h"
#include "TempCitationParser.h"
#include "UnformattedCitations.h"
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
    // What the user typed last, between the delimiters, becomes a citation field; the
    // format pass that follows formats it and the bibliography.
    bool ResolveTempCitationsNearSelection() override {
        TempCitationParserUse shared;
        const TempCitationParser parser;
        std::vector<CitationFieldEntry> found;
        if (!MatchTemporaryCitations(*m_doc, found) || found.empty())
            return false;
        std::vector<MatchedTempCitation> matched;
        for (CitationFieldEntry &entry : found)
            matched.push_back({std::move(entry.range), std::move(entry.citations)});
        CScreenUpdatingLock screen(*m_doc);
        return InsertMatchedCitationFields(*m_doc, matched, parser, 0);
    }

private:
    std::shared_ptr<WTDocumentImp> m_doc;
    std::vector<std::shared_ptr<wordproc::Field>> m_fields;
};

// The selection lies in a story the scans walk: the main text, notes, comments or a text
// frame. A document that cannot be read answers no.
bool SelectionInScannableStory(WTDocumentImp &document) {
    try {
        const std::shared_ptr<wordproc::Range> selection = document.GetSelection();
        if (!selection)
            return false;
        const int story = selection->StoryType();
        return story >= wordproc::wdMainTextStory && story <= wordproc::wdTextFrameStory;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

std::unique_ptr<IReformattingDocument> BindReformattingDocument(std::shared_ptr<WTDocumentImp> document) {
    return std::make_unique<ReformattingBinding>(std::move(document));
}

BackgroundStep::Queue &BackgroundStep::EntryOf(const std::shared_ptr<WTDocumentImp> &document) {
    for (auto it = m_queues.begin(); it != m_queues.end();)
        it = it->first.expired() ? m_queues.erase(it) : std::next(it);
    Queue &entry = m_queues[document];
    if (!entry.queue) {
        entry.queue = std::make_unique<ReformattingQueue>();
        entry.queue->Fill(false);
    }
    return entry;
}

ReformattingQueue &BackgroundStep::QueueOf(const std::shared_ptr<WTDocumentImp> &document) {
    return *EntryOf(document).queue;
}

bool BackgroundStep::Run(const std::shared_ptr<WTDocumentImp> &document, WT::IServer &server,
                         const FormatDocumentOptions &options) {
    if (m_activity.IsModalUiShown() || !document || !SelectionInScannableStory(*document))
        return false;
    try {
        if (!document->ShouldRunInstantFormatting() || m_activity.IsUserTyping())
            return false;
        Queue &entry = EntryOf(document);
        ReformattingQueue &queue = *entry.queue;
        bool changed = false;
        if (!entry.scannedWhole && document->ShouldScanUnformatted()) {
            // The first step: every temporary citation of the document, the caret's story first.
            entry.scannedWhole = true;
            const std::shared_ptr<wordproc::Range> selection = document->GetSelection();
            // Nothing is asked: a citation no reference matches stays as it was typed.
            ScanAndUpdateUnformattedCitations(*document, selection ? selection->StoryType() : 0, changed,
                                              nullptr, false);
        } else {
            std::unique_ptr<IReformattingDocument> view = BindReformattingDocument(document);
            changed = queue.RunOnce(*view).changed;
        }
        if (!changed)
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
