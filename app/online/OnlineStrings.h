// The texts, settings names and message numbers of the online search sessions, in one
// place. Texts with "%s" or "%d" are filled with FillPlaceholders (OnlineText.h).
#pragma once

namespace online {

// Service names, as the retrieval window lists them.
inline constexpr const char *kServiceZ3950 = "Z39.50 sites";
inline constexpr const char *kServicePubMed = "PubMed";

// Window titles and captions.
inline constexpr const char *kTitleZ3950 = "Search of Z39.50 sites";
inline constexpr const char *kHostsCaption = "Hosts:  ";
inline constexpr const char *kStatusCaption = "Communication status";
inline constexpr const char *kTransferCaption = "Transfer status";
inline constexpr const char *kRangeCaption = "Internet Search Result";
inline constexpr const char *kLogCaption = "Internet Search Status Message Log";

// Messages.
inline constexpr const char *kMsgRetrieving = "Retrieving reference %d of %d";
inline constexpr const char *kMsgCaptureInit = "Could not initialize the capture module!";
inline constexpr const char *kMsgFoundReferences =
    "Vellicor found %d reference(s) matching your search parameters.";
inline constexpr const char *kMsgNoDocuments = "No documents retrieved for the specified search.";
inline constexpr const char *kMsgConfirmCancel = "Are you sure you want to cancel this search?";
inline constexpr const char *kMsgRetrieved = "Retrieved %d references";
inline constexpr const char *kMsgNoZ3950Database = "At least one  Z39.50 database must be selected to search";
inline constexpr const char *kMsgNoZ3950Host =
    "At least one Z39.50 host must be selected before a Z39.50 search can be entered (because the available "
    "fields depend on the selected Z39.50 hosts).";
inline constexpr const char *kMsgFilterMissing =
    "Can't find capture filter %s, required for host/database %s/%s.";
inline constexpr const char *kMsgNoSubparameters =
    "Subparameters not supported in Z39.50 searches; remove AND, OR, and NOT from Parameter field.";
inline constexpr const char *kMsgRangeOrder =
    "The \"From\" value must be smaller or equal to the \"Through\" value.";
inline constexpr const char *kMsgRangeBounds = "Please enter a number between 1 and %d.";
inline constexpr const char *kMsgNoSessionLog = "No online session log exists.";
inline constexpr const char *kMsgDisconnecting = "Disconnecting...";

// Message numbers the retrieval window and the sessions use.
inline constexpr unsigned kIdNoZ3950Host = 4280;

// Settings.
inline constexpr const char *kSecInternetSearch = "Internet Search";
inline constexpr const char *kValDisplayResult = "Display Internet Search Result";
inline constexpr const char *kValDisplayCount = "Number document to display";
inline constexpr const char *kSecReferenceEdit = "ReferenceEdit";
inline constexpr const char *kValRefIdMode = "Ref ID Mode";
inline constexpr const char *kSecZ3950 = "Z3950";
inline constexpr const char *kValShowHosts = "Show Hosts/DBs dialog at search";
inline constexpr const char *kValChosenDatabase = "_v0910_Host/Database%d";
inline constexpr int kMaxZ3950Choices = 255;

// The expected count that means "as many as the hosts send".
inline constexpr int kUnknownCount = 0x7FFFFFFF;

} // namespace online
