// The about box (dialog 1107): the build text made from the program file's date, the
// registered user information and the credits.
//
// Contract: plain dialog of the window layer; user-interface thread only.
#pragma once

#include <ctime>
#include <string>

#include "ui_dialog.h"

inline constexpr UINT IDD_ABOUTBOX = 1107;

class CAboutDlg : public CDialog {
    VL_DECLARE_DYNAMIC(CAboutDlg)
public:
    CAboutDlg();
    // "MMDDYY Ver. 12.0.0 (Bld 2401)" for a file time.
    static std::string BuildText(std::time_t fileTime);

    std::string m_build;
    std::string m_userInfo;
    std::string m_credits;

protected:
    void DoDataExchange(CDataExchange *pDX) override;
    BOOL OnInitDialog() override;
};
