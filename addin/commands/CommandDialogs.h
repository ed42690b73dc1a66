// The dialogs the document commands open, as the dialogs library implements them. Each
// command asks for its dialog here; with none installed the command tells the user that
// the command is not available and changes nothing. Tests install scripted stand-ins.
//
// Thread: user-interface thread.
#pragma once

#include "AddinRecords.h"

#include <memory>
#include <string>
#include <vector>

namespace penroost {

// Find Citation(s): the search starts from `searchText`; `groupCount` citations are in the
// group the chosen ones will join. True on OK with the chosen citations.
class ICitationSearchDialog {
public:
    virtual ~ICitationSearchDialog() = default;
    virtual bool Run(const std::u16string &searchText, size_t groupCount, std::vector<WT::Citation> &chosen) = 0;
};

// Insert Note: true on OK with the note's text.
class INoteDialog {
public:
    virtual ~INoteDialog() = default;
    virtual bool Run(std::u16string &note) = 0;
};

// One row of the Edit Citation(s) dialog.
struct EditCitationItem {
    WT::Citation citation;
    std::u16string context;
    int group = 0; // shown to the user: each field's first record, and each record after a note, opens one
    int field = 0; // the citation field the row belongs to, counting fields with records from 0
    bool IsNote() const { return !citation.Note.empty(); }
    bool operator==(const EditCitationItem &) const = default;
};

// Edit Citation(s): the rows and the row to select first. True on OK with the edited rows
// (changed, reordered, removed; the `field` of each row kept).
class IEditCitationsDialog {
public:
    virtual ~IEditCitationsDialog() = default;
    virtual bool Run(std::vector<EditCitationItem> &items, int selected) = 0;
};

// Remove Field Codes' questions.
enum class UnsavedChoice { Save, Continue, Cancel };
class IRemoveFieldCodesDialogs {
public:
    virtual ~IRemoveFieldCodesDialogs() = default;
    // A document never saved: save it first (the copy is then stripped), strip the document
    // itself, or cancel.
    virtual UnsavedChoice AskUnsaved() = 0;
    // A master document is stripped in place: no copy of its subdocuments can be made. True
    // when the user continues; a host that cannot ask cancels.
    virtual bool ConfirmMaster() { return false; }
};

// Export Traveling Library and its relatives: the mode (0 import, 1 export, 2 the word
// processor's citations, 3 its master list); true on OK with the target (1 a new library,
// 2 an open one, 3 an existing file) and the library's path.
class IExportLibraryDialog {
public:
    virtual ~IExportLibraryDialog() = default;
    virtual bool Run(int mode, int &target, std::u16string &libraryPath) = 0;
};

// Find Figure: the search starts from `searchText`. True on OK with the chosen figures.
class IFigureSearchDialog {
public:
    virtual ~IFigureSearchDialog() = default;
    virtual bool Run(const std::u16string &searchText, std::vector<WT::Figure> &chosen) = 0;
};

// The document's instant-formatting switches: true on OK with the edited ones.
class IInstantFormattingDialog {
public:
    virtual ~IInstantFormattingDialog() = default;
    virtual bool Run(WT::InstantFormatSpec &spec) = 0;
};

struct CommandDialogs {
    std::shared_ptr<ICitationSearchDialog> citationSearch;
    std::shared_ptr<INoteDialog> note;
    std::shared_ptr<IEditCitationsDialog> editCitations;
    std::shared_ptr<IRemoveFieldCodesDialogs> removeFieldCodes;
    std::shared_ptr<IExportLibraryDialog> exportLibrary;
    std::shared_ptr<IFigureSearchDialog> figureSearch;
    std::shared_ptr<IInstantFormattingDialog> instantFormatting;
};
void SetCommandDialogs(CommandDialogs dialogs);
const CommandDialogs &GetCommandDialogs();

// The dialog, or (with none installed) a message that the command is not available and a
// silent stop.
template <class Dialog> Dialog &RequireDialog(const std::shared_ptr<Dialog> &dialog);
[[noreturn]] void StopDialogMissing();

template <class Dialog> Dialog &RequireDialog(const std::shared_ptr<Dialog> &dialog) {
    if (!dialog)
        StopDialogMissing();
    return *dialog;
}

} // namespace penroost
