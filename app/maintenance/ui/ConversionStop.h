// Whether a running conversion must stop: the person's Cancel, or the program's quit, which
// is caught while messages are pumped and handed on once the run has ended.
//
// Thread: user-interface thread.
#pragma once

class CConversionStop {
public:
    // A new run: nothing asks it to stop.
    void Start() { m_cancel = m_quit = false; }
    void Cancel() { m_cancel = true; }
    void ClearCancel() { m_cancel = false; }
    // Pumps waiting messages; false once the run must stop.
    bool Pump();
    bool Cancelled() const { return m_cancel; }
    bool QuitCaught() const { return m_quit; }
    // Posts the caught quit again, unless one is already pending.
    void HandOnQuit() const;

private:
    bool m_cancel = false, m_quit = false;
    int m_quitCode = 0;
};
