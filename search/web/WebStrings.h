// The web-database library's string table: status texts, dialog captions and
// messages (20000-20159), looked up by number. Read-only; safe on any thread.
#pragma once

#include <string>

// The text of string `id`, or an empty text when there is none.
std::string LoadWebString(int id);

// printf-style formatting of a string-table text. The table's texts are the only
// format strings: nothing the user or a server supplies is used as one.
std::string FormatWebString(int id, ...);

// String numbers the code names.
namespace WebStr {
enum : int {
    OneRecordMatch = 20000,
    AddAnotherDatabase,
    AddressPortInUse,
    Closing = 20007,
    Connecting,
    NeedDatabaseName,
    DuplicateDatabaseName,
    DatabaseProperties,
    InternetHosts,
    ConfirmDelete = 20015,
    NeedHostName = 20017,
    HostProperties = 20019,
    Idle,
    IdleTimeout,
    InitFailed,
    Initializing,
    LoggingInto,
    NeedHostAddress,
    NewDatabase,
    NewHost,
    DuplicateHostName,
    NoRecordMatches,
    NotSpecified,
    RecordsMatched,
    PortsInUse = 20033,
    ProxyProperties = 20039,
    SkippingDatabase = 20053,
    SearchingDatabases = 20058,
    SearchNotSupported,
    TestFailed = 20063,
    TestSucceeded,
    StopTesting = 20066,
    TestAll,
    SearchFinished = 20077,
    OpenUrlFailed = 20127,
    HttpResolving = 20129,
    HttpResolved,
    HttpConnecting,
    HttpConnected,
    HttpSending,
    HttpSent,
    HttpReceiving,
    HttpReceived,
    HttpClosing,
    HttpClosed,
    HttpComplete,
    MissingRecIdEntry,
    NoDataRetrieved,
    XmlParsingFailed,
    HostValueName = 20149,
    DefaultValuesSection,
    LinkOutSection,
    NumberToDisplay,
    DisplayResults,
    InternetSearchSection,
    SearchFieldsSection,
    CannotDeleteLastDatabase,
    LinkOutHalvorn,
    LinkOutPubMed,
    LoginNotProtected,
};
} // namespace WebStr
