// The Web Publisher sheet's Apply and OK, and the progress window of a server switch.
#include "CWPDlg.h"

#include "BriskletPlugin.h"
#include "ServerConfigSave.h"
#include "TreeWriters.h"
#include "WPPortList.h"
#include "WPStores.h"

#include "VlProcess.h"
#include "ui_app.h"
#include "ui_commonctrls.h"
#include "ui_context.h"
#include "ui_window.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace vl::brisklet {

using namespace webpublish;

// ---- progress window -----------------------------------------------------------------

namespace {

class CProgressWindow : public CDialog {
public:
    explicit CProgressWindow(std::function<void()> onCancel) : CDialog(kDlgProgress) {
        MapCommand(10, onCancel);
        MapCommand(IDCANCEL, onCancel);
    }
};

CWnd *MainWindow() {
    CWinApp *app = CWinApp::GetApp();
    return app ? app->m_pMainWnd : nullptr;
}

} // namespace

CWPProgressDlg::CWPProgressDlg(std::string title) : m_title(std::move(title)) {}

CWPProgressDlg::~CWPProgressDlg() {
    Close();
}

void CWPProgressDlg::BeginModal(int low, int high, int step, const std::string &text) {
    m_low = low;
    m_high = high;
    m_step = step;
    m_pos = low;
    if (!m_window) {
        RegisterWebPublisherTemplates();
        m_window = std::make_unique<CProgressWindow>([this] { OnCancel(); });
        if (!m_window->Create(kDlgProgress, MainWindow())) {
            m_window.reset();
        } else {
            m_window->SetWindowText(m_title);
            m_window->ShowWindow(SW_SHOW);
            m_busy = std::make_unique<CBusyCursor>(UiBusyKind::AppStarting);
        }
    }
    if (CWnd *main = MainWindow())
        main->EnableWindow(FALSE);
    if (m_window)
        if (auto *bar = DynamicDowncast<CProgressCtrl>(m_window->GetDlgItem(12))) {
            bar->SetRange(low, high);
            bar->SetStep(step);
            bar->SetPos(low);
        }
    SetText(text);
}

void CWPProgressDlg::SetText(const std::string &text) {
    if (m_window)
        m_window->SetDlgItemText(11, text.substr(0, 512));
}

void CWPProgressDlg::SetPos(int pos) {
    m_pos = pos;
    if (m_window)
        if (auto *bar = DynamicDowncast<CProgressCtrl>(m_window->GetDlgItem(12)))
            bar->SetPos(pos);
}

void CWPProgressDlg::StepIt() {
    SetPos(m_pos + m_step);
    if (m_window && !m_window->IsWindowVisible() && !m_cancelled)
        m_window->ShowWindow(SW_SHOW);
    PumpMessages();
}

void CWPProgressDlg::PumpMessages() {
    UiContext::Get().PumpMessages();
}

void CWPProgressDlg::Wait(int ms) {
    const uint64_t end = os::TickCountMs() + static_cast<uint64_t>(ms);
    while (!m_cancelled && os::TickCountMs() < end) {
        PumpMessages();
        os::SleepMs(20);
    }
}

void CWPProgressDlg::OnCancel() {
    m_cancelled = true;
    Close();
}

void CWPProgressDlg::Close() {
    if (m_window) {
        m_window->DestroyWindow();
        m_window.reset();
    }
    m_busy.reset();
    if (CWnd *main = MainWindow()) {
        main->EnableWindow(TRUE);
    }
}

// ---- sheet -----------------------------------------------------------------------------

VL_IMPLEMENT_DYNAMIC(CWPDlg, CPropertySheet)

namespace {

CWPSiteSettings LoadedSite() {
    CWPSiteSettings site;
    site.LoadSiteValuesFromProfile();
    return site;
}

// The first failure of one server switch is shown; the later steps usually fail for the
// same cause (no service manager) and would only repeat it.
ServiceReport UserReport() {
    auto shown = std::make_shared<bool>(false);
    return {[](const std::string &) {},
            [shown](const std::string &failure) {
                if (std::exchange(*shown, true))
                    return;
                UiMessageBox(failure, MB_OK | MB_ICONEXCLAMATION);
            }};
}

} // namespace

SheetServices PluginSheetServices(CBriskletPlugin &plugin) {
    SheetServices s;
    s.host.openDatabases = [&plugin] {
        std::vector<OpenDatabase> out;
        wpplugin::Ref<KWServices::IDatabaseList> list;
        if (!plugin.Databases() || plugin.Databases()->GetOpenDatabases(list.Out()) != 0 || !list)
            return out;
        const int count = list->GetCount();
        for (int i = 0; i < count; ++i) {
            wpplugin::Ref<KWServices::IDatabase> db;
            wpplugin::Ref<KWServices::IString> path;
            if (list->GetItem(i, db.Out()) != 0 || !db || db->GetPath(path.Out()) != 0 || !path ||
                !path->Get())
                continue;
            int mode = -1;
            bool foreign = false;
            db->GetAccessMode(&mode);
            db->IsForeignFormat(&foreign);
            out.push_back({path->Get(), !foreign, mode == 0});
        }
        return out;
    };
    s.host.outputStyles = [&plugin] {
        std::vector<std::string> out;
        wpplugin::Ref<KWServices::IStringList> styles;
        if (plugin.Formats() && plugin.Formats()->GetStyleList(styles.Out()) == 0 && styles)
            for (int i = 0; i < styles->GetCount(); ++i)
                if (const char *s = styles->Get(i))
                    out.push_back(s);
        return out;
    };
    s.hooks.stopAllWebServers = [&plugin] { plugin.StopAllWebServers(); };
    s.hooks.startWebServer = [&plugin] { plugin.StartWebServer(); };
    s.hooks.stopServiceInstance = [&plugin] { plugin.StopServiceInstanceByPidFile(); };
    s.stopServiceInstance = s.hooks.stopServiceInstance;
    s.helpFile = plugin.HelpFile();
    return s;
}

