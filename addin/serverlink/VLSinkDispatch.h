// The call-back objects the add-in hands the main program with a request, presenting the
// caller's VL sinks as dispatch objects:
// - CVLFormatSinkDispatch (1 OnUpdate, 2 OnAbort, 3 OnComplete, 4 GetMoniker), one per
//   formatting request, registered in the running-object table under a fresh GUID and
//   revoked once the request has ended: after OnAbort or OnComplete, after a request call
//   that failed, when the main program leaves the bus, or when it has been silent longer
//   than the idle time-out. The last three end the request as an abort of the link's own.
// - CVLMDLSinkDispatch (1 GetDocName, 2 GetDocID, 3 GetCitations), one per search, resolve
//   or import call, passed directly and never registered.
//
// Contract: created as CBaseObject through Create; the format sink object keeps its own
// creation reference while registered and lets it go when the registration ends. Failures of
// the caller's format sink are shown (link::ReportError) and never reach the main program; a
// result that does not read ends the request as an abort. Failures of a document sink reach
// the main program as an automation exception. Calls from other users never arrive (the
// object model checks the caller's user id). User-interface thread only.
#pragma once

#include "ArchiveVariant.h"
#include "BusContract.h"
#include "Dispatch.h"
#include "VLServerInterfaces.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace penroost {

// How the link watches a running formatting request.
struct LinkTimeouts {
    uint32_t pollMs = 500;    // how often the main program's presence is checked
    uint32_t idleMs = 120000; // the longest silence of the main program during a request
};
void SetLinkTimeouts(const LinkTimeouts &timeouts);
const LinkTimeouts &GetLinkTimeouts();

// The registration, the watch and the four members of a format sink object; the derived
// class calls its own kind of sink.
class CFormatSinkDispatchBase : public vlcom::CDispatchObject {
public:
    const vlcom::Guid &Moniker() const { return m_moniker; }
    bool IsRegistered() const { return m_cookie != 0; }
    bool IsFinished() const { return m_finished; }

    // From now on the request ends as an abort when `busName` no longer belongs to `owner`
    // (the main program left the bus) or when no call arrived for the idle time-out. An
    // empty name watches only the time-out.
    void Watch(std::string busName, std::string owner);
    // Ends the request as an abort of the link: the sink hears OnAbort once and is let go,
    // the registration ends, later calls of the main program are refused (OnUpdate false).
    void AbortRequest();

protected:
    // `iid` names the dispatch interface. Register before handing the object out.
    explicit CFormatSinkDispatchBase(const char *iid); // null: no interface id of its own
    ~CFormatSinkDispatchBase() override;
    // Registers under a fresh GUID (throws CComError); takes the object's own reference.
    void Register();

    virtual bool HasSink() const = 0;
    virtual bool SinkUpdate(const std::u16string &message, int32_t minimum, int32_t maximum,
                            int32_t value) = 0;
    virtual void SinkAbort() = 0;
    // Reads the archived result (throws CComError or ::WT::WireError) and hands it on.
    virtual void SinkComplete(const vlcom::Variant &result) = 0;
    virtual void DropSink() = 0;

private:
    // Revokes the registration and drops the object's own reference (may delete this).
    void EndRegistration();
    void StopWatch();
    void OnTick();
    void CallSinkAbort();

    vlcom::Guid m_moniker;
    uint32_t m_cookie = 0;
    uint32_t m_timer = 0;
    std::string m_watchName, m_watchOwner;
    std::chrono::steady_clock::time_point m_lastCall;
    bool m_finished = false; // ended by the link: the sink is gone
};

// Runs one call of a format sink; its failure is shown (link::ReportError), never passed on.
bool GuardSinkCall(const std::function<void()> &fn);

