// Menu resources of the main frame and the plug-in menu rule.
#include "ShellMenus.h"

#include "AddinCommands.h"

#include "COptionsPropSheet.h"
#include "COrvidPayPerView.h"
#include "ProcessHook.h"
#include "ui_menu.h"
#include <algorithm>

namespace {

CMenu Popup(std::initializer_list<std::pair<unsigned, const char *>> items) {
    CMenu m;
    for (auto &[id, text] : items) {
        if (id == 0)
            m.AppendMenu(MF_SEPARATOR);
        else
            m.AppendMenu(MF_STRING, id, text);
    }
    return m;
}

// Menu commands whose subsystems come later; each exists and tells the user so.
// clang-format off
const NotBuiltCommand kNotBuilt[] = {
    {40036, "Importing text files"},
    {40065, "Moving fields"},
    {40068, "The term manager"},
    {40067, "The term manager"},
    {40066, "The term manager"},
    {40113, "The term manager"},
    {40078, "The reference list display"},
    {40123, "Find and replace"},
};
// clang-format on

} // namespace

std::span<const NotBuiltCommand> NotBuiltCommands() {
    return kNotBuilt;
}

bool IsNotBuiltCommand(unsigned id) {
    return std::any_of(std::begin(kNotBuilt), std::end(kNotBuilt),
                       [id](const NotBuiltCommand &c) { return c.id == id; });
}

void RegisterShellMenus() {
    UiMenuTemplates &menus = UiMenuTemplates::Instance();
    if (menus.Find(IDR_MAINFRAME))
        return;
    CMenu main;
    main.AppendPopup("&File", Popup({{kCmdNewDatabase, "&New Database...\tCtrl+N"},
                                     {kCmdOpenDatabase, "&Open Database...\tCtrl+O"},
                                     {kCmdCloseDatabase, "&Close Database..."},
                                     {kCmdDeleteDatabase, "&Delete Database..."},
                                     {0, ""},
                                     {kCmdImportTextFile, "Import &Text File..."},
                                     {kCmdExport, "&Export..."},
                                     {0, ""},
                                     {kCmdPrint, "&Print...\tCtrl+P"},
                                     {kCmdPrintPreview, "Print Pre&view"},
                                     {kCmdPrintAbbreviatedList, "Print A&bbreviated Reference List..."},
                                     {kCmdPrintSetup, "Print Set&up..."},
                                     {0, ""},
                                     {kCmdExit, "E&xit"}}));
    main.AppendPopup("&Edit", Popup({{kCmdUndo, "&Undo\tCtrl+Z"},
                                     {0, ""},
                                     {kCmdCopy, "&Copy\tCtrl+C"},
                                     {kCmdDuplicate, "Du&plicate...\tCtrl+D"},
                                     {kCmdCopyBetween, "&Copy Between Databases..."},
                                     {0, ""},
                                     {kCmdToggleMark, "Toggle &Mark\tSpace"},
                                     {kCmdMarkAll, "Mark &All"},
                                     {kCmdClearMarks, "C&lear All Marks"},
                                     {0, ""},
                                     {kCmdCitationIndexLink, "Orvid Hollisk Link"},
                                     {kCmdOpenUrlLink, "OpenURL Record Link"},
                                     {kCmdLinkTo, "Link To..."},
                                     {0, ""},
                                     {kCmdFindReplace, "Find/Replace..."},
                                     {kCmdMoveField, "Mo&ve Field..."}}));
    CMenu toolbars =
        Popup({{kCmdGeneralBar, "&General"}, {kCmdEditBar, "&Edit"}, {kCmdFormatBar, "&Format"}});
    CMenu view =
        Popup({{kCmdListSettings, "&Reference List Display..."}, {kCmdFieldNumbers, "Field &Numbers"}});
    view.AppendPopup("&Toolbars", std::move(toolbars));
    main.AppendPopup("&View", std::move(view));
    CMenu bibliography = Popup({{kCmdGenerateBibliography, "&Generate from Reference List...\tCtrl+L"},
                                {0, ""},
                                {kCmdNewOutputStyle, "&New Output Style..."},
                                {kCmdOpenOutputStyle, "&Open Output Style..."},
                                {kCmdConvertJournalFormats, "Convert &Journal Formats..."}});
    CMenu dictionaries = Popup(
        {{kCmdPeriodicals, "&Periodical Term Dictionary..."}, {kCmdCasing, "&Casing Term Dictionary..."}});
    CMenu tools = Popup({{kCmdShowSearch, "Search &References...\tF4"},
                         {kCmdOnlineSearch, "&Internet Search..."},
                         {0, ""},
                         {kCmdSpellCheck, "&Spell Check"},
                         {0, ""},
                         {kCmdFieldAndTypeEdit, "&Field and Type Edit..."},
                         {kCmdProperties, "Proper&ties"},
                         {kCmdRebuildDatabase, "Rebuild &Database..."},
                         {kCmdChangeSortOrder, "Change Database Sort Order..."},
                         {kCmdPhrases, "&Phrase List..."},
                         {kCmdOstrel, "&Ostrel"}});
    tools.AppendPopup("&Bibliography", std::move(bibliography));
    tools.AppendPopup("Import &Dictionaries", std::move(dictionaries));
    tools.AppendPopup("Batch &Operations", Popup({{kCmdBatchDuplicates, "&Duplicate Search..."},
                                                  {kCmdKeywordScan, "Keyword &Scan..."},
                                                  {kCmdKeywordSort, "Keyword &List Sort..."}}));
    tools.AppendMenu(MF_SEPARATOR);
    tools.AppendMenu(MF_STRING, kCmdPluginsPlaceholder, "<Plugins>");
    tools.AppendMenu(MF_SEPARATOR);
    tools.AppendMenu(MF_STRING, kCmdOptions, "&Options...\tF11");
    main.AppendPopup("&Tools", std::move(tools));
    CMenu addin;
    for (const AddinCommand &c : kAddinCommands)
        addin.AppendMenu(MF_STRING, c.id, std::string(c.menuText) + "\tAlt-" + c.altKey);
    main.AppendPopup(kAddinMenuTitle, std::move(addin));
    // The main frame lists the open windows at the end of the Window menu.
    CMenu window =
        Popup({{kCmdShowReferenceList, "Reference &List\tF2"}, {kCmdShowTermManager, "Acti&vate\tF5"}});
    window.SetWindowListMenu();
    main.AppendPopup("&Window", std::move(window));
    main.AppendPopup("&Help", Popup({{kCmdGettingStartedGuide, "Getting Started Guide"},
                                     {kCmdFullManual, "Full Manual"},
                                     {kCmdUpdates, "Updates"},
                                     {0, ""},
                                     {kCmdAbout, "&About Vellicor..."}}));
    menus.Register(IDR_MAINFRAME, std::move(main));

    CMenu barMenu;
    barMenu.AppendPopup("Toolbars", Popup({{kCmdGeneralBar, "&General Toolbar"},
                                           {kCmdEditBar, "&Edit Toolbar"},
                                           {kCmdFormatBar, "&Format Toolbar"}}));
    menus.Register(IDR_TOOLBAR_MENU, std::move(barMenu));
}

