// The term browser window's hook-up to the application shell.
#include "RegisterTermBrowser.h"

#include "CBrowserDoc.h"
#include "CBrowserFrame.h"
#include "CBrowserView.h"
#include "ShellDocuments.h"

void RegisterTermBrowser() {
    SetBrowserWindowClasses(VL_RUNTIME_CLASS(CBrowserDoc), VL_RUNTIME_CLASS(CBrowserFrame),
                            VL_RUNTIME_CLASS(CBrowserView));
}
