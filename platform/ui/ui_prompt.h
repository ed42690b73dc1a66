// The one prompt provider through which every question to a person goes: message
// boxes, file and folder choosers, and modal dialogs run by the headless backend.
//
// Two providers come with the layer. UiDefaultPrompts serves a program without a
// screen: it never waits on standard input; each question takes its default answer
// and is logged. UiScriptedPrompts serves tests: a script of expected questions
// answers them in order, and an unexpected question is reported to a failure handler
// (tests make it fail the test) and then takes the default answer. Their members are in
// ui_defaultprompts.cpp and ui_scriptedprompts.cpp, above the dialogs and menus they
// drive: this header only names them, so that the context can start with one.
//
// Thread: user-interface thread only.
#pragma once

#include "ui_types.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

class CDialog;
class CMenu;
struct UiPageSetup;

struct UiMessageBoxRequest {
    std::string text;
    std::string caption;
    UINT type = MB_OK;
    HWND owner = 0;
};

struct UiFileRequest {
    enum Kind { Open, Save, Folder } kind = Open;
    std::string title;
    std::string filter; // "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||"
    std::string defaultExt;
    std::string fileName; // proposed name
    std::string initialDir;
    bool multiSelect = false;
    HWND owner = 0;
    // A preview of the file a person has selected, shown beside the list while they choose:
    // RTF (beginning "{\rtf") or plain Windows-1252 text; empty shows nothing. Open only.
    std::function<std::string(const std::string &path)> preview;
};

struct UiFileAnswer {
    bool ok = false;
    std::vector<std::string> paths;
};

// The button a message box of this type answers when nobody chooses.
int DefaultMessageBoxAnswer(UINT type);
// A one-line description of a question, used by logs and transcripts.
std::string DescribeMessageBox(const UiMessageBoxRequest &req);

// Declares, in a provider's class body, the questions every provider must answer.
#define UI_DECLARE_PROMPT_PROVIDER()                                                                         \
    int MessageBox(const UiMessageBoxRequest &req) override;                                                 \
    UiFileAnswer ChooseFile(const UiFileRequest &req) override;                                              \
    void RunDialog(CDialog &dlg) override;                                                                   \
    bool ChoosePrinter(const std::string &docName) override;                                                 \
    UINT TrackMenu(const CMenu &menu, HWND owner) override;

class UiPromptProvider {
public:
    virtual ~UiPromptProvider() = default;
    // Returns the id of the button pressed (IDOK, IDYES, ...).
    virtual int MessageBox(const UiMessageBoxRequest &req) = 0;
    virtual UiFileAnswer ChooseFile(const UiFileRequest &req) = 0;
    // Runs a modal dialog that the backend cannot show: the provider drives it and
    // must end it (CDialog::EndDialog); the dialog is ended with IDCANCEL otherwise.
    virtual void RunDialog(CDialog &dlg) = 0;
    // The print dialog: TRUE prints with the default printer and all pages.
    virtual bool ChoosePrinter(const std::string &docName) = 0;
    // A popup menu: the command id the person picks, 0 when the menu is dismissed.
    virtual UINT TrackMenu(const CMenu &menu, HWND owner) = 0;
    // Print Setup: the person changes the set-up in place; false when cancelled (and
    // without a screen, where the set-up stays as it is).
    virtual bool PageSetup(UiPageSetup &setup);
};

// Default answers for a run without a screen; every question is logged.
class UiDefaultPrompts : public UiPromptProvider {
public:
    UI_DECLARE_PROMPT_PROVIDER()
};

// Scripted answers for tests.
class UiScriptedPrompts : public UiPromptProvider {
public:
    using DialogDriver = std::function<void(CDialog &)>;
    using FailureHandler = std::function<void(const std::string &)>;

    // Expect a message box whose text or caption contains `match` (empty: any box).
    UiScriptedPrompts &ExpectMessageBox(std::string match, int answer);
    UiScriptedPrompts &ExpectFile(UiFileAnswer answer, std::string titleMatch = {});
    // Expect a dialog with this template id (0: any) and run the driver on it.
    UiScriptedPrompts &ExpectDialog(UINT templateId, DialogDriver driver);
    // Expect a popup menu and pick this command (0: dismiss it).
    UiScriptedPrompts &ExpectMenu(UINT choose);
    // Expect a popup menu and let the driver look at it and pick.
    UiScriptedPrompts &ExpectMenu(std::function<UINT(const CMenu &)> driver);
    // Expect a dialog of this run-time class name.
    UiScriptedPrompts &ExpectDialogClass(std::string className, DialogDriver driver);

    void SetFailureHandler(FailureHandler handler) { m_onFailure = std::move(handler); }
    // Reports every expected question that never came; true when none is left.
    bool VerifyDone();
    size_t Pending() const { return m_steps.size(); }
    // One line per question asked, in order.
    const std::vector<std::string> &Transcript() const { return m_transcript; }
    const std::vector<std::string> &Failures() const { return m_failures; }
    // The last message box asked, with its type (buttons and icon).
    const UiMessageBoxRequest &LastMessageBox() const { return m_lastBox; }
    // The last file chooser asked (its preview hook included).
    const UiFileRequest &LastFileRequest() const { return m_lastFile; }

    // Printing is accepted without a script step and noted in the transcript.
    UI_DECLARE_PROMPT_PROVIDER()
    // Print Setup runs the driver on the set-up (noted in the transcript); without a
    // driver it is cancelled.
    void SetPageSetupDriver(std::function<bool(UiPageSetup &)> driver) { m_pageSetup = std::move(driver); }
    bool PageSetup(UiPageSetup &setup) override;

private:
    struct Step {
        enum Kind { Box, File, Dialog, Menu } kind = Box;
        std::string match;
        UINT templateId = 0;
        int answer = 0;
        UiFileAnswer file;
        DialogDriver driver;
        std::function<UINT(const CMenu &)> menuDriver;
    };
    void Fail(const std::string &what);

    std::deque<Step> m_steps;
    std::vector<std::string> m_transcript;
    std::vector<std::string> m_failures;
    UiMessageBoxRequest m_lastBox;
    UiFileRequest m_lastFile;
    FailureHandler m_onFailure;
    std::function<bool(UiPageSetup &)> m_pageSetup;
};
