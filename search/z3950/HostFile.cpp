// Host file codec, loading and saving, and the saved logins.
#include "HostFile.h"

#include "CPProtect.h"
#include "DataFolder.h"
#include "FrwgArchive.h"
#include "FrwgDialogs.h"
#include "Profile.h"
#include "StringTable.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>

const char kHostFileSection[] = "Farrowgate API\\HostFile";

namespace {

enum : uint8_t { kTagDatabase = 1, kTagEnd = 4, kTagInt64 = 12, kTagFields = 13, kTagOptions = 134 };

void SkipUnknown(CArchiveReader &ar, uint8_t tag) {
    if (tag > 126)
        ar.Text();
    else
        ar.Int32();
}

// The plain tagged members of the records, in the order they are written; the readers
// take the tags in any order.
template <class R, class M> struct Tagged {
    uint8_t tag;
    M R::*member;
};
constexpr Tagged<SrchAttrItem, int32_t> kFieldInts[] = {
    {14, &SrchAttrItem::normaliser},  {15, &SrchAttrItem::use},       {16, &SrchAttrItem::relation},
    {17, &SrchAttrItem::position},    {18, &SrchAttrItem::structure}, {19, &SrchAttrItem::truncation},
    {20, &SrchAttrItem::completeness}};
constexpr Tagged<CDatabaseDef, std::string> kDatabaseTexts[] = {{128, &CDatabaseDef::m_name},
                                                                {129, &CDatabaseDef::m_description}};
constexpr Tagged<CDatabaseDef, int32_t> kDatabaseInts[] = {{7, &CDatabaseDef::m_recordType},
                                                           {23, &CDatabaseDef::m_characterSet}};
constexpr Tagged<CDatabaseDef, std::string> kDatabaseFormat[] = {{138, &CDatabaseDef::m_format}};
constexpr Tagged<CHost, std::string> kHostTexts[] = {
    {128, &CHost::m_name},     {129, &CHost::m_description}, {130, &CHost::m_address},
    {131, &CHost::m_location}, {132, &CHost::m_libraryType}, {133, &CHost::m_url}};
constexpr Tagged<CHost, int32_t> kHostInts[] = {{5, &CHost::m_port},
                                                {6, &CHost::m_setting6},
                                                {8, &CHost::m_testStatus},
                                                {10, &CHost::m_setting10},
                                                {11, &CHost::m_searchEachDatabase}};

// Reads the member the table gives `tag` to; false when the table has no such tag.
template <class R, class M, size_t N>
bool ReadTagged(R &r, const Tagged<R, M> (&table)[N], uint8_t tag, CArchiveReader &ar) {
    for (const auto &t : table)
        if (t.tag == tag) {
            if constexpr (std::is_same_v<M, std::string>)
                r.*t.member = ar.Text();
            else
                r.*t.member = ar.Int32();
            return true;
        }
    return false;
}

template <class R, class M, size_t N>
void WriteTagged(const R &r, const Tagged<R, M> (&table)[N], CArchiveWriter &ar) {
    for (const auto &t : table) {
        ar.Byte(t.tag);
        if constexpr (std::is_same_v<M, std::string>)
            ar.Text(r.*t.member);
        else
            ar.Int32(r.*t.member);
    }
}

void ReadField(SrchAttrItem &f, CArchiveReader &ar) {
    for (;;) {
        uint8_t tag = ar.Byte();
        if (tag == kTagEnd)
            return;
        if (tag == 135)
            f.SetName(ar.Text());
        else if (!ReadTagged(f, kFieldInts, tag, ar))
            SkipUnknown(ar, tag);
    }
}

void ReadDatabase(CDatabaseDef &d, CArchiveReader &ar) {
    for (;;) {
        uint8_t tag = ar.Byte();
        switch (tag) {
        case kTagEnd:
            return;
        case kTagFields: {
            int32_t n = ar.Int32();
            // Every field record takes at least its end tag, so a count beyond the
            // bytes left can only come from a damaged file.
            if (n < 0 || static_cast<size_t>(n) > ar.Remaining())
                throw CArchiveError("bad search-field count");
            d.m_fields.assign(static_cast<size_t>(n), SrchAttrItem{});
            for (auto &f : d.m_fields)
                ReadField(f, ar);
            break;
        }
        default:
            if (!ReadTagged(d, kDatabaseTexts, tag, ar) && !ReadTagged(d, kDatabaseInts, tag, ar) &&
                !ReadTagged(d, kDatabaseFormat, tag, ar))
                SkipUnknown(ar, tag);
        }
    }
}

void ReadHost(CHost &h, CArchiveReader &ar) {
    ar.Byte(); // start of record, not checked
    for (;;) {
        uint8_t tag = ar.Byte();
        switch (tag) {
        case kTagEnd:
            return;
        case kTagInt64:
            h.m_setting12 = ar.Int64();
            break;
        case kTagOptions:
            h.m_options.Load(ar);
            break;
        case 21:
            h.m_requiresUserName = ar.Int32();
            break;
        case 22:
            h.m_requiresPassword = ar.Int32();
            break;
        case kTagDatabase: {
            auto *d = new CDatabaseDef(&h);
            ReadDatabase(*d, ar);
            break;
        }
        // 136 and 137 (user name, password) are read as unknown tags: the login
        // comes from the saved logins.
        default:
            if (!ReadTagged(h, kHostTexts, tag, ar) && !ReadTagged(h, kHostInts, tag, ar))
                SkipUnknown(ar, tag);
        }
    }
}

void WriteField(const SrchAttrItem &f, CArchiveWriter &ar) {
    ar.Byte(135);
    ar.Text(f.Name());
    WriteTagged(f, kFieldInts, ar);
    ar.Byte(kTagEnd);
}

void WriteDatabase(const CDatabaseDef &d, CArchiveWriter &ar) {
    WriteTagged(d, kDatabaseTexts, ar);
    WriteTagged(d, kDatabaseInts, ar);
    WriteTagged(d, kDatabaseFormat, ar);
    ar.Byte(kTagFields);
    ar.Int32(static_cast<int32_t>(d.m_fields.size()));
    for (const auto &f : d.m_fields)
        WriteField(f, ar);
    ar.Byte(kTagEnd);
}

void WriteHost(const CHost &h, CArchiveWriter &ar) {
    ar.Byte(0);
    WriteTagged(h, kHostTexts, ar);
    WriteTagged(h, kHostInts, ar);
    ar.Byte(kTagInt64);
    ar.Int64(h.m_setting12);
    ar.Byte(kTagOptions);
    h.m_options.Store(ar);
    ar.Byte(21);
    ar.Int32(h.m_requiresUserName);
    ar.Byte(136);
    ar.Text(h.m_userName);
    ar.Byte(22);
    ar.Int32(h.m_requiresPassword);
    ar.Byte(137);
    ar.Text(""); // the password lives only in the protected saved logins
    for (const CDatabaseDef *d : h) {
        ar.Byte(kTagDatabase);
        WriteDatabase(*d, ar);
    }
    ar.Byte(kTagEnd);
}

bool FileExists(const std::string &path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

void SetError(std::string *error, const std::string &text) {
    if (error)
        *error = text;
}

} // namespace

void WriteHostFile(const CHostArray &hosts, CArchiveWriter &ar) {
    ar.Int32(static_cast<int32_t>(hosts.size()));
    for (const CHost *h : hosts)
        WriteHost(*h, ar);
}

void ReadHostFile(CHostArray &hosts, CArchiveReader &ar) {
    int32_t n = ar.Int32();
    // Every host record takes at least two bytes, so a larger count is damage.
    if (n < 0 || static_cast<size_t>(n) > ar.Remaining())
        throw CArchiveError("bad host count");
    for (int32_t i = 0; i < n; ++i) {
        auto *h = new CHost();
        hosts.push_back(h);
        ReadHost(*h, ar);
    }
}

bool LoadHosts(CHostArray &hosts, std::string *error) {
    std::string path = GetHostFilePath();
    std::string data;
    if (!FileExists(path)) {
        // A missing host file is created empty.
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0)
            ::close(fd);
    } else {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            SetError(error, "Cannot open the host file " + path + ": " + std::strerror(errno));
            return false;
        }
        struct stat st {};
        if (stat(path.c_str(), &st) == 0 && static_cast<uint64_t>(st.st_size) > kMaxHostFileBytes) {
            SetError(error, "The host file " + path + " is larger than " +
                                std::to_string(kMaxHostFileBytes >> 20) +
                                " MB, the most a host file may hold; it is not read.");
            return false;
        }
        std::ostringstream ss;
        ss << in.rdbuf();
        data = ss.str();
    }
    hosts.m_ownsHosts = 1;
    hosts.RemoveAll();
    if (!data.empty()) {
        CArchiveReader ar(data.data(), data.size());
        try {
            ReadHostFile(hosts, ar);
        } catch (const CArchiveError &e) {
            SetError(error, "The host file " + path + " is damaged: " + e.what());
            return false;
        }
    }
    LoadLogins(hosts);
    return true;
}

