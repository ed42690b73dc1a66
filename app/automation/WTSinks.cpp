// WTSinks.cpp: the wrappers around the add-in's call-back objects and the notifications.
#include "WTSinks.h"

#include "AutomationCodes.h"
#include "AutomationHost.h"
#include "BusContract.h"
#include "ComRuntime.h"
#include "VlSettings.h"
#include "WTTransport.h"
#include "database/model/TDBMEvents.h"

using vlcom::CDispatchDriver;
using vlcom::Variant;

namespace {

// Wraps the add-in's call-back objects in typed classes whose methods turn arguments into
// variants, call a fixed id through a dispatch driver and convert the answer back. Document and
// format sinks are built over an object the caller passes in, while the add-in's own sink is
// looked up anew among the active objects by GetAddinSinkObject. The notifications build on that
// lookup and do nothing when it finds no add-in. One static event client turns the opening and
// closing of databases into such a notification.
std::string ToText(const Variant &v) {
    std::string out;
    v.ToUtf8(out);
    return FromAutomationText(out);
}

class IMDLSinkImp : public WT::IMDLSink {
public:
    explicit IMDLSinkImp(vlcom::IDispatch *sink) : m_driver(sink) {}
    std::string GetDocName() override { return ToText(m_driver.Call(vlbus::DocumentSink::kGetDocName)); }
    int32_t GetDocID() override {
        int32_t id = 0;
        m_driver.Call(vlbus::DocumentSink::kGetDocID).ToI4(id);
        return id;
    }
    // Invoke is used directly because the citations come back through a by-reference argument, not
    // as the result. The add-in's own error description is preferred to the general text for the
    // code.
    void GetCitations(std::vector<WT::Citation> &citations) override {
        Variant out;
        std::vector<Variant> args{Variant::ByRef(&out)};
        Variant result;
        vlcom::ExcepInfo error;
        const vlcom::HRESULT hr = m_driver.Invoke(vlbus::DocumentSink::kGetCitations, vlcom::DISPATCH_METHOD,
                                                  args, &result, &error);
        if (vlcom::Failed(hr))
            throw vlcom::CComError(hr,
                                   error.description.empty() ? vlcom::HResultText(hr) : error.description);
        VariantToObject(out, citations);
    }

private:
    CDispatchDriver m_driver;
};

class IFormatSinkImp : public WT::IFormatSink {
public:
    explicit IFormatSinkImp(vlcom::IDispatch *sink) : m_driver(sink) {}
    int16_t OnUpdate(const std::string &message, int32_t minimum, int32_t maximum, int32_t value) override {
        int16_t answer = 0;
        m_driver
            .Call(vlbus::FormatSink::kOnUpdate,
                  {Variant::Str(ToAutomationText(message)), Variant::I4(minimum), Variant::I4(maximum),
                   Variant::I4(value)})
            .ToI2(answer);
        return answer;
    }
    void OnAbort() override { m_driver.Call(vlbus::FormatSink::kOnAbort); }
    void OnComplete(const WT::FormatResult &result) override {
        m_driver.Call(vlbus::FormatSink::kOnComplete, {ObjectToVariant(result)});
    }
    // Asks the add-in on each call and returns a reference to the member, so the next call changes
    // the text an earlier caller still refers to.
    const std::string &GetMoniker() override {
        m_moniker = ToText(m_driver.Call(vlbus::FormatSink::kGetMoniker));
        return m_moniker;
    }

private:
    CDispatchDriver m_driver;
    std::string m_moniker;
};

// The "AutoBringToFront" preference of the add-in, read on every call.
bool AutoBringToFront() {
    vl::settings::Key key;
    // The default applies when the key cannot be opened, so the window then comes to the front.
    // Only the exact text "T" counts as yes.
    std::string value = "T";
    if (vl::settings::Key::Open(vl::settings::Root::CurrentUser,
                                "Software\\Orvid Kestrelwood\\Vellicor 11.0\\Penroost\\Preferences",
                                key) == 0)
        key.GetString("AutoBringToFront", value);
    return value == "T";
}

class IAddinSinkImp : public WT::IAddinSink {
public:
    explicit IAddinSinkImp(vlcom::IDispatch *addin) : m_driver(addin) {}
    int32_t GetMainWnd() override {
        int32_t hwnd = 0;
        m_driver.Call(vlbus::Addin::kGetMainWnd).ToI4(hwnd);
        return hwnd;
    }
    // The one command here that honours the preference; the others that show the add-in bring it
    // forward unconditionally. The citation list sent is empty, so no reference travels with the
    // call.
    void InsertCitations() override {
        if (AutoBringToFront())
            BringToFront();
        m_driver.Call(vlbus::Addin::kInsertCitations, {ObjectToVariant(std::vector<WT::Citation>{})});
    }
    void FormatBibliography() override {
        BringToFront();
        m_driver.Call(vlbus::Addin::kFormatBibliography);
    }
    void DisplayAddinPrefs() override {
        BringToFront();
        m_driver.Call(vlbus::Addin::kDisplayAddinPrefs);
    }
    bool GetKeyboardBinding(int16_t command, int16_t &first, int16_t &second) override {
        // Both variants start with the caller's values, so an add-in that leaves them alone
        // changes nothing. The caller's numbers are written only after a successful call.
        Variant a = Variant::I2(first), b = Variant::I2(second);
        std::vector<Variant> args{Variant::I2(command), Variant::ByRef(&a), Variant::ByRef(&b)};
        Variant result;
        vlcom::ExcepInfo error;
        const vlcom::HRESULT hr =
            m_driver.Invoke(vlbus::Addin::kGetKeyboardBinding, vlcom::DISPATCH_METHOD, args, &result, &error);
        if (vlcom::Failed(hr))
            throw vlcom::CComError(hr);
        a.ToI2(first);
        b.ToI2(second);
        return true;
    }
    void ImportTravelingLibrary() override {
        BringToFront();
        m_driver.Call(vlbus::Addin::kImportTravelingLibrary);
    }
    // The call carries exactly six texts: four given strings are followed by two empty ones, and
    // strings after the sixth are left out.
    void NotifyChangedRecord(const std::vector<std::string> &six) override {
        std::vector<Variant> args;
        for (size_t i = 0; i < 6; ++i)
            args.push_back(Variant::Str(ToAutomationText(i < six.size() ? six[i] : std::string())));
        m_driver.Call(vlbus::Addin::kNotifyChangedRecord, std::move(args));
    }
    void NotifyDBStatusChanged() override { m_driver.Call(vlbus::Addin::kNotifyDBStatusChanged); }
    void NotifyChangedStyles() override { m_driver.Call(vlbus::Addin::kNotifyChangedStyles); }
    bool BringToFront() override {
        const int32_t hwnd = GetMainWnd();
        // No main window is not an error: the callers here ignore the false result and send their
        // command anyway.
        if (hwnd == 0)
            return false;
        IAutomationHost *host = GetAutomationHost();
        return host != nullptr && host->BringWindowToFront(hwnd);
    }

private:
    CDispatchDriver m_driver;
};

class CPnrtDatabaseEventClientImpl : public IDatabaseEventClient {
public:
    void OnDatabaseOpened(TDBMDataBase *) override { NotifyAddinDatabaseStatus(); }
    void OnDatabaseClosed(TDBMDataBase *) override { NotifyAddinDatabaseStatus(); }
};

std::unique_ptr<CPnrtDatabaseEventClientImpl> &EventClient() {
    static std::unique_ptr<CPnrtDatabaseEventClientImpl> client;
    return client;
}

// A sink over the caller's object, holding the one reference the caller takes over.
template <class Imp> CBaseObject<Imp> *NewSink(vlcom::IDispatch *sink, const char *missing) {
    // Checked before anything is created, so a missing object reaches the client as an invalid
    // argument with a text that names it.
    if (sink == nullptr)
        throw vlcom::CComError(vlcom::E_INVALIDARG, missing);
    auto *p = new CBaseObject<Imp>(sink);
    p->AddRef();
    return p;
}

} // namespace

