// The menu resources of the main frame: the main menu (128) with the commands of the
// application, the frame and the subsystems, and the tool-bar menu (124); and the plug-in
// menu rule that replaces the "<Plugins>" placeholder with the plug-ins' commands.
//
// Contract: RegisterShellMenus registers both resources once (start-up); user-interface
// thread only.
#pragma once

#include <string>
#include <vector>

class CMenu;

inline constexpr unsigned IDR_MAINFRAME = 128;
inline constexpr unsigned IDR_TOOLBAR_MENU = 124;
inline constexpr unsigned ID_PLUGIN_PLACEHOLDER = 40164;
inline constexpr unsigned ID_PLUGIN_FIRST = 40165;

void RegisterShellMenus();
// Replaces the placeholder (searched in every popup) with one item per plug-in command,
// ids from 40165 on; with no commands the separator before the placeholder goes too.
// False when the menu has no placeholder (the rule ran before).
bool ApplyPluginMenuRule(CMenu &menu, const std::vector<std::string> &pluginCommands);
