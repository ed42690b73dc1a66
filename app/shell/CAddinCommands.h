// CAddinCommands: the Penroost menu of the main program (AddinCommands.h): each command asks
// the word-processor add-in through the subsystems and is enabled only while the add-in runs;
// Insert Marked References also needs marked references in the list the person works in.
//
// Thread: user-interface thread.
#pragma once

#include "CShellCommandSet.h"

class CAddinCommands : public CShellCommandSet {
public:
    using CShellCommandSet::CShellCommandSet;
    void Register(CCmdTarget &commands) override;
    // The update rule of Insert Marked References: marked references in the list of the
    // reference list window's active tab, and the add-in running.
    bool CanInsertMarkedReferences();

private:
    // Whether the active tab's list has marked references (`andRecords`: and any at all).
    bool ActiveListHasMarks(bool andRecords);
};
