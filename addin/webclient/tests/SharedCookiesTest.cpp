#include "SharedCookies.h"

#include "ComNotice.h"
#include "ComRuntime.h"

#include "AddinTestEnv.h"
#include "VlSettings.h"
#include "WebPrefs.h"
#include "WebRuntimeFixture.h"
#include "WebSession.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace penroost;
using vl::settings::Key;
using vl::settings::Root;
using vl::settings::Value;

namespace {

// A store that records what the manager does with it.
class RecordingStore : public ICookieManager {
public:
    struct State {
        std::string answer;
        std::vector<std::string> set;
    };
    explicit RecordingStore(std::shared_ptr<State> s) : m_state(std::move(s)) {}
    std::string GetCookie(const std::string &) override { return m_state->answer; }
    void SetCookie(const std::string &, const std::string &name, const std::string &value) override {
        m_state->set.push_back(name + "=" + value);
    }

private:
    std::shared_ptr<State> m_state;
};

class SharedCookiesTest : public WebRuntimeTest {
protected:
    void SetUp() override {
        WebRuntimeTest::SetUp();
        CWebServicePrefs().ServerAddress.SetValue(u"https://web.example.org/app");
    }
    std::unique_ptr<CSharedCookies> Make() {
        return std::make_unique<CSharedCookies>(std::make_unique<RecordingStore>(state));
    }
    static std::string SessionValue() {
        std::string cookies;
        int sequence = 0;
        if (!CSharedCookies::ReadSharedSession(cookies, sequence))
            return "none";
        return std::to_string(sequence) + " " + cookies;
    }
    static void StoreSession(const std::u16string &text) {
        Common::CPrefString(kSharedSessionSection, "", u"").SetValue(text);
    }
    void WriteCookieFile(const std::string &text, mode_t mode = 0600) {
        const std::string path = RuntimeFolder() + "/" + kCookieFileName;
        ::unlink(path.c_str());
        std::ofstream(path) << text;
        ::chmod(path.c_str(), mode);
    }
    static bool HasSetting(const char *name) {
        Key key;
        return Key::Open(Root::CurrentUser, std::string(kSharedSettingsKey) + "\\" + name, key) ==
               vl::settings::kOk;
    }
    static uint32_t Setting(const char *name) {
        Key key;
        uint32_t n = 0;
        if (Key::Open(Root::CurrentUser, std::string(kSharedSettingsKey) + "\\" + name, key) ==
            vl::settings::kOk)
            key.GetNumber("", n);
        return n;
    }

