// The old-format question (template 14508) and the conversion it leads to.
#include "OldDatabaseConversion.h"

#include "CConvertDBDlg.h"
#include "database/access/CDBHDatabaseKinds.h"
#include "database/model/TDBMDataBase.h"
#include "ui_newdlgtemplate.h"

namespace {

using W = CConversionWarningDlg;

// Asks what to do with an old-format database and acts on the answer. The dialog's constructor
// registers the template, and its two mapped buttons end the dialog with their own control
// numbers, which ConvertOldDatabase compares with the answer of DoModal. Read-only leads straight
// to an object of the previous format; convert runs a second dialog first. Any other answer gives
// null.
void RegisterTemplate() {
    RegisterDialogTemplate(W::kTemplateId, "Database Conversion", 290, 120, [&](UiDlgTemplate &tpl) {
        tpl.Add(UiControlKind::Static, 0xFFFF,
                "Do you want to convert this Version 6/7 database into a Version 11 database?", 10, 8, 270,
                18)
            .Add(UiControlKind::Static, 0xFFFF,
                 "If you choose not to convert this database, it will not be included when you retrieve "
                 "references or perform a batch duplicate search on All Databases. In order for a "
                 "database to be included when you choose All Databases, it must be in Version 11 format.",
                 10, 30, 270, 50)
            .Add(UiControlKind::DefPushButton, W::kConvertId, "Convert to Version 11", 10, 96, 90, 14,
                 WS_TABSTOP)
            .Add(UiControlKind::PushButton, W::kReadOnlyId, "Open in Version &7 Read-Only Mode", 105, 96, 120,
                 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, IDCANCEL, "&Cancel", 230, 96, 50, 14, WS_TABSTOP);
    });
}

// Cuts after the last slash of either kind: "/data/old/refs" and "old\refs" both give "refs". A
// path without a slash is returned whole.
std::string LastComponent(const std::string &path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

CConversionWarningDlg::CConversionWarningDlg(CWnd *parent) : CDialog(kTemplateId, parent) {
    RegisterTemplate();
    MapCommand(kConvertId, [this] { EndDialog(int(kConvertId)); });
    MapCommand(kReadOnlyId, [this] { EndDialog(int(kReadOnlyId)); });
}

std::unique_ptr<TDBMDataBase> ConvertOldDatabase(std::string &path, const std::string &destinationFolder,
                                                 bool showFieldNumbers, CWnd *parent) {
    CConversionWarningDlg question(parent);
    const std::intptr_t answer = question.DoModal();
    if (answer == std::intptr_t(W::kReadOnlyId))
        return CreateDatabaseOfKind(TDBMDataBase::kKindPreviousFormat);
    if (answer != std::intptr_t(W::kConvertId))
        return nullptr;
    // An empty folder stays empty, so the proposal is then the bare name; adding a slash to it
    // would point at the root directory.
    std::string folder = destinationFolder;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    CConvertDBDlg convert(CreateDatabaseOfKind(TDBMDataBase::kKindPreviousFormat), path,
                          folder + LastComponent(path), parent);
    convert.SetShowFieldNumbers(showFieldNumbers);
    if (convert.DoModal() != IDOK)
        return nullptr;
    // The caller's path changes only here, after the dialog ended with OK; on the earlier exits it
    // still names the old database.
    path = convert.GetDestinationPath();
    return CreateDatabaseOfKind(TDBMDataBase::kKindNative);
}
