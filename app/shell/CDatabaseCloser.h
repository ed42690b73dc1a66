// CDatabaseCloser: closes databases and chooses the current one. Every window is asked
// before a database closes (0x8066, any window may refuse), told while it closes (0x8067)
// and told when the current database changes (0x8065); the list of open databases does the
// closing itself. It also runs File > Close Database and the reference list's Close
// Reference List.
//
// Contract: works on the host's list of open databases; owns nothing. User-interface thread.
#pragma once

#include <cstdint>

class CCmdTarget;
class IShellHost;
struct CCloseDBOps;

class CDatabaseCloser {
public:
    explicit CDatabaseCloser(IShellHost &host) : m_host(host) {}

    // Maps File > Close Database and Close Reference List.
    void Register(CCmdTarget &commands);
    // Makes the database current (unless it already is and force is 0) and tells every
    // window (0x8065).
    void SetActiveDatabase(uint16_t id, int force);
    // 0x8066 to every window; false when one refused.
    bool MayCloseDatabase(uint16_t id);
    // Asks every window (0x8066) and closes one database; its editors and list tabs go with
    // it (0x8067). Closing the current database makes the first other one current.
    void CloseDatabaseById(uint16_t id);
    // Asks every window about every database and closes them all with every document;
    // 1 when they were closed, 0 when a window refused (then nothing closed).
    int CloseDatabaseCommand();
    // Closes every database with every document, asking the windows first when `ask`;
    // true when none is left.
    bool CloseAllDatabasesAsked(bool ask);
    // File > Close Database: the Close Database dialog when the main window shows and two or
    // more databases are open, else CloseDatabaseCommand.
    void OnCloseDatabaseCommand();
    // Closes the database of a list tab the way the Close Database dialog does.
    void CloseDatabaseOfList(uint16_t id);
    // What the Close Database dialog does to the open databases.
    CCloseDBOps CloseDatabaseOps();

private:
    IShellHost &m_host;
};
