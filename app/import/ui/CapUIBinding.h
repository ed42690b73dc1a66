// The import engine bound to the running program: CCapUIParse supplies the program's
// duplicates database, duplicate-check database, default reprint status and the choice
// among the filter's database definitions; CCapUIDisplay drives the import dialog's
// progress bar, reference text, confirmation buttons and Cancel button; CCapUILogFile
// takes the log's texts from the string table. The small dialogs 118 (duplicates database
// unusable) and 123 (choose the filter's database definition) belong here.
//
// Contract: the binding objects live for one import run and borrow every window they are
// given (a null window switches that part of the display off). User-interface thread.
#pragma once

#include <string>

#include "CapParse.h"
#include "database/model/TDBMFieldValues.h"
#include "ui_dialog.h"

class CEdit;
class CProgressCtrl;

// What the display asks of the window that holds the confirmation buttons.
class ICapConfirmHost {
public:
    virtual ~ICapConfirmHost() = default;
    virtual bool ConfirmEach() const = 0;
    // Clears the answered flag; the buttons then set the answer.
    virtual void ResetAnswer() = 0;
    virtual bool Answered() const = 0;
    // 1 yes, 0 no.
    virtual int Answer() const = 0;
    virtual void SetStatusText(const std::string &text) = 0;
    // Enables or disables Yes, Yes to All and No (enabled while a question waits).
    virtual void EnableAnswerButtons(bool on) = 0;
    // Whether the Cancel button was clicked since the last call (a screen delivers its
    // clicks straight to the button, not through the queue the display drains).
    virtual bool TakeCancelClick() { return false; }
};

class CCapUIParse : public CCapParse {
public:
    CCapUIParse() = default;

    // Status 1 to 3 (0 unsets); the request date only for status 3 with a date.
    void SetDefaultReprintStatus(int status, const TVuzDate *date = nullptr);
    void SetAskForDatabase(int ask) { fAskForDatabase = ask; }
    int GetAskForDatabase() const { return fAskForDatabase; }
    // The count of duplicates the run found (for the closing of the duplicates database).
    int DuplicatesFound() const { return fDuplicates; }

    int OpenDuplicatesDatabase() override;
    int CloseDuplicatesDatabase() override;
    int IsDuplicatesDatabaseOpen() override;
    TDBMDataBase *GetOpenDuplicatesDatabase() override;
    std::string &GetDuplicatesDatabasePath() override;
    TDBMDataBase *GetDuplicateCheckDatabase() override;
    TDBMReprintType *GetReprintStatus(TDBMReprintType *value) override;
    int GetFilterDatabaseIndex() override;
    std::unique_ptr<TDBMDataBase> CreateDuplicatesDatabase() override;

    // Reads the reference-editing and "Capture" settings into the engine's options.
    // Answers whether imported references are also recorded as duplicate-check results.
    bool ApplyProgramSettings();

private:
    int fAskForDatabase = 0;
    int fReprintStatus = 0;
    TVuzDate fRequestDate;
    std::string fPathText;
    TDBMDataBase *fRemovedFromView = nullptr;
};

class CCapUIDisplay : public CCapDisplay {
public:
    CCapUIDisplay(ICapConfirmHost *host, CProgressCtrl *progress, CWnd *cancel, CEdit *text);

    int SetProgressMax(int n) override;
    int SetProgress(int n) override;
    void ShowReferenceText(const char *text, int length, int continued) override;
    int ConfirmReference(int *status) override;
    int AskContinue(int status) override;
    int IsCancelRequested() override;

    // The longest text the reference edit shows; the truncation note closes a longer one.
    static constexpr int kShownLimit = 16381;
    // Cuts `text` for display as the reference edit shows it: NUL bytes as 0x01 and, when
    // it is too long, the truncation note on its own line.
    static std::string Displayable(std::string current, const char *text, int length);

private:
    ICapConfirmHost *m_host;
    CProgressCtrl *m_progress;
    CWnd *m_cancel;
    CEdit *m_text;
};

class CCapUILogFile : public CCapLogFile {
public:
    std::string GetText(int code) const override;
};

// Dialog 118: 1 import duplicates, 1111 do not import them, 2 cancel.
class CCapDupDbErrDlg : public CDialog {
public:
    explicit CCapDupDbErrDlg(std::string path, CWnd *parent = nullptr);
    BOOL OnInitDialog() override;
    static void RegisterTemplate();

private:
    std::string m_path;
};

// Dialog 123: 1 with the chosen definition index, or 2.
class CCapSelectDefaultDbDlg : public CDialog {
public:
    CCapSelectDefaultDbDlg(CCapService &filter, CWnd *parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
    int GetChosen() const { return m_chosen; }
    static void RegisterTemplate();

private:
    CCapService &m_filter;
    int m_chosen = 0;
};
