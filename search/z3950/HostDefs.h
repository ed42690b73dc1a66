// Host and database definitions: CHost (a host is the array of its databases),
// CDatabaseDef, SrchAttrItem, the host list CHostArray and the chosen-database list
// CDatabaseArray, with the look-up and grouping helpers. Objects live on the caller's
// thread; workers only read them while the host list is left alone.
#pragma once

#include "Bib1Attributes.h"
#include "SmartBuf.h"

#include <cstdint>
#include <string>
#include <vector>

class CHost;

enum RecordSyntaxCode : int32_t {
    kSyntaxUSMarc = 0,
    kSyntaxGrs1,
    kSyntaxSutrs,
    kSyntaxNotSpecified,
    kSyntaxUNIMarc,
    kSyntaxExplain,
    kSyntaxUKMarc,
    kSyntaxCanMarc,
};

struct SrchAttrItem : Bib1Attributes {
    char name[64] = {};
    int32_t normaliser = 0;

    void SetName(const std::string &s); // keeps the first 63 characters
    std::string Name() const { return name; }
};

class CDatabaseDef {
public:
    // Appends itself to the host's databases unless already there.
    explicit CDatabaseDef(CHost *host);
    ~CDatabaseDef(); // removes itself from its host first
    CDatabaseDef(const CDatabaseDef &) = delete;
    CDatabaseDef &operator=(const CDatabaseDef &) = delete;

    std::string m_name;
    std::string m_description;
    int32_t m_recordType = 0;
    int32_t m_characterSet = 0;
    std::string m_format = "USMarc";
    std::vector<SrchAttrItem> m_fields;
    CHost *m_owner = nullptr;

private:
    friend class CHost;
    struct Detached {};
    CDatabaseDef(CHost *host, Detached); // the host's Explain database, not listed
};

// A list of database pointers that never owns them.
class CDatabaseArray : public std::vector<CDatabaseDef *> {};

class CHost : public CDatabaseArray {
public:
    CHost();
    CHost(const CHost &other); // copies fields and pointers; the copy owns nothing
    CHost &operator=(const CHost &) = delete;
    ~CHost();

    std::string KeyText() const; // "%s:%s:%d" of name, address, port

    CDatabaseDef m_explain;
    int32_t m_ownsDatabases = 1;
    std::string m_name;
    std::string m_description;
    std::string m_address = "1.2.3.4";
    std::string m_location;
    std::string m_libraryType;
    std::string m_url;
    int32_t m_port = 210;
    int32_t m_setting6 = 15;
    int32_t m_testStatus = -1;
    int32_t m_setting10 = 0;
    int32_t m_searchEachDatabase = 0;
    int64_t m_setting12 = 0;
    CMyBitmap m_options{15};
    int32_t m_requiresUserName = 0;
    std::string m_userName;
    int32_t m_requiresPassword = 0;
    std::string m_password;
};

class CHostArray : public std::vector<CHost *> {
public:
    CHostArray() = default;
    CHostArray(const CHostArray &) = delete;
    CHostArray &operator=(const CHostArray &) = delete;
    ~CHostArray() { RemoveAll(); }
    // Empties the list; destroys the hosts when the list owns them.
    void RemoveAll();
    int32_t m_ownsHosts = 0;
};

CHost *FindHost(const CHostArray &hosts, const char *name, const std::string &address, int32_t port);
CDatabaseDef *FindDatabase(const CDatabaseArray &databases, const std::string &name);
int CollectHosts(const CDatabaseArray &chosen, int32_t recordType, CHostArray &out);
int CollectDatabases(const CDatabaseArray &chosen, const CHost *host, int32_t recordType,
                     CDatabaseArray &out);
template <class V, class E> bool AddUnique(V &list, E element) {
    for (auto &e : list)
        if (e == element)
            return false;
    list.push_back(element);
    return true;
}

// Name comparison for database look-up: all-digit texts compare by value; otherwise
// case and punctuation are ignored and 8-bit characters compare by their folded text.
int CompareNames(const std::string &a, const std::string &b);
bool IsAllDigits(const std::string &s);
bool HostTextEqualsNoCase(const std::string &a, const std::string &b);
