/*
 * Changes display settings of the word processor for the life of an object and puts them back
 * through a stored closure. Each constructor reads the current setting, changes it if needed and
 * fills m_restore, which the base destructor runs. The two revisions classes are linked through
 * revisionsWereShown in the document's state: CRevisionsViewLock writes it and
 * CRevisionsViewRestore reads it, so the lock has to come first.
 */
#include "ScopedLocks.h"

#include "DocumentObject.h"
#include "HostAccess.h"

namespace penroost {

namespace {

std::shared_ptr<wordproc::Application> RequireHost() {
    auto app = HostApplication();
    if (!app)
        throw vlcom::CComError(vlcom::E_POINTER);
    return app;
}

// The word processor's version 10 and later keep the display of tracked changes in the
// window's view; older ones keep it in the document.
bool RevisionsShown(wordproc::Document &doc, bool viewLevel) {
    return viewLevel ? doc.ViewShowRevisionsAndComments() : doc.ShowRevisions();
}

void ShowRevisions(wordproc::Document &doc, bool viewLevel, bool show) {
    if (viewLevel)
        doc.SetViewShowRevisionsAndComments(show);
    else
        doc.SetShowRevisions(show);
}

} // namespace

// The derived part is already destroyed when this runs, so the closures capture their own copies
// and shared pointers and use no member of a derived class.
CHostSettingLock::~CHostSettingLock() {
    if (!m_restore)
        return;
    try {
        m_restore();
    } catch (...) {
    }
}

CScreenUpdatingLock::CScreenUpdatingLock(WTDocumentImp &) {
    auto app = RequireHost();
    // When updating is already off, m_restore stays empty. A nested lock thus leaves it off, and
    // the outer lock alone turns it on again.
    if (!app->ScreenUpdating())
        return;
    app->SetScreenUpdating(false);
    m_restore = [app] { app->SetScreenUpdating(true); };
}

CForceScreenUpdatingLock::CForceScreenUpdatingLock(WTDocumentImp &, bool refresh) {
    auto app = RequireHost();
    const bool saved = app->ScreenUpdating();
    app->SetScreenUpdating(true);
    // Stored before the refresh: if ScreenRefresh throws, the finished base class is still
    // destroyed and puts the setting back.
    m_restore = [app, saved] { app->SetScreenUpdating(saved); };
    if (refresh)
        app->ScreenRefresh();
}

CRevisionsViewLock::CRevisionsViewLock(WTDocumentImp &document) {
    std::shared_ptr<wordproc::Document> doc = document.GetWordDocument();
    const bool viewLevel = IsWordVersion10OrLater();
    const bool savedShow = RevisionsShown(*doc, viewLevel);
    if (savedShow)
        ShowRevisions(*doc, viewLevel, false);
    // Hosts before version 10 count as 0 here, so the view setting is neither changed nor restored
    // for them.
    const int savedView = viewLevel ? doc->ViewRevisionsView() : 0;
    if (savedView != 0)
        doc->SetViewRevisionsView(0);
    // The closure compares with the current state first and writes only where it differs from the
    // saved one.
    m_restore = [doc, viewLevel, savedShow, savedView] {
        if (RevisionsShown(*doc, viewLevel) != savedShow)
            ShowRevisions(*doc, viewLevel, savedShow);
        if (viewLevel && doc->ViewRevisionsView() != savedView)
            doc->SetViewRevisionsView(savedView);
    };
    document.GetState().revisionsWereShown = savedShow;
}

CRevisionsViewRestore::CRevisionsViewRestore(WTDocumentImp &document) {
    std::shared_ptr<wordproc::Document> doc = document.GetWordDocument();
    const bool viewLevel = IsWordVersion10OrLater();
    const bool read = RevisionsShown(*doc, viewLevel);
    m_restore = [doc, viewLevel, read] {
        if (RevisionsShown(*doc, viewLevel) != read)
            ShowRevisions(*doc, viewLevel, read);
    };
    // If the user had changes shown and a lock hid them, read is false and users is true: the
    // changes appear now, and the closure hides them again at the end.
    const bool users = document.GetState().revisionsWereShown;
    if (read != users)
        ShowRevisions(*doc, viewLevel, users);
}

CWaitCursorLock::CWaitCursorLock() {
    auto app = RequireHost();
    const int saved = app->SystemCursor();
    app->SetSystemCursor(0);
    m_restore = [app, saved] { app->SetSystemCursor(saved); };
}

} // namespace penroost
