// The numbers of the filter editor's menus, document templates, dialog templates
// and their controls, by window. A control number is unique within its template only:
// pages that share a template's layout share its numbers (Edit, New, Delete).
#pragma once

#include "ui_types.h"

// The editor's windows: menus, document templates, the filter view's pages and panes.
enum OstrelAppId : UINT {
    kMenuMain = 128,        // the main window's menu while no filter window is open
    kTplFilterApp,          // filter document, child frame, filter view
    kTplDatabaseView = 131, // database view of a filter document
    kDlgDatabasesPage = 2001,
    kDlgRefTypesPage,
    kDlgTagsPage,
    kDlgCommonTagsPage,
    kCtlGrid = 2100,
    kCtlCommonEntriesGrid = 1070,
    kCtlCommonEntriesLabel = 1139,
    kCtlPageEdit = 1009,
    kCtlPageNew,
    kCtlPageDelete,
    kCtlPageCopy,
    kCtlPageSetDefault,
    kCtlReturnToDatabases = 1067,
    kCtlPreview,
    kPaneModified = 141,
    kPaneAccess,
};

// The filter sheet's format, text-style and properties pages.
enum FilterPageId : UINT {
    kDlgFormatPage = 134,
    kDlgTextStylePage = 160,
    kDlgPropertiesPage = 108,
    kCtlSeparatorType = 1013,
    kCtlSeparatorLabel,
    kCtlSeparator,
    kCtlSeparatorButton,
    kCtlBrowseTags,
    kCtlBlankLabel,
    kCtlBlankLines,
    kCtlTagFormat,
    kCtlTagFormatButton,
    kCtlContainsAnsi,
    kCtlFirstStyleEdit, // style s (0..4): start 1023 + 4s, stop + 2; buttons + 1
    kCtlServiceName = 1043,
    kCtlDescription,
    kCtlFileName,
    kCtlCreatedBy,
    kCtlModifiedBy = 1049,
    kCtlFileAccess = 1138,
};

// The tag editor's pages.
enum TagEditId : UINT {
    kDlgTagPage = 115,
    kDlgReplacePage,
    kDlgSourcePage = 148,
    kCtlListGrid = 1008,
    kCtlEditButton,
    kCtlNewButton,
    kCtlDeleteButton,
    kCtlTagLabel = 1084,
    kCtlTag,
    kCtlDestination = 1087,
    kCtlParseMethod,
    kCtlEndsBefore,
    kCtlEndsAfter = 1091,
    kCtlRemoveTag = 1093,
    kCtlCaseLabel = 1095,
    kCtlCase,
    kCtlSourceNote,
    kCtlSynonymLabel,
    kCtlSynonym,
    kCtlReprintLabel,
    kCtlReprint,
    kCtlOptionLabel1, // option row k (0..4): label 1102 + 3k, edit + 1, button + 2
    kCtlForward = 1118,
    kCtlBackward,
    kCtlAllOccurrences = 1121,
    kCtlNumber,
    kCtlCount,
    kCtlNotFoundGroup,
    kCtlNotFoundFirst,
    kCtlNotFoundSecond,
    kCtlInOrder,
    kCtlTagPreview,
};

// The small dialogs: confirmation, tag browser and the three copy dialogs.
enum OstrelDialogId : UINT {
    kDlgConfirm = 133,
    kDlgBrowseTag = 147,
    kDlgCopyDatabase = 168,
    kDlgCopyTag,
    kDlgCopyRefType,
    kCtlConfirmText = 1004,
    kCtlYesToAll,
    kCtlBrowseList = 1003,
    kCtlCopyAll = 1145,
    kCtlCopyDbSource = 1144,
    kCtlCopyDbTarget = 1146,
    kCtlCopyDbDocuments,
    kCtlCopyTree = 1163,
    kCtlCopyRefTypeTarget = 1165,
    kCtlCopyRefTypeSource,
    kCtlCopyTagCommon = 1149,
    kCtlCopyTagRefType,
    kCtlCopyTagRefTypes,
    kCtlCopyTagSource,
    kCtlCopyTagTarget,
};

// The new-filter wizard's pages.
enum NewFilterWizardId : UINT {
    kDlgWizardFile = 121,
    kDlgWizardName,
    kDlgWizardAnsi,
    kDlgWizardSeparator = 162,
    kDlgWizardTagFormat,
    kCtlWizardFile = 1129,
    kCtlWizardBrowse = 1017,
    kCtlWizardName = 1043,
    kCtlWizardDescription,
    kCtlWizardYes = 1130,
    kCtlWizardNo,
    kCtlWizardBlankLines,
    kCtlWizardTag,
    kCtlWizardMarker,
    kCtlWizardAtStart,
    kCtlWizardAtEnd,
    kCtlWizardBlankLabel = 1018,
    kCtlWizardBlankCount,
    kCtlWizardMarkerLabel = 1014,
    kCtlWizardMarkerText,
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
    kCtlAboutNotice,
};

// The print preview's buttons.
enum OstrelPreviewId : UINT {
    kCtlPreviewPrint = 3001,
    kCtlPreviewNext,
    kCtlPreviewPrev,
    kCtlPreviewClose,
    kCtlPreviewPageText,
};

// The grids' cell controls: the editor of filter texts, and the drop-down lists of
// destination fields and reference types.
enum OstrelGridId : UINT {
    kCtlHiddenCharEdit = 150,
    kCtlFieldList,
    kCtlRefTypeList,
};
