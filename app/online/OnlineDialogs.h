// The windows of an online search: the modeless status window (COLSDialog), which is
// also the import engine's display and owns the one-second timer that imports what the
// hosts sent; the range dialog (CDlgMaxNumber) in which the user chooses which found
// records to fetch; and the session log dialog (CInetStatusLogDlg).
//
// Ownership: the session owns all three and outlives them. User-interface thread only.
#pragma once

#include "CapDisplay.h"
#include "ui_dialog.h"

#include <string>

namespace online {

class COnLineSession;
class CStatusMessageLog;

class COLSDialog : public CDialog, public CCapDisplay {
public:
    enum : UINT { kTemplateId = 132, kCommunicationId = 1020, kTransferId, kTimerId = 100 };
    static constexpr UINT kTimerPeriodMs = 1000;

    explicit COLSDialog(COnLineSession *session);
    ~COLSDialog() override;
    static void RegisterTemplate();

    BOOL CreateOver(CWnd *parent, const std::string &title);

    // Display operations the engine and the session call.
    int SetProgressMax(int n) override;
    int SetProgress(int n) override;
    int IsCancelRequested() override { return CheckCancel(); }
    int CheckCancel();
    void StartTimer();
    void StopTimer();

    void SetCommunicationText(const std::string &text);
    const std::string &GetCommunicationText() const { return m_communication; }
    const std::string &GetTransferText() const { return m_transfer; }
    // The web session lets the Cancel key be seen while the engine imports.
    void SetCancelKeyCheck(bool on) { m_checkCancelKey = on; }
    void Show(bool show);

    void OnCancel() override;
    void OnTimer(UINT id) override;

private:
    COnLineSession *m_session;
    std::string m_communication = "communications...";
    std::string m_transfer = "transfer.....";
    bool m_checkCancelKey = true;
    int m_shownCount = 0;
};

// The choice of the records to fetch: from and through, each between 1 and the maximum.
class CDlgMaxNumber : public CDialog {
public:
    enum : UINT { kTemplateId = 131, kPromptId = 1004, kFromId = 1023, kThroughId };

    CDlgMaxNumber(unsigned from, unsigned maximum, CWnd *parent = nullptr);
    static void RegisterTemplate();

    BOOL OnInitDialog() override;
    void OnOK() override;

    std::string m_prompt;
    unsigned m_from;
    unsigned m_through;
    unsigned m_maximum;
};

// "Internet Search Status Message Log": shows the status log or the record log.
class CInetStatusLogDlg : public CDialog {
public:
    enum : UINT { kTemplateId = 4282, kTextId = 1026, kShowId, kPrintId };

    CInetStatusLogDlg(CStatusMessageLog *statusLog, CStatusMessageLog *recordLog, CWnd *parent = nullptr);
    static void RegisterTemplate();

    BOOL OnInitDialog() override;
    // Shows the log of the index (0 status, 1 record data).
    void ShowLog(int index);
    int GetShownIndex() const { return m_index; }
    const std::string &GetShownText() const { return m_text; }
    // Prints the log shown, after the user chose the printer.
    void OnPrint();

private:
    CStatusMessageLog *m_logs[2];
    int m_index = 0;
    std::string m_text;
};

// Prints a log's text in a fixed-pitch face, long lines cut at the right margin; the
// number of pages printed (0 when the printer could not start).
int PrintLogText(const std::string &title, const std::string &text);

} // namespace online
