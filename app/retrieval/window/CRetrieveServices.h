// What the retrieval window needs of the program around it: the list of open databases,
// the reference list window (to show the retrieved references and database tabs), the
// folders for strategies and search databases, and the system's date format. The
// application fills it at start-up (RegisterRetrieveWindow); tests fill it themselves.
//
// Thread: user-interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CDBHDatabase;
class CDBHDatabaseList;

struct CRetrieveServices {
    // Brings the members up to date from the running program (called when the window's
    // document is made); tests leave it empty and set the members themselves.
    std::function<void(CRetrieveServices &)> refresh;
    CDBHDatabaseList *list = nullptr;
    // Shows a step of the retrieval results (id 255) in the reference list window.
    std::function<void(int step)> showRetrievalStep;
    std::function<void(uint16_t id)> showDatabaseTab;
    std::function<void(uint16_t id)> removeDatabaseTab;
    // Adds a database to the open databases and the windows; 0 and its id, or a code (the
    // handle then stays with the caller). Without it the list's own AddDatabase is used.
    std::function<int(std::unique_ptr<CDBHDatabase> &handle, uint16_t &id)> addDatabase;
    // Copies the user's definitions file into a new search database.
    std::function<void(CDBHDatabase &db)> importDefinitions;
    // Opens the popup term browser of a key kind at a term (F3 on an indexed field).
    std::function<void(int keyKind, const std::string &term)> showTermBrowser;
    std::string userDataFolder; // strategies; ends with '/'
    std::string shortDateFormat = "MM/dd/yy";
    char dateSeparator = '/';
};

CRetrieveServices &RetrieveServices();
