// Default answers for a run without a screen; every question is logged.
#include "ui_context.h"
#include "ui_dialog.h"
#include "ui_menu.h"
#include "ui_prompt.h"

#include "VlNameTable.h"

namespace {
// The names the log gives the answers.
constexpr vl::os::NamedValue<int> kAnswerNames[] = {
    {IDOK, "OK"},         {IDCANCEL, "Cancel"}, {IDABORT, "Abort"}, {IDRETRY, "Retry"},
    {IDIGNORE, "Ignore"}, {IDYES, "Yes"},       {IDNO, "No"},
};

std::string AnswerName(int id) {
    const char *name = vl::os::NameOf(kAnswerNames, id);
    return name ? name : std::to_string(id);
}
} // namespace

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

UINT UiDefaultPrompts::TrackMenu(const CMenu &menu, HWND) {
    UiContext::Get().Log("popup menu of " + std::to_string(menu.GetMenuItemCount()) +
                         " items -> dismissed (no screen)");
    return 0;
}
