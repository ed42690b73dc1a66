// Shared set-up of the dispatcher tests: a private folder tree for the settings roots, the
// automation class registry and temporary files; scripted questions that also keep the file
// requests; registration helpers for the probes; and a stand-in import server whose
// methods, numbered like the real ones, record each call and answer from a table.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ComRuntime.h"
#include "Dispatch.h"
#include "PombixSupport.h"
#include "VlProcess.h"
#include "VlSettings.h"
#include "VlTestFolders.h"
#include "VlTestSupport.h"
#include "ui_context.h"
#include "ui_prompt.h"

// Scripted questions that keep every file request for the test to look at.
class RecordingPrompts : public UiScriptedPrompts {
public:
    UiFileAnswer ChooseFile(const UiFileRequest &req) override {
        files.push_back(req);
        return UiScriptedPrompts::ChooseFile(req);
    }
    std::vector<UiFileRequest> files;
};

inline UiFileAnswer Chosen(const std::string &path) {
    return UiFileAnswer{true, {path}};
}
inline UiFileAnswer Cancelled() {
    return UiFileAnswer{};
}

// One call a stand-in server received: its method number and text arguments.
struct ServerCall {
    int method;
    std::vector<std::string> args;
};

// A stand-in import server: methods 1..9 record their calls; answers come from `answers`
// (a method without one answers true, numbers 0), `handler` may act during a call.
class CStandInServer : public vlcom::CDispatchObject {
public:
    struct Script {
        std::vector<ServerCall> calls;
        std::map<int, std::vector<vlcom::Variant>> answers; // consumed in order; the last repeats
        std::function<void(int method)> handler;
    };
    explicit CStandInServer(std::shared_ptr<Script> s) : m_s(std::move(s)) {
        for (int m = 1; m <= 9; ++m)
            AddMethod(
                "M" + std::to_string(m), -1, [this, m](vlcom::DispArgs &a) { Answer(m, a); }, m);
    }

private:
    void Answer(int m, vlcom::DispArgs &a) {
        ServerCall call{m, {}};
        for (size_t i = 0; i < a.Count(); ++i)
            call.args.push_back(a[i].Type() == vlcom::VT_BSTR ? a.Utf8(i) : std::to_string(a.I4(i)));
        m_s->calls.push_back(call);
        if (m_s->handler)
            m_s->handler(m);
        auto it = m_s->answers.find(m);
        if (it == m_s->answers.end() || it->second.empty()) {
            a.SetResult(m >= 8 ? vlcom::Variant::I4(0) : vlcom::Variant::Bool(true));
            return;
        }
        vlcom::Variant v = it->second.front();
        if (it->second.size() > 1)
            it->second.erase(it->second.begin());
        if (v.Type() == vlcom::VT_ERROR)
            throw vlcom::CComError::Exception(0, "The server refused call " + std::to_string(m) + ".");
        a.SetResult(v);
    }
    std::shared_ptr<Script> m_s;
};

class DispatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char *sub : {"programs", "files"})
            std::filesystem::create_directories(dir / sub);
        vltest::UseFolders(env, dir.path(),
                           {{"VELLICOR_CONFIG_DIR", "config"},
                            {"VELLICOR_MACHINE_CONFIG_DIR", "machine"},
                            {"XDG_DATA_HOME", "data"},
                            {"TMPDIR", "tmp"}});
        vl::settings::Store::ResetRoots();
        UiContext::Reset();
        UiContext::Get().UseManualClock(1000);
        auto p = std::make_unique<RecordingPrompts>();
        prompts = p.get();
        UiContext::Get().SetPrompts(std::move(p));
        prompts->SetFailureHandler([](const std::string &what) { ADD_FAILURE() << what; });
        StartCom();
    }
    // The automation layer of this process: without a bus, unless a test needs one.
    virtual void StartCom() {
        vlcom::InitOptions options;
        options.connectBus = false;
        ASSERT_TRUE(vlcom::Succeeded(vlcom::ComInitialize(options)));
    }
    void TearDown() override {
        prompts->VerifyDone();
        for (uint32_t cookie : cookies)
            vlcom::ComRevokeClassObject(cookie);
        vlcom::ComUninitialize();
        UiContext::Reset();
        vl::settings::Store::ResetRoots();
    }

    // A file that exists, for registrations that must name one.
    std::string ProgramFile(const std::string &name) {
        std::string path = dir / "programs" + "/" + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        vltest::WriteWholeFile(path, "#!/bin/sh\n");
        ::chmod(path.c_str(), 0755);
        return path;
    }
    // "CLSID\{id}\<kind>" of the classes root names `value`.
    void RegisterClass(const std::string &clsid, const std::string &kind, const std::string &value) {
        ASSERT_EQ(vl::settings::Store::ForRoot(vl::settings::Root::ClassesRoot)
                      ->SetValue("CLSID\\" + clsid + "\\" + kind, "", vl::settings::Value::String(value)),
                  vl::settings::kOk);
    }
    void RegisterInstalled(const std::string &clsid) {
        RegisterClass(clsid, "LocalServer32", ProgramFile("server"));
    }
    // Serves `clsid` in this process with a stand-in server; its script.
    std::shared_ptr<CStandInServer::Script> Serve(const std::string &clsid) {
        auto script = std::make_shared<CStandInServer::Script>();
        vlcom::Guid g;
        vlcom::Guid::Parse(clsid, g);
        uint32_t cookie = 0;
        EXPECT_EQ(vlcom::ComRegisterClassObject(
                      g, "",
                      [script](vlcom::IDispatch **out) {
                          auto *obj = new CBaseObject<CStandInServer>(script);
                          obj->AddRef();
                          *out = obj;
                          return vlcom::S_OK;
                      },
                      &cookie),
                  vlcom::S_OK);
        cookies.push_back(cookie);
        return script;
    }
    static std::vector<int> Methods(const CStandInServer::Script &s) {
        std::vector<int> m;
        for (const ServerCall &c : s.calls)
            m.push_back(c.method);
        return m;
    }
    std::string Setting(const std::string &subkey, const std::string &name) {
        return pombix::ReadSetting(subkey, name, "<missing>");
    }

    vltest::TempDir dir;
    std::vector<vltest::ScopedEnv> env;
    RecordingPrompts *prompts = nullptr;
    std::vector<uint32_t> cookies;
};

// The rows' class identifiers, as the probes test them.
namespace ids {
inline constexpr const char *kTd3a = "{2434A7E0-A27F-11CE-9491-0000C0BCF075}";
inline constexpr const char *kTd3b = "{89172861-D7F5-11D0-B5A3-00609715DEB2}";
inline constexpr const char *kTd4a = "{AFF7CD7F-225C-11D1-BD71-0020AF8F8639}";
inline constexpr const char *kTd4b = "{497CAC12-233D-11D1-BD71-0020AF8F8639}";
inline constexpr const char *kTd5a = "{2D1B0DCB-2306-11D3-B799-006008A571B3}";
inline constexpr const char *kTd5b = "{2D1B0DC5-2306-11D3-B799-006008A571B3}";
inline constexpr const char *kVl7 = "{89172863-D7F5-11D0-B5A3-00609715DEB2}";
inline constexpr const char *kVl8 = "{6A36B8D1-9475-11D0-B5A3-00609715DEB2}";
inline constexpr const char *kVl9 = "{5DF33161-A710-11D2-B798-006008A571B3}";
} // namespace ids
