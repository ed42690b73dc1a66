// Host records, their bridge to the query definitions and their profile entries.
#include "WebHostDefs.h"

#include "CPProtect.h"
#include "HostInformation.h"
#include "MemberTables.h"
#include "Query.h"
#include "SearchDataFolder.h"
#include "WebProfile.h"
#include "WebStrings.h"
#include "ui_app.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <utility>

namespace ZMoravel {

namespace {

std::string BeforeFirst(const std::string &text, char c) {
    size_t p = text.find(c);
    return p == std::string::npos ? text : text.substr(0, p);
}

std::vector<std::string> Split(const std::string &text, char c) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t p = text.find(c, start);
        out.push_back(text.substr(start, p == std::string::npos ? std::string::npos : p - start));
        if (p == std::string::npos)
            return out;
        start = p + 1;
    }
}

// Removes the first value of the list whose key (the text before `separator`) is
// the name, and moves the later values up one place.
void RemoveListEntry(const std::string &section, const std::string &name, char separator) {
    int found = -1;
    int n = 0;
    for (;; ++n) {
        std::string v = WebProfile::GetText(section, HostValueName(n));
        if (v.empty())
            break;
        if (found < 0 && EqualNoCase(BeforeFirst(v, separator), name))
            found = n;
    }
    if (found < 0)
        return;
    for (int i = found; i + 1 < n; ++i)
        WebProfile::WriteString(section, HostValueName(i),
                                WebProfile::GetText(section, HostValueName(i + 1)));
    WebProfile::DeleteValue(section, HostValueName(n - 1));
}

} // namespace

