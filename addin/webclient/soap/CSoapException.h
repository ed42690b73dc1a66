// CSoapException.h: the one exception of every failed web-service call, and the texts made
// from it.
#pragma once

#include "SoapErrors.h"

#include <stdexcept>
#include <string>

namespace penroost {

class CSoapException : public std::exception {
public:
    CSoapException(int code, std::string text = {}, std::string detail = {})
        : code(code), text(std::move(text)), detail(std::move(detail)) {}
    const char *what() const noexcept override { return detail.empty() ? text.c_str() : detail.c_str(); }

    int code;
    std::string text;   // for a fault (12): the fault code
    std::string detail; // for a fault: the fault string and reason text; otherwise a description

    // A fault whose fault code says the login expired or is unknown.
    bool IsInvalidSession() const;
    // For 12 the detail alone; otherwise "Soap error: <code>\r<detail>" (UTF-8).
    std::string MessageText() const;
};

// The user's message for a failed call (UTF-8): the connection, fault, unavailable, login
// and unknown-error texts by the exception's code.
std::string GetSoapErrorMessage(const CSoapException &e);
std::u16string GetSoapErrorMessageWide(const CSoapException &e);

// Appends a fault text to target: nothing for an empty text; "\r\r" between texts; each
// two-character "\n" sequence (backslash, n) of the text becomes "\r\r".
void AppendFaultText(std::string &target, const char *text);

} // namespace penroost
