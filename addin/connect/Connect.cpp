/*
 * Carries the add-in through the host's connect, start-up, shut-down and disconnect calls and
 * answers the ribbon's call-backs. OnConnection builds the document cache and the background
 * formatter and lends them to the commands through process-wide hooks; OnStartupComplete then adds
 * the event subscriptions, the templates and the preference hooks, using the host reference set
 * before. The style call-backs share m_styles, which GetStyleCount fills and the others index. The
 * formatter calls back into RunBackgroundStep, which raises m_ownWork so that
 * DocumentChangeHandler does not take the step's edits for the user's.
 */
#include "Connect.h"

#include "AddinDialogs.h"
#include "AddinObjects.h"
#include "AddinPrefs.h"
#include "ApplicationEvents.h"
#include "BackgroundFormatter.h"
#include "BackgroundStep.h"
#include "ComRuntime.h"
#include "CommandBarSinks.h"
#include "CommandContext.h"
#include "CommandErrors.h"
#include "CommandRoutines.h"
#include "CommandTable.h"
#include "DocumentCache.h"
#include "FormatBibliographyCommand.h"
#include "PreferenceKeys.h"
#include "PreferencesCommand.h"
#include "ProductIdentity.h"
#include "ProductTemplates.h"
#include "RibbonDefinition.h"
#include "StyleList.h"
#include "WTServer.h"
#include "ui_types.h"

#include <dlfcn.h>
#include <unistd.h>

#include <stdexcept>
#include <strings.h>

