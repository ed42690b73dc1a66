// The filter editor's about box and its help: the program's title and version,
// a date code made from when the program file was last changed, and the help
// file beside the program, opened by the desktop's viewer.
//
// User-interface thread.
#pragma once

#include <ctime>
#include <functional>
#include <string>

#include "OstrelResourceIds.h"
#include "ui_dialog.h"

constexpr UINT kAboutVersionMajor = 1;
constexpr UINT kAboutVersionMinor = 2;

// Month, day and two-digit year of `when` (local time) as "MMDDYY": 25 August
// 2008 gives "082508".
std::string AboutDateCode(std::time_t when);

class CAboutDlg : public CDialog {
    VL_DECLARE_DYNAMIC(CAboutDlg)
public:
    // The code comes from the program file's last change (empty when unknown).
    explicit CAboutDlg(CWnd *parent = nullptr);
    BOOL OnInitDialog() override;
    const std::string &Code() const { return m_code; }

protected:
    void DoDataExchange(CDataExchange *pDX) override;

private:
    std::string m_code;
};

// The help file: "Ostrel.chm" in the program's folder.
std::string OstrelHelpFilePath(const std::string &programPath);
// Opens a help file; false when it could not be shown. The default hands the path,
// as one argument, to the desktop's opener.
using OstrelHelpOpener = std::function<bool(const std::string &path)>;
void SetOstrelHelpOpener(OstrelHelpOpener opener);
// Shows `path`, or says that it cannot be shown.
void ShowOstrelHelp(const std::string &path);
