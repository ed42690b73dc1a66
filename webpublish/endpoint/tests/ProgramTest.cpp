// The CGI program vlwpservice run as the web server runs it, against a stand-in request
// object on a private D-Bus bus, and then behind Debian's Apache 2.4 reached with curl.
#include "ServiceWorld.h"

#include "EndpointWire.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

constexpr char kEnvelope11[] = "http://schemas.xmlsoap.org/soap/envelope/";
constexpr char kEnvelope12[] = "http://www.w3.org/2003/05/soap-envelope";

// The inner text goes in unescaped, so callers pass finished XML, with "R&amp;D" for "R&D". ns
// changes the envelope's namespace only; the operation element stays in the service schema, which
// lets a test vary the SOAP version alone.
std::string Request(std::string_view op, std::string_view inner, std::string_view ns = kEnvelope11) {
    return "<e:Envelope xmlns:e=\"" + std::string(ns) + "\" xmlns:ns2=\"" + vl::wpendpoint::kServiceSchema +
           "\"><e:Body><ns2:" + std::string(op) + ">" + std::string(inner) + "</ns2:" + std::string(op) +
           "></e:Body></e:Envelope>";
}

// content is inserted as it stands and must use the SOAPSDK4 prefix, which is bound on the
// wrapping element. That element's name is op plus "Results", so "GetURLs" would give
// "GetURLsResults".
std::string Reply(std::string_view op, const std::string &content) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope"
           " xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body><SOAPSDK4:" +
           std::string(op) + "Results xmlns:SOAPSDK4=\"urn:KWSoap1.0\">" + content +
           "</SOAPSDK4:" + std::string(op) + "Results></SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

// Each item covers one risk: non-ASCII text, an escaped ampersand, and write set to "yes". The
// count is written by hand and must follow the number of items.
const std::string kDatabases = Reply(
    "GetPublishedDatabases",
    "<SOAPSDK4:Count>3</SOAPSDK4:Count><SOAPSDK4:List><SOAPSDK4:Item write=\"no\" read=\"yes\">Ästhetik ✓"
    "</SOAPSDK4:Item><SOAPSDK4:Item write=\"no\" read=\"yes\">R&amp;D</SOAPSDK4:Item><SOAPSDK4:Item "
    "write=\"yes\" read=\"yes\">C</SOAPSDK4:Item></SOAPSDK4:List>");
const std::string kStyles = Reply("GetOutputStyles", "<SOAPSDK4:Count>1</SOAPSDK4:Count><SOAPSDK4:List>"
                                                     "<SOAPSDK4:Item>APA</SOAPSDK4:Item></SOAPSDK4:List>");

// GoogleTest builds a new fixture for each test, so replies and records in the folder do not carry
// over from one test to the next.
class ServiceProgram : public ::testing::Test {
protected:
    void SetUp() override {
        vlwptest::OpenToAll(m_dir.path());
        vltest::WriteWholeFile(m_dir / "GetPublishedDatabases.reply", kDatabases);
        vltest::WriteWholeFile(m_dir / "GetOutputStyles.reply", kStyles);
    }

    // RunProgram hands the child this list plus the sanitizer settings and nothing inherited. A
    // variable such as SERVER_PORT or REMOTE_ADDR is therefore absent unless a test names it in
    // more.
    std::vector<std::string> Env(const std::string &bus, std::vector<std::string> more = {}) const {
        std::vector<std::string> env{"DBUS_SESSION_BUS_ADDRESS=" + bus, "HOME=" + m_dir.path(),
                                     "VELLICOR_DATA_DIR=" + m_dir.path() + "/data",
                                     "VELLICOR_COMMON_DATA_DIR=" + m_dir.path() + "/common",
                                     "XDG_DATA_HOME=" + m_dir.path()};
        env.insert(env.end(), more.begin(), more.end());
        return env;
    }

    vltest::TempDir m_dir;
};

