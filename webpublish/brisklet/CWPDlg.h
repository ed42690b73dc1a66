// CWPDlg: the Web Publisher sheet (Databases, Display, Set-Up, Configure). Apply checks
// the port first and saves nothing when it is taken; then it saves the pages into the
// user's store and files, into the service's store when this user owns the service (or
// takes it over after being asked), and switches the web server. OK is Apply while closing,
// then the end of the instance named in the service's pid file. Cancel keeps nothing.
// CWPProgressDlg is the window of one server switch.
#pragma once

#include "ServiceControl.h"
#include "WPPages.h"
#include "WebServerControl.h"

#include "ui_busycursor.h"
#include "ui_dialog.h"
#include "ui_propsheet.h"

#include <memory>

namespace vl::brisklet {

class CBriskletPlugin;

class CWPProgressDlg : public IServerProgress {
public:
    explicit CWPProgressDlg(std::string title = "Web Publisher");
    ~CWPProgressDlg() override;
    void BeginModal(int low, int high, int step, const std::string &text) override;
    void StepIt() override;
    void SetPos(int pos) override;
    int GetPos() const override { return m_pos; }
    bool Cancelled() const override { return m_cancelled; }
    void Wait(int ms) override;
    void Close() override;
    void SetText(const std::string &text);
    void PumpMessages();
    void OnCancel();

private:
    std::unique_ptr<CDialog> m_window;
    std::unique_ptr<CBusyCursor> m_busy; // the application-starting cursor while the window is up
    std::string m_title;
    int m_low = 0, m_high = 100, m_step = 1, m_pos = 0;
    bool m_cancelled = false;
};

// What the sheet works with; the plug-in fills it from its host services.
struct SheetServices {
    PageHost host;
    IServiceControl *service = nullptr; // the systemd user unit unless given
    ServerControlHooks hooks;           // the web server operations of the plug-in
    std::function<void()> stopServiceInstance;
    // The progress window of a switch; a CWPProgressDlg unless given.
    std::function<std::unique_ptr<IServerProgress>()> progress;
    // The help file ("Vellicor.chm" in the program folder).
    std::string helpFile;
};

class CWPDlg : public CPropertySheet {
    VL_DECLARE_DYNAMIC(CWPDlg)
public:
    explicit CWPDlg(CBriskletPlugin &plugin);
    explicit CWPDlg(SheetServices services);
    ~CWPDlg() override;

    // The Apply steps; false when the port check refused (nothing saved).
    bool Apply();
    // The OK steps; false when Apply refused (the sheet stays open).
    bool Ok();

    CDatabasePanel &Databases() { return m_databases; }
    CDisplayPanel &Display() { return m_display; }
    CSetUpPanel &SetUp() { return m_setUp; }
    CConfigPanel &Configure() { return m_config; }

protected:
    BOOL OnInitDialog() override;
    // Help for the page shown: topics 129 to 132.
    void OnHelp();
    void OnSheetOK() override;
    void OnSheetApply() override;

private:
    void Build();
    void TakePageValues();
    bool PortRefused();

    SheetServices m_services;
    std::unique_ptr<IServiceControl> m_ownService;
    webpublish::CWPSiteSettings m_site;
    CDatabasePanel m_databases;
    CDisplayPanel m_display;
    CSetUpPanel m_setUp;
    CConfigPanel m_config;
    bool m_closing = false;
};

// The sheet's services for the plug-in.
SheetServices PluginSheetServices(CBriskletPlugin &plugin);

} // namespace vl::brisklet
