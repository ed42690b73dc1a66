// The HTTP transport against a real lighttpd on localhost: status codes, redirects,
// logins, HTTPS and cancel.
#include "TamsellInternet.h"
#include "WebTestSupport.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace webtest;

namespace {

class Transport : public ::testing::Test {
protected:
    void SetUp() override {
        if (!LocalWebServer::Get().Running())
            GTEST_SKIP() << "lighttpd is not available";
        CTamsellInternet::SetExtraCaFile(LocalWebServer::Get().CertFile());
    }
    LocalWebServer &server() { return LocalWebServer::Get(); }
    std::vector<std::string> statuses;
    std::atomic<bool> cancel{false};
    CTamsellInternet internet{[this](const std::string &t) { statuses.push_back(t); },
                              [this] { return cancel.load(); }};
};

struct Case {
    const char *name;
    const char *path;
    const char *user;
    long status;       // 0: the request fails
    const char *error; // the failure text
};

TEST_F(Transport, AnswersAndFailuresByStatus) {
    const std::string count = vltest::ReadWholeFile(server().Root() + "/www/eutils/count.xml");
    const Case cases[] = {
        {"plain answer", "/eutils/count.xml?term=a%20b", "", 200, ""},
        {"missing file", "/eutils/none.xml", "", 0, "Error: Got status code 404"},
        {"login refused", "/secure/count.xml", "", 0, "Error: Got status code 401"},
        {"login accepted", "/secure/count.xml", "reader", 200, ""},
        {"redirect on the same server", "/moved/count.xml", "", 200, ""},
        {"login kept on the same server", "/moved-secure/count.xml", "reader", 200, ""},
        {"no login for another server", "/away/count.xml", "reader", 0, "Error: Got status code 401"},
        {"redirect to another scheme", "/nowhere", "", 0,
         "Error: the redirected URL does not reference a HTTP resource."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(internet.Connect(server().Http("/eutils/esearch.fcgi"), c.user, *c.user ? "secret" : ""));
        CHttpResponse *r = internet.Get(c.path);
        if (c.status == 0) {
            EXPECT_EQ(r, nullptr);
            EXPECT_EQ(internet.LastError(), c.error);
        } else {
            ASSERT_NE(r, nullptr) << internet.LastError();
            EXPECT_EQ(r->StatusCode(), c.status);
            EXPECT_EQ(r->Body(), count);
        }
    }
}

TEST_F(Transport, RedirectStatusNamesTheTrimmedLocationAndTheFirstHeaders) {
    ASSERT_TRUE(internet.Connect(server().Http("/"), "", ""));
    CHttpResponse *r = internet.Get("/moved/count.xml");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Url(), server().Http("/eutils/count.xml"));
    bool redirected = false, headers = false;
    for (const auto &s : statuses) {
        if (s == "Caution: redirected to " + server().Http("/eutils/count.xml"))
            redirected = true;
        if (s.rfind("Status Code is HTTP/1.1 302", 0) == 0)
            headers = true;
    }
    EXPECT_TRUE(redirected);
    EXPECT_TRUE(headers);
}

TEST_F(Transport, ReadsLinesAndChunks) {
    ASSERT_TRUE(internet.Connect(server().Http("/"), "", ""));
    CHttpResponse *r = internet.Get("eutils/records1.txt");
    ASSERT_NE(r, nullptr);
    std::string line, all;
    int lines = 0;
    while (r->ReadString(line)) {
        all += line;
        ++lines;
    }
    EXPECT_EQ(lines, 5);
    EXPECT_EQ(all, "PMID- 101TI  - First titlePMID- 102TI  - Second");
}

TEST_F(Transport, HttpsIsVerified) {
    ASSERT_TRUE(internet.Connect(server().Https("/"), "", ""));
    CHttpResponse *r = internet.Get("/eutils/count.xml");
    ASSERT_NE(r, nullptr) << internet.LastError();
    EXPECT_EQ(r->StatusCode(), 200);

    CTamsellInternet::SetExtraCaFile("");
    CTamsellInternet untrusted(nullptr, nullptr);
    ASSERT_TRUE(untrusted.Connect(server().Https("/"), "", ""));
    EXPECT_EQ(untrusted.Get("/eutils/count.xml"), nullptr);
    EXPECT_FALSE(untrusted.LastError().empty());
}

TEST_F(Transport, OnlyWebAddressesConnect) {
    for (const char *address : {"ftp://127.0.0.1/", "file:///etc/passwd", "not a url", ""}) {
        SCOPED_TRACE(address);
        EXPECT_FALSE(internet.Connect(address, "", ""));
        EXPECT_EQ(internet.LastError(), "Error: can only use URLs beginning with http:// or https://");
    }
}

TEST_F(Transport, CancelEndsASlowAnswerWithinASecond) {
    ASSERT_TRUE(internet.Connect(server().Http("/"), "", ""));
    std::thread canceller([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        cancel.store(true);
    });
    auto start = std::chrono::steady_clock::now();
    CHttpResponse *r = internet.Get("/eutils/slow.sh");
    auto took = std::chrono::steady_clock::now() - start;
    canceller.join();
    EXPECT_EQ(r, nullptr);
    EXPECT_EQ(internet.LastError(), "Cancelled.");
    EXPECT_LT(took, std::chrono::milliseconds(1200));
}

TEST_F(Transport, SlowAnswerArrivesWhenNotCancelled) {
    ASSERT_TRUE(internet.Connect(server().Http("/"), "", ""));
    CHttpResponse *r = internet.Get("/eutils/slow.sh");
    ASSERT_NE(r, nullptr) << internet.LastError();
    EXPECT_EQ(r->Body(), "<eSearchResult><Count>3</Count></eSearchResult>");
}

TEST(HttpOrigin, DefaultPortsAndCase) {
    EXPECT_EQ(HttpOriginOf("HTTP://Example.ORG/a?b"), "http://example.org:80");
    EXPECT_EQ(HttpOriginOf("https://example.org/"), "https://example.org:443");
    EXPECT_EQ(HttpOriginOf("http://example.org:8080/"), "http://example.org:8080");
    EXPECT_EQ(HttpOriginOf("ftp://example.org/"), "");
    EXPECT_EQ(HttpOriginOf("/relative"), "");
}

} // namespace
