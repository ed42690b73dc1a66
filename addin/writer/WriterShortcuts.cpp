/*
 * Turns the product's key bindings into shortcuts in Writer's notation and writes them as
 * configuration text. WriterShortcutPlan joins three sources: the binding plan, the ribbon, which
 * decides whether a command can be run, and a caller's function that gives the key.
 * WriterDefaultShortcuts is the same plan fed with default keys, and WriterAcceleratorsXcu writes
 * whatever list it is handed.
 */
#include "WriterShortcuts.h"

#include "KeyBindings.h"
#include "WriterMenu.h"
#include "XmlEscape.h"

#include <functional>

namespace penroost {

namespace {

// Named keys Writer binds, by their virtual-key code.
struct NamedKey {
    uint16_t code;
    const char *name;
};
constexpr NamedKey kNamedKeys[] = {
    {0x08, "BACKSPACE"}, {0x09, "TAB"},      {0x0D, "RETURN"}, {0x1B, "ESCAPE"}, {0x20, "SPACE"},
    {0x21, "PAGEUP"},    {0x22, "PAGEDOWN"}, {0x23, "END"},    {0x24, "HOME"},   {0x25, "LEFT"},
    {0x26, "UP"},        {0x27, "RIGHT"},    {0x28, "DOWN"},   {0x2D, "INSERT"}, {0x2E, "DELETE"},
};

// Letters and digits have virtual-key codes equal to their ASCII codes, so the code is the name.
// An empty result means there is no name for the key.
std::string KeyBase(uint16_t code) {
    if (code >= '0' && code <= '9')
        return std::string(1, static_cast<char>(code));
    if (code >= 'A' && code <= 'Z')
        return std::string(1, static_cast<char>(code));
    // F1 is 0x70, and 0x70 - 0x6F = 1; 0x7F gives 16.
    if (code >= 0x70 && code <= 0x7F) // F1 to F16
        return "F" + std::to_string(code - 0x6F);
    for (const NamedKey &k : kNamedKeys)
        if (k.code == code)
            return k.name;
    return {};
}

std::string Esc(const std::string &s) { return vl::xml::EscapeXml(s); }

} // namespace

std::string WriterKeyName(uint16_t keyCode, uint16_t modifiers) {
    const bool function = keyCode >= 0x70 && keyCode <= 0x7F;
    // A plain letter or digit must stay free for typing, so it needs a modifier; a function key
    // may stand alone.
    if (keyCode == 0 || (!(modifiers & (kWordAlt | kWordControl | kWordShift)) && !function))
        return {};
    // Key '7' with Control and Shift gives "7_SHIFT_MOD1", whatever order the caller combined the
    // flags in.
    std::string name = KeyBase(keyCode);
    if (name.empty())
        return {};
    // Writer's order of the modifiers in a key's name: Shift, Control (MOD1), Alt (MOD2).
    if (modifiers & kWordShift)
        name += "_SHIFT";
    if (modifiers & kWordControl)
        name += "_MOD1";
    if (modifiers & kWordAlt)
        name += "_MOD2";
    return name;
}

std::vector<WriterShortcut>
WriterShortcutPlan(const RibbonDefinition &ribbon, int product,
                   const std::function<HotKey(const std::string &setting)> &keyOf) {
    std::vector<WriterShortcut> plan;
    for (const KeyBinding &binding : KeyBindingPlan(product, 12)) {
        const std::string url = kWriterCommandScheme + std::string(binding.command);
        // The bound export's name doubles as the control id, so the lookup succeeds only for a
        // button with an action.
        if (!RibbonControlOfUrl(ribbon, url))
            continue; // no menu command runs this export
        const HotKey key = keyOf(binding.setting);
        const std::string name = WriterKeyName(key.keyCode, key.modifiers);
        if (!name.empty())
            plan.push_back({name, binding.command, url, key});
    }
    return plan;
}

std::vector<WriterShortcut> WriterDefaultShortcuts(const RibbonDefinition &ribbon, int product) {
    // Captured by reference below, which works because the plan calls the function before it
    // returns and does not keep it.
    KeyCommandPrefs prefs;
    return WriterShortcutPlan(ribbon, product, [&](const std::string &setting) {
        for (int i = 0; i < KeyCommandPrefs::kEntries; ++i)
            if (prefs.Entry(i).Name() == setting)
                return prefs.Entry(i).GetDefault();
        return HotKey{};
    });
}

std::string WriterAcceleratorsXcu(const std::vector<WriterShortcut> &shortcuts) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!-- Made by the build: the add-in's default keyboard shortcuts in Writer. -->\n"
                      "<oor:component-data xmlns:oor=\"http://openoffice.org/2001/registry\" "
                      "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" oor:name=\"Accelerators\" "
                      "oor:package=\"org.openoffice.Office\">\n"
                      "  <node oor:name=\"PrimaryKeys\">\n"
                      "    <node oor:name=\"Modules\">\n"
                      "      <node oor:name=\"com.sun.star.text.TextDocument\">\n";
    // An empty list still gives a complete document, just without key nodes.
    for (const WriterShortcut &s : shortcuts) {
        out += "        <node oor:name=\"" + Esc(s.keyName) + "\" oor:op=\"replace\">\n";
        out += "          <prop oor:name=\"Command\"><value xml:lang=\"en-US\">" + Esc(s.url) +
               "</value></prop>\n";
        out += "        </node>\n";
    }
    out += "      </node>\n    </node>\n  </node>\n</oor:component-data>\n";
    return out;
}

} // namespace penroost
