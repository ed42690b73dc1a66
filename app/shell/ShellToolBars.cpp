// Pictures and tool tips of the main frame's three tool bars.
#include "ShellToolBars.h"
#include "AddinCommands.h"
#include "CFormatBar.h"
#include "CommandIds.h"

#include "ui_ctrlbars.h"
#include "ui_strings.h"

#include <cstdlib>
#include <sstream>
#include <vector>

namespace {

// Each texts value needs its newline: RegisterToolBarTexts takes a text without one as having no
// tip. Glyphs such as "\xB5" are single bytes above 0x7F, not UTF-8, so an editor must not convert
// them.
const ToolButtonLook kButtons[] = {
    {kCmdNewDatabase, "document-new", "N", "Create a new database\nNew Database"},
    {kCmdOpenDatabase, "document-open", "O", "Open an existing database\nOpen Database"},
    {kCmdSave, "document-save", "S", "Save the active document\nSave"},
    {kCmdCut, "edit-cut", "X", "Cut the selection and put it on the Clipboard\nCut"},
    {kCmdCopy, "edit-copy", "C", "Copy the selection and put it on the Clipboard\nCopy"},
    {kCmdPaste, "edit-paste", "P", "Insert Clipboard contents\nPaste"},
    {kCmdNewReference, "list-add", "+", "Create a new reference\nNew Reference"},
    {kCmdCopyBetween, "", "\xAB\xBB", "Copy references between databases\nCopy Between Databases"},
    {kCmdSpellCheck, "tools-check-spelling", "abc", "Check the spelling of the reference\nSpell Check"},
    {kCmdPrint, "document-print", "Pr", "Print the active document\nPrint"},
    {kCmdHelp, "help-contents", "?", "Display help\nHelp"},
    {kCmdShowSearch, "system-search", "F4", "Show the search window\nSearch window (F4)"},
    {kCmdShowReferenceList, "", "F2", "Show the reference list window\nReference List window (F2)"},
    {kCmdShowTermManager, "accessories-dictionary", "F5", "Show the term manager\nTerm Manager window (F5)"},
    {kCmdDataVisualization, "", "Vis", "Show the data visualization\nData Visualization"},
    {ID_FMT_FONT, "preferences-desktop-font", "F", "Choose the font of the selection\nFont"},
    {ID_FMT_BOLD, "format-text-bold", "B", "Bold\nBold (Ctrl+B)"},
    {ID_FMT_ITALIC, "format-text-italic", "I", "Italic\nItalic (Ctrl+I)"},
    {ID_FMT_UNDERLINE, "format-text-underline", "U", "Underline\nUnderline (Ctrl+U)"},
    {ID_FMT_SUPERSCRIPT, "", "x\xB2", "Superscript\nSuperscript (Ctrl++)"},
    {ID_FMT_SUBSCRIPT, "", "x\xB9", "Subscript\nSubscript (Ctrl+-)"},
    {ID_FMT_GREEK, "", "\xB5", "Greek (symbol font)\nGreek (Ctrl+G)"},
    {ID_FMT_INSERT_SYMBOL, "insert-text", "\xA9", "Insert a symbol\nInsert Symbol"},
};

// The buttons of the table above and those of the add-in's commands.
const std::vector<ToolButtonLook> &AllButtons() {
    // Built on the first call and kept, so the returned reference stays good. The looks hold bare
    // pointers, not copies of the texts. Add-in commands with null texts are left out.
    static const std::vector<ToolButtonLook> all = [] {
        std::vector<ToolButtonLook> looks(std::begin(kButtons), std::end(kButtons));
        for (const AddinCommand &c : kAddinCommands)
            if (c.texts)
                looks.push_back({c.id, c.icon, c.glyph, c.texts});
        return looks;
    }();
    return all;
}

} // namespace

// The text and the picture are separate steps: a command whose text is kept still gets its
// picture. The button is found by its command, so one index is set per look.
void ApplyButtonLooks(CToolBar &bar, std::span<const ToolButtonLook> looks) {
    CStringTable &strings = CStringTable::Instance();
    for (const ToolButtonLook &l : looks) {
        if (strings.Get(l.id).empty())
            strings.Add(l.id, l.texts);
        bar.SetButtonIcon(bar.CommandToIndex(l.id), l.icon, l.glyph);
    }
}

// Unlike a window's own bar, the main frame's texts also replace a string that has no
// tool tip yet (a prompt alone), and its buttons take the pictures the program ships.
void RegisterToolBarTexts() {
    CStringTable &s = CStringTable::Instance();
    for (const ToolButtonLook &b : AllButtons()) {
        // An empty text has no newline either, so this one test covers both a missing text and a
        // bare prompt. "Bold" is replaced by "Bold\nBold (Ctrl+B)"; a text with a tip stays.
        std::string have = s.Get(b.id);
        if (have.find('\n') == std::string::npos)
            s.Add(b.id, b.texts);
    }
}

// Goes by position, so two buttons with the same command both get the picture. Buttons whose
// command is not in AllButtons are left as they are.
void DecorateToolBar(CToolBar &bar) {
    for (int i = 0; i < bar.GetCount(); ++i)
        for (const ToolButtonLook &b : AllButtons())
            if (b.id == bar.GetItemID(i))
                bar.SetButtonIcon(i, b.icon, b.glyph, ShippedToolIcon(b.id));
}

// All four numbers are written even for a docked bar, because RestoreBarPlace rejects a text with
// fewer.
std::string FormatBarPlace(const CToolBar &bar) {
    return std::to_string(bar.GetDockSide()) + ' ' + (bar.IsFloating() ? "1 " : "0 ") +
           std::to_string(bar.GetFloatPos().x) + ' ' + std::to_string(bar.GetFloatPos().y);
}

// "2 1 40 60" floats the bar at 40, 60 and ignores the side; "2 0 40 60" docks it at side 2 and
// ignores the point. A floating value of 2 is refused before the bar is touched.
bool RestoreBarPlace(CToolBar &bar, const std::string &place) {
    std::istringstream in(place);
    long side = 0, floating = 0, x = 0, y = 0;
    if (!(in >> side >> floating >> x >> y) || (floating != 0 && floating != 1))
        return false;
    constexpr long kFar = 100000; // a window position no screen has
    // The limit also keeps both values within int before the casts. 99999 passes and 100000 does
    // not.
    if (floating)
        return std::labs(x) < kFar && std::labs(y) < kFar ? (bar.Float(CPoint{int(x), int(y)}), true) : false;
    // A side of zero or less never reaches Dock; otherwise Dock's own answer is returned.
    return side > 0 && bar.Dock(static_cast<DWORD>(side));
}