WT::IMDLSink *CreateMDLSink(vlcom::IDispatch *sink) {
    return NewSink<IMDLSinkImp>(sink, "No document sink was given.");
}

WT::IFormatSink *CreateFormatSink(vlcom::IDispatch *sink) {
    return NewSink<IFormatSinkImp>(sink, "No format sink was given.");
}

// Unlike the two functions above, this returns an object without a reference of its own. The
// caller has to put it into a CBasePtr with Share at once, as the notifications below do. Null
// means that COM is not initialized or that no add-in is registered.
WT::IAddinSink *GetAddinSinkObject() {
    const vlcom::Guid id = automation::GuidOf(automation::kAddinObjectId);
    CBasePtr<vlcom::IDispatch> addin;
    if (!vlcom::ComIsInitialized() || vlcom::Failed(vlcom::ComGetActiveObject(id, addin.Out())) || !addin)
        return nullptr;
    return new CBaseObject<IAddinSinkImp>(addin.Get());
}

// Only asks who owns the presence name, so no add-in object is fetched or called.
bool IsAddinRunning() {
    std::string owner;
    return vlcom::ComIsInitialized() &&
           vlcom::Succeeded(vlcom::ComGetNameOwner(automation::kAddinPresenceName, &owner));
}

void NotifyAddinStylesChanged() {
    CBasePtr<WT::IAddinSink> addin;
    addin.Share(GetAddinSinkObject());
    if (!addin)
        return;
    // The host writes its recent styles before the notification, so that they are up to date when
    // the add-in reacts. Without an add-in this step is skipped as well.
    if (IAutomationHost *host = GetAutomationHost())
        host->WriteRecentStyles();
    addin->NotifyChangedStyles();
}

void NotifyAddinDatabaseStatus() {
    CBasePtr<WT::IAddinSink> addin;
    addin.Share(GetAddinSinkObject());
    if (!addin)
        return;
    try {
        // Only this notification catches the COM error, because it runs inside database events;
        // errors in NotifyAddinStylesChanged go on to its caller.
        addin->NotifyDBStatusChanged();
    } catch (const vlcom::CComError &) {
        // An add-in that went away meanwhile misses one notification; the database event goes on.
    }
}

// A second start keeps the existing client, so one database event does not lead to two
// notifications.
void StartPnrtDatabaseEventClient() {
    if (!EventClient())
        EventClient() = std::make_unique<CPnrtDatabaseEventClientImpl>();
}

// Destroys the client; stopping without a start, or twice, has no effect.
void StopPnrtDatabaseEventClient() {
    EventClient().reset();
}
