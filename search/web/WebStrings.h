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
    AddAnotherDatabase = 20001,
    AddressPortInUse = 20002,
    Closing = 20007,
    Connecting = 20008,
    NeedDatabaseName = 20009,
    DuplicateDatabaseName = 20010,
    DatabaseProperties = 20011,
    InternetHosts = 20012,
    ConfirmDelete = 20015,
    NeedHostName = 20017,
    HostProperties = 20019,
    Idle = 20020,
    IdleTimeout = 20021,
    InitFailed = 20022,
    Initializing = 20023,
    LoggingInto = 20024,
    NeedHostAddress = 20025,
    NewDatabase = 20026,
    NewHost = 20027,
    DuplicateHostName = 20028,
    NoRecordMatches = 20029,
    NotSpecified = 20030,
    RecordsMatched = 20031,
    PortsInUse = 20033,
    ProxyProperties = 20039,
    SkippingDatabase = 20053,
    SearchingDatabases = 20058,
    SearchNotSupported = 20059,
    TestFailed = 20063,
    TestSucceeded = 20064,
    StopTesting = 20066,
    TestAll = 20067,
    SearchFinished = 20077,
    OpenUrlFailed = 20127,
    HttpResolving = 20129,
    HttpResolved = 20130,
    HttpConnecting = 20131,
    HttpConnected = 20132,
    HttpSending = 20133,
    HttpSent = 20134,
    HttpReceiving = 20135,
    HttpReceived = 20136,
    HttpClosing = 20137,
    HttpClosed = 20138,
    HttpComplete = 20139,
    MissingRecIdEntry = 20140,
    NoDataRetrieved = 20141,
    XmlParsingFailed = 20142,
    HostValueName = 20149,
    DefaultValuesSection = 20150,
    LinkOutSection = 20151,
    NumberToDisplay = 20152,
    DisplayResults = 20153,
    InternetSearchSection = 20154,
    SearchFieldsSection = 20155,
    CannotDeleteLastDatabase = 20156,
    LinkOutHalvorn = 20157,
    LinkOutPubMed = 20158,
    LoginNotProtected = 20159,
};
} // namespace WebStr
