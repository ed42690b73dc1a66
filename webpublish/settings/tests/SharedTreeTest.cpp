// The shared tree: the server files copied once from the user tree and rewritten to the
// common folder, and the shipped configuration accepted by Debian's Apache 2.4.
#include "TreeWriters.h"
#include "VlFolders.h"
#include "WPStores.h"
#include "WPTestEnv.h"

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>

using namespace vl::webpublish;
namespace fs = std::filesystem;

namespace {

class SharedTreeTest : public wptest::WebPublisherTest {
protected:
    std::string Home() const { return Root() + "/install/WebPublisher"; }
    void InstallUserTree() {
        fs::create_directories(Home() + "/htdocs");
        ASSERT_TRUE(InstallServerConfig(VL_WP_TEMPLATES, UserTreeFolder(), Home()));
    }
    static CWPSiteSettings Record() {
        CWPSiteSettings s;
        s.addressAndPort = "10.1.2.3:8080";
        s.listenAddress = "10.1.2.3:8080";
        s.authentication = true;
        s.userName = "editor";
        s.password = "pw";
        return s;
    }
};

// "apache2 -t" on a configuration file: true when Apache accepts its syntax.
bool ApacheAccepts(const std::string &file, std::string &output) {
    std::string command = "apache2 -t -f '" + file + "' 2>&1";
    FILE *pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return false;
    char buffer[512];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    int status = ::pclose(pipe);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(SharedTreeTest, InstalledTreeIsClosedToTheNetworkUntilSaved) {
    InstallUserTree();
    EXPECT_EQ(vltest::ReadWholeFile(UserConf("Auth.conf")), "Require local\n");
    EXPECT_EQ(vltest::ReadWholeFile(UserConf("Listen.conf")), "Listen 127.0.0.1:80\n");
    EXPECT_EQ(vltest::ReadWholeFile(UserConf("WSDLAuth.conf")), "PerlSetVar WSDL_AUTH \"1\"");
    for (const char *sub : {"logs", "User/Images"})
        EXPECT_TRUE(fs::is_directory(UserTreeFolder() + "/" + sub)) << sub;
    std::string httpd = vltest::ReadWholeFile(UserConf("httpd.conf"));
    EXPECT_EQ(httpd.find("@WEBPUBLISHER_"), std::string::npos);
    EXPECT_NE(httpd.find("ServerRoot \"" + UserTreeFolder() + "\""), std::string::npos);
    // A reinstall keeps a saved access rule.
    vltest::WriteWholeFile(UserConf("Auth.conf"), "Require all granted\n");
    ASSERT_TRUE(InstallServerConfig(VL_WP_TEMPLATES, UserTreeFolder(), Home()));
    EXPECT_EQ(vltest::ReadWholeFile(UserConf("Auth.conf")), "Require all granted\n");
}

TEST_F(SharedTreeTest, NewSharedCopyNamesTheCommonFolder) {
    InstallUserTree();
    ASSERT_TRUE(WriteSharedServerConfig(Record()));
    std::string shared = vltest::ReadWholeFile(SharedConf("httpd.conf"));
    EXPECT_EQ(shared.find(vl::os::UserDataFolder()), std::string::npos);
    EXPECT_NE(shared.find("ServerRoot \"" + SharedTreeFolder() + "\""), std::string::npos);
    EXPECT_NE(vltest::ReadWholeFile(SharedConf("perl.conf")).find(SharedTreeFolder() + "/User"),
              std::string::npos);
    EXPECT_EQ(vltest::ReadWholeFile(SharedConf("WSDLAuth.conf")),
              vltest::ReadWholeFile(UserConf("WSDLAuth.conf")));
    EXPECT_EQ(vltest::ReadWholeFile(SharedConf("Listen.conf")), "Listen 10.1.2.3:8080");
    EXPECT_EQ(vltest::ReadWholeFile(SharedConf("Auth.conf")), "Require valid-user\n");
    EXPECT_TRUE(fs::is_directory(SharedTreeFolder() + "/logs"));
    // Only the hash, and only for its owner.
    struct stat st {};
    ASSERT_EQ(::stat(SharedConf("vl_passwd").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(SharedTreeTest, PresentSharedServerFilesAreKept) {
    InstallUserTree();
    fs::create_directories(SharedTreeSub("conf"));
    const std::string mine = "# the service's own\nServerRoot \"" + vl::os::UserDataFolder() + "\"\n";
    for (const char *name : {"httpd.conf", "perl.conf", "WSDLAuth.conf"})
        vltest::WriteWholeFile(SharedConf(name), mine);
    ASSERT_TRUE(WriteSharedServerConfig(Record()));
    ASSERT_TRUE(WriteSharedServerConfig(Record()));
    for (const char *name : {"httpd.conf", "perl.conf", "WSDLAuth.conf"})
        EXPECT_EQ(vltest::ReadWholeFile(SharedConf(name)), mine) << name;
}

TEST_F(SharedTreeTest, ApacheAcceptsTheUserAndSharedConfiguration) {
    InstallUserTree();
    ASSERT_TRUE(WriteUserServerConfig(Record()));
    ASSERT_TRUE(WriteSharedServerConfig(Record()));
    for (const std::string &file : {UserConf("httpd.conf"), SharedConf("httpd.conf")}) {
        std::string output;
        EXPECT_TRUE(ApacheAccepts(file, output)) << file << "\n" << output;
    }
    // A tree just installed is accepted too (its first Listen.conf and Auth.conf).
    vltest::ScopedEnv other("VELLICOR_DATA_DIR", (Root() + "/fresh").c_str());
    ASSERT_TRUE(InstallServerConfig(VL_WP_TEMPLATES, UserTreeFolder(), Home()));
    std::string output;
    EXPECT_TRUE(ApacheAccepts(UserConf("httpd.conf"), output)) << output;
}

} // namespace
