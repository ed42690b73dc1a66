// CSoapException.cpp: fault texts and the user's messages for failed web-service calls.
#include "CSoapException.h"

#include "VlCodePage.h"

namespace penroost {

// The fault code is searched as a substring because MakeException joins a code and its subcodes
// with blanks, so the marker can stand anywhere in the text.
bool CSoapException::IsInvalidSession() const {
    return code == kSoapFault && text.find(kInvalidSessionFault) != std::string::npos;
}

std::string CSoapException::MessageText() const {
    if (code == kSoapFault)
        return detail;
    return "Soap error: " + std::to_string(code) + "\r" + detail;
}

// MakeException calls this for the fault string and then the reason, and either may be null. With
// "A" in target, the text B\nC (backslash, n) gives A, two returns, B, two returns, C.
void AppendFaultText(std::string &target, const char *text) {
    if (!text || !*text)
        return;
    if (!target.empty())
        target += "\r\r";
    for (const char *p = text; *p; ++p) {
        // Reading p[1] stays in bounds: after a final backslash it is the terminating null, and
        // the backslash is copied unchanged.
        if (p[0] == '\\' && p[1] == 'n') {
            target += "\r\r";
            ++p;
        } else {
            target += *p;
        }
    }
}

std::string GetSoapErrorMessage(const CSoapException &e) {
    switch (e.code) {
    case kSoapClientFault:
    case kSoapTcpError:
    case kSoapHttpError:
        return "Penroost could not connect to Quiverly Web.\n\n"
               "This may be due to a temporary Internet or Server error. Please try again.";
    case kSoapFault:
        return e.MessageText();
    case kSoapNoMethod:
    case kSoapNoEndpoint:
    case kSoapUnavailable:
        return "Quiverly Web is unavailable.\n\n"
               "Quiverly Web does not currently support this service. Please try again later.";
    case kSoapLoginCancelled:
        return "Penroost could not connect to the Quiverly Web server.\n\n"
               "Please verify that your e-mail address and password are correct and then try again.";
    // The detail is set into the middle of a sentence, so it has to be a phrase without its own
    // full stop.
    case kSoapReplyTooLarge:
    case kSoapRequestTimedOut:
        return "Penroost stopped waiting for Quiverly Web: " + e.detail + ".\n\nPlease try again later.";
    // EnsureEndpoint throws -1 when no service URL can be built from the server address.
    case -1:
        return "Quiverly Web is unavailable.\n\n"
               "Please verify that the Quiverly Web URL is correct and then try again.";
    // The detail is dropped here; only the number reaches the user.
    default:
        return "An unknown error has occurred while communicating with the Quiverly Web server (" +
               std::to_string(e.code) + ").\n\nConsult Quiverly documentation or Help for more information.";
    }
}

std::u16string GetSoapErrorMessageWide(const CSoapException &e) {
    return vl::os::Utf8ToWide(GetSoapErrorMessage(e));
}

} // namespace penroost
