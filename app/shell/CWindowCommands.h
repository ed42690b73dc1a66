// CWindowCommands: the commands that bring the program's three database windows forward
// (Reference List F2, Term Manager F5, Search F4 and Internet Search) or switch them between
// shown and hidden, with their update rules, and Spell Check of the active list.
//
// Thread: user-interface thread.
#pragma once

#include "CShellCommandSet.h"

class CWindowCommands : public CShellCommandSet {
public:
    using CShellCommandSet::CShellCommandSet;
    void Register(CCmdTarget &commands) override;
};
