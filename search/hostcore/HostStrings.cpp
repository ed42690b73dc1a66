// Texts both search libraries show alike, by the number both give them.
#include "HostStrings.h"

// Looks up a text by number in two steps: HostString tries the calling library's table first and
// turns to SharedHostString only when the number isn't there. The shared map is built on the first
// call and only read afterwards. A number found in neither table comes back from SharedHostString
// as null, which HostString turns into an empty string. Placeholders such as %s and %d are
// returned unfilled, so the caller must supply arguments in the order and of the types the text
// has.
const char *SharedHostString(int id) {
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
        {20022, "Initialization failed, quitting..."},
        {20023, "Initializing..."},
        {20024, "Logging into %s..."},
        {20025, "You must specify a host address."},
        {20026, "New database"},
        {20027, "New host"},
        {20028, "A host with the name %s already exists. Please specify a different host name."},
        {20029, "No record matches."},
        {20030, "(not specified)"},
        {20033, "The following port numbers are being used: %s"},
        {20039, "Proxy Server Properties"},
        {20040, "CANmarc"},
        {20042, "(not specified)"},
        {20043, "SUTRS"},
        {20044, "UKmarc"},
        {20045, "UNImarc"},
        {20046, "USmarc"},
        {20059, "Searching not supported."},
        {20063, "ERROR: Server failed to respond."},
        {20064, "SUCCESS: Server responding properly."},
        {20066, "&Stop Testing"},
        {20067, "Test &All"},
    };
    auto it = t.find(id);
    return it == t.end() ? nullptr : it->second;
}

std::string HostString(const std::map<int, const char *> &own, int id) {
    auto it = own.find(id);
    // Presence in the own table decides, not the value: an own entry {20020, nullptr} gives "" and
    // not "Idle".
    const char *text = it != own.end() ? it->second : SharedHostString(id);
    // A std::string must not be built from a null pointer, hence the test.
    return text ? text : "";
}
