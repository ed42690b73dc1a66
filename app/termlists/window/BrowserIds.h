// Ids, settings names and texts of the term browser window.
#pragma once

#include "CommandIds.h"
#include "ui_types.h"

namespace browser {

// Child windows.
constexpr UINT kToolBar = 3000;
constexpr UINT kTabControl = 3100;
constexpr UINT kSearchBox = 3304;
constexpr UINT kDatabaseCombo = 3322;
constexpr UINT kTermList = 3401;
constexpr UINT kSynonymList = 3402;

// Timers.
constexpr UINT kSettleTimer = 1;
// This id must differ from kSettleTimer: a timer set again under the same id on one window
// replaces the earlier one.
constexpr UINT kSearchTimer = 2;
// Each change in the search box starts this wait again, so letters typed 100 ms apart cause one
// search, 200 ms after the last.
constexpr UINT kSettleMs = 200;

// Settings (section "Term Manager").
constexpr const char *kSection = "Term Manager";
constexpr const char *kValBrowseWidth = "Browse Width";
constexpr const char *kValSynonymWidth = "Synonym Width";
// Holds the kind of the last shown list, not the position of its tab, because the row of tabs
// depends on the database.
constexpr const char *kValBrowseIndex = "Browse Index";
constexpr const char *kValDynaLink = "BrowserDynaLinkEnabled";
constexpr int kDefaultWidth = 190;

// Texts.
constexpr const char *kTitle = "Term Manager";
constexpr const char *kCaptionSynonyms = "Synonym Editing";
constexpr const char *kCaptionGlobalEdit = "Global Edit";
constexpr const char *kMsgSaveSynonyms = "Do you want to save your modified synonyms?";
// OnQuickRetrieval looks for the two characters "%s" and puts the search line there, so the text
// has to keep them.
constexpr const char *kMsgNoHits = "No references have been found for the retrieval:\n %s";
constexpr const char *kMsgNothingToPurge =
    "The %s index has no terms which are not currently in any references. ";
constexpr const char *kMsgNotEnoughRoom = "Not enough Room";
constexpr const char *kMsgCannotOpen = "File %s could not be opened!";
constexpr const char *kMsgWriting = "Writing %s to %s ...";
constexpr const char *kMsgDuplicateForm = "The journal  %s is assigned as more than one synonym.  You must "
                                          "remove all but one occurance of this journal before saving.";
constexpr const char *kMsgChooseOne =
    "Please select at least one journal synonym or press cancel to exit this operation.";

} // namespace browser
