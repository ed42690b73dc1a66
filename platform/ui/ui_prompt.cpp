// Prompt providers: default answers for screenless runs and scripted answers for tests.
#include "ui_prompt.h"

#include "ui_context.h"
#include "ui_dialog.h"
#include "ui_menu.h"

int DefaultMessageBoxAnswer(UINT type) {
    int buttons[3] = {IDOK, 0, 0};
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        buttons[0] = IDOK, buttons[1] = IDCANCEL;
        break;
    case MB_ABORTRETRYIGNORE:
        buttons[0] = IDABORT, buttons[1] = IDRETRY, buttons[2] = IDIGNORE;
        break;
    case MB_YESNOCANCEL:
        buttons[0] = IDYES, buttons[1] = IDNO, buttons[2] = IDCANCEL;
        break;
    case MB_YESNO:
        buttons[0] = IDYES, buttons[1] = IDNO;
        break;
    case MB_RETRYCANCEL:
        buttons[0] = IDRETRY, buttons[1] = IDCANCEL;
        break;
    default:
        break;
    }
    unsigned def = (type & MB_DEFMASK) >> 8;
    if (def > 2 || buttons[def] == 0)
        def = 0;
    return buttons[def];
}

std::string DescribeMessageBox(const UiMessageBoxRequest &req) {
    return "message box [" + req.caption + "] " + req.text;
}

static std::string AnswerName(int id) {
    switch (id) {
    case IDOK:
        return "OK";
    case IDCANCEL:
        return "Cancel";
    case IDABORT:
        return "Abort";
    case IDRETRY:
        return "Retry";
    case IDIGNORE:
        return "Ignore";
    case IDYES:
        return "Yes";
    case IDNO:
        return "No";
    default:
        return std::to_string(id);
    }
}

static std::string DescribeDialog(CDialog &dlg) {
    return "dialog " + std::to_string(dlg.GetTemplateId()) + " (" + dlg.GetRuntimeClass()->m_lpszClassName +
           ") [" + dlg.GetWindowText() + "]";
}

// --- UiDefaultPrompts ---

int UiDefaultPrompts::MessageBox(const UiMessageBoxRequest &req) {
    int answer = DefaultMessageBoxAnswer(req.type);
    UiContext::Get().Log(DescribeMessageBox(req) + " -> " + AnswerName(answer) + " (default)");
    return answer;
}

UiFileAnswer UiDefaultPrompts::ChooseFile(const UiFileRequest &req) {
    UiContext::Get().Log("file chooser [" + req.title + "] -> cancelled (no screen)");
    return {};
}

void UiDefaultPrompts::RunDialog(CDialog &dlg) {
    UiContext::Get().Log(DescribeDialog(dlg) + " -> Cancel (no screen)");
    dlg.EndDialog(IDCANCEL);
}

bool UiDefaultPrompts::ChoosePrinter(const std::string &docName) {
    UiContext::Get().Log("print dialog [" + docName + "] -> default printer");
    return true;
}

bool UiPromptProvider::PageSetup(UiPageSetup &) {
    UiContext::Get().Log("print setup -> kept (no screen)");
    return false;
}

UINT UiDefaultPrompts::TrackMenu(const CMenu &menu, HWND) {
    UiContext::Get().Log("popup menu of " + std::to_string(menu.GetMenuItemCount()) +
                         " items -> dismissed (no screen)");
    return 0;
}

// --- UiScriptedPrompts ---

UiScriptedPrompts &UiScriptedPrompts::ExpectMessageBox(std::string match, int answer) {
    Step s;
    s.kind = Step::Box;
    s.match = std::move(match);
    s.answer = answer;
    m_steps.push_back(std::move(s));
    return *this;
}

UiScriptedPrompts &UiScriptedPrompts::ExpectFile(UiFileAnswer answer, std::string titleMatch) {
    Step s;
    s.kind = Step::File;
    s.match = std::move(titleMatch);
    s.file = std::move(answer);
    m_steps.push_back(std::move(s));
    return *this;
}

UiScriptedPrompts &UiScriptedPrompts::ExpectDialog(UINT templateId, DialogDriver driver) {
    Step s;
    s.kind = Step::Dialog;
    s.templateId = templateId;
    s.driver = std::move(driver);
    m_steps.push_back(std::move(s));
    return *this;
}

UiScriptedPrompts &UiScriptedPrompts::ExpectMenu(UINT choose) {
    return ExpectMenu([choose](const CMenu &) { return choose; });
}

