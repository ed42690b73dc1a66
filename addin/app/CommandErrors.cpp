/*
 * Turns a caught failure into text and puts that text in a message box. ReportCommandFailure
 * passes the exception pointer to CommandFailureText, which rethrows it to find its type, and an
 * empty result means that no box appears. Text stays UTF-8 until ShowAddinMessage converts it for
 * the box. COM statuses take a path of their own through the two GetComErrorText overloads.
 */
#include "CommandErrors.h"

#include "AddinUtility.h"
#include "CPException.h"
#include "DocumentObject.h"
#include "LinkText.h"
#include "PenroostApp.h"
#include "VlCodePage.h"
#include "WordModel.h"
#include "ui_app.h"

#include <cstdio>

namespace penroost {

std::string GetComErrorText(vlcom::HRESULT hr) {
    const std::string known = vlcom::HResultText(hr);
    // Only the generic text starting with "Error 0x" falls through to the wording below;
    // 0x80040205, for example, then gives "IDispatch error #5".
    if (known.rfind("Error 0x", 0) != 0) // the layer's text for a status it does not know
        return known;
    const auto code = static_cast<uint32_t>(hr);
    char text[64];
    if (code >= 0x80040200u && code <= 0x8004FFFFu)
        std::snprintf(text, sizeof text, "IDispatch error #%d", static_cast<int>(code - 0x80040200u));
    else
        std::snprintf(text, sizeof text, "Unknown error 0x%0lX", static_cast<unsigned long>(code));
    return text;
}

std::string GetComErrorText(const vlcom::CComError &e) {
    // A status built without text carries HResultText as its text; only a real
    // description wins over the status's own.
    if (!e.Text().empty() && e.Text() != vlcom::HResultText(e.Status()))
        return e.Text();
    return GetComErrorText(e.Status());
}

std::string CommandFailureText(std::exception_ptr failure) {
    try {
        // The pointer must hold an exception, since rethrowing a null one is undefined. Handlers
        // are tried in order, so std::exception stays behind the specific kinds; placed earlier it
        // would catch those that derive from it.
        std::rethrow_exception(failure);
    } catch (const UserCancelled &) {
        return {};
    } catch (const vlcom::CComError &e) {
        return GetComErrorText(e);
    } catch (const wordproc::WordError &e) {
        return e.what()[0] ? std::string(e.what()) : GetComErrorText(e.Code());
    } catch (const CSoapException &e) {
        return e.code == kSoapLoginAbandoned ? std::string() : GetSoapErrorMessage(e);
    } catch (const Kestrelwood::CP::CException &e) {
        return e.what();
    } catch (const std::exception &e) {
        // An exception with an empty text leaves the ladder here and gets the resource string
        // after it.
        if (e.what()[0])
            return e.what();
    } catch (...) {
    }
    return vl::os::WideToUtf8(LoadResourceString(kIdsUnknownError));
}

void ShowAddinMessage(const std::string &utf8Text, unsigned type) {
    const std::string text = link::ToAnsi(vl::os::Utf8ToWide(utf8Text));
    if (CPenroostApp *app = PenroostApp())
        app->DoMessageBox(text, type, 0);
    else
        UiMessageBox(text, type);
}

void ReportCommandFailure(std::exception_ptr failure) {
    try {
        const std::string text = CommandFailureText(failure);
        if (!text.empty())
            ShowAddinMessage(text, MB_OK);
    } catch (...) {
        // A failure to show the message must not leave the entry point either.
    }
}

} // namespace penroost
