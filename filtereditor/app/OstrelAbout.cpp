// The about box and the help file. See OstrelAbout.h.
#include "OstrelAbout.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "OstrelStrings.h"
#include "VlFolders.h"
#include "ui_app.h"
#include "ui_ddx.h"
#include "ui_dlgtemplate.h"

// Shows the about box, with a date code taken from the program file's modification time, and opens
// the help file through a replaceable opener. ShowOstrelHelp tests the path and then calls
// whatever function HelpOpener holds, by default OpenWithDesktop. The environment declared here is
// handed on to the process that function starts.
extern char **environ;

VL_IMPLEMENT_DYNAMIC(CAboutDlg, CDialog)

namespace {

UINT AboutTemplate() {
    UiDlgTemplate t{.id = kDlgAbout, .caption = "About " + OstrelString(kStrTitle), .cx = 240, .cy = 90};
    t.Add(UiControlKind::Static, kCtlAboutTitle, "", 50, 10, 180, 8, 0);
    t.Add(UiControlKind::Static, kCtlAboutCode, "", 50, 22, 60, 8, 0);
    t.Add(UiControlKind::Static, kCtlAboutNotice, "", 50, 34, 180, 24, 0);
    t.Add(UiControlKind::DefPushButton, IDOK, "OK", 180, 68, 50, 14, WS_TABSTOP | WS_GROUP);
    UiDialogTemplates::Instance().Register(std::move(t));
    return kDlgAbout;
}

std::string ProgramDateCode() {
    struct stat st {};
    const std::string self = vl::os::ExecutablePath();
    if (self.empty() || ::stat(self.c_str(), &st) != 0)
        return {};
    return AboutDateCode(st.st_mtime);
}

bool OpenWithDesktop(const std::string &path) {
    // The path is one argument of its own: never parsed by a shell.
    std::string opener = "xdg-open", arg = path;
    // posix_spawnp takes writable character pointers, hence the two local strings, which must live
    // until the call returns. The null pointer ends the list.
    char *argv[] = {opener.data(), arg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0)
        return false;
    // Waiting reaps the child and yields its result, but holds up the caller until the opener
    // exits. A non-zero exit or an end by signal counts as failure.
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

OstrelHelpOpener &HelpOpener() {
    static OstrelHelpOpener opener = OpenWithDesktop;
    return opener;
}

} // namespace

std::string AboutDateCode(std::time_t when) {
    std::tm tm{};
    if (!localtime_r(&when, &tm))
        return {};
    // 25 August 2008 gives 80000 + 2500 + 8 = 82508. Months before October yield five digits, so a
    // zero is put in front.
    const int code = (tm.tm_mon + 1) * 10000 + tm.tm_mday * 100 + (tm.tm_year + 1900) % 100;
    std::string text = std::to_string(code);
    return text.size() < 6 ? "0" + text : text;
}

// The template is registered while the base class's arguments are evaluated, so it exists before
// CDialog receives its id.
CAboutDlg::CAboutDlg(CWnd *parent) : CDialog(AboutTemplate(), parent), m_code(ProgramDateCode()) {}

void CAboutDlg::DoDataExchange(CDataExchange *pDX) {
    DDX_Text(pDX, kCtlAboutCode, m_code);
    DDV_MaxChars(pDX, m_code, 6);
}

BOOL CAboutDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(kCtlAboutTitle, OstrelString(kStrTitle) + " Version " +
                                       std::to_string(kAboutVersionMajor) + "." +
                                       std::to_string(kAboutVersionMinor));
    SetDlgItemText(kCtlAboutNotice, "The import filter editor of Vellicor.\nCopyright Orvid Kestrelwood.");
    return TRUE;
}

std::string OstrelHelpFilePath(const std::string &programPath) {
    // Without a slash the search gives npos, and adding 1 wraps to 0, so the folder is empty and
    // becomes "./".
    std::string folder = programPath.substr(0, programPath.find_last_of('/') + 1);
    if (folder.empty())
        folder = "./";
    return folder + "Ostrel.chm";
}

void SetOstrelHelpOpener(OstrelHelpOpener opener) {
    // An empty function brings back the default opener.
    HelpOpener() = opener ? std::move(opener) : OpenWithDesktop;
}

void ShowOstrelHelp(const std::string &path) {
    struct stat st {};
    // The tests run left to right, so the opener is called just for an existing regular file; a
    // folder is refused.
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !HelpOpener()(path))
        OstrelMessageBox("The help file " + path + " could not be opened.", MB_OK | MB_ICONEXCLAMATION);
}
