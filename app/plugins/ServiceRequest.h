// ServiceRequest.h: the service request a plug-in receives (one per plug-in, owned by the
// host) with its cache of services by number, and the factory that makes services by number.
#pragma once

#include "plugins/KWServices.h"

#include <map>

namespace KWServices {

// A new service object (count 0) of that number for a plug-in, or null when no service has
// that number or it is unavailable in this host mode.
Kestrelwood::IBase *CreateServiceByNumber(int number, int pluginNumber, int hostMode);

class CServiceRequestImp final : public CServiceRequest {
public:
    CServiceRequestImp(int pluginNumber, int hostMode);
    // Releases every cached service.
    ~CServiceRequestImp();
    CServiceRequestImp(const CServiceRequestImp &) = delete;
    CServiceRequestImp &operator=(const CServiceRequestImp &) = delete;

    void DeleteThis() override { delete this; }
    int GetPluginIndex() override { return m_pluginNumber; }
    // Numbers above 127 are made anew at each call (count 0) and not cached; others are made
    // once and kept (one reference held here) for the life of the request.
    Kestrelwood::IBase *GetService(int number) override;
    int GetHostMode() override { return m_hostMode; }
    Kestrelwood::IBase *CreateService(int number) override;

private:
    int m_pluginNumber;
    int m_hostMode;
    std::map<int, Kestrelwood::IBase *> m_services;
};

} // namespace KWServices
