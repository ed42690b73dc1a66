// The document commands behind the exports: inserting (from the library program's
// selection, through the search dialog, a note), editing, excluding author or year,
// unformatting, removing field codes, the traveling library, and the library program's
// own commands. Each runs inside the dispatcher (CommandDispatcher.h); the dialogs they
// open come from CommandDialogs.h.
//
// Thread: user-interface thread.
#pragma once

#include "AddinRecords.h"
#include "CommandDialogs.h"

#include <memory>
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

// Unformat Citation(s) (UnformatCommand.cpp).
void UnformatCitationsCommand();

// Remove Field Codes (RemoveFieldCodesCommand.cpp).
bool DocumentHasAddinFields(WTDocumentImp &document);
void RemoveFieldCodesCommand();

// The traveling library (TransferCommands.cpp). Modes: 0 import, 1 export.
void ExportCommandCommon(int mode, const std::vector<WT::Citation> &records);
void ExportTravelingLibraryCommand();
void ImportTravelingLibraryCommand();

// Figures (FigureCommands.cpp). The figure layout of the document's style, asked of the
// library program after the style is checked (a missing one: 22047 and the format
// dialog); false when the user cancelled or the program has no figure layout.
bool GetFigureLayoutForDocument(WTDocumentImp &document, WT::FigureLayoutSpec &layout);
void InsertFigureCommand();
void FormatFiguresCommand();

// The library program's commands (LibraryCommands.cpp).
void ShowLibraryHelp();
void ShowPromo();
void EditLibraryReferencesCommand();

// Puts these commands into their slots of the command table.
void InstallDocumentCommands();

} // namespace penroost
