// The texts of the server and site files and the user tree they make.
#include "PasswordFile.h"
#include "TreeWriters.h"
#include "VlFolders.h"
#include "WPStores.h"
#include "WPTestEnv.h"

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

using namespace vl::webpublish;
namespace fs = std::filesystem;

namespace {

TEST(SiteFiles, ListenAddressIsTheLinksHost) {
    struct Case {
        const char *link, *port, *listen;
    } cases[] = {
        {"http://10.1.2.3/vlwp", "80", "10.1.2.3:80"},
        {"http://10.1.2.3:8080/vlwp/index.html", "8080", "10.1.2.3:8080"},
        {"http://10.1.2.3:8080", "8080", "10.1.2.3:8080"}, // no path after the host
        {"10.1.2.3:8080", "8080", "10.1.2.3:8080"},        // no "//": the whole link
        {"10.1.2.3", "80", "10.1.2.3:80"},
        // Every Listen line needs exactly one port.
        {"http://10.1.2.3/vlwp", "8080", "10.1.2.3:8080"},
        {"http://10.1.2.3:80/vlwp", "80", "10.1.2.3:80"},
        {"http://[fe80::1]/vlwp", "81", "[fe80::1]:81"},
        {"http://[fe80::1]:81/", "81", "[fe80::1]:81"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ListenAddressFromLink(c.link, c.port), c.listen) << c.link;
}

TEST(SiteFiles, AddressAndPortPutsTheHighByteFirst) {
    EXPECT_EQ(AddressAndPort(0x0A010203, "8080"), "10.1.2.3:8080");
    EXPECT_EQ(AddressOf("10.1.2.3:8080"), "10.1.2.3");
    EXPECT_EQ(AddressOf("10.1.2.3"), "10.1.2.3");
}

TEST(SiteFiles, ShowEmptyLineFollowsBothFlags) {
    struct Case {
        bool showEmpty, editOnly;
        const char *line;
    } cases[] = {
        {false, false, "show_empty : no\n"},
        {false, true, "show_empty : no\n"},
        {true, true, "show_empty : all_modes\n"},
        {true, false, "show_empty : edit_only\n"},
    };
    for (const Case &c : cases) {
        CWPSiteSettings s;
        s.showEmpty = c.showEmpty;
        s.emptyInAllModes = c.editOnly;
        std::string text = DisplayConfText(s);
        EXPECT_NE(text.find(c.line), std::string::npos) << c.showEmpty << c.editOnly << "\n" << text;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 13);
        EXPECT_EQ(text.find('\r'), std::string::npos);
    }
}

TEST(SiteFiles, AccessRulesNeverOpenAnUnsavedSite) {
    EXPECT_EQ(UnsavedAuthConfText(), "Require local\n");
    EXPECT_EQ(AuthConfText(false, "10.1.2.3:8080"), "Require all granted\n");
    EXPECT_EQ(AuthConfText(true, "10.1.2.3:8080"), "Require valid-user\n");
    EXPECT_EQ(WsdlAuthConfText(false), "PerlSetVar WSDL_AUTH \"0\"");
    EXPECT_EQ(WsdlAuthConfText(true).size(), 24u);
}

class UserTreeTest : public wptest::WebPublisherTest {};

// The values behind the golden tree: authentication on, 10.1.2.3, port 8080.
CWPSiteSettings GoldenRecord() {
    CWPSiteSettings s;
    s.addressAndPort = AddressAndPort(0x0A010203, "8080");
    s.authentication = true;
    s.userName = "editor";
    s.password = "s3cret pass";
    s.aboutText = "About our group's references.";
    s.externalLink = "http://intranet.example/";
    s.siteName = "Group Library";
    s.description = "Papers of the group";
    s.graphicFile = "Vellicor_Logo.gif";
    s.recordsPerPage = "50";
    s.outputStyle = "VL11WebPublisher";
    s.showFullText = true;
    s.showEmpty = true;
    s.partialAbstract = true;
    return s;
}

TEST_F(UserTreeTest, WritesTheGoldenTree) {
    CWPSiteSettings s = GoldenRecord();
    ASSERT_TRUE(WriteUserServerConfig(s));
    ASSERT_TRUE(WriteUserSiteFiles(s));
    const std::string golden = VL_WP_GOLDEN "/user-auth-8080";
    int compared = 0;
    for (const auto &entry : fs::recursive_directory_iterator(golden)) {
        if (!entry.is_regular_file())
            continue;
        std::string rel = fs::relative(entry.path(), golden).string();
        EXPECT_EQ(vltest::ReadWholeFile(UserTreeFolder() + "/" + rel), vltest::ReadWholeFile(entry.path()))
            << rel;
        ++compared;
    }
    EXPECT_GT(compared, 0);
    EXPECT_EQ(vltest::ReadWholeFile(UserConf("Listen.conf")), "Listen 10.1.2.3:8080\n");
    EXPECT_TRUE(fs::is_directory(vl::os::TempFolder() + "VL"));
    // The password file holds the user's entry and is private to its owner.
    struct stat st {};
    ASSERT_EQ(::stat(UserConf("vl_passwd").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(vltest::ReadWholeFile(UserConf("vl_passwd")).rfind("editor:$2y$", 0), 0u);
}

TEST_F(UserTreeTest, SavingWithoutAuthenticationOpensTheSite) {
    CWPSiteSettings s = GoldenRecord();
    s.authentication = false;
    ASSERT_TRUE(WriteUserServerConfig(s));
    EXPECT_EQ(vltest::ReadWholeFile(UserConf("Auth.conf")), "Require all granted\n");
}

TEST_F(UserTreeTest, AFolderThatCannotBeMadeStopsTheWriter) {
    // A file where the tree's "conf" folder belongs.
    vltest::WriteWholeFile(UserTreeFolder() + "/conf", "not a folder");
    EXPECT_FALSE(WriteUserServerConfig(GoldenRecord()));
    EXPECT_EQ(vltest::ReadWholeFile(UserTreeFolder() + "/conf"), "not a folder");
}

} // namespace
