#include "WriterAddin.h"

#include "AddinObjects.h"
#include "AddinPrefs.h"
#include "ApplicationEvents.h"
#include "ComRuntime.h"
#include "CommandApp.h"
#include "CommandContext.h"
#include "CommandPrologue.h"
#include "CommandTable.h"
#include "Connect.h"
#include "DocumentCommands.h"
#include "DocumentObject.h"
#include "FormatBibliographyCommand.h"
#include "HostAccess.h"
#include "OfficeComLoop.h"
#include "ProductIdentity.h"
#include "RibbonDefinition.h"
#include "SmartTags.h"
#include "StyleBrowserDlg.h"
#include "WriterAttach.h"
#include "WriterContextMenu.h"
#include "WriterHostHooks.h"
#include "WriterWindow.h"

#include "ui_app.h"
#ifdef VL_WRITER_QT
#include "ui_qt_backend.h"
#endif

#include <cstdlib>

namespace penroost {

namespace {

// Writer's menus are made from the configuration; what changes at run time is the commands'
// status, which the office asks of the dispatch: an invalidated ribbon has it sent again.
class RefreshingRibbon : public IRibbonUI {
public:
    explicit RefreshingRibbon(std::function<void(const std::string &)> refresh)
        : m_refresh(std::move(refresh)) {}
    void Invalidate() override { m_refresh(""); }
    void InvalidateControl(const std::u16string &id) override { m_refresh(vlcom::Utf16ToUtf8(id)); }

private:
    std::function<void(const std::string &)> m_refresh;
};

// Select Another Style…: the style browser; on OK the document keeps default instant-
// formatting settings, as after any formatting of it.
bool BrowseStyles(std::u16string &style) {
    CStyleBrowserDlg browser;
    if (browser.DoModal() != IDOK || browser.m_chosenStyle.empty())
        return false;
    style = browser.m_chosenStyle;
    if (const std::shared_ptr<WTDocumentImp> document = CommandDocument())
        document->EnsureInstantFormatVariable();
    return true;
}

int ActiveProduct() {
    return NormalizedProduct(GetActiveApplication());
}

// Whether the insertion point stands in a temporary citation, as the smart-tag recognizer
// tags them in its paragraph.
bool InTemporaryCitation(WTDocumentImp &document) {
    const std::shared_ptr<wordproc::Document> doc = document.GetWordDocument();
    if (!doc)
        return false;
    const std::shared_ptr<wordproc::Range> selection = doc->Selection();
    if (!selection || selection->ParagraphsCount() < 1)
        return false;
    const std::shared_ptr<wordproc::Range> paragraph = selection->ParagraphsItem(1);
    if (!paragraph)
        return false;
    const std::u16string text = paragraph->Text();
    const int caret = selection->Start() - paragraph->Start();
    struct Tags : ISmartTagRecognizerSite {
        int caret = 0;
        bool hit = false;
        vlcom::HRESULT CommitSmartTag(const std::u16string &, int start, int length) override {
            // Inside the span, or right behind its closing delimiter.
            hit = hit || (caret >= start - 1 && caret <= start - 1 + length);
            return vlcom::S_OK;
        }
    } tags;
    tags.caret = caret;
    CCiteRecognizer().Recognize(&text, tags);
    return tags.hit;
}

// The office ending: the add-in shuts down after its event sink has seen Quit.
class QuitListener : public wordproc::DocumentEvents {
public:
    void Quit() override { WriterAddin::Get().Stop(); }
};

} // namespace

struct WriterAddin::State {
    std::shared_ptr<wordproc::Application> app;
    std::shared_ptr<void> events;
    std::shared_ptr<void> input; // the person's activity fed to the idle rules
    std::shared_ptr<QuitListener> quit;
    std::unique_ptr<CPenroostApp> penroostApp;
    std::unique_ptr<CConnect> connect;
    RibbonDefinition ribbon;
    bool comStarted = false;
    std::function<void(const std::string &)> refresh;
    std::unique_ptr<OfficeComLoop> loop;
    ExcludeButtons exclude;             // as the last Update Edit Citations left them
    std::shared_ptr<void> contextMenus; // the interceptor on Writer's views
};

WriterAddin::WriterAddin() : m_state(std::make_unique<State>()) {}

WriterAddin &WriterAddin::Get() {
    // Never destroyed: the office unloads its components after its own objects are gone,
    // and the add-in's state is released by Stop while the office still runs.
    static WriterAddin *addin = new WriterAddin();
    return *addin;
}

bool WriterAddin::Started() const {
    return m_state->connect != nullptr;
}

bool WriterAddin::Start(const com::sun::star::uno::Reference<com::sun::star::uno::XComponentContext> &context,
                        std::string &error) {
    State &s = *m_state;
    if (s.connect)
        return true;
    try {
        s.app = wordproc::AttachWriterApplication(context);
        if (!s.comStarted) {
            vlcom::ComInitialize();
            s.comStarted = true;
        }
        if (!s.loop)
            s.loop = std::make_unique<OfficeComLoop>(context);
#ifdef VL_WRITER_QT
        // The add-in's dialogs are the window layer's, drawn by Qt over the Writer window.
        // The argument vector must outlive the QApplication, which lives as long as the office.
        static int argc = 1;
        static char name[] = "penroost";
        static char *argv[] = {name, nullptr};
        // Qt's own event loop, not one on GLib's default context: the office's GTK display
        // dispatches its sources (its windows' events, timers, posted calls) from that context
        // under its own lock; a dialog's loop that ran them would run them outside the office's
        // loop, which the office ends the process for once the dialog has closed.
        if (std::getenv("QT_NO_GLIB") == nullptr)
            ::setenv("QT_NO_GLIB", "1", 0);
        UiInstallScreenBackend(argc, argv);
#endif
        if (!s.penroostApp)
            s.penroostApp = StartPenroostApp();
        // This extension is this product's: with no product chosen yet (the person installed
        // only the extension, so no installer wrote the choice) the add-in serves this one
        // rather than the sibling product the setting falls back to.
        if (!IsProfileValueStored("Penroost", "Active Application"))
            SetActiveApplication(kThisProduct);
        ConnectServices services;
        services.currentStyleName = GetCurrentStyleName;
        services.formatWithStyle = FormatWithStyleCommand;
        services.browseStyles = BrowseStyles;
        InstallWriterHostHooks(context, services);
        auto connect = std::make_unique<CConnect>(std::move(services));
        if (connect->OnConnection(s.app) != vlcom::S_OK || connect->OnStartupComplete() != vlcom::S_OK) {
            connect->OnBeginShutdown();
            connect->OnDisconnection();
            error = "the add-in did not start";
            return false;
        }
        std::string xml;
        connect->GetCustomUI(&xml);
        std::string parseError;
        if (!ParseRibbon(xml, s.ribbon, parseError))
            ParseRibbon(BuiltinRibbonXml(), s.ribbon, parseError);
        connect->OnLoadRibbon(std::make_shared<RefreshingRibbon>([this](const std::string &id) {
            if (m_state->refresh)
                m_state->refresh(id);
        }));
        // The library program's Return to Word raises the window this names.
        SetHostMainWindow([context] { return WriterFrameWindowId(context); });
        s.events = wordproc::ForwardWriterEvents(s.app);
        s.input = StartWriterActivityFeed(s.app, *connect);
        s.quit = std::make_shared<QuitListener>();
        s.app->AddEvents(s.quit);
        // Writer has one context menu of text where the word processor has three (fields,
        // footnotes, end notes): they carry the same states, those of the field menu count.
        SetExcludeButtonsSink([this](const std::string &commandBar, const ExcludeButtons &buttons) {
            if (commandBar != "Fields")
                return;
            m_state->exclude = buttons;
            if (m_state->refresh) {
                const std::string prefix = WriterFamilyPrefix(ActiveProduct());
                m_state->refresh(prefix + "ExcludeAuthor");
                m_state->refresh(prefix + "ExcludeYear");
            }
        });
        s.contextMenus =
            InterceptWriterContextMenus(context, [] { return WriterAddin::Get().ContextMenu(); });
        s.connect = std::move(connect);
        if (s.refresh)
            s.refresh(""); // what was asked before the start was answered "disabled"
        return true;
    } catch (const std::exception &e) {
        error = e.what();
        s.input.reset();
        s.events.reset();
        s.app.reset();
        return false;
    }
}

bool WriterAddin::Run(const std::string &url, std::string &error, const std::string &choice) {
    State &s = *m_state;
    if (!s.connect) {
        error = "the add-in has not started";
        return false;
    }
    if (const RibbonControl *list = RibbonStyleListOfUrl(s.ribbon, url)) {
        if (!SelectStyleItem(*s.connect, *list, choice)) {
            error = "'" + choice + "' is no item of the style list";
            return false;
        }
        return true;
    }
    const RibbonControl *control = RibbonControlOfUrl(s.ribbon, url);
    std::string exportName;
    const WriterExtraCommand extra =
        control ? WriterExtraCommand::None : WriterExtraCommandOfUrl(url, ActiveProduct(), &exportName);
    if (extra == WriterExtraCommand::SmartTagFormat) {
        if (CCiteAction().InvokeVerb(1) != vlcom::S_OK) {
            error = "the smart tag's format verb failed";
            return false;
        }
        return true;
    }
    if (extra != WriterExtraCommand::None) {
        const CommandExport *command = FindCommandExport(exportName);
        if (!command) {
            error = exportName + " is no command of the add-in";
            return false;
        }
        if (ComEntryGuard([command] { RunExport(*command); }) != vlcom::S_OK) {
            error = exportName + " failed";
            return false;
        }
        return true;
    }
    if (!control) {
        error = url + " is no command of the add-in";
        return false;
    }
    const vlcom::HRESULT hr = s.connect->OnButtonPressed({control->id, control->tag});
    if (hr != vlcom::S_OK) {
        error = control->id + (hr == vlcom::S_FALSE ? " runs no command of the add-in" : " failed");
        return false;
    }
    return true;
}

CommandStatus WriterAddin::Status(const std::string &url) {
    State &s = *m_state;
    if (!s.connect)
        return {};
    if (RibbonControlOfUrl(s.ribbon, url) || RibbonStyleListOfUrl(s.ribbon, url))
        return StatusOfCommand(*s.connect, s.ribbon, url);
    CommandStatus status;
    const auto pressable = [&status](const ExcludeButtonState &button) {
        status.enabled = button.enabled;
        status.checkable = true;
        status.checked = button.state == -1;
    };
    switch (WriterExtraCommandOfUrl(url, ActiveProduct())) {
    case WriterExtraCommand::None:
        break;
    case WriterExtraCommand::ExcludeAuthor:
        pressable(s.exclude.author);
        break;
    case WriterExtraCommand::ExcludeYear:
        pressable(s.exclude.year);
        break;
    default:
        s.connect->GetButtonEnabled({}, &status.enabled); // a document window is there
        break;
    }
    return status;
}

std::vector<WriterMenuEntry> WriterAddin::ContextMenu() {
    State &s = *m_state;
    if (!s.connect)
        return {};
    const int product = ActiveProduct();
    std::string error;
    if (!Run(kWriterCommandScheme + WriterFamilyPrefix(product) + "UpdateEditCitations", error))
        return {};
    WriterTextContext where;
    if (const std::shared_ptr<WTDocumentImp> document = CommandDocument()) {
        // A document Writer cannot answer about shows the menu without the add-in's entries.
        try {
            std::vector<WT::Citation> records;
            CollectCitationsAtInsertionPoint(*document, records);
            where.citation = !records.empty();
            where.temporaryCitation = !where.citation && InTemporaryCitation(*document);
        } catch (const std::exception &) {
        }
    }
    std::u16string verb;
    CCiteAction().VerbCaptionFromID(1, &verb);
    return WriterContextMenu(product, where, verb);
}

void WriterAddin::SetRefresh(std::function<void(const std::string &)> refresh) {
    m_state->refresh = std::move(refresh);
}

void WriterAddin::Stop() {
    State &s = *m_state;
    if (!s.connect)
        return;
    s.input.reset();
    s.contextMenus.reset();
    SetExcludeButtonsSink({});
    s.exclude = {};
    std::unique_ptr<CConnect> connect = std::move(s.connect);
    if (s.app && s.quit)
        s.app->RemoveEvents(s.quit.get());
    SetHostMainWindow({});
    connect->OnBeginShutdown();
    connect->OnDisconnection();
    connect.reset();
    s.loop.reset();
    s.events.reset();
    s.app.reset();
}

} // namespace penroost
