// Menu resources of the main frame and the plug-in menu rule.
#include "ShellMenus.h"

#include "COptionsPropSheet.h"
#include "COrvidPayPerView.h"
#include "ui_menu.h"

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

} // namespace

void RegisterShellMenus() {
    UiMenuTemplates &menus = UiMenuTemplates::Instance();
    if (menus.Find(IDR_MAINFRAME))
        return;
    CMenu main;
    main.AppendPopup("&File", Popup({{57600, "&New Database...\tCtrl+N"},
                                     {57601, "&Open Database...\tCtrl+O"},
                                     {57602, "&Close Database..."},
                                     {40111, "&Delete Database..."},
                                     {0, ""},
                                     {40036, "Import &Text File..."},
                                     {40112, "&Export..."},
                                     {0, ""},
                                     {57607, "&Print...\tCtrl+P"},
                                     {57609, "Print Pre&view"},
                                     {40121, "Print A&bbreviated Reference List..."},
                                     {57606, "Print Set&up..."},
                                     {0, ""},
                                     {57665, "E&xit"}}));
    main.AppendPopup("&Edit", Popup({{57643, "&Undo\tCtrl+Z"},
                                     {0, ""},
                                     {57634, "&Copy\tCtrl+C"},
                                     {40079, "Du&plicate...\tCtrl+D"},
                                     {40064, "&Copy Between Databases..."},
                                     {0, ""},
                                     {40047, "Toggle &Mark\tSpace"},
                                     {40048, "Mark &All"},
                                     {40049, "C&lear All Marks"},
                                     {0, ""},
                                     {kCitationIndexLink, "Orvid Hollisk Link"},
                                     {kOpenUrlLink, "OpenURL Record Link"},
                                     {kLinkTo, "Link To..."},
                                     {0, ""},
                                     {40123, "Find/Replace..."},
                                     {40065, "Mo&ve Field..."}}));
    CMenu toolbars = Popup({{1136, "&General"}, {1137, "&Edit"}, {1045, "&Format"}});
    CMenu view = Popup({{40078, "&Reference List Display..."}, {40131, "Field &Numbers"}});
    view.AppendPopup("&Toolbars", std::move(toolbars));
    main.AppendPopup("&View", std::move(view));
    CMenu bibliography = Popup({{7116, "&Generate from Reference List...\tCtrl+L"},
                                {0, ""},
                                {40072, "&New Output Style..."},
                                {40073, "&Open Output Style..."},
                                {40104, "Convert &Journal Formats..."}});
    CMenu dictionaries =
        Popup({{40074, "&Periodical Term Dictionary..."}, {40139, "&Casing Term Dictionary..."}});
    CMenu tools = Popup({{1143, "Search &References...\tF4"},
                         {40145, "&Internet Search..."},
                         {0, ""},
                         {40126, "&Spell Check"},
                         {0, ""},
                         {40032, "&Field and Type Edit..."},
                         {40105, "Proper&ties"},
                         {40077, "Rebuild &Database..."},
                         {40133, "Change Database Sort Order..."},
                         {40140, "&Phrase List..."},
                         {40142, "&Ostrel"}});
    tools.AppendPopup("&Bibliography", std::move(bibliography));
    tools.AppendPopup("Import &Dictionaries", std::move(dictionaries));
    tools.AppendPopup("Batch &Operations", Popup({{40037, "&Duplicate Search..."},
                                                  {40110, "Keyword &Scan..."},
                                                  {40141, "Keyword &List Sort..."}}));
    tools.AppendMenu(MF_SEPARATOR);
    tools.AppendMenu(MF_STRING, ID_PLUGIN_PLACEHOLDER, "<Plugins>");
    tools.AppendMenu(MF_SEPARATOR);
    tools.AppendMenu(MF_STRING, 1132, "&Options...\tF11");
    main.AppendPopup("&Tools", std::move(tools));
    main.AppendPopup("&Penroost [PNRT]", Popup({{40200, "Return to Word\tAlt-0"},
                                                {40210, "Insert Marked References(s)\tAlt-2"},
                                                {40205, "Format Bibliography...\tAlt-3"},
                                                {40206, "Import Traveling Library...\tAlt-8"},
                                                {40207, "PNRT Preferences...\tAlt-9"}}));
    main.AppendPopup("&Window", Popup({{1141, "Reference &List\tF2"}, {1142, "Acti&vate\tF5"}}));
    main.AppendPopup("&Help", Popup({{40146, "Getting Started Guide"},
                                     {40234, "Full Manual"},
                                     {40148, "Updates"},
                                     {0, ""},
                                     {57664, "&About Vellicor..."}}));
    menus.Register(IDR_MAINFRAME, std::move(main));

    CMenu barMenu;
    barMenu.AppendPopup(
        "Toolbars", Popup({{1136, "&General Toolbar"}, {1137, "&Edit Toolbar"}, {1045, "&Format Toolbar"}}));
    menus.Register(IDR_TOOLBAR_MENU, std::move(barMenu));
}

void ApplyLinkMenuRules(CMenu &menu) {
    COrvidPayPerView links;
    bool available = false, enabled = false;
    links.GetLinkState(available, enabled);
    links.UpdateCitationIndexLinkMenu(menu, available, enabled);
    if (optset::GetInt("General\\OpenURL", "OpenURLEnabled", 0))
        menu.ModifyMenu(kOpenUrlLink, MF_BYCOMMAND | MF_STRING, kOpenUrlLink, "OpenURL Record Link");
    else
        menu.DeleteMenu(kOpenUrlLink, MF_BYCOMMAND);
}

bool ApplyPluginMenuRule(CMenu &menu, const std::vector<std::string> &pluginCommands) {
    for (int pos = 0; pos < menu.GetMenuItemCount(); ++pos) {
        if (CMenu *sub = menu.GetSubMenu(pos)) {
            if (ApplyPluginMenuRule(*sub, pluginCommands))
                return true;
            continue;
        }
        if (menu.GetMenuItemID(pos) != ID_PLUGIN_PLACEHOLDER)
            continue;
        menu.DeleteMenu(UINT(pos), MF_BYPOSITION);
        for (size_t i = 0; i < pluginCommands.size(); ++i)
            menu.InsertMenu(UINT(pos + int(i)), MF_BYPOSITION | MF_STRING, ID_PLUGIN_FIRST + unsigned(i),
                            pluginCommands[i]);
        if (pluginCommands.empty() && pos > 0 && menu.GetMenuItemID(pos - 1) == 0)
            menu.DeleteMenu(UINT(pos - 1), MF_BYPOSITION);
        return true;
    }
    return false;
}

namespace {
PluginCommandSource &CommandSource() {
    static PluginCommandSource source;
    return source;
}
} // namespace

void SetPluginCommandSource(PluginCommandSource source) {
    CommandSource() = std::move(source);
}

std::vector<std::string> GetPluginCommandTexts() {
    return CommandSource().texts ? CommandSource().texts() : std::vector<std::string>{};
}

bool RunPluginMenuCommand(unsigned id) {
    return CommandSource().run && CommandSource().run(id);
}
