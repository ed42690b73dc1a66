// What every prompt provider shares: the default answer of a message box, the line that
// describes one, and Print Setup without a screen.
#include "ui_prompt.h"

#include "ui_log.h"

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

bool UiPromptProvider::PageSetup(UiPageSetup &) {
    UiLog("print setup -> kept (no screen)");
    return false;
}
