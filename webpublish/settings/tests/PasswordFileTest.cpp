// The password file: made by Debian's htpasswd, checked by htpasswd itself, with the
// password given on standard input only.
#include "PasswordFile.h"
#include "TreeWriters.h"
#include "WPStores.h"
#include "WPTestEnv.h"

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>

using namespace vl::webpublish;
namespace fs = std::filesystem;

namespace {

class PasswordFileTest : public wptest::WebPublisherTest {
protected:
    PasswordFileTest() { fs::create_directories(m_conf); }
    std::string m_conf = m_root / "conf";
};

// "htpasswd -v -i": exit 0 when the file's entry for the user matches the password.
bool Verifies(const std::string &file, const std::string &user, const std::string &password) {
    std::string command = "htpasswd -v -i '" + file + "' '" + user + "' >/dev/null 2>&1";
    FILE *pipe = ::popen(command.c_str(), "w");
    if (!pipe)
        return false;
    std::fputs((password + "\n").c_str(), pipe);
    int status = ::pclose(pipe);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(PasswordFileTest, HtpasswdAcceptsThePasswordAndOnlyIt) {
    const std::string passwords[] = {"s3cret pass", "with 'quotes' and $HOME", "ünïcödé"};
    for (const std::string &pw : passwords) {
        ASSERT_TRUE(MakePasswordFile(m_conf, "editor", pw)) << pw;
        std::string file = m_conf + "/vl_passwd";
        EXPECT_TRUE(Verifies(file, "editor", pw)) << pw;
        EXPECT_FALSE(Verifies(file, "editor", pw + "x")) << pw;
        std::string text = vltest::ReadWholeFile(file);
        EXPECT_EQ(text.rfind("editor:$2y$", 0), 0u) << text; // bcrypt
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
        EXPECT_EQ(text.find(pw), std::string::npos);
    }
    // Nothing is left beside it.
    int files = 0;
    for (const auto &e : fs::directory_iterator(m_conf))
        files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST_F(PasswordFileTest, ThePasswordNeverShowsOnTheToolsCommandLine) {
    // A stand-in tool in the web server's folder records its own command line and
    // environment, then hands over to the real one.
    std::string bin = m_root / "apache/bin";
    fs::create_directories(bin);
    vltest::WriteWholeFile(bin + "/htpasswd", "#!/bin/sh\n"
                                              "tr '\\000' ' ' < /proc/$$/cmdline > \"$0.cmdline\"\n"
                                              "tr '\\000' '\\n' < /proc/$$/environ > \"$0.environ\"\n"
                                              "exec /usr/bin/htpasswd \"$@\"\n");
    fs::permissions(bin + "/htpasswd", fs::perms::owner_all);
    ASSERT_TRUE(WriteProfileString(value::kApachePath, bin + "/VLWP_Apache"));
    EXPECT_EQ(PasswordToolPath(), bin + "/htpasswd");

    CWPSiteSettings s;
    s.addressAndPort = "10.1.2.3:8080";
    s.authentication = true;
    s.userName = "editor";
    s.password = "Very-Secret-42";
    ASSERT_TRUE(WriteUserServerConfig(s));
    std::string cmdline = vltest::ReadWholeFile(bin + "/htpasswd.cmdline");
    EXPECT_NE(cmdline.find("-i -c -B"), std::string::npos) << cmdline;
    EXPECT_NE(cmdline.find(" editor"), std::string::npos) << cmdline;
    EXPECT_EQ(cmdline.find("Very-Secret-42"), std::string::npos) << cmdline;
    EXPECT_EQ(vltest::ReadWholeFile(bin + "/htpasswd.environ").find("Very-Secret-42"), std::string::npos);
    EXPECT_TRUE(Verifies(UserConf("vl_passwd"), "editor", "Very-Secret-42"));
    // No file of either tree holds it.
    for (const auto &e : fs::recursive_directory_iterator(Root())) {
        if (!e.is_regular_file())
            continue;
        EXPECT_EQ(vltest::ReadWholeFile(e.path()).find("Very-Secret-42"), std::string::npos) << e.path();
    }
}

TEST_F(PasswordFileTest, AFailedRunKeepsTheOldFile) {
    ASSERT_TRUE(MakePasswordFile(m_conf, "editor", "first"));
    const std::string before = vltest::ReadWholeFile(m_conf + "/vl_passwd");
    struct Case {
        const char *why, *user, *password, *tool;
    } cases[] = {
        {"no tool", "editor", "second", "/nonexistent/htpasswd"},
        {"tool refuses", "editor", "second", "/bin/false"},
        {"empty user", "", "second", ""},
        {"user with a colon", "ed:itor", "second", ""},
        {"password with a line break", "editor", "sec\nond", ""},
    };
    for (const Case &c : cases) {
        EXPECT_FALSE(MakePasswordFile(m_conf, c.user, c.password, c.tool)) << c.why;
        EXPECT_EQ(vltest::ReadWholeFile(m_conf + "/vl_passwd"), before) << c.why;
    }
    EXPECT_TRUE(Verifies(m_conf + "/vl_passwd", "editor", "first"));
    int files = 0;
    for (const auto &e : fs::directory_iterator(m_conf))
        files += e.is_regular_file();
    EXPECT_EQ(files, 1); // no temporary file left behind
}

} // namespace
