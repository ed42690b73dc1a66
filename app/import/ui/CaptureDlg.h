// CCaptureDlg: the interactive import (dialog 6000 "Import Text File"). The person picks
// an open writable database, an import filter and a tagged text file, optionally a range,
// a default reprint status and five additional keywords, and presses Import; the dialog
// then switches in place into its import mode, runs the engine through the binding
// (progress, each reference's text, confirmation, Cancel), and ends in a log view when the
// import log received entries. It stays open between imports; Close ends it.
//
// Contract: DoModal answers IDCANCEL (also when no writable database is open). Settings
// live in section "Capture". User-interface thread.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CPopupBrowser.h"
#include "CapControls.h"
#include "CapUIBinding.h"
#include "foundation/TVuzDate.h"
#include "ui_dialog.h"

class IShellServices;

class CCaptureDlg : public CDialog, public ICapConfirmHost {
public:
    // app: the program's services, which its Options sheet shows (null: none).
    explicit CCaptureDlg(CWnd *parent = nullptr, IShellServices *app = nullptr);
    ~CCaptureDlg() override;
    static void RegisterTemplate();

    std::intptr_t DoModal() override;
    BOOL OnInitDialog() override;
    // The open databases an import can write to: display name and id, in list order.
    static std::vector<std::pair<std::string, uint16_t>> WritableDatabases();
    void DoDataExchange(CDataExchange *pDX) override;
    void OnOK() override;
    void OnCancel() override;

    // ICapConfirmHost
    bool ConfirmEach() const override { return m_confirmEach != 0; }
    void ResetAnswer() override { m_answered = false; }
    bool Answered() const override { return m_answered; }
    int Answer() const override { return m_answer; }
    void SetStatusText(const std::string &text) override;
    void EnableAnswerButtons(bool on) override;
    bool TakeCancelClick() override { return std::exchange(m_cancelClicked, false); }

    // The outcome of the latest run (for callers and tests).
    int LastStatus() const { return m_lastStatus; }
    int LastImported() const { return m_lastImported; }
    bool InImportMode() const { return m_importMode; }
    bool LogShown() const { return m_logShown; }
    // The import log as the log view shows it: a log longer than 16383 bytes is cut and
    // ends with the truncation note on a line of its own; NUL bytes show as 0x01; a
    // missing log shows nothing.
    static std::string LogForDisplay(const std::string &path);

    // The parts of the dialog's state the settings keep.
    int m_rangeMode = 0;
    int m_rangeFrom = 0;
    int m_rangeTo = 0;
    int m_reprintIndex = 1;
    TVuzDate m_requestDate;
    std::array<std::string, 5> m_keywords;
    std::string m_database;
    std::string m_filterPath;
    std::string m_textPath;

protected:
    // One run of the engine; answers its status.
    int RunImport(bool &logWritten);
    void SetImportMode(bool on);
    void ShowLogView();
    void ShowResult(int status, bool logWritten);
    void SaveSettings();
    void LoadSettings();
    bool ValidateFilter(CDataExchange *pDX);
    bool ValidateTextFile(CDataExchange *pDX);
    void OnChooseFilter();
    void OnChooseTextFile();
    void OnEditFilter();
    void OpenFilterDefinition();
    void OnViewTextFile();
    void OnRangeMode();
    void OnReprintChange();
    void OnYes();
    void OnYesToAll();
    void OnNo();
    void OnRunCancel();
    uint16_t SelectedDatabaseId() const;
    void EnableRange();
    // The keyword edits follow the popup term browser, pointed at the chosen database.
    void SetUpKeywordEdits();
    void PointBrowserAtDatabase();

    IShellServices *m_app;
    CCapPickList m_filterHistory;
    CCapPickList m_textHistory;
    int m_confirmEach = 0;
    int m_answer = 1;
    bool m_answered = false;
    bool m_cancelClicked = false;
    bool m_importMode = false;
    bool m_logShown = false;
    int m_lastStatus = 0;
    int m_lastImported = 0;
    CSize m_minSize;
    // The edits outlive the browser that follows them.
    std::array<CCapVUZEdit, 5> m_keywordEdits;
    std::unique_ptr<CPopupBrowser> m_browser;
};
