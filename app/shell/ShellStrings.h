// The shell's string resources: section and value names of the settings, the messages
// of start-up, opening and the application commands, and the document strings of the
// five templates. LoadShellStrings puts them in the process-wide string table.
//
// Contract: call LoadShellStrings once on the user-interface thread before the settings
// store or any window reads a text (start-up does it first; tests call it in SetUp).
// Calling it again is harmless. Ids are fixed: stored settings and callers name them.
#pragma once

namespace shellstr {

// Product and application title.
inline constexpr unsigned kCompanyKey = 500;  // "Orvid Kestrelwood"
inline constexpr unsigned kAppTitle = 0xE000; // "Vellicor 12.0"
inline constexpr unsigned kMainFrameTitle = 128;

// Sections.
enum : unsigned {
    kSecGeneral = 505,
    kSecReferenceList,
    kSecTermManager,
    kSecRetrieval,
    kSecDesktop = 510,
    kSecReferenceEdit = 512,
    kSecCapture = 514,
    kSecDuplicateCheck,
    kSecListImported,
    kSecListRetrieved,
    kSecListDatabase,
    kSecListDuplicated,
    kSecClipboard = 521,
    kSecBibliography = 527,
    kSecSpell = 545,
    kSecInternetSearch = 553,
    kSecZ3950,
    kSecDatabaseDefaults = 558,
    kSecPenroost = 572,
    // The settings key itself (the empty section).
    kSecTop = 13590,
    kSecPluginsSoap = 3, // "Plugins\SOAP"
};

// Values.
enum : unsigned {
    kValVersion = 503,
    kValVersionText, // "12"
    kValWindowInfo = 509,
    kValBarsInfo = 511,
    kValBarPlace = 13536, // "Bar%dPlace": where a tool bar stands
    kValRefViewStyle = 539,
    kValRefViewEditable,
    kValViewFieldNumber = 552,
    kValViewStatusBar = 557,
    kValVellicorConfig = 578,
    kValOpenDBPath = 1107, // "OpenDB%dPath"
    kValLastDbDestination = 2205,
    kValAllFieldsStyle = 13047, // "Allflds.os"
    kValClipRefStyle = 13051,   // "ClipRef.OS"
    kValRefOSFileName,
    kValPublishedDB = 4,         // "Published DB"
    kValBatchScanFields = 14655, // "BatchKeywordScanFields"
    kValExportFileName = 14670,  // "ExportFileName"
    kValExportFormat,            // "ExportOutputFormat"
    kValExportReferences,        // "ExportReferenceOption"
    // Values with ids of this program's own.
    kValUserPath = 13501,
    kValDisplayFontFace,
    kValDisplayFontSize,
    kValApplicationPath,
    kValTextSortType,
    kValLanguageSortID,
    kValSortFld0,            // 13507..13512: SortFld0, SortAscend0, ...
    kValCacheSizeMB = 13537, // "CacheSizeMB": the native databases' cache budget
    kValUserLexPath = 13513,
    kValUserLexFiles,
    kValDynaLink, // "BrowserDynaLinkEnabled"
    kValMainLexFiles,
    kValMainLexPath,
    kValContentFolder, // "CFDIR"
    kSecRecentFiles,   // "Recent File List"
    kSecRecentStyles,  // "Recent Styles"
    kValRecentFile,    // "File%d"
    kValRecentStyle,   // "file%d"
};

// Messages.
enum : unsigned {
    kMsgOleFailed = 100,
    kMsgOpenFailed = 1100,
    kMsgAddFailed,
    kMsgSetCurrentFailed,
    kMsgTooMany = 1104,
    kMsgTypeOpen,
    kMsgAlreadyOpen,
    kAllDatabasesName = 1109,
    kMsgCannotCreate,
    kMsgNotFound,
    kCopyingPeriodicals = 14516, // progress caption of a periodical copy
    kBarEdit = 1138,
    kBarGeneral,
    kBarFormat,
    kDeleteDbTitle = 1167,
    kMsgDeleteAsk,
    kMsgDeleteOpen,
    kMsgDeleteFailed,
    kMsgNeedExclusive = 1221,
    kMsgNoUpdater = 1235,
    kMsgNoOstrel = 6222,
    kMsgSearchBusy = 10166,
    kMsgNoSockets = 12901,
    kMsgUpgradeExists = 14509,
    kMsgNotBuilt = 13530,      // "%s is not available in this version yet."
    kMsgIndexMissing,          // the index file is missing: rebuild?
    kMsgOfferRebuild,          // the files are damaged: rebuild?
    kMsgRebuildDone,           // references recovered
    kMsgRebuildFailed = 13535, // the rebuild stopped
};

// Engine error texts.
enum : unsigned {
    kErrDatabase = 11000,
    kErrExclusive = 11012,
    kErrNotVellicor,
    kErrIntegrity,
    kErrDiskSpace = 12035,
    kErrRebuild = 12038,
    kErrFileAtLimit = 12052,    // a file at its largest size, 4 GB
    kErrRebuildAtLimit = 12209, // a rebuild that would not fit the size
    kErrRebuildDiskFull,        // a rebuild without disk space
    kErrOldFormat = 12500,
    kErrMulti = 12900,
};

// Document templates.
enum : unsigned {
    kTplRefEdit = 136,
    kTplBrowser,
    kTplRetrieve,
    kTplRefList = 140,
    kTplOutputStyle,
};

} // namespace shellstr

// Adds every text above to CStringTable::Instance().
void LoadShellStrings();
