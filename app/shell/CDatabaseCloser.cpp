// Closing databases and choosing the current one: every window is asked before a database
// closes (0x8066, any window may refuse), told while it closes (0x8067) and told when the
// current database changes (0x8065). The open-database list does the closing itself.
#include "CMainFrame.h"
#include "CZorlApp.h"
#include "ShellDocuments.h"
#include "ShellStrings.h"
#include "database/access/CDBHDatabaseList.h"
#include "maintenance/ui/CCloseDBDlg.h"
#include "maintenance/ui/OnlineSearchState.h"

namespace {
constexpr UINT kMsgActivateView = WM_APP + 0x64;
} // namespace

void CZorlApp::SetActiveDatabase(uint16_t id, int force) {
    if (!m_pDatabases)
        return;
    if (!force && m_pDatabases->GetCurrentDatabaseId() == id)
        return;
    m_pDatabases->SetCurrentDatabase(id);
    if (!m_bClosing)
        SaveOpenDatabaseList();
    if (m_pMainWnd)
        m_pMainWnd->SendMessageToDescendants(WM_VL_CURRENT_DB_CHANGED, 0, 0);
}

bool CZorlApp::MayCloseDatabase(uint16_t id) {
    // The record the windows get: the id in the low 16 bits of the first 32-bit slot, then
    // the permission a window clears to refuse.
    int32_t permission[2] = {id, 1};
    if (m_pMainWnd)
        m_pMainWnd->SendMessageToDescendants(WM_VL_MAY_CLOSE_DB, id, reinterpret_cast<LPARAM>(permission));
    return permission[1] != 0;
}

void CZorlApp::CloseDatabaseById(uint16_t id) {
    if (!m_pDatabases || !MayCloseDatabase(id))
        return;
    if (m_pDatabases->GetCount() == 1) {
        // The last database closes with every document; the windows already agreed.
        CloseAllDatabasesAsked(false);
        SaveOpenDatabaseList();
        return;
    }
    uint16_t next = CDBHDatabaseList::kNoId;
    if (m_pDatabases->GetCurrentDatabaseId() == id) {
        m_pDatabases->BeginEnum(0);
        uint16_t other = 0;
        CDBHDatabase *h = nullptr;
        while (m_pDatabases->GetNext(other, h) == 0)
            if (other != id) {
                next = other;
                break;
            }
    }
    if (m_pMainWnd) {
        m_pMainWnd->SendMessage(WM_VL_CLOSE_DB_EDITORS, id, 0);
        m_pMainWnd->SendMessageToDescendants(WM_VL_CLOSE_DB_EDITORS, id, 0);
    }
    if (m_pDatabases->RemoveDatabase(id) != 0)
        return;
    // The search and term windows refill their database lists without the closed one.
    for (CDocTemplate *tpl : {m_pRetrieveTemplate, m_pBrowserTemplate}) {
        if (!tpl)
            continue;
        for (CDocument *doc : tpl->GetDocuments())
            for (CView *view : doc->GetViews())
                if (CFrameWnd *frame = view->GetParentFrame())
                    frame->SendMessage(WM_VL_CLOSE_DB_EDITORS, id, 0);
    }
    if (next != CDBHDatabaseList::kNoId)
        SetActiveDatabase(next, 1);
    SaveOpenDatabaseList();
}

int CZorlApp::CloseDatabaseCommand() {
    if (!CloseAllDatabasesAsked(true))
        return 0;
    SaveOpenDatabaseList(); // the person closed them all: the next start opens none
    return 1;
}

bool CZorlApp::CloseAllDatabasesAsked(bool ask) {
    if (!m_pDatabases)
        return true;
    // A running online search writes into its database: nothing closes under it.
    if (ask && IsAnyOnlineSearchRunning()) {
        UiMessageBox(shellstr::kMsgSearchBusy, MB_OK | MB_ICONERROR);
        return false;
    }
    auto *frame = DynamicDowncast<CMainFrame>(m_pMainWnd);
    const int updates = frame ? frame->EnableListUpdates(0) : 1;
    std::vector<uint16_t> ids;
    m_pDatabases->BeginEnum(0);
    uint16_t id = 0;
    CDBHDatabase *h = nullptr;
    while (m_pDatabases->GetNext(id, h) == 0)
        ids.push_back(id);
    if (ask)
        for (uint16_t each : ids)
            if (!MayCloseDatabase(each)) {
                if (frame)
                    frame->EnableListUpdates(updates);
                return false;
            }
    if (m_pMainWnd)
        for (uint16_t each : ids) {
            m_pMainWnd->SendMessage(WM_VL_CLOSE_DB_EDITORS, each, 0);
            m_pMainWnd->SendMessageToDescendants(WM_VL_CLOSE_DB_EDITORS, each, 0);
        }
    m_bClosing = 1;
    CloseAllDocuments(FALSE);
    m_bClosing = 0;
    m_pDatabases->RemoveAllDatabases();
    if (frame)
        frame->EnableListUpdates(updates);
    return m_pDatabases->GetCount() == 0;
}

BOOL CZorlApp::CloseAllDatabases() {
    return CloseAllDatabasesAsked(true) ? TRUE : FALSE;
}

CCloseDBOps CZorlApp::CloseDatabaseOps() {
    CCloseDBOps ops;
    ops.listOpen = [this] {
        std::vector<CCloseDBEntry> open;
        if (!m_pDatabases)
            return open;
        m_pDatabases->BeginEnum(0);
        uint16_t id = 0;
        CDBHDatabase *h = nullptr;
        while (m_pDatabases->GetNext(id, h) == 0)
            open.push_back({id, m_pDatabases->GetDatabaseName(id, 0)});
        return open;
    };
    ops.currentId = [this] { return m_pDatabases ? m_pDatabases->GetCurrentDatabaseId() : uint16_t(0); };
    ops.closeOne = [this](uint16_t id) { CloseDatabaseById(id); };
    ops.closeAll = [this] { return CloseDatabaseCommand() == 1; };
    ops.activate = [this](uint16_t id) {
        if (!m_pDatabases)
            return;
        m_pDatabases->SetCurrentDatabase(id);
        if (m_pMainWnd)
            m_pMainWnd->SendMessageToDescendants(kMsgActivateView, id, 0);
    };
    return ops;
}

void CZorlApp::OnCloseDatabaseCommand() {
    if (!m_pDatabases || m_pDatabases->GetCount() == 0)
        return;
    if (m_pMainWnd && m_pMainWnd->IsWindowVisible() && m_pDatabases->GetCount() >= 2) {
        CCloseDBDlg dlg(CloseDatabaseOps(), m_pMainWnd);
        dlg.DoModal();
        return;
    }
    CloseDatabaseCommand();
}

void CZorlApp::CloseDatabaseOfList(uint16_t id) {
    // The dialog is made without being shown, so the close goes the way the dialog's own
    // Close Database button takes.
    CCloseDBDlg dlg(CloseDatabaseOps(), m_pMainWnd);
    dlg.SelectDatabase(id);
}
