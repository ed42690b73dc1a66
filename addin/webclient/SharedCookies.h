// The web edition's session cookies, shared by every client of one user: the session value
// in the preferences (a sequence number in hexadecimal, a blank, the session cookies joined
// by ";"), the cookie file "ztcookie.tmp" that the browser plug-in writes in the user's
// runtime folder, and the shared-settings keys that command cookies ("ZTCMD") change.
// The SOAP worker imports before every call and exports after every call that succeeded.
//
// Contract: every step is best effort and raises nothing of its own. The cookie file is
// untrusted: it is read only when it is a regular file of this user that nobody else may
// read or write, at most 64 KiB. A file entry applies to the server's host when its host is
// that host or a domain of it at a label boundary ("b.com" never matches "web.com").
// Whether another client runs is told by a lock file "QuiverlyWebMutex" in the runtime
// folder (kept open for the manager's life). Thread: the SOAP thread, after construction.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace penroost {

// A cookie store: what the transport sends to an address and keeps from its answers.
class ICookieManager {
public:
    virtual ~ICookieManager() = default;
    // "name=value; name2=value2" for the address, empty when none.
    virtual std::string GetCookie(const std::string &address) = 0;
    // Stores one cookie for the address, path "/".
    virtual void SetCookie(const std::string &address, const std::string &name, const std::string &value) = 0;
};

inline constexpr const char kCookieFileName[] = "ztcookie.tmp";
inline constexpr const char kSharedMutexName[] = "QuiverlyWebMutex";
// Below the current user's root: one key per shared setting, value in its default value.
inline constexpr const char kSharedSettingsKey[] = "SOFTWARE\\Orvid Kestrelwood\\Quiverly Web\\Shared";
inline constexpr int kFirstSessionSequence = 4096;
inline constexpr size_t kMaxCookieFileBytes = 64 * 1024;
inline constexpr size_t kMaxCommandBytes = 1024;
// The other clients of the shared session are the notice windows of this class on the bus;
// each is posted this message whenever the shared session value changes.
inline constexpr const char kClientWindowClass[] = "OrvidKW_ZTClient";
inline constexpr uint32_t kSessionChangedNotice = 1147;

class CSharedCookies {
public:
    // Takes the store. Resets the shared session when no other client runs, then imports.
    explicit CSharedCookies(std::unique_ptr<ICookieManager> store);
    // Resets the shared session when this was the last client.
    ~CSharedCookies();
    CSharedCookies(const CSharedCookies &) = delete;
    CSharedCookies &operator=(const CSharedCookies &) = delete;

    void ImportSharedSession();
    void ExportSharedSession();

    ICookieManager &Store() { return *m_store; }
    int Sequence() const { return m_sequence; }

    // The pieces, public for the callers that share their rules.
    static bool ReadSharedSession(std::string &cookies, int &sequence);
    // A negative sequence takes the stored one plus 1 (nothing is written without one).
    void WriteSharedSession(const std::string &cookies, int sequence);
    // Cookies of the first entry matching the server host; false when none.
    static bool ReadCookieFile(std::string &cookies, int64_t &time);
    static bool CookieHostMatches(std::string_view entryHost, std::string_view serverHost);
    // Takes tokens until a session cookie ("SID…", "Client_url…", "ZTSC…", any case); a
    // command cookie met on the way is carried out and skipped.
    bool NextSessionCookie(std::string &text, std::string &token);
    static bool NextToken(std::string &text, std::string &token);
    void ProcessCommandCookie(const std::string &token);
    static void ClearSharedSettings();
    // Posts kSessionChangedNotice to every client window connected now. Any thread: the
    // windows are found and posted to from the automation thread's loop (nothing is sent
    // without a bus).
    static void NotifyClients();

private:
    bool IsFirstClient();
    void ResetIfFirstClient();
    void ApplySessionCookies(std::string text);
    std::string CollectSessionCookies();

    std::unique_ptr<ICookieManager> m_store;
    int m_sequence = kFirstSessionSequence;
    int64_t m_cookieFileTime = 0;
    int m_mutexFd = -1;
};

} // namespace penroost
