// The texts of the shell's string resources, loaded into the process-wide string table
// at start-up. Wording of messages is kept exactly as users and callers know it.
#include "ShellStrings.h"

#include "ui_strings.h"

namespace {

// One id and its text, held as a plain pair so that kStrings needs no strings built or freed at
// run time. The ids come from several unnamed enumerations of shellstr as well as from single
// constants. All of these convert to unsigned by themselves, which is why one table can mix them.
// An enum class in the header would not convert, and its rows would stop compiling.
struct Entry {
    // Key under which the text is later asked for. Nothing here checks that an id is used once:
    // two rows with one id would both be added, in table order. Many ids in the header are
    // numbered by counting on from the name before, so a name put in the middle of such a run
    // moves the ids after it. For example, kMsgAddFailed is 1101 only because it follows
    // kMsgOpenFailed = 1100.
    unsigned id;
    // Points at a literal, which lives as long as the program. Some texts are printf patterns, and
    // the caller's arguments must match them in number, order and type: kMsgOfferRebuild takes a
    // string, then an int, while kMsgRebuildDone takes a string, then a long. Name patterns work
    // the same way, so "OpenDB%dPath" with 3 gives "OpenDB3Path". A change to a placeholder
    // therefore needs a change in each place that fills it in.
    const char *text;
};

// Row order has no meaning, as a text is found by its id. Section and value names are keys of
// stored settings, so rewording one loses touch with what was saved under it; "File%d" and
// "file%d" differ only in case and are separate names. A doubled backslash is one character in the
// text. The kValSortFld0 rows count up from 13507: + 3 is 13510, "SortAscend1". The template texts
// hold nine fields split by newlines, and empty fields must stay to keep the later ones in place:
// just the output style fills the fourth and fifth, with its file filter and ".os".
const Entry kStrings[] = {
    {shellstr::kCompanyKey, "Orvid Kestrelwood"},
    {shellstr::kAppTitle, "Vellicor 12.0"},
    {shellstr::kMainFrameTitle, "Vellicor 12"},
    {shellstr::kSecGeneral, "General"},
    {shellstr::kSecReferenceList, "ReferenceList"},
    {shellstr::kSecTermManager, "Term Manager"},
    {shellstr::kSecRetrieval, "Retrieval"},
    {shellstr::kSecDesktop, "Desktop"},
    {shellstr::kSecReferenceEdit, "ReferenceEdit"},
    {shellstr::kSecCapture, "Capture"},
    {shellstr::kSecDuplicateCheck, "DuplicateCheck"},
    {shellstr::kSecListImported, "ReferenceList\\Imported"},
    {shellstr::kSecListRetrieved, "ReferenceList\\Retrieved"},
    {shellstr::kSecListDatabase, "ReferenceList\\Database"},
    {shellstr::kSecListDuplicated, "ReferenceList\\Duplicated"},
    {shellstr::kSecClipboard, "Clipboard"},
    {shellstr::kSecBibliography, "Bibliography"},
    {shellstr::kSecSpell, "Spell"},
    {shellstr::kSecInternetSearch, "Internet Search"},
    {shellstr::kSecZ3950, "Z3950"},
    {shellstr::kSecDatabaseDefaults, "Database Defaults"},
    {shellstr::kSecPenroost, "Penroost"},
    {shellstr::kSecTop, ""},
    {shellstr::kSecPluginsSoap, "Plugins\\SOAP"},
    {shellstr::kValVersion, "Version"},
    {shellstr::kValVersionText, "12"},
    {shellstr::kValWindowInfo, "WindowInfo"},
    {shellstr::kValBarsInfo, "BarsInfo"},
    {shellstr::kValBarPlace, "Bar%dPlace"},
    {shellstr::kValRefViewStyle, "Reference View Output Style Name"},
    {shellstr::kValRefViewEditable, "Reference View Editable"},
    {shellstr::kValViewFieldNumber, "View Field Number"},
    {shellstr::kValViewStatusBar, "View Status Bar"},
    {shellstr::kValVellicorConfig, "VellicorConfig"},
    {shellstr::kValOpenDBPath, "OpenDB%dPath"},
    {shellstr::kValLastDbDestination, "Last Database Destination"},
    {shellstr::kValAllFieldsStyle, "Allflds.os"},
    {shellstr::kValClipRefStyle, "ClipRef.OS"},
    {shellstr::kValRefOSFileName, "Ref OS File Name"},
    {shellstr::kValPublishedDB, "Published DB"},
    {shellstr::kValBatchScanFields, "BatchKeywordScanFields"},
    {shellstr::kValExportFileName, "ExportFileName"},
    {shellstr::kValExportFormat, "ExportOutputFormat"},
    {shellstr::kValExportReferences, "ExportReferenceOption"},
    {shellstr::kValUserPath, "User Path"},
    {shellstr::kValDisplayFontFace, "GeneralDisplayFontFace"},
    {shellstr::kValDisplayFontSize, "GeneralDisplayFontSize"},
    {shellstr::kValApplicationPath, "Application Path"},
    {shellstr::kValTextSortType, "TextSortType"},
    {shellstr::kValLanguageSortID, "LanguageSortID"},
    {shellstr::kValSortFld0 + 0, "SortFld0"},
    {shellstr::kValSortFld0 + 1, "SortAscend0"},
    {shellstr::kValSortFld0 + 2, "SortFld1"},
    {shellstr::kValSortFld0 + 3, "SortAscend1"},
    {shellstr::kValSortFld0 + 4, "SortFld2"},
    {shellstr::kValSortFld0 + 5, "SortAscend2"},
    {shellstr::kValCacheSizeMB, "CacheSizeMB"},
    {shellstr::kValUserLexPath, "UserLexPath"},
    {shellstr::kValUserLexFiles, "UserLexFiles"},
    {shellstr::kValDynaLink, "BrowserDynaLinkEnabled"},
    {shellstr::kValMainLexFiles, "MainLexFiles"},
    {shellstr::kValMainLexPath, "MainLexPath"},
    {shellstr::kValContentFolder, "CFDIR"},
    {shellstr::kSecRecentFiles, "Recent File List"},
    {shellstr::kSecRecentStyles, "Recent Styles"},
    {shellstr::kValRecentFile, "File%d"},
    {shellstr::kValRecentStyle, "file%d"},
    {shellstr::kMsgOleFailed,
     "OLE initialization failed.  Make sure the OLE libraries are the correct version."},
    {shellstr::kMsgOpenFailed, "Failed to open the database %s."},
    {shellstr::kMsgAddFailed, "Failed to add the database to the list of databases!"},
    {shellstr::kMsgSetCurrentFailed, "Failed to set the current reference record list!"},
    {shellstr::kMsgTooMany, "You must close an open database before you can open a new one!"},
    {shellstr::kMsgTypeOpen,
     "A database of this type is already open.  You must close it before you can open another one."},
    {shellstr::kMsgAlreadyOpen, "This database is already open!"},
    {shellstr::kAllDatabasesName, "All Databases"},
    {shellstr::kMsgCannotCreate, "The database %s\n cannot be created."},
    {shellstr::kCopyingPeriodicals, "Copying periodicals into database..."},
    {shellstr::kMsgNotFound, "Unable to find the specified database. The specified database either does not "
                             "exist or one or more database files is missing!"},
    {shellstr::kBarEdit, "Edit"},
    {shellstr::kBarGeneral, "General"},
    {shellstr::kBarFormat, "Format"},
    {shellstr::kDeleteDbTitle, "Delete Database"},
    {shellstr::kMsgDeleteAsk, "Delete \"%s\" database.  Are you sure?"},
    {shellstr::kMsgDeleteOpen, "Cannot delete a database that is currently open."},
    {shellstr::kMsgDeleteFailed, "Unable to delete \"%s\".  It may be in use by another application."},
    {shellstr::kMsgNeedExclusive,
     "Open the database with [Read-Write Exclusive] Access rights,  in order to make the conversion."},
    {shellstr::kMsgNoUpdater, "The WiseUpdt.exe cannot be found."},
    {shellstr::kMsgNoOstrel, "Unable to locate the executable neccessary to launch Ostrel.\nTo correct this "
                             "problem you will need to reinstall Vellicor."},
    {shellstr::kMsgSearchBusy, "Cannot perform this operation while an online search is processing."},
    {shellstr::kMsgNoSockets, "Windows sockets initialization failed - you will not have Internet access "
                              "during this program run."},
    {shellstr::kMsgUpgradeExists,
     "The database %s already exists and cannot be overwritten.  Please enter a new database name."},
    {shellstr::kMsgNotBuilt, "%s is not available in this version yet."},
    {shellstr::kMsgIndexMissing,
     "The index file of the database %s is missing (%s).\n\nIts references are still in the data file. "
     "Rebuild the database now? The rebuild makes the index again from the references."},
    {shellstr::kMsgOfferRebuild,
     "The database %s is damaged (error %i): its files do not agree with each other or cannot be read "
     "whole, so it cannot be shown as it is.\n\nRebuild the database now? The rebuild recovers every "
     "reference still in the data file and keeps a copy of anything it cannot read."},
    {shellstr::kMsgRebuildDone, "The rebuild of the database %s is finished: %ld reference(s) recovered."},
    {shellstr::kMsgRebuildFailed,
     "The rebuild of the database %s stopped with error %i. The database was not opened."},
    {shellstr::kErrDatabase, "Database Error (%i) has occurred while attempting to access this database."},
    {shellstr::kErrExclusive,
     " Error (%i) The database must be opened with Read-Write Exclusive access rights."},
    {shellstr::kErrNotVellicor, "The database you selected, is not internally a Vellicor Database"},
    {shellstr::kErrIntegrity,
     "Error (%i) the integrity of  this database has been seriously compromised.  \n\nTo regain access to "
     "this database :\n   a) Rebuild this database; or\n   b) Restore a current backup of the database."},
    {shellstr::kErrDiskSpace, "Error (%i) not enough disk space to save this change to disk"},
    {shellstr::kErrFileAtLimit,
     "Error (%i) the database file has reached its largest size, 4 GB; start a new database for further "
     "references. The database is whole: the change was not saved, and nothing stored before it was lost."},
    {shellstr::kErrRebuildAtLimit, "Error (%i) the database cannot be rebuilt: its file has reached its "
                                   "largest size, 4 GB, and the rebuilt "
                                   "file would not fit either. Start a new database for further references."},
    {shellstr::kErrRebuildDiskFull,
     "Error (%i) the database cannot be rebuilt: there is not enough disk space for the rebuilt copy. Free "
     "some disk space, then rebuild again."},
    {shellstr::kErrRebuild,
     "Error (%i) an attempt has been made to rebuild this database and the rebuild process did not run to "
     "completion.  To regain access to this database : a) rebuild this database to completion; or b)  "
     "restore a current backup of the database."},
    {shellstr::kErrOldFormat,
     "Database Error (%i) has occurred while attempting to read this version 6/7 database."},
    {shellstr::kErrMulti,
     "Error (%i) occurred attempting  to search across  or to access multiple database."},
    {shellstr::kTplRefList, "\nReference Listt\nRefList\n\n\nZorl.RefList\nRefList\nRefList\nVellicor Files"},
    {shellstr::kTplRefEdit, "\nReference Edit\nVellicorRefEdit\n\n\nVellicor.RefEdit\nVellicor "
                            "RefEdit\nVellicor RefEdit\nVellicor Files"},
    {shellstr::kTplBrowser,
     "\nBrowser\nBrowser\n\n\nVellicor.Browser\nVellicor Browser\nVellicor Browser\nVellicor Files"},
    {shellstr::kTplRetrieve,
     "\nRetrieve\nRetrieve\n\n\nRetrieve.Document\nRetrieve Document\nRETR\nRETR Files"},
    {shellstr::kTplOutputStyle,
     "\nStyle\nStyle\nOutput Style Files (*.os)\n.os\nStyle.Document\nStyle Document\nSTYL\nSTYL Files"},
};

} // namespace

// Fills the same table that ApplyButtonLooks and RegisterToolBarTexts use for tool-bar prompts, so
// the ids here and the command ids share one number space. If a button's command had the id of a
// section name, RegisterToolBarTexts would find a text without a newline, such as "General", and
// put the button's prompt in its place; settings would then be looked for under the prompt. Check
// new ids against the command ids too. No result is returned, so a caller learns nothing about
// single rows.
void LoadShellStrings() {
    // Bound as a reference because the rows must land in the one shared table. A copy would be
    // filled and then dropped on return, and later lookups would find none of these texts.
    CStringTable &table = CStringTable::Instance();
    // Each row is added without first asking whether its id has a text, unlike ApplyButtonLooks,
    // which keeps one that is there. Just the rows of kStrings are loaded: an id declared in the
    // header with no row here still compiles, but it gets no text from this loop, so a new id
    // needs both.
    for (const Entry &e : kStrings)
        table.Add(e.id, e.text);
}
