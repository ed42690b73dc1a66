// Host and database definitions and the helpers that find and group them.
#include "HostDefs.h"

#include "Marc8.h"
#include "StringTable.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

void SrchAttrItem::SetName(const std::string &s) {
    std::memset(name, 0, sizeof name);
    std::memcpy(name, s.data(), std::min<size_t>(s.size(), 63));
}

CDatabaseDef::CDatabaseDef(CHost *host) : m_name(LoadResourceString(20026)), m_owner(host) {
    // A new object cannot be on the list yet: no search for it, so that a host of N
    // databases is read in time linear in N.
    if (host)
        static_cast<CDatabaseArray *>(host)->push_back(this);
}

CDatabaseDef::CDatabaseDef(CHost *host, Detached)
    : m_name("IR-Explain-1"), m_recordType(kSyntaxExplain), m_format(), m_owner(host) {}

CDatabaseDef::~CDatabaseDef() {
    if (m_owner) {
        auto &dbs = *static_cast<CDatabaseArray *>(m_owner);
        // The host destroys its databases from the last, which leaves at once.
        if (!dbs.empty() && dbs.back() == this)
            dbs.pop_back();
        else
            dbs.erase(std::remove(dbs.begin(), dbs.end(), this), dbs.end());
    }
}

CHost::CHost()
    : m_explain(this, CDatabaseDef::Detached{}), m_name(LoadResourceString(20027)),
      m_location(LoadResourceString(20030)), m_libraryType(LoadResourceString(20030)) {
    m_options.SetAll(1);
}

CHost::CHost(const CHost &o)
    : CDatabaseArray(o), m_explain(this, CDatabaseDef::Detached{}), m_ownsDatabases(0), m_name(o.m_name),
      m_description(o.m_description), m_address(o.m_address), m_location(o.m_location),
      m_libraryType(o.m_libraryType), m_url(o.m_url), m_port(o.m_port), m_setting6(o.m_setting6),
      m_testStatus(o.m_testStatus), m_setting10(o.m_setting10), m_searchEachDatabase(o.m_searchEachDatabase),
      m_setting12(o.m_setting12), m_requiresUserName(o.m_requiresUserName), m_userName(o.m_userName),
      m_requiresPassword(o.m_requiresPassword), m_password(o.m_password) {
    m_options.CopyFrom(o.m_options);
}

CHost::~CHost() {
    if (m_ownsDatabases) {
        // Each database removes itself from this list as it is destroyed.
        while (!empty()) {
            CDatabaseDef *d = back();
            if (d->m_owner != this) {
                pop_back();
                continue;
            }
            delete d;
        }
    }
    clear();
    m_explain.m_owner = nullptr;
}

std::string CHost::KeyText() const {
    return m_name + ":" + m_address + ":" + std::to_string(m_port);
}

void CHostArray::RemoveAll() {
    if (m_ownsHosts)
        for (CHost *h : *this)
            delete h;
    clear();
}

bool HostTextEqualsNoCase(const std::string &a, const std::string &b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

CHost *FindHost(const CHostArray &hosts, const char *name, const std::string &address, int32_t port) {
    for (CHost *h : hosts) {
        if (h->m_port == port && HostTextEqualsNoCase(h->m_address, address) &&
            (!name || HostTextEqualsNoCase(h->m_name, name)))
            return h;
    }
    return nullptr;
}

CDatabaseDef *FindDatabase(const CDatabaseArray &databases, const std::string &name) {
    for (CDatabaseDef *d : databases)
        if (CompareNames(d->m_name, name) == 0)
            return d;
    return nullptr;
}

int CollectHosts(const CDatabaseArray &chosen, int32_t recordType, CHostArray &out) {
    out.RemoveAll();
    for (CDatabaseDef *d : chosen)
        if (d->m_recordType == recordType && d->m_owner)
            AddUnique(out, d->m_owner);
    return static_cast<int>(out.size());
}

int CollectDatabases(const CDatabaseArray &chosen, const CHost *host, int32_t recordType,
                     CDatabaseArray &out) {
    out.clear();
    for (CDatabaseDef *d : chosen)
        if (d->m_owner == host && (recordType == kSyntaxNotSpecified || d->m_recordType == recordType))
            AddUnique(out, d);
    return static_cast<int>(out.size());
}

bool IsAllDigits(const std::string &s) {
    if (s.empty())
        return false;
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

namespace {

// The characters a name contributes to the comparison, in order.
std::string ComparableText(const std::string &s) {
    std::string out;
    for (char ch : s) {
        auto c = static_cast<unsigned char>(ch);
        if (c >= 0x80)
            out += FoldCharacter(c);
        else if (std::isalnum(c))
            out += static_cast<char>(std::tolower(c));
    }
    return out;
}

} // namespace

int CompareNames(const std::string &a, const std::string &b) {
    if (IsAllDigits(a) && IsAllDigits(b)) {
        // Compare by value without overflow: strip leading zeros, then by length and text.
        auto strip = [](const std::string &s) {
            size_t i = s.find_first_not_of('0');
            return i == std::string::npos ? std::string() : s.substr(i);
        };
        std::string x = strip(a), y = strip(b);
        if (x.size() != y.size())
            return x.size() < y.size() ? -1 : 1;
        int c = x.compare(y);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    std::string x = ComparableText(a), y = ComparableText(b);
    size_t n = std::min(x.size(), y.size());
    for (size_t i = 0; i < n; ++i) {
        auto cx = static_cast<unsigned char>(x[i]), cy = static_cast<unsigned char>(y[i]);
        if (cx != cy)
            return cx < cy ? -1 : 1;
    }
    if (x.size() == y.size())
        return 0;
    return x.size() < y.size() ? -1 : 1;
}
