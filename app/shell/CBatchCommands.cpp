// Tools > Batch Operations: the duplicate search over a reference range, whose groups
// fill the Duplicates list, and the keyword scan and keyword list sort.
#include <algorithm>

#include "CMainFrame.h"
#include "COptionsPropSheet.h"
#include "CZorlApp.h"
#include "CommandIds.h"
#include "ProgramHelpers.h"
#include "ShellDocuments.h"
#include "ShellStrings.h"
#include "database/access/CDBHDatabaseList.h"
#include "maintenance/BatchOps.h"
#include "maintenance/ui/CBatchDialogs.h"

namespace {

CZorlDoc *ListDocument(const CZorlApp &app) {
    return DynamicDowncast<CZorlDoc>(GetRefListDoc(app));
}

// The groups of a batch duplicate search fill the Duplicates results; the first
// reference of each group stays unmarked when the list shows.
void FillDuplicates(CZorlApp &app, int dbId, const std::vector<std::vector<uint32_t>> &groups) {
    CDBHDatabaseList *list = app.GetDatabaseList();
    if (!list)
        return;
    std::vector<uint32_t> keep = FillDuplicateResults(*list, dbId, groups);
    if (CZorlDoc *doc = ListDocument(app))
        doc->m_keepUnmarked = std::move(keep);
}

CBatchHooks MakeBatchHooks(CZorlApp &app) {
    CBatchHooks hooks;
    hooks.enableListUpdates = [&app](bool on) {
        if (CMainFrame *main = app.GetMainFrame())
            main->EnableListUpdates(on ? 1 : 0);
    };
    hooks.referencesChanged = [] { BroadcastReferenceChanged(0, 0); };
    hooks.showFieldNumbers = [&app] { return ShowsFieldNumbers(&app); };
    hooks.showDuplicates = [&app] {
        CZorlDoc *doc = ListDocument(app);
        if (!doc || !doc->ShowDuplicatesList(1))
            return false;
        BroadcastReferenceChanged(0, 0);
        return true;
    };
    hooks.removeDuplicates = [&app] {
        if (CZorlDoc *doc = ListDocument(app))
            if (IRefListFrame *frame = doc->GetListFrame())
                frame->RemoveDatabaseTab(CDBHDatabaseList::kDupCheckId);
    };
    hooks.duplicateOptions = [&app] {
        COptionsPropSheet sheet(app.m_pMainWnd, &app);
        sheet.DoModal();
    };
    hooks.readScanFields = [&app] {
        std::string fields;
        app.GetSettings().GetProfileString(shellstr::kSecReferenceList, shellstr::kValBatchScanFields,
                                           fields);
        return fields;
    };
    hooks.writeScanFields = [&app](const std::string &fields) {
        app.GetSettings().WriteProfileString(shellstr::kSecReferenceList, shellstr::kValBatchScanFields,
                                             fields.c_str());
    };
    return hooks;
}

bool HasDatabases(CZorlApp &app) {
    return app.GetDatabaseList() && app.GetDatabaseList()->GetCount() > 0;
}

} // namespace

void CZorlApp::RegisterBatchCommands() {
    SetDuplicateGroupsSink([this](int dbId, const std::vector<std::vector<uint32_t>> &groups) {
        FillDuplicates(*this, dbId, groups);
    });
    MapCommand(kCmdBatchDuplicates, [this] {
        if (!HasDatabases(*this))
            return;
        CDupCheckBatchDlg dlg(*GetDatabaseList(), MakeBatchHooks(*this), m_pMainWnd);
        dlg.DoModal();
    });
    MapCommand(kCmdKeywordScan, [this] {
        if (!HasDatabases(*this))
            return;
        CBatchKwScanDlg dlg(*GetDatabaseList(), MakeBatchHooks(*this), m_pMainWnd);
        dlg.DoModal();
    });
    MapCommand(kCmdKeywordSort, [this] {
        if (!HasDatabases(*this))
            return;
        CBatchKwListSortDlg dlg(*GetDatabaseList(), MakeBatchHooks(*this), m_pMainWnd);
        dlg.DoModal();
    });
    for (UINT id : {kCmdBatchDuplicates, kCmdKeywordScan, kCmdKeywordSort})
        MapUpdate(id, [this](CCmdUI *ui) { ui->Enable(HasDatabases(*this)); });
}
