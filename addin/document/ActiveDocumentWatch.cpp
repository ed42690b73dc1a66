// Tells the add-in when the active document changed since it last looked.
#include "DocumentObject.h"

namespace penroost {

using namespace wordproc;

bool ActiveDocumentWatch::Update(Application &app) {
    std::shared_ptr<Document> active;
    try {
        active = app.ActiveDocument();
    } catch (const WordError &) {
        m_last.reset();
        return true;
    }
    if (!m_last.owner_before(active) && !active.owner_before(m_last) && !m_last.expired())
        return false;
    m_last = active;
    return true;
}

} // namespace penroost
