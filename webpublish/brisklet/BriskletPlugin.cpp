// Init and Exit in the three host modes, the request object and its registrations, the
// pid file, the menu command and the web server operations.
#include "BriskletPlugin.h"

#include "BusContract.h"

#include "RequestObjectId.h"
#include "ServerProcesses.h"
#include "ServerRestart.h"
#include "WPFolders.h"
#include "WPStores.h"
#include "WebServerControl.h"

#include "ComRuntime.h"
#include "Dispatch.h"

#include <csignal>
#include <unistd.h>

namespace vl::brisklet {
namespace {

using wpplugin::Ref;

// The object the public web service finds in the running-object table.
class CVL11SoapServer : public vlcom::CDispatchObject {
public:
    explicit CVL11SoapServer(CBriskletPlugin &plugin) {
        AddInterface(wpendpoint::kRequestObjectId);
        vlbus::Register(*this, vlbus::RequestObject::kSoapHandler, [&plugin](vlcom::DispArgs &a) {
            std::string reply = plugin.SoapHandler(a.Utf8(0), a.Utf8(2));
            // The copy for the caller's by-reference argument; one passed by value gets none.
            try {
                a.Out(1) = vlcom::Variant::Str(std::string_view(reply));
            } catch (const vlcom::CComError &) {
            }
            a.SetResult(vlcom::Variant::Str(std::string_view(reply)));
        });
        const vlbus::Method &window = vlbus::RequestObject::Of(vlbus::RequestObject::kGetMainWnd);
        AddProperty(
            window.name,
            [&plugin](vlcom::DispArgs &a) { a.SetResult(vlcom::Variant::I4(plugin.GetMainWnd())); }, nullptr,
            window.id);
    }
};

class CMenuCallback : public KWServices::IUIServiceNotifyCallback {
public:
    explicit CMenuCallback(std::function<void()> run) : m_run(std::move(run)) {}
    void OnCommand() override {
        if (m_run)
            m_run();
    }

private:
    std::function<void()> m_run;
};

template <class T> Ref<T> Take(KWServices::CServiceRequest *request, int number) {
    return Ref<T>::Share(static_cast<T *>(request->GetService(number)));
}

std::string CloseAllEnvelope() {
    const std::string op = vlbus::WebOperations::NameOf(vlbus::WebOperations::kCloseAllDBs);
    return std::string("<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"") + wpplugin::kEnvelopeNamespace +
           "\"><SOAP-ENV:Body><m:" + op + " xmlns:m=\"" + wpplugin::kOperationNamespace +
           "\"><version>1.0</version></m:" + op + "></SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

} // namespace

CBriskletPlugin::CBriskletPlugin(std::string programFolder, std::function<void(CBriskletPlugin &)> openSheet)
    : m_programFolder(std::move(programFolder)), m_openSheet(std::move(openSheet)) {}

CBriskletPlugin::~CBriskletPlugin() {
    RevokeSoapServerObject();
}

bool CBriskletPlugin::Init(KWServices::CServiceRequest *request) {
    if (!request)
        return false;
    m_databases = Take<KWServices::IDatabaseService>(request, KWServices::kDatabaseService);
    m_exports = Take<KWServices::IExportService>(request, KWServices::kExportService);
    m_formats = Take<KWServices::IFormatService>(request, KWServices::kFormatService);
    if (!m_databases || !m_exports || !m_formats)
        return false;
    m_mode = request->GetHostMode();
    m_automation = Take<KWServices::IAutomationService>(request, KWServices::kAutomationService);

    // The user's web server that the last exit stopped starts again; a services instance
    // has no user's server to look after.
    m_started = true;
    RunStartSteps(m_mode, {[] { return webpublish::IsUserWebServerRunning(); }, [this] { StartWebServer(); },
                           [this] { StopAllWebServers(); }});

    if (m_mode == KWServices::kHostNoServicesHelper || m_mode == KWServices::kHostServicesHelper) {
        if (!m_automation)
            return false;
        if (m_mode == KWServices::kHostServicesHelper)
            m_automation->RequestBusName(kServicesBusName);
        m_automation->RegisterClassObject(
            kServerClassId, kServerProgId,
            [this](vlcom::IDispatch **out) {
                auto *object = new ::CBaseObject<CVL11SoapServer>(*this);
                object->AddRef();
                *out = object;
                return vlcom::S_OK;
            },
            &m_classCookie);
        if (!RegisterSoapServerObject())
            return false;
    }
    if (m_mode == KWServices::kHostNoServicesHelper || m_mode == KWServices::kHostInteractive) {
        // A client that creates the class starts the program as a services instance.
        if (m_automation)
            m_automation->RegisterServerClass(kServerClassId, kServerProgId, kServicesBusName,
                                              kServicesHelperSwitch);
        m_ui = Take<KWServices::IUIService>(request, KWServices::kUIService);
        if (!m_ui)
            return false;
        auto *callback = new Kestrelwood::CBaseObject<CMenuCallback>([this] {
            if (m_openSheet)
                m_openSheet(*this);
        });
        callback->Retain();
        const int status = m_ui->AddMenuCommand(kMenuCommandText, callback);
        callback->Release();
        if (status != 0)
            return false;
    }
    return true;
}

bool CBriskletPlugin::RegisterSoapServerObject() {
    auto *object = new ::CBaseObject<CVL11SoapServer>(*this);
    object->AddRef();
    m_pidText = std::to_string(::getpid());
    uint32_t cookie = 0;
    const vlcom::HRESULT hr = m_automation->RegisterActiveObject(static_cast<vlcom::IDispatch *>(object),
                                                                 wpendpoint::kRequestObjectId, &cookie);
    if (vlcom::Failed(hr) || cookie == 0) {
        object->Release();
        return false;
    }
    m_registered = object;
    m_rotCookie = cookie;
    return true;
}

void CBriskletPlugin::RevokeSoapServerObject() {
    if (m_rotCookie && m_automation && vlcom::Succeeded(m_automation->RevokeActiveObject(m_rotCookie)))
        m_rotCookie = 0;
    if (m_classCookie && m_automation) {
        m_automation->RevokeClassObject(m_classCookie);
        m_classCookie = 0;
    }
    if (m_registered && m_rotCookie == 0) {
        m_registered->Release();
        m_registered = nullptr;
    }
}

bool CBriskletPlugin::Exit() {
    CloseAllDatabases();
    m_userDispatch.reset();
    m_sharedDispatch.reset();
    RevokeSoapServerObject();
    if (m_started) {
        m_started = false;
        RunEndSteps(m_mode, {[] { return webpublish::IsUserWebServerRunning(); },
                             [this] { StartWebServer(); }, [this] { StopAllWebServers(); }});
    }
    m_ui.Reset();
    m_automation.Reset();
    m_formats.Reset();
    m_exports.Reset();
    m_databases.Reset();
    return true;
}

wpplugin::CSOAPDispatch &CBriskletPlugin::DispatcherFor(const std::string &port) {
    // The store follows the web server the request came through: the machine-wide
    // service's port names the shared store, any other the user's own.
    const bool shared = webpublish::IsSharedPort(port);
    auto &dispatch = shared ? m_sharedDispatch : m_userDispatch;
    auto &settings = shared ? m_sharedSettings : m_userSettings;
    if (!dispatch) {
        settings = wpplugin::NewStorePublishSettings(shared ? wpplugin::WPInstance::Shared
                                                            : wpplugin::WPInstance::User);
        wpplugin::SoapEnvironment env;
        env.services = {m_databases.Get(), m_formats.Get(), m_exports.Get()};
        env.settings = settings.get();
        env.programFolder = m_programFolder;
        env.onCloseAll = [this] {
            if (m_mode == KWServices::kHostServicesHelper && m_automation)
                m_automation->PostQuit(0);
        };
        dispatch = std::make_unique<wpplugin::CSOAPDispatch>(std::move(env));
    }
    return *dispatch;
}

std::string CBriskletPlugin::SoapHandler(const std::string &request, const std::string &port) {
    if (webpublish::IsSharedPort(port) &&
        webpublish::WhichWebServerRuns() == webpublish::kServiceServerRuns && m_pidText != kPidWritten)
        WriteServicePidFile();
    if (!m_databases)
        return {};
    return DispatcherFor(port).SoapHandler(request);
}

void CBriskletPlugin::WriteServicePidFile() {
    const std::string logs = webpublish::SharedTreeSub(webpublish::kLogs);
    if (logs.empty() || !webpublish::CreateFolderPath(logs))
        return; // a later request tries again
    // Written whole or not at all, so that a reader never takes part of a number.
    if (!webpublish::WriteFileBytes(ServicePidFilePath(), m_pidText))
        throw vlcom::CComError(vlcom::E_FAIL);
    m_pidText = kPidWritten;
}

int32_t CBriskletPlugin::GetMainWnd() {
    return m_automation ? m_automation->GetMainWindowHandle() : 0;
}

void CBriskletPlugin::CloseAllDatabases() {
    if (m_userDispatch)
        m_userDispatch->CloseAllDatabases();
    if (m_sharedDispatch)
        m_sharedDispatch->CloseAllDatabases();
}

void CBriskletPlugin::StartWebServer() {
    vl::brisklet::StartWebServer();
}

void CBriskletPlugin::StopAllWebServers() {
    for (pid_t pid :
         webpublish::FindServerProcesses(webpublish::ProfileString(webpublish::value::kApachePath)))
        ::kill(pid, SIGTERM);
    CloseAllDatabases();
    if (m_automation)
        m_automation->TerminateOtherInstances();
}

bool CBriskletPlugin::AskInstanceToQuit(int pid) {
    if (!m_automation)
        return false;
    uint32_t owner = 0;
    if (vlcom::Failed(m_automation->GetActiveObjectProcess(wpendpoint::kRequestObjectId, &owner)) ||
        owner != static_cast<uint32_t>(pid))
        return false;
    vlcom::IDispatch *raw = nullptr;
    if (vlcom::Failed(m_automation->GetActiveObject(wpendpoint::kRequestObjectId, &raw)) || !raw)
        return false;
    vlcom::CDispatchDriver driver;
    driver.Attach(raw);
    vlcom::Variant copy = vlcom::Variant::Str(std::string_view());
    std::vector<vlcom::Variant> args{vlcom::Variant::Str(std::string_view(CloseAllEnvelope())),
                                     vlcom::Variant::ByRef(&copy),
                                     vlcom::Variant::Str(std::string_view("0"))};
    vlcom::Variant result;
    vlcom::ExcepInfo error;
    return vlcom::Succeeded(
        driver.InvokeByName(vlbus::RequestObject::NameOf(vlbus::RequestObject::kSoapHandler),
                            vlcom::DISPATCH_METHOD, args, &result, &error));
}

void CBriskletPlugin::StopServiceInstanceByPidFile() {
    InstanceStop how;
    how.askToQuit = [this](pid_t pid) { return AskInstanceToQuit(pid); };
    how.mainProgram = m_automation ? m_automation->GetProgramPath() : "";
    vl::brisklet::StopServiceInstanceByPidFile(how);
}

} // namespace vl::brisklet
