// AddinCommands.h: the main program's Penroost menu, each command of the word-processor
// add-in named once: its command id, the request the add-in gets, its menu text, its Alt key
// and its tool-bar button. The menu, the accelerators, the tool bars, the command handlers
// and the route to the add-in are all made from this one table.
#pragma once

#include "CommandIds.h"

// What the main program asks of the add-in.
enum class AddinRequest {
    ReturnToWordProcessor,
    InsertMarkedReferences,
    FormatBibliography,
    ImportTravelingLibrary,
    Preferences
};

struct AddinCommand {
    unsigned id;
    AddinRequest request;
    const char *menuText; // without its key, which the menu shows as "\tAlt-<key>"
    char altKey;          // Alt+key runs the command
    // The tool-bar button: a desktop icon theme name, the glyph drawn without it, and the
    // status prompt and tool tip ("prompt\ntip"); a command without a button has null texts.
    const char *icon;
    const char *glyph;
    const char *texts;
};

inline constexpr const char *kAddinMenuTitle = "&Penroost [PNRT]";

// clang-format off
inline constexpr AddinCommand kAddinCommands[] = {
    {kCmdReturnToWordProcessor, AddinRequest::ReturnToWordProcessor, "Return to Word", '0',
     "x-office-document", "W", "Go to the word processor\nGo To Word Processor"},
    {kCmdInsertMarked, AddinRequest::InsertMarkedReferences, "Insert Marked References(s)", '2',
     "insert-object", "\xBB", "Insert the marked references into the document\nInsert Marked Reference(s)"},
    {kCmdFormatBibliography, AddinRequest::FormatBibliography, "Format Bibliography...", '3',
     nullptr, nullptr, nullptr},
    {kCmdImportTravelingLibrary, AddinRequest::ImportTravelingLibrary, "Import Traveling Library...", '8',
     nullptr, nullptr, nullptr},
    {kCmdPreferences, AddinRequest::Preferences, "PNRT Preferences...", '9',
     nullptr, nullptr, nullptr},
};
// clang-format on
