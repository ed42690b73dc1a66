// The two settings stores: defaults, the protected password, the shared store's place,
// the service owner, the effective mode and the Configure page's saves.
#include "CPProtect.h"
#include "ProductSettings.h"
#include "ServerConfigSave.h"
#include "WPStores.h"
#include "WPTestEnv.h"

#include <regex>
#include <sys/stat.h>

using namespace vl::webpublish;

namespace {

class StoresTest : public wptest::WebPublisherTest {};

TEST_F(StoresTest, MissingValuesGiveTheirDefaults) {
    EXPECT_EQ(ProfileString(value::kPort), "80");
    EXPECT_EQ(ProfileNumber(value::kServerMode), 1u);
    EXPECT_EQ(ProfileNumber("Include Link"), 1u);
    EXPECT_EQ(ProfileNumber("Show Empty"), 0u);
    EXPECT_EQ(ProfileString("Rec Count"), "100");
    EXPECT_EQ(ProfileString("Output Style"), "VL11WebPublisher");
    EXPECT_EQ(ProfileString(Numbered(value::kPublishedDb, 14)), "");
    EXPECT_EQ(ReadSharedSoapValue(value::kPort), "");
    EXPECT_EQ(ReadSharedSoapNumber(value::kServerMode), "0");
    // The computed address is an interface's, never Debian's 127.0.1.1 for the host name.
    EXPECT_EQ(ProfileNumber(value::kIpAddress), FirstIpv4Address());
    EXPECT_NE(FirstIpv4Address(), 0x7F000101u);
}

TEST_F(StoresTest, TheUserStoreIsTheProfileSection) {
    ASSERT_TRUE(WriteProfileString(value::kPort, "8080"));
    EXPECT_EQ(vl::settings::product::GetText("Plugins\\SOAP", "Port of Call"), "8080");
    EXPECT_EQ(ReadUserSoapValue(value::kPort), "8080");
    ASSERT_TRUE(WriteProfileString(Numbered(value::kCensoredDb, 0), "/refs/old.vld"));
    EXPECT_EQ(ReadUserSoapValue("CensoredDB0"), "/refs/old.vld");
}

TEST_F(StoresTest, TheSharedStoreIsAFileOfTheSharedTree) {
    ASSERT_TRUE(WriteSharedString(value::kPort, "81"));
    ASSERT_TRUE(WriteSharedNumber(value::kServerMode, 1));
    EXPECT_EQ(SharedStorePath(),
              Root() + "/common/Orvid Kestrelwood/Vellicor12/Web Publisher/WebPublisher.settings");
    struct stat st {};
    ASSERT_EQ(::stat(SharedStorePath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0664u); // the service's group writes it too
    EXPECT_EQ(ReadSharedSoapValue(value::kPort), "81");
    EXPECT_EQ(ReadSharedSoapNumber(value::kServerMode), "1");
    EXPECT_TRUE(IsSharedModeService());
    EXPECT_TRUE(IsSharedPort("81"));
    EXPECT_FALSE(IsSharedPort("8"));
    WriteProfileString(value::kPort, "82"); // the user's value plays no part
    EXPECT_FALSE(IsSharedPort("82"));
}

TEST_F(StoresTest, ThePasswordIsKeptProtected) {
    ASSERT_TRUE(WriteUserPassword("s3cret pass"));
    std::string stored = ReadUserSoapValue(value::kPassword);
    EXPECT_EQ(stored.rfind("VLP1:", 0), 0u);
    EXPECT_EQ(stored.find("s3cret"), std::string::npos);
    EXPECT_EQ(vltest::ReadWholeFile(Root() + "/config/user.settings").find("s3cret"), std::string::npos);
    EXPECT_EQ(ReadUserPassword(), "s3cret pass");
    ASSERT_TRUE(WriteUserPassword(""));
    EXPECT_EQ(ReadUserPassword(), "");
    // Another user's key cannot open it: the password reads empty.
    ASSERT_TRUE(WriteUserPassword("s3cret pass"));
    Kestrelwood::CP::SetProtectionKeyFile(Root() + "/config/other.key");
    EXPECT_EQ(ReadUserPassword(), "");
}

TEST_F(StoresTest, ServiceIdsAreFreshRegistryGuids) {
    std::string a = NewServiceId(), b = NewServiceId();
    std::regex form("\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}");
    EXPECT_TRUE(std::regex_match(a, form)) << a;
    EXPECT_EQ(a.size(), 38u);
    EXPECT_NE(a, b);
}

TEST_F(StoresTest, EffectiveModeFollowsOwnerAndSharedMode) {
    const std::string mine = "{11111111-1111-4111-8111-111111111111}";
    const std::string other = "{22222222-2222-4222-8222-222222222222}";
    struct Case {
        int profile;          // -1: missing (default 1)
        const char *sharedId; // nullptr: missing
        int sharedMode;       // -1: missing
        int mode;
    } cases[] = {
        {0, nullptr, -1, 0}, {2, nullptr, 1, 2}, {-1, nullptr, 1, 1}, // no owner yet, service mode
        {1, nullptr, -1, 2},                                          // shared mode missing
        {1, "mine", 1, 1},   {1, "mine", 2, 2},  {1, "other", 1, 2},  // another user's service
        {0, "other", 1, 0},
    };
    for (const Case &c : cases) {
        vl::settings::product::DeleteValue("Plugins\\SOAP", value::kServerMode);
        DeleteSharedValue(value::kServiceId);
        DeleteSharedValue(value::kServerMode);
        WriteProfileString(value::kServiceId, mine);
        if (c.profile >= 0)
            WriteProfileNumber(value::kServerMode, static_cast<uint32_t>(c.profile));
        if (c.sharedId)
            WriteSharedString(value::kServiceId, std::string(c.sharedId) == "mine" ? mine : other);
        if (c.sharedMode >= 0)
            WriteSharedNumber(value::kServerMode, static_cast<uint32_t>(c.sharedMode));
        EXPECT_EQ(EffectiveServerMode(), c.mode)
            << "profile " << c.profile << " id " << (c.sharedId ? c.sharedId : "-") << " shared "
            << c.sharedMode;
        EXPECT_EQ(IsServiceOwner(), !c.sharedId || std::string(c.sharedId) == "mine");
    }
}

TEST_F(StoresTest, ServiceSaveClaimsTheServiceWithoutThePassword) {
    WriteProfileString(value::kApachePath, "/opt/vl/WebPublisher/thirdparty/Apache2/bin/VLWP_Apache");
    ServerConfig c;
    c.port = "8080";
    c.earlierPort = "80";
    c.link = "http://10.1.2.3:8080/vlwp";
    c.authentication = true;
    c.userName = "editor";
    c.password = "s3cret pass";
    c.ipAddress = 0x0A010203;
    c.mode = kModeService;
    c.newServiceId = NewServiceId();
    WriteSharedString(value::kUsedPorts, "|80|9000");
    WriteSharedString(value::kPort, "9000");
    WriteSharedString(value::kPassword, "left by an older save");
    CWPSiteSettings record;
    ASSERT_TRUE(SaveServerConfigToShared(c, record));
    EXPECT_EQ(ReadSharedSoapValue(value::kUsedPorts), "|8080");
    EXPECT_EQ(ReadSharedSoapValue(value::kApachePath),
              "/opt/vl/WebPublisher/thirdparty/Apache2/bin/VLWP_Apache_Admin");
    EXPECT_EQ(ReadSharedSoapValue(value::kServiceId), c.newServiceId);
    EXPECT_EQ(ReadUserSoapValue(value::kServiceId), c.newServiceId);
    EXPECT_TRUE(IsServiceOwner());
    EXPECT_EQ(ReadSharedSoapValue(value::kPassword), "");
    EXPECT_EQ(vltest::ReadWholeFile(SharedStorePath()).find("s3cret"), std::string::npos);
    EXPECT_EQ(vltest::ReadWholeFile(SharedStorePath()).find("older save"), std::string::npos);
    EXPECT_EQ(record.listenAddress, "10.1.2.3:8080");
    EXPECT_EQ(record.addressAndPort, "10.1.2.3:8080");
    EXPECT_EQ(record.password, "s3cret pass");

    ASSERT_TRUE(ReleaseService(kModeDisabled));
    EXPECT_EQ(ReadSharedSoapValue(value::kServiceId), "");
    EXPECT_EQ(ReadUserSoapValue(value::kServiceId), "");
    EXPECT_EQ(ReadSharedSoapNumber(value::kServerMode), "2");
}

TEST_F(StoresTest, ProfileSavesKeepThePortList) {
    struct Case {
        int mode;
        const char *earlier, *page, *savedPort, *before, *after, *portKept;
    } cases[] = {
        {kModeProgram, "80", "8080", "80", "|80|81", "|81|8080", "8080"},
        {kModeProgram, "80", "80", "80", "", "|80", "80"},
        {kModeDisabled, "80", "8080", "80", "|80|81", "|81", "8080"},
        {kModeDisabled, "80", "81", "80", "|80|81", "|81", "80"}, // 81 is taken: back to the saved port
        {kModeService, "80", "8080", "80", "|80", "|80", "8080"},
    };
    for (const Case &c : cases) {
        WriteSharedString(value::kUsedPorts, c.before);
        WriteProfileString(value::kPort, c.savedPort);
        ServerConfig config;
        config.mode = c.mode;
        config.earlierPort = c.earlier;
        config.port = c.page;
        config.ipAddress = 0x0A010203;
        CWPSiteSettings record;
        ASSERT_TRUE(SaveServerConfigToProfile(config, record));
        EXPECT_EQ(ReadSharedSoapValue(value::kUsedPorts), c.after) << c.mode << " " << c.before;
        EXPECT_EQ(ProfileString(value::kPort), c.portKept) << c.mode << " " << c.before;
        EXPECT_EQ(record.addressAndPort, std::string("10.1.2.3:") + c.portKept);
    }
}

TEST_F(StoresTest, ASharedStoreThatCannotBeMadeOnlyFillsTheRecord) {
    // A file where the shared tree's folders belong: the store cannot be written.
    vltest::WriteWholeFile(Root() + "/common/Orvid Kestrelwood", "in the way");
    ServerConfig c;
    c.port = "8080";
    c.earlierPort = "80";
    c.link = "http://10.1.2.3:8080/";
    c.ipAddress = 0x0A010203;
    c.newServiceId = NewServiceId();
    CWPSiteSettings record;
    EXPECT_FALSE(SaveServerConfigToShared(c, record));
    EXPECT_EQ(record.listenAddress, "10.1.2.3:8080");
    EXPECT_EQ(ReadUserSoapValue(value::kServiceId), ""); // nothing claimed
    c.mode = kModeProgram;
    EXPECT_TRUE(SaveServerConfigToProfile(c, record)); // the user's own save still works
    EXPECT_EQ(ProfileString(value::kPort), "8080");
}

TEST_F(StoresTest, SiteValuesRoundTripThroughEitherStore) {
    CWPSiteSettings fresh;
    fresh.LoadSiteValuesFromProfile(); // the defaults
    EXPECT_EQ(fresh.siteName, "Vellicor Web Publisher");
    EXPECT_EQ(fresh.graphicFile, "Vellicor_Logo.gif");
    EXPECT_TRUE(fresh.includeLink);
    EXPECT_FALSE(fresh.showFullText);

    CWPSiteSettings s = fresh;
    s.siteName = "Group Library";
    s.recordsPerPage = "20";
    s.includeLink = false;
    s.showEmpty = true;
    s.emptyInAllModes = true;
    ASSERT_TRUE(SaveSiteValuesToProfile(s));
    CWPSiteSettings back;
    back.LoadSiteValuesFromProfile();
    EXPECT_EQ(DisplayConfText(back), DisplayConfText(s));
    EXPECT_EQ(back.siteName, "Group Library");

    ASSERT_TRUE(SaveSiteValuesToShared(s));
    EXPECT_EQ(ReadSharedSoapValue("Web Name"), "Group Library");
    EXPECT_EQ(ReadSharedSoapNumber("Include Link"), "0");
    EXPECT_EQ(ReadSharedSoapNumber("Edit Only"), "1");
}

} // namespace
