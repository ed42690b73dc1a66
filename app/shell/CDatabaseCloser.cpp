// Closing databases and choosing the current one: every window is asked before a database
// closes (0x8066, any window may refuse), told while it closes (0x8067) and told when the
// current database changes (0x8065). The open-database list does the closing itself.
#include "CDatabaseCloser.h"

#include "CMainFrame.h"
#include "CommandIds.h"
#include "ProgramHelpers.h"
#include "ShellDocuments.h"
#include "ShellHost.h"
#include "ShellStrings.h"
#include "database/access/CDBHDatabaseList.h"
#include "maintenance/ui/CCloseDBDlg.h"
#include "maintenance/ui/OnlineSearchState.h"
#include "ui_app.h"

namespace {
constexpr UINT kMsgActivateView = WM_APP + 0x64;
} // namespace

void CDatabaseCloser::Register(CCmdTarget &commands) {
    // Close Database: the dialog with two or more databases, else all of them close.
    commands.MapCommand(kCmdCloseDatabase, [this] { OnCloseDatabaseCommand(); });
    // Close Reference List (the list's context menu): a result list only loses its tab;
    // a database list closes its database.
    commands.MapCommand(kCmdCloseList, [this] {
        IRefListFrame *frame = GetRefListFrame(m_host);
        if (!frame)
            return;
        const uint16_t id = frame->GetActiveListId();
        if (id == CDBHDatabaseList::kNoId)
            return;
        if (id > 252)
            frame->RemoveDatabaseTab(id);
        else
            CloseDatabaseOfList(id);
    });
}

void CDatabaseCloser::SetActiveDatabase(uint16_t id, int force) {
    if (!m_host.GetDatabaseList())
        return;
    if (!force && m_host.GetDatabaseList()->GetCurrentDatabaseId() == id)
        return;
    m_host.GetDatabaseList()->SetCurrentDatabase(id);
    if (!m_host.IsClosing())
        m_host.SaveOpenDatabaseList();
    if (CWnd *main = m_host.GetMainFrame())
        main->SendMessageToDescendants(WM_VL_CURRENT_DB_CHANGED, 0, 0);
}

bool CDatabaseCloser::MayCloseDatabase(uint16_t id) {
    // The record the windows get: the id in the low 16 bits of the first 32-bit slot, then
    // the permission a window clears to refuse.
    int32_t permission[2] = {id, 1};
    if (CWnd *main = m_host.GetMainFrame())
        main->SendMessageToDescendants(WM_VL_MAY_CLOSE_DB, id, reinterpret_cast<LPARAM>(permission));
    return permission[1] != 0;
}

void CDatabaseCloser::CloseDatabaseById(uint16_t id) {
    if (!m_host.GetDatabaseList() || !MayCloseDatabase(id))
        return;
    if (m_host.GetDatabaseList()->GetCount() == 1) {
        // The last database closes with every document; the windows already agreed.
        CloseAllDatabasesAsked(false);
        m_host.SaveOpenDatabaseList();
        return;
    }
    uint16_t next = CDBHDatabaseList::kNoId;
    if (m_host.GetDatabaseList()->GetCurrentDatabaseId() == id) {
        m_host.GetDatabaseList()->BeginEnum(0);
        uint16_t other = 0;
        CDBHDatabase *h = nullptr;
        while (m_host.GetDatabaseList()->GetNext(other, h) == 0)
            if (other != id) {
                next = other;
                break;
            }
    }
    if (CWnd *main = m_host.GetMainFrame()) {
        main->SendMessage(WM_VL_CLOSE_DB_EDITORS, id, 0);
        main->SendMessageToDescendants(WM_VL_CLOSE_DB_EDITORS, id, 0);
    }
    if (m_host.GetDatabaseList()->RemoveDatabase(id) != 0)
        return;
    // The search and term windows refill their database lists without the closed one.
    for (ShellWindow kind : {ShellWindow::Search, ShellWindow::TermBrowser}) {
        for (CDocument *doc : m_host.GetDocuments(kind))
            for (CView *view : doc->GetViews())
                if (CFrameWnd *frame = view->GetParentFrame())
                    frame->SendMessage(WM_VL_CLOSE_DB_EDITORS, id, 0);
    }
    if (next != CDBHDatabaseList::kNoId)
        SetActiveDatabase(next, 1);
    m_host.SaveOpenDatabaseList();
}