CWPDlg::CWPDlg(CBriskletPlugin &plugin) : CWPDlg(PluginSheetServices(plugin)) {}

CWPDlg::CWPDlg(SheetServices services)
    : CPropertySheet("Web Publisher"), m_services(std::move(services)), m_site(LoadedSite()),
      m_databases(m_services.host), m_display(m_services.host, m_site), m_setUp(m_site) {
    RegisterWebPublisherTemplates();
    if (!m_services.service) {
        m_ownService = std::make_unique<CSystemdServiceControl>();
        m_services.service = m_ownService.get();
    }
    MapCommand(IDHELP, [this] { OnHelp(); });
    AddPage(&m_databases);
    AddPage(&m_display);
    AddPage(&m_setUp);
    AddPage(&m_config);
}

CWPDlg::~CWPDlg() = default;

BOOL CWPDlg::OnInitDialog() {
    const BOOL result = CPropertySheet::OnInitDialog();
    // The Help button goes to the sheet's left edge, at the height of the others.
    if (CWnd *help = GetDlgItem(IDHELP)) {
        CRect rect;
        help->GetWindowRect(&rect);
        CPoint topLeft{rect.left, rect.top};
        ScreenToClient(&topLeft);
        const int width = rect.right - rect.left, height = rect.bottom - rect.top;
        help->MoveWindow(CRect{6, topLeft.y, 6 + width, topLeft.y + height});
        help->ShowWindow(SW_SHOW);
    }
    return result;
}

void CWPDlg::OnHelp() {
    const int topic = 129 + std::max(0, GetActiveIndex());
    UiContext::Get().Log("help " + m_services.helpFile + " topic " + std::to_string(topic));
}

void CWPDlg::TakePageValues() {
    for (CPropertyPage *page :
         {static_cast<CPropertyPage *>(&m_databases), static_cast<CPropertyPage *>(&m_display),
          static_cast<CPropertyPage *>(&m_setUp), static_cast<CPropertyPage *>(&m_config)})
        if (page->IsWindow())
            page->UpdateData(TRUE);
}

bool CWPDlg::PortRefused() {
    const std::string used = ReadSharedSoapValue(value::kUsedPorts);
    const std::string saved = ProfileString(value::kPort);
    const ServerConfig &c = m_config.config;
    return c.port != saved && c.mode != kModeDisabled && PortListContains(c.port, used);
}

bool CWPDlg::Apply() {
    TakePageValues();
    // Checked before anything is written: a refused port leaves every store as it was.
    if (PortRefused()) {
        UiMessageBox("This port is already in use. Please use another port.", MB_OK);
        return false;
    }
    ServerConfig &c = m_config.config;
    m_databases.ProfileSave();
    SaveSiteValuesToProfile(m_site);
    if (c.mode != kModeService)
        KeepPortListForProfile(c);
    SaveServerConfigToProfile(c, m_site);
    WriteUserServerConfig(m_site);
    WriteUserSiteFiles(m_site);

    auto sharedSaves = [&] {
        m_databases.SharedSave();
        SaveSiteValuesToShared(m_site);
        KeepPortListForService(c);
        SaveServerConfigToShared(c, m_site);
        WriteSharedServerConfig(m_site);
        WriteSharedSiteFiles(m_site);
    };
    const bool owner = m_services.hooks.isServiceOwner ? m_services.hooks.isServiceOwner() : IsServiceOwner();
    if (owner) {
        if (c.mode == kModeService)
            sharedSaves();
        else
            ReleaseService(c.mode);
    } else if (c.mode == kModeService &&
               UiMessageBox("The web publisher service is already enabled by another user. This action will "
                            "overwrite the other users configuration.\n Do you want to continue?",
                            MB_YESNO) == IDYES) {
        sharedSaves();
    }

    std::unique_ptr<IServerProgress> progress =
        m_services.progress ? m_services.progress() : std::make_unique<CWPProgressDlg>();
    ApplyServerMode(c.mode, m_config.serverSettingsChanged, *m_services.service, *progress, UserReport(),
                    m_services.hooks);
    m_site = LoadedSite();
    if (!m_closing) {
        for (int i = 0; i < GetPageCount(); ++i)
            GetPage(i)->SetModified(FALSE);
        UpdateApplyButton();
    }
    return true;
}

bool CWPDlg::Ok() {
    m_closing = true;
    if (!Apply()) {
        m_closing = false;
        return false;
    }
    if (m_services.stopServiceInstance)
        m_services.stopServiceInstance();
    return true;
}

void CWPDlg::OnSheetOK() {
    if (Ok())
        EndDialog(IDOK);
}

void CWPDlg::OnSheetApply() {
    if (IsApplyEnabled())
        Apply();
}

} // namespace vl::brisklet
