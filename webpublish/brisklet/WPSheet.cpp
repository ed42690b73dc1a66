// The sheet behind the menu command.
#include "WPSheet.h"

#include "BriskletPlugin.h"
#include "CWPDlg.h"

#include "ui_app.h"

#include <exception>

namespace vl::brisklet {

void RunWebPublisherSheet(CBriskletPlugin &plugin) {
    try {
        CWPDlg sheet(plugin);
        sheet.DoModal();
    } catch (const std::exception &e) {
        UiMessageBox(e.what(), MB_OK | MB_ICONEXCLAMATION);
    }
}

} // namespace vl::brisklet
