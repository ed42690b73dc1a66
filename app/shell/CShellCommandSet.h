// CShellCommandSet: one set of the application's menu commands (database, window, service,
// batch, add-in), made with the services its commands work on. The application object owns
// each set and has it map its commands and update rules on itself at construction.
//
// Thread: user-interface thread.
#pragma once

class CCmdTarget;
class IShellServices;

class CShellCommandSet {
public:
    explicit CShellCommandSet(IShellServices &services) : m_services(services) {}
    virtual ~CShellCommandSet() = default;
    CShellCommandSet(const CShellCommandSet &) = delete;
    CShellCommandSet &operator=(const CShellCommandSet &) = delete;

    // Maps the set's commands and their update rules on the command target.
    virtual void Register(CCmdTarget &commands) = 0;

protected:
    IShellServices &m_services;
};
