// CDatabaseCommands: the database file and maintenance commands: New Database, Open
// Database, Delete Database, Rebuild Database, Change Database Sort Order (with the defaults
// for new databases), Properties and Field and Type Edit, each with its update rule.
//
// Thread: user-interface thread.
#pragma once

#include "CShellCommandSet.h"

class CDatabaseOpener;
class IShellHost;

class CDatabaseCommands : public CShellCommandSet {
public:
    CDatabaseCommands(IShellHost &host, CDatabaseOpener &opener);

    void Register(CCmdTarget &commands) override;

    void NewDatabaseCommand();
    void OpenDatabaseCommand();
    void DeleteDatabaseCommand();
    // Tools > Change Database Sort Order, with the defaults for new databases.
    void ChangeSortOrderCommand();
    // Tools > Field and Type Edit on the current database, then the reference-changed
    // broadcast.
    void FieldAndTypeEditCommand();

private:
    IShellHost &m_host;
    CDatabaseOpener &m_opener;
};
