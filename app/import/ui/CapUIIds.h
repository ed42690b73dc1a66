// Numbers of the import windows: dialog templates, control ids, the settings names of
// section "Capture" and "ReferenceEdit" (loaded by id through the settings store), and
// the texts the import windows show. One home for every number of this folder.
#pragma once

namespace capui {

// ---- dialog templates ----
enum : unsigned {
    kDlgCapture = 6000,      // "Import Text File"
    kDlgFilterProps = 6002,  // "Filter Properties"
    kDlgEditFilter,          // "Filter"
    kDlgPrevCapture = 6010,  // clear or append
    kDlgCannotAppend = 6020, // clear instead of append
    kDlgDupDbError = 118,    // duplicates database unusable
    kDlgViewTextFile = 122,  // "View Text File"
    kDlgSelectDefaultDb,     // "Select Default Database"
};

// ---- controls of the import dialog ----
enum : unsigned {
    kIdOptions = 1000,
    kIdDatabase = 1004,
    kIdFilter,
    kIdDatabaseBrowse,
    kIdFilterBrowse,
    kIdTextBrowse,
    kIdProgress = 1013,
    kIdDatabaseLabel,
    kIdFilterLabel,
    kIdTextLabel,
    kIdRunCancel = 1018,
    kIdRangeFrom = 1030,
    kIdRangeTo,
    kIdRangeToLabel,
    kIdRangeAll = 1037,
    kIdRangeSome,
    kIdTextFile,
    kIdYesToAll = 1041,
    kIdNo,
    kIdRefText = 1044,
    kIdYes,
    kIdStatus = 1049,
    kIdEditFilter = 1073,
    kIdKeyword1 = 1113,
    kIdKeyword2,
    kIdKeyword3,
    kIdFontButton = 1123,
    kIdGreekButton,
    kIdSymbolButton,
    kIdKeywordGroup,
    kIdKeyword4,
    kIdKeyword5,
    kIdViewText = 1130,
    kIdRangeGroup,
    kIdReprint,
    kIdReprintGroup = 1134,
    kIdReprintLabel,
    kIdDateLabel,
    kIdDate = 1139,
    kIdHelp = 57670,
};
inline constexpr unsigned kKeywordIds[5] = {kIdKeyword1, kIdKeyword2, kIdKeyword3, kIdKeyword4, kIdKeyword5};

// ---- controls of the small dialogs ----
enum : unsigned {
    kIdAppend = 1040,        // dialog 6010
    kIdPrevText = 1103,      // dialog 6010
    kIdDoNotImport = 1111,   // dialog 118
    kIdDupDbText,            // dialog 118
    kIdViewerText = 1138,    // dialog 122
    kIdDefaultDbList = 1140, // dialog 123
    // Filter definition dialog 6003 and properties 6002.
    kIdDataSource = 1053,
    kIdIncludeAll = 1055,
    kIdExcludeAll,
    kIdRefType = 1058,
    kIdTagGrid = 1062,
    kIdProperties = 1079,
    kIdSaveAs = 1101,
    kIdAdvanced = 57671,
    kIdPropDescription = 1080,
    kIdPropAccess,
    kIdPropCreatedBy,
    kIdPropCreatedDate,
    kIdPropCreatedPlatform,
    kIdPropCreatedVersion,
    kIdPropModifiedBy,
    kIdPropModifiedDate,
    kIdPropModifiedPlatform,
    kIdPropModifiedVersion,
    kIdPropService = 1093,
    kIdPropFileName = 1102,
};

// ---- settings names (section "Capture" 514, "ReferenceEdit" 512) ----
enum : unsigned {
    kValDatabase = 6100,     // "VlDatabase"
    kValSelectedFilter,      // "SelectedDefinition"
    kValFilterHistory,       // "Definition1".."Definition10"
    kValSelectedText = 6112, // "SelectedTextFile"
    kValTextHistory,         // "TextFile1".."TextFile10"
    kValRange = 6123,
    kValRangeFrom,
    kValRangeTo,
    kValKeyword1 = 6127, // .. 6131
    kValReprint = 6133,
    kValRequestDay,
    kValRequestMonth,
    kValRequestYear,
    kValPreviousCapture = 13027,
    kValConfirmImport = 13031,
    kValDuplicateReference = 13044,
    kValDuplicateDatabase,
    kValScanKeywords = 13060,
    kValCheckDupRef,
    kValDupOwnDbOnly,
    kValRefIdMode,
    kValSortKeywords,
    kSecUserInfo = 528, // "Vellicor 12.0 User Info"
    kValUserName,       // "User Name"
};

// ---- texts ----
enum : unsigned {
    kTxtImportCaption = 6000,
    kTxtTruncated = 6003,
    kTxtFilterFilter = 6007,
    kTxtAllFilesFilter,
    kTxtTextFilter = 6010,
    kTxtContinue,
    kTxtSureCancel,
    kTxtSaveLog = 6014,
    kTxtSelectFilter = 6017,
    kTxtSelectText,
    kTxtSaveLogAs,
    kTxtDbAccessError = 6025,
    kTxtInvalidRange = 6036,
    kTxtImportingRef = 6039,
    kTxtLoadingRef,
    kTxtConfirmRef,
    kTxtSource = 6050,
    kTxtNone,
    kTxtColInclude = 6055,
    kTxtColTag,
    kTxtColDest,
    kTxtSaveChanges,
    kTxtAdvancedOnly,
    kTxtNoSourceHere,
    kTxtReadOnlyDbs = 6062,
    kTxtNoFilterDbs,
    kTxtNoFilterTypes,
    kTxtReadWrite,
    kTxtMacintosh,
    kTxtPrevNoAppend = 6073,
    kTxtNoTextFile = 6077,
    kTxtNoneGiven = 6080,
    kTxtDefaultMark,
    kTxtCommonTags,
    kTxtNoEditor = 6222,
    // Automation exceptions.
    kTxtDialogOpen = 1175,
    kTxtExportCanceled,
};

} // namespace capui
