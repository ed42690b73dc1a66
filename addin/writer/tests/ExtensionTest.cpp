// The extension in a real office: installed with unopkg into a profile of the test's own,
// its menu read back from the office's configuration, and a document with temporary
// citations formatted by a command sent through Writer's dispatcher, with the real program
// on the test's bus.
#include "AddinPrefs.h"
#include "AddinPresence.h"
#include "ComRuntime.h"
#include "Dispatch.h"
#include "OfficeExtensionFixture.h"
#include "ProductSettings.h"
#include "VLServer.h"
#include "WriterAttach.h"
#include "WriterConnection.h"
#include "WriterHost.h"
#include "WriterMenu.h"
#include "WriterTestNames.h"

#include <com/sun/star/awt/AsyncCallback.hpp>
#include <com/sun/star/awt/Key.hpp>
#include <com/sun/star/awt/KeyEvent.hpp>
#include <com/sun/star/awt/KeyModifier.hpp>
#include <com/sun/star/awt/XCallback.hpp>
#include <com/sun/star/beans/NamedValue.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/configuration/theDefaultProvider.hpp>
#include <com/sun/star/container/NoSuchElementException.hpp>
#include <com/sun/star/container/XIndexContainer.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/document/XDocumentEventBroadcaster.hpp>
#include <com/sun/star/document/XDocumentEventListener.hpp>
#include <com/sun/star/frame/ControlCommand.hpp>
#include <com/sun/star/frame/DispatchHelper.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XDispatchProvider.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStatusListener.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/frame/theGlobalEventBroadcaster.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/ui/ContextMenuExecuteEvent.hpp>
#include <com/sun/star/ui/XAcceleratorConfiguration.hpp>
#include <com/sun/star/ui/XContextMenuInterceptor.hpp>
#include <com/sun/star/ui/XUIConfigurationManager.hpp>
#include <com/sun/star/ui/theModuleUIConfigurationManagerSupplier.hpp>
#include <com/sun/star/ui/theWindowStateConfiguration.hpp>
#include <com/sun/star/util/URLTransformer.hpp>
#include <com/sun/star/util/XModifiable2.hpp>
#include <com/sun/star/util/XSearchable.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>
#include <cppuhelper/implbase1.hxx>
#include <cppuhelper/implbase2.hxx>
#include <rtl/ref.hxx>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace penroost {
namespace {

using test::FieldLines;

using test::OU;
using test::Utf8;

// Entries as the office's configuration holds them: "title url" per entry, "-" for a
// separator, a submenu's entries in brackets after its title, in order.
std::string ConfiguredEntries(const Reference<css::container::XNameAccess> &set) {
    std::vector<std::string> names;
    for (const rtl::OUString &n : set->getElementNames())
        names.push_back(Utf8(n));
    std::sort(names.begin(), names.end());
    std::string out;
    for (const std::string &n : names) {
        Reference<css::container::XNameAccess> item(set->getByName(OU(n)), UNO_QUERY_THROW);
        rtl::OUString title, url;
        item->getByName(OU("URL")) >>= url;
        if (url == "private:separator") {
            out += "-; ";
            continue;
        }
        item->getByName(OU("Title")) >>= title;
        out += Utf8(title) + " " + Utf8(url);
        Reference<css::container::XNameAccess> submenu;
        if (item->hasByName(OU("Submenu")) && (item->getByName(OU("Submenu")) >>= submenu) && submenu.is() &&
            submenu->hasElements())
            out += "[" + ConfiguredEntries(submenu) + "]";
        out += "; ";
    }
    return out;
}

std::string Configured(const Reference<css::uno::XComponentContext> &context, const std::string &path) {
    auto provider = css::configuration::theDefaultProvider::get(context);
    css::beans::NamedValue node;
    node.Name = "nodepath";
    node.Value <<= OU("/org.openoffice.Office.Addons/AddonUI/" + path);
    css::uno::Sequence<css::uno::Any> args(1);
    args.getArray()[0] <<= node;
    return ConfiguredEntries(Reference<css::container::XNameAccess>(
        provider->createInstanceWithArguments(OU("com.sun.star.configuration.ConfigurationAccess"), args),
        UNO_QUERY_THROW));
}

// The same form for entries made from the ribbon.
std::string Expected(const std::vector<WriterMenuEntry> &entries) {
    std::string out;
    for (const WriterMenuEntry &e : entries) {
        if (e.Separator()) {
            out += "-; ";
            continue;
        }
        out += e.label + " " + (e.children.empty() ? e.Url() : "");
        if (!e.children.empty())
            out += "[" + Expected(e.children) + "]";
        out += "; ";
    }
    return out;
}

// What a command's status listener has heard, as the office's toolbar would show it: enabled
// or not, and for a drop-down list its items and the selected one.
class StatusRecorder : public cppu::WeakImplHelper1<css::frame::XStatusListener> {
public:
    struct Shown {
        bool heard = false, enabled = false;
        bool checked = false; // a pressed entry's state
        int lists = 0;        // lists received
        std::vector<std::string> items;
        int selected = -1;
    };

