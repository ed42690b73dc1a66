// Scoped switches of the word processor's display around a command's work: screen
// updating off (or forced on around a dialog), the display of tracked changes off while
// field text is read or written, and the wait cursor. Each restores what it changed when it
// ends, also while a failure unwinds. They act on HostApplication (HostAccess.h) and on the
// document's state.
//
// Thread: user-interface thread.
#pragma once

#include "WordModel.h"

#include <memory>

namespace penroost {

class WTDocumentImp;

class CScreenUpdatingLock {
public:
    explicit CScreenUpdatingLock(WTDocumentImp &document);
    ~CScreenUpdatingLock();
    CScreenUpdatingLock(const CScreenUpdatingLock &) = delete;
    CScreenUpdatingLock &operator=(const CScreenUpdatingLock &) = delete;

private:
    std::shared_ptr<wordproc::Application> m_app;
    bool m_wasOn;
};

class CForceScreenUpdatingLock {
public:
    CForceScreenUpdatingLock(WTDocumentImp &document, bool refresh);
    ~CForceScreenUpdatingLock();
    CForceScreenUpdatingLock(const CForceScreenUpdatingLock &) = delete;
    CForceScreenUpdatingLock &operator=(const CForceScreenUpdatingLock &) = delete;

private:
    std::shared_ptr<wordproc::Application> m_app;
    bool m_saved;
};

class CRevisionsViewLock {
public:
    explicit CRevisionsViewLock(WTDocumentImp &document);
    ~CRevisionsViewLock();
    CRevisionsViewLock(const CRevisionsViewLock &) = delete;
    CRevisionsViewLock &operator=(const CRevisionsViewLock &) = delete;

private:
    std::shared_ptr<wordproc::Document> m_doc;
    bool m_viewLevel = false; // the word processor's version 10 and later: the window's View
    bool m_savedShow = false;
    int m_savedView = 0;
};

class CWaitCursorLock {
public:
    CWaitCursorLock();
    ~CWaitCursorLock();
    CWaitCursorLock(const CWaitCursorLock &) = delete;
    CWaitCursorLock &operator=(const CWaitCursorLock &) = delete;

private:
    std::shared_ptr<wordproc::Application> m_app;
    int m_saved = 0;
};

} // namespace penroost
