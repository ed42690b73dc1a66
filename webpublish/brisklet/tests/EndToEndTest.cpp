// The whole way of a public request: curl posts to "/vlwp" on Debian's Apache 2.4, which
// runs the service program; it reaches the plug-in in a plug-in host of the program (host
// mode 0) over the session bus, and the plug-in searches the published sample database.
#include "RequestObjectId.h"
#include "ServiceTestHost.h"
#include "ServiceWorld.h"
#include "WPStores.h"
#include "WPTestEnv.h"

#include "EndpointWire.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
namespace wp = vl::webpublish;

std::string PublicRequest(const std::string &op, const std::string &inner) {
    return "<?xml version=\"1.0\"?><e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:ns2=\"" +
           std::string(vl::wpendpoint::kServiceSchema) + "\"><e:Body><ns2:" + op + ">" + inner +
           "</ns2:" + op + "></e:Body></e:Envelope>";
}

class EndToEndTest : public wptest::WebPublisherTest {};

TEST_F(EndToEndTest, APublishedDatabaseAnswersThroughTheWebServer) {
    if (!fs::exists("/usr/sbin/apache2") || !fs::exists("/usr/bin/curl") ||
        !fs::exists("/usr/bin/dbus-daemon"))
        GTEST_SKIP() << "Apache 2.4, curl or dbus-daemon is not installed";
    // The sample database, published read-only in the user's store.
    ServiceTestHost maker;
    const std::string made = maker.MakeDatabase("Refs", SampleReferences());
    ASSERT_TRUE(wp::WriteProfileString(wp::Numbered(wp::value::kPublishedDb, 0), made));
    ASSERT_TRUE(wp::WriteProfileNumber("Access Permission", 0));
    const std::string plugins = Root() + "/plugins";
    fs::create_directories(plugins);
    fs::copy_file(BRISKLET_MODULE, plugins + "/libbrisklet.so");
    fs::create_directories(Root() + "/www");
    // Run as root, the web server runs the service program as nobody: the bus, the host and
    // their files are nobody's to use too.
    const bool drop = vlwptest::RunningAsRoot();
    for (const auto &entry : fs::recursive_directory_iterator(Root()))
        vlwptest::OpenToAll(entry.path());
    vlwptest::OpenToAll(Root());
    for (const auto &entry : fs::recursive_directory_iterator(fs::path(made).parent_path()))
        vlwptest::OpenToAll(entry.path());
    vlwptest::OpenToAll(fs::path(made).parent_path());
    fs::permissions(plugins, fs::perms(0755));
    fs::permissions(plugins + "/libbrisklet.so", fs::perms(0755));

    vlwptest::PrivateBus bus(drop);
    ASSERT_FALSE(bus.address().empty());
    std::vector<std::string> dirs;
    for (const char *name : {"VELLICOR_DATA_DIR", "VELLICOR_COMMON_DATA_DIR", "VELLICOR_CONFIG_DIR", "TMPDIR",
                             "VELLICOR_MACHINE_CONFIG_DIR"})
        if (const char *v = std::getenv(name))
            dirs.push_back(std::string(name) + "=" + v);
    std::vector<std::string> env{"DBUS_SESSION_BUS_ADDRESS=" + bus.address(), "HOME=" + Root(),
                                 "XDG_DATA_HOME=" + Root() + "/xdg", "PATH=/usr/bin:/bin"};
    env.insert(env.end(), dirs.begin(), dirs.end());
    vlwptest::Spawned host = vlwptest::Spawn({BRISKLET_HOST, "0", plugins, "--lifetime", "60000"}, env, drop);
    ASSERT_EQ(vlwptest::ReadLine(host.out, 20000), "ready 1 1");

    vlwptest::ApacheServer apache(Root() + "/www", VLWP_SERVICE, bus.address(), dirs, 1u << 20);
    ASSERT_TRUE(apache.up()) << apache.errorLog();
    auto post = [&](const std::string &body) {
        vltest::WriteWholeFile(Root() + "/post.xml", body);
        return vlwptest::RunProgram({"/usr/bin/curl", "-s", "-i", "--data-binary", "@" + Root() + "/post.xml",
                                     "-H", "Content-Type: text/xml", apache.url()},
                                    {"PATH=/usr/bin:/bin"}, "");
    };
    const std::string query = "&lt;query&gt;&lt;term field=\"Authors\"&gt;Smith*&lt;/term&gt;&lt;/query&gt;";
    auto found = post(
        PublicRequest("SearchAndReturnIDs",
                      "<Version>1</Version><SearchExpression>" + query +
                          "</SearchExpression><DatabaseArray><Item>Refs</Item></DatabaseArray>"
                          "<SortKey><Key ID=\"1\" Ascending=\"true\"/></SortKey><MaxRecords>5</MaxRecords>"));
    EXPECT_NE(found.output.find("200 OK"), std::string::npos) << found.output << apache.errorLog();
    EXPECT_NE(found.output.find("<Count>2</Count>"), std::string::npos) << found.output;
    // The two references by Smith, the first and the third made.
    const std::vector<uint32_t> &numbers = maker.recordNumbers["Refs"];
    for (size_t i : {size_t(0), size_t(2)})
        EXPECT_NE(found.output.find("RecordID=\"" + std::to_string(numbers[i]) + "\""), std::string::npos)
            << found.output;

    // The record read back and written unchanged: refused while the publication is
    // read-only, stored once writing is allowed, so the refusal is the permission's.
    const std::string id = std::to_string(numbers[0]);
    auto read = post(PublicRequest("ReadRecord", "<Version>1</Version><RecordID>" + id +
                                                     "</RecordID><Database>Refs</Database>"));
    const size_t open = read.output.find("<RecordXML>"), close = read.output.find("</RecordXML>");
    ASSERT_TRUE(open != std::string::npos && close != std::string::npos) << read.output;
    const std::string record = read.output.substr(open + 11, close - open - 11);
    const std::string write =
        PublicRequest("WriteRecord", "<Version>1</Version><Database>Refs</Database>"
                                     "<RecordID>" +
                                         id + "</RecordID><RecordXML>" + record + "</RecordXML>");
    auto refused = post(write);
    EXPECT_NE(refused.output.find("500 Internal Server Error"), std::string::npos) << refused.output;
    EXPECT_EQ(refused.output.find("Success"), std::string::npos) << refused.output;
    ASSERT_TRUE(wp::WriteProfileNumber("Access Permission", 1));
    for (const auto &entry : fs::recursive_directory_iterator(Root()))
        vlwptest::OpenToAll(entry.path()); // the rewritten settings file, for nobody
    auto stored = post(write);
    EXPECT_NE(stored.output.find("<Status>Success</Status>"), std::string::npos) << stored.output;

    vlwptest::Stop(host.pid);
    ::close(host.out);
}

} // namespace
