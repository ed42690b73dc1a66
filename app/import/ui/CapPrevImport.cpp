// The previous-import check and its two dialogs.
#include "CapPrevImport.h"
#include "ui_newdlgtemplate.h"

#include "CapUIIds.h"
#include "CapUIProgram.h"
#include "CapUIStrings.h"
#include "ShellStrings.h"
#include "database/access/CDBHDatabaseList.h"

using namespace capui;

namespace {

// Settles what happens to the list of a previous import before a new one starts. The stored choice
// is used when it is clear or append; otherwise the first dialog asks. Appending needs the target
// to be the import database's own file and that database to have entries; failing that, a second
// dialog offers clearing instead. Cancelling either dialog returns before the list or its keep
// mark is touched.
enum Choice { kAsk = 0, kClear = 1, kAppend = 2 };

} // namespace

void CCapPromptPrevCapDlg::RegisterTemplates() {
    UiDialogTemplates &all = UiDialogTemplates::Instance();
    if (std::optional<UiDlgTemplate> tpl = NewDialogTemplate(kDlgPrevCapture, "Import", 240, 70)) {
        tpl->Add(UiControlKind::Static, kIdPrevText,
                 "Previous import session still exists.  Do you want to clear or append to the previously "
                 "imported references?",
                 7, 7, 226, 30)
            .Add(UiControlKind::DefPushButton, IDOK, "&Clear", 40, 48, 50, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, kIdAppend, "&Append", 95, 48, 50, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, IDCANCEL, "Cancel", 150, 48, 50, 14, WS_TABSTOP);
        all.Register(std::move(*tpl));
    }
    if (std::optional<UiDlgTemplate> tpl = NewDialogTemplate(kDlgCannotAppend, "Import", 240, 80)) {
        tpl->Add(UiControlKind::Static, 0xFFFF,
                 "Cannot append to the previous import session.  The references were imported into a "
                 "different database.\n\nDo you want to clear the previous import session instead?",
                 7, 7, 226, 40)
            .Add(UiControlKind::DefPushButton, IDOK, "&Clear", 65, 58, 50, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, IDCANCEL, "Cancel", 125, 58, 50, 14, WS_TABSTOP);
        all.Register(std::move(*tpl));
    }
}

CCapPromptPrevCapDlg::CCapPromptPrevCapDlg(bool appendAllowed, CWnd *parent)
    : CDialog(kDlgPrevCapture, parent), m_appendAllowed(appendAllowed) {
    RegisterTemplates();
    // Append has its own command id, so it is mapped here to close the dialog;
    // ConfirmPreviousImport compares the result with the same id.
    MapCommand(kIdAppend, [this] { EndDialog(kIdAppend); });
}

BOOL CCapPromptPrevCapDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (!m_appendAllowed) {
        if (CWnd *append = GetDlgItem(kIdAppend))
            append->EnableWindow(FALSE);
        SetDlgItemText(kIdPrevText, CapUIText(kTxtPrevNoAppend));
    }
    return TRUE;
}

int ConfirmPreviousImport(const std::string &targetPath) {
    int choice = CapReadInt(shellstr::kSecCapture, kValPreviousCapture, kAsk);
    // Without an imported list there is nothing to clear or append to, so the import goes on
    // unasked whatever the setting says.
    if (!CapHasImportedList())
        return 1;
    CDBHDatabaseList *list = CapDatabases();
    CDBHCapDatabase *import = list ? list->GetImportDatabase() : nullptr;
    const bool sameDatabase = import && import->GetDatabase() && import->IsSameFile(targetPath);

    // Any stored value other than 1 or 2 asks, so 7 behaves like 0.
    if (choice != kClear && choice != kAppend) {
        CCapFocusKeeper keep;
        CCapPromptPrevCapDlg dlg(sameDatabase, CapMainWindow());
        const intptr_t answer = dlg.DoModal();
        if (answer == IDOK)
            choice = kClear;
        else if (answer == kIdAppend)
            choice = kAppend;
        else
            return 0;
    }
    if (choice == kAppend) {
        // sameDatabase implies a non-null import, so testing it first guards the HasEntries call.
        // A stored 2 with another target fails here and leads straight to the second dialog.
        if (sameDatabase && import->HasEntries()) {
            import->SetKeep(1);
            return 1;
        }
        CCapFocusKeeper keep;
        CCapPromptPrevCapDlg::RegisterTemplates();
        CDialog cannot(kDlgCannotAppend, CapMainWindow());
        if (cannot.DoModal() != IDOK)
            return 0;
        choice = kClear;
    }
    // Only the clear choice gets this far, whether stored, picked in the first dialog or accepted
    // in the second.
    CapRemoveImportedList();
    return 1;
}