int CDatabaseCloser::CloseDatabaseCommand() {
    if (!CloseAllDatabasesAsked(true))
        return 0;
    m_host.SaveOpenDatabaseList(); // the person closed them all: the next start opens none
    return 1;
}

bool CDatabaseCloser::CloseAllDatabasesAsked(bool ask) {
    if (!m_host.GetDatabaseList())
        return true;
    // A running online search writes into its database: nothing closes under it.
    if (ask && IsAnyOnlineSearchRunning()) {
        UiMessageBox(shellstr::kMsgSearchBusy, MB_OK | MB_ICONERROR);
        return false;
    }
    CMainFrame *frame = m_host.GetMainFrame();
    const int updates = frame ? frame->EnableListUpdates(0) : 1;
    std::vector<uint16_t> ids;
    m_host.GetDatabaseList()->BeginEnum(0);
    uint16_t id = 0;
    CDBHDatabase *h = nullptr;
    while (m_host.GetDatabaseList()->GetNext(id, h) == 0)
        ids.push_back(id);
    if (ask)
        for (uint16_t each : ids)
            if (!MayCloseDatabase(each)) {
                if (frame)
                    frame->EnableListUpdates(updates);
                return false;
            }
    if (frame)
        for (uint16_t each : ids) {
            frame->SendMessage(WM_VL_CLOSE_DB_EDITORS, each, 0);
            frame->SendMessageToDescendants(WM_VL_CLOSE_DB_EDITORS, each, 0);
        }
    m_host.CloseAllWindows();
    m_host.GetDatabaseList()->RemoveAllDatabases();
    if (frame)
        frame->EnableListUpdates(updates);
    return m_host.GetDatabaseList()->GetCount() == 0;
}

CCloseDBOps CDatabaseCloser::CloseDatabaseOps() {
    CCloseDBOps ops;
    ops.listOpen = [this] {
        std::vector<CCloseDBEntry> open;
        if (!m_host.GetDatabaseList())
            return open;
        m_host.GetDatabaseList()->BeginEnum(0);
        uint16_t id = 0;
        CDBHDatabase *h = nullptr;
        while (m_host.GetDatabaseList()->GetNext(id, h) == 0)
            open.push_back({id, m_host.GetDatabaseList()->GetDatabaseName(id, 0)});
        return open;
    };
    ops.currentId = [this] {
        return m_host.GetDatabaseList() ? m_host.GetDatabaseList()->GetCurrentDatabaseId() : uint16_t(0);
    };
    ops.closeOne = [this](uint16_t id) { CloseDatabaseById(id); };
    ops.closeAll = [this] { return CloseDatabaseCommand() == 1; };
    ops.activate = [this](uint16_t id) {
        if (!m_host.GetDatabaseList())
            return;
        m_host.GetDatabaseList()->SetCurrentDatabase(id);
        if (CWnd *main = m_host.GetMainFrame())
            main->SendMessageToDescendants(kMsgActivateView, id, 0);
    };
    return ops;
}

void CDatabaseCloser::OnCloseDatabaseCommand() {
    if (!m_host.GetDatabaseList() || m_host.GetDatabaseList()->GetCount() == 0)
        return;
    if (CWnd *main = m_host.GetMainFrame();
        main && main->IsWindowVisible() && m_host.GetDatabaseList()->GetCount() >= 2) {
        CCloseDBDlg dlg(CloseDatabaseOps(), main);
        dlg.DoModal();
        return;
    }
    CloseDatabaseCommand();
}

void CDatabaseCloser::CloseDatabaseOfList(uint16_t id) {
    // The dialog is made without being shown, so the close goes the way the dialog's own
    // Close Database button takes.
    CCloseDBDlg dlg(CloseDatabaseOps(), m_host.GetMainFrame());
    dlg.SelectDatabase(id);
}
