// The import windows' texts, worded as users of the program know them.
#include "CapUIStrings.h"

#include "CapStatus.h"
#include "CapUIIds.h"
#include "ui_strings.h"

namespace {

// Fills the string table with fixed id and text pairs plus numbered names built in loops, and
// answers texts from it. `CapUIText` loads the set on first use, looks the id up there and then
// falls back to the engine's status texts, so a caller can pass a string id or an import status
// alike.
struct Entry {
    unsigned id;
    const char *text;
};

using namespace capui;

// The settings names are the keys under which values are stored, so a changed name no longer finds
// what users have saved. The history and keyword names are missing here because
// `LoadImportUIStrings` generates them. The file filter texts are label and pattern pairs without
// a closing bar; the dialogs join them with "|" and end the list with "||".
const Entry kTexts[] = {
    // settings names
    {kValDatabase, "VlDatabase"},
    {kValSelectedFilter, "SelectedDefinition"},
    {kValSelectedText, "SelectedTextFile"},
    {kValRange, "Range"},
    {kValRangeFrom, "RangeFrom"},
    {kValRangeTo, "RangeTo"},
    {kValReprint, "Reprint status"},
    {kValRequestDay, "Request date day"},
    {kValRequestMonth, "Request date month"},
    {kValRequestYear, "Request date year"},
    {kValPreviousCapture, "PreviousCapture"},
    {kValConfirmImport, "ConfirmImport"},
    {kValDuplicateReference, "DuplicateReference"},
    {kValDuplicateDatabase, "DuplicateDatabase"},
    {kValScanKeywords, "Scan for Keywords"},
    {kValCheckDupRef, "Check Dup Ref"},
    {kValDupOwnDbOnly, "Dup Check against own db only"},
    {kValRefIdMode, "Ref ID Mode"},
    {kValSortKeywords, "Sort Keyword List"},
    {kSecUserInfo, "Vellicor 12.0 User Info"},
    {kValUserName, "User Name"},
    // texts
    {kTxtImportCaption, "Import"},
    {kTxtTruncated, "<<FILE TRUNCATED FOR DISPLAY>>"},
    {kTxtFilterFilter, "Import Filters (*.cap)|*.cap"},
    {kTxtAllFilesFilter, "All Files (*.*)|*.*"},
    {kTxtTextFilter, "Text Files (*.txt)|*.txt"},
    {kTxtContinue, "Continue Import?"},
    {kTxtSureCancel, "Are you sure you want to cancel Import?"},
    {kTxtSaveLog, "&Save Log..."},
    {kTxtSelectFilter, "Select Filter"},
    {kTxtSelectText, "Select Text File"},
    {kTxtSaveLogAs, "Save Log As"},
    {kTxtDbAccessError, "Error occurred accessing database."},
    {kTxtInvalidRange, "Invalid reference range specified."},
    {kTxtImportingRef, "Importing reference..."},
    {kTxtLoadingRef, "Loading reference..."},
    {kTxtConfirmRef, "Do you want to import this reference?"},
    {kTxtSource, "<Source>"},
    {kTxtNone, "<None>"},
    {kTxtColInclude, "Include"},
    {kTxtColTag, "Tag Label"},
    {kTxtColDest, "Destination Field"},
    {kTxtSaveChanges, "Save changes?"},
    {kTxtAdvancedOnly, "This is an advanced function.  Please use the advanced button."},
    {kTxtNoSourceHere, "You cannot define a <Source> destination field here."},
    {kTxtReadOnlyDbs, "Cannot import since database(s) currently open are read-only."},
    {kTxtNoFilterDbs, "No databases have been defined for this filter."},
    {kTxtNoFilterTypes, "No reference types have been defined for this filter"},
    {kTxtReadWrite, "Read-write"},
    {kTxtMacintosh, "Macintosh"},
    {kTxtPrevNoAppend,
     "A previous import session still exists.  Do you want to clear the previously imported references?"},
    {kTxtNoTextFile, "No text file specified."},
    {kTxtNoneGiven, "<None specified>"},
    {kTxtDefaultMark, " (Default)"},
    {kTxtCommonTags, "Common Tags"},
    {kTxtNoEditor,
     "Unable to locate the executable neccessary to launch Ostrel.\nTo correct this problem you "
     "will need to reinstall Vellicor."},
    {kTxtDialogOpen,
     "Unable to export to Vellicor because a dialog is open. Please switch to VL and close this "
     "dialog before exporting."},
    {kTxtExportCanceled, "Export to Vellicor canceled."},
};

} // namespace

void LoadImportUIStrings() {
    CStringTable &table = CStringTable::Instance();
    for (const Entry &e : kTexts)
        table.Add(e.id, e.text);
    // The longest name built here, "Additional keyword 5", takes 20 characters and the closing
    // NUL, so 32 bytes are enough.
    char name[32];
    // The ids run on from the base: "Definition1" is 6102 and "Definition10" is 6111, just below
    // `kValSelectedText` at 6112. "TextFile1" to "TextFile10" take 6113 to 6122, just below
    // `kValRange` at 6123. A longer history would run into those neighbours unless the ids are
    // moved.
    for (int i = 0; i < 10; ++i) {
        std::snprintf(name, sizeof name, "Definition%d", i + 1);
        table.Add(kValFilterHistory + i, name);
        std::snprintf(name, sizeof name, "TextFile%d", i + 1);
        table.Add(kValTextHistory + i, name);
    }
    // These take ids 6127 to 6131; the dialog addresses them the same way, as `kValKeyword1 + i`.
    for (int i = 0; i < 5; ++i) {
        std::snprintf(name, sizeof name, "Additional keyword %d", i + 1);
        table.Add(kValKeyword1 + i, name);
    }
}

std::string CapUIText(unsigned id) {
    if (!CStringTable::Instance().Contains(kValDatabase))
        LoadImportUIStrings();
    std::string text;
    // The table is asked first, so an id present in it hides a status with the same number.
    if (CStringTable::Instance().Load(id, text))
        return text;
    return CapStatusText(static_cast<int>(id));
}