    void SAL_CALL statusChanged(const css::frame::FeatureStateEvent &event) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_shown.heard = true;
        m_shown.enabled = event.IsEnabled;
        bool pressed = false;
        if (event.State >>= pressed)
            m_shown.checked = pressed;
        css::frame::ControlCommand command;
        if (event.State >>= command)
            for (const css::beans::NamedValue &arg : command.Arguments) {
                css::uno::Sequence<rtl::OUString> list;
                rtl::OUString text;
                if (command.Command == "SetList" && arg.Name == "List" && (arg.Value >>= list)) {
                    m_shown.items.clear();
                    for (const rtl::OUString &item : list)
                        m_shown.items.push_back(Utf8(item));
                    m_shown.selected = -1;
                    ++m_shown.lists;
                } else if (command.Command == "SetText" && arg.Name == "Text" && (arg.Value >>= text)) {
                    // The combo box shows the text: the item of that text is the one selected.
                    const auto at = std::find(m_shown.items.begin(), m_shown.items.end(), Utf8(text));
                    m_shown.selected =
                        at == m_shown.items.end() ? -1 : static_cast<int>(at - m_shown.items.begin());
                }
            }
        m_changed.notify_all();
    }
    void SAL_CALL disposing(const css::lang::EventObject &) override {}

    // Waits until what is shown passes the check; what is shown then.
    Shown WaitFor(const std::function<bool(const Shown &)> &check, int seconds = 30) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::seconds(seconds), [&] { return check(m_shown); });
        return m_shown;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    Shown m_shown;
};

std::string Describe(const StatusRecorder::Shown &shown) {
    std::string out = shown.enabled ? "enabled" : "disabled";
    for (size_t i = 0; i < shown.items.size(); ++i)
        out += std::string(static_cast<int>(i) == shown.selected ? " [" : " ") + shown.items[i] +
               (static_cast<int>(i) == shown.selected ? "]" : "");
    return out;
}

// The document's main text as Writer holds it.
std::string TextOf(const Reference<css::frame::XModel> &model) {
    return Utf8(Reference<css::text::XTextDocument>(model, UNO_QUERY_THROW)->getText()->getString());
}

