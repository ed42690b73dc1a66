/*
 * Lists library names under one of two templates that share the list's control id, so OnInitDialog
 * fills either one the same way; m_libraries has to be set before the page is initialised.
 */
#include "LibrariesUsedPage.h"

#include "DialogTemplates.h"
#include "VlCodePage.h"

#include "ui_dlgtemplate.h"
#include "ui_listctrls.h"

namespace penroost {

void CLibrariesUsedPage::RegisterTemplates() {
    for (const bool databases : {false, true}) {
        const UINT id = databases ? kDatabasesTemplate : kLibrariesTemplate;
        // The builder captures the loop's locals by reference, so it has to run before this call
        // returns.
        RegisterTemplateOnce(id, [&] {
            UiDlgTemplate tpl = PageTemplate(id, databases ? "Databases" : "Libraries Used", 260, 170);
            tpl.Add(UiControlKind::Static, 0xFFFF, databases ? "&Databases used:" : "&Libraries:", 7, 7, 200,
                    8)
                .Add(UiControlKind::ListBox, kListId, "", 7, 18, 246, 145,
                     LBS_SORT | WS_VSCROLL | WS_TABSTOP);
            return tpl;
        });
    }
}

CLibrariesUsedPage::CLibrariesUsedPage(bool databases)
    : CPropertyPage(databases ? kDatabasesTemplate : kLibrariesTemplate) {
    RegisterTemplates();
}

BOOL CLibrariesUsedPage::OnInitDialog() {
    if (auto *list = DynamicDowncast<CListBox>(GetDlgItem(kListId))) {
        list->ResetContent();
        // LBS_SORT orders the rows by text, so a row's index need not match its place in
        // m_libraries.
        for (const std::u16string &library : m_libraries)
            list->AddString(vl::os::WideToUtf8(library));
    }
    return CPropertyPage::OnInitDialog();
}

} // namespace penroost
