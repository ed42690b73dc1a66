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
inline constexpr unsigned kSecGeneral = 505;
inline constexpr unsigned kSecReferenceList = 506;
inline constexpr unsigned kSecTermManager = 507;
inline constexpr unsigned kSecRetrieval = 508;
inline constexpr unsigned kSecDesktop = 510;
inline constexpr unsigned kSecReferenceEdit = 512;
inline constexpr unsigned kSecCapture = 514;
inline constexpr unsigned kSecDuplicateCheck = 515;
inline constexpr unsigned kSecListImported = 516;
inline constexpr unsigned kSecListRetrieved = 517;
inline constexpr unsigned kSecListDatabase = 518;
inline constexpr unsigned kSecListDuplicated = 519;
inline constexpr unsigned kSecClipboard = 521;
inline constexpr unsigned kSecBibliography = 527;
inline constexpr unsigned kSecSpell = 545;
inline constexpr unsigned kSecInternetSearch = 553;
inline constexpr unsigned kSecZ3950 = 554;
inline constexpr unsigned kSecDatabaseDefaults = 558;
inline constexpr unsigned kSecPenroost = 572;
// The settings key itself (the empty section).
inline constexpr unsigned kSecTop = 13590;
inline constexpr unsigned kSecPluginsSoap = 3; // "Plugins\SOAP"

// Values.
inline constexpr unsigned kValVersion = 503;
inline constexpr unsigned kValVersionText = 504; // "12"
inline constexpr unsigned kValWindowInfo = 509;
inline constexpr unsigned kValBarsInfo = 511;
inline constexpr unsigned kValBarPlace = 13536; // "Bar%dPlace": where a tool bar stands
inline constexpr unsigned kValRefViewStyle = 539;
inline constexpr unsigned kValRefViewEditable = 540;
inline constexpr unsigned kValViewFieldNumber = 552;
inline constexpr unsigned kValViewStatusBar = 557;
inline constexpr unsigned kValVellicorConfig = 578;
inline constexpr unsigned kValOpenDBPath = 1107; // "OpenDB%dPath"
inline constexpr unsigned kValLastDbDestination = 2205;
inline constexpr unsigned kValAllFieldsStyle = 13047; // "Allflds.os"
inline constexpr unsigned kValClipRefStyle = 13051;   // "ClipRef.OS"
inline constexpr unsigned kValRefOSFileName = 13052;
inline constexpr unsigned kValPublishedDB = 4;          // "Published DB"
inline constexpr unsigned kValBatchScanFields = 14655;  // "BatchKeywordScanFields"
inline constexpr unsigned kValExportFileName = 14670;   // "ExportFileName"
inline constexpr unsigned kValExportFormat = 14671;     // "ExportOutputFormat"
inline constexpr unsigned kValExportReferences = 14672; // "ExportReferenceOption"
// Values with ids of this program's own.
inline constexpr unsigned kValUserPath = 13501;
inline constexpr unsigned kValDisplayFontFace = 13502;
inline constexpr unsigned kValDisplayFontSize = 13503;
inline constexpr unsigned kValApplicationPath = 13504;
inline constexpr unsigned kValTextSortType = 13505;
inline constexpr unsigned kValLanguageSortID = 13506;
inline constexpr unsigned kValSortFld0 = 13507;    // 13507..13512: SortFld0, SortAscend0, ...
inline constexpr unsigned kValCacheSizeMB = 13537; // "CacheSizeMB": the native databases' cache budget
inline constexpr unsigned kValUserLexPath = 13513;
inline constexpr unsigned kValUserLexFiles = 13514;
inline constexpr unsigned kValDynaLink = 13515; // "BrowserDynaLinkEnabled"
inline constexpr unsigned kValMainLexFiles = 13516;
inline constexpr unsigned kValMainLexPath = 13517;
inline constexpr unsigned kValContentFolder = 13518; // "CFDIR"
inline constexpr unsigned kSecRecentFiles = 13519;   // "Recent File List"
inline constexpr unsigned kSecRecentStyles = 13520;  // "Recent Styles"
inline constexpr unsigned kValRecentFile = 13521;    // "File%d"
inline constexpr unsigned kValRecentStyle = 13522;   // "file%d"

// Messages.
inline constexpr unsigned kMsgOleFailed = 100;
inline constexpr unsigned kMsgOpenFailed = 1100;
inline constexpr unsigned kMsgAddFailed = 1101;
inline constexpr unsigned kMsgSetCurrentFailed = 1102;
inline constexpr unsigned kMsgTooMany = 1104;
inline constexpr unsigned kMsgTypeOpen = 1105;
inline constexpr unsigned kMsgAlreadyOpen = 1106;
inline constexpr unsigned kAllDatabasesName = 1109;
inline constexpr unsigned kMsgCannotCreate = 1110;
inline constexpr unsigned kMsgNotFound = 1111;
inline constexpr unsigned kCopyingPeriodicals = 14516; // progress caption of a periodical copy
inline constexpr unsigned kBarEdit = 1138;
inline constexpr unsigned kBarGeneral = 1139;
inline constexpr unsigned kBarFormat = 1140;
inline constexpr unsigned kDeleteDbTitle = 1167;
inline constexpr unsigned kMsgDeleteAsk = 1168;
inline constexpr unsigned kMsgDeleteOpen = 1169;
inline constexpr unsigned kMsgDeleteFailed = 1170;
inline constexpr unsigned kMsgNeedExclusive = 1221;
inline constexpr unsigned kMsgNoUpdater = 1235;
inline constexpr unsigned kMsgNoOstrel = 6222;
inline constexpr unsigned kMsgSearchBusy = 10166;
inline constexpr unsigned kMsgNoSockets = 12901;
inline constexpr unsigned kMsgUpgradeExists = 14509;
inline constexpr unsigned kMsgNotBuilt = 13530;      // "%s is not available in this version yet."
inline constexpr unsigned kMsgIndexMissing = 13531;  // the index file is missing: rebuild?
inline constexpr unsigned kMsgOfferRebuild = 13532;  // the files are damaged: rebuild?
inline constexpr unsigned kMsgRebuildDone = 13533;   // references recovered
inline constexpr unsigned kMsgRebuildFailed = 13535; // the rebuild stopped

// Engine error texts.
inline constexpr unsigned kErrDatabase = 11000;
inline constexpr unsigned kErrExclusive = 11012;
inline constexpr unsigned kErrNotVellicor = 11013;
inline constexpr unsigned kErrIntegrity = 11014;
inline constexpr unsigned kErrDiskSpace = 12035;
inline constexpr unsigned kErrRebuild = 12038;
inline constexpr unsigned kErrFileAtLimit = 12052;     // a file at its largest size, 4 GB
inline constexpr unsigned kErrRebuildAtLimit = 12209;  // a rebuild that would not fit the size
inline constexpr unsigned kErrRebuildDiskFull = 12210; // a rebuild without disk space
inline constexpr unsigned kErrOldFormat = 12500;
inline constexpr unsigned kErrMulti = 12900;

// Document templates.
inline constexpr unsigned kTplRefEdit = 136;
inline constexpr unsigned kTplBrowser = 137;
inline constexpr unsigned kTplRetrieve = 138;
inline constexpr unsigned kTplRefList = 140;
inline constexpr unsigned kTplOutputStyle = 141;

} // namespace shellstr

// Adds every text above to CStringTable::Instance().
void LoadShellStrings();
