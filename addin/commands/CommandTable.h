// The add-in's exported commands: 60 names in three families, one per library product that
// can serve the add-in (QV the sibling desktop product, QVW its web edition, VL this
// product). An export carries no logic: RunExport hands its family's server factory and its
// action to DispatchCommand. Actions are installed by the parts that implement them; a
// command whose action is not installed tells the user that it is not available.
//
// Thread: user-interface thread.
#pragma once

#include "CommandDispatcher.h"

#include <cstddef>
#include <span>
#include <string>

namespace penroost {

enum class CommandFamily { QV, QVW, VL };

// The actions behind the exports and the deferred requests.
enum class CommandId {
    FindCitations,
    InsertCitationsAsk,    // asks before it cuts a group of more than 50
    InsertCitationsSilent, // cuts to 50 without asking (the automation request)
    InsertNote,
    FormatBibliography,
    FormatBibliographyDlg,
    InstantFormattingDlg,
    EditCitations,
    ExcludeAuthor,
    ExcludeYear,
    UnformatCitations,
    UpdateCitations,
    GoToLibraryProgram,
    ShowLibraryHelp,
    ShowPromo,
    EditLibraryReferences,
    Preferences,
    RemoveFieldCodes,
    ExportTravelingLibrary,
    ImportTravelingLibrary,
    ConvertWordCitations,
    ExportWordCitations,
    ExportWordMasterList,
    InsertFigure,
    FormatFigures,
    SmartTagFormat,
    Count
};

const char *CommandActionName(CommandId id);
void SetCommandAction(CommandId id, CommandAction action);
// The installed action, or one that says the command is not available.
CommandAction GetCommandAction(CommandId id);

struct CommandExport {
    const char *name;
    CommandFamily family;
    CommandId action;
};
std::span<const CommandExport> CommandExports();
// The export of that name, or null.
const CommandExport *FindCommandExport(const std::string &name);

ServerFactory FamilyServerFactory(CommandFamily family);
const char *FamilyName(CommandFamily family);

// Runs an export: its family's factory (QVPromo: the current one) and its action.
void RunExport(const CommandExport &command);
// The smart tag's format action, through the dispatcher with the current factory.
void RunSmartTagFormatCommand();

} // namespace penroost
