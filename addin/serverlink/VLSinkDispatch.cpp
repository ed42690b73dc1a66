/*
 * Turns the calls that the main program makes on a formatting request's call-back object into
 * calls on the caller's sink, and sees that the request ends. Register publishes the object and
 * takes a reference for the registration, the handlers set up in the constructor pass progress and
 * results on, and Watch starts a timer for a program that falls silent or leaves. Endings meet in
 * EndRegistration, which stops the timer and drops that reference, so code that runs after it
 * needs a hold of its own.
 */
#include "VLSinkDispatch.h"

#include "ArchiveVariant.h"
#include "ComRuntime.h"
#include "LinkText.h"
#include "WireArchive.h"

#include <utility>

using vlcom::CComError;
using vlcom::DispArgs;
using vlcom::Variant;

namespace penroost {

namespace {

LinkTimeouts &Timeouts() {
    static LinkTimeouts timeouts;
    return timeouts;
}

vlcom::Guid ParseIid(const char *text) {
    vlcom::Guid g;
    vlcom::Guid::Parse(text, g);
    return g;
}

class FormatResultHolder : public VL::IFormatResult {
protected:
    ~FormatResultHolder() = default;
};

} // namespace

VL::IFormatResult *VL::NewFormatResult(FormatResult result) {
    auto *r = new Kestrelwood::CBaseObject<FormatResultHolder>();
    r->Result = std::move(result);
    r->Retain();
    return r;
}

// A changed idleMs counts from the next tick of a running watch, while pollMs is read only when
// Watch starts its timer.
void SetLinkTimeouts(const LinkTimeouts &timeouts) {
    Timeouts() = timeouts;
}

const LinkTimeouts &GetLinkTimeouts() {
    return Timeouts();
}

// ---- Format sink ------------------------------------------------------------------------

bool GuardSinkCall(const std::function<void()> &fn) {
    try {
        fn();
        return true;
    } catch (const CComError &e) {
        link::ReportError(e.Text());
    } catch (const std::exception &e) {
        link::ReportError(e.what());
    }
    return false;
}

CFormatSinkDispatchBase::CFormatSinkDispatchBase(const char *iid)
    : m_lastCall(std::chrono::steady_clock::now()) {
    if (iid != nullptr)
        AddInterface(ParseIid(iid));
    vlbus::Register(*this, vlbus::FormatSink::kOnUpdate, [this](DispArgs &a) {
        // The idle time-out counts from the latest OnUpdate, or from Watch if none has come since.
        m_lastCall = std::chrono::steady_clock::now();
        bool go = false;
        if (!m_finished && HasSink()) {
            const std::u16string message = a.Str(0);
            const int32_t minimum = a.I4(1), maximum = a.I4(2), value = a.I4(3);
            // If the sink throws, go stays false, so the main program gets the same answer as from
            // a sink that wants to stop.
            GuardSinkCall([&] { go = SinkUpdate(message, minimum, maximum, value); });
        }
        a.SetResult(Variant::Bool(go));
    });
    vlbus::Register(*this, vlbus::FormatSink::kOnAbort, [this](DispArgs &) {
        CBasePtr<vlcom::IDispatch> hold;
        hold.Share(this); // ending the registration may drop the last reference
        if (!m_finished)
            CallSinkAbort();
        EndRegistration();
    });
    vlbus::Register(*this, vlbus::FormatSink::kOnComplete, [this](DispArgs &a) {
        CBasePtr<vlcom::IDispatch> hold;
        // The object must outlive EndRegistration, which may drop the last other reference.
        hold.Share(this);
        if (!m_finished && HasSink()) {
            bool read = true;
            try {
                SinkComplete(a[0]);
            } catch (const ::WT::WireError &e) {
                read = false;
                link::ReportError(std::string("The formatted result could not be read: ") + e.what());
            } catch (const CComError &e) {
                // E_INVALIDARG (not a byte array) comes before the sink is called; a failure
                // of the sink itself is only shown.
                read = e.Status() != vlcom::E_INVALIDARG;
                link::ReportError(e.Text());
            } catch (const std::exception &e) {
                link::ReportError(e.what());
            }
            // A result that does not read ends the request as an abort, so that the document
            // is not left waiting for it.
            if (!read)
                CallSinkAbort();
        }
        EndRegistration();
    });
    vlbus::Register(*this, vlbus::FormatSink::kGetMoniker,
                    [this](DispArgs &a) { a.SetResult(Variant::Str(m_moniker.ToString())); });
}

CFormatSinkDispatchBase::~CFormatSinkDispatchBase() {
    StopWatch();
    if (m_cookie != 0)
        vlcom::ComRevokeActiveObject(std::exchange(m_cookie, 0));
}

void CFormatSinkDispatchBase::Register() {
    m_moniker = vlcom::Guid::New();
    uint32_t cookie = 0;
    const vlcom::HRESULT hr =
        vlcom::ComRegisterActiveObject(static_cast<vlcom::IDispatch *>(this), m_moniker, &cookie);
    // Throwing here leaves the cookie at 0 and no extra reference taken, so the creator's hold is
    // the only one to let go.
    if (vlcom::Failed(hr))
        throw CComError(hr);
    m_cookie = cookie;
    static_cast<vlcom::IDispatch *>(this)->AddRef(); // dropped when the registration ends
}

void CFormatSinkDispatchBase::EndRegistration() {
    StopWatch();
    // A cookie of 0 means the registration is already over, so a second ending releases nothing
    // twice.
    if (m_cookie == 0 || vlcom::Failed(vlcom::ComRevokeActiveObject(m_cookie)))
        return;
    m_cookie = 0;
    static_cast<vlcom::IDispatch *>(this)->Release(); // the object goes once the main program lets go too
}

void CFormatSinkDispatchBase::CallSinkAbort() {
    if (HasSink())
        GuardSinkCall([&] { SinkAbort(); });
}

void CFormatSinkDispatchBase::AbortRequest() {
    if (m_finished)
        return;
    CBasePtr<vlcom::IDispatch> hold;
    hold.Share(this);
    // Set before the sink is called, so that a call coming back in during OnAbort finds the
    // request finished and the sink hears no second abort.
    m_finished = true;
    CallSinkAbort();
    // The sink goes now, not when the main program lets go of this object: it holds the
    // document's progress level until it is released.
    DropSink();
    EndRegistration();
}

void CFormatSinkDispatchBase::Watch(std::string busName, std::string owner) {
    m_watchName = std::move(busName);
    m_watchOwner = std::move(owner);
    // The silence is measured from here, so time spent in the request call itself does not count.
    m_lastCall = std::chrono::steady_clock::now();
    StopWatch();
    // The request may have ended before the watch begins, for example when OnComplete arrived
    // during the request call; a timer would then have nothing to end.
    if (m_cookie == 0)
        return;
    m_timer = vlcom::ComSetTimer(
        GetLinkTimeouts().pollMs, [this] { OnTick(); }, true);
}

void CFormatSinkDispatchBase::StopWatch() {
    if (m_timer != 0)
        vlcom::ComKillTimer(std::exchange(m_timer, 0));
}

void CFormatSinkDispatchBase::OnTick() {
    bool gone = false;
    if (!m_watchName.empty()) {
        std::string owner;
        // The owner is compared as well as looked up, because a restarted program can hold the
        // same name without knowing this request.
        gone = vlcom::Failed(vlcom::ComGetNameOwner(m_watchName, &owner)) || owner != m_watchOwner;
    }
    const auto silent = std::chrono::steady_clock::now() - m_lastCall;
    // With the default 500 and 120000 ms, a silent program is given up at the first tick after
    // more than two minutes.
    if (gone || silent > std::chrono::milliseconds(GetLinkTimeouts().idleMs))
        AbortRequest();
}

void CVLFormatSinkDispatch::SinkComplete(const Variant &result) {
    VL::IFormatResult *held = VL::NewFormatResult();
    // Gives back the creation reference on each way out, also when the archived result does not
    // read and the exception passes to the OnComplete handler.
    struct Release {
        VL::IFormatResult *p;
        ~Release() { p->Release(); }
    } release{held};
    TObject<VL::FormatResult> object(&held->Result);
    LoadObjectFromVariant(result, object);
    // The sink's own failure is shown but is no abort: the result did arrive.
    GuardSinkCall([&] { m_sink->OnComplete(held); });
}

} // namespace penroost
