// Tools > Batch Operations: the duplicate search over a reference range, whose groups
// fill the Duplicates list, and the keyword scan and keyword list sort.
#include "CBatchCommands.h"

#include <algorithm>

#include "CMainFrame.h"
#include "COptionsPropSheet.h"
#include "CZorlSettings.h"
#include "CommandIds.h"
#include "ProgramHelpers.h"
#include "ShellDocuments.h"
#include "ShellStrings.h"
#include "database/access/CDBHDatabaseList.h"
#include "maintenance/BatchOps.h"
#include "maintenance/ui/CBatchDialogs.h"

namespace {

CZorlDoc *ListDocument(const IShellServices &app) {
    return DynamicDowncast<CZorlDoc>(GetRefListDoc(app));
}

// The groups of a batch duplicate search fill the Duplicates results; the first
// reference of each group stays unmarked when the list shows.
void FillDuplicates(IShellServices &app, int dbId, const std::vector<std::vector<uint32_t>> &groups) {
    CDBHDatabaseList *list = app.GetDatabaseList();
    if (!list)
        return;
    std::vector<uint32_t> keep = FillDuplicateResults(*list, dbId, groups);
    if (CZorlDoc *doc = ListDocument(app))
        doc->m_keepUnmarked = std::move(keep);
}

CBatchHooks MakeBatchHooks(IShellServices &app) {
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
        COptionsPropSheet sheet(app.GetMainFrame(), &app);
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

bool HasDatabases(IShellServices &app) {
    return app.GetDatabaseList() && app.GetDatabaseList()->GetCount() > 0;
}

// A batch dialog over the open databases, while there are any.
template <class Dialog> void RunBatch(IShellServices &app) {
    if (!HasDatabases(app))
        return;
    Dialog dlg(*app.GetDatabaseList(), MakeBatchHooks(app), app.GetMainFrame());
    dlg.DoModal();
}

} // namespace

CBatchCommands::~CBatchCommands() {
    SetDuplicateGroupsSink({});
}

void CBatchCommands::Register(CCmdTarget &commands) {
    IShellServices &app = m_services;
    SetDuplicateGroupsSink([&app](int dbId, const std::vector<std::vector<uint32_t>> &groups) {
        FillDuplicates(app, dbId, groups);
    });
    struct Batch {
        UINT id;
        void (*run)(IShellServices &app);
    };
    const Batch batches[] = {
        {kCmdBatchDuplicates, [](IShellServices &app) { RunBatch<CDupCheckBatchDlg>(app); }},
        {kCmdKeywordScan, [](IShellServices &app) { RunBatch<CBatchKwScanDlg>(app); }},
        {kCmdKeywordSort, [](IShellServices &app) { RunBatch<CBatchKwListSortDlg>(app); }},
    };
    for (const Batch &b : batches) {
        commands.MapCommand(b.id, [&app, run = b.run] { run(app); });
        commands.MapUpdate(b.id, [&app](CCmdUI *ui) { ui->Enable(HasDatabases(app)); });
    }
}
