/*
 * Maps exported command names to a family and an action, and runs them through the dispatcher. A
 * name is looked up in the export table; its family then selects a server factory and its id
 * selects an installed action, and both go to DispatchCommand. The installed actions sit in one
 * shared array indexed by CommandId, filled through SetCommandAction and read when a command is
 * run. Until an action is installed, a stand-by that shows a message takes its place, so
 * installation can happen in any order.
 */
#include "CommandTable.h"

#include "CommandErrors.h"
#include "ProductIdentity.h"
#include "ui_types.h"

#include <array>
#include <cstring>
#include <iterator>

namespace penroost {

namespace {

using F = CommandFamily;
using C = CommandId;

// The same CommandId appears under several families because the action is shared: QVInsertNote,
// QVWInsertNote and VLInsertNote all run InsertNote and differ only in the server factory.
// Families don't offer the same set; InstantFormattingDlg, for example, is exported for VL alone.
// InsertCitationsSilent, ImportTravelingLibrary and SmartTagFormat have no row, as they are
// started by deferred requests or by RunSmartTagFormatCommand.
constexpr CommandExport kExports[] = {
    // The sibling desktop product (22).
    {"QVFindCitations", F::QV, C::FindCitations},
    {"QVInsertSelectedCitations", F::QV, C::InsertCitationsAsk},
    {"QVInsertNote", F::QV, C::InsertNote},
    {"QVFormatBibliography", F::QV, C::FormatBibliography},
    {"QVFormatBibliographyDlg", F::QV, C::FormatBibliographyDlg},
    {"QVEditCitations", F::QV, C::EditCitations},
    {"QVExcludeAuthor", F::QV, C::ExcludeAuthor},
    {"QVExcludeYear", F::QV, C::ExcludeYear},
    {"QVUnformatCitations", F::QV, C::UnformatCitations},
    {"QVUpdateEditCitations", F::QV, C::UpdateCitations},
    {"QVGoToQuiverly", F::QV, C::GoToLibraryProgram},
    {"QVHelp", F::QV, C::ShowLibraryHelp},
    {"QVPromo", F::QV, C::ShowPromo},
    {"QVEditLibraryReferences", F::QV, C::EditLibraryReferences},
    {"QVPreferences", F::QV, C::Preferences},
    {"QVRemoveFieldCodes", F::QV, C::RemoveFieldCodes},
    {"QVExportTravelingLibrary", F::QV, C::ExportTravelingLibrary},
    {"QVConvertWordCitations", F::QV, C::ConvertWordCitations},
    {"QVExportWordCitations", F::QV, C::ExportWordCitations},
    {"QVExportWordMasterList", F::QV, C::ExportWordMasterList},
    {"QVInsertFigure", F::QV, C::InsertFigure},
    {"QVFormatFigures", F::QV, C::FormatFigures},
    // Its web edition (18).
    {"QVWFindCitations", F::QVW, C::FindCitations},
    {"QVWInsertNote", F::QVW, C::InsertNote},
    {"QVWFormatBibliography", F::QVW, C::FormatBibliography},
    {"QVWFormatBibliographyDlg", F::QVW, C::FormatBibliographyDlg},
    {"QVWEditCitations", F::QVW, C::EditCitations},
    {"QVWExcludeAuthor", F::QVW, C::ExcludeAuthor},
    {"QVWExcludeYear", F::QVW, C::ExcludeYear},
    {"QVWUnformatCitations", F::QVW, C::UnformatCitations},
    {"QVWUpdateEditCitations", F::QVW, C::UpdateCitations},
    {"QVWGoToQuiverly", F::QVW, C::GoToLibraryProgram},
    {"QVWHelp", F::QVW, C::ShowLibraryHelp},
    {"QVWEditLibraryReferences", F::QVW, C::EditLibraryReferences},
    {"QVWPreferences", F::QVW, C::Preferences},
    {"QVWRemoveFieldCodes", F::QVW, C::RemoveFieldCodes},
    {"QVWExportTravelingLibrary", F::QVW, C::ExportTravelingLibrary},
    {"QVWConvertWordCitations", F::QVW, C::ConvertWordCitations},
    {"QVWExportWordCitations", F::QVW, C::ExportWordCitations},
    {"QVWExportWordMasterList", F::QVW, C::ExportWordMasterList},
    // This product (20).
    {"VLFindCitations", F::VL, C::FindCitations},
    {"VLInsertMarkedCitations", F::VL, C::InsertCitationsAsk},
    {"VLInsertNote", F::VL, C::InsertNote},
    {"VLFormatBibliography", F::VL, C::FormatBibliography},
    {"VLFormatBibliographyDlg", F::VL, C::FormatBibliographyDlg},
    {"VLInstantFormattingDlg", F::VL, C::InstantFormattingDlg},
    {"VLEditCitations", F::VL, C::EditCitations},
    {"VLExcludeAuthor", F::VL, C::ExcludeAuthor},
    {"VLExcludeYear", F::VL, C::ExcludeYear},
    {"VLUnformatCitations", F::VL, C::UnformatCitations},
    {"VLUpdateEditCitations", F::VL, C::UpdateCitations},
    {"VLGotoVellicor", F::VL, C::GoToLibraryProgram},
    {"VLHelp", F::VL, C::ShowLibraryHelp},
    {"VLEditReferences", F::VL, C::EditLibraryReferences},
    {"VLPreferences", F::VL, C::Preferences},
    {"VLRemoveFieldCodes", F::VL, C::RemoveFieldCodes},
    {"VLExportTravelingLibrary", F::VL, C::ExportTravelingLibrary},
    {"VLConvertWordCitations", F::VL, C::ConvertWordCitations},
    {"VLExportWordCitations", F::VL, C::ExportWordCitations},
    {"VLExportWordMasterList", F::VL, C::ExportWordMasterList},
};
// Catches a row lost or added by accident; a deliberate change to the exports must change this
// number too.
static_assert(std::size(kExports) == 60);

// Indexed by CommandId, so the order must follow the enum exactly. Two names occur twice because
// two ids share each: the asking and silent insertions, and the author and year exclusions.
constexpr const char *kActionNames[] = {
    "FindCitationsCommand",
    "InsertCitationsCommand",
    "InsertCitationsCommand",
    "InsertNoteCommand",
    "FormatBibliographyCommand",
    "FormatBibliographyDlgCommand",
    "InstantFormattingDlgCommand",
    "EditCitationsCommand",
    "ToggleExcludeCommand",
    "ToggleExcludeCommand",
    "UnformatCitationsCommand",
    "UpdateCitationsCommand",
    "GoToLibraryProgram",
    "ShowLibraryHelp",
    "ShowPromo",
    "EditLibraryReferencesCommand",
    "PreferencesCommand",
    "RemoveFieldCodesCommand",
    "ExportTravelingLibraryCommand",
    "ImportTravelingLibraryCommand",
    "ConvertWordCitationsCommand",
    "ExportWordCitationsCommand",
    "ExportWordMasterListCommand",
    "InsertFigureCommand",
    "FormatFiguresCommand",
    "SmartTagFormatCommand",
};
// This compares the number of entries only. Two names in the wrong order still compile and would
// show up as a wrong name in the message for a missing action.
static_assert(std::size(kActionNames) == static_cast<size_t>(CommandId::Count));

// A local static is built on first use, so an action can be installed even while other static
// objects are still being initialized. Each slot starts empty, which GetCommandAction reads as not
// installed.
std::array<CommandAction, static_cast<size_t>(CommandId::Count)> &Actions() {
    static std::array<CommandAction, static_cast<size_t>(CommandId::Count)> actions;
    return actions;
}

} // namespace

// The id is used as an index without a check, here and in the two functions below, so Count must
// not be passed.
const char *CommandActionName(CommandId id) {
    return kActionNames[static_cast<size_t>(id)];
}

// A later call for the same id replaces the earlier action; an empty action brings back the
// message.
void SetCommandAction(CommandId id, CommandAction action) {
    Actions()[static_cast<size_t>(id)] = std::move(action);
}

// The result is a separate value, so replacing the action later does not change one already handed
// out. It can be called without a test, since an empty slot yields the message action.
CommandAction GetCommandAction(CommandId id) {
    if (const CommandAction &action = Actions()[static_cast<size_t>(id)])
        return action;
    // The id is captured by value because the message is built only when the action runs, after
    // this call has returned. For InsertNote it reads "This command (InsertNoteCommand) is not
    // available."
    return [id] {
        ShowAddinMessage(std::string("This command (") + CommandActionName(id) + ") is not available.",
                         MB_OK);
    };
}

// The span refers to the constant table, so it and the pointers from FindCommandExport stay valid
// for the whole run.
std::span<const CommandExport> CommandExports() {
    return kExports;
}

// The comparison is exact and case matters: "VLGotoVellicor" is found, "VLGoToVellicor" is not.
const CommandExport *FindCommandExport(const std::string &name) {
    for (const CommandExport &e : kExports)
        if (name == e.name)
            return &e;
    return nullptr;
}

namespace {

// Each family's name in the exports' listing and where its server comes from.
struct FamilyRow {
    CommandFamily family;
    const char *name;
    // Holds a function that returns the factory, not the factory itself; it is called on each
    // lookup.
    ServerFactory (*factory)();
};
constexpr FamilyRow kFamilies[] = {
    {F::QV, "QV", &SiblingServerFactory},
    {F::QVW, "QVW", &WebServerFactory},
    {F::VL, "VL", &ThisProductServerFactory},
};

// Rows are matched by value, so their order is free. A new family needs a row here, otherwise its
// commands reach the dispatcher with an empty factory and its name is listed as "?".
const FamilyRow *FindFamily(CommandFamily family) {
    for (const FamilyRow &row : kFamilies)
        if (row.family == family)
            return &row;
    return nullptr;
}

} // namespace

ServerFactory FamilyServerFactory(CommandFamily family) {
    const FamilyRow *row = FindFamily(family);
    return row ? row->factory() : nullptr;
}

const char *FamilyName(CommandFamily family) {
    const FamilyRow *row = FindFamily(family);
    return row ? row->name : "?";
}

// For QVWInsertNote this passes the web edition's factory and the InsertNote action. The action is
// looked up at this moment, so one installed since the last run is used.
void RunExport(const CommandExport &command) {
    // The promotion runs with whatever product the last command or the connection chose.
    const ServerFactory factory =
        command.action == CommandId::ShowPromo ? CurrentServerFactory() : FamilyServerFactory(command.family);
    DispatchCommand(factory, GetCommandAction(command.action));
}

// A smart tag belongs to no family, hence the current factory.
void RunSmartTagFormatCommand() {
    DispatchCommand(CurrentServerFactory(), GetCommandAction(CommandId::SmartTagFormat));
}

} // namespace penroost
