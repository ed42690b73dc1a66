// What the link's tests share: an own settings folder, the automation runtime (on the session
// bus when there is one), a fake dispatch server that records what it gets, and sinks that
// record what they are told.
#pragma once

#include "AddinTestEnv.h"
#include "ComRuntime.h"
#include "Dispatch.h"
#include "LinkText.h"
#include "VLServerInterfaces.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace penroost::test {

// One call the fake server received: its dispatch id and its arguments as they arrived.
struct ReceivedCall {
    vlcom::DISPID id;
    std::vector<vlcom::Variant> args;
};

// A dispatch server whose members 1..n answer through handlers given by the test; every call
// is recorded. A member without a handler answers an empty result.
class FakeDispatchServer : public vlcom::CDispatchObject {
public:
    using Handler = std::function<void(vlcom::DispArgs &)>;
    explicit FakeDispatchServer(int members) {
        for (int id = 1; id <= members; ++id)
            AddMethod("M" + std::to_string(id), -1, [this, id](vlcom::DispArgs &a) {
                ReceivedCall call{id, {}};
                for (size_t i = 0; i < a.Count(); ++i)
                    call.args.push_back(a[i]);
                calls.push_back(call);
                if (auto it = handlers.find(id); it != handlers.end())
                    it->second(a);
            });
    }
    int CountOf(vlcom::DISPID id) const {
        int n = 0;
        for (const ReceivedCall &c : calls)
            n += c.id == id ? 1 : 0;
        return n;
    }

    std::map<vlcom::DISPID, Handler> handlers;
    std::vector<ReceivedCall> calls;
};

// A fake dispatch object handed to the code under test as an argument or a result, with the
// test's own reference.
inline CBaseObject<FakeDispatchServer> *NewFakeDispatch(int members) {
    auto *object = new CBaseObject<FakeDispatchServer>(members);
    object->AddRef();
    return object;
}

// The runtime, with the fake registered in this process under `progId`.
class LinkTest : public AddinSettingsTest {
protected:
    void SetUp() override {
        AddinSettingsTest::SetUp();
        busUp = vlcom::ComInitialize() == vlcom::S_OK;
        link::SetErrorReporter([this](const std::string &text) { errors.push_back(text); });
    }
    void TearDown() override {
        link::SetErrorReporter({});
        if (cookie != 0)
            vlcom::ComRevokeClassObject(cookie);
        if (server != nullptr)
            server->Release();
        vlcom::ComUninitialize();
        AddinSettingsTest::TearDown();
    }
    // Serves `members` members as the class `progId` in this process.
    FakeDispatchServer &Serve(const char *progId, int members) {
        server = NewFakeDispatch(members);
        vlcom::Guid clsid = vlcom::Guid::New();
        CBaseObject<FakeDispatchServer> *s = server;
        EXPECT_EQ(vlcom::ComRegisterClassObject(
                      clsid, progId,
                      [s](vlcom::IDispatch **out) {
                          s->AddRef();
                          *out = s;
                          return vlcom::S_OK;
                      },
                      &cookie),
                  vlcom::S_OK);
        return *server;
    }

    bool busUp = false;
    CBaseObject<FakeDispatchServer> *server = nullptr;
    uint32_t cookie = 0;
    std::vector<std::string> errors;
};

// The link against a fake of the main program's add-in server, with no class registrations
// of the user's own (only what the test serves exists); the fake's FormatBibliography keeps
// each sink object it is given, released at the end.
class MainServerTest : public LinkTest {
protected:
    void SetUp() override {
        dataHome = std::make_unique<vltest::ScopedEnv>("XDG_DATA_HOME", dir.path().c_str());
        LinkTest::SetUp();
    }
    void TearDown() override {
        for (vlcom::IDispatch *d : sinks)
            d->Release();
        sinks.clear();
        LinkTest::TearDown();
        dataHome.reset();
    }
    FakeDispatchServer &ServeVL() {
        FakeDispatchServer &s = Serve(VL::kServerProgId, 21);
        s.handlers[3] = [this](vlcom::DispArgs &a) {
            vlcom::IDispatch *d = a.Dispatch(1);
            d->AddRef();
            sinks.push_back(d);
        };
        return s;
    }

    std::unique_ptr<vltest::ScopedEnv> dataHome;
    std::vector<vlcom::IDispatch *> sinks;
};

// A format sink that records what it is told.
class RecordingFormatSink : public VL::IFormatSink {
public:
    bool OnUpdate(const std::u16string &message, int32_t, int32_t, int32_t value) override {
        events.push_back("update " + link::ToAnsi(message) + " " + std::to_string(value));
        return answer;
    }
    void OnAbort() override { events.push_back("abort"); }
    void OnComplete(VL::IFormatResult *result) override {
        events.push_back("complete " + std::to_string(result->Result.FormattedCitations.size()));
    }
    bool answer = true;
    std::vector<std::string> events;

protected:
    ~RecordingFormatSink() = default;
};

// A document sink over a fixed list of citations.
class ListDocumentSink : public VL::IMDLSink {
public:
    std::u16string GetDocName() override { return u"Chapter 1.odt"; }
    int32_t GetDocID() override { return 77; }
    void GetCitations(std::vector<VL::Citation> &out) override {
        ++asked;
        out.insert(out.end(), citations.begin(), citations.end());
    }
    std::vector<VL::Citation> citations;
    int asked = 0;

protected:
    ~ListDocumentSink() = default;
};

using Kestrelwood::NewCounted;

} // namespace penroost::test
