// The menu resources of the main frame: the main menu (128) with the commands of the
// application, the frame and the subsystems, and the tool-bar menu (124); and the plug-in
// menu rule that replaces the "<Plugins>" placeholder with the plug-ins' commands.
//
// Contract: RegisterShellMenus registers both resources once (start-up); user-interface
// thread only.
#pragma once

#include "CommandIds.h"

#include <functional>
#include <span>
#include <string>
#include <vector>

class CMenu;

inline constexpr unsigned IDR_MAINFRAME = 128;
inline constexpr unsigned IDR_TOOLBAR_MENU = 124;

void RegisterShellMenus();
// A menu command of a subsystem not built yet, which only says so when chosen.
struct NotBuiltCommand {
    unsigned id;
    const char *feature;
};
std::span<const NotBuiltCommand> NotBuiltCommands();
// True for a command of a subsystem not built yet.
bool IsNotBuiltCommand(unsigned id);
// Replaces the placeholder (searched in every popup) with one item per plug-in command,
// ids from 40165 on; with no commands the separator before the placeholder goes too.
// False when the menu has no placeholder (the rule ran before).
bool ApplyPluginMenuRule(CMenu &menu, const std::vector<std::string> &pluginCommands);

// The start-up rules of the link commands: the citation-index link is named, greyed or
// removed as its service allows; the OpenURL link stays only while OpenURL is enabled
// ("General\OpenURL" / "OpenURLEnabled").
void ApplyLinkMenuRules(CMenu &menu);

// Where the plug-in commands come from: their texts in order (ids from 40165) and the run of
// one command id (false when it names none). The program installs the plug-in host's list at
// start-up; without one there are no plug-in commands.
struct PluginCommandSource {
    std::function<std::vector<std::string>()> texts;
    std::function<bool(unsigned)> run;
};
void SetPluginCommandSource(PluginCommandSource source);
std::vector<std::string> GetPluginCommandTexts();
bool RunPluginMenuCommand(unsigned id);
