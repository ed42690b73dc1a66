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

// Restoring runs in destructors: a failure there must not end the process while another
// failure unwinds, so it is dropped.
template <class F> void Restore(F &&f) noexcept {
    try {
        f();
    } catch (...) {
    }
}

} // namespace

CScreenUpdatingLock::CScreenUpdatingLock(WTDocumentImp &)
    : m_app(RequireHost()), m_wasOn(m_app->ScreenUpdating()) {
    if (m_wasOn)
        m_app->SetScreenUpdating(false);
}

CScreenUpdatingLock::~CScreenUpdatingLock() {
    if (m_wasOn)
        Restore([&] { m_app->SetScreenUpdating(true); });
}

CForceScreenUpdatingLock::CForceScreenUpdatingLock(WTDocumentImp &, bool refresh)
    : m_app(RequireHost()), m_saved(m_app->ScreenUpdating()) {
    m_app->SetScreenUpdating(true);
    if (refresh)
        m_app->ScreenRefresh();
}

CForceScreenUpdatingLock::~CForceScreenUpdatingLock() {
    Restore([&] { m_app->SetScreenUpdating(m_saved); });
}

CRevisionsViewLock::CRevisionsViewLock(WTDocumentImp &document)
    : m_doc(document.GetWordDocument()), m_viewLevel(IsWordVersion10OrLater()) {
    if (!m_viewLevel) {
        m_savedShow = m_doc->ShowRevisions();
        if (m_savedShow)
            m_doc->SetShowRevisions(false);
    } else {
        m_savedShow = m_doc->ViewShowRevisionsAndComments();
        if (m_savedShow)
            m_doc->SetViewShowRevisionsAndComments(false);
        m_savedView = m_doc->ViewRevisionsView();
        if (m_savedView != 0)
            m_doc->SetViewRevisionsView(0);
    }
    document.GetState().revisionsWereShown = m_savedShow;
}

CRevisionsViewLock::~CRevisionsViewLock() {
    Restore([&] {
        if (!m_viewLevel) {
            if (m_doc->ShowRevisions() != m_savedShow)
                m_doc->SetShowRevisions(m_savedShow);
            return;
        }
        if (m_doc->ViewShowRevisionsAndComments() != m_savedShow)
            m_doc->SetViewShowRevisionsAndComments(m_savedShow);
        if (m_doc->ViewRevisionsView() != m_savedView)
            m_doc->SetViewRevisionsView(m_savedView);
    });
}

CWaitCursorLock::CWaitCursorLock() : m_app(RequireHost()), m_saved(m_app->SystemCursor()) {
    m_app->SetSystemCursor(0);
}

CWaitCursorLock::~CWaitCursorLock() {
    Restore([&] { m_app->SetSystemCursor(m_saved); });
}

} // namespace penroost
