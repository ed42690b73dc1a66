// Scripted answers for tests: the expected questions in order, a transcript and the
// failures.
#include "ui_context.h"
#include "ui_dialog.h"
#include "ui_menu.h"
#include "ui_prompt.h"

// Answers the program's prompts from a queue of expected steps, so tests run without a user. The
// Expect methods append steps and return the object for chaining; each prompt then records itself
// in the transcript and, for boxes, file choosers, dialogs and menus, takes the front step if its
// kind fits. A mismatch goes to Fail and gets a default or cancelling answer, so the program keeps
// running. VerifyDone belongs at the end, to report steps that were never used.
UiScriptedPrompts &UiScriptedPrompts::ExpectMessageBox(std::string match, int answer) {
    Step s;
    s.kind = Step::Box;
    s.match = std::move(match);
    s.answer = answer;
    m_steps.push_back(std::move(s));
    return *this;
}

// titleMatch is looked for anywhere in the chooser's title; an empty one accepts any title.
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
    // A fixed choice becomes a driver that ignores the menu, so TrackMenu has one form to handle.
    return ExpectMenu([choose](const CMenu &) { return choose; });
}

UiScriptedPrompts &UiScriptedPrompts::ExpectMenu(std::function<UINT(const CMenu &)> driver) {
    Step s;
    s.kind = Step::Menu;
    s.menuDriver = std::move(driver);
    m_steps.push_back(std::move(s));
    return *this;
}

// For dialogs told apart by run-time class. RunDialog compares the name only when the step's
// templateId is 0.
UiScriptedPrompts &UiScriptedPrompts::ExpectDialogClass(std::string className, DialogDriver driver) {
    Step s;
    s.kind = Step::Dialog;
    s.match = std::move(className);
    s.driver = std::move(driver);
    m_steps.push_back(std::move(s));
    return *this;
}

// Recorded before the handler runs, so the failure is kept whatever the handler does. The log is
// used only when no handler is set.
void UiScriptedPrompts::Fail(const std::string &what) {
    m_failures.push_back(what);
    if (m_onFailure)
        m_onFailure(what);
    else
        UiContext::Get().Log("script failure: " + what);
}

// The result covers leftover steps only, not failures reported earlier. The queue is emptied, so a
// second call returns true.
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
    // A prompt of the wrong kind does not use up the step. If a file chooser is expected and a
    // message box appears, the box fails and the step still answers the chooser that follows.
    if (m_steps.empty() || m_steps.front().kind != Step::Box) {
        Fail("unexpected " + desc);
        return DefaultMessageBoxAnswer(req.type);
    }
    Step s = std::move(m_steps.front());
    m_steps.pop_front();
    // The match may occur in the text or the caption. By now the step is consumed, so a wrong text
    // does not hold up the rest of the script.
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
        // The dialog must be ended on every failing path, since nobody is there to close it.
        dlg.EndDialog(IDCANCEL);
        return;
    }
    // Taken off the queue before the driver runs: a driver may press a button that opens another
    // prompt, and that prompt must find the next step at the front.
    Step s = std::move(m_steps.front());
    m_steps.pop_front();
    // A template id decides alone when given. Otherwise the class name must be equal, and a step
    // with neither accepts any dialog.
    bool matches = s.templateId ? s.templateId == dlg.GetTemplateId()
                                : s.match.empty() || s.match == dlg.GetRuntimeClass()->m_lpszClassName;
    if (!matches) {
        Fail("dialog did not match the script: " + desc);
        dlg.EndDialog(IDCANCEL);
        return;
    }
    if (s.driver)
        s.driver(dlg);
    // A driver is expected to close its dialog. One that does not is reported, and the dialog is
    // cancelled so that the test does not hang.
    if (dlg.IsModalLoopRunning()) {
        Fail("script left the dialog open: " + desc);
        dlg.EndDialog(IDCANCEL);
    }
}

// Accepts without needing a step; the transcript is the only trace.
bool UiScriptedPrompts::ChoosePrinter(const std::string &docName) {
    m_transcript.push_back("print dialog [" + docName + "]");
    return true;
}

bool UiScriptedPrompts::PageSetup(UiPageSetup &setup) {
    m_transcript.push_back("print setup");
    // Without a handler the setup counts as cancelled and is left unchanged.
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
    // 0 means nothing was chosen, which is also the result when the step has no driver.
    UINT chosen = s.menuDriver ? s.menuDriver(menu) : 0;
    // A user could not pick a greyed item, so a script that does is a failure and the command is
    // not passed on.
    if (chosen && (menu.GetMenuState(chosen, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED))) {
        Fail("script picked a disabled menu item " + std::to_string(chosen));
        return 0;
    }
    return chosen;
}
