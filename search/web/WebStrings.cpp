// String table of the web-database library.
#include "WebStrings.h"

#include "StringFormat.h"

#include <cstdarg>
#include <cstdio>
#include <map>

namespace {

const std::map<int, const char *> &Table() {
    static const std::map<int, const char *> t = {
        {20000, "1 record match."},
        {20001, "Add another database to %s ?"},
        {20002, "The address:port number combination (%s:%d) is currently assigned to %s. You must specify a "
                "unique address:port number combination."},
        {20007, "Closing..."},
        {20008, "Connecting to %s:%d..."},
        {20009, "You must specify a database name."},
        {20010, "A database with the name %s already exists. Please specify a different database name."},
        {20011, "Database Properties"},
        {20012, "Internet Hosts"},
        {20015, "Are you sure you want to delete %s?"},
        {20017, "You must specify a host name."},
        {20019, "Host Properties"},
        {20020, "Idle"},
        // The idle timer counts seconds.
        {20021, "Idle timeout after %d second(s), quitting..."},
        {20022, "Initialization failed, quitting..."},
        {20023, "Initializing..."},
        {20024, "Logging into %s..."},
        {20025, "You must specify a host address."},
        {20026, "New database"},
        {20027, "New host"},
        {20028, "A host with the name %s already exists. Please specify a different host name."},
        {20029, "No record matches."},
        {20030, "(not specified)"},
        {20031, "%d records matched.  %d records selected for retrieval."},
        {20033, "The following port numbers are being used: %s"},
        {20039, "Proxy Server Properties"},
        {20040, "CANmarc"},
        {20042, "(not specified)"},
        {20043, "SUTRS"},
        {20044, "UKmarc"},
        {20045, "UNImarc"},
        {20046, "USmarc"},
        {20053, "%s: Skipping database - the search does not contain any supported fields."},
        {20058, "Searching databases"},
        {20059, "Searching not supported."},
        {20063, "ERROR: Server failed to respond."},
        {20064, "SUCCESS: Server responding properly."},
        {20066, "&Stop Testing"},
        {20067, "Test &All"},
        {20075, "ANSEL"},
        {20076, "Latin-1"},
        {20077, "Search finished."},
        {20127, "Open URL failed, quitting..."},
        {20129, "Looking up the IP address..."},
        {20130, "Successfully found the IP address..."},
        {20131, "Connecting to the socket address..."},
        {20132, "Successfully connected to the socket address..."},
        {20133, "Sending the information request to the server..."},
        {20134, "Successfully sent the information request to the server..."},
        {20135, "Waiting for the server to respond to a request..."},
        {20136, "Successfully received a response from the server..."},
        {20137, "Closing the connection to the server..."},
        {20138, "Successfully closed the connection to the server..."},
        {20139, "Successfully completed the asynchronous operation."},
        {20140, "ConfigXML file is missing entry for 'http_fetch_recid_list'. Cannot continue."},
        {20141, "No data retrieved."},
        {20142, "XML parsing failed."},
        {20149, "Host%d"},
        {20150, "Internet Search\\Default Values"},
        {20151, "Internet Search\\LinkOut Params\\Hosts"},
        {20152, "Number document to display"},
        {20153, "Display Internet Search Result"},
        {20154, "Internet Search"},
        {20155, "Internet Search\\Search Fields"},
        {20156, "User cannot delete %s's last database: %s."},
        {20157, "HalvornScientific"},
        {20158, "PubMed"},
        {20159, "The login for %s was not remembered, and the one saved before is kept: the protection key "
                "file %s cannot be read or made."},
    };
    return t;
}

} // namespace

std::string LoadWebString(int id) {
    auto it = Table().find(id);
    return it == Table().end() ? std::string() : std::string(it->second);
}

std::string FormatWebString(int id, ...) {
    va_list ap;
    va_start(ap, id);
    std::string out = StringFormatV(LoadWebString(id).c_str(), ap);
    va_end(ap);
    return out;
}
