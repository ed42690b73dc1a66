// The plug-in's life inside the program: what Init takes from the host and does in each
// host mode, the request object that the public web service calls ("SoapHandler",
// "GetMainWnd") and its running-object registration, the class that starts a services
// instance on demand, the pid file of the instance that serves the machine-wide service,
// the "Web Publisher..." command and the web server steps at start and exit.
//
// Host modes: 0 serves requests and offers the command, 1 offers the command and writes
// the class registration only, 2 (a services instance) serves requests and ends on
// "CloseAllDBs". Thread: the program's user-interface thread.
#pragma once

#include "CSOAPDispatch.h"
#include "PublishSettings.h"
#include "ServiceRef.h"
#include "plugins/AutomationService.h"
#include "plugins/KWServices.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace vl::brisklet {

// {1DCA1A6A-CEEA-4006-9AA1-897E5B70EE81}
inline const vlcom::Guid kServerClassId{
    0x1DCA1A6A, 0xCEEA, 0x4006, {0x9A, 0xA1, 0x89, 0x7E, 0x5B, 0x70, 0xEE, 0x81}};
inline constexpr char kServerProgId[] = "Soap.VL11SoapServer";
// The bus name a services instance takes, which its class registration names.
inline constexpr char kServicesBusName[] = "org.vellicor.WebPublisher.Services";
inline constexpr char kServicesHelperSwitch[] = "-ServicesHelper";
inline constexpr char kMenuCommandText[] = "Web Publisher...";
// ServiceProcessIdText once the pid file was written.
inline constexpr char kPidWritten[] = "000000";

class CBriskletPlugin {
public:
    // The program folder (the folder above "plugins"); the sheet to open for the command.
    CBriskletPlugin(std::string programFolder, std::function<void(CBriskletPlugin &)> openSheet);
    ~CBriskletPlugin();
    CBriskletPlugin(const CBriskletPlugin &) = delete;
    CBriskletPlugin &operator=(const CBriskletPlugin &) = delete;

    bool Init(KWServices::CServiceRequest *request);
    bool Exit();

    // One request of the web service: the reply, or empty for none. Raises
    // vlcom::CComError when the pid file is due and cannot be written.
    std::string SoapHandler(const std::string &request, const std::string &port);
    int32_t GetMainWnd();

    int HostMode() const { return m_mode; }
    // The program's help file, which is the plug-in's too.
    std::string HelpFile() const { return m_programFolder + "/Vellicor.chm"; }
    bool IsRegistered() const { return m_rotCookie != 0; }
    const std::string &ServiceProcessIdText() const { return m_pidText; }
    KWServices::IDatabaseService *Databases() const { return m_databases.Get(); }
    KWServices::IFormatService *Formats() const { return m_formats.Get(); }

    // The web server operations as the plug-in runs them.
    void StartWebServer();
    // Ends the user's servers, closes the published databases, asks the user's other
    // instance of the program to close.
    void StopAllWebServers();
    void StopServiceInstanceByPidFile();
    void CloseAllDatabases();

private:
    bool RegisterSoapServerObject();
    void RevokeSoapServerObject();
    void WriteServicePidFile();
    wpplugin::CSOAPDispatch &DispatcherFor(const std::string &port);
    bool AskInstanceToQuit(int pid);

    std::string m_programFolder;
    std::function<void(CBriskletPlugin &)> m_openSheet;
    int m_mode = 1;
    wpplugin::Ref<KWServices::IDatabaseService> m_databases;
    wpplugin::Ref<KWServices::IFormatService> m_formats;
    wpplugin::Ref<KWServices::IExportService> m_exports;
    wpplugin::Ref<KWServices::IUIService> m_ui;
    wpplugin::Ref<KWServices::IAutomationService> m_automation;
    std::unique_ptr<wpplugin::IPublishSettings> m_userSettings, m_sharedSettings;
    std::unique_ptr<wpplugin::CSOAPDispatch> m_userDispatch, m_sharedDispatch;
    vlcom::IDispatch *m_registered = nullptr; // one reference while registered
    uint32_t m_rotCookie = 0;
    uint32_t m_classCookie = 0;
    std::string m_pidText;
    bool m_started = false;
};

} // namespace vl::brisklet
