// UIService.h: service 1, through which plug-ins add commands to the program's menu, and the
// program-wide list of those commands that the menu shows in place of "<Plugins>".
//
// Commands get ids from kCmdFirstPlugin (CommandIds.h) in the order of registration, for all
// plug-ins together. The list holds one reference to each callback until
// ClearPluginCommands, which the program calls at exit before it unloads the plug-ins.
#pragma once

#include "foundation/CommandIds.h"
#include "plugins/KWServices.h"

#include <functional>
#include <string>
#include <vector>

namespace KWServices {

class IUIServiceImp : public IUIService {
public:
    explicit IUIServiceImp(int pluginNumber) : m_pluginNumber(pluginNumber) {}

    ServiceErrorCodes AddMenuCommand(const char *text, IUIServiceNotifyCallback *callback) override;
    bool BeginModal(void *unused) override;
    ServiceErrorCodes EndModal() override;
    void Reserved1() override {}
    void Reserved2() override {}

    int GetPluginNumber() const { return m_pluginNumber; }

protected:
    ~IUIServiceImp() = default;

private:
    int m_pluginNumber;
};

// The texts of the registered commands, in order (command id = kCmdFirstPlugin + index); the shell's
// menu rule puts them in place of the placeholder.
std::vector<std::string> GetPluginCommandTexts();
// Runs the callback of a command id; false when the id names no registered command.
bool RunPluginCommand(unsigned commandId);
// Releases every callback and empties the list.
void ClearPluginCommands();
// Drops the commands of one plug-in (its callbacks live in its library, which is about to be
// freed); later commands keep their ids' order but move up.
void RemovePluginCommands(int pluginNumber);

// The program's switch of its modeless windows (BeginModal false, EndModal true); the
// shell installs it. Without one the services only keep the state (IsPluginModalActive).
void SetEnableModelessHandler(std::function<void(bool)> handler);
bool IsPluginModalActive();

} // namespace KWServices
