// The Penroost menu of the main program and its two toolbar buttons: back to the word
// processor (Alt+0), the marked references into its document (Alt+2), and the add-in's own
// Format Bibliography (Alt+3), Import Traveling Library (Alt+8) and Preferences (Alt+9).
// They are enabled only while the add-in runs; inserting also needs marked references in
// the list the person works in.
#include "CShellSubsystems.h"
#include "CZorlApp.h"
#include "CommandIds.h"
#include "ShellDocuments.h"
#include "database/access/CDBHDatabaseList.h"

IRefListFrame *CZorlApp::GetRefListFrame() const {
    if (m_pRefListTemplate && !m_pRefListTemplate->GetDocuments().empty())
        if (auto *doc = DynamicDowncast<CZorlDoc>(m_pRefListTemplate->GetDocuments().front()))
            return doc->GetListFrame();
    return nullptr;
}

bool CZorlApp::CanInsertMarkedReferences() {
    IRefListFrame *frame = GetRefListFrame();
    if (!m_pDatabases || !frame)
        return false;
    // The list of the window's active tab: it has references, some of them marked.
    const uint16_t id = frame->GetActiveListId();
    CDBHDatabase *handle = nullptr;
    if (id == CDBHDatabaseList::kNoId || m_pDatabases->GetDatabase(id, handle) != 0 || !handle)
        return false;
    if (m_pDatabases->GetRecordCount(id) <= 0 || m_pDatabases->GetMarkedCount(id, 1) <= 0)
        return false;
    return m_subsystems->IsAddinRunning();
}

void CZorlApp::RegisterAddinCommands() {
    struct Request {
        UINT id;
        CShellSubsystems::AddinRequest request;
    };
    const Request requests[] = {{kCmdReturnToWordProcessor, CShellSubsystems::kAddinReturnToWordProcessor},
                                {kCmdFormatBibliography, CShellSubsystems::kAddinFormatBibliography},
                                {kCmdImportTravelingLibrary, CShellSubsystems::kAddinImportTravelingLibrary},
                                {kCmdPreferences, CShellSubsystems::kAddinPreferences}};
    for (const Request &r : requests) {
        const CShellSubsystems::AddinRequest request = r.request;
        MapCommand(r.id, [this, request] { m_subsystems->AskAddin(request); });
        MapUpdate(r.id, [this](CCmdUI *ui) { ui->Enable(m_subsystems->IsAddinRunning()); });
    }
    MapCommand(kCmdInsertMarked, [this] {
        IRefListFrame *frame = GetRefListFrame();
        if (m_pDatabases && frame && m_pDatabases->GetMarkedCount(frame->GetActiveListId(), 1) > 0)
            m_subsystems->AskAddin(CShellSubsystems::kAddinInsertMarkedReferences);
    });
    MapUpdate(kCmdInsertMarked, [this](CCmdUI *ui) { ui->Enable(CanInsertMarkedReferences()); });
}
