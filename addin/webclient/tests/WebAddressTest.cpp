#include "WebAddress.h"

#include <gtest/gtest.h>

using namespace penroost;

namespace {

TEST(WebAddress, UrlEncodeKeepsOnlyLettersAndDigits) {
    EXPECT_EQ(UrlEncode("a b@c.d"), "a%20b%40c%2Ed");
    EXPECT_EQ(UrlEncode("Zz09"), "Zz09");
    EXPECT_EQ(UrlEncode("\xC3\xA9&="), "%C3%A9%26%3D");
    EXPECT_EQ(UrlEncode(""), "");
}

TEST(WebAddress, ServiceUrlKeepsSchemeHostAndPort) {
    struct Case {
        std::string address;
        bool ok;
        const char *url;
    } cases[] = {
        {"https://web.example.org/app/home?x=1", true, "https://web.example.org/wsdl?service=ztserver"},
        {"web.example.org:8080/app?y", true, "http://web.example.org:8080/wsdl?service=ztserver"},
        {"HTTP://user:pw@host:81", true, "http://host:81/wsdl?service=ztserver"},
        {"", false, ""},
        {"http://host:8x/", false, ""},
        {"http://" + std::string(300, 'h'), false, ""},
    };
    for (const Case &c : cases) {
        std::string url = "untouched";
        EXPECT_EQ(BuildServiceUrl(c.address, kServiceDescriptionPath, url), c.ok) << c.address;
        EXPECT_EQ(url, c.ok ? c.url : "untouched") << c.address;
    }
}

TEST(WebAddress, HostName) {
    EXPECT_EQ(GetUrlHostName("https://Web.Example.org:443/x"), "Web.Example.org");
    EXPECT_EQ(GetUrlHostName("no scheme"), "");
}

TEST(WebAddress, EndpointFromServiceDescription) {
    const std::string wsdl =
        "<?xml version='1.0'?><wsdl:definitions xmlns:wsdl='http://schemas.xmlsoap.org/wsdl/' "
        "xmlns:wsdlsoap='http://schemas.xmlsoap.org/wsdl/soap/'><wsdl:service name='ztserver'>"
        "<wsdl:port name='p'><wsdlsoap:address location='https://h.example/soap'/></wsdl:port>"
        "</wsdl:service></wsdl:definitions>";
    EXPECT_EQ(EndpointFromServiceDescription(wsdl), "https://h.example/soap");
    EXPECT_EQ(EndpointFromServiceDescription("<definitions><service/></definitions>"), "");
    EXPECT_EQ(EndpointFromServiceDescription("<wsdl:definitions>"), "");
    EXPECT_EQ(EndpointFromServiceDescription(""), "");
    // An external entity is never read, so a local file cannot become the endpoint.
    EXPECT_EQ(
        EndpointFromServiceDescription(
            "<!DOCTYPE d [<!ENTITY e SYSTEM 'file:///etc/hostname'>]><wsdl:definitions><wsdl:service>"
            "<wsdl:port><wsdlsoap:address location='&e;'/></wsdl:port></wsdl:service></wsdl:definitions>"),
        "");
}

TEST(WebAddress, BrowserGetsOnlyHttpAddressesAsOneArgument) {
    std::vector<std::vector<std::string>> started;
    SetBrowserLauncher([&started](const std::vector<std::string> &argv) {
        started.push_back(argv);
        return 0;
    });
    EXPECT_TRUE(OpenUrlInBrowser("https://h.example/help?topic=1&x=$(id)"));
    EXPECT_FALSE(OpenUrlInBrowser("file:///etc/passwd"));
    EXPECT_FALSE(OpenUrlInBrowser("javascript:alert(1)"));
    EXPECT_FALSE(OpenUrlInBrowser("http://h.example/a b"));
    EXPECT_FALSE(OpenUrlInBrowser("--help"));
    EXPECT_FALSE(OpenUrlInBrowser(""));
    SetBrowserLauncher({});
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], (std::vector<std::string>{"xdg-open", "https://h.example/help?topic=1&x=$(id)"}));
}

} // namespace