void ApplyLinkMenuRules(CMenu &menu) {
    COrvidPayPerView links;
    bool available = false, enabled = false;
    links.GetLinkState(available, enabled);
    links.UpdateCitationIndexLinkMenu(menu, available, enabled);
    if (optset::GetInt("General\\OpenURL", "OpenURLEnabled", 0))
        menu.ModifyMenu(kCmdOpenUrlLink, MF_BYCOMMAND | MF_STRING, kCmdOpenUrlLink, "OpenURL Record Link");
    else
        menu.DeleteMenu(kCmdOpenUrlLink, MF_BYCOMMAND);
}

bool ApplyPluginMenuRule(CMenu &menu, const std::vector<std::string> &pluginCommands) {
    for (int pos = 0; pos < menu.GetMenuItemCount(); ++pos) {
        if (CMenu *sub = menu.GetSubMenu(pos)) {
            if (ApplyPluginMenuRule(*sub, pluginCommands))
                return true;
            continue;
        }
        if (menu.GetMenuItemID(pos) != kCmdPluginsPlaceholder)
            continue;
        menu.DeleteMenu(UINT(pos), MF_BYPOSITION);
        for (size_t i = 0; i < pluginCommands.size(); ++i)
            menu.InsertMenu(UINT(pos + int(i)), MF_BYPOSITION | MF_STRING, kCmdFirstPlugin + unsigned(i),
                            pluginCommands[i]);
        if (pluginCommands.empty() && pos > 0 && menu.GetMenuItemID(pos - 1) == 0)
            menu.DeleteMenu(UINT(pos - 1), MF_BYPOSITION);
        return true;
    }
    return false;
}

namespace {
const PluginCommandSource &CommandSource() {
    return ProcessHook<PluginCommandSource>::Get();
}
} // namespace

void SetPluginCommandSource(PluginCommandSource source) {
    ProcessHook<PluginCommandSource>::Set(std::move(source));
}

std::vector<std::string> GetPluginCommandTexts() {
    return CommandSource().texts ? CommandSource().texts() : std::vector<std::string>{};
}

bool RunPluginMenuCommand(unsigned id) {
    return CommandSource().run && CommandSource().run(id);
}
