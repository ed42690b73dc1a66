// The term browser's document.
#include "CBrowserDoc.h"

#include "BrowserIds.h"
#include "COptionsPropSheet.h"
#include "CRetrieveServices.h"
#include "RetSettings.h"
#include "database/access/CDBHDatabase.h"
#include "database/access/CDBHDatabaseList.h"
#include "ui_app.h"
#include "ui_doctemplate.h"

VL_IMPLEMENT_DYNCREATE(CBrowserDoc, CBrowserBareDoc)

BOOL CBrowserDoc::OnNewDocument() {
    if (!CBrowserBareDoc::OnNewDocument())
        return FALSE;
    if (RetrieveServices().refresh)
        RetrieveServices().refresh(RetrieveServices());
    ReadDynaLink();
    UpdateTitle();
    return TRUE;
}

CBrowserDoc *CBrowserDoc::Get() {
    CWinApp *app = CWinApp::GetApp();
    if (!app)
        return nullptr;
    // The search runs over templates and their documents in order and stops at the first match, so
    // a second term browser document is not found here.
    for (CDocTemplate *tpl : app->GetDocTemplates())
        for (CDocument *doc : tpl->GetDocuments())
            if (auto *b = DynamicDowncast<CBrowserDoc>(doc))
                return b;
    return nullptr;
}

CDBHDatabaseList *CBrowserDoc::List() {
    return RetrieveServices().list;
}

void CBrowserDoc::SetDatabase(CDBHDatabase *database) {
    // The title is looked up by m_databaseId, so the id has to be right before this call; a null
    // handle leaves the name empty.
    m_database = database;
    UpdateTitle();
}

TDBMDataBase *CBrowserDoc::GetEngine() const {
    return m_database ? m_database->GetDatabase() : nullptr;
}

bool CBrowserDoc::IsWritable() const {
    TDBMDataBase *db = GetEngine();
    // A missing engine answers false, so after a true answer GetEngine() can be used without a
    // null test.
    return db && db->GetAccessMode() == 1 && db->GetType() != TDBMDataBase::kKindAllDatabases &&
           !db->IsReadOnly();
}

bool CBrowserDoc::HandTerm(const std::string &term) {
    if (!m_target)
        return false;
    m_target(term);
    return true;
}

void CBrowserDoc::ReadDynaLink() {
    // Without a stored value the switch counts as on.
    m_dynaLink = retset::GetInt(browser::kSection, browser::kValDynaLink, 1);
}

void CBrowserDoc::ToggleDynaLink() {
    m_dynaLink = !m_dynaLink;
    // Stored before the message goes out, because the browser frame answers that message by
    // reading the setting again and would otherwise take the old value.
    retset::SetInt(browser::kSection, browser::kValDynaLink, m_dynaLink);
    if (CWinApp *app = CWinApp::GetApp(); app && app->m_pMainWnd)
        app->m_pMainWnd->SendMessageToDescendants(WM_OPT_POPUP_BROWSER, WPARAM(-1), WM_OPT_POPUP_BROWSER);
}

void CBrowserDoc::UpdateTitle() {
    std::string name;
    if (CDBHDatabaseList *list = List(); list && m_database)
        name = list->GetDatabaseName(m_databaseId, 0);
    SetTitle(std::string(browser::kTitle) + " - " + name);
}