// Waits until the check passes on the office's answers.
bool Eventually(const std::function<bool()> &check, int seconds = 30) {
    for (int i = 0; i < seconds * 10; ++i) {
        if (check())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return check();
}

class ExtensionTest : public test::OfficeExtensionTest {};

TEST_F(ExtensionTest, InstalledMenuFormatsTheOpenDocument) {
    START_WRITER();

    // The menu and toolbar hold the ribbon's commands in the ribbon's order, with its labels.
    RibbonDefinition ribbon;
    std::string error;
    ASSERT_TRUE(ParseRibbon(BuiltinRibbonXml(), ribbon, error)) << error;
    const std::string menu = Configured(conn->Remote(), "OfficeMenuBar/vnd.vellicor.penroost.menu/Submenu");
    EXPECT_EQ(menu, Expected(WriterMenuFromRibbon(ribbon, 2)));
    EXPECT_NE(menu.find("Convert Citations and Bibliography [Convert to ~Unformatted Citations "
                        "vnd.vellicor.penroost:VLUnformatCitations; "),
              std::string::npos)
        << menu;
    EXPECT_EQ(Configured(conn->Remote(), "OfficeToolBar/vnd.vellicor.penroost.toolbar"),
              Expected(WriterToolbarFromRibbon(ribbon, 2)));

    // A document with temporary citations, open in Writer, formatted through the menu's command.
    css::uno::Sequence<css::beans::PropertyValue> none;
    Reference<css::frame::XDispatchProvider> frame;
    Reference<css::frame::XModel> model = OpenInput(frame);
    // The office loads the extension's component and finds its handler for the scheme.
    std::string loadError;
    try {
        if (!conn->Create("vnd.vellicor.penroost.Handler").is())
            loadError = "no instance";
    } catch (const css::uno::Exception &e) {
        loadError = Utf8(e.Message);
    }
    ASSERT_EQ(loadError, "") << test::ReadText(officeLog);
    const css::util::URL url = Url("VLFormatBibliography");
    ASSERT_TRUE(frame->queryDispatch(url, OU("_self"), 0).is()) << "no handler for " << Utf8(url.Complete);
    auto helper = css::frame::DispatchHelper::create(conn->Remote());
    helper->executeDispatch(frame, OU(std::string(kWriterCommandScheme) + "VLFormatBibliography"),
                            OU("_self"), 0, none);
    // Writer knows the document changed, and marks it so again at the person's next edit.
    Reference<css::util::XModifiable2> modified(model, UNO_QUERY_THROW);
    EXPECT_TRUE(modified->isModified());
    EXPECT_TRUE(modified->isSetModifiedEnabled());

    // Saved through the host, as a person's save as `.docx` would carry it.
    auto writer = ConnectHost();
    ASSERT_TRUE(writer);
    std::shared_ptr<wordproc::Document> doc = OpenDocument(*writer, input);
    ASSERT_TRUE(doc) << "the document is no longer open in Writer";
    const std::string output = root + "/formatted in writer.docx";
    doc->SaveAs(output);
    std::string listing;
    ASSERT_EQ(Run({"doc", "list", output}, listing), 0) << listing;
    const std::string fields = FieldLines(listing);
    EXPECT_NE(fields.find("citation 1 author \"Smith"), std::string::npos)
        << listing << test::ReadText(officeLog) << program.Log();
    EXPECT_NE(fields.find("bibliography"), std::string::npos) << listing;

    // A URL that names no command of the ribbon runs nothing and the document stays.
    helper->executeDispatch(frame, OU(std::string(kWriterCommandScheme) + "DllUnregisterServer"), OU("_self"),
                            0, none);
    EXPECT_TRUE(writer->IsObjectValid(*doc));
    EXPECT_NE(test::ReadText(officeLog).find("DllUnregisterServer is no command of the add-in"),
              std::string::npos)
        << test::ReadText(officeLog);

    // Saved by Writer itself as a person would (not through the host): the add-in hears the
    // save and the file carries the same citation fields, their data included.
    const std::string ownSave = root + "/saved by writer.docx";
    Reference<css::frame::XStorable>(model, UNO_QUERY_THROW)
        ->storeAsURL(OU("file://" + ownSave), DocxFilter());
    // The event reaches the add-in on the office's main thread: a command sent after it runs
    // there after it.
    helper->executeDispatch(frame, OU(std::string(kWriterCommandScheme) + "DllUnregisterServer"), OU("_self"),
                            0, none);
    std::string ownListing;
    ASSERT_EQ(Run({"doc", "list", ownSave}, ownListing), 0) << ownListing;
    EXPECT_EQ(ownListing, listing);
    Reference<css::lang::XComponent>(model, UNO_QUERY_THROW)->dispose();
}

// The extension's keyboard shortcuts are Writer's own: each default key of the add-in's
// commands runs its menu command in Writer's text documents.
TEST_F(ExtensionTest, TheShortcutsAreWritersOwn) {
    START_WRITER();
    RibbonDefinition ribbon;
    std::string error;
    ASSERT_TRUE(ParseRibbon(BuiltinRibbonXml(), ribbon, error)) << error;
    Reference<css::ui::XAcceleratorConfiguration> shortcuts =
        css::ui::theModuleUIConfigurationManagerSupplier::get(conn->Remote())
            ->getUIConfigurationManager(OU("com.sun.star.text.TextDocument"))
            ->getShortCutManager();
    ASSERT_TRUE(shortcuts.is());
    struct Case {
        sal_Int16 key;
        const char *command;
    } cases[] = {
        {css::awt::Key::NUM7, "VLFindCitations"},
        {css::awt::Key::NUM4, "VLUnformatCitations"},
        {css::awt::Key::NUM9, "VLPreferences"},
    };
    for (const Case &c : cases) {
        css::awt::KeyEvent event;
        event.KeyCode = c.key;
        event.Modifiers = css::awt::KeyModifier::MOD2;
        std::string bound;
        try {
            bound = Utf8(shortcuts->getCommandByKeyEvent(event));
        } catch (const css::container::NoSuchElementException &) {
        }
        EXPECT_EQ(bound, std::string(kWriterCommandScheme) + c.command);
    }
}

// The toolbar as the ribbon would be: titled with the product's name, its buttons enabled
// while a document is open, the style drop-down listing the recent styles with the current
// one selected; choosing a style formats the document with it; the library program's notice
// of changed styles, sent over the bus while Writer is idle, fills the list again.
TEST_F(ExtensionTest, ToolbarFollowsTheRibbonsCallbacks) {
    namespace settings = vl::settings::product;
    const std::string styles = AddinStylesFolder();
    ASSERT_FALSE(styles.empty());
    settings::WriteString("Recent Styles", "file1", styles + "Author-Date.os");
    settings::WriteString("Recent Styles", "file2", styles + "Modern Language Association.os");
    // The document's temporary citations stay as typed until a style is chosen: instant
    // formatting, which would format them at its opening, is off.
    Common::CPrefInt("Addin\\Preferences", "EnableInstantFormatting", -1).SetValue(0);
    START_WRITER();

    css::uno::Sequence<css::beans::PropertyValue> props;
    Reference<css::container::XNameAccess> states(css::ui::theWindowStateConfiguration::get(conn->Remote())
                                                      ->getByName(OU("com.sun.star.text.TextDocument")),
                                                  UNO_QUERY_THROW);
    ASSERT_TRUE(states->getByName(OU(kWriterToolbarResource)) >>= props);
    std::string title;
    for (const css::beans::PropertyValue &p : props) {
        rtl::OUString value;
        if (p.Name == "UIName" && (p.Value >>= value))
            title = Utf8(value);
    }
    EXPECT_EQ(title, kWriterToolbarTitle);

    Reference<css::frame::XDispatchProvider> frame;
    Reference<css::frame::XModel> model = OpenInput(frame);
    const css::util::URL formatUrl = Url("VLFormatBibliography"), listUrl = Url("VL.StyleList");
    Reference<css::frame::XDispatch> formatCommand = frame->queryDispatch(formatUrl, OU("_self"), 0);
    Reference<css::frame::XDispatch> list = frame->queryDispatch(listUrl, OU("_self"), 0);
    ASSERT_TRUE(formatCommand.is() && list.is());
    rtl::Reference<StatusRecorder> button(new StatusRecorder()), styleList(new StatusRecorder());
    formatCommand->addStatusListener(button.get(), formatUrl);
    list->addStatusListener(styleList.get(), listUrl);

    EXPECT_TRUE(button->WaitFor([](const auto &s) { return s.heard && s.enabled; }).enabled)
        << test::ReadText(officeLog);
    const std::string recent = "enabled Select Another Style\u2026 Author-Date [Modern Language Association]";
    EXPECT_EQ(Describe(styleList->WaitFor([&](const auto &s) { return Describe(s) == recent; })), recent)
        << test::ReadText(officeLog);

    // Choosing a style in the list formats the document with it, and the list shows it chosen.
    css::uno::Sequence<css::beans::PropertyValue> choice(1);
    choice.getArray()[0].Name = "Text";
    choice.getArray()[0].Value <<= OU("Author-Date");
    css::frame::DispatchHelper::create(conn->Remote())
        ->executeDispatch(frame, listUrl.Complete, OU("_self"), 0, choice);
    auto selected = [](const StatusRecorder::Shown &s) {
        return s.selected >= 0 && s.selected < static_cast<int>(s.items.size()) ? s.items[s.selected] : "";
    };
    EXPECT_EQ(selected(styleList->WaitFor([&](const auto &s) { return selected(s) == "Author-Date"; })),
              "Author-Date")
        << Describe(styleList->WaitFor([](const auto &) { return true; }, 0)) << test::ReadText(officeLog)
        << program.Log();
    const std::string text = TextOf(model);
    EXPECT_EQ(text.find("{Smith, 1999}"), std::string::npos) << text;
    EXPECT_NE(text.find("{Nobody, 1066}"), std::string::npos) << text;

    // The library program tells the add-in, through its object on the bus, that the styles
    // changed; Writer is idle meanwhile. The list is sent again.
    const int listsBefore = styleList->WaitFor([](const auto &) { return true; }, 0).lists;
    vlcom::Guid id;
    ASSERT_TRUE(vlcom::Guid::Parse(AddinProductAt(kProductVellicor).objectId, id));
    CBasePtr<vlcom::IDispatch> addin;
    ASSERT_TRUE(Eventually([&] {
        return vlcom::Succeeded(vlcom::ComGetActiveObject(id, addin.Out())) && addin;
    })) << test::ReadText(officeLog);
    vlcom::CDispatchDriver(addin.Get()).Call(9); // NotifyChangedStyles
    EXPECT_GT(styleList->WaitFor([&](const auto &s) { return s.lists > listsBefore; }).lists, listsBefore)
        << test::ReadText(officeLog);

    // Without a document the commands are greyed out.
    Reference<css::lang::XComponent>(model, UNO_QUERY_THROW)->dispose();
    EXPECT_FALSE(button->WaitFor([](const auto &s) { return !s.enabled; }).enabled)
        << test::ReadText(officeLog);
    formatCommand->removeStatusListener(button.get(), formatUrl);
    list->removeStatusListener(styleList.get(), listUrl);
}

// A `.docx` the person opens in Writer: whenever the add-in first hears of it (Writer may
// report its focus before its load), the document variables Writer does not read of a `.docx`
// are already there, so the add-in reads the document's instant-formatting settings.
class VariablesAtEvents : public wordproc::DocumentEvents {
public:
    explicit VariablesAtEvents(std::shared_ptr<wordproc::Application> app) : m_app(std::move(app)) {}
    void DocumentOpen(wordproc::Document &doc) override { Note(doc.GetVariables()->Count()); }
    void DocumentChange() override {
        try {
            Note(m_app->ActiveDocument()->GetVariables()->Count());
        } catch (const std::exception &) {
        }
    }
    void Note(int count) {
        std::lock_guard<std::mutex> lock(mutex);
        counts.push_back(count);
    }
    std::mutex mutex;
    std::vector<int> counts;

private:
    std::shared_ptr<wordproc::Application> m_app;
};

TEST_F(ExtensionTest, VariablesOfADocxAreThereAtTheFirstEvent) {
    std::string out;
    ASSERT_EQ(Run({"doc", "setvar", input, "TOLVEX.InstantFormat", "<QVInstantFormat/>"}, out), 0) << out;
    START_WRITER();
    auto writer = ConnectHost();
    ASSERT_TRUE(writer);
    auto heard = std::make_shared<VariablesAtEvents>(writer);
    writer->AddEvents(heard);
    std::shared_ptr<void> forwarding = wordproc::ForwardWriterEvents(writer);
    Reference<css::frame::XDispatchProvider> frame;
    Reference<css::frame::XModel> model = OpenInput(frame);
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    {
        std::lock_guard<std::mutex> lock(heard->mutex);
        ASSERT_FALSE(heard->counts.empty());
        for (int count : heard->counts)
            EXPECT_EQ(count, 1);
    }
    forwarding.reset();
    writer->RemoveEvents(heard.get());
    Reference<css::lang::XComponent>(model, UNO_QUERY_THROW)->dispose();
}

// A document `penroost-run format` made, opened in Writer with the extension as a person
// opens it, edited and formatted again: a citation's text typed over and a temporary citation
// typed are put right by instant formatting once the person pauses (not while they type),
// another citation deleted by the menu's Format Bibliography; the document saved as `.docx` holds every
// field once, and its bibliography no longer lists the reference no longer cited.
TEST_F(ExtensionTest, AFormattedDocumentReopenedEditedAndReformatted) {
    const std::string formatted = root + "/formatted.docx";
    std::string out;
    // Saved with the one temporary citation that names no reference left as typed (status 3).
    ASSERT_EQ(Run({"format", input, "-o", formatted, "--style", "Author-Date"}, out), 3)
        << out << program.Log();
    // Instant formatting on, as the document's own settings keep it once a command of the
    // word processor formatted it.
    ASSERT_EQ(Run({"doc", "setvar", formatted, "TOLVEX.InstantFormat", "<QVInstantFormat/>"}, out), 0) << out;
    std::string before;
    ASSERT_EQ(Run({"doc", "list", formatted}, before), 0) << before;
    START_WRITER();

    Reference<css::frame::XModel> model = OpenBounded(formatted);
    ASSERT_TRUE(model.is());
    Reference<css::frame::XDispatchProvider> frame(model->getCurrentController()->getFrame(),
                                                   UNO_QUERY_THROW);
    auto writer = ConnectHost();
    ASSERT_TRUE(writer);
    std::shared_ptr<wordproc::Document> doc = OpenDocument(*writer, formatted);
    ASSERT_TRUE(doc) << "the document is not open in Writer";
    EXPECT_NE(TextOf(model).find("Tides shape the coast (Smith, 1999)"), std::string::npos) << TextOf(model);

    auto fieldShowing = [&](const std::string &shown) {
        auto fields = doc->Content()->GetFields();
        for (int i = 1; i <= fields->Count(); ++i)
            if (vlcom::Utf16ToUtf8(fields->Item(i)->Result()->Text()) == shown)
                return fields->Item(i);
        return std::shared_ptr<wordproc::Field>();
    };
    try {
        // A citation's text typed over while Writer is idle: instant formatting puts it right.
        // It compares with the texts it saw when it first looked at the document, which may
        // be after an edit made at once: the text is typed over again, differently, until it
        // is put right.
        std::string shown = "(Smith, 2003, 45)";
        for (int attempt = 1; attempt <= 6; ++attempt) {
            std::shared_ptr<wordproc::Field> typedOver = fieldShowing(shown);
            if (!typedOver)
                break;
            shown = "(typed over " + std::to_string(attempt) + ")";
            typedOver->Result()->SetText(vlcom::Utf8ToUtf16(shown));
            if (Eventually([&] { return TextOf(model).find("(typed over") == std::string::npos; }, 10))
                break;
        }
        EXPECT_NE(TextOf(model).find("The estuary was mapped twice (Smith, 2003, 45)"), std::string::npos)
            << TextOf(model) << test::ReadText(officeLog) << program.Log();

        // A temporary citation typed, the caret behind it: held back while the person goes on
        // typing, formatted by instant formatting, with its bibliography entry, once they pause.
        const std::u16string typed = u"Marshes fill {Jones, 2001}";
        doc->GetRange(0, 0)->InsertBefore(typed);
        const int caret = static_cast<int>(typed.size());
        doc->GetRange(caret, caret)->Select();
        using Clock = std::chrono::steady_clock;
        auto last = Clock::now();
        int at = caret;
        for (const std::u16string more : {u" s", u"l", u"o", u"w", u"l", u"y", u". "}) {
            doc->GetRange(at, at)->InsertAfter(more);
            at += static_cast<int>(more.size());
            doc->GetRange(at, at)->Select();
            const auto now = Clock::now();
            // Only while the edits come fast (the person still typing) must the step wait.
            if (now - last < std::chrono::milliseconds(400))
                EXPECT_NE(TextOf(model).find("{Jones, 2001}"), std::string::npos) << "formatted while typing";
            last = now;
        }
        EXPECT_TRUE(Eventually([&] { return TextOf(model).find("{Jones, 2001}") == std::string::npos; }, 60))
            << TextOf(model) << test::ReadText(officeLog) << program.Log();
        EXPECT_TRUE(Eventually(
            [&] { return TextOf(model).find("Jones, A. 2001. Salt marsh birds.") != std::string::npos; }, 60))
            << "the bibliography did not follow\n"
            << TextOf(model);

        // The only citation of a reference deleted: the menu's command formats the document again.
        std::shared_ptr<wordproc::Field> deleted = fieldShowing("(Smith, 1999)");
        ASSERT_TRUE(deleted) << TextOf(model);
        deleted->Delete();
        css::uno::Sequence<css::beans::PropertyValue> none;
        css::frame::DispatchHelper::create(conn->Remote())
            ->executeDispatch(frame, OU(std::string(kWriterCommandScheme) + "VLFormatBibliography"),
                              OU("_self"), 0, none);
        EXPECT_TRUE(Eventually(
            [&] { return TextOf(model).find("Tides of the North Sea.") == std::string::npos; }, 60))
            << TextOf(model) << test::ReadText(officeLog) << program.Log();
    } catch (const css::uno::Exception &e) {
        FAIL() << Utf8(e.Message) << test::ReadText(officeLog);
    } catch (const std::exception &e) {
        FAIL() << e.what() << test::ReadText(officeLog);
    }

    // Saved by Writer as `.docx`: the fields as before, one more citation, no field doubled.
    const std::string saved = root + "/reformatted.docx";
    SaveCopyAsDocx(model, saved);
    std::string after;
    ASSERT_EQ(Run({"doc", "list", saved}, after), 0) << after;
    const std::string fieldsBefore = FieldLines(before), fieldsAfter = FieldLines(after);
    auto count = [](const std::string &text, const std::string &what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count(fieldsAfter, "TOLVEX.CITE"), count(fieldsBefore, "TOLVEX.CITE"))
        << fieldsBefore << fieldsAfter;
    EXPECT_EQ(count(fieldsAfter, "TOLVEX.REFLIST"), 1u) << fieldsAfter;
    const std::string text = TextOf(model);
    EXPECT_NE(text.find("Marshes fill (Jones, 2001) slowly."), std::string::npos) << text;
    EXPECT_NE(text.find("The estuary was mapped twice (Smith, 2003, 45)"), std::string::npos) << text;
    EXPECT_EQ(count(text, "Jones, A. 2001. Salt marsh birds."), 1u) << text;
    EXPECT_EQ(text.find("Smith, A. 1999. Tides of the North Sea."), std::string::npos)
        << "bibliography not updated\n"
        << text;
    EXPECT_NE(text.find("Smith, A. 2003. Estuaries revisited."), std::string::npos) << text;
    Reference<css::lang::XComponent>(model, UNO_QUERY_THROW)->dispose();

    // Opened again in Writer: the same text, every citation in place.
    Reference<css::frame::XModel> reopened = OpenBounded(saved);
    ASSERT_TRUE(reopened.is());
    EXPECT_EQ(TextOf(reopened), text);
    Reference<css::lang::XComponent>(reopened, UNO_QUERY_THROW)->dispose();
}

// A context menu as the office hands it to an interceptor: a container of entries that makes
// its own entries and submenus. Each entry keeps the properties set on it.
class MenuItem : public cppu::WeakImplHelper1<css::beans::XPropertySet> {
public:
    explicit MenuItem(std::string kind) : kind(std::move(kind)) {}
    Reference<css::beans::XPropertySetInfo> SAL_CALL getPropertySetInfo() override { return {}; }
    void SAL_CALL setPropertyValue(const rtl::OUString &name, const css::uno::Any &value) override {
        std::lock_guard<std::mutex> hold(mutex);
        values[Utf8(name)] = value;
    }
    css::uno::Any SAL_CALL getPropertyValue(const rtl::OUString &name) override {
        std::lock_guard<std::mutex> hold(mutex);
        return values[Utf8(name)];
    }
    void SAL_CALL addPropertyChangeListener(const rtl::OUString &,
                                            const Reference<css::beans::XPropertyChangeListener> &) override {
    }
    void SAL_CALL removePropertyChangeListener(
        const rtl::OUString &, const Reference<css::beans::XPropertyChangeListener> &) override {}
    void SAL_CALL addVetoableChangeListener(const rtl::OUString &,
                                            const Reference<css::beans::XVetoableChangeListener> &) override {
    }
    void SAL_CALL removeVetoableChangeListener(
        const rtl::OUString &, const Reference<css::beans::XVetoableChangeListener> &) override {}
    std::string kind;
    std::mutex mutex;
    std::map<std::string, css::uno::Any> values;
};

class Menu : public cppu::WeakImplHelper2<css::container::XIndexContainer, css::lang::XMultiServiceFactory> {
public:
    void SAL_CALL insertByIndex(sal_Int32 at, const css::uno::Any &item) override {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_items.insert(m_items.begin() + std::clamp<sal_Int32>(at, 0, static_cast<sal_Int32>(m_items.size())),
                       item);
    }
    void SAL_CALL removeByIndex(sal_Int32 at) override {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_items.erase(m_items.begin() + at);
    }
    void SAL_CALL replaceByIndex(sal_Int32 at, const css::uno::Any &item) override {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_items.at(static_cast<size_t>(at)) = item;
    }
    sal_Int32 SAL_CALL getCount() override {
        std::lock_guard<std::mutex> hold(m_mutex);
        return static_cast<sal_Int32>(m_items.size());
    }
    css::uno::Any SAL_CALL getByIndex(sal_Int32 at) override {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_items.at(static_cast<size_t>(at));
    }
    css::uno::Type SAL_CALL getElementType() override {
        return cppu::UnoType<css::beans::XPropertySet>::get();
    }
    sal_Bool SAL_CALL hasElements() override { return getCount() > 0; }
    Reference<css::uno::XInterface> SAL_CALL createInstance(const rtl::OUString &name) override {
        if (name == "com.sun.star.ui.ActionTriggerContainer")
            return static_cast<cppu::OWeakObject *>(new Menu());
        return static_cast<cppu::OWeakObject *>(new MenuItem(Utf8(name)));
    }
    Reference<css::uno::XInterface>
        SAL_CALL createInstanceWithArguments(const rtl::OUString &name,
                                             const css::uno::Sequence<css::uno::Any> &) override {
        return createInstance(name);
    }
    css::uno::Sequence<rtl::OUString> SAL_CALL getAvailableServiceNames() override { return {}; }

    // "text url" per entry, "-" for a separator, a submenu's entries in brackets.
    std::string Describe() {
        std::string out;
        for (sal_Int32 i = 0; i < getCount(); ++i) {
            Reference<css::beans::XPropertySet> item(getByIndex(i), UNO_QUERY);
            auto *own = dynamic_cast<MenuItem *>(item.get());
            if (!own) {
                out += "?; ";
                continue;
            }
            if (own->kind == "com.sun.star.ui.ActionTriggerSeparator") {
                out += "-; ";
                continue;
            }
            rtl::OUString text, url;
            own->getPropertyValue(OU("Text")) >>= text;
            own->getPropertyValue(OU("CommandURL")) >>= url;
            out += Utf8(text) + (url.isEmpty() ? "" : " " + Utf8(url));
            Reference<css::container::XIndexContainer> sub;
            if ((own->getPropertyValue(OU("SubContainer")) >>= sub) && sub.is())
                if (auto *menu = dynamic_cast<Menu *>(sub.get()))
                    out += " [" + menu->Describe() + "]";
            out += "; ";
        }
        return out;
    }

private:
    std::mutex m_mutex;
    std::vector<css::uno::Any> m_items;
};

// Writer's context menu of text over a citation: the add-in's Edit Citation(s) submenu, its
// Exclude Author entry enabled and pressed as the citation at the insertion point says, and
// over a typed temporary citation the smart tag's format verb; elsewhere nothing of the add-in's.
TEST_F(ExtensionTest, ContextMenuFollowsTheCitationAtTheInsertionPoint) {
    const std::string formatted = root + "/formatted.docx";
    std::string out;
    ASSERT_EQ(Run({"format", input, "-o", formatted, "--style", "Author-Date"}, out), 3)
        << out << program.Log();
    START_WRITER();
    Reference<css::frame::XModel> model = OpenBounded(formatted);
    ASSERT_TRUE(model.is());
    Reference<css::frame::XDispatchProvider> frame(model->getCurrentController()->getFrame(),
                                                   UNO_QUERY_THROW);
    // The first place the document shows the text, as Writer finds it.
    auto findText = [&](const std::string &shown) {
        Reference<css::util::XSearchable> searchable(model, UNO_QUERY_THROW);
        Reference<css::util::XSearchDescriptor> what = searchable->createSearchDescriptor();
        what->setSearchString(OU(shown));
        return Reference<css::text::XTextRange>(searchable->findFirst(what), UNO_QUERY);
    };
    Reference<css::ui::XContextMenuInterceptor> interceptor(
        conn->Create("vnd.vellicor.penroost.CitationMenu"), UNO_QUERY);
    ASSERT_TRUE(interceptor.is()) << test::ReadText(officeLog);

    // The menu Writer would show with the insertion point `at` characters into the first
    // place that shows `shown`.
    auto menuAt = [&](const std::string &shown, int at) {
        const Reference<css::text::XTextRange> found = findText(shown);
        if (!found.is())
            return std::string("'" + shown + "' is not in the text: " + TextOf(model));
        Reference<css::text::XTextCursor> caret =
            found->getText()->createTextCursorByRange(found->getStart());
        caret->goRight(static_cast<sal_Int16>(at), false);
        Reference<css::view::XSelectionSupplier>(model->getCurrentController(), UNO_QUERY_THROW)
            ->select(css::uno::Any(Reference<css::text::XTextRange>(caret, UNO_QUERY_THROW)));
        rtl::Reference<Menu> menu(new Menu());
        menu->insertByIndex(0,
                            css::uno::Any(Reference<css::beans::XPropertySet>(new MenuItem("Writer's own"))));
        css::ui::ContextMenuExecuteEvent event;
        event.ActionTriggerContainer = menu.get();
        const css::ui::ContextMenuInterceptorAction action = interceptor->notifyContextMenuExecute(event);
        return std::string(action == css::ui::ContextMenuInterceptorAction_EXECUTE_MODIFIED ? "modified: "
                                                                                            : "as is: ") +
               menu->Describe();
    };
    const std::string editMenu =
        "modified: ~Edit Citation(s) [Edit ~Citation(s)... vnd.vellicor.penroost:VLEditCitations; "
        "Exclude ~Author vnd.vellicor.penroost:VLExcludeAuthor; "
        "Exclude ~Year vnd.vellicor.penroost:VLExcludeYear; ]; -; ; ";
    try {
        EXPECT_EQ(menuAt("(Smith, 1999)", 2), editMenu) << test::ReadText(officeLog);
        // The exclude entry's status, as the office's menu asks it for the entry.
        const css::util::URL excludeUrl = Url("VLExcludeAuthor");
        Reference<css::frame::XDispatch> exclude = frame->queryDispatch(excludeUrl, OU("_self"), 0);
        ASSERT_TRUE(exclude.is());
        rtl::Reference<StatusRecorder> entry(new StatusRecorder());
        exclude->addStatusListener(entry.get(), excludeUrl);
        StatusRecorder::Shown shown = entry->WaitFor([](const auto &s) { return s.heard && s.enabled; });
        EXPECT_TRUE(shown.enabled && !shown.checked) << test::ReadText(officeLog);

        // Chosen: the author goes from the citation, and the entry shows pressed next time.
        css::uno::Sequence<css::beans::PropertyValue> none;
        css::frame::DispatchHelper::create(conn->Remote())
            ->executeDispatch(frame, excludeUrl.Complete, OU("_self"), 0, none);
        EXPECT_TRUE(Eventually([&] { return TextOf(model).find("coast (1999)") != std::string::npos; }, 60))
            << TextOf(model) << test::ReadText(officeLog) << program.Log();
        EXPECT_EQ(menuAt("(1999)", 2), editMenu);
        shown = entry->WaitFor([](const auto &s) { return s.checked; });
        EXPECT_TRUE(shown.enabled && shown.checked) << test::ReadText(officeLog);
        exclude->removeStatusListener(entry.get(), excludeUrl);

        // A temporary citation the library could not resolve: the smart tag's verb.
        EXPECT_EQ(menuAt("{Nobody, 1066}", 3),
                  "modified: Format Bibliography... vnd.vellicor.penroost:SmartTagFormat; -; ; ");
        // Plain text: the menu as Writer made it.
        EXPECT_EQ(menuAt("Tides shape", 2), "as is: ; ");

        // The verb chosen on a temporary citation the library resolves: it is formatted.
        const Reference<css::text::XTextRange> nobody = findText("{Nobody, 1066}");
        ASSERT_TRUE(nobody.is());
        nobody->setString(OU("")); // one the library cannot resolve would ask
        Reference<css::text::XText> body =
            Reference<css::text::XTextDocument>(model, UNO_QUERY_THROW)->getText();
        body->insertString(body->getStart(), OU("Marshes fill {Jones, 2001} slowly. "), false);
        EXPECT_EQ(menuAt("{Jones, 2001}", 4),
                  "modified: Format Bibliography... vnd.vellicor.penroost:SmartTagFormat; -; ; ");
        css::frame::DispatchHelper::create(conn->Remote())
            ->executeDispatch(frame, Url(kWriterSmartTagFormat).Complete, OU("_self"), 0, none);
        EXPECT_TRUE(Eventually(
            [&] { return TextOf(model).find("Marshes fill (Jones, 2001) slowly.") != std::string::npos; },
            60))
            << TextOf(model) << test::ReadText(officeLog) << program.Log();
    } catch (const css::uno::Exception &e) {
        FAIL() << Utf8(e.Message) << test::ReadText(officeLog);
    }
    Reference<css::lang::XComponent>(model, UNO_QUERY_THROW)->dispose();
}

// The host's own open, save and close, which Writer reports as well: a listener of the host
// hears each once.
class CountingEvents : public wordproc::DocumentEvents {
public:
    void DocumentOpen(wordproc::Document &) override { ++opens; }
    void DocumentBeforeSave(wordproc::Document &) override { ++saves; }
    void DocumentBeforeClose(wordproc::Document &) override { ++closes; }
    std::atomic<int> opens{0}, saves{0}, closes{0};
};

// Tells when the host has been given each of Writer's reports: registered after the host's
// forwarder, it hears each report after the forwarder has queued its delivery on the office's
// loop, and queues its own mark behind it; the office runs the two in order.
class ReportsDelivered
    : public cppu::WeakImplHelper2<css::document::XDocumentEventListener, css::awt::XCallback> {
public:
    explicit ReportsDelivered(Reference<css::uno::XComponentContext> context)
        : m_context(std::move(context)) {}
    void SAL_CALL documentEventOccured(const css::document::DocumentEvent &event) override {
        css::awt::AsyncCallback::create(m_context)->addCallback(this, css::uno::Any(event.EventName));
    }
    void SAL_CALL notify(const css::uno::Any &name) override {
        rtl::OUString text;
        name >>= text;
        std::lock_guard<std::mutex> hold(m_mutex);
        m_delivered.push_back(test::Utf8(text));
    }
    void SAL_CALL disposing(const css::lang::EventObject &) override {}
    // Whether the host has been given Writer's report of that name.
    bool Delivered(const std::string &name) {
        std::lock_guard<std::mutex> hold(m_mutex);
        return std::find(m_delivered.begin(), m_delivered.end(), name) != m_delivered.end();
    }

private:
    Reference<css::uno::XComponentContext> m_context;
    std::mutex m_mutex;
    std::vector<std::string> m_delivered;
};

TEST_F(ExtensionTest, HostsOwnOpenSaveAndCloseAreHeardOnce) {
    START_WRITER();
    auto writer = ConnectHost();
    ASSERT_TRUE(writer);
    auto counted = std::make_shared<CountingEvents>();
    writer->AddEvents(counted);
    std::shared_ptr<void> forwarding = wordproc::ForwardWriterEvents(writer);
    rtl::Reference<ReportsDelivered> reports(new ReportsDelivered(conn->Remote()));
    Reference<css::document::XDocumentEventBroadcaster> broadcaster(
        css::frame::theGlobalEventBroadcaster::get(conn->Remote()), UNO_QUERY_THROW);
    broadcaster->addDocumentEventListener(reports.get());
    // Each step waits until Writer's report of it has reached the host (a remote client hears
    // it later than the host's own event), then counts what the listener heard.
    auto delivered = [&](const char *name) {
        const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!reports->Delivered(name) && std::chrono::steady_clock::now() < bound)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return reports->Delivered(name);
    };
    std::shared_ptr<wordproc::Document> doc = writer->GetDocuments()->Open(input);
    ASSERT_TRUE(delivered("OnViewCreated")); // the last report of a load
    EXPECT_EQ(counted->opens.load(), 1);
    doc->Save();
    ASSERT_TRUE(delivered("OnSaveDone"));
    EXPECT_EQ(counted->saves.load(), 1);
    doc->Close();
    ASSERT_TRUE(delivered("OnUnload"));
    EXPECT_EQ(counted->closes.load(), 1);
    broadcaster->removeDocumentEventListener(reports.get());
    forwarding.reset();
    writer->RemoveEvents(counted.get());
}

} // namespace
} // namespace penroost