// A format sink object over a sink of either product, held with one reference while the
// request runs; the derived class reads the result in its own product's form (SinkComplete).
template <class Sink> class TFormatSinkDispatch : public CFormatSinkDispatchBase {
protected:
    explicit TFormatSinkDispatch(const char *iid) : CFormatSinkDispatchBase(iid) {}
    ~TFormatSinkDispatch() override { TFormatSinkDispatch::DropSink(); }

    // A new object holding `sink` (one reference), registered under a fresh GUID. The
    // pointer is borrowed: the object's own reference keeps it while it is registered.
    // Throws CComError when the registration fails.
    template <class Derived> static Derived *CreateFor(Sink *sink) {
        auto *object = new CBaseObject<Derived>();
        CBasePtr<vlcom::IDispatch> hold;
        hold.Share(object);
        if (sink != nullptr) {
            sink->Retain();
            object->m_sink = sink;
        }
        object->Register();
        return object; // the registration's own reference keeps it
    }

    Sink *m_sink = nullptr;

private:
    bool HasSink() const override { return m_sink != nullptr; }
    bool SinkUpdate(const std::u16string &message, int32_t minimum, int32_t maximum, int32_t value) override {
        return m_sink->OnUpdate(message, minimum, maximum, value);
    }
    void SinkAbort() override { m_sink->OnAbort(); }
    void DropSink() override {
        if (m_sink != nullptr)
            std::exchange(m_sink, nullptr)->Release();
    }
};

class CVLFormatSinkDispatch : public TFormatSinkDispatch<VL::IFormatSink> {
public:
    // Registered; see TFormatSinkDispatch::CreateFor.
    static CVLFormatSinkDispatch *Create(VL::IFormatSink *sink) {
        return CreateFor<CVLFormatSinkDispatch>(sink);
    }

protected:
    CVLFormatSinkDispatch() : TFormatSinkDispatch(VL::kFormatSinkIid) {}

private:
    void SinkComplete(const vlcom::Variant &result) override;
};

// The three members of a document sink object over a sink of either product: the citations
// go back archived in that product's own form.
template <class Sink, class CitationT> class TMDLSinkDispatch : public vlcom::CDispatchObject {
public:
    // A new object holding `sink` (one reference; null answers an empty document), with one
    // reference for the caller.
    template <class Derived = TMDLSinkDispatch> static Derived *CreateFor(Sink *sink, const char *iid) {
        auto *object = new CBaseObject<Derived>(sink, iid);
        object->AddRef();
        return object;
    }

    TMDLSinkDispatch(Sink *sink, const char *iid) : m_sink(sink) {
        if (m_sink != nullptr)
            m_sink->Retain();
        vlcom::Guid g;
        if (vlcom::Guid::Parse(iid, g))
            AddInterface(g);
        vlbus::Register(*this, vlbus::DocumentSink::kGetDocName, [this](vlcom::DispArgs &a) {
            Answer(
                [&] { a.SetResult(vlcom::Variant::Str(m_sink ? m_sink->GetDocName() : std::u16string())); });
        });
        vlbus::Register(*this, vlbus::DocumentSink::kGetDocID, [this](vlcom::DispArgs &a) {
            Answer([&] { a.SetResult(vlcom::Variant::I4(m_sink ? m_sink->GetDocID() : 0)); });
        });
        vlbus::Register(*this, vlbus::DocumentSink::kGetCitations, [this](vlcom::DispArgs &a) {
            Answer([&] {
                std::vector<CitationT> citations;
                if (m_sink)
                    m_sink->GetCitations(citations);
                SaveObjectToVariant(a.Out(0), TObject<std::vector<CitationT>>(&citations));
            });
        });
    }

protected:
    ~TMDLSinkDispatch() override {
        if (m_sink != nullptr)
            m_sink->Release();
    }

private:
    // A failure of the document sink reaches the main program as an automation exception.
    template <class Fn> static void Answer(Fn &&fn) {
        try {
            fn();
        } catch (const vlcom::CComError &e) {
            throw vlcom::CComError::Exception(0, e.Text());
        }
    }

    Sink *m_sink;
};

class CVLMDLSinkDispatch : public TMDLSinkDispatch<VL::IMDLSink, VL::Citation> {
public:
    using TMDLSinkDispatch::TMDLSinkDispatch;
    static CVLMDLSinkDispatch *Create(VL::IMDLSink *sink) {
        return CreateFor<CVLMDLSinkDispatch>(sink, VL::kMDLSinkIid);
    }
};

} // namespace penroost
