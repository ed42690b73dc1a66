// Host and database records of the web-database library: a CHost per web search
// service, built from the service's query definition (CQuery) and written back to
// it, with its databases as CDatabaseRec; CHostArray keeps the hosts and mirrors
// them into the caller's profile (default values, link-out entries, logins).
//
// Ownership: a CHostArray deletes its hosts only when its owns-hosts flag is set; a
// CHost deletes its database records only when its owns-databases flag is set. A
// CDatabaseRec made with an owner joins the owner's list and leaves it when deleted.
// The definitions belong to the caller.
// Thread: the caller's thread, except the definition lock (see CHost).
#pragma once

#include "Bib1Attributes.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class CQuery;

namespace ZMoravel {

class CHost;

// One search-field entry: 92 bytes on disk in the original layout (name of 64 bytes,
// then seven 32-bit values); here a plain value. Its Bib-1 attributes are those the
// Z39.50 library's entry keeps; apart from that entry, the other value here is the field
// type, not a normaliser.
struct SrchAttrItem : Bib1Attributes {
    std::string name; // at most 63 characters
    int32_t fieldType = 0;
};

// Record format codes offered by the database page.
enum RecordFormat : int32_t { kUSMARC = 0, kSUTRS = 2, kAnyFormat, kUNIMARC, kUKMARC = 6, kCANMARC };

class CDatabaseRec {
public:
    explicit CDatabaseRec(CHost *owner);
    ~CDatabaseRec();
    CDatabaseRec(const CDatabaseRec &) = delete;
    CDatabaseRec &operator=(const CDatabaseRec &) = delete;

    std::string name;
    std::string description;
    int32_t recordFormat = kUSMARC;
    int32_t textEncoding = 0; // 0 ANSEL, 1 Latin-1
    std::string captureFormat = "OrvidSearch.cap";
    std::vector<SrchAttrItem> searchAttributes;
    CHost *owner;
};

using CDatabaseArray = std::vector<CDatabaseRec *>;

class CHost {
public:
    CHost();
    ~CHost(); // deletes the database records when it owns them
    CHost(const CHost &) = delete;
    CHost &operator=(const CHost &) = delete;

    // "host name:address:port", the name of the host's remembered login.
    std::string GetLoginKey() const;
    int IndexOf(const CDatabaseRec *db) const;

    CDatabaseArray databases;
    bool ownsDatabases = false;
    std::string definitionName;
    std::string configFile;
    std::string hostName;
    std::string address = "1.2.3.4";
    int32_t port = 80;
    std::string libraryType;
    std::string libraryLocation;
    std::string description;
    std::string searchPrefix;
    std::string retrieveParams;
    std::string linkUrl;
    std::string hostUrl;
    std::string promotionalCode;
    bool userRequired = false;
    std::string userName;
    bool passwordRequired = false;
    std::string password;
    CQuery *definition = nullptr;
    int32_t status = -1; // -1 untested, 0 test passed, -2 test failed
    bool searchOneAtATime = false;

    // A definition is not safe for concurrent use, and up to three workers may serve
    // one host: every worker holds this lock while it uses the definition.
    std::mutex definitionLock;
};

class CHostArray {
public:
    CHostArray() = default;
    ~CHostArray(); // deletes the hosts when it owns them
    CHostArray(const CHostArray &) = delete;
    CHostArray &operator=(const CHostArray &) = delete;

    // Builds a host from the definition and appends it; returns 1.
    int AddFromDefinition(CQuery *definition);
    void SaveAll();
    void SaveHost(CHost *host);
    // Rewrites the logins section; false (and the person told) when a login could not be
    // protected, which then keeps the value stored before.
    bool SaveLogins();
    void WriteDefaultValues();
    void WriteLinkOutEntry(CHost *host);
    // Removes the host's link-out, default-values and search-fields entries; the
    // later entries of each section move up so that no gap ends a scan.
    void RemoveProfileEntries(CHost *host);
    // Empties the definition's database list and deletes the host's records.
    static void RemoveHostDatabases(CHost *host);

    int IndexOf(const CHost *host) const;
    size_t size() const { return hosts.size(); }
    CHost *operator[](size_t i) const { return hosts[i]; }

    std::vector<CHost *> hosts;
    bool ownsHosts = false;

private:
    static void SaveDefinition(CHost *host);
};

// The link-out section of a host (by its definition name).
std::string LinkOutSection(const CHost *host);
// "Host<n>", the value names of the profile lists.
std::string HostValueName(int n);
// Reads the default-values entry of a host name: its fields split at ';' (password
// field read back from its protected form). Empty when there is none.
std::vector<std::string> ReadDefaultValues(const std::string &hostName);

// Name comparison used to find databases: digits-only names compare as numbers,
// other names by letters and digits after transliteration (0 when equal).
int CompareNames(const std::string &a, const std::string &b);
bool EqualNoCase(const std::string &a, const std::string &b);

// The library's data folder, with a trailing '/'.
std::string GetDataFolder();

} // namespace ZMoravel
