/*
 * Keeps the word processor's Application and ribbon pointers for the process and answers version
 * questions from a cached number. The setters replace the pointers, and the refresh helpers do
 * nothing while no ribbon is set.
 */
#include "HostAccess.h"

#include "CommandErrors.h"
#include "ProductIdentity.h"
#include "VlCodePage.h"

namespace penroost {

namespace {

std::shared_ptr<wordproc::Application> g_app;
std::shared_ptr<IRibbonUI> g_ribbon;
int g_majorVersion = 0; // 0: not read yet

} // namespace

std::shared_ptr<wordproc::Application> HostApplication() {
    return g_app;
}

void SetHostApplication(std::shared_ptr<wordproc::Application> app) {
    g_app = std::move(app);
    // The next Application may be another version, so its number must be read afresh.
    g_majorVersion = 0;
}

std::shared_ptr<IRibbonUI> HostRibbonUI() {
    return g_ribbon;
}

void SetHostRibbonUI(std::shared_ptr<IRibbonUI> ribbon) {
    g_ribbon = std::move(ribbon);
}

int GetWordMajorVersion() {
    if (g_majorVersion == 0) {
        if (!g_app)
            throw vlcom::CComError(vlcom::E_POINTER);
        const std::u16string version = g_app->Version();
        int major = 0;
        // Parsing ends at the first character that is not a digit, so "16.0" gives 16. A text
        // without leading digits gives 0, which is also the mark for not read, so the next call
        // reads again.
        for (char16_t c : version) {
            if (c < u'0' || c > u'9')
                break;
            major = major * 10 + (c - u'0');
            // Bounds the number: the largest value reachable is 1000009, so the int cannot
            // overflow.
            if (major > 100000)
                break;
        }
        g_majorVersion = major;
    }
    return g_majorVersion;
}

bool IsWordVersion10OrLater() {
    return GetWordMajorVersion() > 9;
}

bool IsWordVersion12OrLater() {
    return GetWordMajorVersion() > 11;
}

void InvalidateWholeRibbon() {
    if (g_ribbon)
        g_ribbon->Invalidate();
}

void InvalidateStyleList() {
    if (g_ribbon && IsWordVersion12OrLater())
        g_ribbon->InvalidateControl(GetFieldPrefix() + u"StyleList");
}

void ReportComEntryFailure(std::exception_ptr failure) {
    ReportCommandFailure(failure);
}

} // namespace penroost