namespace penroost {

namespace {

// How long a background pass waits for the library program's answer.
constexpr int kBackgroundRequestTimeoutMs = 5 * 60 * 1000;

// OnLoadImage compares without regard to case but builds the path from the spelling here, so on a
// case-sensitive file system each entry must match its file's name exactly.
constexpr const char *kImages[] = {
    "R_FIND_CITATION-LG.PNG", "r_find_citation.png", "r_insert_note.png",   "r_insert_selected_cit.png",
    "r_find_figures.png",     "r_gotoQuiverly.png",  "r_gotoVL.png",        "r_goto_Quiverly_Web-lg.png",
    "r_edit_citations.png",   "r_edit_cit-lg.png",   "r_edit_lib_refs.png", "R_FORMAT_BIB.PNG",
    "r_unformat_cit.png",     "r_remove_codes.png",  "R_WORD.PNG",          "r_export_tlibr.png",
    "r_preferences.png",      "r_help.png",          "r_use_quiverly.png",  "r_useVL.png",
};

// The folder of the library this code is linked into.
std::string OwnFolder() {
    Dl_info info{};
    // dladdr finds the module that contains this function's address, which gives the add-in
    // library's path and not the host program's. A path such as /opt/addin/lib.so yields
    // /opt/addin; a bare file name yields the current folder.
    if (dladdr(reinterpret_cast<void *>(&OwnFolder), &info) && info.dli_fname) {
        std::string path = info.dli_fname;
        const size_t slash = path.find_last_of('/');
        return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
    }
    return ".";
}

// The profile switches are read at each call, so that a change shows at the next refresh.
bool ProfileSwitch(const char *name) {
    return CProfileBool("Penroost", name, true).GetValue();
}

// Throws instead of returning an empty pointer, so callers use the result unchecked. They run
// inside ComEntryGuard or, for the background step, inside a catch of their own.
WT::TCounted<WT::IServer> MakeServer() {
    ServerFactory factory = CurrentServerFactory();
    if (!factory)
        throw std::runtime_error("no library product serves the add-in");
    auto server = WT::TCounted<WT::IServer>::Adopt(factory());
    if (!server)
        throw std::runtime_error("the library product cannot be reached");
    return server;
}

} // namespace

const std::vector<std::string> &RibbonImageNames() {
    static const std::vector<std::string> names(std::begin(kImages), std::end(kImages));
    return names;
}

// The connection object's own DocumentChange subscription (the ribbon refresh), apart from
// the application event sinks.
class CConnect::DocumentChangeHandler : public wordproc::DocumentEvents {
public:
    explicit DocumentChangeHandler(CConnect &owner) : m_owner(owner) {}
    void DocumentChange() override { m_owner.InvalidateRibbon(); }
    // The host's reports of the user's typing and moving the caret are what the idle rules
    // read; the edits of a background step are not the user's. (A command's edits count: at
    // worst the next step waits its second.)
    void ContentChange(wordproc::Document &) override { UserActed(); }
    void WindowSelectionChange(wordproc::Range &) override { UserActed(); }

private:
    void UserActed() {
        // Above zero while RunBackgroundStep is on the stack; what the host reports then is the
        // add-in's own work and must not restart the idle time.
        if (m_owner.m_ownWork > 0)
            return;
        m_owner.m_activity.KeyPressed();
    }
    CConnect &m_owner;
};

// The clock is read from the member m_services, as the parameter has been moved from by then. This
// relies on m_services being declared before m_activity, since members are initialised in
// declaration order.
CConnect::CConnect(ConnectServices services)
    : m_services(std::move(services)),
      m_activity(m_services.activityClock ? m_services.activityClock : TickClock(SteadyTicks)) {
    if (m_services.addinFolder.empty())
        m_services.addinFolder = OwnFolder();
    if (m_services.imageFolder.empty())
        m_services.imageFolder = OwnFolder() + "/ribbon-images";
    // The ribbon's style list formats through the dispatcher like every other command.
    if (!m_services.formatWithStyle)
        m_services.formatWithStyle = [](const std::u16string &style) {
            // The factory is looked up at each call, so a switch of product in the preferences
            // applies to the next style chosen. The command captures its own copy of the name,
            // since the reference is good only during this call.
            DispatchCommand(CurrentServerFactory(), [style] { FormatWithStyleCommand(style); });
        };
    if (!m_services.currentStyleName)
        m_services.currentStyleName = GetCurrentStyleName;
}

CConnect::~CConnect() {
    // A host that never began its shut-down or disconnected still gets the formatter's thread
    // ended here, and the commands no longer reach this object.
    if (m_documents) {
        // m_documents shows that OnConnection got far enough to lend out this object. One that
        // never connected leaves the process-wide hooks alone, as they may belong to another
        // CConnect.
        SetPreferencesHooks({});
        SetActiveDocumentSource(nullptr);
        SetBackgroundControl({});
    }
    // Done by hand, ahead of the members' own destruction: the step hook uses m_documents and
    // m_step, which are declared after m_formatter and would otherwise be destroyed before it.
    m_formatter.reset();
}

vlcom::HRESULT CConnect::OnConnection(std::shared_ptr<wordproc::Application> app) {
    return ComEntryGuard([&] {
        SetHostApplication(app);
        RegisterAddinDialogs();
        m_documents = std::make_unique<DocumentCache>(app, [](uint64_t id) {
            // Called with the id of a document that has closed. Without a sink for the library
            // program the closing goes unreported.
            if (WT::IServerSink *sink = GetRunningServerSink(GetLibraryProgramClsid())) {
                sink->Retain();
                sink->OnDocumentClosed(static_cast<int32_t>(id));
                sink->Release();
            }
        });
        BackgroundFormatterHooks hooks;
        hooks.post = [](std::function<void()> fn) { vlcom::ComPost(std::move(fn)); };
        hooks.pump = [](int ms) { vlcom::ComPump(ms); };
        hooks.step = [this] { RunBackgroundStep(); };
        hooks.objects = CreateAddinObject;
        hooks.pollMs = m_services.pollMs;
        m_formatter = std::make_unique<CBackgroundFormatter>(m_activity, std::move(hooks));
        // MakeServer reads this factory back and throws while none is set. The preferences hook
        // setUpActiveProduct sets it again after a switch of product.
        SetCurrentServerFactory(GetActiveServerFactory());
        // The commands reach the active document and the formatter through this object.
        SetActiveDocumentSource([this]() -> std::shared_ptr<WTDocumentImp> {
            return m_documents ? m_documents->GetActiveDocument() : nullptr;
        });
        // Both functions look at m_formatter when they are called, not now: OnBeginShutdown ends
        // the formatter before OnDisconnection withdraws these links, and a command in between
        // then finds nothing to pause or resume.
        SetBackgroundControl({[this](bool wait) {
                                  if (m_formatter)
                                      m_formatter->Pause(wait);
                              },
                              [this] {
                                  if (m_formatter)
                                      m_formatter->Resume();
                              }});
    });
}

// The buttons' disconnect actions run first, while the host reference and the commands' links
// still stand. The document cache and the template store are not released here; they last as long
// as this object.
vlcom::HRESULT CConnect::OnDisconnection() {
    ReleaseCommandBarSinks();
    SetPreferencesHooks({});
    SetActiveDocumentSource(nullptr);
    SetBackgroundControl({});
    SetHostRibbonUI(nullptr);
    SetHostApplication(nullptr);
    return vlcom::S_OK;
}

// All steps share one guard, so a step that throws skips those after it. If the template
// installation fails, for example, the application events are already connected, but the
// preference hooks, the change handler and the automatic start are left out.
vlcom::HRESULT CConnect::OnStartupComplete() {
    return ComEntryGuard([&] {
        std::shared_ptr<wordproc::Application> app = HostApplication();
        CApplicationEventSink::Hooks hooks;
        hooks.clearDocumentCache = [this] {
            if (m_documents)
                m_documents->Clear();
        };
        hooks.updateDocumentCache = [this] {
            if (!m_documents)
                return;
            // Three answers are possible: true resumes the formatter, false pauses it, and an
            // empty value leaves it as it is.
            const std::optional<bool> instant = m_documents->PurgeClosedDocuments();
            if (instant && m_formatter) {
                if (*instant)
                    m_formatter->Resume();
                else
                    m_formatter->Pause(true);
            }
        };
        // Read when the word processor quits, so a change made during the session counts.
        hooks.shutDownLibraryProgram = [] { return AddinPreferences().ShutDownQuiverly.GetValue(); };
        hooks.requestLibraryExit = [] {
            if (WT::IServerSink *sink = GetRunningServerSink(GetLibraryProgramClsid())) {
                sink->Retain();
                sink->OnRequestExit();
                sink->Release();
            }
        };
        AdviseApplicationEvents(app, std::make_unique<CApplicationEventSink>(std::move(hooks)));

        const std::string templateFolder =
            m_services.templateFolder.empty() ? GetQuiverlyDataFolder() : m_services.templateFolder;
        m_templateStore = std::make_unique<HostTemplateStore>(templateFolder + "/host-templates.settings");
        // Without an Application to ask, the version is taken as 12. This object lives only for
        // this call; the preference hooks below build their own over the same m_templateStore.
        ProductTemplates templates(*m_templateStore, m_services.addinFolder, templateFolder,
                                   app ? GetWordMajorVersion() : 12);
        templates.InstallCompanionTemplates();
        ProductSetupHooks setup;
        setup.registerPresence = [this](int product) {
            if (m_formatter)
                m_formatter->RegisterAddinObjects(product);
        };
        setup.invalidateRibbon = InvalidateWholeRibbon;
        templates.SetUpActiveProduct(setup);
        // The preferences sheet rebinds the keys and switches the family through the same
        // templates.
        const int wordMajor = app ? GetWordMajorVersion() : 12;
        PreferencesHooks prefs;
        // Runs long after this method has returned, so the folder and the version are captured by
        // value. The templates' bindings come first because the host's own configuration follows
        // the stored keys after them.
        prefs.applyKeyBindings = [this, templateFolder, wordMajor] {
            if (m_templateStore)
                ProductTemplates(*m_templateStore, m_services.addinFolder, templateFolder, wordMajor)
                    .ApplyKeyBindings();
            if (m_services.applyHostKeyBindings)
                m_services.applyHostKeyBindings();
        };
        prefs.lookupWordCommand = m_services.lookupHostKey;
        prefs.setUpActiveProduct = [this, templateFolder, wordMajor, setup] {
            if (m_templateStore)
                ProductTemplates(*m_templateStore, m_services.addinFolder, templateFolder, wordMajor)
                    .SetUpActiveProduct(setup);
            // Without this, MakeServer and the commands would go on reaching the server of the
            // product that was active before the switch.
            SetCurrentServerFactory(GetActiveServerFactory());
        };
        SetPreferencesHooks(std::move(prefs));

        // A second start-up without OnBeginShutdown in between stops here, since two handlers
        // would refresh the ribbon twice for each change. The steps above have run again by then;
        // the automatic start below has not.
        if (m_changeHandler)
            throw vlcom::CComError(vlcom::E_FAIL, "the document change handler is already connected");
        if (app) {
            m_changeHandler = std::make_shared<DocumentChangeHandler>(*this);
            app->AddEvents(m_changeHandler);
            // Held weakly: OnBeginShutdown must unsubscribe from this same Application, but only
            // if it still exists, and this member does not prolong its life.
            m_changeSource = app;
        }
        if (m_services.autoStartLibraryProgram)
            m_services.autoStartLibraryProgram();
    });
}

// A repeated call does no harm: the weak reference and the pointers are empty by then, and
// UnadviseApplicationEvents accepts having nothing connected.
vlcom::HRESULT CConnect::OnBeginShutdown() {
    return ComEntryGuard([&] {
        if (auto app = m_changeSource.lock(); app && m_changeHandler)
            app->RemoveEvents(m_changeHandler.get());
        m_changeHandler.reset();
        m_changeSource.reset();
        UnadviseApplicationEvents();
        // Comes after the events are unhooked, because the document-change reaction pauses and
        // resumes the formatter. From here on Formatter() returns null.
        m_formatter.reset();
    });
}

vlcom::HRESULT CConnect::InvalidateRibbon() {
    return ComEntryGuard([] {
        // There is no ribbon before OnLoadRibbon has stored one; the call then succeeds without
        // doing anything.
        if (std::shared_ptr<IRibbonUI> ribbon = HostRibbonUI())
            ribbon->Invalidate();
    });
}

vlcom::HRESULT CConnect::GetCustomUI(std::string *xml) {
    if (!xml)
        return vlcom::E_POINTER;
    const vlcom::HRESULT hr = ComEntryGuard([&] {
        const std::u16string custom = CProfileWString("Penroost", "CustomRibbonUI", u"").GetValue();
        std::vector<std::string> problems;
        *xml = ChooseRibbonXml(vlcom::Utf16ToUtf8(custom), problems);
        // Problems do not fail the call: they are listed one to a line under the heading, so two
        // problems make a message of three lines, and the ribbon chosen above is still returned.
        if (!problems.empty()) {
            std::string text = "The custom ribbon was not used; the add-in shows its own ribbon.";
            for (const std::string &p : problems)
                text += "\n" + p;
            ShowAddinMessage(text, MB_OK | MB_ICONEXCLAMATION);
        }
    });
    if (hr != vlcom::S_OK)
        return hr;
    // An empty definition is answered as an error, so the host is not told S_OK with nothing to
    // show.
    return xml->empty() ? vlcom::E_INVALIDARG : vlcom::S_OK;
}

vlcom::HRESULT CConnect::OnLoadRibbon(std::shared_ptr<IRibbonUI> ribbon) {
    SetHostRibbonUI(std::move(ribbon));
    return vlcom::S_OK;
}

// The id is matched against kImages and never joined to the folder itself, so only listed names
// can lead to a path. Asking for r_word.png finds R_WORD.PNG and returns the path in that
// spelling. A listed image whose file cannot be read gives S_FALSE, and a null image merely asks
// whether the picture is there.
vlcom::HRESULT CConnect::OnLoadImage(const std::string *imageId, std::string *image) {
    if (!imageId || imageId->empty())
        return vlcom::S_FALSE;
    for (const char *name : kImages)
        if (strcasecmp(name, imageId->c_str()) == 0) {
            const std::string path = m_services.imageFolder + "/" + name;
            if (::access(path.c_str(), R_OK) != 0)
                return vlcom::S_FALSE;
            if (image)
                *image = path;
            return vlcom::S_OK;
        }
    return vlcom::S_FALSE;
}

vlcom::HRESULT CConnect::OnButtonPressed(const RibbonControlRef &control) {
    // Carries S_FALSE for an unknown command out of the guarded block, while hr tells whether the
    // block itself failed. A failure takes precedence in the value returned.
    vlcom::HRESULT result = vlcom::S_OK;
    const vlcom::HRESULT hr = ComEntryGuard([&] {
        // Only the command table's exports run: a ribbon names commands, never other
        // symbols of the library (its registration entries above all).
        const std::string &name = control.tag.empty() ? control.id : control.tag;
        const CommandExport *command = FindCommandExport(name);
        if (!command) {
            result = vlcom::S_FALSE;
            return;
        }
        RunExport(*command);
    });
    return hr == vlcom::S_OK ? result : hr;
}

vlcom::HRESULT CConnect::GetImage(const RibbonControlRef &control, std::string *image) {
    vlcom::HRESULT result = vlcom::S_OK;
    const vlcom::HRESULT hr = ComEntryGuard([&] {
        // Other controls get S_OK with the image left untouched.
        if (control.id != "QVPromoButton")
            return;
        // Both names must stay in kImages, or OnLoadImage answers S_FALSE. GetLabel makes the same
        // test for the group's caption, which keeps picture and caption in step.
        const std::string name = IsThisProductActive() ? "r_useVL.png" : "r_use_quiverly.png";
        result = OnLoadImage(&name, image);
    });
    return hr == vlcom::S_OK ? result : hr;
}

vlcom::HRESULT CConnect::GetLabel(const RibbonControlRef &control, std::u16string *label) {
    return ComEntryGuard([&] {
        if (!label)
            return;
        // For an id not named here the caller's text stays as it was, and the answer is still
        // S_OK.
        if (control.id == "Quiverly")
            *label = GetProductDisplayName();
        else if (control.id == "QV.PromoGroup")
            *label = IsThisProductActive() ? u"Vellicor" : u"Quiverly";
    });
}

vlcom::HRESULT CConnect::GetVisible(const RibbonControlRef &control, bool *visible) {
    return ComEntryGuard([&] {
        if (!visible)
            return;
        *visible = RibbonControlVisible(control.id, NormalizedProduct(GetActiveApplication()),
                                        ProfileSwitch("ShowCitationsAndBibliographyGroup"),
                                        ProfileSwitch("ShowPnrtPromoGroup"));
    });
}

vlcom::HRESULT CConnect::GetStyleEnabled(const RibbonControlRef &, bool *enabled) {
    if (enabled)
        *enabled = true;
    return vlcom::S_OK;
}

std::u16string CConnect::CurrentStyleName() {
    if (m_services.currentStyleName)
        return m_services.currentStyleName();
    return MakeServer()->GetCurrentStyle();
}

// Refills m_styles, on which the other style call-backs depend; until it has run they know only
// item 0.
vlcom::HRESULT CConnect::GetStyleCount(const RibbonControlRef &, int *count) {
    return ComEntryGuard([&] {
        {
            // The inner block releases this server before CurrentStyleName runs, which may ask for
            // the style through a server of its own.
            WT::TCounted<WT::IServer> server = MakeServer();
            server->GetStyleList(m_styles);
        }
        SettleStyleList(m_styles, CurrentStyleName());
        // One more than the styles, for the entry that opens the browser: three styles make four
        // items, with item 0 that entry and items 1 to 3 the styles.
        if (count)
            *count = static_cast<int>(m_styles.size()) + 1;
    });
}

vlcom::HRESULT CConnect::GetStyleLabel(const RibbonControlRef &, int index, std::u16string *label) {
    return ComEntryGuard([&] {
        // The upper bound is included because item 0 is not a style. With three styles, index 3 is
        // m_styles[2] and index 4 is refused.
        if (index < 0 || static_cast<size_t>(index) > m_styles.size())
            throw vlcom::CComError(vlcom::E_INVALIDARG, "no style item " + std::to_string(index));
        if (label)
            *label =
                index == 0 ? std::u16string(kSelectAnotherStyle) : m_styles[static_cast<size_t>(index) - 1];
    });
}

vlcom::HRESULT CConnect::GetStyleScreentip(const RibbonControlRef &, int, std::u16string *tip) {
    if (tip)
        tip->clear();
    return vlcom::S_FALSE;
}

vlcom::HRESULT CConnect::GetSelectedStyle(const RibbonControlRef &, int *index) {
    return ComEntryGuard([&] {
        // An empty list gives -1, and the current style is then not looked up at all.
        if (index)
            *index = m_styles.empty() ? -1 : SelectedStyleIndex(m_styles, CurrentStyleName());
    });
}

vlcom::HRESULT CConnect::OnSelectStyle(const RibbonControlRef &, const std::string &, int index) {
    return ComEntryGuard([&] {
        if (index < 0 || static_cast<size_t>(index) > m_styles.size())
            throw vlcom::CComError(vlcom::E_INVALIDARG, "no style item " + std::to_string(index));
        // Items from 1 on are styles and are formatted with directly; item 0 goes on to the
        // browser below.
        if (index >= 1) {
            if (m_services.formatWithStyle)
                m_services.formatWithStyle(m_styles[static_cast<size_t>(index) - 1]);
            return;
        }
        // Asked for before the browser opens, so that it happens even when the user cancels.
        InvalidateStyleList();
        std::u16string chosen;
        // The order matters: the browser fills chosen, and formatting follows only if it returned
        // true. A missing browser service makes the entry do nothing more.
        if (m_services.browseStyles && m_services.browseStyles(chosen) && m_services.formatWithStyle)
            m_services.formatWithStyle(chosen);
    });
}

vlcom::HRESULT CConnect::GetButtonEnabled(const RibbonControlRef &, bool *enabled) {
    bool has = false;
    // Without an Application the buttons are disabled. A host that throws because no document is
    // open counts the same; catching it here and not in ComEntryGuard avoids a message at a mere
    // refresh.
    if (std::shared_ptr<wordproc::Application> app = HostApplication()) {
        try {
            has = app->ActiveDocument() != nullptr;
        } catch (...) {
            has = false; // no document window
        }
    }
    if (enabled)
        *enabled = has;
    return vlcom::S_OK;
}

void CConnect::RunBackgroundStep() {
    ++m_ownWork;
    // Lowers the count on every way out, the early returns and exceptions included; a count left
    // raised would make the add-in ignore the user's typing from then on. It is a count and not a
    // flag so that the end of a nested step does not clear the mark of the outer one.
    struct Done {
        int &depth;
        ~Done() { --depth; }
    } done{m_ownWork};
    // A supplied step replaces the default one entirely and needs neither the document cache nor a
    // server from here.
    if (m_services.backgroundStep) {
        m_services.backgroundStep();
        return;
    }
    if (!m_documents || !m_formatter)
        return;
    try {
        std::shared_ptr<WTDocumentImp> document = m_documents->GetActiveDocument();
        if (!document)
            return;
        // Made at the first step that has a document and then kept, because it holds the task
        // queues; a new one at each poll would lose the work still waiting.
        if (!m_step)
            m_step =
                std::make_shared<BackgroundStep>(m_activity, [this](bool wait) { m_formatter->Pause(wait); });
        // Fetched anew for each step, so a switch of product takes effect at the next one. If no
        // server can be had, the exception ends this step without a message.
        WT::TCounted<WT::IServer> server = MakeServer();
        FormatDocumentOptions options;
        options.webEdition = IsWebEditionActive();
        options.resume = [this] { m_formatter->Resume(); };
        // The program answers over its connection: the step waits for the answer (pumping
        // the connection) so that the result is written, as a command's pass does.
        options.wait = [](const std::function<bool()> &done) {
            // Waits at most 5 * 60 * 1000 = 300000 ms, which is five minutes, for done to become
            // true.
            return vlcom::ComRunUntil(done, kBackgroundRequestTimeoutMs);
        };
        // m_step is a shared_ptr to void, which spares the header the BackgroundStep type. The
        // cast holds because the pointer is filled only by the make_shared above, and that also
        // gives it the right deleter.
        static_cast<BackgroundStep *>(m_step.get())->Run(document, *server.Get(), options);
    } catch (...) {
        // The step reports its own failures; a host or server error here waits for the next poll.
    }
}

} // namespace penroost
