// WTServerSink.cpp: the server sink object, its registration and the add-in presence test.
#include "WTServerSink.h"

#include "AutomationCodes.h"
#include "AutomationHost.h"
#include "BusContract.h"
#include "CitationRecords.h"
#include "ComRuntime.h"
#include "Dispatch.h"
#include "WTSinks.h"

namespace {

// Publishes one object in the running-object table through which the add-in reports changed
// preferences, a closed document or a request to exit, and sends the program's own request to
// insert citations the other way. RegisterServerSink ties an implementation to the object and
// stores it with its cookie in a static registration, which RevokeServerSink clears. Lookups of
// the add-in try the current one first and the older object id second.
class WTServerSink : public vlcom::CDispatchObject {
public:
    WTServerSink() {
        AddInterface(automation::GuidOf(automation::kServerSinkId));
        vlbus::Register(*this, vlbus::ServerSink::kOnChangePrefs, [this](vlcom::DispArgs &) {
            if (m_imp)
                m_imp->OnChangePrefs();
        });
        vlbus::Register(*this, vlbus::ServerSink::kOnDocumentClosed, [this](vlcom::DispArgs &a) {
            if (m_imp)
                m_imp->OnDocumentClosed(a.I4(0));
        });
        vlbus::Register(*this, vlbus::ServerSink::kOnRequestExit, [this](vlcom::DispArgs &) {
            if (m_imp)
                m_imp->OnRequestExit();
        });
    }
    void Attach(WT::IServerSink *imp) { m_imp.Share(imp); }

private:
    CBasePtr<WT::IServerSink> m_imp;
};

// A cookie of 0 means that nothing is registered; the sink pointer keeps the object alive
// meanwhile.
struct SinkRegistration {
    CBasePtr<vlcom::IDispatch> sink;
    uint32_t cookie = 0;
};

SinkRegistration &Registration() {
    static SinkRegistration r;
    return r;
}

} // namespace

void WTServerSinkImp::OnDocumentClosed(int32_t documentId) {
    RemoveDocumentRecordCache(documentId);
}

void WTServerSinkImp::OnRequestExit() {
    // Posted, so that the add-in's call returns before the program starts to close.
    vlcom::ComPost([] {
        // The host is looked up when the posted call runs, since it may be gone by then.
        if (IAutomationHost *host = GetAutomationHost())
            host->PostCloseToMainWindow();
    });
}

bool RegisterServerSink(WT::IServerSink *implementation) {
    CBasePtr<WT::IServerSink> keep;
    keep.Share(implementation);
    auto *sink = new CBaseObject<WTServerSink>();
    CBasePtr<vlcom::IDispatch> holder;
    holder.Share(sink);
    // Attached before registration, so no call from outside can meet a sink without its
    // implementation.
    sink->Attach(implementation);
    SinkRegistration &r = Registration();
    uint32_t cookie = 0;
    const vlcom::HRESULT hr = vlcom::ComRegisterActiveObject(
        static_cast<vlcom::IDispatch *>(sink), automation::GuidOf(automation::kServerSinkId), &cookie);
    // Success codes other than S_OK count as failure too, but they come with an entry in the
    // table, which has to be revoked again.
    if (hr != vlcom::S_OK) {
        if (vlcom::Succeeded(hr))
            vlcom::ComRevokeActiveObject(cookie);
        if (IAutomationHost *host = GetAutomationHost())
            host->ShowError("The add-in server sink could not be registered: " + vlcom::HResultText(hr));
        return false;
    }
    r.sink = std::move(holder);
    r.cookie = cookie;
    return true;
}

void RevokeServerSink() {
    SinkRegistration &r = Registration();
    if (r.cookie == 0)
        return;
    // If revoking fails, cookie and object are kept: the sink still counts as registered and a
    // later call can try again.
    if (vlcom::Succeeded(vlcom::ComRevokeActiveObject(r.cookie))) {
        r.cookie = 0;
        r.sink.Reset();
    }
}

bool IsServerSinkRegistered() {
    return Registration().cookie != 0;
}

bool IsAddinAvailable() {
    if (IsAddinRunning())
        return true;
    CBasePtr<vlcom::IDispatch> older;
    return vlcom::ComIsInitialized() &&
           vlcom::Succeeded(
               vlcom::ComGetActiveObject(automation::GuidOf(automation::kOlderAddinObjectId), older.Out()));
}

// With no add-in of either kind this does nothing. An error from the current add-in is shown and
// the older one is not tried.
void InsertCitationsInAddin() {
    try {
        CBasePtr<WT::IAddinSink> addin;
        addin.Share(GetAddinSinkObject());
        if (addin) {
            addin->InsertCitations();
            return;
        }
        CBasePtr<vlcom::IDispatch> older;
        if (vlcom::ComIsInitialized() &&
            vlcom::Succeeded(vlcom::ComGetActiveObject(automation::GuidOf(automation::kOlderAddinObjectId),
                                                       older.Out()))) {
            vlcom::CDispatchDriver driver(older.Get());
            driver.Call(vlbus::OlderAddin::kInsertCitations);
        }
    } catch (const std::exception &e) {
        if (IAutomationHost *host = GetAutomationHost())
            host->ShowError(e.what());
    }
}
