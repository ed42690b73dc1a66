// The client over HTTPS: Apache 2.4 with mod_ssl in front of the mock, with a certificate
// made for the run.
#include "SoapFixture.h"

using namespace penroost;
using namespace websoaptest;

namespace {

// Puts the client in front of a TLS server that passes requests on to the mock service, so a case
// can check both the client's decision about the certificate and what arrived behind it. The
// fixture starts the mock first and then the front, which is built from the mock's folder and
// port. Cases that should succeed use the options that name the run's own certificate; the failing
// ones leave that out or use a certificate for another host, and expect an SSL error and an empty
// log.
class HttpsTest : public MockTest {
protected:
    void SetUp() override {
        MockTest::SetUp();
        front = std::make_unique<ApacheTlsFront>(mock.Root() + "/apache", mock.Port());
        ASSERT_TRUE(front->Up()) << "Apache did not start";
    }
    SoapClientOptions Trusting() const {
        SoapClientOptions o;
        o.caFile = front->Certificate();
        return o;
    }
    // Destroyed before the base fixture's mock, so the front is gone before the service it points
    // to.
    std::unique_ptr<ApacheTlsFront> front;
};

TEST_F(HttpsTest, OperationsAndTheServiceDescriptionOverHttps) {
    SoapClient tls(Trusting());
    std::string wsdl = tls.HttpGet(front->Base() + "/wsdl?service=ztserver");
    // The description has to name the address of the front, since a client that follows it must
    // stay on HTTPS.
    EXPECT_NE(wsdl.find("location=\"" + front->Endpoint() + "\""), std::string::npos) << wsdl;

    tls.SetEndpoint(front->Endpoint());
    // The entity has to come back as "&amp;" and not "&": only the envelope's own escaping is
    // undone, and the inner document keeps its own.
    mock.Record("SearchLibrary.result", "<xml><records><r>&amp;</r></records></xml>");
    for (int i = 0; i < 3; ++i) // on one kept connection
        EXPECT_EQ(tls.SearchLibrary("<q>+smith* +2001*</q>"), "<xml><records><r>&amp;</r></records></xml>");
    EXPECT_EQ(mock.LastPart("SearchLibrary", "xml"), "<q>+smith* +2001*</q>");
    EXPECT_NE(mock.LastRequest("SearchLibrary").find("urn:quiverlyweb/soapservices/ztserver#SearchLibrary"),
              std::string::npos);
}

TEST_F(HttpsTest, SignInFormGoesOverHttpsAndSetsTheSessionCookie) {
    mock.Record("credentials", "a b@c.d\npw\n");
    SoapClient tls(Trusting());
    tls.HttpPostForm(front->Base() + "/app?func=slogin", "username=a%20b%40c%2Ed&password=pw");
    ASSERT_EQ(tls.ReceivedSetCookies().size(), 1u);
    std::string cookie = tls.ReceivedSetCookies()[0];
    // Keeps the name=value part and drops attributes such as the path; with no ';' in the cookie,
    // find gives npos and substr keeps the whole text.
    tls.SetCookieHeader(cookie.substr(0, cookie.find(';')));
    tls.SetEndpoint(front->Endpoint());
    EXPECT_EQ(tls.IsSessionUserActive("a b@c.d"), 1);
    EXPECT_EQ(mock.LastPart("SignIn", "username"), "a b@c.d");
}

TEST_F(HttpsTest, AnUntrustedCertificateFailsTheCall) {
    SoapClient strict; // the system's trust store only
    strict.SetEndpoint(front->Endpoint());
    int code = 0;
    try {
        strict.ApplicationUrl();
    } catch (const CSoapException &e) {
        code = e.code;
    }
    EXPECT_EQ(code, kSoapSslError);
    EXPECT_TRUE(mock.Logged().empty()) << "nothing was sent to a server that did not prove itself";
}

} // namespace

namespace {

TEST(HttpsHostTest, ACertificateForAnotherHostFailsEvenWhenTrusted) {
    MockService mock(WEBSOAP_MOCK);
    ASSERT_TRUE(mock.Start());
    ApacheTlsFront front(mock.Root() + "/apache", mock.Port(), "DNS:web.example");
    ASSERT_TRUE(front.Up());
    SoapClientOptions options;
    // Trusting the certificate takes the issuer out of the question, so the host name is the one
    // thing left that can fail.
    options.caFile = front.Certificate();
    SoapClient client(options);
    client.SetEndpoint(front.Endpoint());
    int code = 0;
    try {
        client.ApplicationUrl();
    } catch (const CSoapException &e) {
        code = e.code;
    }
    EXPECT_EQ(code, kSoapSslError) << "the certificate names web.example, not 127.0.0.1";
    EXPECT_TRUE(mock.Logged().empty());
}

} // namespace