TEST_F(ServiceProgram, WithoutTheProgramEveryOperationFaultsAndExitsZero) {
    // RunProgram starts the program without changing user, so the bus must keep the test's user
    // too.
    vlwptest::PrivateBus bus(false);
    // Without this check a bus that failed to start would look like the failure under test, and
    // the test could pass for the wrong reason.
    ASSERT_FALSE(bus.address().empty());
    auto r = vlwptest::RunProgram({VLWP_SERVICE}, Env(bus.address()),
                                  Request("GetOutputStyles", "<version>1</version>"));
    // A fault is reported in the Status line, not by the exit code. RunProgram gives -1 for a
    // child ended by a signal, so a crash fails here as well.
    EXPECT_EQ(r.exitCode, 0);
    // rfind with position 0 can match only at the start, so this means "begins with".
    EXPECT_EQ(r.output.rfind("Status: 500 Internal Server Error\r\n", 0), 0u) << r.output;
    EXPECT_NE(r.output.find("<faultstring>Error in processing envelope</faultstring>"), std::string::npos);
    // The same call in a SOAP 1.2 envelope gives 400 instead of 500, although the request object
    // is just as absent.
    r = vlwptest::RunProgram({VLWP_SERVICE}, Env(bus.address()),
                             Request("GetOutputStyles", "<version>1</version>", kEnvelope12));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output.rfind("Status: 400 Bad Request\r\n", 0), 0u) << r.output;
    // No bus at all: the same fault.
    r = vlwptest::RunProgram({VLWP_SERVICE}, {"DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent"},
                             Request("GetOutputStyles", "<version>1</version>"));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output.rfind("Status: 500 ", 0), 0u);
}

TEST_F(ServiceProgram, ThroughTheBusToTheRequestObject) {
    vlwptest::PrivateBus bus(false);
    ASSERT_FALSE(bus.address().empty());
    vlwptest::StubHost stub(VLWP_STUB_HOST, m_dir.path(), bus.address(), false);
    ASSERT_TRUE(stub.ready());
    auto r = vlwptest::RunProgram({VLWP_SERVICE}, Env(bus.address(), {"SERVER_PORT=8080"}),
                                  Request("GetPublishedDatabases", "<version>12</version>"));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output.rfind("Status: 200 OK\r\n", 0), 0u) << r.output;
    // UTF-8 end to end, every item, the read and write values.
    EXPECT_NE(r.output.find(
                  "<Count>3</Count><List><Item Database=\"Ästhetik ✓\" Read=\"yes\" Write=\"no\"/>"
                  "<Item Database=\"R&amp;D\" Read=\"yes\" Write=\"no\"/><Item Database=\"C\" Read=\"yes\" "
                  "Write=\"yes\"/></List>"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(vltest::ReadWholeFile(m_dir / "GetPublishedDatabases.port"), "8080");

    // The instance comes from the server's environment, never from a Host line.
    struct PortCase {
        std::vector<std::string> env;
        std::string input, port;
    };
    const std::string body = Request("GetOutputStyles", "<version>1</version>");
    // In order: no variable gives 80; SERVER_PORT is used when set; VLWP_INSTANCE wins over it,
    // 9090 over 8081; and with HTTP header lines ahead of the body, port 7777 in the Host line is
    // ignored and 8081 stands.
    const PortCase cases[] = {
        {{}, body, "80"},
        {{"SERVER_PORT=8081"}, body, "8081"},
        {{"SERVER_PORT=8081", "VLWP_INSTANCE=9090"}, body, "9090"},
        {{"SERVER_PORT=8081"}, "POST /vlwp HTTP/1.1\r\nHost: example.org:7777\r\n\r\n" + body, "8081"},
    };
    for (const PortCase &c : cases) {
        SCOPED_TRACE(c.port);
        auto out = vlwptest::RunProgram({VLWP_SERVICE}, Env(bus.address(), c.env), c.input);
        EXPECT_EQ(out.output.rfind("Status: 200 OK", 0), 0u) << out.output;
        // Neighbouring cases expect different ports, so a record left by the previous run would
        // not pass.
        EXPECT_EQ(vltest::ReadWholeFile(m_dir / "GetOutputStyles.port"), c.port);
    }

    // A database name with "&" and non-ASCII text reaches the request object unchanged.
    vltest::WriteWholeFile(
        m_dir / "GetReferenceTypes.reply",
        Reply("GetReferenceTypes", "<SOAPSDK4:RefTypes>&lt;REFERENCE_TYPES/></SOAPSDK4:RefTypes>"));
    r = vlwptest::RunProgram(
        {VLWP_SERVICE}, Env(bus.address()),
        Request("GetReferenceTypes", "<Version>1</Version><Database>R&amp;D Ä</Database>"));
    EXPECT_EQ(r.output.rfind("Status: 200 OK", 0), 0u) << r.output;
    // The posted element was "Database" without a type, while the record holds a typed "database":
    // the program builds a new request, and the name must be escaped again in it.
    EXPECT_NE(vltest::ReadWholeFile(m_dir / "GetReferenceTypes.request")
                  .find("<database xsi:type=\"xsd:string\">R&amp;D Ä</database>"),
              std::string::npos);

    // The object's own fault reply gives the endpoint's fault only.
    vltest::WriteWholeFile(
        m_dir / "GetURLs.reply",
        "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\">"
        "<SOAP-ENV:Body><SOAP-ENV:Fault><faultcode>SOAP-ENV:Client</faultcode><faultstring>"
        "Couldn't Open Database</faultstring></SOAP-ENV:Fault></SOAP-ENV:Body></SOAP-ENV:Envelope>");
    r = vlwptest::RunProgram({VLWP_SERVICE}, Env(bus.address()), Request("GetURLs", "<Version>1</Version>"));
    EXPECT_EQ(r.output.rfind("Status: 500 ", 0), 0u);
    // Empty output would also satisfy this, so the next check requires the endpoint's own text.
    EXPECT_EQ(r.output.find("Couldn't"), std::string::npos);
    EXPECT_NE(r.output.find("Error in processing envelope"), std::string::npos);
}

TEST_F(ServiceProgram, AnObjectWithoutTheMethodGivesTheOperationFault) {
    vlwptest::PrivateBus bus(false);
    ASSERT_FALSE(bus.address().empty());
    // Here the object is on the bus and reports ready, unlike the empty bus of the first test, yet
    // the caller sees the same fault text.
    vlwptest::StubHost stub(VLWP_STUB_HOST, m_dir.path(), bus.address(), false, {"--no-method"});
    ASSERT_TRUE(stub.ready());
    auto r = vlwptest::RunProgram({VLWP_SERVICE}, Env(bus.address()),
                                  Request("GetOutputStyles", "<version>1</version>"));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.output.find("<faultstring>Error in processing envelope</faultstring>"), std::string::npos);
}

