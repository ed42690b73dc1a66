// Numbers and texts of the retrieval window: its commands, grid columns, timer, the
// program's user messages it reacts to, and the messages it shows. One home for them, so
// that the document, the view, the frame and the tests name the same things.
#pragma once

#include "CommandIds.h"
#include "ui_types.h"

namespace retwin {

// Grid layout: rows 1..15 are the search lines; row 0 and column 0 are headers.
constexpr int kLines = 15;
constexpr unsigned kColConnector = 1, kColField = 2, kColParam = 3, kColResults = 4;

// The grid's context menu.
constexpr UINT kMenuGridContext = 144;

// Controls and bars of the frame and view.
constexpr UINT kDatabaseCombo = 4043;
constexpr UINT kStatusPane = 4013;
constexpr UINT kSearchToolBar = 4202;
constexpr UINT kHostsToolBar = 4283;
constexpr UINT kHostsLabel = 4284;
constexpr UINT kCtrlField = 4225;
constexpr UINT kCtrlConnector = 4226;
constexpr UINT kCtrlParam = 10000;
constexpr UINT kTimerProgress = 4014;
constexpr UINT kProgressPeriodMs = 100;

// The program's user messages the window reacts to.
enum : UINT {
    kMsgDatabaseChanged = 0x8065,
    kMsgDatabaseClosing = 0x8067,
    kMsgReferenceChanged = 0x806C,
    kMsgDefinitionsChanged,
    kMsgSettingsChanged1,
    kMsgSettingsChanged2,
    kMsgSettingsChanged3,
    kMsgOnlineSearchEnded = 0x8078,
};

// Connector texts and codes (1 AND, 2 OR, 3 NOT).
inline constexpr const char *kOr = "OR";
inline constexpr const char *kAnd = "AND";
inline constexpr const char *kNot = "NOT";

// Messages.
inline constexpr const char *kMsgIncomplete = "Incomplete parameter.";
inline constexpr const char *kMsgGridFull = "Parameter list is full! Delete a line before inserting another.";
inline constexpr const char *kMsgBadConnector = "\"%1\" is not a valid connector.";
inline constexpr const char *kMsgBadField = "\"%1\" is not a valid field name.";
inline constexpr const char *kMsgOnlineBusy =
    "Cannot perform this operation while an online search is processing.";
inline constexpr const char *kMsgCancelOnlineFirst =
    "You need to cancel the current online search before starting a new one";
inline constexpr const char *kMsgTooManyOpen =
    "You must close an open database before you can open a new one!";
inline constexpr const char *kMsgCannotCreate = "The database %s\n cannot be created.";
inline constexpr const char *kMsgServiceFailed = "%s initialization failed!";
inline constexpr const char *kMsgTooManyItems =
    "Too many items selected!\n\nOnly the first 49 items have been inserted.";
inline constexpr const char *kMsgCancelSearch = "Are you sure you want to cancel this process?";
inline constexpr const char *kMsgDeleteStrategy = "Delete search strategy \"%1\"?";
inline constexpr const char *kMsgOverwriteStrategy = "Overwrite existing \"%1\"?";
inline constexpr const char *kMsgStrategyNotSaved = "The search strategy \"%1\" could not be saved.";
inline constexpr const char *kMsgStrategyNotDeleted = "The search strategy \"%1\" could not be deleted.";
inline constexpr const char *kMsgStrategyNotLoaded = "The search strategy \"%1\" could not be read.";
inline constexpr const char *kMsgCustomEmpty =
    "You must enter information for every Custom Label and Shortcut field.";
inline constexpr const char *kMsgCustomDuplicate =
    "You must enter an unique Custom Label and Shortcut for every field.";

// Settings: section "Retrieval" and its values; the custom field sections.
inline constexpr const char *kSecRetrieval = "Retrieval";
inline constexpr const char *kValTypeList = "TypeList";
inline constexpr const char *kValDefaultSortOrder = "DefaultSortOrder";
inline constexpr const char *kValViewStatusBar = "View Status Bar";
inline constexpr const char *kSecCustom = "Retrieval\\Custom";
inline constexpr const char *kSecCustomField = "Retrieval\\Custom\\Field %d";
inline constexpr const char *kSecInternetSearch = "Internet Search";
inline constexpr const char *kValLastSearch = "Last Search";

} // namespace retwin
