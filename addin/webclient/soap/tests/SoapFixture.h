// SoapFixture.h: a mock service per test and the envelopes the tests record.
#pragma once

#include "MockService.h"
#include "SoapClient.h"

#include <gtest/gtest.h>

#include <csignal>

namespace websoaptest {

// A response envelope with the given body content.
inline std::string Envelope(const std::string &body, const std::string &header = {}) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:ns1=\"urn:quiverlyweb/soapservices/ztserver\">" +
           header + "<SOAP-ENV:Body>" + body + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

class MockTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The tests call the client on their own threads, outside the SOAP thread that
        // blocks SIGPIPE; a cancelled TLS write must fail, not end the test program.
        std::signal(SIGPIPE, SIG_IGN);
        ASSERT_TRUE(mock.Start()) << "the mock service did not start";
        client.SetEndpoint(mock.Endpoint());
    }

    // The failure code of f, or 0 when it did not throw.
    template <class F> int CodeOf(F &&f, penroost::CSoapException *out = nullptr) {
        try {
            f();
        } catch (const penroost::CSoapException &e) {
            if (out)
                *out = e;
            return e.code;
        }
        return 0;
    }

    MockService mock{WEBSOAP_MOCK};
    penroost::SoapClient client;
};

} // namespace websoaptest
