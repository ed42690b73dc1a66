// String table of the web-database library: its own texts, then those it shares with
// the Z39.50 library.
#include "WebStrings.h"

#include "HostStrings.h"
#include "StringFormat.h"

#include <cstdarg>
#include <cstdio>
#include <map>

namespace {

const std::map<int, const char *> &Table() {
    static const std::map<int, const char *> t = {
        // The idle timer counts seconds.
        {20021, "Idle timeout after %d second(s), quitting..."},
        {20031, "%d records matched.  %d records selected for retrieval."},
        {20053, "%s: Skipping database - the search does not contain any supported fields."},
        {20058, "Searching databases"},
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
    return HostString(Table(), id);
}

std::string FormatWebString(int id, ...) {
    va_list ap;
    va_start(ap, id);
    std::string out = StringFormatV(LoadWebString(id).c_str(), ap);
    va_end(ap);
    return out;
}
