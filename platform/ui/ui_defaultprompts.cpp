// Default answers for a run without a screen; every question is logged.
#include "ui_context.h"
#include "ui_dialog.h"
#include "ui_menu.h"
#include "ui_prompt.h"

namespace {
std::string AnswerName(int id) {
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
