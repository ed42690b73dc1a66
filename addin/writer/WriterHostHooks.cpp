/*
 * Supplies the connection with what it needs from Writer: the start of the library program, the
 * binding and lookup of shortcut keys, and the news of the person's input. Binding goes from the
 * stored key settings through a shortcut plan into the shortcut configuration of Writer's text
 * module, after the ribbon commands' old keys are removed; lookup goes the other way, from a key
 * code to a command's name. Both directions share one key translation and one parsed copy of the
 * built-in ribbon. The hooks must be installed before the services are moved into the connection.
 */
#include "WriterHostHooks.h"

#include "AddinPrefs.h"
#include "Connect.h"
#include "DocumentCommands.h"
#include "KeyCommandPrefs.h"
#include "ProductIdentity.h"
#include "RibbonDefinition.h"
#include "Uno.h"
#include "WriterAttach.h"
#include "WriterMenu.h"
#include "WriterShortcuts.h"

#include <com/sun/star/awt/Key.hpp>
#include <com/sun/star/awt/KeyEvent.hpp>
#include <com/sun/star/awt/KeyModifier.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/container/NoSuchElementException.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/frame/theUICommandDescription.hpp>
#include <com/sun/star/ui/XAcceleratorConfiguration.hpp>
#include <com/sun/star/ui/XModuleUIConfigurationManagerSupplier.hpp>
#include <com/sun/star/ui/XUIConfigurationManager.hpp>
#include <com/sun/star/ui/XUIConfigurationPersistence.hpp>
#include <com/sun/star/ui/theModuleUIConfigurationManagerSupplier.hpp>

#include <cstdio>