bool SaveHosts(CHostArray &hosts, std::string *error) {
    SaveLogins(hosts);
    std::string path = GetHostFilePath();
    if (hosts.empty() && !FileExists(path))
        return false;
    CArchiveWriter ar;
    WriteHostFile(hosts, ar);
    // Written beside the old file and renamed over it, so a failed write never
    // leaves a half-written host list behind.
    std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        SetError(error, "Cannot write the host file " + path + ": " + std::strerror(errno));
        return false;
    }
    const std::string &bytes = ar.Bytes();
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            if (n < 0 && errno == EINTR)
                continue;
            SetError(error, "Cannot write the host file " + path + ": " + std::strerror(errno));
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        done += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0 || std::rename(tmp.c_str(), path.c_str()) != 0) {
        SetError(error, "Cannot write the host file " + path + ": " + std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

void LoadLogins(CHostArray &hosts) {
    for (CHost *h : hosts) {
        auto v = FrwgProfile::GetString(kHostFileSection, h->KeyText());
        if (!v || v->empty())
            continue;
        auto joined = UnprotectSecret(*v);
        if (!joined) {
            // A value that does not decode gives an empty login.
            h->m_userName.clear();
            h->m_password.clear();
            continue;
        }
        size_t lf = joined->find('\n');
        h->m_userName = joined->substr(0, lf);
        if (lf == std::string::npos) {
            h->m_password.clear();
        } else {
            size_t lf2 = joined->find('\n', lf + 1);
            h->m_password =
                joined->substr(lf + 1, lf2 == std::string::npos ? std::string::npos : lf2 - lf - 1);
        }
    }
}

bool IsStorableLogin(const std::string &userName, const std::string &password) {
    // The saved value joins the two texts with a line feed: a line break inside either
    // would split them in the wrong place when read back.
    auto breaks = [](const std::string &t) { return t.find_first_of("\r\n") != std::string::npos; };
    return !breaks(userName) && !breaks(password);
}

namespace {

LoginSave WriteLogin(const CHost &host) {
    if (host.m_userName.empty() && host.m_password.empty())
        return LoginSave::Saved;
    if (!IsStorableLogin(host.m_userName, host.m_password))
        return LoginSave::LineBreak;
    auto sealed = ProtectSecret(host.m_userName + "\n" + host.m_password);
    if (!sealed)
        return LoginSave::NotProtected;
    FrwgProfile::WriteString(kHostFileSection, host.KeyText(), *sealed);
    return LoginSave::Saved;
}

void TellNotProtected(const std::string &hostNames) {
    ShowLibraryMessage(
        FormatResource(20077, hostNames.c_str(), Kestrelwood::CP::ProtectionKeyFile().c_str()));
}

} // namespace

LoginSave SaveLogin(const CHost &host) {
    LoginSave result = WriteLogin(host);
    if (result == LoginSave::NotProtected)
        TellNotProtected(host.m_name);
    return result;
}

bool SaveLogins(const CHostArray &hosts) {
    // The values stored now stand in for the logins that cannot be written again.
    std::map<std::string, std::string> before;
    for (const CHost *h : hosts)
        if (auto v = FrwgProfile::GetString(kHostFileSection, h->KeyText()); v && !v->empty())
            before[h->KeyText()] = *v;
    FrwgProfile::DeleteTree(kHostFileSection);
    bool all = true;
    std::string unprotected;
    for (const CHost *h : hosts) {
        // A saved login that could not be opened (the key is unusable now) read as empty:
        // it stays as it was, to open again once the key is back.
        if (h->m_userName.empty() && h->m_password.empty()) {
            if (auto old = before.find(h->KeyText()); old != before.end() && !UnprotectSecret(old->second))
                FrwgProfile::WriteString(kHostFileSection, old->first, old->second);
            continue;
        }
        LoginSave result = WriteLogin(*h);
        if (result == LoginSave::Saved)
            continue;
        all = false;
        if (auto old = before.find(h->KeyText()); old != before.end())
            FrwgProfile::WriteString(kHostFileSection, old->first, old->second);
        if (result == LoginSave::NotProtected)
            unprotected += (unprotected.empty() ? "" : ", ") + h->m_name;
    }
    if (!unprotected.empty())
        TellNotProtected(unprotected);
    return all;
}

void StoreMarkedList(const CDatabaseArray &list, CArchiveWriter &ar) {
    for (const CDatabaseDef *d : list) {
        ar.Byte(1);
        ar.Text(d->m_owner ? d->m_owner->m_address : std::string());
        ar.Int32(d->m_owner ? d->m_owner->m_port : 0);
        ar.Text(d->m_name);
    }
    ar.Byte(0);
}

void LoadMarkedList(CDatabaseArray &list, const CHostArray &hosts, CArchiveReader &ar) {
    while (ar.Byte() != 0) {
        std::string address = ar.Text();
        int32_t port = ar.Int32();
        std::string name = ar.Text();
        CHost *h = FindHost(hosts, nullptr, address, port);
        if (!h)
            continue;
        if (CDatabaseDef *d = FindDatabase(*h, name))
            AddUnique(list, d);
    }
}
