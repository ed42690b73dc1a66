// The seven operations against the mock service: what goes on the wire, what comes back,
// faults and malformed answers.
#include "SoapFixture.h"

#include <functional>

using namespace penroost;
using namespace websoaptest;

namespace {

using SoapClientTest = MockTest;

// Drives the client's operations against the mock service and checks both directions: the value
// handed to the caller and the request the mock logged. A case records an answer under a key made
// of the operation and a suffix (".result" for a value, ".raw" for a whole envelope, ".fault",
// ".delay"), makes the call, then reads the request back with LastPart or LastRequest. Recordings
// stay until Forget, and a raw envelope wins over a result, so cases that mix them have to remove
// the raw one first. Later cases cover transport errors, redirects, credentials, the session
// cookie and a cancel from another thread.
struct TextCase {
    const char *op;
    std::function<std::string(SoapClient &)> call;
};

TEST_F(SoapClientTest, TextResultsComeBackAndEachRequestCarriesItsActionAndVersion) {
    const TextCase cases[] = {
        {"ApplicationUrl", [](SoapClient &c) { return c.ApplicationUrl(); }},
        {"HelpUrl", [](SoapClient &c) { return c.HelpUrl({"1.00", "1"}); }},
        {"SearchLibrary", [](SoapClient &c) { return c.SearchLibrary("<q>smith</q>"); }},
        {"FormatBibliography", [](SoapClient &c) { return c.FormatBibliography("<f/>"); }},
    };
    for (const TextCase &t : cases) {
        SCOPED_TRACE(t.op);
        // Naming the operation inside the answer makes a mix-up between two operations visible.
        // The "&amp;" shows that the document arrives with its own escapes, as in <answer
        // op="HelpUrl">a &amp; b</answer>.
        std::string answer = std::string("<answer op=\"") + t.op + "\">a &amp; b</answer>";
        mock.Record(std::string(t.op) + ".result", answer);
        EXPECT_EQ(t.call(client), answer);
        std::string request = mock.LastRequest(t.op);
        EXPECT_NE(request.find(std::string("SOAPAction: \"urn:quiverlyweb/soapservices/ztserver#") + t.op + "\""),
                  std::string::npos)
            << request;
        EXPECT_NE(request.find(std::string("<ns1:") + t.op), std::string::npos) << request;
        EXPECT_EQ(request.find("xsi:type"), std::string::npos) << "parts carry no xsi:type";
        EXPECT_NE(request.find("POST /soapservices/ztserver"), std::string::npos);
    }
    // The search was called with the query alone, so the version part is added by the client.
    EXPECT_EQ(mock.LastPart("SearchLibrary", "version"), "1.00");
    // A list part reads back with one item per line, so {"1.00", "1"} becomes "1.00\n1\n".
    EXPECT_EQ(mock.LastPart("HelpUrl", "parameters"), "1.00\n1\n");
}

TEST_F(SoapClientTest, XmlPartTravelsEscapedAndArrivesUnchangedInBothDirections) {
    // Holds what escaping could damage: an XML declaration of its own, both kinds of quote,
    // entities that are already escaped, and two- and three-byte UTF-8 characters.
    const std::string doc = "<?xml version=\"1.0\"?><q a='1' b=\"2\">x &lt; y &amp; \xC3\xA9t\xC3\xA9 "
                            "\xE6\x97\xA5</q>";
    mock.Record("SearchLibrary.result", doc);
    EXPECT_EQ(client.SearchLibrary(doc), doc);
    EXPECT_EQ(mock.LastPart("SearchLibrary", "xml"), doc);
    std::string request = mock.LastRequest("SearchLibrary");
    EXPECT_NE(request.find("<xml>&lt;?xml"), std::string::npos) << "escaped character data, not child elements";
    EXPECT_NE(request.find("\xC3\xA9t\xC3\xA9"), std::string::npos) << "UTF-8 bytes unchanged";
}

TEST_F(SoapClientTest, IntegerResults) {
    mock.Record("IsSessionUserActive.result", "3");
    mock.Record("ExportTravelingLibrary.result", "7");
    // The number passes through as it is and is not reduced to true or false: 3 stays 3.
    EXPECT_EQ(client.IsSessionUserActive("a b@c.d"), 3);
    EXPECT_EQ(mock.LastPart("IsSessionUserActive", "username"), "a b@c.d");
    EXPECT_EQ(client.ExportTravelingLibrary("<xml><records></records></xml>"), 7);
    EXPECT_EQ(mock.LastPart("ExportTravelingLibrary", "xml"), "<xml><records></records></xml>");

    // The ".result" of 3 is still recorded here. The 0 expected below therefore also depends on
    // the raw envelope being the one that is sent.
    mock.Record("IsSessionUserActive.raw",
                Envelope("<ns1:IsSessionUserActiveResponse></ns1:IsSessionUserActiveResponse>"));
    EXPECT_EQ(client.IsSessionUserActive("u"), 0) << "a missing IsActive is 0";
}

// List items are decoded once, so "Alpha &amp; Co" in the envelope becomes "Alpha & Co" in the
// vector. An empty list element is a valid empty answer, while a missing one is an error, as the
// malformed answers further down show.
TEST_F(SoapClientTest, OutputStyleLists) {
    struct Case {
        const char *name;
        std::string response;
        std::vector<std::string> styles;
    } cases[] = {
        {"items in order, other children skipped",
         Envelope("<ns1:GetOutputStylesResponse><GetOutputStylesResult><string>Zeta</string><other>x</other>"
                  "<string>Alpha &amp; Co</string><string>Mid</string></GetOutputStylesResult>"
                  "</ns1:GetOutputStylesResponse>"),
         {"Zeta", "Alpha & Co", "Mid"}},
        {"no string children is empty",
         Envelope("<ns1:GetOutputStylesResponse><GetOutputStylesResult></GetOutputStylesResult>"
                  "</ns1:GetOutputStylesResponse>"),
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        mock.Record("GetOutputStyles.raw", c.response);
        EXPECT_EQ(client.GetOutputStyles(), c.styles);
    }
    // Without this the empty list from the last row would still be sent in place of the result
    // recorded next.
    mock.Forget("GetOutputStyles.raw");
    mock.Record("GetOutputStyles.result", "APA 6th\nChicago\n");
    EXPECT_EQ(client.GetOutputStyles(), (std::vector<std::string>{"APA 6th", "Chicago"}));
}

TEST_F(SoapClientTest, MalformedAndFailedAnswersAreReported) {
    // A code of 0 marks a row that must be answered normally. The text is compared only when the
    // row gives one, and the detail only for faults.
    struct Case {
        const char *name;
        const char *op;
        std::string raw;
        int code;
        std::string text, detail;
    } cases[] = {
        {"SOAP 1.1 fault", "SearchLibrary",
         Envelope("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server.Search</faultcode>"
                  "<faultstring>Query failed.\\nTry again.</faultstring></SOAP-ENV:Fault>"),
         kSoapFault, "SOAP-ENV:Server.Search", "Query failed.\r\rTry again."},
        {"SOAP 1.2 fault", "SearchLibrary",
         "<?xml version=\"1.0\"?><env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\"><env:Body>"
         "<env:Fault><env:Code><env:Value>env:Receiver</env:Value></env:Code><env:Reason><env:Text "
         "xml:lang=\"en\">Down for maintenance</env:Text></env:Reason></env:Fault></env:Body></env:Envelope>",
         kSoapFault, "", "Down for maintenance"},
        {"a header entry that need not be understood is skipped", "ApplicationUrl",
         Envelope("<ns1:ApplicationUrlResponse><ApplicationUrlResult>x</ApplicationUrlResult>"
                  "</ns1:ApplicationUrlResponse>",
                  "<SOAP-ENV:Header><ns1:Unknown>x</ns1:Unknown></SOAP-ENV:Header>"),
         0, "", ""},
        {"a header that must be understood", "ApplicationUrl",
         Envelope("<ns1:ApplicationUrlResponse><ApplicationUrlResult>x</ApplicationUrlResult>"
                  "</ns1:ApplicationUrlResponse>",
                  "<SOAP-ENV:Header><ns1:Unknown SOAP-ENV:mustUnderstand=\"1\">x</ns1:Unknown></SOAP-ENV:Header>"),
         kSoapMustUnderstand, "", ""},
        {"another element in place of the response", "SearchLibrary",
         Envelope("<ns1:FormatBibliographyResponse><FormatBibliographyResult>x</FormatBibliographyResult>"
                  "</ns1:FormatBibliographyResponse>"),
         kSoapMalformedResult, "", ""},
        {"an empty body", "SearchLibrary", Envelope(""), kSoapMalformedResult, "", ""},
        {"a list answer without its list", "GetOutputStyles",
         Envelope("<ns1:GetOutputStylesResponse></ns1:GetOutputStylesResponse>"), kSoapMalformedResult, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        mock.Record(std::string(c.op) + ".raw", c.raw);
        // Made afresh for each row, because CodeOf fills it only when the call throws; a shared
        // object would carry the last failure into the next row.
        CSoapException e(0);
        int code = CodeOf(
            [&] {
                // Any name other than these two runs GetOutputStyles, so a row for a further
                // operation needs a branch of its own here.
                if (std::string(c.op) == "SearchLibrary")
                    client.SearchLibrary("<q/>");
                else if (std::string(c.op) == "ApplicationUrl")
                    client.ApplicationUrl();
                else
                    client.GetOutputStyles();
            },
            &e);
        EXPECT_EQ(code, c.code);
        if (!c.text.empty()) {
            EXPECT_EQ(e.text, c.text);
        }
        if (c.code == kSoapFault) {
            // The service's literal backslash and n turn into two carriage returns: "Query
            // failed.\nTry again." is expected as "Query failed.\r\rTry again."
            EXPECT_EQ(e.detail, c.detail);
        }
        // A raw envelope left behind would also answer later rows for the same operation, and
        // would hide the ApplicationUrl result recorded after the loop.
        mock.Forget(std::string(c.op) + ".raw");
    }
    // The client stays usable after each failure.
    mock.Record("ApplicationUrl.result", "https://web.example/app");
    EXPECT_EQ(client.ApplicationUrl(), "https://web.example/app");
}

TEST_F(SoapClientTest, RecordedFaultCarriesFaultCodeAndString) {
    // The first line of a fault recording is the fault code and the next one the fault string. The
    // code is what makes IsInvalidSession true, and the string arrives as the detail.
    mock.Record("FormatBibliography.fault", "SOAP-ENV:Server.Authorization.InvalidSession\nPlease sign in.\n");
    CSoapException e(0);
    EXPECT_EQ(CodeOf([&] { client.FormatBibliography("<f/>"); }, &e), kSoapFault);
    EXPECT_TRUE(e.IsInvalidSession());
    EXPECT_EQ(e.detail, "Please sign in.");
}

TEST_F(SoapClientTest, TransportFailures) {
    // A separate client, so the fixture's own endpoint stays in place for the second half of the
    // test.
    SoapClient refused;
    refused.SetEndpoint("http://127.0.0.1:" + std::to_string(vltest::FreeLoopbackPort()) + "/soapservices/ztserver");
    EXPECT_EQ(CodeOf([&] { refused.ApplicationUrl(); }), kSoapTcpError);

    CSoapException e(0);
    EXPECT_EQ(CodeOf([&] { client.HttpGet(mock.Base() + "/nowhere"); }, &e), kSoapHttpError);
    // rfind with position 0 looks only at the start of the text, so a result of 0 means "begins
    // with HTTP 404".
    EXPECT_EQ(e.detail.rfind("HTTP 404", 0), 0u) << e.detail;
}

TEST_F(SoapClientTest, HttpGetReadsTheServiceDescription) {
    std::string wsdl = client.HttpGet(mock.Base() + "/wsdl?service=ztserver");
    EXPECT_NE(wsdl.find("location=\"" + mock.Endpoint() + "\""), std::string::npos) << wsdl;
}

TEST_F(SoapClientTest, HttpGetFollowsAtMostTenRedirects) {
    EXPECT_NE(client.HttpGet(mock.Base() + "/redirect/8").find("wsdl:definitions"), std::string::npos);
    EXPECT_EQ(mock.Logged().size(), 1u) << "only the description is logged";
    // Only some failure is required here; the test does not fix which code a chain that is too
    // long gives.
    EXPECT_NE(CodeOf([&] { client.HttpGet(mock.Base() + "/redirect/10"); }), 0) << "the eleventh answer is a redirect";
}

TEST_F(SoapClientTest, CredentialsArePostedOnlyOverHttpsOrAllowedLoopback) {
    struct Case {
        const char *url;
        bool allowLoopback;
        bool sent;
    } cases[] = {
        {"http://web.example/app", true, false},
        {"ftp://web.example/app", true, false},
        {"app", true, false},
        {"http://127.0.0.1.web.example/app", true, false},
        {"LOOPBACK", false, false},
        {"LOOPBACK", true, true},
    };
    mock.Record("credentials", "a b@c.d\nsecret pass\n");
    mock.Stop();
    ASSERT_TRUE(mock.Start());
    for (const Case &c : cases) {
        // The mock's address is known only at run time, so the table holds a placeholder that is
        // replaced here, after the restart above.
        std::string url = std::string(c.url) == "LOOPBACK" ? mock.Base() + "/app" : c.url;
        SCOPED_TRACE(url);
        SoapClient poster;
        poster.AllowPlainHttpLoopback(c.allowLoopback);
        int code = CodeOf([&] { poster.HttpPostForm(url, "username=a%20b%40c%2Ed&password=secret%20pass"); });
        EXPECT_EQ(code, c.sent ? 0 : kSoapInsecureAddress);
        if (c.sent) {
            // ASSERT, not EXPECT, because the next line indexes the first cookie and must not run
            // on an empty list.
            ASSERT_EQ(poster.ReceivedSetCookies().size(), 1u);
            EXPECT_EQ(poster.ReceivedSetCookies()[0].rfind("QVSESSION=", 0), 0u);
        }
    }
    std::string logged = mock.LastRequest("SignIn");
    EXPECT_NE(logged.find("POST /app"), std::string::npos);
    EXPECT_EQ(logged.find("secret"), std::string::npos) << "the password never reaches a query or the log";
}

TEST_F(SoapClientTest, SessionCookieIsSentWithTheCalls) {
    mock.Record("credentials", "user@web.example\npw\n");
    mock.Stop();
    ASSERT_TRUE(mock.Start());
    // The endpoint from SetUp was read before the mock was restarted, so it is taken again from
    // the running one.
    client.SetEndpoint(mock.Endpoint());
    CSoapException e(0);
    // With credentials recorded and no cookie sent yet, the service answers with an
    // invalid-session fault. This is the state that the sign-in below has to change.
    EXPECT_EQ(CodeOf([&] { client.IsSessionUserActive("user@web.example"); }, &e), kSoapFault);
    EXPECT_TRUE(e.IsInvalidSession());

    // The mock speaks plain HTTP, so without this permission the post would be refused with
    // kSoapInsecureAddress.
    client.AllowPlainHttpLoopback(true);
    client.HttpPostForm(mock.Base() + "/app?func=slogin", "username=user%40web%2Eexample&password=pw");
    std::string cookie = client.ReceivedSetCookies().at(0);
    client.SetCookieHeader(cookie.substr(0, cookie.find(';')));
    EXPECT_EQ(client.IsSessionUserActive("user@web.example"), 1);
}

TEST_F(SoapClientTest, ShippedRecordingsAnswerASearchSession) {
    // Loads a whole set of recordings from the test data, so the calls below need no Record of
    // their own.
    mock.RecordFrom(VL_TESTDATA "/webclient/mock");
    EXPECT_EQ(client.GetOutputStyles(),
              (std::vector<std::string>{"Annotated", "APA 6th", "Chicago 15th A", "Numbered"}));
    EXPECT_EQ(client.IsSessionUserActive("me@web.example"), 1);
    std::string found = client.SearchLibrary("<xml><query>+smith* +2001*</query></xml>");
    EXPECT_EQ(found.rfind("<xml><records><record>", 0), 0u);
    EXPECT_NE(found.find("L&apos;Amour &amp; the &lt;markup&gt;"), std::string::npos) << "escapes kept as recorded";
    EXPECT_EQ(client.ExportTravelingLibrary("<xml><records></records></xml>"), 1);
}

TEST_F(SoapClientTest, CancelEndsACallThatWaitsForTheService) {
    mock.Record("SearchLibrary.delay", "5000");
    mock.Record("SearchLibrary.result", "<late/>");
    std::thread canceller([&] {
        // Waits up to 200 x 10 ms, two seconds, for the request to show up in the mock's log.
        // Cancelling sooner could hit a call that has not reached the service, which is not the
        // case under test.
        for (int i = 0; i < 200 && mock.Logged().empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        client.Cancel();
    });
    int code = CodeOf([&] { client.SearchLibrary("<q/>"); });
    // Joined before the client is used again, so no late Cancel can fall on the next call; a
    // std::thread destroyed while still joinable would also end the program.
    canceller.join();
    // The test asks for a failure but not for a particular code.
    EXPECT_NE(code, 0) << "the cancelled call must not wait for the answer";
    mock.Forget("SearchLibrary.delay");
    EXPECT_EQ(client.SearchLibrary("<q/>"), "<late/>") << "the next call runs normally";
}

} // namespace
