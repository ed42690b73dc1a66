// Sign-in over HTTPS through Apache with mod_ssl in front of the mock service: the
// credentials go in the body of a POST over TLS; an application address over plain http is
// refused before anything is sent.
#include "WebServer.h"

#include "AddinTestEnv.h"
#include "ComTypes.h"
#include "MockService.h"
#include "VlCodePage.h"
#include "WebPrefs.h"
#include "WebRuntimeFixture.h"
#include "WebSession.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace penroost;

namespace {

struct QuietProgress : ISoapProgress {
    void SetStatus(int) override {}
    bool ContinueWait() override { return true; }
};

// Puts Apache between the client and the mock, so that the client speaks TLS while the mock logs
// the decrypted requests. The remembered login is set up in advance, so a search signs in without
// a dialog.
class WebSignInTls : public WebRuntimeTest {
protected:
    void SetUp() override {
        WebRuntimeTest::SetUp();
        // Recorded before Start, because the mock reads its credentials then.
        mock.Record("credentials", "dee@example.org\nt0p s3cret\n");
        ASSERT_TRUE(mock.Start());
        // Needs the port of the running mock, to which it passes requests on.
        apache = std::make_unique<websoaptest::ApacheTlsFront>(dir / "apache", mock.Port());
        // Skipping leaves SetUp here, with no server object made; TearDown still runs and has to
        // cope with that.
        if (!apache->Up())
            GTEST_SKIP() << "Apache with mod_ssl is not available: " << apache->ErrorLog();
        // Both the SOAP endpoint and the application address point to the TLS front; otherwise the
        // client would go round it straight to the mock.
        mock.Record("service.wsdl",
                    "<wsdl:definitions xmlns:wsdl='http://schemas.xmlsoap.org/wsdl/' "
                    "xmlns:wsdlsoap='http://schemas.xmlsoap.org/wsdl/soap/'><wsdl:service name='ztserver'>"
                    "<wsdl:port name='p'><wsdlsoap:address location='" +
                        apache->Endpoint() + "'/></wsdl:port></wsdl:service></wsdl:definitions>");
        mock.Record("ApplicationUrl.result", apache->Base() + "/app");
        CWebServicePrefs prefs;
        prefs.ServerAddress.SetValue(vl::os::Utf8ToWide(apache->Base() + "/"));
        prefs.UserCredentials.SetValue(true);
        prefs.EmailAddress.SetValue(u"dee@example.org");
        prefs.UserPassword.SetValue(u"t0p s3cret");
        WebSessionOptions options;
        // The client accepts the front's certificate only through this file. Plain HTTP on
        // loopback is not allowed here, unlike in the other fixture, and the refusal test depends
        // on that.
        options.thread.client.caFile = apache->Certificate();
        options.makeProgress = [] { return std::make_unique<QuietProgress>(); };
        SetWebSessionOptions(std::move(options));
        server = penroost::WT::TCounted<penroost::WT::IServer>::Adopt(CreateQVWebServer());
    }
    void TearDown() override {
        server.Reset();
        ShutdownWebSoapServer();
        ClearWebSearchCache();
        // Apache goes after the SOAP thread, which may still hold connections to it, and before
        // the sandbox folder it runs in.
        apache.reset();
        WebRuntimeTest::TearDown();
    }
    bool Search() {
        penroost::WT::SearchSpec spec;
        spec.Text = u"smith";
        penroost::WT::TCounted<penroost::WT::IRecordSet> set;
        return server->SearchLibrary(spec, set.Out(), nullptr);
    }

    websoaptest::MockService mock{WEBSOAP_MOCK};
    std::unique_ptr<websoaptest::ApacheTlsFront> apache;
    penroost::WT::TCounted<penroost::WT::IServer> server;
};

TEST_F(WebSignInTls, CredentialsTravelInAnHttpsPost) {
    ASSERT_TRUE(Search());
    const std::vector<std::string> signIns = mock.Logged("-SignIn.http");
    ASSERT_EQ(signIns.size(), 1u);
    const std::string request = mock.LogFile(signIns[0]);
    EXPECT_EQ(request.rfind("POST /app ", 0), 0u) << request;
    EXPECT_NE(request.find("X-Forwarded-"), std::string::npos) << request; // it came through the TLS front
    EXPECT_EQ(mock.LastPart("SignIn", "username"), "dee@example.org");
    // Covers every logged request, so the password must not show up in a query or header of any
    // call.
    for (const std::string &name : mock.Logged(""))
        EXPECT_EQ(mock.LogFile(name).find("s3cret"), std::string::npos) << name;
    EXPECT_FALSE(mock.LastRequest("SearchLibrary").empty());
}

TEST_F(WebSignInTls, PlainHttpApplicationAddressGetsNoCredentials) {
    // Replaces the address recorded in SetUp before the first call asks for it.
    mock.Record("ApplicationUrl.result", mock.Base() + "/app"); // the service names plain http
    std::string message;
    try {
        Search();
    } catch (const vlcom::CComError &e) {
        message = e.Text();
    }
    // The sign-in is refused with its own error number, and the search that needed it is not sent
    // either.
    EXPECT_NE(message.find("(10006)"), std::string::npos) << message;
    EXPECT_TRUE(mock.Logged("-SignIn.http").empty());
    EXPECT_TRUE(mock.Logged("-SearchLibrary.http").empty());
}

} // namespace
