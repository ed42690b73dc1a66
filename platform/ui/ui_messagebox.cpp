// The framework's message box.
#include "ui_messagebox.h"

#include "ui_apphooks.h"
#include "ui_context.h"
#include "ui_strings.h"

int UiMessageBox(const std::string &text, UINT type, UINT helpId) {
    if (UiAppHooks *app = UiAppHooks::Current())
        return app->DoMessageBox(text, type, helpId);
    UiMessageBoxRequest req;
    req.text = text;
    req.type = type;
    return UiContext::Get().Prompts().MessageBox(req);
}

int UiMessageBox(UINT stringId, UINT type, UINT helpId) {
    return UiMessageBox(CStringTable::Instance().Get(stringId), type, helpId);
}
