// CServiceCommands: the application's commands for the program-wide services: the Options
// sheet, the three word lists, the term manager's switches and the update rule of the mark
// commands that the reference list handles.
//
// Thread: user-interface thread.
#pragma once

#include <functional>

#include "CShellCommandSet.h"

class CServiceCommands : public CShellCommandSet {
public:
    using CShellCommandSet::CShellCommandSet;
    void Register(CCmdTarget &commands) override;
    // Whether the reference list's active grid has rows to mark (the reference list
    // installs it; none: the mark commands stay disabled).
    void SetMarkableListQuery(std::function<bool()> query) { m_markable = std::move(query); }

private:
    std::function<bool()> m_markable;
    // The term manager's two view switches, kept for its commands' check marks.
    bool m_keptVisible = false;
    bool m_synonymsShown = false;
};
