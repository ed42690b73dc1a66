// Numbers of the import windows: dialog templates, control ids, the settings names of
// section "Capture" and "ReferenceEdit" (loaded by id through the settings store), and
// the texts the import windows show. One home for every number of this folder.
#pragma once

namespace capui {

// ---- dialog templates ----
inline constexpr unsigned kDlgCapture = 6000;        // "Import Text File"
inline constexpr unsigned kDlgFilterProps = 6002;    // "Filter Properties"
inline constexpr unsigned kDlgEditFilter = 6003;     // "Filter"
inline constexpr unsigned kDlgPrevCapture = 6010;    // clear or append
inline constexpr unsigned kDlgCannotAppend = 6020;   // clear instead of append
inline constexpr unsigned kDlgDupDbError = 118;      // duplicates database unusable
inline constexpr unsigned kDlgViewTextFile = 122;    // "View Text File"
inline constexpr unsigned kDlgSelectDefaultDb = 123; // "Select Default Database"

// ---- controls of the import dialog ----
inline constexpr unsigned kIdOptions = 1000;
inline constexpr unsigned kIdDatabase = 1004;
inline constexpr unsigned kIdFilter = 1005;
inline constexpr unsigned kIdDatabaseBrowse = 1006;
inline constexpr unsigned kIdFilterBrowse = 1007;
inline constexpr unsigned kIdTextBrowse = 1008;
inline constexpr unsigned kIdProgress = 1013;
inline constexpr unsigned kIdDatabaseLabel = 1014;
inline constexpr unsigned kIdFilterLabel = 1015;
inline constexpr unsigned kIdTextLabel = 1016;
inline constexpr unsigned kIdRunCancel = 1018;
inline constexpr unsigned kIdRangeFrom = 1030;
inline constexpr unsigned kIdRangeTo = 1031;
inline constexpr unsigned kIdRangeToLabel = 1032;
inline constexpr unsigned kIdRangeAll = 1037;
inline constexpr unsigned kIdRangeSome = 1038;
inline constexpr unsigned kIdTextFile = 1039;
inline constexpr unsigned kIdYesToAll = 1041;
inline constexpr unsigned kIdNo = 1042;
inline constexpr unsigned kIdRefText = 1044;
inline constexpr unsigned kIdYes = 1045;
inline constexpr unsigned kIdStatus = 1049;
inline constexpr unsigned kIdEditFilter = 1073;
inline constexpr unsigned kIdKeyword1 = 1113;
inline constexpr unsigned kIdKeyword2 = 1114;
inline constexpr unsigned kIdKeyword3 = 1115;
inline constexpr unsigned kIdFontButton = 1123;
inline constexpr unsigned kIdGreekButton = 1124;
inline constexpr unsigned kIdSymbolButton = 1125;
inline constexpr unsigned kIdKeywordGroup = 1126;
inline constexpr unsigned kIdKeyword4 = 1127;
inline constexpr unsigned kIdKeyword5 = 1128;
inline constexpr unsigned kIdViewText = 1130;
inline constexpr unsigned kIdRangeGroup = 1131;
inline constexpr unsigned kIdReprint = 1132;
inline constexpr unsigned kIdReprintGroup = 1134;
inline constexpr unsigned kIdReprintLabel = 1135;
inline constexpr unsigned kIdDateLabel = 1136;
inline constexpr unsigned kIdDate = 1139;
inline constexpr unsigned kIdHelp = 57670;
inline constexpr unsigned kKeywordIds[5] = {kIdKeyword1, kIdKeyword2, kIdKeyword3, kIdKeyword4, kIdKeyword5};

// ---- controls of the small dialogs ----
inline constexpr unsigned kIdAppend = 1040;        // dialog 6010
inline constexpr unsigned kIdPrevText = 1103;      // dialog 6010
inline constexpr unsigned kIdDoNotImport = 1111;   // dialog 118
inline constexpr unsigned kIdDupDbText = 1112;     // dialog 118
inline constexpr unsigned kIdViewerText = 1138;    // dialog 122
inline constexpr unsigned kIdDefaultDbList = 1140; // dialog 123
// Filter definition dialog 6003 and properties 6002.
inline constexpr unsigned kIdDataSource = 1053;
inline constexpr unsigned kIdIncludeAll = 1055;
inline constexpr unsigned kIdExcludeAll = 1056;
inline constexpr unsigned kIdRefType = 1058;
inline constexpr unsigned kIdTagGrid = 1062;
inline constexpr unsigned kIdProperties = 1079;
inline constexpr unsigned kIdSaveAs = 1101;
inline constexpr unsigned kIdAdvanced = 57671;
inline constexpr unsigned kIdPropDescription = 1080;
inline constexpr unsigned kIdPropAccess = 1081;
inline constexpr unsigned kIdPropCreatedBy = 1082;
inline constexpr unsigned kIdPropCreatedDate = 1083;
inline constexpr unsigned kIdPropCreatedPlatform = 1084;
inline constexpr unsigned kIdPropCreatedVersion = 1085;
inline constexpr unsigned kIdPropModifiedBy = 1086;
inline constexpr unsigned kIdPropModifiedDate = 1087;
inline constexpr unsigned kIdPropModifiedPlatform = 1088;
inline constexpr unsigned kIdPropModifiedVersion = 1089;
inline constexpr unsigned kIdPropService = 1093;
inline constexpr unsigned kIdPropFileName = 1102;

// ---- settings names (section "Capture" 514, "ReferenceEdit" 512) ----
inline constexpr unsigned kValDatabase = 6100;       // "VlDatabase"
inline constexpr unsigned kValSelectedFilter = 6101; // "SelectedDefinition"
inline constexpr unsigned kValFilterHistory = 6102;  // "Definition1".."Definition10"
inline constexpr unsigned kValSelectedText = 6112;   // "SelectedTextFile"
inline constexpr unsigned kValTextHistory = 6113;    // "TextFile1".."TextFile10"
inline constexpr unsigned kValRange = 6123;
inline constexpr unsigned kValRangeFrom = 6124;
inline constexpr unsigned kValRangeTo = 6125;
inline constexpr unsigned kValKeyword1 = 6127; // .. 6131
inline constexpr unsigned kValReprint = 6133;
inline constexpr unsigned kValRequestDay = 6134;
inline constexpr unsigned kValRequestMonth = 6135;
inline constexpr unsigned kValRequestYear = 6136;
inline constexpr unsigned kValPreviousCapture = 13027;
inline constexpr unsigned kValConfirmImport = 13031;
inline constexpr unsigned kValDuplicateReference = 13044;
inline constexpr unsigned kValDuplicateDatabase = 13045;
inline constexpr unsigned kValScanKeywords = 13060;
inline constexpr unsigned kValCheckDupRef = 13061;
inline constexpr unsigned kValDupOwnDbOnly = 13062;
inline constexpr unsigned kValRefIdMode = 13063;
inline constexpr unsigned kValSortKeywords = 13064;
inline constexpr unsigned kSecUserInfo = 528; // "Vellicor 12.0 User Info"
inline constexpr unsigned kValUserName = 529; // "User Name"

// ---- texts ----
inline constexpr unsigned kTxtImportCaption = 6000;
inline constexpr unsigned kTxtTruncated = 6003;
inline constexpr unsigned kTxtFilterFilter = 6007;
inline constexpr unsigned kTxtAllFilesFilter = 6008;
inline constexpr unsigned kTxtTextFilter = 6010;
inline constexpr unsigned kTxtContinue = 6011;
inline constexpr unsigned kTxtSureCancel = 6012;
inline constexpr unsigned kTxtSaveLog = 6014;
inline constexpr unsigned kTxtSelectFilter = 6017;
inline constexpr unsigned kTxtSelectText = 6018;
inline constexpr unsigned kTxtSaveLogAs = 6019;
inline constexpr unsigned kTxtDbAccessError = 6025;
inline constexpr unsigned kTxtInvalidRange = 6036;
inline constexpr unsigned kTxtImportingRef = 6039;
inline constexpr unsigned kTxtLoadingRef = 6040;
inline constexpr unsigned kTxtConfirmRef = 6041;
inline constexpr unsigned kTxtSource = 6050;
inline constexpr unsigned kTxtNone = 6051;
inline constexpr unsigned kTxtColInclude = 6055;
inline constexpr unsigned kTxtColTag = 6056;
inline constexpr unsigned kTxtColDest = 6057;
inline constexpr unsigned kTxtSaveChanges = 6058;
inline constexpr unsigned kTxtAdvancedOnly = 6059;
inline constexpr unsigned kTxtNoSourceHere = 6060;
inline constexpr unsigned kTxtReadOnlyDbs = 6062;
inline constexpr unsigned kTxtNoFilterDbs = 6063;
inline constexpr unsigned kTxtNoFilterTypes = 6064;
inline constexpr unsigned kTxtReadWrite = 6065;
inline constexpr unsigned kTxtMacintosh = 6066;
inline constexpr unsigned kTxtPrevNoAppend = 6073;
inline constexpr unsigned kTxtNoTextFile = 6077;
inline constexpr unsigned kTxtNoneGiven = 6080;
inline constexpr unsigned kTxtDefaultMark = 6081;
inline constexpr unsigned kTxtCommonTags = 6082;
inline constexpr unsigned kTxtNoEditor = 6222;
// Automation exceptions.
inline constexpr unsigned kTxtDialogOpen = 1175;
inline constexpr unsigned kTxtExportCanceled = 1176;

} // namespace capui
