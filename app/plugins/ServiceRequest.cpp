// The service request's cache and the factory of services by number.
#include "plugins/ServiceRequest.h"

#include "plugins/AutomationService.h"
#include "plugins/DatabaseService.h"
#include "plugins/FormatService.h"
#include "plugins/UIService.h"

namespace KWServices {

Kestrelwood::IBase *CreateServiceByNumber(int number, int pluginNumber, int hostMode) {
    switch (number) {
    case kDatabaseService:
        return new Kestrelwood::CBaseObject<IDatabaseServiceImp>(pluginNumber);
    case kUIService:
        // In the helper host the number is known but unavailable, and the plug-in sees the same
        // null as for an unknown one.
        if (hostMode == kHostServicesHelper)
            return nullptr;
        return new Kestrelwood::CBaseObject<IUIServiceImp>(pluginNumber);
    case kFormatService:
        return new Kestrelwood::CBaseObject<IFormatServiceImp>();
    case kExportService:
        return new Kestrelwood::CBaseObject<IExportServiceImp>();
    case kAutomationService:
        return NewAutomationService();
    default:
        return nullptr;
    }
}

CServiceRequestImp::CServiceRequestImp(int pluginNumber, int hostMode)
    : m_pluginNumber(pluginNumber), m_hostMode(hostMode) {}

CServiceRequestImp::~CServiceRequestImp() {
    // The map is emptied before the releases, so that a service calling back into the request from
    // its destructor finds no pointer to a dying object.
    auto services = std::move(m_services);
    m_services.clear();
    for (auto &[number, service] : services)
        service->Release();
}

Kestrelwood::IBase *CServiceRequestImp::GetService(int number) {
    if (number > 127)
        return CreateService(number);
    auto it = m_services.find(number);
    // A cached service is handed out without a further Retain; the reference held here keeps it
    // alive until the request is destroyed.
    if (it != m_services.end())
        return it->second;
    Kestrelwood::IBase *service = CreateService(number);
    // A null is not cached, so the next call for that number tries the factory again.
    if (!service)
        return nullptr;
    service->Retain();
    m_services.emplace(number, service);
    return service;
}

// An exception from a service's constructor becomes null, so none reaches the plug-in.
Kestrelwood::IBase *CServiceRequestImp::CreateService(int number) {
    try {
        return CreateServiceByNumber(number, m_pluginNumber, m_hostMode);
    } catch (...) {
        return nullptr;
    }
}

} // namespace KWServices
