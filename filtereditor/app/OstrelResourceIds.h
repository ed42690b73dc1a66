// The numbers of the filter editor's menus, document templates, dialog templates
// and their controls, by window. A control number is unique within its template only:
// pages that share a template's layout share its numbers (Edit, New, Delete).
#pragma once

#include "ui_types.h"

// The editor's windows: menus, document templates, the filter view's pages and panes.
enum OstrelAppId : UINT {
    kMenuMain = 128,        // the main window's menu while no filter window is open
    kTplFilterApp = 129,    // filter document, child frame, filter view
    kTplDatabaseView = 131, // database view of a filter document
    kDlgDatabasesPage = 2001,
    kDlgRefTypesPage = 2002,
    kDlgTagsPage = 2003,
    kDlgCommonTagsPage = 2004,
    kCtlGrid = 2100,
    kCtlCommonEntriesGrid = 1070,
    kCtlCommonEntriesLabel = 1139,
    kCtlPageEdit = 1009,
    kCtlPageNew = 1010,
    kCtlPageDelete = 1011,
    kCtlPageCopy = 1012,
    kCtlPageSetDefault = 1013,
    kCtlReturnToDatabases = 1067,
    kCtlPreview = 1068,
    kPaneModified = 141,
    kPaneAccess = 142,
};

// The filter sheet's format, text-style and properties pages.
enum FilterPageId : UINT {
    kDlgFormatPage = 134,
    kDlgTextStylePage = 160,
    kDlgPropertiesPage = 108,
    kCtlSeparatorType = 1013,
    kCtlSeparatorLabel = 1014,
    kCtlSeparator = 1015,
    kCtlSeparatorButton = 1016,
    kCtlBrowseTags = 1017,
    kCtlBlankLabel = 1018,
    kCtlBlankLines = 1019,
    kCtlTagFormat = 1020,
    kCtlTagFormatButton = 1021,
    kCtlContainsAnsi = 1022,
    kCtlFirstStyleEdit = 1023, // style s (0..4): start 1023 + 4s, stop + 2; buttons + 1
    kCtlServiceName = 1043,
    kCtlDescription = 1044,
    kCtlFileName = 1045,
    kCtlCreatedBy = 1046,
    kCtlModifiedBy = 1049,
    kCtlFileAccess = 1138,
};

// The tag editor's pages.
enum TagEditId : UINT {
    kDlgTagPage = 115,
    kDlgReplacePage = 116,
    kDlgSourcePage = 148,
    kCtlListGrid = 1008,
    kCtlEditButton = 1009,
    kCtlNewButton = 1010,
    kCtlDeleteButton = 1011,
    kCtlTagLabel = 1084,
    kCtlTag = 1085,
    kCtlDestination = 1087,
    kCtlParseMethod = 1088,
    kCtlEndsBefore = 1089,
    kCtlEndsAfter = 1091,
    kCtlRemoveTag = 1093,
    kCtlCaseLabel = 1095,
    kCtlCase = 1096,
    kCtlSourceNote = 1097,
    kCtlSynonymLabel = 1098,
    kCtlSynonym = 1099,
    kCtlReprintLabel = 1100,
    kCtlReprint = 1101,
    kCtlOptionLabel1 = 1102, // option row k (0..4): label 1102 + 3k, edit + 1, button + 2
    kCtlForward = 1118,
    kCtlBackward = 1119,
    kCtlAllOccurrences = 1121,
    kCtlNumber = 1122,
    kCtlCount = 1123,
    kCtlNotFoundGroup = 1124,
    kCtlNotFoundFirst = 1125,
    kCtlNotFoundSecond = 1126,
    kCtlInOrder = 1127,
    kCtlTagPreview = 1128,
};

// The small dialogs: confirmation, tag browser and the three copy dialogs.
enum OstrelDialogId : UINT {
    kDlgConfirm = 133,
    kDlgBrowseTag = 147,
    kDlgCopyDatabase = 168,
    kDlgCopyTag = 169,
    kDlgCopyRefType = 170,
    kCtlConfirmText = 1004,
    kCtlYesToAll = 1005,
    kCtlBrowseList = 1003,
    kCtlCopyAll = 1145,
    kCtlCopyDbSource = 1144,
    kCtlCopyDbTarget = 1146,
    kCtlCopyDbDocuments = 1147,
    kCtlCopyTree = 1163,
    kCtlCopyRefTypeTarget = 1165,
    kCtlCopyRefTypeSource = 1166,
    kCtlCopyTagCommon = 1149,
    kCtlCopyTagRefType = 1150,
    kCtlCopyTagRefTypes = 1151,
    kCtlCopyTagSource = 1152,
    kCtlCopyTagTarget = 1153,
};

// The new-filter wizard's pages.
enum NewFilterWizardId : UINT {
    kDlgWizardFile = 121,
    kDlgWizardName = 122,
    kDlgWizardAnsi = 123,
    kDlgWizardSeparator = 162,
    kDlgWizardTagFormat = 163,
    kCtlWizardFile = 1129,
    kCtlWizardBrowse = 1017,
    kCtlWizardName = 1043,
    kCtlWizardDescription = 1044,
    kCtlWizardYes = 1130,
    kCtlWizardNo = 1131,
    kCtlWizardBlankLines = 1132,
    kCtlWizardTag = 1133,
    kCtlWizardMarker = 1134,
    kCtlWizardAtStart = 1135,
    kCtlWizardAtEnd = 1136,
    kCtlWizardBlankLabel = 1018,
    kCtlWizardBlankCount = 1019,
    kCtlWizardMarkerLabel = 1014,
    kCtlWizardMarkerText = 1015,
    kCtlWizardInsert = 1007,
    kCtlWizardPositionGroup = 1140,
    kCtlWizardFormatLabel = 1137,
    kCtlWizardFormat = 1020,
};

// The about box.
enum OstrelAboutId : UINT {
    kDlgAbout = 1107,
    kCtlAboutCode = 1002,
    kCtlAboutTitle = 1170,
    kCtlAboutNotice = 1171,
};

// The print preview's buttons.
enum OstrelPreviewId : UINT {
    kCtlPreviewPrint = 3001,
    kCtlPreviewNext = 3002,
    kCtlPreviewPrev = 3003,
    kCtlPreviewClose = 3004,
    kCtlPreviewPageText = 3005,
};

// The grids' cell controls: the editor of filter texts, and the drop-down lists of
// destination fields and reference types.
enum OstrelGridId : UINT {
    kCtlHiddenCharEdit = 150,
    kCtlFieldList = 151,
    kCtlRefTypeList = 152,
};
