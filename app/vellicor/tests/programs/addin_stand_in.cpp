// A stand-in for the word-processor add-in on the session bus, for the tests of the main
// program's Penroost menu: it holds the add-in's presence name and keeps the add-in's object
// in the running-object table. Each call of that object is written to standard output as a
// line; InsertCitations then asks the program's add-in server for its marked references, as
// the add-in does after the call has returned, and writes one line per reference ("cite
// <Ref ID> <author>"), then "inserted <count>". GetMainWnd answers the window id in
// ADDIN_STAND_IN_WINDOW (a real window on an X screen), else 4242. Ends on SIGTERM.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "AutomationCodes.h"
#include "ComRuntime.h"
#include "Dispatch.h"
#include "WTRecords.h"
#include "WTTransport.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

void Say(const std::string &line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void InsertMarked() {
    CBasePtr<vlcom::IDispatch> server;
    if (vlcom::Failed(vlcom::ComCreateInstance(automation::kServerProgId, server.Out())) || !server) {
        Say("no server");
        return;
    }
    vlcom::CDispatchDriver driver;
    driver.Attach(server.Detach());
    vlcom::Variant out;
    std::vector<vlcom::Variant> args{vlcom::Variant::ByRef(&out)};
    vlcom::Variant result;
    vlcom::ExcepInfo error;
    if (vlcom::Failed(
            driver.InvokeByName("GetSelectedRefs", vlcom::DISPATCH_METHOD, args, &result, &error))) {
        Say("failed " + error.description);
        return;
    }
    std::vector<WT::Citation> citations;
    VariantToObject(out, citations);
    for (const WT::Citation &c : citations)
        Say("cite " + c.RecNum + " " + c.Author);
    Say("inserted " + std::to_string(citations.size()));
}

class StandInAddin : public vlcom::CDispatchObject {
public:
    // The add-in object's members in their dispatch order (ids 1 to 9).
    StandInAddin() {
        using vlcom::DispArgs;
        AddMethod("GetMainWnd", 0, [](DispArgs &a) {
            Say("GetMainWnd");
            const char *window = std::getenv("ADDIN_STAND_IN_WINDOW");
            a.SetResult(vlcom::Variant::I4(window ? static_cast<int32_t>(std::strtol(window, nullptr, 0)) : 4242));
        });
        AddMethod("InsertCitations", -1, [](DispArgs &) {
            Say("InsertCitations");
            vlcom::ComPost(InsertMarked);
        });
        Plain("FormatBibliography");
        Plain("DisplayAddinPrefs");
        AddMethod("GetKeyboardBinding", 3, [](DispArgs &) { Say("GetKeyboardBinding"); });
        Plain("ImportTravelingLibrary");
        AddMethod("NotifyChangedRecord", 6, [](DispArgs &) { Say("NotifyChangedRecord"); });
        Plain("NotifyDBStatusChanged");
        Plain("NotifyChangedStyles");
    }

private:
    void Plain(const std::string &name) {
        AddMethod(name, 0, [name](vlcom::DispArgs &) { Say(name); });
    }
};

} // namespace

int main() {
    std::signal(SIGTERM, [](int) { g_stop = 1; });
    vlcom::InitOptions options;
    options.callTimeoutMs = 60000;
    if (vlcom::Failed(vlcom::ComInitialize(options))) {
        Say("no bus");
        return 1;
    }
    auto *addin = new CBaseObject<StandInAddin>();
    CBasePtr<vlcom::IDispatch> hold;
    hold.Share(addin);
    vlcom::Guid id;
    vlcom::Guid::Parse(automation::kAddinObjectId, id);
    uint32_t cookie = 0;
    if (vlcom::Failed(vlcom::ComRegisterActiveObject(static_cast<vlcom::IDispatch *>(addin), id, &cookie)) ||
        vlcom::Failed(vlcom::ComQueueForBusName(automation::kAddinPresenceName))) {
        Say("not registered");
        return 1;
    }
    Say("ready");
    while (!g_stop)
        vlcom::ComRunUntil([] { return g_stop != 0; }, 200);
    vlcom::ComRevokeActiveObject(cookie);
    vlcom::ComUninitialize();
    return 0;
}