namespace penroost {

namespace {

// css, Reference, UNO_QUERY and the string helpers ToOU, FromOU and Utf8.
using namespace wordproc::writer;

// Names the module twice over: for its shortcut configuration and for the labels of its commands.
constexpr char kTextModule[] = "com.sun.star.text.TextDocument";

// Parsed at the first call and kept for the process. Binding and lookup use the same copy, so a
// URL bound by the one is recognized by the other.
const RibbonDefinition &Ribbon() {
    static const RibbonDefinition ribbon = [] {
        RibbonDefinition r;
        std::string error;
        ParseRibbon(BuiltinRibbonXml(), r, error);
        return r;
    }();
    return ribbon;
}

// Writer's key event of a key code and the word processor's modifiers; false for a key
// Writer cannot bind.
bool KeyEventOf(uint16_t keyCode, uint16_t modifiers, css::awt::KeyEvent &event) {
    namespace Key = css::awt::Key;
    // The key's name decides first: a combination without one is refused before any translation.
    if (WriterKeyName(keyCode, modifiers).empty())
        return false;
    sal_Int16 code = 0;
    // Digits, letters and function keys are consecutive in both numberings, so the offset carries
    // over: 0x42 ('B') is A plus 1, 0x74 is F1 plus 4, which is F5.
    if (keyCode >= '0' && keyCode <= '9')
        code = static_cast<sal_Int16>(Key::NUM0 + (keyCode - '0'));
    else if (keyCode >= 'A' && keyCode <= 'Z')
        code = static_cast<sal_Int16>(Key::A + (keyCode - 'A'));
    else if (keyCode >= 0x70 && keyCode <= 0x7F)
        code = static_cast<sal_Int16>(Key::F1 + (keyCode - 0x70));
    else {
        static const std::pair<uint16_t, sal_Int16> named[] = {
            {0x08, Key::BACKSPACE}, {0x09, Key::TAB},    {0x0D, Key::RETURN},   {0x1B, Key::ESCAPE},
            {0x20, Key::SPACE},     {0x21, Key::PAGEUP}, {0x22, Key::PAGEDOWN}, {0x23, Key::END},
            {0x24, Key::HOME},      {0x25, Key::LEFT},   {0x26, Key::UP},       {0x27, Key::RIGHT},
            {0x28, Key::DOWN},      {0x2D, Key::INSERT}, {0x2E, Key::DELETE},
        };
        for (const auto &[vk, key] : named)
            if (vk == keyCode)
                code = key;
    }
    // Zero means that neither a range nor the table knew the key.
    if (code == 0)
        return false;
    // Started from an empty event, so that nothing the caller left in it becomes part of the
    // shortcut.
    event = css::awt::KeyEvent();
    event.KeyCode = code;
    event.Modifiers = 0;
    if (modifiers & kWordShift)
        event.Modifiers |= css::awt::KeyModifier::SHIFT;
    // MOD1 is the office's Ctrl and MOD2 its Alt on Linux and Windows, so Control with Alt sets
    // both bits.
    if (modifiers & kWordControl)
        event.Modifiers |= css::awt::KeyModifier::MOD1;
    if (modifiers & kWordAlt)
        event.Modifiers |= css::awt::KeyModifier::MOD2;
    return true;
}

// The shortcuts of the text module, not those of the whole office or of one document. Null when
// there is no manager; UNO exceptions go to the callers, which catch them.
Reference<css::ui::XAcceleratorConfiguration>
TextShortcuts(const Reference<css::uno::XComponentContext> &context) {
    Reference<css::ui::XModuleUIConfigurationManagerSupplier> supplier =
        css::ui::theModuleUIConfigurationManagerSupplier::get(context);
    Reference<css::ui::XUIConfigurationManager> manager =
        supplier->getUIConfigurationManager(ToOU(kTextModule));
    return manager.is() ? manager->getShortCutManager() : nullptr;
}

// The stored keys bound in Writer: every key of the add-in's commands taken away first, so
// that a key the person moved or removed no longer runs the command.
void ApplyShortcuts(const Reference<css::uno::XComponentContext> &context) {
    // A UNO exception ends the pass and is reported on standard error; it does not reach the code
    // that asked for the binding.
    try {
        Reference<css::ui::XAcceleratorConfiguration> shortcuts = TextShortcuts(context);
        if (!shortcuts.is())
            return;
        // The controls are not filtered by product here, so after a change of the active product
        // the other one's keys go too.
        for (const RibbonControl &c : Ribbon().controls) {
            const std::string url = kWriterCommandScheme + c.id;
            if (!RibbonControlOfUrl(Ribbon(), url))
                continue;
            try {
                // Having no key is an ordinary state that Writer reports by an exception; caught
                // per command, it does not stop the clearing of the others.
                shortcuts->removeCommandFromAllKeyEvents(ToOU(url));
            } catch (const css::container::NoSuchElementException &) {
                // no key ran it
            }
        }
        KeyCommandPrefs prefs; // read afresh: the preferences sheet has just stored the keys
        const int product = NormalizedProduct(GetActiveApplication());
        // Finds a stored key by its setting's name; a name without an entry gives an empty key.
        auto keyOf = [&](const std::string &setting) {
            for (int i = 0; i < KeyCommandPrefs::kEntries; ++i)
                if (prefs.Entry(i).Name() == setting)
                    return prefs.Entry(i).GetValue();
            return HotKey{};
        };
        for (const WriterShortcut &s : WriterShortcutPlan(Ribbon(), product, keyOf)) {
            css::awt::KeyEvent event;
            // A key that cannot be translated is skipped and the rest of the plan is still bound.
            // A key that already ran another command runs the add-in's from now on.
            if (KeyEventOf(s.key.keyCode, s.key.modifiers, event))
                shortcuts->setKeyEvent(event, ToOU(s.url));
        }
        // Until stored, the changes last just for the running office.
        Reference<css::ui::XUIConfigurationPersistence> persist(shortcuts, UNO_QUERY);
        if (persist.is())
            persist->store();
    } catch (const css::uno::Exception &e) {
        std::fprintf(stderr, "penroost: Writer's shortcuts: %s\n", Utf8(e.Message).c_str());
    }
}

// Writer's label of one of its commands (".uno:Bold" is "Bold"), else the command itself.
std::u16string CommandLabel(const Reference<css::uno::XComponentContext> &context,
                            const rtl::OUString &command) {
    try {
        Reference<css::container::XNameAccess> modules = css::frame::theUICommandDescription::get(context);
        // The descriptions are nested: module, then command URL, then a list of properties in
        // which "Name" holds the label.
        Reference<css::container::XNameAccess> commands(modules->getByName(ToOU(kTextModule)), UNO_QUERY);
        css::uno::Sequence<css::beans::PropertyValue> props;
        if (commands.is() && (commands->getByName(command) >>= props))
            for (const css::beans::PropertyValue &p : props) {
                rtl::OUString label;
                if (p.Name == "Name" && (p.Value >>= label) && !label.isEmpty()) {
                    // The tilde marks the menu's access letter and is not part of the name:
                    // "~Bold" becomes "Bold".
                    label = label.replaceAll("~", "");
                    return vlcom::Utf8ToUtf16(Utf8(label));
                }
            }
    } catch (const css::uno::Exception &) {
    }
    // Reached when the command is unknown, has no label or the lookup threw, so the caller still
    // gets a text to show.
    return vlcom::Utf8ToUtf16(Utf8(command));
}

// What Writer runs for a key code: the export of an add-in command (so the keyboard page
// names the add-in's own entry), else Writer's label of its command; none when no command
// has the key.
std::optional<std::u16string> LookupShortcut(const Reference<css::uno::XComponentContext> &context,
                                             int wordKeyCode) {
    // The low byte is the key and the modifiers are bits above it: kWordControl combined with 0x42
    // splits into the key 'B' and Control.
    const uint16_t keyCode = static_cast<uint16_t>(wordKeyCode & 0xFF);
    // The key code carries the modifiers as the same bits.
    const auto modifiers = static_cast<uint16_t>(wordKeyCode & (kWordAlt | kWordControl | kWordShift));
    css::awt::KeyEvent event;
    if (!KeyEventOf(keyCode, modifiers, event))
        return std::nullopt;
    try {
        Reference<css::ui::XAcceleratorConfiguration> shortcuts = TextShortcuts(context);
        if (!shortcuts.is())
            return std::nullopt;
        rtl::OUString command;
        try {
            command = shortcuts->getCommandByKeyEvent(event);
        } catch (const css::container::NoSuchElementException &) {
            // Writer throws for a free key, so this is the normal answer for one and not a
            // failure.
            return std::nullopt;
        }
        const std::string url = Utf8(command);
        if (const RibbonControl *c = RibbonControlOfUrl(Ribbon(), url))
            return vlcom::Utf8ToUtf16(c->Command());
        return CommandLabel(context, command);
    } catch (const css::uno::Exception &) {
        // Other failures look the same to the caller as a key without a command.
        return std::nullopt;
    }
}

} // namespace

// Sets these three services and leaves the others to the caller. The lambdas hold their own
// reference to the context, so they stay usable after this call returns.
void InstallWriterHostHooks(const Reference<css::uno::XComponentContext> &context,
                            ConnectServices &services) {
    services.autoStartLibraryProgram = AutoStartLibraryProgram;
    services.applyHostKeyBindings = [context] { ApplyShortcuts(context); };
    services.lookupHostKey = [context](int code) { return LookupShortcut(context, code); };
}

std::shared_ptr<void> StartWriterActivityFeed(const std::shared_ptr<wordproc::Application> &app,
                                              CConnect &connect) {
    // A plain pointer into the connection: the returned handle must be released before the
    // connection is destroyed, as WriterAddin::Stop does by resetting its input first.
    HostActivity *activity = &connect.Activity();
    return wordproc::WatchWriterInput(app, [activity](bool shown) {
        std::vector<HostWindow> windows;
        // Shown passes a list of one window, hidden an empty list.
        if (shown)
            windows.push_back(HostWindow{true, true, true, {}});
        activity->SetWindows(std::move(windows));
    });
}

} // namespace penroost
