// IShellHost: what the application object's own parts (the database opener and closer and
// its command sets) ask of it beyond what every window may (IShellServices): its log, the
// recent-file list, the windows that come with the first open database, the closing of
// every document and the sort order of new databases. The application object implements it
// and makes each part with it; the parts keep the reference and never see the application
// class or its state.
//
// Thread: user-interface thread.
#pragma once

#include <cstdint>
#include <string>

#include "ShellServices.h"

class IShellHost : public IShellServices {
public:
    // A line of the program's step log.
    virtual void Note(const std::string &line) = 0;
    // Says, in the log and in a message box, that a feature is not built yet.
    virtual void ShowNotBuilt(const std::string &feature) = 0;
    // Adds a database file to the recent-file list (other files are left out).
    virtual void AddToRecentFiles(const std::string &path) = 0;
    // Opens the term manager, the search window and the reference list, as the first open
    // database has them; nothing without a main window.
    virtual void OpenDatabaseWindows() = 0;
    // Closes every document, its windows closing without asking (IsClosing meanwhile).
    virtual void CloseAllWindows() = 0;
    // The sort order new databases get (six values: three fields, each with its direction).
    virtual const int32_t *GetDefaultSortSpec() const = 0;
    // Takes a new default sort order and keeps it in the settings.
    virtual void SetDefaultSortSpec(const int32_t *spec) = 0;

protected:
    ~IShellHost() = default;
};
