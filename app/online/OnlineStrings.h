// The texts, settings names and message numbers of the online search sessions, in one
// place. Texts with "%s" or "%d" are filled with FillPlaceholders (OnlineText.h).
#pragma once

namespace online {

// Service names, as the retrieval window lists them.
inline constexpr const char *kServiceZ3950 = "Z39.50 sites";
inline constexpr const char *kServicePubMed = "PubMed";

// Window titles and captions.
inline constexpr const char *kTitleZ3950 = "Search of Z39.50 sites";
inline constexpr const char *kTitleWeb = "Search of web databases";
// HostsCaption starts its text with this caption, so the two trailing blanks are the gap before
// the first host name.
inline constexpr const char *kHostsCaption = "Hosts:  ";
inline constexpr const char *kStatusCaption = "Communication status";
inline constexpr const char *kTransferCaption = "Transfer status";
inline constexpr const char *kRangeCaption = "Internet Search Result";
inline constexpr const char *kLogCaption = "Internet Search Status Message Log";

// Messages.
inline constexpr const char *kMsgRetrieving = "Retrieving reference %d of %d";
inline constexpr const char *kMsgCaptureInit = "Could not initialize the capture module!";
// AskRecordRange fills in the number found before its own limits apply, so the text can name 1200
// references while the dialog offers a range ending at 500.
inline constexpr const char *kMsgFoundReferences =
    "Vellicor found %d reference(s) matching your search parameters.";
inline constexpr const char *kMsgNoDocuments = "No documents retrieved for the specified search.";
inline constexpr const char *kMsgConfirmCancel = "Are you sure you want to cancel this search?";
inline constexpr const char *kMsgRetrieved = "Retrieved %d references";
inline constexpr const char *kMsgNoZ3950Database = "At least one  Z39.50 database must be selected to search";
inline constexpr const char *kMsgNoZ3950Host =
    "At least one Z39.50 host must be selected before a Z39.50 search can be entered (because the available "
    "fields depend on the selected Z39.50 hosts).";
// Takes three values in this order: filter, host, database. With another number of values
// FilledText returns an empty text, so a change to the placeholders must be matched wherever the
// message is filled.
inline constexpr const char *kMsgFilterMissing =
    "Can't find capture filter %s, required for host/database %s/%s.";
inline constexpr const char *kMsgNoSubparameters =
    "Subparameters not supported in Z39.50 searches; remove AND, OR, and NOT from Parameter field.";
inline constexpr const char *kMsgRangeOrder =
    "The \"From\" value must be smaller or equal to the \"Through\" value.";
inline constexpr const char *kMsgRangeBounds = "Please enter a number between 1 and %d.";
inline constexpr const char *kMsgNoSessionLog = "No online session log exists.";
inline constexpr const char *kMsgDisconnecting = "Disconnecting...";
inline constexpr const char *kMsgNoWebHost = "At least one host must be selected to search.";
inline constexpr const char *kMsgNoWebHostForFields = "At least one host must be selected before a search "
                                                      "can be entered because the available fields depend on "
                                                      "the selected hosts.";
// AttachDatabase shows this after a confirmed choice that holds no database, then opens the choice
// again.
inline constexpr const char *kMsgNoWebDatabase = "At least one database must be selected to search";
inline constexpr const char *kMsgDefinitionsFailed =
    "Cannot proceed.\n\nPlease inspect XMLErrorReport file for errors.";
// BeginImport fills in the name a filter was loaded under and shows the message for a filter the
// engine will not start with, before it tries the next one.
inline constexpr const char *kMsgCaptureInitNamed = "Could not initialize the capture module %s";
// The values are the limit, the first record and the last record after the range was shortened to
// that limit.
inline constexpr const char *kMsgRangeTooLarge =
    "A maximum of %d references can be retrieved at a time. Retrieve %d through %d?";
// The page title goes in as a value and is not scanned for placeholders, so a percent sign in a
// title is shown as it stands.
inline constexpr const char *kMsgShowPage = "Show HTML page \"%s\" in default browser?";
inline constexpr const char *kUntitled = "Untitled";
inline constexpr const char *kMsgKeepWaiting = "No references have arrived for %d seconds. Keep waiting?";

// Message numbers the retrieval window and the sessions use.
inline constexpr unsigned kIdNoZ3950Host = 4280;

// Settings.
inline constexpr const char *kSecInternetSearch = "Internet Search";
// A nonzero value lets a PubMed search of fewer than two definitions skip the range dialog and
// take records 1 to the number set by the next value.
inline constexpr const char *kValDisplayResult = "Display Internet Search Result";
inline constexpr const char *kValDisplayCount = "Number document to display";
inline constexpr const char *kSecReferenceEdit = "ReferenceEdit";
inline constexpr const char *kValRefIdMode = "Ref ID Mode";
inline constexpr const char *kSecZ3950 = "Z3950";
inline constexpr const char *kValShowHosts = "Show Hosts/DBs dialog at search";
// The number is the slot, counted from 0. For the web sessions a slot holds
// "host;address;port;database;record name", and an empty slot is skipped on reading.
inline constexpr const char *kValChosenDatabase = "_v0910_Host/Database%d";
inline constexpr int kMaxZ3950Choices = 255;
inline constexpr const char *kSecPubMedChoices = "Internet Search\\Editions\\PubMed";
// The web session compares its own section with this text to learn whether it serves the citation
// service, so the text selects behaviour as well as a place in the settings.
inline constexpr const char *kSecCitationChoices = "Internet Search\\Editions\\HalvornScientific";
inline constexpr const char *kSecOpenUrl = "General\\OpenURL";
inline constexpr const char *kValAutoDisplay = "The Internet Search auto display check box";
// Stored as text and converted to a number when it is read, unlike the check box above, which is
// read as a number.
inline constexpr const char *kValAutoDisplayCount = "The Internet Search auto display Text box details";
inline constexpr const char *kSecSearchFields = "Internet Search\\Search Fields";
inline constexpr const char *kValSearchFieldsHost = "Host%d";

// Web services: the definitions' names, the citation service's host as its definition
// names it and as the user knows it, the filter used when a database names none, and
// how many of its records are offered at most.
inline constexpr const char *kDefinitionPubMed = "PMQuery";
// This name is compared with what the definitions report: GetHostsLabel needs the whole name,
// CountCitationHosts looks for it inside a host name. A change here without the definitions would
// break both tests.
inline constexpr const char *kCitationHostName = "Orvid Corvane";
inline constexpr const char *kCitationServiceName = "Orvid Hollisk";
// CountCitationHosts needs an exact match to count a host, but accepts a longer record name
// beginning with this text when it looks at the chosen databases.
inline constexpr const char *kCitationRecordName = "HalvornScientific";
inline constexpr const char *kDefinitionCitation = "HSQuery";
inline constexpr const char *kDefaultCaptureFormat = "OrvidSearch.cap";
// Limits the last record offered, not the number reported: with 1200 found the prompt still says
// 1200.
inline constexpr int kMaxCitationRecords = 500;

// The expected count that means "as many as the hosts send".
inline constexpr int kUnknownCount = 0x7FFFFFFF;

} // namespace online