TEST_F(ServiceProgram, WsdlAuthenticationOfTheInstanceTree) {
    vlwptest::PrivateBus bus(false);
    ASSERT_FALSE(bus.address().empty());
    vlwptest::StubHost stub(VLWP_STUB_HOST, m_dir.path(), bus.address(), false);
    ASSERT_TRUE(stub.ready());
    const std::string conf = m_dir.path() + "/data/Orvid Kestrelwood/Vellicor12/Web Publisher/conf";
    // Only the folder is made at first, so the first remote request meets no WSDLAuth.conf and
    // must be refused.
    std::filesystem::create_directories(conf);
    const std::string body = Request("GetOutputStyles", "<version>1</version>");
    auto remote = vlwptest::RunProgram(
        {VLWP_SERVICE}, Env(bus.address(), {"REMOTE_ADDR=10.0.0.5", "SERVER_PORT=8080"}), body);
    EXPECT_EQ(remote.output.rfind("Status: 403 Forbidden", 0), 0u) << remote.output;
    // "0" lets the remote address in and "1" below shuts it out again. Each request is a new
    // process, so the changed file counts at once.
    vltest::WriteWholeFile(conf + "/WSDLAuth.conf", "PerlSetVar WSDL_AUTH \"0\"");
    remote = vlwptest::RunProgram({VLWP_SERVICE},
                                  Env(bus.address(), {"REMOTE_ADDR=10.0.0.5", "SERVER_PORT=8080"}), body);
    EXPECT_EQ(remote.output.rfind("Status: 200 OK", 0), 0u) << remote.output;
    vltest::WriteWholeFile(conf + "/WSDLAuth.conf", "PerlSetVar WSDL_AUTH \"1\"");
    remote = vlwptest::RunProgram({VLWP_SERVICE},
                                  Env(bus.address(), {"REMOTE_ADDR=10.0.0.5", "SERVER_PORT=8080"}), body);
    EXPECT_EQ(remote.output.rfind("Status: 403 Forbidden", 0), 0u);
    // "1" is still in force, so this 200 is due to the loopback address alone.
    auto local = vlwptest::RunProgram(
        {VLWP_SERVICE}, Env(bus.address(), {"REMOTE_ADDR=127.0.0.1", "SERVER_PORT=8080"}), body);
    EXPECT_EQ(local.output.rfind("Status: 200 OK", 0), 0u);
}

