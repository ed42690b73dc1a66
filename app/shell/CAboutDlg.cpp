// The about box and its build text.
#include "CAboutDlg.h"

#include "ShellStrings.h"
#include "VlFiles.h"
#include "VlFolders.h"
#include "VlSettings.h"
#include "ui_ddx.h"
#include "ui_newdlgtemplate.h"
#include "ui_strings.h"

VL_IMPLEMENT_DYNAMIC(CAboutDlg, CDialog)

namespace {

void RegisterAboutTemplate() {
    RegisterDialogTemplate(IDD_ABOUTBOX, "About Vellicor", 260, 170, [&](UiDlgTemplate &t) {
        t.Add(UiControlKind::Static, 1087, "Vellicor %s Version %s", 10, 8, 240, 10)
            .Add(UiControlKind::Static, 1015, "", 10, 22, 240, 8)
            .Add(UiControlKind::Static, 1075, "", 10, 36, 240, 20)
            .Add(UiControlKind::Static, 1121, "", 10, 60, 240, 60)
            .Add(UiControlKind::Static, 1127, "", 10, 124, 240, 20)
            .Add(UiControlKind::DefPushButton, 1, "OK", 105, 150, 50, 14);
    });
}

} // namespace

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX) {
    RegisterAboutTemplate();
    CStringTable &s = CStringTable::Instance();
    vl::settings::Key key;
    std::string path = "Software\\" + s.Get(shellstr::kCompanyKey) + "\\Vellicor 12.0 User Info";
    if (vl::settings::Key::Open(vl::settings::Root::LocalMachine, path, key) == 0) {
        std::string name, company;
        if (key.GetString("User Name", name) == 0)
            m_userInfo = name;
        m_userInfo += "\r\n";
        if (key.GetString("Company", company) == 0)
            m_userInfo += company;
    }
    m_credits = "This program uses expat, Xerces-C++, YAZ, gSOAP, zlib and minizip.";
    vl::os::FileInfo info;
    if (vl::os::GetFileInfo(vl::os::ExecutablePath(), info)) {
        int64_t seconds = 0, ns = 0;
        vl::os::FileTimeToUnix(info.modified, seconds, ns);
        m_build = BuildText(static_cast<std::time_t>(seconds));
    } else {
        m_build = BuildText(0);
    }
}

std::string CAboutDlg::BuildText(std::time_t fileTime) {
    struct tm t {};
    int month = 0, day = 0, year = 0;
    if (fileTime > 0 && localtime_r(&fileTime, &t)) {
        month = t.tm_mon + 1;
        day = t.tm_mday;
        year = (t.tm_year + 1900) % 100;
    }
    return StringFormat("%02d%02d%02d", month, day, year) + " Ver. " + "12.0.0 (Bld 2401)";
}

void CAboutDlg::DoDataExchange(CDataExchange *pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, 1015, m_build);
    DDX_Text(pDX, 1075, m_userInfo);
    DDX_Text(pDX, 1121, m_credits);
}

BOOL CAboutDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(1087, "Vellicor Desktop Version 12.0");
    if (CWnd *title = GetDlgItem(1087)) {
        UiFont bold = title->GetFont();
        bold.weight = 700;
        title->SetFont(bold);
    }
    SetDlgItemText(1127, "Copyright the Vellicor developers.");
    return TRUE;
}
