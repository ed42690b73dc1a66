// Scoped switches of the word processor's display around a command's work: screen
// updating off (or forced on around a dialog), the display of tracked changes off while
// field text is read or written (or the user's own display put back around a dialog), and
// the wait cursor. Each restores what it changed when it ends, also while a failure
// unwinds. They act on HostApplication (HostAccess.h) and on the document's state.
//
// Thread: user-interface thread.
#pragma once

#include <functional>

namespace penroost {

class WTDocumentImp;

// A setting of the word processor changed for a scope. The derived constructor changes it
// and leaves in m_restore what puts it back; the destructor runs that. A failure while
// putting it back is dropped: it must not end the process while another failure unwinds.
class CHostSettingLock {
public:
    CHostSettingLock(const CHostSettingLock &) = delete;
    CHostSettingLock &operator=(const CHostSettingLock &) = delete;

protected:
    CHostSettingLock() = default;
    ~CHostSettingLock();

    std::function<void()> m_restore; // empty: nothing was changed
};

class CScreenUpdatingLock : public CHostSettingLock {
public:
    explicit CScreenUpdatingLock(WTDocumentImp &document);
};

class CForceScreenUpdatingLock : public CHostSettingLock {
public:
    CForceScreenUpdatingLock(WTDocumentImp &document, bool refresh);
};

// Remembers in the document's state whether the user had tracked changes shown.
class CRevisionsViewLock : public CHostSettingLock {
public:
    explicit CRevisionsViewLock(WTDocumentImp &document);
};

// Puts the user's own revisions display back while a dialog shows the document (the
// display a CRevisionsViewLock switched off), and restores the command's at its end.
class CRevisionsViewRestore : public CHostSettingLock {
public:
    explicit CRevisionsViewRestore(WTDocumentImp &document);
};

class CWaitCursorLock : public CHostSettingLock {
public:
    CWaitCursorLock();
};

} // namespace penroost
