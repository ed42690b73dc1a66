// The document commands behind the exports: inserting (from the library program's
// selection, through the search dialog, a note), editing, excluding author or year,
// unformatting, removing field codes, the traveling library, and the library program's
// own commands. Each runs inside the dispatcher (CommandDispatcher.h); the dialogs they
// open come from CommandDialogs.h.
//
// Thread: user-interface thread.
#pragma once

#include "FigureLayout.h"

#include "AddinRecords.h"
#include "CommandDialogs.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace penroost {

class WTDocumentImp;

// Inserting (InsertCommands.cpp).
// The citations at the insertion point: they join the group there (a group that starts
// with a note gets a new field behind it), else they become a field of their own (behind
// a selection, one blank apart, unless `keepSelection`); then the format pass.
void InsertCitationsAtSelection(const std::shared_ptr<WTDocumentImp> &document,
                                const std::vector<WT::Citation> &citations, bool keepSelection);
// The size of the group new citations would join at the insertion point (0 for none, and
// for a group that starts with a note).
size_t JoinableGroupSize(WTDocumentImp &document);
void InsertCitationsCommand(bool askBeforeCut);
void FindCitationsCommand();
void InsertNoteCommand();

// Editing (EditCitationsCommand.cpp).
// The rows of every citation field with records, in document order; `selected` becomes
// the first row of the field holding the selection (left as it is when none does).
bool CollectEditableCitations(WTDocumentImp &document, std::vector<EditCitationItem> &items, int &selected);
// Writes edited rows back field by field (keyed by each row's field): a field whose rows
// differ from its records is rewritten, one without rows is deleted. True when any changed.
bool ApplyEditedCitations(WTDocumentImp &document, const std::vector<EditCitationItem> &items);
void EditCitationsCommand();
void ToggleExcludeCommand(bool author, bool year);
// A record changed in the library program: every citation of every open document with the
// old author, year and identifier takes the new ones; the active document is formatted
// again. Without the match flag (the sibling program) nothing is changed.
struct ChangedRecord {
    std::u16string oldAuthor, oldYear, oldId, newAuthor, newYear, newId;
    bool match = false;
};
void UpdateChangedRecordCitations(const ChangedRecord &change);

// The exclude-author and exclude-year entries of the word processor's Edit Citation(s)
// context menus (those of fields, footnotes and end notes) follow the citation at the
// insertion point (ExcludeButtons.cpp): enabled only for a single record, pressed (-1)
// when that record excludes its author or year.
struct ExcludeButtonState {
    bool enabled = false;
    int state = 0; // -1 pressed, 0 not
    bool operator==(const ExcludeButtonState &) const = default;
};
struct ExcludeButtons {
    ExcludeButtonState author, year;
    bool operator==(const ExcludeButtons &) const = default;
};
ExcludeButtons ComputeExcludeButtons(WTDocumentImp &document);
// Where the host keeps those menus: it takes the states for each of "Fields", "EndNotes"
// and "Footnotes". A host without such menus installs none.
using ExcludeButtonsSink = std::function<void(const std::string &commandBar, const ExcludeButtons &buttons)>;
void SetExcludeButtonsSink(ExcludeButtonsSink sink);
// Without an active document it does nothing.
void UpdateCitationsCommand();

// Unformat Citation(s) (UnformatCommand.cpp).
void UnformatCitationsCommand();

// Remove Field Codes (RemoveFieldCodesCommand.cpp).
bool DocumentHasAddinFields(WTDocumentImp &document);
void RemoveFieldCodesCommand();

// The traveling library and the word processor's own citations (TransferCommands.cpp).
enum ExportMode : int {
    kImportTravelingLibrary = 0,
    kExportTravelingLibrary = 1,
    kExportWordCitations = 2,
    kExportWordMasterList = 3,
};
// The records into a library the export dialog chooses (none with the web edition), with
// the mode's messages for no records, success and failure.
void ExportCommandCommon(int mode, const std::vector<WT::Citation> &records);
void ExportTravelingLibraryCommand();
void ImportTravelingLibraryCommand();
// The word processor's citation fields (every story) as records with their sources' data;
// a citation whose tag names no source of the document is left out.
std::vector<WT::Citation> CollectWordCitations(WTDocumentImp &document);
// The word processor's master list of sources: on this system the sources file of the
// add-in's data folder (WordMasterListPath), in the document sources part's form. Empty
// when there is none.
std::string WordMasterListPath();
std::vector<WT::Citation> CollectWordMasterList(const std::string &path);
void ExportWordCitationsCommand();
void ExportWordMasterListCommand();
// The word processor's citations converted into the add-in's by a format pass that does
// not ask first.
void ConvertWordCitationsCommand();

// Figures (FigureCommands.cpp). The figure layout of the document's style, asked of the
// library program after the style is checked (a missing one: 22047 and the format
// dialog); false when the user cancelled or the program has no figure layout.
bool GetFigureLayoutForDocument(WTDocumentImp &document, WT::FigureLayoutSpec &layout);
void InsertFigureCommand();
// The figure insertion's progress in the shared progress window (which the caller opens with
// the number of figures as its range): the text of the figure coming, the bar at the figures
// done, false once the person cancelled.
FigureProgress FigureProgressInDialog();
void FormatFiguresCommand();

// The library program's commands (LibraryCommands.cpp).
void ShowLibraryHelp();
void ShowPromo();
void EditLibraryReferencesCommand();
// The library program started, when the preferences ask for it, once the word processor has
// started (LibraryStart.cpp); a failure to start it is told.
void AutoStartLibraryProgram();
// Appends the records of the temporary citations at the selection, as the library program
// resolves them without asking, until `records` holds `limit`. At an insertion point only a
// temporary citation around it counts.
void ResolveTempCitationsAtSelection(WTDocumentImp &document, std::vector<WT::Citation> &records, size_t limit);

// Puts these commands into their slots of the command table.
void InstallDocumentCommands();

} // namespace penroost
