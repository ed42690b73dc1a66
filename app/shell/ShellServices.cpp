// The running program's services: the application object when it provides them.
#include "ShellServices.h"

#include "ui_app.h"

IShellServices *GetShellServices() {
    return dynamic_cast<IShellServices *>(CWinApp::GetApp());
}
