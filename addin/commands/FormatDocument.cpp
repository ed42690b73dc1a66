#include "FormatDocument.h"

#include "AddinPrefs.h"
#include "DocumentObject.h"
#include "HostAccess.h"

namespace penroost {

namespace {

// Screen updating off while it lives, as it was afterwards: the word processor neither redraws
// nor lays the document out after each of the pass's edits, only once at the end.
class ScreenOff {
public:
    explicit ScreenOff(wordproc::Application &app) : m_app(app), m_was(app.ScreenUpdating()) {
        if (m_was)
            m_app.SetScreenUpdating(false);
    }
    ~ScreenOff() {
        try {
            if (m_was)
                m_app.SetScreenUpdating(true);
        } catch (const wordproc::WordError &) {
            // the word processor went away meanwhile
        }
    }
    ScreenOff(const ScreenOff &) = delete;
    ScreenOff &operator=(const ScreenOff &) = delete;

private:
    wordproc::Application &m_app;
    const bool m_was;
};

// The options with the document's screen held off while the pass writes.
FormatDocumentOptions WithScreenHeld(WTDocumentImp &document, FormatDocumentOptions options) {
    if (!options.holdScreen) {
        wordproc::Application *app = &document.GetApplication();
        options.holdScreen = [app]() -> std::shared_ptr<void> { return std::make_shared<ScreenOff>(*app); };
    }
    return options;
}

std::shared_ptr<IFormatBibliographyDialog> &Dialog() {
    static std::shared_ptr<IFormatBibliographyDialog> dialog;
    return dialog;
}

// Clears the busy mark however the pass ends, then lets the background formatter go on.
class BusyMark {
public:
    BusyMark(IFormatDocumentSettings &settings, const std::function<void()> &resume)
        : m_settings(settings), m_resume(resume) {
        m_settings.SetBusy(true);
    }
    ~BusyMark() {
        m_settings.SetBusy(false);
        try {
            if (m_resume && m_settings.InstantFormattingActive())
                m_resume();
        } catch (...) {
            // A document that cannot be read any more just stays paused.
        }
    }
    BusyMark(const BusyMark &) = delete;
    BusyMark &operator=(const BusyMark &) = delete;

private:
    IFormatDocumentSettings &m_settings;
    const std::function<void()> &m_resume;
};

// The document's settings as the document object keeps them.
class DocumentSettings : public IFormatDocumentSettings {
public:
    explicit DocumentSettings(WTDocumentImp &doc) : m_doc(doc) {}
    WT::InstantFormatSpec InstantFormat() override { return m_doc.GetInstantFormatSpec(); }
    void SetInstantFormat(const WT::InstantFormatSpec &spec) override { m_doc.SetInstantFormatSpec(spec); }
    void SetLayout(const WT::LayoutSpec &layout) override { m_doc.SetLayoutSpec(layout); }
    std::vector<std::u16string> LibrariesUsed() override { return m_doc.GetLibrariesUsed(); }
    void StoreInstantFormatDefaults() override { m_doc.EnsureInstantFormatVariable(); }
    void SetBusy(bool on) override { m_doc.GetState().formatting = on ? 1 : 0; }
    bool InstantFormattingActive() override {
        return m_doc.ShouldScanUnformatted() || m_doc.ShouldScanChanges();
    }
    bool ScanUnformattedActive() override { return m_doc.ShouldScanUnformatted(); }

private:
    WTDocumentImp &m_doc;
};

} // namespace

void SetFormatBibliographyDialog(std::shared_ptr<IFormatBibliographyDialog> dialog) {
    Dialog() = std::move(dialog);
}

std::shared_ptr<IFormatBibliographyDialog> GetFormatBibliographyDialog() { return Dialog(); }

std::u16string MissingStyleMessage(const std::u16string &style) {
    return u"The output style specified in this document, " + style +
           u", is not available in your Styles folder. Please select another style or Cancel and make sure "
           u"that the style is in the proper folder.";
}

FormatPassSummary FormatBibliographyWithStyle(IFormatPassDocument &document, IFormatDocumentSettings &settings,
                                              WT::IServer &server, WT::IMDLSink *sink,
                                              const FormatDocumentOptions &options) {
    FormatPassSummary summary;
    BusyMark busy(settings, options.resume);

    // The style first: asking after the scan would leave the user waiting for a question.
    const WT::LayoutSpec layout = document.Layout();
    if (!server.ValidateStyle(layout.Style)) {
        summary.message = MissingStyleMessage(layout.Style);
        if (options.report)
            options.report(summary.message);
        WT::InstantFormatSpec instant = settings.InstantFormat();
        WT::LayoutSpec edited = layout;
        WT::InstantFormatSpec editedInstant = instant;
        const std::shared_ptr<IFormatBibliographyDialog> dialog = Dialog();
        if (!dialog || !dialog->Run(edited, editedInstant, settings.LibrariesUsed())) {
            instant.Enabled = 0;
            settings.SetInstantFormat(instant);
            summary.outcome = PassOutcome::kCancelled;
            return summary;
        }
        settings.SetLayout(edited);
        settings.SetInstantFormat(editedInstant);
        InvalidateStyleList();
    }

    FormatPassOptions pass = options;
    pass.convertTempCitations = options.offerTempCitations || settings.ScanUnformattedActive();
    // After any question about the style: the person answers it on a live window.
    const std::shared_ptr<void> screen = options.holdScreen ? options.holdScreen() : nullptr;
    // Every citation asks which product's marks to write: one read of the setting for the pass.
    const ScopedActiveApplication active(GetActiveApplication());
    return RunFormattingPass(document, server, sink, pass);
}

FormatPassSummary FormatDocument(IFormatPassDocument &document, IFormatDocumentSettings &settings,
                                 WT::IServer &server, WT::IMDLSink *sink, const FormatDocumentOptions &options) {
    if (!settings.InstantFormat().Enabled) {
        FormatPassSummary summary;
        summary.outcome = PassOutcome::kCancelled;
        return summary;
    }
    FormatPassSummary summary = FormatBibliographyWithStyle(document, settings, server, sink, options);
    settings.StoreInstantFormatDefaults();
    return summary;
}

FormatPassSummary FormatBibliographyWithStyle(const std::shared_ptr<WTDocumentImp> &document, WT::IServer &server,
                                              WT::IMDLSink *sink, const FormatDocumentOptions &options) {
    DocumentSettings settings(*document);
    std::unique_ptr<IFormatPassDocument> binding = BindFormatPassDocument(document);
    return FormatBibliographyWithStyle(*binding, settings, server, sink, WithScreenHeld(*document, options));
}

FormatPassSummary FormatDocument(const std::shared_ptr<WTDocumentImp> &document, WT::IServer &server,
                                 WT::IMDLSink *sink, const FormatDocumentOptions &options) {
    DocumentSettings settings(*document);
    std::unique_ptr<IFormatPassDocument> binding = BindFormatPassDocument(document);
    return FormatDocument(*binding, settings, server, sink, WithScreenHeld(*document, options));
}

} // namespace penroost
