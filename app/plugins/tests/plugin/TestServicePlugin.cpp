// A plug-in for the host tests. It reports what it saw into the file named by
// VL_TEST_PLUGIN_LOG (one line per event, with its plug-in number), adds one menu command "Command <number>"
// through the user-interface service when that service exists, and then declines "Init"
// when VL_TEST_PLUGIN_DECLINE names its number.
#include "plugins/KWServices.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int g_number = 0;
int g_commandRuns = 0;

void Log(const std::string &line) {
    const char *path = std::getenv("VL_TEST_PLUGIN_LOG");
    if (!path)
        return;
    if (FILE *f = std::fopen(path, "a")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
}

class Callback final : public KWServices::IUIServiceNotifyCallback {
public:
    void DeleteThis() override { delete this; }
    int Retain() override { return ++m_count; }
    int Release() override {
        int n = --m_count;
        if (n == 0) {
            Log("callback-released " + std::to_string(g_number));
            delete this;
        }
        return n;
    }
    void OnCommand() override {
        Log("command " + std::to_string(g_number) + " " + std::to_string(++g_commandRuns));
    }

private:
    int m_count = 0;
};

} // namespace

extern "C" __attribute__((visibility("default"))) bool Init(KWServices::CServiceRequest *request) {
    g_number = request->GetPluginIndex();
    Log("init " + std::to_string(g_number) + " mode " + std::to_string(request->GetHostMode()));
    auto *ui = static_cast<KWServices::IUIService *>(request->QueryService(KWServices::kUIService));
    Log(std::string("ui ") + (ui ? "yes" : "no"));
    if (ui) {
        auto *callback = new Callback;
        callback->Retain();
        std::string text = "Command " + std::to_string(g_number);
        Log("add " + std::to_string(ui->AddMenuCommand(text.c_str(), callback)));
        callback->Release(); // the command list keeps its own reference
    }
    const char *decline = std::getenv("VL_TEST_PLUGIN_DECLINE");
    return !(decline && std::atoi(decline) == g_number);
}

extern "C" __attribute__((visibility("default"))) bool Exit() {
    Log("exit " + std::to_string(g_number));
    return true;
}