    std::shared_ptr<RecordingStore::State> state = std::make_shared<RecordingStore::State>();
};

TEST_F(SharedCookiesTest, FirstClientResetsAndLaterClientsShare) {
    StoreSession(u"2a SID=old");
    auto first = Make();
    EXPECT_EQ(SessionValue(), "4096 ");
    EXPECT_TRUE(state->set.empty());

    // Another client signs in and writes the session; this one applies it before its next call.
    {
        auto second = Make();
        EXPECT_EQ(SessionValue(), "4096 "); // not the first: nothing reset
        state->answer = "SID=abc; other=1; ZTSC=9";
        second->ExportSharedSession();
        EXPECT_EQ(SessionValue(), "4097 SID=abc;ZTSC=9");
        state->set.clear();
        first->ImportSharedSession();
        EXPECT_EQ(state->set, (std::vector<std::string>{"SID=abc", "ZTSC=9"}));
        EXPECT_EQ(first->Sequence(), 4097);
        // Unchanged cookies are not written again.
        second->ExportSharedSession();
        EXPECT_EQ(SessionValue(), "4097 SID=abc;ZTSC=9");
    }
    EXPECT_EQ(SessionValue(), "4097 SID=abc;ZTSC=9"); // the first client still runs
    first.reset();
    EXPECT_EQ(SessionValue(), "4096 "); // the last one to stop leaves an empty session
}

// Another client of the session (a window of the clients' class on the bus) is told each time
// the session value changes, when it is written after a call as when the first client resets it.
TEST_F(SharedCookiesTest, ChangedSessionIsPostedToTheOtherClients) {
    if (vlcom::ComInitialize() != vlcom::S_OK) {
        vlcom::ComUninitialize();
        GTEST_SKIP() << "no session bus";
    }
    std::vector<uint32_t> heard;
    std::string window;
    ASSERT_EQ(vlcom::ComCreateNoticeWindow(kClientWindowClass, [&](uint32_t m) { heard.push_back(m); }, &window),
              vlcom::S_OK);
    auto heardNotice = [&] {
        return vlcom::ComRunUntil(
            [&] { return std::find(heard.begin(), heard.end(), kSessionChangedNotice) != heard.end(); }, 60000);
    };
    {
        auto client = Make(); // the first client: the session is reset
        EXPECT_TRUE(heardNotice());
        heard.clear();
        state->answer = "SID=abc";
        client->ExportSharedSession();
        EXPECT_EQ(SessionValue(), "4097 SID=abc");
        EXPECT_TRUE(heardNotice());
    }
    vlcom::ComDestroyNoticeWindow(window);
    vlcom::ComUninitialize();
}

TEST_F(SharedCookiesTest, SessionValueForms) {
    auto client = Make();
    struct Case {
        const char16_t *stored;
        const char *read;
    } cases[] = {
        {u"1a2 SID=x;ZTSC=y", "418 SID=x;ZTSC=y"}, {u"ff", "255 "}, {u"zz SID=x", "none"}, {u"", "none"}};
    for (const Case &c : cases) {
        StoreSession(c.stored);
        EXPECT_EQ(SessionValue(), c.read);
    }
}

TEST_F(SharedCookiesTest, CookieFileHostMatching) {
    struct Case {
        const char *entry, *server;
        bool match;
    } cases[] = {
        {"web.example.org", "web.example.org", true},
        {"example.org", "web.example.org", true},
        {".example.org", "web.example.org", true},
        {"WEB.Example.org:8080", "web.example.org", true},
        {"b.com", "web.com", false},
        {"eb.com", "web.com", false},
        {"other.org", "web.example.org", false},
        {"a.web.example.org", "web.example.org", false},
        {"", "web.example.org", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CSharedCookies::CookieHostMatches(c.entry, c.server), c.match)
            << c.entry << " " << c.server;
}

TEST_F(SharedCookiesTest, CookieFileIsReadOnlyWhenPrivate) {
    auto client = Make();
    WriteCookieFile("HOST=b.com;SID=wrong HOST=nocookies HOST=example.org;SID=right;ZTSC=1 SID=any");
    std::string cookies;
    int64_t time = 0;
    ASSERT_TRUE(CSharedCookies::ReadCookieFile(cookies, time));
    EXPECT_EQ(cookies, "SID=right;ZTSC=1");
    EXPECT_NE(time, 0);

    state->set.clear();
    StoreSession(u"1000 "); // our own sequence: the file is what changed
    client->ImportSharedSession();
    EXPECT_EQ(state->set, (std::vector<std::string>{"SID=right", "ZTSC=1"}));
    EXPECT_EQ(SessionValue(), "4097 SID=right;ZTSC=1");
    state->set.clear();
    client->ImportSharedSession(); // the same file again: nothing to apply
    EXPECT_TRUE(state->set.empty());

    for (mode_t open : {0644, 0660, 0622}) {
        WriteCookieFile("SID=leaked", open);
        EXPECT_FALSE(CSharedCookies::ReadCookieFile(cookies, time)) << std::oct << open;
    }
    const std::string path = RuntimeFolder() + "/" + kCookieFileName;
    ::unlink(path.c_str());
    std::ofstream(dir / "elsewhere") << "SID=linked";
    ::chmod((dir / "elsewhere").c_str(), 0600);
    ASSERT_EQ(::symlink((dir / "elsewhere").c_str(), path.c_str()), 0);
    EXPECT_FALSE(CSharedCookies::ReadCookieFile(cookies, time)); // a link is not followed
    ::unlink(path.c_str());
    WriteCookieFile(std::string(kMaxCookieFileBytes + 1, 'x'));
    EXPECT_FALSE(CSharedCookies::ReadCookieFile(cookies, time));
}

TEST_F(SharedCookiesTest, RuntimeFolderIsPrivate) {
    const std::string folder = RuntimeFolder();
    ASSERT_EQ(folder, run + "/vellicor");
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    {
        auto client = Make();
        ASSERT_EQ(::stat((folder + "/" + kSharedMutexName).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    ::chmod(folder.c_str(), 0755); // opened up by someone: not used
    EXPECT_EQ(RuntimeFolder().rfind(run, 0), std::string::npos);
    ::chmod(folder.c_str(), 0700);
}

TEST_F(SharedCookiesTest, CommandCookiesChangeTheSharedSettings) {
    auto client = Make();
    Key key;
    ASSERT_EQ(Key::Create(Root::CurrentUser, std::string(kSharedSettingsKey) + "\\Show Picker", key),
              vl::settings::kOk);
    ASSERT_EQ(Key::Create(Root::CurrentUser, std::string(kSharedSettingsKey) + "\\Timeout", key),
              vl::settings::kOk);
    key.SetValue("", Value::Number(5));
    state->answer = " SID=s1 ;  ZTCMD=%3BStatus~Off%3BTimeout~30%3BRefreshDisabled~yes ; ZTSC=2";
    StoreSession(u"1000 old");
    client->ExportSharedSession();
    EXPECT_EQ(SessionValue(), "4097 SID=s1;ZTSC=2"); // trimmed names, command left out
    EXPECT_FALSE(HasSetting("Show Picker"));         // Status~Off cleared the settings,
    EXPECT_EQ(Setting("Timeout"), 30u);              // then the timeout was written
    EXPECT_TRUE(HasSetting("Refresh Disabled"));
    EXPECT_NE(Setting("Last Action"), 0u);
    EXPECT_EQ(state->set, (std::vector<std::string>{"ZTCMD="})); // cleared in the store first

    state->set.clear();
    client->ProcessCommandCookie("ZTCMD=RefreshDisabled~No;TimeoutDisabled~YES;Refresh~true");
    EXPECT_FALSE(HasSetting("Refresh Disabled"));
    EXPECT_TRUE(HasSetting("Timeout Disabled"));
    EXPECT_NE(Setting("Last Recache"), 0u);
    state->set.clear();
    client->ProcessCommandCookie("ZTCMD");
    EXPECT_TRUE(state->set.empty()); // too short: ignored
}

TEST(CookieJar, HostAndDomainCookies) {
    CCookieJar jar;
    jar.AbsorbSetCookies("https://web.example.org/x",
                         {"SID=1; Path=/; HttpOnly", "ZTSC=2; Domain=.example.org",
                          "evil=3; Domain=other.org", "tld=4; Domain=org", "gone=5; Max-Age=0"});
    EXPECT_EQ(jar.GetCookie("https://web.example.org/"), "SID=1; ZTSC=2");
    EXPECT_EQ(jar.GetCookie("https://api.example.org/"), "ZTSC=2");
    EXPECT_EQ(jar.GetCookie("https://badexample.org/"), "");
    EXPECT_EQ(jar.GetCookie("https://other.org/"), "");
    jar.AbsorbSetCookies("https://web.example.org/", {"SID=; Path=/"});
    EXPECT_EQ(jar.GetCookie("https://web.example.org/"), "ZTSC=2");
    jar.SetCookie("https://web.example.org/", "SID", "7");
    jar.SetCookie("https://web.example.org/", "SID", "8");
    EXPECT_EQ(jar.GetCookie("https://web.example.org/"), "ZTSC=2; SID=8");
}

} // namespace
