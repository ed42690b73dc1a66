// String table of the Z39.50 library. Bib-1 diagnostic texts come from the protocol
// toolkit's table so that they stay in step with the standard; the texts it words as the
// web-database library does come from the table both share.
#include "StringTable.h"

#include "HostStrings.h"
#include "StringFormat.h"

#include <cstdarg>
#include <cstdio>
#include <map>
#include <yaz/diagbib1.h>

namespace {

// Turns numeric ids into message texts and fills in their arguments. LoadResourceString sends ids
// between 8000 and 10000 to the YAZ toolkit and looks the others up in this table through
// HostString; FormatResource loads a text the same way and formats it. The table is built on the
// first call and is not changed afterwards, so worker threads can read it together. Id ranges
// carry meaning: a sockets code is found at 33000 plus the code, a Bib-1 use attribute at 10000
// plus its number.
const std::map<int, const char *> &Table() {
    // Texts with % fields are format strings, so their number, order and types must match what
    // callers pass to FormatResource. 20034, for example, takes three ints. The order of entries
    // does not matter, but ids must be unique: std::map keeps the first of two equal keys and
    // drops the other without notice. Each code that MapErrno or Resolve can return has an entry
    // here, 10061 at 43061 and 11001 at 44001; a code added there needs one too.
    static const std::map<int, const char *> t = {
        {20003, "APDU decoding error: %s"},
        {20004, "APDU encoding error: %s"},
        {20006, "Farrowgate memory allocation error."},
        {20016, "Ready"},
        {20018, "Failed to connect."},
        {20021, "Idle timeout after %d minute(s), quitting..."},
        {20031, "%d record matches."},
        {20034, "Retrieving records %d..%d of %d"},
        {20035, "Requesting records..."},
        {20036, "Skipping record %d, record is too large to be downloaded."},
        {20037, "Present failed, quitting..."},
        {20038, "Presenting not supported"},
        {20041, "GRS-1"},
        {20047, "Will retry later."},
        {20053, "Skipping database - the search does not contain any supported fields. (%s - %s)"},
        {20054, "Search failed, quitting..."},
        {20055, "Search failed - no results"},
        {20056, "Search finished, no records returned."},
        {20057, "Search finished, %d of %d records returned."},
        {20058, "Searching database(s): %s..."},
        {20060, "Host closed association, quitting..."},
        {20061, "Host closed connection, quitting..."},
        {20062, "The host rejected the initialization request. (%s)"},
        {20065, "Socket error: %s"},
        {20068, "Timed out waiting for data to arrive."},
        {20069, "Unexpected APDU received, quitting..."},
        {20070, "Unsupported database record format #%d (YAZ)"},
        {20071, "V%d"},
        {20072, "Waiting for the host to respond, %d seconds remaining..."},
        {20073, "Error Diagnostic: %d (%s). %s"},
        {20074, "Error Diagnostic: %d (%s)"},
        {20075, "The login for %s was not remembered: a user name or password cannot hold a line break."},
        {20077, "The login for %s was not remembered, and the one saved before is kept: the protection key "
                "file %s cannot be read or made."},
        {20079, "%d of the records the host sent could not be read and were left out."},
        {20078, "The proxy password was not saved, and the one saved before is kept: the protection key "
                "file %s cannot be read or made."},
        // Use attributes of the Bib-1 set, as shown in diagnostics.
        {10001, "Personal name"},
        {10002, "Corporate name"},
        {10003, "Conference name"},
        {10004, "Title"},
        {10005, "Title series"},
        {10006, "Title uniform"},
        {10007, "ISBN"},
        {10008, "ISSN"},
        {10009, "LC card number"},
        {10012, "Local number"},
        {10013, "Dewey classification"},
        {10016, "LC call number"},
        {10021, "Subject heading"},
        {10030, "Date"},
        {10031, "Date of publication"},
        {10033, "Title key"},
        {10054, "Code--language"},
        {10059, "Place of publication"},
        {10062, "Abstract"},
        {10063, "Note"},
        {11003, "Author"},
        {11004, "Author-name personal"},
        {11016, "Any"},
        {11018, "Publisher"},
        {11035, "Anywhere"},
        // Socket errors (codes follow the conventional sockets numbering).
        {33000, "(0) No error"},
        {43004, "(10004) Interrupted function call"},
        {43009, "(10009) Bad file descriptor"},
        {43013, "(10013) Permission denied"},
        {43014, "(10014) Bad address"},
        {43022, "(10022) Invalid argument"},
        {43024, "(10024) Too many open files"},
        {43035, "(10035) Resource temporarily unavailable"},
        {43036, "(10036) Operation now in progress"},
        {43037, "(10037) Operation already in progress"},
        {43038, "(10038) Socket operation on non-socket"},
        {43040, "(10040) Message too long"},
        {43047, "(10047) Address family not supported by protocol family"},
        {43048, "(10048) Address already in use"},
        {43049, "(10049) Cannot assign requested address"},
        {43050, "(10050) Network is down"},
        {43051, "(10051) Network is unreachable"},
        {43052, "(10052) Network dropped connection on reset"},
        {43053, "(10053) Software caused connection abort"},
        {43054, "(10054) Connection reset by peer"},
        {43055, "(10055) No buffer space available"},
        {43056, "(10056) Socket is already connected"},
        {43057, "(10057) Socket is not connected"},
        {43058, "(10058) Cannot send after socket shutdown"},
        {43060, "(10060) Connection timed out"},
        {43061, "(10061) Connection refused"},
        {43064, "(10064) Host is down"},
        {43065, "(10065) No route to host"},
        {43091, "(10091) Network subsystem is unavailable"},
        {43093, "(10093) Sockets not initialised"},
        {44001, "(11001) Host not found"},
        {44002, "(11002) Non-authoritative host not found"},
        {44003, "(11003) This is a non-recoverable error"},
        {44004, "(11004) Valid name, no data record of requested type"},
        {45000, "(SOCKS4) request granted"},
        {45091, "(SOCKS4) request rejected or failed"},
        {45092, "(SOCKS4) request rejected because SOCKS server cannot connect to identd on the client"},
        {45093, "(SOCKS4) request rejected because the client program and identd report different user-ids"},
    };
    return t;
}

} // namespace

std::string LoadResourceString(int id) {
    // Both bounds are exclusive, so conditions 1 to 1999 go to the toolkit: id 8114 asks for
    // condition 114. The lowest id in the table is 10001, so the two ranges do not meet.
    if (id > 8000 && id < 10000) {
        const char *s = yaz_diag_bib1_str(id - 8000);
        // The toolkit answers unknown conditions with a generic text; keep it.
        return s ? s : "";
    }
    return HostString(Table(), id);
}

// Id 20034 with 1, 10 and 250 gives "Retrieving records 1..10 of 250". Arguments pass through C
// varargs without conversion, so a std::string must be given as c_str(), as ProxySettings::Store
// does with the key file name.
std::string FormatResource(int id, ...) {
    va_list ap;
    // va_start needs the last named parameter, which must not be a reference or a type that
    // promotion changes; keep id a plain int.
    va_start(ap, id);
    // The loaded string is a temporary that lives until the end of this statement, so its c_str()
    // is valid throughout the call. The result is held in out because va_end has to run before the
    // function returns.
    std::string out = StringFormatV(LoadResourceString(id).c_str(), ap);
    va_end(ap);
    return out;
}