UiScriptedPrompts &UiScriptedPrompts::ExpectMenu(std::function<UINT(const CMenu &)> driver) {
    Step s;
    s.kind = Step::Menu;
    s.menuDriver = std::move(driver);
    m_steps.push_back(std::move(s));
    return *this;
}

UiScriptedPrompts &UiScriptedPrompts::ExpectDialogClass(std::string className, DialogDriver driver) {
    Step s;
    s.kind = Step::Dialog;
    s.match = std::move(className);
    s.driver = std::move(driver);
    m_steps.push_back(std::move(s));
    return *this;
}

void UiScriptedPrompts::Fail(const std::string &what) {
    m_failures.push_back(what);
    if (m_onFailure)
        m_onFailure(what);
    else
        UiContext::Get().Log("script failure: " + what);
}

bool UiScriptedPrompts::VerifyDone() {
    bool ok = m_steps.empty();
    for (const Step &s : m_steps)
        Fail("expected question never asked: " +
             std::string(s.kind == Step::Box    ? "message box "
                         : s.kind == Step::File ? "file chooser "
                                                : "dialog ") +
             (s.templateId ? std::to_string(s.templateId) : s.match));
    m_steps.clear();
    return ok;
}

int UiScriptedPrompts::MessageBox(const UiMessageBoxRequest &req) {
    std::string desc = DescribeMessageBox(req);
    m_transcript.push_back(desc);
    m_lastBox = req;
    if (m_steps.empty() || m_steps.front().kind != Step::Box) {
        Fail("unexpected " + desc);
        return DefaultMessageBoxAnswer(req.type);
    }
    Step s = std::move(m_steps.front());
    m_steps.pop_front();
    if (!s.match.empty() && req.text.find(s.match) == std::string::npos &&
        req.caption.find(s.match) == std::string::npos) {
        Fail("message box did not match \"" + s.match + "\": " + desc);
        return DefaultMessageBoxAnswer(req.type);
    }
    return s.answer;
}

UiFileAnswer UiScriptedPrompts::ChooseFile(const UiFileRequest &req) {
    std::string desc = "file chooser [" + req.title + "]";
    m_transcript.push_back(desc);
    m_lastFile = req;
    if (m_steps.empty() || m_steps.front().kind != Step::File) {
        Fail("unexpected " + desc);
        return {};
    }
    Step s = std::move(m_steps.front());
    m_steps.pop_front();
    if (!s.match.empty() && req.title.find(s.match) == std::string::npos) {
        Fail("file chooser did not match \"" + s.match + "\": " + desc);
        return {};
    }
    return s.file;
}

void UiScriptedPrompts::RunDialog(CDialog &dlg) {
    std::string desc = DescribeDialog(dlg);
    m_transcript.push_back(desc);
    if (m_steps.empty() || m_steps.front().kind != Step::Dialog) {
        Fail("unexpected " + desc);
        dlg.EndDialog(IDCANCEL);
        return;
    }
    Step s = std::move(m_steps.front());
    m_steps.pop_front();
    bool matches = s.templateId ? s.templateId == dlg.GetTemplateId()
                                : s.match.empty() || s.match == dlg.GetRuntimeClass()->m_lpszClassName;
    if (!matches) {
        Fail("dialog did not match the script: " + desc);
        dlg.EndDialog(IDCANCEL);
        return;
    }
    if (s.driver)
        s.driver(dlg);
    if (dlg.IsModalLoopRunning()) {
        Fail("script left the dialog open: " + desc);
        dlg.EndDialog(IDCANCEL);
    }
}

bool UiScriptedPrompts::ChoosePrinter(const std::string &docName) {
    m_transcript.push_back("print dialog [" + docName + "]");
    return true;
}

bool UiScriptedPrompts::PageSetup(UiPageSetup &setup) {
    m_transcript.push_back("print setup");
    return m_pageSetup && m_pageSetup(setup);
}

UINT UiScriptedPrompts::TrackMenu(const CMenu &menu, HWND) {
    std::string desc = "popup menu of " + std::to_string(menu.GetMenuItemCount()) + " items";
    m_transcript.push_back(desc);
    if (m_steps.empty() || m_steps.front().kind != Step::Menu) {
        Fail("unexpected " + desc);
        return 0;
    }
    Step s = std::move(m_steps.front());
    m_steps.pop_front();
    UINT chosen = s.menuDriver ? s.menuDriver(menu) : 0;
    if (chosen && (menu.GetMenuState(chosen, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED))) {
        Fail("script picked a disabled menu item " + std::to_string(chosen));
        return 0;
    }
    return chosen;
}
