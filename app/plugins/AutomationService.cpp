// The program's automation runtime offered to plug-ins.
#include "plugins/AutomationService.h"

#include "CSingleInstanceGuard.h"
#include "ComNameProcess.h"
#include "ui_app.h"
#include "ui_context.h"
#include "ui_window.h"

#include <climits>
#include <string>
#include <unistd.h>

namespace KWServices {
namespace {

std::string SelfPath() {
    char self[PATH_MAX] = {};
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    return n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string();
}

class IAutomationServiceImp : public IAutomationService {
public:
    vlcom::HRESULT RegisterActiveObject(vlcom::IDispatch *object, const vlcom::Guid &id,
                                        uint32_t *cookie) override {
        return vlcom::ComRegisterActiveObject(object, id, cookie);
    }
    vlcom::HRESULT RevokeActiveObject(uint32_t cookie) override {
        return vlcom::ComRevokeActiveObject(cookie);
    }
    vlcom::HRESULT GetActiveObject(const vlcom::Guid &id, vlcom::IDispatch **out) override {
        return vlcom::ComGetActiveObject(id, out);
    }
    vlcom::HRESULT GetActiveObjectProcess(const vlcom::Guid &id, uint32_t *pid) override {
        return vlcom::ComGetNameOwnerProcess(vlcom::ComRunningObjectBusName(id), pid);
    }
    vlcom::HRESULT RegisterClassObject(const vlcom::Guid &clsid, const char *progId,
                                       vlcom::ClassCreator creator, uint32_t *cookie) override {
        return vlcom::ComRegisterClassObject(clsid, progId ? progId : "", std::move(creator), cookie);
    }
    vlcom::HRESULT RevokeClassObject(uint32_t cookie) override { return vlcom::ComRevokeClassObject(cookie); }
    vlcom::HRESULT RegisterServerClass(const vlcom::Guid &clsid, const char *progId, const char *busName,
                                       const char *hostSwitch) override {
        if (!progId || !busName || m_path.empty())
            return vlcom::E_INVALIDARG;
        vlcom::ServerClassRegistration reg;
        reg.clsid = clsid;
        reg.progId = progId;
        reg.busName = busName;
        reg.command = {m_path};
        if (hostSwitch && *hostSwitch)
            reg.command.push_back(hostSwitch);
        return vlcom::ComRegisterServerClass(reg);
    }
    vlcom::HRESULT RequestBusName(const char *name) override {
        return name ? vlcom::ComRequestBusName(name) : vlcom::E_INVALIDARG;
    }
    int32_t GetMainWindowHandle() override {
        CWinApp *app = CWinApp::GetApp();
        CWnd *main = app ? app->m_pMainWnd : nullptr;
        return main ? static_cast<int32_t>(main->GetSafeHwnd()) : 0;
    }
    void PostQuit(int code) override { UiContext::Get().PostQuit(code); }
    bool TerminateOtherInstances() override {
        if (!vlcom::ComBusAvailable())
            return false;
        const std::string name = CSingleInstanceGuard::DefaultName();
        std::string owner;
        if (vlcom::Failed(vlcom::ComGetNameOwner(name, &owner)) || owner.empty() ||
            owner == vlcom::ComUniqueName())
            return false;
        CSingleInstanceGuard guard(name);
        return guard.RequestTerminate(5000);
    }
    const char *GetProgramPath() override { return m_path.c_str(); }

private:
    std::string m_path = SelfPath();
};

} // namespace

Kestrelwood::IBase *NewAutomationService() {
    return new Kestrelwood::CBaseObject<IAutomationServiceImp>();
}

} // namespace KWServices
