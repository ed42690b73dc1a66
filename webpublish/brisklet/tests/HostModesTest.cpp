// The plug-in loaded by the program's plug-in host in each host mode, in a process of its
// own on a private bus, called as the public web service calls it.
#include "BriskletPlugin.h"
#include "RequestObjectId.h"
#include "ServiceWorld.h"
#include "WPStores.h"
#include "WPTestEnv.h"
#include "WebServerControl.h"

#include "ComRuntime.h"
#include "Dispatch.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
namespace wp = vl::webpublish;
using namespace vlcom;

std::string Envelope(const std::string &operation) {
    return "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>"
           "<m:" +
           operation + " xmlns:m=\"urn:KWSoap1.0\"><version>1.0</version></m:" + operation +
           "></SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

class HostModesTest : public wptest::WebPublisherTest {
protected:
    void SetUp() override {
        if (!fs::exists("/usr/bin/dbus-daemon"))
            GTEST_SKIP() << "no dbus-daemon";
        m_bus = std::make_unique<vlwptest::PrivateBus>(false);
        ASSERT_FALSE(m_bus->address().empty());
        m_plugins = Root() + "/plugins";
        fs::create_directories(m_plugins);
        fs::permissions(m_plugins, fs::perms(0755));
        fs::copy_file(BRISKLET_MODULE, m_plugins + "/libbrisklet.so");
        InitOptions options;
        options.busAddress = m_bus->address();
        ASSERT_EQ(ComInitialize(options), S_OK);
    }
    void TearDown() override {
        vlwptest::Stop(m_host.pid);
        if (m_host.out >= 0)
            ::close(m_host.out);
        if (ComIsInitialized())
            ComUninitialize();
    }
    std::vector<std::string> Env() const {
        std::vector<std::string> env{"DBUS_SESSION_BUS_ADDRESS=" + m_bus->address(), "HOME=" + Root(),
                                     "XDG_DATA_HOME=" + Root() + "/xdg", "PATH=/usr/bin:/bin"};
        for (const char *name : {"VELLICOR_DATA_DIR", "VELLICOR_COMMON_DATA_DIR", "VELLICOR_CONFIG_DIR",
                                 "TMPDIR", "VELLICOR_MACHINE_CONFIG_DIR"})
            if (const char *v = std::getenv(name))
                env.push_back(std::string(name) + "=" + v);
        return env;
    }
    // Starts the host; its "ready" line.
    std::string StartHost(int mode) {
        m_host = vlwptest::Spawn({BRISKLET_HOST, std::to_string(mode), m_plugins, "--lifetime", "60000"},
                                 Env(), false);
        return vlwptest::ReadLine(m_host.out, 20000);
    }
    HRESULT Call(const std::string &request, const std::string &port, std::string &reply) {
        CBasePtr<IDispatch> object;
        HRESULT hr = ComGetActiveObject(vl::wpendpoint::kRequestObjectId, object.Out());
        if (Failed(hr))
            return hr;
        CDispatchDriver driver(object.Get());
        Variant copy = Variant::Str(std::string_view());
        std::vector<Variant> args{Variant::Str(std::string_view(request)), Variant::ByRef(&copy),
                                  Variant::Str(std::string_view(port))};
        Variant result;
        ExcepInfo error;
        hr = driver.InvokeByName("SoapHandler", DISPATCH_METHOD, args, &result, &error);
        if (Succeeded(hr))
            result.ToUtf8(reply);
        return hr;
    }
    // Whether the host ended on its own within the time, with its "quit" line.
    std::string WaitForQuit() { return vlwptest::ReadLine(m_host.out, 10000); }

    std::unique_ptr<vlwptest::PrivateBus> m_bus;
    std::string m_plugins;
    vlwptest::Spawned m_host;
};

TEST_F(HostModesTest, ServerModesAnswerAndOnlyTheServicesInstanceEnds) {
    struct Case {
        int mode;
        const char *ready; // plug-ins, menu commands
        bool ends;
    } cases[] = {{0, "ready 1 1", false}, {2, "ready 1 0", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_EQ(StartHost(c.mode), c.ready);
        std::string reply;
        ASSERT_EQ(Call(Envelope("GetOutputStyles"), "8123", reply), S_OK);
        EXPECT_NE(reply.find("GetOutputStylesResults"), std::string::npos) << reply;
        {
            // A host without a main window answers 0.
            CBasePtr<IDispatch> object;
            ASSERT_EQ(ComGetActiveObject(vl::wpendpoint::kRequestObjectId, object.Out()), S_OK);
            std::vector<Variant> none;
            Variant handle;
            ExcepInfo error;
            ASSERT_EQ(CDispatchDriver(object.Get())
                          .InvokeByName("GetMainWnd", DISPATCH_PROPERTYGET, none, &handle, &error),
                      S_OK);
            int32_t value = -1;
            EXPECT_TRUE(Succeeded(handle.ToI4(value)));
            EXPECT_EQ(value, 0);
        }
        ASSERT_EQ(Call(Envelope("CloseAllDBs"), "8123", reply), S_OK);
        if (c.ends) {
            EXPECT_EQ(WaitForQuit(), "quit 0");
        } else {
            // Still serving after closing its databases.
            EXPECT_EQ(Call(Envelope("GetOutputStyles"), "8123", reply), S_OK);
        }
        vlwptest::Stop(m_host.pid);
        ::close(m_host.out);
        m_host.out = -1;
        EXPECT_TRUE(ComWaitForName(ComRunningObjectBusName(vl::wpendpoint::kRequestObjectId), false, 5000));
    }
}

TEST_F(HostModesTest, InteractiveModeRegistersTheClassButNoObject) {
    ASSERT_EQ(StartHost(1), "ready 1 1");
    std::string reply;
    EXPECT_EQ(Call(Envelope("GetOutputStyles"), "80", reply), MK_E_UNAVAILABLE);
    // The public service finds no program to answer and gives its fault.
    std::vector<std::string> cgiEnv = Env();
    cgiEnv.push_back("REMOTE_ADDR=127.0.0.1");
    const std::string body =
        "<?xml version=\"1.0\"?><e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\" "
        "xmlns:ns2=\"http://www.orvid.com/VLWPService/vl1.xsd\"><e:Body><ns2:GetOutputStyles>"
        "<version>1</version></ns2:GetOutputStyles></e:Body></e:Envelope>";
    cgiEnv.push_back("CONTENT_LENGTH=" + std::to_string(body.size()));
    auto cgi = vlwptest::RunProgram({VLWP_SERVICE}, cgiEnv, body);
    EXPECT_EQ(cgi.output.rfind("Status: 500 ", 0), 0u) << cgi.output;
    EXPECT_NE(cgi.output.find("Error in processing envelope"), std::string::npos) << cgi.output;
    // The class starts the program as a services instance, also for a command-line caller.
    ServerClassRegistration reg;
    vltest::ScopedEnv xdg("XDG_DATA_HOME", (Root() + "/xdg").c_str());
    ASSERT_EQ(ComLookupServerClass(vl::brisklet::kServerProgId, reg), S_OK);
    ASSERT_EQ(reg.command.size(), 2u);
    EXPECT_EQ(fs::path(reg.command[0]).filename(), "brisklet_test_host");
    EXPECT_EQ(reg.command[1], "-ServicesHelper");
    const std::string service =
        vltest::ReadWholeFile(Root() + "/xdg/dbus-1/services/" + reg.busName + ".service");
    EXPECT_NE(service.find("-ServicesHelper"), std::string::npos);
}

TEST_F(HostModesTest, PidFileIsWrittenOnceAndOnlyForTheService) {
    // The machine-wide service listens on 8181, and its web server program runs.
    ASSERT_TRUE(wp::WriteSharedString(wp::value::kPort, "8181"));
    const std::string server = Root() + "/VLWP_Apache_Admin";
    fs::copy_file("/bin/sleep", server);
    vlwptest::Spawned fakeServer = vlwptest::Spawn({server, "60"}, {}, false);
    ASSERT_EQ(StartHost(2), "ready 1 0");
    const std::string pidFile = vl::brisklet::ServicePidFilePath();
    std::string reply;
    ASSERT_EQ(Call(Envelope("GetOutputStyles"), "8080", reply), S_OK);
    EXPECT_FALSE(fs::exists(pidFile)) << "a user's own port writes no pid file";
    ASSERT_EQ(Call(Envelope("GetOutputStyles"), "8181", reply), S_OK);
    EXPECT_EQ(vltest::ReadWholeFile(pidFile), std::to_string(m_host.pid));
    fs::remove(pidFile);
    ASSERT_EQ(Call(Envelope("GetOutputStyles"), "8181", reply), S_OK);
    EXPECT_FALSE(fs::exists(pidFile)) << "written at most once per process";
    vlwptest::Stop(fakeServer.pid);
    ::close(fakeServer.out);
}

} // namespace
