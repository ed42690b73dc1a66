// The library program's own commands: its help, and the references cited at the insertion
// point shown there for editing. (Go To is GoToLibraryProgram, CommandPrologue.h.)
#include "AddinUtility.h"
#include "CommandContext.h"
#include "CommandPrologue.h"
#include "CommandRoutines.h"
#include "CommandTable.h"
#include "DeferredRequests.h"
#include "DocumentCommands.h"
#include "DocumentObject.h"
#include "LayoutSpec.h"
#include "LinkText.h"
#include "ServerInterfaces.h"
#include "VLServerWrapper.h"
#include "ui_app.h"

#include <algorithm>
#include <utility>

namespace penroost {

namespace {

constexpr int kHelpTopic = 6060, kPromoTopic = 6061;
constexpr size_t kMaxEditedReferences = 10;
constexpr unsigned kIdsNothingEditable = 22051;

} // namespace

void ShowLibraryHelp() {
    RequireCommandServer()->Help(kHelpTopic);
}

void ShowPromo() {
    RequireCommandServer()->Help(kPromoTopic);
}

void EditLibraryReferencesCommand() {
    auto document = RequireCommandDocument();
    EnsureLibraryOpen();
    PausedBackground paused;
    if (!PromptOpenLibraryIfNone())
        return;
    std::vector<WT::Citation> records;
    CollectCitationsAtInsertionPoint(*document, records);
    std::erase_if(records, [](const WT::Citation &c) { return !c.Note.empty(); });
    if (records.size() < kMaxEditedReferences) {
        ResolveTempCitationsAtSelection(*document, records, kMaxEditedReferences);
        std::erase_if(records, [](const WT::Citation &c) { return !c.Note.empty(); });
    }
    if (records.empty()) {
        TellUser(LoadResourceString(kIdsNothingEditable), MB_OK);
        return;
    }
    if (records.size() > kMaxEditedReferences)
        records.resize(kMaxEditedReferences);
    RequireCommandServer()->EditRefs(records);
    GoToLibraryProgram();
}

void InstallDocumentCommands() {
    // A format request carries the layout of the document the command works on.
    SetActiveLayoutSource([]() -> std::optional<WT::LayoutSpec> {
        if (auto document = CommandDocument())
            return document->GetLayoutSpec();
        return std::nullopt;
    });
    // A document with no layout of its own takes its style's layout (numbering, order, title)
    // from the main program, as the style says.
    // Asked of the current server when it is this product's main program; when the program
    // cannot answer, the built-in defaults stay.
    SetLayoutDefaultsSource([](const std::u16string &style, WT::LayoutSpec &layout) {
        const ServerFactory factory = CurrentServerFactory();
        if (!factory)
            return;
        auto server = WT::TCounted<WT::IServer>::Adopt(factory());
        if (auto *program = dynamic_cast<CVLServerWrapper *>(server.Get())) {
            try {
                program->GetLayoutDefaults(style, layout);
            } catch (const vlcom::CComError &) {
            }
        }
    });
    // The commands and what each runs.
    const std::pair<CommandId, CommandAction> actions[] = {
        {CommandId::FindCitations, FindCitationsCommand},
        {CommandId::InsertCitationsAsk, [] { InsertCitationsCommand(true); }},
        {CommandId::InsertCitationsSilent, [] { InsertCitationsCommand(false); }},
        {CommandId::InsertNote, InsertNoteCommand},
        {CommandId::EditCitations, EditCitationsCommand},
        {CommandId::ExcludeAuthor, [] { ToggleExcludeCommand(true, false); }},
        {CommandId::ExcludeYear, [] { ToggleExcludeCommand(false, true); }},
        {CommandId::UnformatCitations, UnformatCitationsCommand},
        {CommandId::GoToLibraryProgram, GoToLibraryProgram},
        {CommandId::ShowLibraryHelp, ShowLibraryHelp},
        {CommandId::ShowPromo, ShowPromo},
        {CommandId::EditLibraryReferences, EditLibraryReferencesCommand},
        {CommandId::RemoveFieldCodes, RemoveFieldCodesCommand},
        {CommandId::ExportTravelingLibrary, ExportTravelingLibraryCommand},
        {CommandId::ImportTravelingLibrary, ImportTravelingLibraryCommand},
        {CommandId::ExportWordCitations, ExportWordCitationsCommand},
        {CommandId::ExportWordMasterList, ExportWordMasterListCommand},
        {CommandId::ConvertWordCitations, ConvertWordCitationsCommand},
        {CommandId::UpdateCitations, UpdateCitationsCommand},
        {CommandId::InsertFigure, InsertFigureCommand},
        {CommandId::FormatFigures, FormatFiguresCommand},
    };
    for (const auto &[id, action] : actions)
        SetCommandAction(id, action);
    SetChangedRecordHandler([](const std::vector<std::u16string> &values, int matchFlag) {
        ChangedRecord change;
        if (values.size() >= 6) {
            change = {values[0], values[1], values[2], values[3], values[4], values[5], matchFlag != 0};
        } else if (values.size() >= 4) {
            change.oldAuthor = values[0];
            change.oldYear = values[1];
            change.newAuthor = values[2];
            change.newYear = values[3];
        }
        UpdateChangedRecordCitations(change);
    });
}

} // namespace penroost
