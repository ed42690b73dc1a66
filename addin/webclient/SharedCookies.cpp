// Shared session cookies. The lock file stands for the named mutex: every client holds a
// shared lock on it, and a client is the only one when it can take the exclusive lock.
#include "SharedCookies.h"

#include "ComNotice.h"
#include "ComRuntime.h"
#include "VlCodePage.h"
#include "VlFileLock.h"
#include "VlSettings.h"
#include "WebAddress.h"
#include "WebPrefs.h"

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sstream>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace penroost {

namespace {

using vl::settings::Key;
using vl::settings::Root;
using vl::settings::Value;

// Keeps the session cookies of a cookie store in step with a session value that several clients of
// one user read and write. An import takes the stored value when its sequence number differs from
// the one last seen, and otherwise tries the cookie file. An export writes the store's session
// cookies back only while both numbers still agree. The session value is written through
// WriteSharedSession, which remembers the new number and notifies the clients. Picking session
// cookies out of a text also carries out the command cookies in it, so both directions can change
// the shared settings.
const char *const kSessionPrefixes[] = {"SID", "Client_url", "ZTSC"};
// Five characters long; ProcessCommandCookie relies on that with its literal 5.
constexpr const char kCommandPrefix[] = "ZTCMD";
// The names ClearSharedSettings deletes. A setting that a command writes must be listed here too,
// or "Status~Off" leaves it behind.
const char *const kSharedSettings[] = {"Annotation Path",  "Timeout",     "Timeout Disabled", "Last Recache",
                                       "Refresh Disabled", "Show Picker", "Last Action"};

// The length is tested first because a view need not end in a null, so strncasecmp could read past
// a shorter text.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && ::strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

bool IsSessionCookie(std::string_view token) {
    for (const char *p : kSessionPrefixes)
        if (StartsWithNoCase(token, p))
            return true;
    return false;
}

std::string CookieAddress() {
    return WebServerAddress();
}

// The session value is read through a fresh preference object each time: another client
// may have written it since.
Common::CPrefString SessionValue() {
    return Common::CPrefString(kSharedSessionSection, "", u"");
}

void WriteSetting(const char *name, const Value &value) {
    Key key;
    if (Key::Create(Root::CurrentUser, std::string(kSharedSettingsKey) + "\\" + name, key) ==
        vl::settings::kOk)
        key.SetValue("", value);
}

void DeleteSetting(const char *name) {
    Key shared;
    if (Key::Open(Root::CurrentUser, kSharedSettingsKey, shared) == vl::settings::kOk)
        shared.DeleteSubKey(name, true);
}

// Seconds since 1970, cut to the low 32 bits because the settings hold it as a 32-bit number.
uint32_t Now() {
    return uint32_t(uint64_t(std::time(nullptr)) & 0xFFFFFFFFu);
}

// Percent escapes decoded; a malformed escape stays as it is.
std::string UrlDecode(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Two characters must follow the percent sign: "%3B" becomes ";", while "%3" at the end of
        // the text is copied as it is. A "+" is not turned into a blank.
        if (text[i] == '%' && i + 2 < text.size()) {
            const int hi = vl::os::HexDigitValue(text[i + 1]), lo = vl::os::HexDigitValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += char(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::string LockFilePath() {
    const std::string folder = RuntimeFolder();
    return folder.empty() ? std::string() : folder + "/" + kSharedMutexName;
}

// The cookie file's text when it may be trusted as this user's own, else nothing.
bool ReadPrivateFile(const std::string &path, std::string &text, int64_t &time) {
    // O_NOFOLLOW refuses a symbolic link as the last path component, and O_NONBLOCK keeps the open
    // from waiting when the name is a pipe without a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    // The checks use the open descriptor, not the path, so they describe the very file that is
    // read even if the name is replaced meanwhile. Mode 0600 passes; 0640 fails on the 077 mask.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid() &&
              (st.st_mode & 077) == 0 && size_t(st.st_size) <= kMaxCookieFileBytes;
    if (ok) {
        text.resize(size_t(st.st_size));
        size_t got = 0;
        while (got < text.size()) {
            const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
            if (n <= 0)
                break;
            got += size_t(n);
        }
        // The file may have shrunk since fstat, so only the bytes that arrived are kept.
        text.resize(got);
        time = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    }
    ::close(fd);
    return ok;
}

} // namespace

CSharedCookies::CSharedCookies(std::unique_ptr<ICookieManager> store) : m_store(std::move(store)) {
    // The reset must precede the import: it leaves the stored number equal to m_sequence, so the
    // import of a first client goes on to the cookie file instead of taking up an old session.
    ResetIfFirstClient();
    ImportSharedSession();
}

CSharedCookies::~CSharedCookies() {
    // Tests again rather than remembering the answer from construction, since clients come and go
    // in between.
    ResetIfFirstClient();
    if (m_mutexFd >= 0)
        ::close(m_mutexFd);
}

bool CSharedCookies::IsFirstClient() {
    // Closing the descriptor gives up this client's own shared lock, which could otherwise stand
    // in the way of the exclusive one when the destructor asks again.
    if (m_mutexFd >= 0) {
        ::close(m_mutexFd);
        m_mutexFd = -1;
    }
    const std::string path = LockFilePath();
    if (path.empty())
        return false; // no safe place: behave as if another client ran, so nothing is reset
    m_mutexFd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_mutexFd < 0)
        return false;
    const bool first = vl::os::TryLockRange(m_mutexFd, 0, 0, vl::os::LockKind::Exclusive) == 0;
    // Hold a shared lock from now on, so later clients see this one.
    vl::os::LockRange(m_mutexFd, 0, 0, vl::os::LockKind::Shared);
    return first;
}

void CSharedCookies::ResetIfFirstClient() {
    if (!IsFirstClient())
        return;
    // Stores the text "1000 ", which is 4096 in hexadecimal, a blank and no cookies.
    WriteSharedSession("", kFirstSessionSequence);
    ClearSharedSettings();
}

bool CSharedCookies::ReadSharedSession(std::string &cookies, int &sequence) {
    cookies.clear();
    sequence = 0;
    const std::string text = vl::os::WideToUtf8(SessionValue().GetValue());
    size_t digits = 0;
    long value = 0;
    // At most 8 digits are taken, so the value stays below 2^32. "1000 SID=a" gives 4096 and the
    // cookies "SID=a".
    while (digits < text.size() && digits < 8 && vl::os::HexDigitValue(text[digits]) >= 0)
        value = value * 16 + vl::os::HexDigitValue(text[digits++]);
    if (digits == 0)
        return false;
    // Masked to 31 bits to keep the number from going negative, since WriteSharedSession reads a
    // negative sequence as "take the next one".
    sequence = int(value & 0x7FFFFFFF);
    // A value without a blank still counts as a session, one with no cookies.
    if (const size_t blank = text.find(' '); blank != std::string::npos)
        cookies = text.substr(blank + 1);
    return true;
}

void CSharedCookies::WriteSharedSession(const std::string &cookies, int sequence) {
    // With 4096 stored, a call with -1 writes 4097, which the other clients see as a change.
    if (sequence < 0) {
        std::string stored;
        int current = 0;
        if (!ReadSharedSession(stored, current))
            return;
        sequence = current + 1;
    }
    std::ostringstream text;
    text << std::hex << sequence << ' ' << cookies;
    SessionValue().SetValue(vl::os::Utf8ToWide(text.str()));
    // Remembered so that this client's next import does not take its own write for another
    // client's.
    m_sequence = sequence;
    NotifyClients();
}

void CSharedCookies::NotifyClients() {
    // The lambda captures nothing, so it may run after the object that asked for it is gone.
    vlcom::ComPost([] {
        std::vector<std::string> windows;
        if (vlcom::Failed(vlcom::ComFindNoticeWindows(kClientWindowClass, windows)))
            return;
        for (const std::string &window : windows)
            vlcom::ComPostNotice(window, kSessionChangedNotice); // a window gone meanwhile misses it
    });
}

void CSharedCookies::ImportSharedSession() {
    std::string cookies;
    int sequence = 0;
    // Compared for difference, not for a higher number, so a session that was reset to 4096 is
    // taken up as well. The cookie file then waits for a later import.
    if (ReadSharedSession(cookies, sequence) && sequence != m_sequence) {
        ApplySessionCookies(cookies);
        m_sequence = sequence;
        return;
    }
    int64_t time = 0;
    // The file is applied once per modification time, kept in nanoseconds; without that test each
    // import would apply it again and raise the sequence.
    if (ReadCookieFile(cookies, time) && !cookies.empty() && time != m_cookieFileTime) {
        ApplySessionCookies(cookies);
        // Publishes the file's cookies to the other clients. When no session value is stored
        // nothing is written, but the store has the cookies already.
        WriteSharedSession(cookies, -1);
        m_cookieFileTime = time;
    }
}

void CSharedCookies::ExportSharedSession() {
    std::string stored;
    int sequence = 0;
    if (!ReadSharedSession(stored, sequence))
        return;
    // Another client wrote since the last import. Its cookies are taken instead of being
    // overwritten, and this client's own are not written in this call.
    if (sequence != m_sequence) {
        ImportSharedSession();
        return;
    }
    const std::string current = CollectSessionCookies();
    // A plain text comparison, so a changed order of the same cookies also counts as a change.
    // Skipping equal texts avoids a new sequence number and notice after every call.
    if (current != stored)
        WriteSharedSession(current, -1);
}

// Expects serverHost as a bare host name; only entryHost loses its port and one leading dot.
bool CSharedCookies::CookieHostMatches(std::string_view entryHost, std::string_view serverHost) {
    entryHost = entryHost.substr(0, entryHost.find(':'));
    if (!entryHost.empty() && entryHost.front() == '.')
        entryHost.remove_prefix(1);
    if (entryHost.empty())
        return true; // an entry without a host is for every server
    if (serverHost.size() < entryHost.size())
        return false;
    const std::string_view tail = serverHost.substr(serverHost.size() - entryHost.size());
    if (::strncasecmp(tail.data(), entryHost.data(), entryHost.size()) != 0)
        return false;
    // For "b.com" against "web.com" the tails agree, but the character at index 7 - 5 - 1 = 1 is
    // "e", not a dot, so the entry is refused.
    return serverHost.size() == entryHost.size() ||
           serverHost[serverHost.size() - entryHost.size() - 1] == '.';
}

bool CSharedCookies::ReadCookieFile(std::string &cookies, int64_t &time) {
    cookies.clear();
    time = 0;
    const std::string folder = RuntimeFolder();
    std::string text;
    int64_t stamp = 0;
    if (folder.empty() || !ReadPrivateFile(folder + "/" + kCookieFileName, text, stamp))
        return false;
    time = stamp;
    const std::string serverHost = GetUrlHostName(CookieAddress());
    std::istringstream words(text);
    std::string word;
    // Entries are separated by white space and the first usable one wins. For a server "a.b.com",
    // "HOST=b.com;SID=1;ZTSC=2" yields "SID=1;ZTSC=2".
    while (words >> word) {
        if (word.compare(0, 5, "HOST=") == 0) {
            const size_t semi = word.find(';');
            if (semi == std::string::npos)
                continue;
            // Without a known server host no HOST entry can be matched, so only an entry without
            // "HOST=" is taken.
            if (serverHost.empty() ||
                !CookieHostMatches(std::string_view(word).substr(5, semi - 5), serverHost))
                continue;
            cookies = word.substr(semi + 1);
            return true;
        }
        // A word without "HOST=" is taken whole, for whatever server is set.
        cookies = word;
        return true;
    }
    return false;
}

void CSharedCookies::ApplySessionCookies(std::string text) {
    const std::string address = CookieAddress();
    std::string token;
    while (NextSessionCookie(text, token)) {
        // Split at the first "=", so a value may contain further ones. A token without any is
        // stored with itself as name and value.
        const size_t eq = token.find('=');
        if (eq == std::string::npos)
            m_store->SetCookie(address, token, token);
        else
            m_store->SetCookie(address, token.substr(0, eq), token.substr(eq + 1));
    }
}

std::string CSharedCookies::CollectSessionCookies() {
    std::string text = m_store->GetCookie(CookieAddress());
    std::string joined, token;
    while (NextSessionCookie(text, token))
        joined += (joined.empty() ? "" : ";") + token;
    return joined;
}

// Consumes text as it goes, so a caller can loop on the same string until the answer is false.
// Cookies of other names are dropped.
bool CSharedCookies::NextSessionCookie(std::string &text, std::string &token) {
    while (NextToken(text, token)) {
        if (IsSessionCookie(token))
            return true;
        if (StartsWithNoCase(token, kCommandPrefix))
            ProcessCommandCookie(token);
    }
    return false;
}

// True with an empty token is possible: ";;" gives two of them. False means that only white space
// was left.
bool CSharedCookies::NextToken(std::string &text, std::string &token) {
    const size_t start = text.find_first_not_of(" \t\n\r");
    if (start == std::string::npos) {
        text.clear();
        return false;
    }
    const size_t semi = text.find(';', start);
    token = text.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
    text.erase(0, semi == std::string::npos ? text.size() : semi + 1);
    const size_t end = token.find_last_not_of(" \t\n\r");
    token.resize(end == std::string::npos ? 0 : end + 1);
    return true;
}

void CSharedCookies::ProcessCommandCookie(const std::string &token) {
    if (token.size() <= 5)
        return;
    // Emptied before the commands run, so that a later collection does not find the same commands
    // again.
    m_store->SetCookie(CookieAddress(), kCommandPrefix, "");
    std::string_view value = std::string_view(token).substr(5);
    if (!value.empty() && value.front() == '=')
        value.remove_prefix(1); // the cookie's own "=", so the first command counts too
    // Decoded before splitting, because a raw ";" would have ended the cookie.
    // "Timeout~30%3BRefresh~True" becomes two commands.
    std::string commands = UrlDecode(value);
    // The limit applies to the decoded text. A longer one is ignored as a whole, yet "Last Action"
    // is still written below.
    if (commands.size() <= kMaxCommandBytes) {
        std::string command;
        while (NextToken(commands, command)) {
            auto arg = [&command](std::string_view prefix) { return command.substr(prefix.size()); };
            // The "~" belongs to each prefix and keeps "Refresh~" from matching
            // "RefreshDisabled~".
            if (StartsWithNoCase(command, "Status~")) {
                if (::strcasecmp(arg("Status~").c_str(), "Off") == 0)
                    ClearSharedSettings();
            } else if (StartsWithNoCase(command, "Timeout~")) {
                WriteSetting("Timeout",
                             Value::Number(uint32_t(std::strtol(arg("Timeout~").c_str(), nullptr, 10))));
            } else if (StartsWithNoCase(command, "Refresh~")) {
                if (::strcasecmp(arg("Refresh~").c_str(), "True") == 0)
                    WriteSetting("Last Recache", Value::Number(Now()));
            } else if (StartsWithNoCase(command, "RefreshDisabled~")) {
                // "Yes" creates the key and any other word deletes it.
                if (::strcasecmp(arg("RefreshDisabled~").c_str(), "Yes") == 0)
                    WriteSetting("Refresh Disabled", Value::String(""));
                else
                    DeleteSetting("Refresh Disabled");
            } else if (StartsWithNoCase(command, "TimeoutDisabled~")) {
                if (::strcasecmp(arg("TimeoutDisabled~").c_str(), "Yes") == 0)
                    WriteSetting("Timeout Disabled", Value::String(""));
                else
                    DeleteSetting("Timeout Disabled");
            }
        }
    }
    // Written last, so it is there even after "Status~Off" has deleted all the shared settings.
    WriteSetting("Last Action", Value::Number(Now()));
}

void CSharedCookies::ClearSharedSettings() {
    for (const char *name : kSharedSettings)
        DeleteSetting(name);
}

} // namespace penroost