bool EqualNoCase(const std::string &a, const std::string &b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string HostValueName(int n) {
    return FormatWebString(WebStr::HostValueName, n);
}

// ---- records ----

CDatabaseRec::CDatabaseRec(CHost *owner_) : name(LoadWebString(WebStr::NewDatabase)), owner(owner_) {
    if (owner && owner->IndexOf(this) < 0)
        owner->databases.push_back(this);
}

CDatabaseRec::~CDatabaseRec() {
    if (owner) {
        auto &dbs = owner->databases;
        dbs.erase(std::remove(dbs.begin(), dbs.end(), this), dbs.end());
    }
}

CHost::CHost()
    : hostName(LoadWebString(WebStr::NewHost)), searchPrefix(LoadWebString(WebStr::NotSpecified)),
      retrieveParams(searchPrefix), linkUrl(searchPrefix), hostUrl(searchPrefix),
      promotionalCode(searchPrefix) {}

CHost::~CHost() {
    if (ownsDatabases) {
        while (!databases.empty())
            delete databases.back(); // leaves the list itself
    } else {
        for (CDatabaseRec *db : databases)
            db->owner = nullptr;
    }
}

std::string CHost::GetLoginKey() const {
    return hostName + ":" + address + ":" + std::to_string(port);
}

int CHost::IndexOf(const CDatabaseRec *db) const {
    auto it = std::find(databases.begin(), databases.end(), db);
    return it == databases.end() ? -1 : static_cast<int>(it - databases.begin());
}

CHostArray::~CHostArray() {
    if (ownsHosts)
        for (CHost *h : hosts)
            delete h;
}

int CHostArray::IndexOf(const CHost *host) const {
    auto it = std::find(hosts.begin(), hosts.end(), host);
    return it == hosts.end() ? -1 : static_cast<int>(it - hosts.begin());
}

// ---- the bridge to the definitions ----

namespace {

// The texts a host keeps of its definition's host record, read from it and saved back.
const std::pair<std::string CHost::*, std::string HostInformation::*> kSharedTexts[] = {
    {&CHost::definitionName, &HostInformation::record_name},
    {&CHost::configFile, &HostInformation::config_file},
    {&CHost::hostName, &HostInformation::host_name},
    {&CHost::address, &HostInformation::ip_address},
    {&CHost::libraryType, &HostInformation::library_type},
    {&CHost::libraryLocation, &HostInformation::library_location},
    {&CHost::description, &HostInformation::description},
    {&CHost::searchPrefix, &HostInformation::search_prefix},
    {&CHost::retrieveParams, &HostInformation::retrieve_params},
    {&CHost::linkUrl, &HostInformation::link_url},
    {&CHost::hostUrl, &HostInformation::host_url},
    {&CHost::promotionalCode, &HostInformation::promotional_code},
    {&CHost::userName, &HostInformation::username},
    {&CHost::password, &HostInformation::password},
};

} // namespace

int CHostArray::AddFromDefinition(CQuery *definition) {
    auto *host = new CHost;
    HostInformation info;
    if (definition)
        definition->retrieve_host_information(&info);
    StoreFields(info, *host, kSharedTexts);
    host->userRequired = info.user_required != 0;
    host->passwordRequired = info.password_required != 0;
    host->searchOneAtATime = info.search_one_database_at_a_time;
    host->definition = definition;
    if (definition) {
        std::string capture;
        definition->retrieve_database_capture_format(capture);
        if (DatabaseArray *dbs = definition->retrieve_database_array()) {
            for (int i = 0; i < dbs->GetSize(); ++i) {
                auto *rec = new CDatabaseRec(host);
                rec->name = dbs->GetAt(i)->name;
                rec->description = dbs->GetAt(i)->description;
                rec->captureFormat = capture;
            }
        }
    }
    hosts.push_back(host);
    WriteLinkOutEntry(host);
    return 1;
}

void CHostArray::SaveDefinition(CHost *host) {
    if (!host->definition)
        return;
    HostInformation info;
    LoadFields(*host, info, kSharedTexts);
    // Saved but never loaded: the port is carried for the host editor, and definitions keep none.
    info.port = host->port;
    info.user_required = host->userRequired;
    info.password_required = host->passwordRequired;
    info.editor_value_2 = host->status;
    info.search_one_database_at_a_time = host->searchOneAtATime;
    for (CDatabaseRec *db : host->databases)
        info.databases->add_element(db->name, db->description);
    std::lock_guard lk(host->definitionLock);
    host->definition->save_host_information(&info);
}

void CHostArray::SaveAll() {
    SaveLogins();
    for (CHost *h : hosts) {
        if (!h->definition)
            continue;
        SaveDefinition(h);
        WriteLinkOutEntry(h);
    }
}

void CHostArray::SaveHost(CHost *host) {
    SaveLogins();
    if (host && host->definition) {
        SaveDefinition(host);
        WriteLinkOutEntry(host);
    }
}

void CHostArray::RemoveHostDatabases(CHost *host) {
    if (host->definition) {
        std::lock_guard lk(host->definitionLock);
        host->definition->delete_database_array();
    }
    while (!host->databases.empty())
        delete host->databases.back();
}

// ---- profile entries ----

bool CHostArray::SaveLogins() {
    // Logins are kept only in protected form. Without a usable key a login keeps the value
    // stored before, and the person is told.
    std::map<std::string, std::string> before;
    for (CHost *h : hosts)
        if (std::string v = WebProfile::GetText(kHostFileSection, h->GetLoginKey()); !v.empty())
            before[h->GetLoginKey()] = v;
    WebProfile::DeleteTree(kHostFileSection);
    std::string unprotected;
    for (CHost *h : hosts) {
        if (h->userName.empty() && h->password.empty())
            continue;
        std::string sealed = Kestrelwood::CP::ProtectBytes(h->userName + "\n" + h->password);
        if (!sealed.empty()) {
            WebProfile::WriteString(kHostFileSection, h->GetLoginKey(), sealed);
            continue;
        }
        if (auto old = before.find(h->GetLoginKey()); old != before.end())
            WebProfile::WriteString(kHostFileSection, old->first, old->second);
        unprotected += (unprotected.empty() ? "" : ", ") + h->hostName;
    }
    if (unprotected.empty())
        return true;
    UiMessageBox(FormatWebString(WebStr::LoginNotProtected, unprotected.c_str(),
                                 Kestrelwood::CP::ProtectionKeyFile().c_str()),
                 MB_OK | MB_ICONEXCLAMATION);
    return false;
}

void CHostArray::WriteDefaultValues() {
    const std::string section = LoadWebString(WebStr::DefaultValuesSection);
    for (CHost *h : hosts) {
        for (int n = 0;; ++n) {
            std::string v = WebProfile::GetText(section, HostValueName(n));
            if (!v.empty() && v.find(';') != std::string::npos) {
                if (EqualNoCase(BeforeFirst(v, ';'), h->hostName))
                    break;
                continue;
            }
            std::string entry = h->hostName + ";" + h->address + ";" + std::to_string(h->userRequired) + ";" +
                                h->userName + ";" + std::to_string(h->passwordRequired) + ";" +
                                Kestrelwood::CP::ProtectBytes(h->password) + ";" + h->searchPrefix + ";" +
                                h->retrieveParams + ";" + h->linkUrl;
            WebProfile::WriteString(section, HostValueName(n), entry);
            break;
        }
    }
}

std::vector<std::string> ReadDefaultValues(const std::string &hostName) {
    const std::string section = LoadWebString(WebStr::DefaultValuesSection);
    for (int n = 0;; ++n) {
        std::string v = WebProfile::GetText(section, HostValueName(n));
        if (v.empty() || v.find(';') == std::string::npos)
            return {};
        if (!EqualNoCase(BeforeFirst(v, ';'), hostName))
            continue;
        std::vector<std::string> fields = Split(v, ';');
        if (fields.size() > 5 && !fields[5].empty())
            if (auto plain = Kestrelwood::CP::UnprotectBytes(fields[5]))
                fields[5] = *plain;
        return fields;
    }
}

std::string LinkOutSection(const CHost *host) {
    std::string word = EqualNoCase(host->definitionName, "HalvornScientific")
                           ? LoadWebString(WebStr::LinkOutHalvorn)
                           : LoadWebString(WebStr::LinkOutPubMed);
    return LoadWebString(WebStr::LinkOutSection) + "\\" + word;
}

void CHostArray::WriteLinkOutEntry(CHost *host) {
    std::string key;
    if (host->definition) {
        std::lock_guard lk(host->definitionLock);
        host->definition->retrieve_key_ut(key);
    }
    const std::string section = LinkOutSection(host);
    const std::string entry = host->hostName + ":" + host->linkUrl + ";" + key;
    for (int n = 0;; ++n) {
        std::string v = WebProfile::GetText(section, HostValueName(n));
        if (v.empty() || EqualNoCase(BeforeFirst(v, ':'), host->hostName)) {
            WebProfile::WriteString(section, HostValueName(n), entry);
            return;
        }
    }
}

void CHostArray::RemoveProfileEntries(CHost *host) {
    RemoveListEntry(LinkOutSection(host), host->hostName, ':');
    RemoveListEntry(LoadWebString(WebStr::DefaultValuesSection), host->hostName, ';');
    RemoveListEntry(LoadWebString(WebStr::SearchFieldsSection), host->hostName, ';');
}

// ---- names ----

namespace {

// Transliteration of the Windows-1252 characters 0x80-0xFF (empty: keep the byte).
const char *Translit(unsigned char c) {
    static const std::array<const char *, 128> table = [] {
        std::array<const char *, 128> t{};
        t.fill("");
        auto set = [&](int lo, int hi, const char *s) {
            for (int i = lo; i <= hi; ++i)
                t[i - 0x80] = s;
        };
        set(0xC0, 0xC5, "A");
        set(0xC7, 0xC7, "C");
        set(0xC8, 0xCB, "E");
        set(0xCC, 0xCF, "I");
        set(0xD1, 0xD1, "N");
        set(0xD2, 0xD6, "O");
        set(0xD8, 0xD8, "O");
        set(0xD9, 0xDC, "U");
        set(0xDD, 0xDD, "Y");
        set(0xE0, 0xE5, "a");
        set(0xE7, 0xE7, "c");
        set(0xE8, 0xEB, "e");
        set(0xEC, 0xEF, "i");
        set(0xF1, 0xF1, "n");
        set(0xF2, 0xF6, "o");
        set(0xF8, 0xF8, "o");
        set(0xF9, 0xFC, "u");
        set(0xFD, 0xFD, "y");
        set(0xC6, 0xC6, "AE");
        set(0xE6, 0xE6, "ae");
        set(0x8C, 0x8C, "CE");
        set(0x9C, 0x9C, "ce");
        set(0x8A, 0x8A, "S");
        set(0x9A, 0x9A, "s");
        set(0x9F, 0x9F, "Y");
        set(0xA5, 0xA5, "Y");
        set(0xD0, 0xD0, "D");
        set(0xF0, 0xF0, "d");
        set(0xDE, 0xDE, "P");
        set(0xFE, 0xFF, "p");
        set(0xDF, 0xDF, "B");
        set(0xB5, 0xB5, "u");
        set(0xAA, 0xAA, "a");
        set(0xA9, 0xA9, "C");
        set(0xAE, 0xAE, "R");
        set(0xB2, 0xB2, "2");
        set(0xB3, 0xB3, "3");
        set(0xB9, 0xB9, "1");
        set(0xBA, 0xBA, "0");
        set(0xBC, 0xBC, "1/4");
        set(0xBD, 0xBD, "2/4");
        set(0xBE, 0xBE, "3/4");
        set(0x99, 0x99, "TM");
        for (int c : {0x82, 0xB8})
            set(c, c, ",");
        set(0x85, 0x85, "...");
        set(0x88, 0x88, "^");
        set(0x89, 0x89, "%");
        for (int c : {0x91, 0x92, 0xB4})
            set(c, c, "'");
        for (int c : {0x93, 0x94, 0xA8})
            set(c, c, "\"");
        for (int c : {0x95, 0xB7})
            set(c, c, ".");
        for (int c : {0x96, 0xAD})
            set(c, c, "-");
        set(0x97, 0x97, "--");
        set(0x98, 0x98, "~");
        set(0x9B, 0x9B, ">");
        set(0xA0, 0xA0, " ");
        set(0xA1, 0xA1, "!");
        set(0xA6, 0xA6, "|");
        set(0xAB, 0xAB, "<<");
        set(0xBB, 0xBB, ">>");
        set(0xBF, 0xBF, "?");
        return t;
    }();
    return table[c - 0x80];
}

// The comparison key: transliterated, folded to lower case, letters and digits only
// (and bytes of 0x80-0xFF that have no transliteration).
std::string NameKey(const std::string &text) {
    std::string out;
    auto keep = [&](unsigned char c) {
        if (c >= 'A' && c <= 'Z')
            out += static_cast<char>(c - 'A' + 'a');
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c >= 0x80)
            out += static_cast<char>(c);
    };
    for (unsigned char c : text) {
        if (c < 0x80) {
            keep(c);
            continue;
        }
        const char *t = Translit(c);
        if (!*t) {
            keep(c);
            continue;
        }
        for (; *t; ++t)
            if (static_cast<unsigned char>(*t) < 0x80)
                keep(static_cast<unsigned char>(*t));
    }
    return out;
}

bool AllDigits(const std::string &s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

int CompareNames(const std::string &a, const std::string &b) {
    if (AllDigits(a) && AllDigits(b)) {
        unsigned long long x = std::strtoull(a.c_str(), nullptr, 10);
        unsigned long long y = std::strtoull(b.c_str(), nullptr, 10);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    std::string ka = NameKey(a), kb = NameKey(b);
    size_t n = std::min(ka.size(), kb.size());
    for (size_t i = 0; i < n; ++i) {
        auto ca = static_cast<signed char>(ka[i]);
        auto cb = static_cast<signed char>(kb[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return ka.size() < kb.size() ? -1 : (ka.size() > kb.size() ? 1 : 0);
}

std::string GetDataFolder() {
    return GetSearchDataFolder();
}

} // namespace ZMoravel
