// Fault texts and the user's messages by code.
#include "CSoapException.h"

#include <gtest/gtest.h>

using namespace penroost;

namespace {

// Checks how failures are turned into text, without any service. Fault text is gathered by
// appending to a string, and a finished exception is then mapped by its code to the message a user
// reads, with a wide variant and a short technical form beside it. The last test separates an
// expired session from other faults, which needs both the fault code and the right name in the
// text.
TEST(SoapErrorTextTest, AppendFaultText) {
    struct Case {
        std::string target;
        const char *text;
        std::string expected;
    } cases[] = {
        {"", nullptr, ""},
        {"kept", "", "kept"},
        {"", "one", "one"},
        {"one", "two", "one\r\rtwo"},
        {"", "line\\nnext\\n", "line\r\rnext\r\r"},
        {"", "back\\slash \\t stays", "back\\slash \\t stays"},
        {"", "\n is a real line feed", "\n is a real line feed"},
    };
    // Taken by non-const reference because AppendFaultText changes the target in place. Text added
    // to a filled target is set off by two carriage returns, a literal backslash-n becomes the
    // same pair, and null or empty text leaves the target as it was.
    for (Case &c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        AppendFaultText(c.target, c.text);
        EXPECT_EQ(c.target, c.expected);
    }
}

TEST(SoapErrorTextTest, MessagesByCode) {
    const std::string connect = "Penroost could not connect to Quiverly Web.\n\nThis may be due to a temporary Internet "
                                "or Server error. Please try again.";
    const std::string unsupported = "Quiverly Web is unavailable.\n\nQuiverly Web does not currently support this "
                                    "service. Please try again later.";
    // Several codes share one message, and the "Connection refused" detail of code 28 is not shown
    // to the user. A fault, code 12, shows its detail alone. A code without a message of its own,
    // such as 10003, has its number put into the general text.
    struct Case {
        CSoapException e;
        std::string message;
    } cases[] = {
        {CSoapException(1), connect},
        {CSoapException(28, "", "Connection refused"), connect},
        {CSoapException(29), connect},
        {CSoapException(12, "SOAP-ENV:Server", "No such library.\r\rAsk the owner."), "No such library.\r\rAsk the owner."},
        {CSoapException(13), unsupported},
        {CSoapException(39), unsupported},
        {CSoapException(10002), unsupported},
        {CSoapException(10001),
         "Penroost could not connect to the Quiverly Web server.\n\nPlease verify that your e-mail address and password "
         "are correct and then try again."},
        {CSoapException(-1),
         "Quiverly Web is unavailable.\n\nPlease verify that the Quiverly Web URL is correct and then try again."},
        {CSoapException(10003),
         "An unknown error has occurred while communicating with the Quiverly Web server (10003).\n\nConsult Quiverly "
         "documentation or Help for more information."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.e.code);
        EXPECT_EQ(GetSoapErrorMessage(c.e), c.message);
    }
    // The two UTF-8 bytes C3 A9 become the single UTF-16 unit 00E9, so the wide form is decoded
    // and not widened byte by byte.
    EXPECT_EQ(GetSoapErrorMessageWide(CSoapException(12, "", "\xC3\xA9t\xC3\xA9")), u"\u00e9t\u00e9");
    EXPECT_EQ(CSoapException(30, "", "handshake").MessageText(), "Soap error: 30\rhandshake");
}

// Extra parts after the name, such as ".Expired", still count. The last line has the right name
// but code 29, which is not a fault, so it does not count.
TEST(SoapErrorTextTest, InvalidSessionIsAFaultNamingIt) {
    EXPECT_TRUE(CSoapException(12, "soap:Server.Authorization.InvalidSession.Expired").IsInvalidSession());
    EXPECT_FALSE(CSoapException(12, "soap:Server.Authorization.Denied").IsInvalidSession());
    EXPECT_FALSE(CSoapException(29, "Server.Authorization.InvalidSession").IsInvalidSession());
}

} // namespace
