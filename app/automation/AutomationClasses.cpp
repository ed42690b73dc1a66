// AutomationClasses.cpp: class factories of the automation objects, and the program's host.
#include "AutomationClasses.h"

#include "AutomationCodes.h"
#include "AutomationHost.h"
#include "CitationObjects.h"
#include "ComRuntime.h"
#include "AutomationWTServer.h"

namespace {

// Borrowed pointer: SetAutomationHost just stores it, and nothing here deletes it.
IAutomationHost *g_host = nullptr;
std::vector<uint32_t> g_cookies;

// Builds the creator for one class: each call makes a new object and takes a reference on the
// caller's behalf, which the caller must release.
template <class T> vlcom::ClassCreator CreatorOf() {
    return [](vlcom::IDispatch **out) {
        auto *object = new CBaseObject<T>();
        object->AddRef();
        *out = object;
        return vlcom::S_OK;
    };
}

} // namespace

IAutomationHost *GetAutomationHost() {
    return g_host;
}

void SetAutomationHost(IAutomationHost *host) {
    g_host = host;
}

int RegisterAutomationClassFactories() {
    struct Entry {
        const char *clsid;
        const char *progId;
        vlcom::ClassCreator creator;
    } entries[] = {
        {automation::kServerClsid, automation::kServerProgId, CreatorOf<WTServer>()},
        {automation::kMatchCitationClsid, automation::kMatchCitationProgId, CreatorOf<CPNRTMatchCitation>()},
        {automation::kGenerateBibliographyClsid, automation::kGenerateBibliographyProgId,
         CreatorOf<CPNRTGenerateBibliography>()},
        {automation::kDataExchangeClsid, automation::kDataExchangeProgId, CreatorOf<CPNRTDataExchange>()},
    };
    // A class that fails to register is skipped and the others still go ahead; with one failure
    // among the four, the result is 3 and three cookies are kept.
    int count = 0;
    for (Entry &e : entries) {
        const vlcom::Guid clsid = automation::GuidOf(e.clsid);
        uint32_t cookie = 0;
        if (vlcom::Succeeded(vlcom::ComRegisterClassObject(clsid, e.progId, e.creator, &cookie))) {
            g_cookies.push_back(cookie);
            ++count;
        }
    }
    return count;
}

void RevokeAutomationClassFactories() {
    for (uint32_t cookie : g_cookies)
        vlcom::ComRevokeClassObject(cookie);
    // Emptying the list makes a second revoke do nothing and lets a later registration start
    // afresh.
    g_cookies.clear();
}
