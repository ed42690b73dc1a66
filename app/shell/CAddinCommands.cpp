// The Penroost menu of the main program and its two toolbar buttons: back to the word
// processor (Alt+0), the marked references into its document (Alt+2), and the add-in's own
// Format Bibliography (Alt+3), Import Traveling Library (Alt+8) and Preferences (Alt+9).
#include "CAddinCommands.h"

#include "AddinCommands.h"
#include "CShellSubsystems.h"
#include "ProgramHelpers.h"
#include "ShellDocuments.h"
#include "ShellServices.h"
#include "database/access/CDBHDatabaseList.h"

bool CAddinCommands::ActiveListHasMarks(bool andRecords) {
    CDBHDatabaseList *list = m_services.GetDatabaseList();
    IRefListFrame *frame = GetRefListFrame(m_services);
    if (!list || !frame)
        return false;
    const uint16_t id = frame->GetActiveListId();
    if (andRecords) {
        CDBHDatabase *handle = nullptr;
        if (id == CDBHDatabaseList::kNoId || list->GetDatabase(id, handle) != 0 || !handle ||
            list->GetRecordCount(id) <= 0)
            return false;
    }
    return list->GetMarkedCount(id, 1) > 0;
}

bool CAddinCommands::CanInsertMarkedReferences() {
    return ActiveListHasMarks(true) && m_services.Subsystems().IsAddinRunning();
}

void CAddinCommands::Register(CCmdTarget &commands) {
    for (const AddinCommand &c : kAddinCommands) {
        const AddinRequest request = c.request;
        if (request == AddinRequest::InsertMarkedReferences) {
            commands.MapCommand(c.id, [this, request] {
                if (ActiveListHasMarks(false))
                    m_services.Subsystems().AskAddin(request);
            });
            commands.MapUpdate(c.id, [this](CCmdUI *ui) { ui->Enable(CanInsertMarkedReferences()); });
            continue;
        }
        commands.MapCommand(c.id, [this, request] { m_services.Subsystems().AskAddin(request); });
        commands.MapUpdate(c.id,
                           [this](CCmdUI *ui) { ui->Enable(m_services.Subsystems().IsAddinRunning()); });
    }
}
