// The list of open databases that the reference list window works on.
#include "RefListContext.h"

#include "CZorlApp.h"

namespace {
CDBHDatabaseList *gList = nullptr;
}

CDBHDatabaseList *RefDatabases() {
    if (gList)
        return gList;
    CZorlApp *app = CZorlApp::Get();
    return app ? app->GetDatabaseList() : nullptr;
}

void SetRefDatabases(CDBHDatabaseList *list) {
    gList = list;
}
