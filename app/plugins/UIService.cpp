// The user-interface service and the program-wide plug-in command list.
#include "plugins/UIService.h"

namespace KWServices {

namespace {

struct PluginCommand {
    std::string text;
    IUIServiceNotifyCallback *callback; // one reference held
    int pluginNumber;
};

// One list for all plug-ins; an entry's index is its command id less kCmdFirstPlugin.
std::vector<PluginCommand> &Commands() {
    static std::vector<PluginCommand> commands;
    return commands;
}

std::function<void(bool)> &ModelessHandler() {
    static std::function<void(bool)> handler;
    return handler;
}

bool g_modalActive = false;

void SetModeless(bool enable) {
    // The handler runs before the flag changes: if it throws, the state stays as it was and
    // RunService reports the failure.
    if (ModelessHandler())
        ModelessHandler()(enable);
    g_modalActive = !enable;
}

} // namespace

ServiceErrorCodes IUIServiceImp::AddMenuCommand(const char *text, IUIServiceNotifyCallback *callback) {
    if (!text || !callback)
        return kServiceGeneric;
    return RunService([&] {
        // The reference is taken after the entry is stored, so a failing push_back leaves the
        // callback's count unchanged.
        Commands().push_back({text, callback, m_pluginNumber});
        callback->Retain();
    });
}

bool IUIServiceImp::BeginModal(void *) {
    return RunService([] { SetModeless(false); }) == kServiceOk;
}

ServiceErrorCodes IUIServiceImp::EndModal() {
    return RunService([] { SetModeless(true); });
}

std::vector<std::string> GetPluginCommandTexts() {
    std::vector<std::string> texts;
    for (const PluginCommand &c : Commands())
        texts.push_back(c.text);
    return texts;
}

bool RunPluginCommand(unsigned commandId) {
    // Checked before the subtraction, which is unsigned and would wrap to a huge index for smaller
    // ids. The id kCmdFirstPlugin + 2 runs the third command.
    if (commandId < kCmdFirstPlugin)
        return false;
    size_t index = commandId - kCmdFirstPlugin;
    if (index >= Commands().size() || !Commands()[index].callback)
        return false;
    // Hold the callback across the call: the plug-in may add commands meanwhile.
    IUIServiceNotifyCallback *callback = Commands()[index].callback;
    callback->Retain();
    callback->OnCommand();
    callback->Release();
    return true;
}

void ClearPluginCommands() {
    // The list is emptied before the releases, because a Release may run plug-in code that reaches
    // this list again.
    std::vector<PluginCommand> commands = std::move(Commands());
    Commands().clear();
    for (PluginCommand &c : commands)
        c.callback->Release();
}

void RemovePluginCommands(int pluginNumber) {
    std::vector<PluginCommand> kept, dropped;
    for (PluginCommand &c : Commands())
        (c.pluginNumber == pluginNumber ? dropped : kept).push_back(c);
    // The shortened list is in place before callbacks are released. Copying an entry moves no
    // count, so the reference of a dropped one is given back exactly once, below.
    Commands() = std::move(kept);
    for (PluginCommand &c : dropped)
        c.callback->Release();
}

void SetEnableModelessHandler(std::function<void(bool)> handler) {
    ModelessHandler() = std::move(handler);
}

// A flag and not a counter: one EndModal clears it however often BeginModal was called.
bool IsPluginModalActive() {
    return g_modalActive;
}

} // namespace KWServices