// ---- behind Apache -------------------------------------------------------------------------

class ServiceBehindApache : public ServiceProgram {
protected:
    // The body goes through a file because a megabyte would not fit in one Linux command-line
    // argument, and --data-binary sends its bytes unchanged. -i puts the response headers into the
    // output, where the tests look for the status.
    vlwptest::RunResult Post(const std::string &url, const std::string &body, const char *type = "text/xml") {
        std::string file = m_dir / "post.xml";
        vltest::WriteWholeFile(file, body);
        return vlwptest::RunProgram({"/usr/bin/curl", "-s", "-i", "--data-binary", "@" + file, "-H",
                                     std::string("Content-Type: ") + type, url},
                                    {"PATH=/usr/bin:/bin"}, "");
    }
};

TEST_F(ServiceBehindApache, RequestsThroughTheWebServer) {
    if (!std::filesystem::exists("/usr/sbin/apache2") || !std::filesystem::exists("/usr/bin/curl"))
        GTEST_SKIP() << "Apache 2.4 or curl is not installed";
    const bool drop = vlwptest::RunningAsRoot();
    vlwptest::PrivateBus bus(drop);
    ASSERT_FALSE(bus.address().empty());
    vlwptest::StubHost stub(VLWP_STUB_HOST, m_dir.path(), bus.address(), drop);
    ASSERT_TRUE(stub.ready());
    std::string www = m_dir / "www";
    std::filesystem::create_directories(www);
    // The open mode of the parent folder is not inherited, and Apache, possibly as nobody, must
    // create its log, pid file and CGI socket in here.
    vlwptest::OpenToAll(www);
    // These settings go into Apache's environment and are named in PassEnv, which is what makes
    // them reach the CGI program. The body limit is 1048576 bytes.
    vlwptest::ApacheServer apache(www, VLWP_SERVICE, bus.address(),
                                  {"VELLICOR_DATA_DIR=" + m_dir.path() + "/data",
                                   "VELLICOR_COMMON_DATA_DIR=" + m_dir.path() + "/common"},
                                  1u << 20);
    ASSERT_TRUE(apache.up()) << apache.errorLog();

    auto r = Post(apache.url(), Request("GetPublishedDatabases", "<version>12</version>"));
    // Searched for anywhere in the output, since curl may print an interim "100 Continue" response
    // ahead of the final one.
    EXPECT_NE(r.output.find("HTTP/1.1 200 OK"), std::string::npos) << r.output << apache.errorLog();
    EXPECT_NE(r.output.find("Content-Type: text/xml; charset=utf-8"), std::string::npos);
    EXPECT_NE(r.output.find("<Item Database=\"Ästhetik ✓\" Read=\"yes\" Write=\"no\"/>"), std::string::npos);
    // The generated configuration sets VLWP_INSTANCE to the port Apache listens on, so the two
    // numbers must agree.
    EXPECT_EQ(vltest::ReadWholeFile(m_dir / "GetPublishedDatabases.port"), std::to_string(apache.port()));

    r = Post(apache.url(), Request("GetURLs", "<Version>1</Version>", kEnvelope12), "application/soap+xml");
    EXPECT_NE(r.output.find("HTTP/1.1 400 Bad Request"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("<SOAP-ENV:Value>SOAP-ENV:Sender</SOAP-ENV:Value>"), std::string::npos);

    // 1048592 blanks, 16 bytes over the limit, so Apache itself has to refuse the body by its
    // size.
    r = Post(apache.url(), std::string((1u << 20) + 16, ' '));
    EXPECT_NE(r.output.find("HTTP/1.1 413"), std::string::npos) << r.output.substr(0, 200);
}

} // namespace
